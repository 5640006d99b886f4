/*
 * Shows a modal dialog that asks which labels to apply something to, how to size it and how to
 * align it, and turns the state of the controls into a result. AskApplyTextImage drives it: the
 * form is built, PrepareApplyTextImage loads the label numbers, and after OK ReadApplyTextImage
 * reads the choice. The three boxes of the run obey one rule, last = first + count - 1, and each
 * handler corrects the others with their signals blocked. Changing a number also picks its radio
 * button, except while FUpdating is set, as it is during loading.
 */
#include "tables/ApplyTextImage.h"
#include "base/Localization.h"
#include "base/Ordinals.h"
#include "platform/Application.h"
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// A glyph of three bars pushed to one side (Tag 0..2 horizontal, 7..9 vertical).
QIcon AlignGlyph(int Tag) {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setPen(QPen(QColor(90, 90, 90), 1));
  p.drawRect(0, 0, 15, 15);
  const bool horizontal = Tag <= 2;
  // Tags 14 and 15 of the third group give 7 and 8 here and are drawn like the end position.
  const int side = horizontal ? Tag : Tag - 7; // 0 start, 1 middle, 2 end
  const int lengths[3] = {10, 6, 8};
  for (int i = 0; i < 3; ++i) {
    const int len = lengths[i];
    // Keeps every bar between 3 and 13, inside the 16 pixel frame: a bar of 6 starts at 3, 5 or 7
    // for start, middle and end.
    const int start = side == 0 ? 3 : side == 1 ? (16 - len) / 2 : 13 - len;
    const int across = 4 + i * 4;
    if (horizontal)
      p.fillRect(start, across - 1, len, 2, QColor(30, 60, 160));
    else
      p.fillRect(across - 1, start, 2, len, QColor(30, 60, 160));
  }
  return QIcon(pm);
}

// The parent owns the new widget and deletes it, so the form's pointers need no cleanup.
template <class T> T* Named(QWidget* Parent, const char* Name) {
  auto* w = new T(Parent);
  w->setObjectName(QString::fromLatin1(Name));
  return w;
}

} // namespace

TApplyTextImageForm::TApplyTextImageForm(QWidget* Parent)
    : QDialog(Parent ? Parent : QApplication::activeWindow()) {
  setObjectName(QStringLiteral("TApplyTextImageForm"));
  setWindowTitle(QStringLiteral("라벨 적용"));
  auto* layout = new QVBoxLayout(this);

  GroupBox1 = Named<QGroupBox>(this, "GroupBox1");
  GroupBox1->setTitle(QStringLiteral("적용 범위"));
  auto* range = new QGridLayout(GroupBox1);
  auto radio = [&](const char* Name, const char* Text) {
    auto* r = Named<QRadioButton>(GroupBox1, Name);
    r->setText(QString::fromUtf8(Text));
    return r;
  };
  auto label = [&](QWidget* Parent, const char* Name, const char* Text) {
    auto* l = Named<QLabel>(Parent, Name);
    l->setText(QString::fromUtf8(Text));
    return l;
  };
  auto spin = [&](const char* Name, int Minimum) {
    auto* s = Named<QSpinBox>(GroupBox1, Name);
    // Holds a single value until SetLabelCount raises the maximum.
    s->setRange(Minimum, Minimum);
    s->setMinimumWidth(70);
    return s;
  };
  AllCaption = radio("AllCaption", "전체 페이지");
  SelPageAll = radio("SelPageAll", "선택된 페이지");
  SheetCaption = radio("SheetCaption", "1장만:");
  RangeCaption = radio("RangeCaption", "연속해서:");
  SheetEdit = spin("SheetEdit", 1);
  RangeEdit1 = spin("RangeEdit1", 1);
  // Starts at 0, below any label number, until RangeEdit1Changed lifts it to the first label.
  RangeEdit3 = spin("RangeEdit3", 0);
  RangeEdit2 = spin("RangeEdit2", 1);
  SheetText = label(GroupBox1, "SheetText", "째 라벨");
  RangeText1 = label(GroupBox1, "RangeText1", "째 라벨부터");
  Label3 = label(GroupBox1, "Label3", "째 라벨까지");
  Label4 = label(GroupBox1, "Label4", "(모두");
  RangeText2 = label(GroupBox1, "RangeText2", "장)");
  range->addWidget(AllCaption, 0, 0);
  range->addWidget(SelPageAll, 0, 1, 1, 3);
  range->addWidget(SheetCaption, 1, 0);
  range->addWidget(SheetEdit, 1, 1);
  range->addWidget(SheetText, 1, 2, 1, 2);
  range->addWidget(RangeCaption, 2, 0);
  range->addWidget(RangeEdit1, 2, 1);
  range->addWidget(RangeText1, 2, 2);
  range->addWidget(RangeEdit3, 2, 3);
  range->addWidget(Label3, 2, 4);
  auto* count = new QHBoxLayout;
  count->addWidget(Label4);
  count->addWidget(RangeEdit2);
  count->addWidget(RangeText2);
  count->addStretch(1);
  range->addLayout(count, 3, 1, 1, 4);
  layout->addWidget(GroupBox1);

  GroupBox2 = Named<QGroupBox>(this, "GroupBox2");
  GroupBox2->setTitle(QStringLiteral("정렬"));
  auto* align = new QGridLayout(GroupBox2);
  CheckBox2 = Named<QCheckBox>(GroupBox2, "CheckBox2");
  CheckBox2->setText(QStringLiteral("개체 위치 설정하기"));
  Label1 = label(GroupBox2, "Label1", "수평선상 정렬:");
  Label2 = label(GroupBox2, "Label2", "수직선상 정렬:");
  // A button group is exclusive by default: one group for each direction keeps exactly one button
  // down in it and leaves the other direction alone.
  auto* horizontal = new QButtonGroup(this);
  auto* vertical = new QButtonGroup(this);
  auto* third = new QButtonGroup(this);
  auto button = [&](const char* Name, int Tag, QButtonGroup* Group) {
    auto* b = Named<QToolButton>(GroupBox2, Name);
    b->setCheckable(true);
    b->setAutoRaise(true);
    b->setIcon(AlignGlyph(Tag));
    b->setIconSize(QSize(16, 16));
    // DownAlignTags reads the number back from this property.
    b->setProperty("Tag", Tag);
    Group->addButton(b, Tag);
    return b;
  };
  AlignLBtn = button("AlignLBtn", 0, horizontal);
  AlignCBtn = button("AlignCBtn", 1, horizontal);
  AlignRBtn = button("AlignRBtn", 2, horizontal);
  AlignTBtn = button("AlignTBtn", 7, vertical);
  AlignMBtn = button("AlignMBtn", 8, vertical);
  AlignBBtn = button("AlignBBtn", 9, vertical);
  UpBtn = button("UpBtn", 14, third);
  DownBtn = button("DownBtn", 15, third);
  UpBtn->hide();
  DownBtn->hide();
  AlignCBtn->setChecked(true);
  AlignMBtn->setChecked(true);
  // Down though hidden; DownAlignTags passes over hidden buttons, so this does not reach the
  // result.
  UpBtn->setChecked(true);
  align->addWidget(CheckBox2, 0, 0, 1, 4);
  align->addWidget(Label1, 1, 0);
  align->addWidget(AlignLBtn, 1, 1);
  align->addWidget(AlignCBtn, 1, 2);
  align->addWidget(AlignRBtn, 1, 3);
  align->addWidget(Label2, 2, 0);
  align->addWidget(AlignTBtn, 2, 1);
  align->addWidget(AlignMBtn, 2, 2);
  align->addWidget(AlignBBtn, 2, 3);
  align->setColumnStretch(4, 1);
  layout->addWidget(GroupBox2);

  rdoResize = Named<QGroupBox>(this, "rdoResize");
  rdoResize->setTitle(QStringLiteral("개체 크기:"));
  auto* sizes = new QVBoxLayout(rdoResize);
  auto* sizeGroup = new QButtonGroup(this);
  for (int i = 0; i < 3; ++i) {
    auto* r = new QRadioButton(rdoResize);
    r->setObjectName(QStringLiteral("rdoResize%1").arg(i));
    sizeGroup->addButton(r, i);
    sizes->addWidget(r);
    // The position in ResizeItems is the size mode that ends up in the result, so the order of
    // these buttons and of their captions below must stay the same.
    ResizeItems.push_back(r);
  }
  layout->addWidget(rdoResize);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  OkBtn = Named<QPushButton>(this, "OkBtn");
  OkBtn->setText(QStringLiteral("적   용"));
  OkBtn->setDefault(true);
  CancelBtn = Named<QPushButton>(this, "CancelBtn");
  CancelBtn->setText(QStringLiteral("취  소"));
  buttons->addWidget(OkBtn);
  buttons->addWidget(CancelBtn);
  layout->addLayout(buttons);
  // The code given to done is what AskApplyTextImage compares after the dialog closes.
  connect(OkBtn, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });

  GetResources().LocalizeForm(this);
  FollowOrdinal(SheetEdit, SheetText);
  const bool en = Application.IsEnglish();
  // Set after the form is localized, so these captions are the ones that remain.
  const char* items[2][3] = {
      {"개체 크기 그대로", "개체 크기를 라벨 크기에 맞게", "개체 크기를 라벨보다 약간 크게"},
      {"As it is", "As label size", "Larger than label size"}};
  for (int i = 0; i < 3; ++i)
    ResizeItems[size_t(i)]->setText(QString::fromUtf8(items[en ? 1 : 0][i]));
  SetResizeIndex(0);
  rdoResize->setEnabled(false);
  SelPageAll->setChecked(true);
  // Matches the starting state: the current page is chosen and CheckBox2 is off, so neither the
  // number captions nor the alignment apply yet.
  for (QWidget* w :
       std::initializer_list<QWidget*>{SheetText, RangeText1, Label3, Label4, RangeText2, Label1, Label2,
                                       AlignLBtn, AlignCBtn, AlignRBtn, AlignTBtn, AlignMBtn, AlignBBtn})
    w->setEnabled(false);

  // Connected last, so that building the form runs none of the handlers. The clicked signal comes
  // from the user and not from setChecked, so code that checks a button must call the handler
  // itself.
  for (QRadioButton* r : {AllCaption, SelPageAll, SheetCaption, RangeCaption})
    connect(r, &QRadioButton::clicked, this, &TApplyTextImageForm::RangeRadioClicked);
  connect(SheetEdit, &QSpinBox::valueChanged, this, &TApplyTextImageForm::SheetEditChanged);
  connect(RangeEdit1, &QSpinBox::valueChanged, this, &TApplyTextImageForm::RangeEdit1Changed);
  connect(RangeEdit3, &QSpinBox::valueChanged, this, &TApplyTextImageForm::RangeEdit3Changed);
  connect(RangeEdit2, &QSpinBox::valueChanged, this, &TApplyTextImageForm::RangeEdit2Changed);
  connect(CheckBox2, &QCheckBox::clicked, this, &TApplyTextImageForm::CheckBox2Clicked);
}

// Falls back to 0, the unchanged size, when no button is checked.
int TApplyTextImageForm::ResizeIndex() const {
  for (size_t i = 0; i < ResizeItems.size(); ++i)
    if (ResizeItems[i]->isChecked()) return int(i);
  return 0;
}

// An index out of range leaves the present choice.
void TApplyTextImageForm::SetResizeIndex(int Index) {
  if (Index >= 0 && Index < int(ResizeItems.size())) ResizeItems[size_t(Index)]->setChecked(true);
}

// At least one label is assumed, so the maximum does not fall below the first number. Lowering a
// maximum can change a value and run the handlers, which is why the caller sets FUpdating first.
void TApplyTextImageForm::SetLabelCount(int Count) {
  Count = std::max(1, Count);
  for (QSpinBox* s : {SheetEdit, RangeEdit1, RangeEdit3, RangeEdit2})
    s->setMaximum(Count);
}

std::vector<int> TApplyTextImageForm::DownAlignTags() const {
  std::vector<int> tags;
  // Tests isHidden rather than visibility, because the form is read after it has closed, when no
  // button is visible any more. Centre and middle give {1, 8}.
  for (QToolButton* b : GroupBox2->findChildren<QToolButton*>())
    if (!b->isHidden() && b->isChecked()) tags.push_back(b->property("Tag").toInt());
  std::sort(tags.begin(), tags.end());
  return tags;
}

// Only captions are greyed. The number boxes are not switched off here, since changing one is
// itself a way to choose its range.
void TApplyTextImageForm::RangeRadioClicked() {
  const bool sheet = SheetCaption->isChecked(), run = RangeCaption->isChecked();
  if (sheet) SheetEdit->setEnabled(true);
  SheetText->setEnabled(sheet);
  for (QLabel* l : {Label3, Label4, RangeText1, RangeText2})
    l->setEnabled(run);
}

void TApplyTextImageForm::SheetEditChanged() {
  if (FUpdating) return;
  // Checking the button by code sends no click, so the captions are brought up to date by the next
  // call.
  SheetCaption->setChecked(true);
  RangeRadioClicked();
}

// The last label is kept unless the first passes it. With 20 labels and a last of 12, a first of 8
// gives a count of 5 and a count limit of 13; with a last of 5 the last becomes 8 and the count 1.
void TApplyTextImageForm::RangeEdit1Changed() {
  const int first = RangeEdit1->value();
  {
    // Without the blockers each setValue would start the other handlers while the three numbers do
    // not yet agree.
    const QSignalBlocker b3(RangeEdit3), b2(RangeEdit2);
    if (RangeEdit3->value() < first) RangeEdit3->setValue(first);
    RangeEdit3->setMinimum(first);
    RangeEdit2->setMaximum(std::max(1, RangeEdit1->maximum() - first + 1));
    RangeEdit2->setValue(RangeEdit3->value() - first + 1);
  }
  RangeCountClicked();
}

void TApplyTextImageForm::RangeEdit3Changed() {
  {
    const QSignalBlocker b2(RangeEdit2);
    // The limit comes before the value, which would otherwise be cut to the old limit. First 3 and
    // last 7 give a count of 5.
    RangeEdit2->setMaximum(std::max(1, RangeEdit1->maximum() - RangeEdit1->value() + 1));
    RangeEdit2->setValue(RangeEdit3->value() - RangeEdit1->value() + 1);
  }
  RangeCountClicked();
}

void TApplyTextImageForm::RangeEdit2Changed() {
  {
    const QSignalBlocker b3(RangeEdit3);
    // The count's own limit keeps this within the labels: first 8 and count 13 of 20 end at 20.
    RangeEdit3->setValue(RangeEdit1->value() + RangeEdit2->value() - 1);
  }
  RangeCountClicked();
}

// All three run boxes end here, so changing any of them selects the run, but not while the form is
// being loaded.
void TApplyTextImageForm::RangeCountClicked() {
  if (FUpdating) return;
  RangeCaption->setChecked(true);
  RangeRadioClicked();
}

// Switching on starts again from centre and middle, whatever was chosen before. Switching off only
// greys the buttons; their state is ignored because the result then has Align false.
void TApplyTextImageForm::CheckBox2Clicked() {
  const bool on = CheckBox2->isChecked();
  if (on) GroupBox2->setEnabled(true);
  for (QWidget* w : std::initializer_list<QWidget*>{Label1, Label2, AlignLBtn, AlignCBtn, AlignRBtn,
                                                    AlignTBtn, AlignMBtn, AlignBBtn})
    w->setEnabled(on);
  if (on) {
    AlignCBtn->setChecked(true);
    AlignMBtn->setChecked(true);
    UpBtn->setChecked(true);
  }
}

void PrepareApplyTextImage(TApplyTextImageForm& Form, const TApplyTextImageParam& Param) {
  Form.FUpdating = true;
  // Must come before the values: with the initial maximum of 1 any larger label number would be
  // cut to 1.
  Form.SetLabelCount(Param.LabelCount);
  // The upper bound is at least 1, so a label count of 0 still gives a valid range and the first
  // label is 1.
  const int first = std::clamp(Param.FirstOfPage, 1, std::max(1, Param.LabelCount));
  Form.SheetEdit->setValue(first);
  Form.RangeEdit1->setValue(first);
  // Setting the value it already holds sends no change, and the last box would stay at 0.
  Form.RangeEdit1Changed();
  Form.FUpdating = false;
  // Picked again after loading, and the captions are refreshed by hand because setChecked sends no
  // click.
  Form.SelPageAll->setChecked(true);
  Form.RangeRadioClicked();
  Form.rdoResize->setEnabled(Param.AnyBox);
}

TApplyTextImageResult ReadApplyTextImage(const TApplyTextImageForm& Form, const TApplyTextImageParam& Param) {
  TApplyTextImageResult r;
  const int count = std::max(1, Param.LabelCount);
  if (Form.AllCaption->isChecked()) {
    r.Kind = TApplyTextImageResult::All;
    r.FirstLabel = 1;
    r.LastLabel = count;
  } else if (Form.SheetCaption->isChecked()) {
    r.Kind = TApplyTextImageResult::OneLabel;
    r.FirstLabel = r.LastLabel = Form.SheetEdit->value();
  } else if (Form.RangeCaption->isChecked()) {
    r.Kind = TApplyTextImageResult::Run;
    r.FirstLabel = Form.RangeEdit1->value();
    // Computed from first and count; the handlers keep the box for the last label in step with
    // this.
    r.LastLabel = Form.RangeEdit1->value() + Form.RangeEdit2->value() - 1;
  } else {
    r.Kind = TApplyTextImageResult::CurrentPage;
    r.FirstLabel = std::clamp(Param.FirstOfPage, 1, count);
    // A last page that is not full ends at the last label: with 20 labels, 8 on a page and a first
    // of 17, the sum 24 is cut to 20.
    r.LastLabel = std::min(count, r.FirstLabel + std::max(1, Param.LabelsPerPage) - 1);
  }
  // A disabled size group was never offered: its copies keep their size.
  r.SizeMode = Form.rdoResize->isEnabled() ? Form.ResizeIndex() : 0;
  r.Align = Form.CheckBox2->isChecked();
  // The tags are read only when the size is kept. With another size mode Align can be true while
  // AlignTags is left as constructed.
  if (r.Align && r.SizeMode == 0) r.AlignTags = Form.DownAlignTags();
  return r;
}

// Result is written only after OK; on any other ending it keeps what the caller had in it.
bool AskApplyTextImage(QWidget* Owner, const TApplyTextImageParam& Param, TApplyTextImageResult& Result) {
  TApplyTextImageForm form(Owner);
  if (Owner) form.setFont(Owner->font());
  PrepareApplyTextImage(form, Param);
  if (ShowModal(form) != mrOk) return false;
  Result = ReadApplyTextImage(form, Param);
  return true;
}
