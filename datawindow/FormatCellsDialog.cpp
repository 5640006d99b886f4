/*
 * Shows a cell style on five tab pages and merges the user's changes into another style. The
 * constructor loads the controls from the given style and only then connects the change handlers,
 * so loading does not count as a change. Each handler sets the flag of its page's group. Result
 * copies its base and overwrites only the groups whose flag is set, which lets cells keep the
 * attributes the user left alone. The fill colour is held in FFill, because the button only shows
 * a picture of it.
 */
#include "datawindow/FormatCellsDialog.h"
#include "base/Localization.h"
#include "datawindow/DataControls.h"
#include "platform/Application.h"
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const char* const Formats[] = {"General", "0",  "0.00",  "#,##0",      "#,##0.00",
                               "00000",   "0%", "0.00%", "yyyy-mm-dd", "@"};

// An invalid colour stands for no fill and is shown as white.
QIcon Swatch(const QColor& C) {
  QPixmap p(32, 14);
  p.fill(C.isValid() ? C : QColor(Qt::white));
  return QIcon(p);
}

// Adds an untitled page and hands its form layout back through Form, so the rows added next land
// on that page. The order of the calls fixes the page numbers, which the titles and the PageIndex
// argument rely on.
QWidget* Page(QTabWidget* Tabs, const char* Name, QFormLayout*& Form) {
  auto* w = new QWidget(Tabs);
  w->setObjectName(QString::fromLatin1(Name));
  Form = new QFormLayout(w);
  Tabs->addTab(w, QString());
  return w;
}

} // namespace

TFormatCellsDialog::TFormatCellsDialog(const TCellStyle& S, int PageIndex, QWidget* Parent)
    : QDialog(Parent), FFill(S.Fill) {
  setObjectName(QStringLiteral("TFormatCellsDialog"));
  auto* layout = new QVBoxLayout(this);
  Pages = new QTabWidget(this);
  Pages->setObjectName(QStringLiteral("Pages"));
  layout->addWidget(Pages);
  QFormLayout* f = nullptr;

  Page(Pages, "tsNumber", f);
  cbFormat = new QComboBox(this);
  cbFormat->setObjectName(QStringLiteral("cbFormat"));
  cbFormat->setEditable(true);
  for (const char* fmt : Formats)
    cbFormat->addItem(QString::fromLatin1(fmt));
  // The text is set directly, so a format outside the preset list is shown unchanged.
  cbFormat->setEditText(S.NumberFormat);
  f->addRow(Tr("서식", "Format"), cbFormat);

  Page(Pages, "tsAlign", f);
  cbHAlign = new QComboBox(this);
  cbHAlign->setObjectName(QStringLiteral("cbHAlign"));
  cbHAlign->addItems({Tr("일반", "General"), Tr("왼쪽", "Left"), Tr("가운데", "Center"),
                      Tr("오른쪽", "Right"), Tr("채우기", "Fill"), Tr("양쪽", "Justify")});
  // The index is the enum value itself, and Result casts it back. The items must therefore stay in
  // the order of THAlign, and those of cbVAlign in the order of TVAlign.
  cbHAlign->setCurrentIndex(S.HAlign);
  cbVAlign = new QComboBox(this);
  cbVAlign->setObjectName(QStringLiteral("cbVAlign"));
  cbVAlign->addItems({Tr("아래", "Bottom"), Tr("가운데", "Center"), Tr("위", "Top")});
  cbVAlign->setCurrentIndex(S.VAlign);
  chkWrap = new QCheckBox(Tr("텍스트 줄 바꿈", "Wrap text"), this);
  chkWrap->setObjectName(QStringLiteral("chkWrap"));
  chkWrap->setChecked(S.WrapText);
  f->addRow(Tr("가로", "Horizontal"), cbHAlign);
  f->addRow(Tr("세로", "Vertical"), cbVAlign);
  f->addRow(chkWrap);

  Page(Pages, "tsFont", f);
  cbFontName = new QFontComboBox(this);
  cbFontName->setObjectName(QStringLiteral("cbFontName"));
  // Setting the edit text keeps the name of a font that is not installed here.
  cbFontName->setEditText(S.FontName);
  spnFontSize = new QDoubleSpinBox(this);
  spnFontSize->setObjectName(QStringLiteral("spnFontSize"));
  // A size outside the range is clamped for display: 500 shows as 409. Since this happens before
  // the handlers are connected, the clamped size is written only if the user touches a font
  // control.
  spnFontSize->setRange(1, 409);
  spnFontSize->setDecimals(1);
  spnFontSize->setValue(S.FontSize);
  chkBold = new QCheckBox(Tr("굵게", "Bold"), this);
  chkItalic = new QCheckBox(Tr("기울임", "Italic"), this);
  chkUnderline = new QCheckBox(Tr("밑줄", "Underline"), this);
  chkStrike = new QCheckBox(Tr("취소선", "Strike-out"), this);
  chkBold->setChecked(S.Bold);
  chkItalic->setChecked(S.Italic);
  chkUnderline->setChecked(S.Underline);
  chkStrike->setChecked(S.StrikeOut);
  f->addRow(Tr("글꼴", "Font"), cbFontName);
  f->addRow(Tr("크기", "Size"), spnFontSize);
  for (QCheckBox* c : {chkBold, chkItalic, chkUnderline, chkStrike})
    f->addRow(c);

  Page(Pages, "tsBorder", f);
  cbBorderLine = new QComboBox(this);
  cbBorderLine->setObjectName(QStringLiteral("cbBorderLine"));
  cbBorderLine->addItems({Tr("없음", "None"), Tr("가는 선", "Thin"), Tr("중간 선", "Medium"),
                          Tr("파선", "Dashed"), Tr("점선", "Dotted"), Tr("굵은 선", "Thick"),
                          Tr("이중 선", "Double"), Tr("아주 가는 선", "Hair")});
  // One line style serves all four sides. The last side that has a border decides it: left thin
  // and right double shows double. A cell without borders shows thin, so ticking a side gives a
  // visible line at once.
  TBorderLine shown = blThin;
  for (TBorderLine b : S.Borders)
    if (b != blNone) shown = b;
  // As with the alignments, the items must follow the order of TBorderLine.
  cbBorderLine->setCurrentIndex(shown);
  f->addRow(Tr("선", "Line"), cbBorderLine);
  const QString sides[4] = {Tr("왼쪽", "Left"), Tr("위쪽", "Top"), Tr("오른쪽", "Right"),
                            Tr("아래쪽", "Bottom")};
  // The index i means the same side in the labels, in the check boxes and in Borders: left, top,
  // right, bottom.
  for (int i = 0; i < 4; ++i) {
    chkBorder[i] = new QCheckBox(sides[i], this);
    chkBorder[i]->setChecked(S.Borders[i] != blNone);
    f->addRow(chkBorder[i]);
  }

  Page(Pages, "tsFill", f);
  btnFill = new QToolButton(this);
  btnFill->setObjectName(NameOf(TDataControl::btnFill));
  btnFill->setIcon(Swatch(FFill));
  btnFill->setIconSize(QSize(32, 14));
  chkNoFill = new QCheckBox(Tr("채우기 없음", "No fill"), this);
  chkNoFill->setObjectName(QStringLiteral("chkNoFill"));
  chkNoFill->setChecked(!FFill.isValid());
  f->addRow(Tr("배경색", "Fill"), btnFill);
  f->addRow(chkNoFill);

  // Titles are matched by position, so a new or moved page needs its title at the same place here.
  const QString titles[] = {Tr("표시 형식", "Number"), Tr("맞춤", "Alignment"), Tr("글꼴", "Font"),
                            Tr("테두리", "Border"), Tr("채우기", "Fill")};
  for (int i = 0; i < 5; ++i)
    Pages->setTabText(i, titles[i]);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(NameOf(TDataControl::btnOk));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(NameOf(TDataControl::btnCancel));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(btnFill, &QToolButton::clicked, this, [this] {
    const QColor c = QColorDialog::getColor(FFill.isValid() ? FFill : QColor(Qt::white), this);
    // Cancelling the colour dialog gives an invalid colour, and the present fill then stays as it
    // is.
    if (!c.isValid()) return;
    FFill = c;
    btnFill->setIcon(Swatch(c));
    // The tick has to go, or Result would ignore the new colour. The toggled signal comes only if
    // the box was ticked, so replacing one colour with another needs the flag set explicitly
    // below.
    chkNoFill->setChecked(false);
    FillChanged = true;
  });
  // What the user touches is what is written back.
  connect(cbFormat, &QComboBox::editTextChanged, this, [this] { NumberChanged = true; });
  for (QComboBox* c : {cbHAlign, cbVAlign})
    connect(c, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { AlignChanged = true; });
  connect(chkWrap, &QCheckBox::toggled, this, [this] { AlignChanged = true; });
  connect(cbFontName, &QComboBox::currentTextChanged, this, [this] { FontChanged = true; });
  connect(spnFontSize, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
          [this] { FontChanged = true; });
  for (QCheckBox* c : {chkBold, chkItalic, chkUnderline, chkStrike})
    connect(c, &QCheckBox::toggled, this, [this] { FontChanged = true; });
  connect(cbBorderLine, qOverload<int>(&QComboBox::currentIndexChanged), this,
          [this] { BorderChanged = true; });
  for (QCheckBox* c : chkBorder)
    connect(c, &QCheckBox::toggled, this, [this] { BorderChanged = true; });
  connect(chkNoFill, &QCheckBox::toggled, this, [this] { FillChanged = true; });
  NumberChanged = AlignChanged = FontChanged = BorderChanged = FillChanged = false;
  GetResources().LocalizeForm(this);
  setWindowTitle(Tr("셀 서식", "Format cells"));
  setMinimumWidth(560);
  // A page number of -1 or one past the last page opens the first page.
  Pages->setCurrentIndex(PageIndex >= 0 && PageIndex < Pages->count() ? PageIndex : 0);
}

// A group is written as a whole. If the dialog shows size 10 and the user only ticks bold, a Base
// of size 12 comes back bold and with size 10, along with the font name and the other font marks
// shown.
TCellStyle TFormatCellsDialog::Result(const TCellStyle& Base) const {
  TCellStyle s = Base;
  if (NumberChanged)
    s.NumberFormat = cbFormat->currentText().isEmpty() ? QStringLiteral("General") : cbFormat->currentText();
  if (AlignChanged) {
    // A combo box without a selection reports -1, which is raised to 0 so that the cast gives the
    // first alignment.
    s.HAlign = static_cast<THAlign>(std::max(0, cbHAlign->currentIndex()));
    s.VAlign = static_cast<TVAlign>(std::max(0, cbVAlign->currentIndex()));
    s.WrapText = chkWrap->isChecked();
  }
  if (FontChanged) {
    s.FontName = cbFontName->currentText();
    s.FontSize = spnFontSize->value();
    s.Bold = chkBold->isChecked();
    s.Italic = chkItalic->isChecked();
    s.Underline = chkUnderline->isChecked();
    s.StrikeOut = chkStrike->isChecked();
  }
  // Ticked sides all get the one chosen line, so touching this page also evens out sides that had
  // different lines before.
  if (BorderChanged)
    for (int i = 0; i < 4; ++i)
      s.Borders[i] =
          chkBorder[i]->isChecked() ? static_cast<TBorderLine>(cbBorderLine->currentIndex()) : blNone;
  // The colour in FFill survives ticking the box, so unticking it again brings the same fill back.
  if (FillChanged) s.Fill = chkNoFill->isChecked() ? QColor() : FFill;
  return s;
}
