/*
 * Builds and runs the modal dialog that asks for a new table's rows, columns, alignment, cell size
 * and the run of labels that gets it. ShowDrawReportDesignAddGrid drives it: SetParam stores the
 * caller's values, InitControls fills the controls from them, and after OK GetParam turns the
 * controls back into a parameter record. The boxes show millimetres with one decimal, while the
 * record holds tenths. Most change handlers write to other controls or tick a radio button, so
 * they share the flag FSetting, which keeps changes made by the code from being taken for the
 * user's.
 */
#include "tables/MakeTableDialog.h"

#include "base/FormScale.h"
#include "base/Localization.h"
#include "base/Ordinals.h"
#include "base/PqIni.h"
#include "platform/Application.h"
#include "tables/LabelRangeText.h"
#include "tables/TableControls.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <algorithm>
#include <cmath>
#include <functional>

namespace {
// A count whose arrows first check the cell size against the count shown before the step.
class TCountSpin : public QSpinBox {
public:
  using QSpinBox::QSpinBox;
  std::function<void()> BeforeStep;
  // Qt calls this for steps by arrow, key or wheel, but not for a typed number. The hook therefore
  // sees the count before the step.
  void stepBy(int Steps) override {
    if (BeforeStep) BeforeStep();
    QSpinBox::stepBy(Steps);
  }
};

QDoubleSpinBox* LengthBox(QWidget* Parent) {
  auto* s = new QDoubleSpinBox(Parent);
  // One decimal is a tenth of a millimetre, the unit of the parameter record, so no digit is lost
  // on the way back.
  s->setDecimals(1);
  s->setSingleStep(0.5);
  s->setMaximum(105);
  return s;
}

// Caption is UTF-8 and also the key that LocalPhrase looks up. The parent widget owns the label.
QLabel* Text(QWidget* Parent, const char* Caption, int X, int Y, int W) {
  auto* l = new QLabel(LocalPhrase(QString::fromUtf8(Caption)), Parent);
  l->setGeometry(X, Y, W, 22);
  return l;
}

// Label.ini's own captions: a key that is not there shows as "Null".
QString RangeCaptionText(const char* Key) {
  // An empty value counts as absent too, and a long one is cut to 255 characters.
  const QString v = ReadIniValue(QString(), QStringLiteral("ApplyTextImage"), QString::fromLatin1(Key));
  return v.isEmpty() ? QStringLiteral("Null") : LocalPhrase(v.left(255));
}

// The range's lines read on from the radio button in English: "Range: from the [1st] label to the
// [3rd] label ([3] in all)", as the other dialogs that pick a run of labels read.
QString RangeLine(const char* Key, const QString& English) {
  // The English wording replaces only a caption that was really found; "Null" stays visible in
  // either language.
  const QString text = RangeCaptionText(Key);
  return text == QLatin1String("Null") || !Application.IsEnglish() ? text : English;
}
} // namespace

TfrmDrawReportDesignAddGrid::TfrmDrawReportDesignAddGrid(QWidget* Parent) : TFormDlg(Parent) {
  setObjectName(QStringLiteral("frmDrawReportDesignAddGrid"));
  setWindowTitle(LocalPhrase(QStringLiteral("표 만들기")));
  setFixedSize(540, 460);

  auto* gbCount = new QGroupBox(LocalPhrase(QStringLiteral("줄/칸")), this);
  gbCount->setGeometry(8, 8, 200, 84);
  auto* lblCols = Text(gbCount, "칸(&C)：", 10, 22, 80);
  auto* cols = new TCountSpin(gbCount);
  cols->setGeometry(96, 22, 90, 22);
  // Runs with the old count, before the step takes effect.
  cols->BeforeStep = [this] { LimitCellSize(); };
  udCols = cols;
  auto* lblRows = Text(gbCount, "줄(&R)：", 10, 52, 80);
  auto* rows = new TCountSpin(gbCount);
  rows->setGeometry(96, 52, 90, 22);
  rows->BeforeStep = [this] { LimitCellSize(); };
  udRows = rows;
  // The labels' mnemonics take the focus to their boxes.
  lblCols->setBuddy(udCols);
  lblRows->setBuddy(udRows);
  // The minimum of 1 also protects LimitCellSize, which divides by these counts.
  for (QSpinBox* s : {udCols, udRows}) {
    s->setMinimum(1);
    s->setValue(1);
  }

  auto* gbAlign = new QGroupBox(LocalPhrase(QStringLiteral("문자정렬")), this);
  gbAlign->setGeometry(216, 8, 316, 84);
  Text(gbAlign, "수평 문자 정렬：", 10, 22, 140);
  cboHAlign = new QComboBox(gbAlign);
  cboHAlign->setGeometry(154, 22, 150, 22);
  // GetParam translates the position in this list through its horz table, so the order of the
  // items must match it.
  for (const char* s : {"왼쪽", "수평가운데", "오른쪽"})
    cboHAlign->addItem(LocalPhrase(QString::fromUtf8(s)));
  cboHAlign->setCurrentIndex(1);
  Text(gbAlign, "수직 문자 정렬：", 10, 52, 140);
  cboVAlign = new QComboBox(gbAlign);
  cboVAlign->setGeometry(154, 52, 150, 22);
  // The position is cast directly to TTextLayout in GetParam, so the items must follow the order
  // of that enumeration.
  for (const char* s : {"위쪽", "수직가운데", "아래쪽"})
    cboVAlign->addItem(LocalPhrase(QString::fromUtf8(s)));
  cboVAlign->setCurrentIndex(1);

  auto* gbSize = new QGroupBox(LocalPhrase(QStringLiteral("크기 지정")), this);
  gbSize->setGeometry(8, 98, 524, 112);
  rbFixCellSize =
      new QRadioButton(LocalPhrase(QStringLiteral("셀 크기 지정(&F) (*라벨 한 가운데에 만들기)")), gbSize);
  rbFixCellSize->setGeometry(10, 20, 500, 22);
  auto* lblW = Text(gbSize, "너비(&W)(mm)：", 30, 46, 130);
  spnColWidth = LengthBox(gbSize);
  spnColWidth->setGeometry(162, 46, 80, 22);
  auto* lblH = Text(gbSize, "높이(&H)(mm)：", 262, 46, 130);
  spnRowHeight = LengthBox(gbSize);
  spnRowHeight->setGeometry(394, 46, 80, 22);
  lblW->setBuddy(spnColWidth);
  lblH->setBuddy(spnRowHeight);
  rbPageCellSize = new QRadioButton(LocalPhrase(QStringLiteral("라벨 절단선에서 ")), gbSize);
  rbPageCellSize->setGeometry(10, 78, 150, 22);
  // Radio buttons exclude each other within one parent, so this choice is independent of the label
  // choice in GroupBox1.
  rbPageCellSize->setChecked(true);
  spnTStart = LengthBox(gbSize);
  spnTStart->setGeometry(162, 78, 80, 22);
  Text(gbSize, "mm 안에 만들기 ", 250, 78, 200);

  auto* GroupBox1 = new QGroupBox(LocalPhrase(QStringLiteral("위치 지정")), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  GroupBox1->setGeometry(8, 216, 524, 196);
  AllCaption = new QRadioButton(LocalPhrase(QStringLiteral("모든 페이지 전체")), GroupBox1);
  AllCaption->setGeometry(10, 22, 500, 24);
  SelPageAll = new QRadioButton(LocalPhrase(QStringLiteral("선택된 페이지 전체")), GroupBox1);
  SelPageAll->setGeometry(10, 50, 500, 24);
  SelPageAll->setChecked(true);
  SheetCaption = new QRadioButton(LocalPhrase(QStringLiteral("낱장적용 : ")), GroupBox1);
  SheetCaption->setGeometry(10, 78, 150, 24);
  SheetEdit = new QSpinBox(GroupBox1);
  SheetEdit->setGeometry(162, 78, 80, 24);
  SheetText = Text(GroupBox1, "", 250, 78, 260);
  RangeCaption = new QRadioButton(LocalPhrase(QStringLiteral("선택범위 : ")), GroupBox1);
  RangeCaption->setGeometry(10, 106, 150, 24);
  RangeEdit1 = new QSpinBox(GroupBox1);
  RangeEdit1->setGeometry(162, 106, 80, 24);
  RangeText1 = Text(GroupBox1, "째 라벨부터", 250, 106, 260);
  RangeEdit3 = new QSpinBox(GroupBox1);
  RangeEdit3->setGeometry(162, 134, 80, 24);
  Label9 = Text(GroupBox1, "째 라벨까지", 250, 134, 260);
  // In English the shared wording replaces the caption; in Korean the text just set comes back
  // unchanged.
  Label9->setText(LabelRangeText(TLabelRangeLine::LastLabel, Label9->text()));
  Label10 = Text(GroupBox1, "( 모두 ", 30, 162, 120);
  Label10->setText(LabelRangeText(TLabelRangeLine::CountBefore, Label10->text()));
  // Beside its box, which the count's line reads on into.
  Label10->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  RangeEdit2 = new QSpinBox(GroupBox1);
  RangeEdit2->setGeometry(162, 162, 80, 24);
  RangeText2 = Text(GroupBox1, "", 250, 162, 260);
  for (QSpinBox* s : {SheetEdit, RangeEdit1, RangeEdit2, RangeEdit3})
    s->setMinimum(1);
  // Only the texts are greyed at the start. The boxes stay usable, since changing one is also a
  // way to choose its option.
  for (QLabel* l : {SheetText, RangeText1, RangeText2, Label9, Label10})
    l->setEnabled(false);

  btnOk = new QPushButton(LocalPhrase(QStringLiteral("작성(&O)")), this);
  btnOk->setObjectName(NameOf(TTableControl::btnOk));
  btnOk->setGeometry(356, 422, 84, 28);
  btnOk->setDefault(true);
  btnCancel = new QPushButton(LocalPhrase(QStringLiteral("취소(&C)")), this);
  btnCancel->setObjectName(NameOf(TTableControl::btnCancel));
  btnCancel->setGeometry(448, 422, 84, 28);
  // The caller compares this result with mrOk; any other leaves its parameters alone.
  connect(btnOk, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  for (QDoubleSpinBox* s : {spnColWidth, spnRowHeight})
    connect(s, &QDoubleSpinBox::valueChanged, this, [this] {
      // Without this test, InitControls would switch the choice to a fixed cell size just by
      // filling in the lengths.
      if (FSetting) return;
      rbFixCellSize->setChecked(true);
      LimitCellSize();
    });
  connect(spnTStart, &QDoubleSpinBox::valueChanged, this, [this] {
    if (!FSetting) rbPageCellSize->setChecked(true);
  });
  connect(SheetEdit, &QSpinBox::valueChanged, this, [this] {
    if (FSetting) return;
    SheetCaption->setChecked(true);
    // Needed here because ticking a button from code does not emit clicked, which is what
    // otherwise calls RangeRadioClick.
    RangeRadioClick();
  });
  connect(RangeEdit1, &QSpinBox::valueChanged, this, [this] { RangeEdit1Change(); });
  connect(RangeEdit2, &QSpinBox::valueChanged, this, [this] { RangeEdit2Change(); });
  connect(RangeEdit3, &QSpinBox::valueChanged, this, [this] { RangeEdit3Change(); });
  for (QRadioButton* r : {AllCaption, SelPageAll, SheetCaption, RangeCaption})
    connect(r, &QRadioButton::clicked, this, [this] { RangeRadioClick(); });
  // Comes after every control has been created and placed.
  KeepFormFittedToFont(this);
}

// Fills the controls from FParam, so SetParam must have been called before. FSetting is held
// throughout, so none of the values written here ticks a radio button or triggers the range
// handlers.
void TfrmDrawReportDesignAddGrid::InitControls() {
  FSetting = true;
  AllCaption->setText(RangeCaptionText("AllCaption"));
  SheetCaption->setText(RangeCaptionText("SheetCaption"));
  SheetText->setText(RangeCaptionText("SheetText"));
  RangeCaption->setText(RangeLine("RangeCaption", QStringLiteral("Range: from the")));
  RangeText1->setText(RangeLine("RangeText1", LabelRangeText(TLabelRangeLine::FirstLabel, QString())));
  RangeText2->setText(RangeLine("RangeText2", LabelRangeText(TLabelRangeLine::CountAfter, QString())));
  // At least 1, so that the maximum does not fall below the boxes' minimum when there are no
  // labels.
  const int labels = std::max(1, FParam.Labels);
  // The limits come before the values because a spin box clamps each value to its current range.
  for (QSpinBox* s : {SheetEdit, RangeEdit1, RangeEdit3, RangeEdit2})
    s->setMaximum(labels);
  SheetEdit->setValue(FParam.SLabelNo);
  RangeEdit1->setValue(FParam.SLabelNo);
  // The last label may not lie before the first, and the run starts out as one single label.
  RangeEdit3->setMinimum(RangeEdit1->value());
  RangeEdit3->setValue(RangeEdit1->value());
  RangeEdit2->setValue(1);
  FollowOrdinal(SheetEdit, SheetText);
  FollowOrdinal(RangeEdit1, RangeText1);
  FollowOrdinal(RangeEdit3, Label9);
  SelPageAll->setChecked(true);
  // A reference size of 0 would divide by nothing: the counts then stay unbounded by it.
  const int space = std::max(1, FParam.CellSpace);
  udCols->setMaximum(std::max(1, int(std::trunc(FParam.PageWidth * 10.0 / space))));
  udRows->setMaximum(std::max(1, int(std::trunc(FParam.PageHeight * 10.0 / space))));
  for (QDoubleSpinBox* s : {spnColWidth, spnRowHeight}) {
    // A CellSpace of 50 gives a minimum of 2.5 and a starting length of 5.0.
    s->setMinimum(space / 20.0);
    s->setValue(space / 10.0);
  }
  spnTStart->setValue(FParam.LabelGab / 10.0);
  FSetting = false;
}

// Shrinks the cell size until the current number of columns and rows fits the page. The earlier
// state of FSetting is put back at the end, so the method can also run inside a guarded section.
void TfrmDrawReportDesignAddGrid::LimitCellSize() {
  const bool was = FSetting;
  FSetting = true;
  const int cols = udCols->value(), rows = udRows->value();
  if (FParam.PageWidth < spnColWidth->value() * cols * 10) {
    // Cut to whole millimetres so that the columns surely fit. With PageWidth 1000, three columns
    // of 40.0 would need 1200, so the width becomes 33. The maximum drops with it; Qt lowers the
    // minimum too if it lies above.
    const double w = std::trunc(FParam.PageWidth / (cols * 10.0));
    spnColWidth->setMaximum(w);
    spnColWidth->setValue(w);
  }
  if (FParam.PageHeight < spnRowHeight->value() * rows * 10) {
    const double h = std::trunc(FParam.PageHeight / (rows * 10.0));
    spnRowHeight->setMaximum(h);
    spnRowHeight->setValue(h);
  }
  FSetting = was;
}

// A new first label collapses the run to that one label. With 10 labels and the first set to 4,
// the last becomes 4 as well, the count 1 and the highest count 7.
void TfrmDrawReportDesignAddGrid::RangeEdit1Change() {
  if (FSetting) return;
  // Held while the other two boxes change, or their handlers would answer and overwrite one
  // another.
  FSetting = true;
  RangeCaption->setChecked(true);
  RangeEdit3->setMinimum(RangeEdit1->value());
  RangeEdit3->setValue(RangeEdit1->value());
  RangeEdit2->setMaximum(RangeEdit1->maximum() - RangeEdit1->value() + 1);
  RangeEdit2->setValue(RangeEdit3->value() - RangeEdit1->value() + 1);
  FSetting = false;
  RangeRadioClick();
}

// Derives the count from both ends, each included: first 4 and last 8 make 5.
void TfrmDrawReportDesignAddGrid::RangeEdit3Change() {
  if (FSetting) return;
  FSetting = true;
  RangeCaption->setChecked(true);
  RangeEdit2->setMaximum(RangeEdit1->maximum() - RangeEdit1->value() + 1);
  RangeEdit2->setValue(RangeEdit3->value() - RangeEdit1->value() + 1);
  FSetting = false;
  RangeRadioClick();
}

// The reverse of RangeEdit3Change: first 4 and count 5 put the last label at 8.
void TfrmDrawReportDesignAddGrid::RangeEdit2Change() {
  if (FSetting) return;
  FSetting = true;
  RangeCaption->setChecked(true);
  RangeEdit3->setValue(RangeEdit1->value() + RangeEdit2->value() - 1);
  FSetting = false;
  RangeRadioClick();
}

// Shows which option is active by greying the texts of the others. It disables no number box.
void TfrmDrawReportDesignAddGrid::RangeRadioClick() {
  const bool sheet = SheetCaption->isChecked(), range = RangeCaption->isChecked();
  SheetText->setEnabled(sheet);
  if (sheet) SheetEdit->setEnabled(true);
  for (QLabel* l : {Label9, Label10, RangeText1, RangeText2})
    l->setEnabled(range);
}

TDrawReportDesignAddGridParam TfrmDrawReportDesignAddGrid::GetParam() const {
  // Starting from the stored record returns the fields that have no control here as they came in.
  TDrawReportDesignAddGridParam p = FParam;
  p.Cols = udCols->value();
  p.Rows = udRows->value();
  static const TPqAlignment horz[] = {tpqLeftJustify, tpqCenter, tpqRightJustify};
  // An empty selection has index -1, which the clamp turns into the first entry.
  p.HAlign = horz[std::clamp(cboHAlign->currentIndex(), 0, 2)];
  p.VAlign = static_cast<TTextLayout>(std::clamp(cboVAlign->currentIndex(), 0, 2));
  p.IsFixCellSize = rbFixCellSize->isChecked();
  // Rounded and not cut, so a product that falls a hair below a whole number would not lose a
  // tenth.
  p.ColWidth = int(std::nearbyint(spnColWidth->value() * 10));
  p.RowHeight = int(std::nearbyint(spnRowHeight->value() * 10));
  p.LabelGab = int(std::nearbyint(spnTStart->value() * 10));
  if (AllCaption->isChecked()) {
    p.SLabelNo = 1;
    p.ELabelNo = FParam.Labels;
  } else if (SelPageAll->isChecked()) {
    // SheetIndex counts from 0 and labels from 1: sheet 2 with 10 labels per sheet covers 21 to
    // 30.
    p.SLabelNo = FParam.SheetIndex * FParam.LabelsPerSheet + 1;
    p.ELabelNo = FParam.SheetIndex * FParam.LabelsPerSheet + FParam.LabelsPerSheet;
  } else if (SheetCaption->isChecked()) {
    p.SLabelNo = p.ELabelNo = SheetEdit->value();
  } else {
    // The end follows from the count, not from the box of the last label: first 4 and count 3 give
    // 4 to 6.
    p.SLabelNo = RangeEdit1->value();
    p.ELabelNo = RangeEdit1->value() + RangeEdit2->value() - 1;
  }
  return p;
}

// Returns true and overwrites AParam only after OK; on any other result AParam keeps its values.
bool ShowDrawReportDesignAddGrid(TDrawReportDesignAddGridParam& AParam) {
  TfrmDrawReportDesignAddGrid form;
  const QString name =
      ReadIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("SystemFN"));
  bool sizeOk = false;
  const int size = ReadIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("SystemFS"))
                       .toInt(&sizeOk);
  QFont f(name.isEmpty() ? QString::fromUtf8("맑은 고딕") : name);
  // A missing, non-numeric or non-positive size falls back to 9 points.
  f.setPointSize(sizeOk && size > 0 ? size : 9);
  form.setFont(f);
  // Must precede InitControls, which reads the limits and starting values from the stored record.
  form.SetParam(AParam);
  form.InitControls();
  if (ShowModal(form) != mrOk) return false;
  AParam = form.GetParam();
  return true;
}
