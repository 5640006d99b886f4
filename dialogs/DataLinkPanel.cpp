#include "dialogs/DataLinkPanel.h"
#include "base/Localization.h"
#include "base/PqIni.h"
#include "base/PrinterSetupDialog.h"
#include "datawindow/FontComboBox.h"
#include "dialogs/JobControls.h"
#include "dialogs/LabelNumberSpin.h"
#include "document/DataWindowLink.h"
#include "document/MainFormLink.h"
#include "document/barcode/BarcodeEncoders.h"
#include "document/frames/Frame.h"
#include "document/pages/Pages.h"
#include "job/LabelFill.h"
#include "merge/MergeEngine.h"
#include "platform/Application.h"
#include "sheet/Workbook.h"
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QEvent>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSpinBox>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <optional>

namespace {

QString TitleSection() {
  return Application.IsEnglish() ? QStringLiteral("HonorTitleE") : QStringLiteral("HonorTitle");
}

// The barcode rows have no captions in the label settings: their Korean phrases name them.
const char* const BarCaptions[][2] = {{"lbBar", "바코드 열"},
                                      {"lbBarType", "바코드타입 선택"},
                                      {"chkBarText", "바코드문자표시"},
                                      {"chkZipBar", "바코드표시"}};

QString BarCaption(const char* Name) {
  for (const auto& c : BarCaptions)
    if (qstrcmp(c[0], Name) == 0) return LocalPhrase(QString::fromUtf8(c[1]));
  return QString();
}

QString NoUseText() {
  return Application.IsEnglish() ? QStringLiteral("(None)") : QStringLiteral("하지 않음");
}

int StoredTitleCount() {
  return std::max(0, ReadIniValue(QStringLiteral("User"), TitleSection(), QStringLiteral("count")).toInt());
}

QFont QFontOf(const TFont& F) {
  QFont q(F.Name);
  q.setPointSize(std::max(1, F.GetSize()));
  q.setBold(F.Style & fsBold);
  q.setItalic(F.Style & fsItalic);
  q.setUnderline(F.Style & fsUnderline);
  q.setStrikeOut(F.Style & fsStrikeOut);
  return q;
}

void AssignQFont(TFont& F, const QFont& Q) {
  F.Name = Q.family();
  F.SetSize(Q.pointSize() > 0 ? Q.pointSize() : F.GetSize());
  F.Style = 0;
  if (Q.bold()) F.Style |= fsBold;
  if (Q.italic()) F.Style |= fsItalic;
  if (Q.underline()) F.Style |= fsUnderline;
  if (Q.strikeOut()) F.Style |= fsStrikeOut;
}

const char* const FontSizes[] = {"8",  "9",  "10", "11", "12", "14", "16", "18",
                                 "20", "22", "24", "26", "28", "36", "48", "72"};

} // namespace

QColor ZipPaletteColor(int Index) {
  return SheetPaletteColor(Index + 8);
}

QString PanelText(const QString& Key) {
  if (Application.IsEnglish()) {
    const QString en = ReadIniValue(QStringLiteral("Label"), QStringLiteral("Main"), Key + u'E');
    if (!en.isEmpty()) return en;
  }
  return ReadIniValue(QStringLiteral("Label"), QStringLiteral("Main"), Key);
}

QString ColumnLetter(int Column) {
  // The sheet's own column names: past Z a single character would be a punctuation mark.
  return SheetColumnLetters(Column);
}

namespace {

// No list entry shows more of a heading than this.
constexpr qsizetype LongestHeading = 256;

// A heading trimmed, cut to what an entry can show: a record of millions of characters in the
// heading row was copied whole into every entry, which took seconds and as much memory again.
QString ShownHeading(const QString& Heading) {
  QStringView text(Heading);
  while (!text.isEmpty() && text.front().isSpace())
    text = text.sliced(1);
  if (text.size() > LongestHeading) {
    qsizetype cut = LongestHeading;
    if (text[cut - 1].isHighSurrogate()) --cut;
    text = text.left(cut);
  }
  return text.trimmed().toString();
}

} // namespace

bool CanPasteZon(const TDataWindowLink& Data, int Column) {
  TMergeCell cell;
  if (!Data.GetCell(0, Column, cell)) return false;
  const QString& t = cell.DisplayText;
  if (t.isEmpty()) return false;
  for (const char* word : {"주소", "전화", "번지", "번호"})
    if (t.contains(QString::fromUtf8(word))) return false;
  return true;
}

// ---- colour box ----

TZipColorBox::TZipColorBox(QWidget* Parent) : QComboBox(Parent) {
  setIconSize(QSize(40, 12));
  for (int i = 0; i < 56; ++i) {
    QPixmap swatch(40, 12);
    swatch.fill(ZipPaletteColor(i));
    QPainter p(&swatch);
    p.setPen(Qt::gray);
    p.drawRect(0, 0, 39, 11);
    addItem(QIcon(swatch), QString());
  }
  SetColorIndex(2);
}

void TZipColorBox::SetColorIndex(int Index) {
  setCurrentIndex(Index >= 0 && Index < 56 ? Index : 2);
}

// ---- the panel ----

TDBPanel::TDBPanel(TPqMergeEngine& Engine, QWidget* Parent) : QFrame(Parent), FEngine(Engine) {
  setObjectName(QStringLiteral("DBPanel"));
  setFrameShape(QFrame::StyledPanel);
  setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(5, 3, 5, 8);
  layout->setSpacing(2);
  btnClose = new QToolButton(this);
  btnClose->setObjectName(NameOf(TJobControl::btnClose));
  btnClose->setText(QStringLiteral("✕"));
  btnClose->setAutoRaise(true);
  auto* top = new QHBoxLayout;
  top->addStretch();
  top->addWidget(btnClose);
  layout->addLayout(top);
  // A caption label with a line to its right.
  auto caption = [this, layout](const char* Name, const QString& Text) -> QLabel* {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(5, 4, 3, 0);
    auto* l = new QLabel(Text, this);
    l->setObjectName(QString::fromLatin1(Name));
    if (Text == PanelText(QString::fromLatin1(Name))) FCaptions.emplace_back(l, QString::fromLatin1(Name));
    auto* bevel = new QFrame(this);
    bevel->setObjectName(QStringLiteral("bv") + QString::fromLatin1(Name).mid(2));
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    row->addWidget(l);
    row->addWidget(bevel, 1);
    layout->addLayout(row);
    return l;
  };
  auto add = [this, layout](auto* W, const char* Name) {
    W->setObjectName(QString::fromLatin1(Name));
    layout->addWidget(W);
    return W;
  };
  caption("lbS", PanelText(QStringLiteral("lbS")));
  spnStart = add(new TLabelNumberSpin(this), "spnStart");
  spnStart->setRange(1, 256);
  // The start is taken once typed: each digit on the way to 300 would move the records and add
  // sheets for labels 3 and 30.
  spnStart->setKeyboardTracking(false);
  caption("lbZon", PanelText(QStringLiteral("lbZon")));
  cbZonCol = add(new QComboBox(this), "cbZonCol");
  caption("lbTitle", PanelText(QStringLiteral("lbTitle")));
  cbZon = add(new QComboBox(this), "cbZon");
  cbZon->setEditable(true);
  cbZon->setInsertPolicy(QComboBox::NoInsert);
  cbZon->lineEdit()->installEventFilter(this);
  chkHonorAll = add(new QCheckBox(PanelText(QStringLiteral("chkHonorAll")), this), "chkHonorAll");
  caption("lbT", PanelText(QStringLiteral("lbT")));
  cmbHonorFN = add(new TfrxFontComboBox(this), "cmbHonorFN");
  cmbHonorFN->Loaded();
  auto* fontRow = new QHBoxLayout;
  cmbHonorFS = new QComboBox(this);
  cmbHonorFS->setObjectName(QStringLiteral("cmbHonorFS"));
  cmbHonorFS->setEditable(true);
  for (const char* s : FontSizes)
    cmbHonorFS->addItem(QString::fromLatin1(s));
  btnTitleFontSet = new QToolButton(this);
  btnTitleFontSet->setObjectName(NameOf(TJobControl::btnTitleFontSet));
  btnTitleFontSet->setAutoRaise(true);
  btnTitleFontSet->setFixedWidth(60);
  fontRow->addWidget(cmbHonorFS, 1);
  fontRow->addWidget(btnTitleFontSet);
  layout->addLayout(fontRow);
  FBarCaptions.emplace_back(caption("lbBar", BarCaption("lbBar")), "lbBar");
  cbBarCol = add(new QComboBox(this), "cbBarCol");
  FBarCaptions.emplace_back(caption("lbBarType", BarCaption("lbBarType")), "lbBarType");
  cbBarType = add(new QComboBox(this), "cbBarType");
  chkBarText = add(new QCheckBox(BarCaption("chkBarText"), this), "chkBarText");
  FBarCaptions.emplace_back(chkBarText, "chkBarText");
  caption("lbZip", PanelText(QStringLiteral("lbZip")));
  cbZipCol = add(new QComboBox(this), "cbZipCol");
  caption("lbColor", PanelText(QStringLiteral("lbColor")));
  cSelectZipColor = add(new TZipColorBox(this), "cSelectZipColor");
  chkZipBar = add(new QCheckBox(BarCaption("chkZipBar"), this), "chkZipBar");
  FBarCaptions.emplace_back(chkZipBar, "chkZipBar");
  RefreshCaptions();
  // The panel stands beside the labels: its boxes keep to the width of its captions, and a long
  // entry (a face, a column's title, a barcode kind) shows whole in the open list and, when the box
  // shortens it, in the box's tip.
  for (QComboBox* box : findChildren<QComboBox*>()) {
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(box == cmbHonorFS ? 3 : 8);
    box->installEventFilter(this);
  }
  // Scrolling the panel under the pointer must not change what it passes over: a box takes the
  // wheel only once the person has clicked or tabbed into it.
  for (QWidget* box : findChildren<QWidget*>())
    if (qobject_cast<QComboBox*>(box) || qobject_cast<QAbstractSpinBox*>(box)) {
      box->setFocusPolicy(Qt::StrongFocus);
      if (qobject_cast<QAbstractSpinBox*>(box)) box->installEventFilter(this);
    }
  FitWidthToFont();

  connect(btnClose, &QToolButton::clicked, this, [this] { CloseDBPanel(); });
  connect(spnStart, qOverload<int>(&QSpinBox::valueChanged), this,
          [this] { AsOneStep(&TDBPanel::spnStartChange); });
  connect(cbZonCol, qOverload<int>(&QComboBox::activated), this,
          [this] { AsOneStep(&TDBPanel::cbZonColClick); });
  connect(cbZon, qOverload<int>(&QComboBox::activated), this, [this] { AsOneStep(&TDBPanel::cbZonClick); });
  connect(chkHonorAll, &QCheckBox::clicked, this, [this] { AsOneStep(&TDBPanel::chkHonorAllClick); });
  connect(cmbHonorFN, qOverload<int>(&QComboBox::currentIndexChanged), this,
          [this] { AsOneStep(&TDBPanel::HonorFontNameChange); });
  connect(cmbHonorFS, &QComboBox::currentTextChanged, this,
          [this] { AsOneStep(&TDBPanel::HonorFontSizeChange); });
  connect(btnTitleFontSet, &QToolButton::clicked, this,
          [this] { AsOneStep(&TDBPanel::btnTitleFontSetClick); });
  connect(cbBarCol, qOverload<int>(&QComboBox::activated), this,
          [this] { AsOneStep(&TDBPanel::cbBarColClick); });
  connect(cbBarType, qOverload<int>(&QComboBox::activated), this,
          [this] { AsOneStep(&TDBPanel::cbBarTypeClick); });
  connect(chkBarText, &QCheckBox::clicked, this, [this] { AsOneStep(&TDBPanel::chkBarTextClick); });
  connect(cbZipCol, qOverload<int>(&QComboBox::activated), this,
          [this] { AsOneStep(&TDBPanel::cbZipColClick); });
  connect(cSelectZipColor, qOverload<int>(&QComboBox::activated), this,
          [this] { AsOneStep(&TDBPanel::ApplyZipColumn); });
  connect(chkZipBar, &QCheckBox::clicked, this, [this] { AsOneStep(&TDBPanel::chkZipBarClick); });
  hide();
}

void TDBPanel::AsOneStep(void (TDBPanel::*Handler)()) {
  // Undo takes back the last choice made here, not the link under it; a choice that changed
  // nothing leaves no step.
  std::optional<TLinkStep> step;
  if (Job) step.emplace(*Job);
  (this->*Handler)();
}

void TDBPanel::mousePressEvent(QMouseEvent* Event) {
  QFrame::mousePressEvent(Event);
  CloseDBPanel();
}

void TDBPanel::FitWidthToFont() {
  setMinimumWidth(0);
  setMaximumWidth(QWIDGETSIZE_MAX);
  setFixedWidth(std::max(127, sizeHint().width()));
}

void TDBPanel::changeEvent(QEvent* Event) {
  QFrame::changeEvent(Event);
  if (Event->type() == QEvent::FontChange) FitWidthToFont();
}

void TDBPanel::showEvent(QShowEvent* Event) {
  QFrame::showEvent(Event);
  FitWidthToFont();
  if (OnPlace) OnPlace();
}

bool TDBPanel::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::Wheel)
    if (auto* box = qobject_cast<QWidget*>(Watched);
        box && (qobject_cast<QComboBox*>(box) || qobject_cast<QAbstractSpinBox*>(box)) && !box->hasFocus()) {
      // Left unaccepted, the wheel goes on to whatever scrolls the panel.
      Event->ignore();
      return true;
    }
  if (auto* box = qobject_cast<QComboBox*>(Watched)) {
    // A plain box narrower than its entry ends it with an ellipsis instead of cutting it off.
    if (Event->type() == QEvent::Paint && !box->isEditable() &&
        box->metaObject() == &QComboBox::staticMetaObject) {
      QStylePainter painter(box);
      QStyleOptionComboBox option;
      option.initFrom(box);
      option.editable = false;
      option.frame = true;
      option.currentText = box->currentText();
      option.currentIcon = box->itemIcon(box->currentIndex());
      option.iconSize = box->iconSize();
      if (box->view()->isVisible()) option.state |= QStyle::State_On;
      painter.drawComplexControl(QStyle::CC_ComboBox, option);
      const QRect room =
          box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
      int textRoom = room.width() - 2;
      if (!option.currentIcon.isNull()) textRoom -= option.iconSize.width() + 4;
      const QString whole = option.currentText;
      option.currentText = box->fontMetrics().elidedText(whole, Qt::ElideRight, textRoom);
      // An entry shown shortened is shown whole in the box's tip.
      const QString tip = option.currentText == whole ? QString() : whole;
      if (box->toolTip() != tip) box->setToolTip(tip);
      painter.drawControl(QStyle::CE_ComboBoxLabel, option);
      return true;
    }
  }
  // Stepping through the zip-column box by keys or the wheel passes over the barcode's column,
  // and the barcode box over the zip code's, which each box refuses: stopping there would put the
  // box back each time and hold the person.
  if ((Watched == cbZipCol || Watched == cbBarCol) &&
      !static_cast<QComboBox*>(Watched)->view()->isVisible() &&
      (Event->type() == QEvent::KeyPress || Event->type() == QEvent::Wheel)) {
    auto* box = static_cast<QComboBox*>(Watched);
    int step = 0;
    if (Event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(Event)->key();
      step = key == Qt::Key_Up ? -1 : key == Qt::Key_Down ? 1 : 0;
    } else if (box->hasFocus()) {
      const int delta = static_cast<QWheelEvent*>(Event)->angleDelta().y();
      step = delta > 0 ? -1 : delta < 0 ? 1 : 0;
    }
    const TPqCustomReportPmm& R = FEngine.Report();
    const int refused = box == cbZipCol ? (R.Bar ? box->findData(R.BarCol - 1) : -1)
                                        : (R.ZipCol > 0 ? box->findData(R.ZipCol - 1) : -1);
    const int next = box->currentIndex() + step;
    if (step != 0 && refused > 0 && next == refused) {
      const int beyond = next + step;
      if (beyond >= 0 && beyond < box->count()) {
        box->setCurrentIndex(beyond);
        AsOneStep(box == cbZipCol ? &TDBPanel::cbZipColClick : &TDBPanel::cbBarColClick);
      }
      return true;
    }
  }
  // The box has the focus and hands its keys to its edit field directly, past any filter there:
  // its keys are taken where they arrive.
  if ((Watched == cbZon || Watched == cbZon->lineEdit()) && Event->type() == QEvent::KeyPress &&
      !cbZon->view()->isVisible()) {
    const int key = static_cast<QKeyEvent*>(Event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      AsOneStep(&TDBPanel::cbZonKeyPress);
      return true;
    }
    // Tab leaves the box with the title typed taken, as Enter takes it; it then moves on.
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && TypedTitlePending())
      AsOneStep(&TDBPanel::cbZonKeyPress);
  }
  return QFrame::eventFilter(Watched, Event);
}

void TDBPanel::CloseDBPanel() {
  hide();
  FEngine.Report().FormLink().DataLinkPanelChanged(TDataLinkPanel::Closed);
  if (OnClose) OnClose();
}

void TDBPanel::RefreshCaptions() {
  for (auto& [label, key] : FCaptions)
    label->setText(PanelText(key));
  chkHonorAll->setText(PanelText(QStringLiteral("chkHonorAll")));
  for (const auto& [w, name] : FBarCaptions) {
    if (auto* l = qobject_cast<QLabel*>(w))
      l->setText(BarCaption(name));
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
      b->setText(BarCaption(name));
  }
  btnTitleFontSet->setToolTip(LocalPhrase(QStringLiteral("존칭의 글자속성을 변경합니다")));
  // A sample of the title font in the letters the language's titles are written in ("님",
  // "Mr."): an English face has no use for a Hangul one.
  btnTitleFontSet->setText(Application.IsEnglish() ? QStringLiteral("Aa") : QStringLiteral("가Aa"));
  // The other language's captions are longer or shorter: a shown panel takes their width (a
  // hidden one is fitted when shown; fitted before its boxes' size rules are set, the layout
  // would keep the width of boxes sized to their entries).
  if (isVisible()) FitWidthToFont();
}

void TDBPanel::ReadDBPanel() {
  RefreshCaptions();
  const int n = StoredTitleCount();
  if (n <= 0) return;
  const QSignalBlocker block(cbZon);
  cbZon->clear();
  cbZon->addItem(PanelText(QStringLiteral("cbZon.Items")));
  for (int i = 0; i < n; ++i)
    cbZon->addItem(ReadIniValue(QStringLiteral("User"), TitleSection(), QString::number(i)));
  cbZon->setCurrentIndex(0);
}

int TDBPanel::FindHonorTitle(const QString& Title) {
  const int n = StoredTitleCount();
  for (int i = 0; i < n; ++i)
    if (ReadIniValue(QStringLiteral("User"), TitleSection(), QString::number(i)) == Title) return i;
  return -1;
}

int TDBPanel::EntryColumn(const QComboBox& Box) const {
  const int k = Box.currentIndex();
  if (k < 1) return -1;
  const QVariant column = Box.itemData(k);
  if (!column.isValid()) return -1;
  const int c = column.toInt();
  const auto& linked = FEngine.Report().SelCol;
  return std::find(linked.begin(), linked.end(), c) != linked.end() ? c : -1;
}

void TDBPanel::SelectColumnEntry(QComboBox& Box, int Column1) {
  Box.setCurrentIndex(0);
  if (Column1 <= 0) return;
  const int at = Box.findData(Column1 - 1);
  if (at > 0) Box.setCurrentIndex(at);
}

int TDBPanel::HeadingRow() const {
  const TPqCustomReportPmm& R = FEngine.Report();
  if (R.SelRow.empty()) return 0;
  const int first = R.SelRow.front();
  if (first <= 0) return 0;
  // Headings the person left unticked stand above the records (blank rows between), one in every
  // linked column; anything less there (a sheet title in its first cell, a note) is not a heading,
  // and then the top row the person ticked is.
  for (int row = first - 1; row >= 0; --row) {
    int filled = 0;
    for (int16_t c : R.SelCol) {
      TMergeCell cell;
      if (R.DataWindow().GetCell(row, c, cell) && !cell.DisplayText.trimmed().isEmpty()) ++filled;
    }
    if (filled == 0) continue;
    return filled == int(R.SelCol.size()) ? row : first;
  }
  return first;
}

TdCustomFrame* TDBPanel::SelectedFrame(int* Count) const {
  TPqPage* page = FEngine.Report().GetSelectedPage();
  const int n = page ? page->SelectedCount() : 0;
  if (Count) *Count = n;
  return n == 1 ? dynamic_cast<TdCustomFrame*>(page->GetSelectedObject(0)) : nullptr;
}

bool TDBPanel::IsPlainLinked(const TdCustomFrame& F) const {
  return F.LinkDB && !F.IsZipBar && !F.IsZipcode && !F.IsBarcode;
}

TDBPanel::~TDBPanel() {
  // The start box takes what was typed when it loses the focus, which it does while the panel's
  // widgets go: by then there is no panel to set the start through.
  if (spnStart) spnStart->disconnect(this);
}

void TDBPanel::SelectFace(const QString& Face) {
  int at = cmbHonorFN->findText(Face);
  // Windows faces that documents name are shown as the face that stands in for them here.
  if (at < 0) at = cmbHonorFN->findText(QFontInfo(QFont(Face)).family());
  if (at >= 0) cmbHonorFN->setCurrentIndex(at);
}

void TDBPanel::MarkChanged() {
  if (TPqPage* page = FEngine.Report().GetSelectedPage()) page->IsSelPageChange = true;
  FEngine.MarkModified();
  FEngine.Report().Invalidate();
}

void TDBPanel::UpdateDBPanel() {
  TPqCustomReportPmm& R = FEngine.Report();
  ISSelZonCompo = true;
  struct TClear {
    bool& Flag;
    ~TClear() { Flag = false; }
  } clear{ISSelZonCompo};
  const QSignalBlocker b1(cbZonCol), b2(cbZipCol), b3(cbBarCol), b4(cbBarType), b5(spnStart), b6(cmbHonorFN),
      b7(cmbHonorFS), b8(cSelectZipColor), b9(cbZon);
  for (QComboBox* box : {cbZonCol, cbZipCol, cbBarCol})
    box->clear();
  cbZonCol->addItem(PanelText(QStringLiteral("cbZonCol.Items")));
  cbZipCol->addItem(NoUseText());
  cbBarCol->addItem(NoUseText());
  const int headings = HeadingRow();
  for (int16_t c : R.SelCol) {
    TMergeCell cell;
    const QString head =
        R.DataWindow().GetCell(headings, c, cell) ? ShownHeading(cell.DisplayText) : QString();
    // A column with no heading goes by its letter alone: "B-" reads as a name cut short.
    const QString entry = head.isEmpty() ? ColumnLetter(c) : ColumnLetter(c) + u'-' + head;
    for (QComboBox* box : {cbZonCol, cbZipCol, cbBarCol})
      box->addItem(entry, int(c));
  }
  if (!R.SelRow.empty() && !R.SelCol.empty()) {
    SelectColumnEntry(*cbZonCol, R.HonorCol);
    cbZon->setCurrentIndex(0);
    if (!R.HonorTitle.isEmpty()) cbZon->setEditText(R.HonorTitle);
    SelectFace(R.HonorFont.Name);
    cmbHonorFS->setEditText(QString::number(R.HonorFont.GetSize()));
    btnTitleFontSet->setFont(QFontOf(R.HonorFont));
    SelectColumnEntry(*cbZipCol, R.ZipCol);
    cSelectZipColor->SetColorIndex(R.ZipPanelColor);
    SelectColumnEntry(*cbBarCol, R.Bar ? R.BarCol : 0);
    cbBarType->clear();
    for (int t = 0; t < BarCodeTypeCount; ++t)
      cbBarType->addItem(QString::fromLatin1(BarcodeTypeInfo(t).DisplayName));
    cbBarType->setCurrentIndex(std::clamp(R.BarType, 0, BarCodeTypeCount - 1));
    chkBarText->setChecked(R.BarText);
    chkZipBar->setChecked(R.ZipBar);
    SetStartRange();
    spnStart->setValue(FEngine.FirstLabel());
  }
  // The title of the one selected field.
  TdCustomFrame* f = SelectedFrame();
  if (!f) return;
  TPqPage* page = R.GetSelectedPage();
  const bool indexStock =
      page && !page->LabelCodeNumber.isEmpty() &&
      ReadIniValue(QStringLiteral("Label"), QStringLiteral("LabelLock"), QStringLiteral("IndexLabelCode"))
          .contains(page->LabelCodeNumber);
  const bool plain = IsPlainLinked(*f) && CanPasteZon(R.DataWindow(), f->DBCol) && !indexStock;
  if (!plain && !f->IndexName.contains(QLatin1String("ZipcodeC")) &&
      !f->IndexName.contains(QLatin1String("ZipcodeD")))
    return;
  QString title;
  if (f->LinkDB && !R.SelRow.empty()) {
    title = R.TitleOfRow(R.MergeSource().HonorTitles(), f->DBRow).value_or(R.HonorTitle);
  }
  cbZon->setCurrentIndex(0);
  if (!title.isEmpty()) cbZon->setEditText(title);
}

void TDBPanel::SetStartRange() {
  // Any label of the job can start the merge, by the rule the print setup holds labels to print
  // to; a start already set further on (the address book starts later sheets) is shown as it is.
  const int labels = HighestLabelNumber(FEngine.Report().GetPages()->Count(), FEngine.LabelsPerSheet());
  spnStart->setMaximum(std::max({1, labels, FEngine.FirstLabel()}));
}

void TDBPanel::spnStartChange() {
  IsChangeStart = true;
  FEngine.SetFromLabel(spnStart->value());
  // Records that now run past the last sheet get sheets of their own, as linking gives them.
  const int perSheet = FEngine.LabelsPerSheet();
  const auto records = static_cast<long long>(FEngine.Report().SelRow.size());
  if (perSheet > 0 && records > 0) {
    FEngine.AddPagesUpTo(static_cast<int>((FEngine.FirstLabel() + records - 1 + perSheet - 1) / perSheet));
    const QSignalBlocker quiet(spnStart);
    SetStartRange();
  }
  FEngine.PagesChange(FEngine.Report().GetPageIndex());
  FEngine.MarkModified();
  FEngine.Report().Invalidate();
  IsChangeStart = false;
}

void TDBPanel::cbZonColClick() {
  if (Loading()) return;
  const int c = EntryColumn(*cbZonCol);
  FEngine.SetHonorCol(c >= 0 ? c + 1 : 0);
  MarkChanged();
}

void TDBPanel::cbZonClick() {
  if (Loading() || ISSelZonCompo) return;
  TPqCustomReportPmm& R = FEngine.Report();
  if (cbZonCol->currentIndex() <= 0) FEngine.SetHonorCol(0);
  if (cbZon->currentIndex() < 0) cbZon->setCurrentIndex(0);
  const QString title = cbZon->currentIndex() == 0 ? QString() : cbZon->currentText();
  TStrings& titles = R.MergeSource().HonorTitles();
  int count = 0;
  TdCustomFrame* f = SelectedFrame(&count);
  if (count == 0) {
    // The first entry means no title, whatever the installation calls it.
    FEngine.SetHonorTitle(title);
    for (int i = 0; i < titles.Count(); ++i)
      titles.Put(i, title);
    R.Invalidate();
    return;
  }
  if (!f) return;
  if (!IsPlainLinked(*f)) {
    if (f->IndexName.contains(QLatin1String("Zipcode"))) {
      if (f->IndexName.contains(QLatin1String("ZipcodeC")))
        FEngine.SetHonorCol(2);
      else if (f->IndexName.contains(QLatin1String("ZipcodeD")))
        FEngine.SetHonorCol(3);
      R.Invalidate();
    }
    return;
  }
  if (chkHonorAll->isChecked()) {
    FEngine.SetHonorTitle(title);
    for (int i = 0; i < titles.Count(); ++i)
      titles.Put(i, title);
  } else {
    const int at = R.TickedIndexOf(f->DBRow);
    if (at < 0 || at >= titles.Count()) return;
    titles.Put(at, title);
  }
  R.Invalidate();
}

void TDBPanel::cbZonKeyPress() {
  const QString t = cbZon->currentText().trimmed();
  const int i = FindHonorTitle(t);
  if (i >= 0) {
    cbZon->setCurrentIndex(i + 1);
  } else if (!t.isEmpty()) {
    // A new title joins the list of the interface language.
    const int n = StoredTitleCount();
    WriteIniValue(QStringLiteral("User"), TitleSection(), QStringLiteral("count"), QString::number(n + 1));
    WriteIniValue(QStringLiteral("User"), TitleSection(), QString::number(n), t);
    if (cbZon->count() == 0) cbZon->addItem(PanelText(QStringLiteral("cbZon.Items")));
    cbZon->addItem(t);
    cbZon->setCurrentIndex(cbZon->count() - 1);
  }
  cbZonClick();
}

bool TDBPanel::TypedTitlePending() const {
  const QString t = cbZon->currentText().trimmed();
  const int shown = cbZon->currentIndex();
  return !t.isEmpty() && (shown < 0 || cbZon->itemText(shown) != cbZon->currentText());
}

void TDBPanel::chkHonorAllClick() {
  if (ISSelZonCompo || cbZon->currentIndex() < 0) return;
  if (!chkHonorAll->isChecked()) return;
  const QString title = cbZon->currentIndex() == 0 ? QString() : cbZon->currentText();
  TStrings& titles = FEngine.Report().MergeSource().HonorTitles();
  for (int i = 0; i < titles.Count(); ++i)
    titles.Put(i, title);
  FEngine.Report().Invalidate();
}

void TDBPanel::btnTitleFontSetClick() {
  if (cbZonCol->currentIndex() <= 0) FEngine.SetHonorCol(0);
  TPqCustomReportPmm& R = FEngine.Report();
  QFont f = QFontOf(R.HonorFont);
  if (!ChooseFont || !ChooseFont(f)) return;
  AssignQFont(R.HonorFont, f);
  btnTitleFontSet->setFont(f);
  const QSignalBlocker b1(cmbHonorFN), b2(cmbHonorFS);
  SelectFace(R.HonorFont.Name);
  cmbHonorFS->setEditText(QString::number(R.HonorFont.GetSize()));
  MarkChanged();
}

void TDBPanel::HonorFontNameChange() {
  if (cbZonCol->currentIndex() <= 0) FEngine.SetHonorCol(0);
  TPqCustomReportPmm& R = FEngine.Report();
  R.HonorFont.Name = cmbHonorFN->currentText();
  btnTitleFontSet->setFont(QFontOf(R.HonorFont));
  MarkChanged();
}

void TDBPanel::HonorFontSizeChange() {
  bool ok = false;
  const int size = cmbHonorFS->currentText().trimmed().toInt(&ok);
  if (!ok || size <= 0) return;
  if (cbZonCol->currentIndex() <= 0) FEngine.SetHonorCol(0);
  TPqCustomReportPmm& R = FEngine.Report();
  R.HonorFont.SetSize(size);
  btnTitleFontSet->setFont(QFontOf(R.HonorFont));
  MarkChanged();
}

void TDBPanel::cbBarColClick() {
  if (Loading()) return;
  const int c = EntryColumn(*cbBarCol);
  TPqCustomReportPmm& R = FEngine.Report();
  if (c >= 0 && R.ZipCol == c + 1) {
    // The column's boxes draw its digits in zip-code boxes: they cannot draw its bars as well, and
    // the barcode would vanish from the labels.
    R.FormLink().MessageBox(
        Tr("우편번호 칸에 넣는 열은 바코드로 나타낼 수 없습니다. 바코드 열로 다른 열을 고르거나, "
           "우편번호 열을 먼저 바꾸십시오.",
           "The column that goes into the zip-code boxes cannot be shown as a barcode as well. Choose "
           "another column for the barcode, or change the zip-code column first."),
        Tr("데이터 연결", "Link data"), MB_OK | MB_ICONWARNING);
    SelectColumnEntry(*cbBarCol, R.Bar ? R.BarCol : 0);
    return;
  }
  const int name = EntryColumn(*cbZonCol);
  FEngine.SetHonorCol(name >= 0 ? name + 1 : 0);
  FEngine.SetBar(false);
  if (c >= 0) {
    FEngine.SetBarCol(c + 1);
    FEngine.SetBar(true);
  }
  cbBarTypeClick();
}

void TDBPanel::ApplyBarcodeType(bool Redraw) {
  TPqCustomReportPmm& R = FEngine.Report();
  TPqPage& T = FEngine.TemplatePage();
  bool turned = false;
  auto apply = [&](TPqPage* Page) {
    if (!Page) return;
    for (int i = 0; i < Page->Count(); ++i) {
      auto* f = dynamic_cast<TdCustomFrame*>(Page->GetObj(i));
      // Only the data-linked boxes follow the panel: the user's own barcodes and the address
      // objects keep what they are.
      if (!f || !f->LinkDB || f->IsZipBar || f->IsZipcode) continue;
      if (R.Bar && f->DBCol + 1 == R.BarCol) {
        f->Barcode->SetBarCodeType(static_cast<TBarCodeType>(std::clamp(R.BarType, 0, BarCodeTypeCount - 1)));
        f->Barcode->SetHumanReadable(R.BarText ? poLeft : poNone);
        f->Barcode->SetVisible(true);
        // A field box is one text line high, too low for bars that scan.
        if (!f->IsBarcode && Page == &T) {
          FEngine.FitBarcodeBox(*f);
          turned = true;
        }
        f->IsBarcode = true;
      } else {
        f->Barcode->SetVisible(false);
        f->IsBarcode = false;
      }
      if (Redraw) f->Redraw();
    }
  };
  apply(&T);
  if (!turned) {
    apply(R.GetSelectedPage());
    return;
  }
  FEngine.FitLinkedBoxesOrTell();
  // The shown sheet's copies take the template's new sizes.
  FEngine.PagesChange(R.GetPageIndex());
}

void TDBPanel::cbBarTypeClick() {
  if (Loading()) return;
  FEngine.SetBarType(std::max(0, cbBarType->currentIndex()));
  ApplyBarcodeType(true);
  MarkChanged();
}

void TDBPanel::chkBarTextClick() {
  if (Loading()) return;
  FEngine.SetBarText(chkBarText->isChecked());
  cbBarTypeClick();
}

void TDBPanel::cbZipColClick() {
  const int c = EntryColumn(*cbZipCol);
  TPqCustomReportPmm& R = FEngine.Report();
  if (c >= 0 && R.Bar && R.BarCol == c + 1) {
    // The column's boxes draw its bars: they cannot draw its digits in boxes as well, and the
    // choice would change nothing on the labels.
    R.FormLink().MessageBox(
        Tr("바코드로 나타내는 열은 우편번호 칸에 넣을 수 없습니다. 우편번호 열로 다른 열을 고르거나, "
           "바코드 열을 먼저 바꾸십시오.",
           "The column shown as a barcode cannot go into the zip-code boxes as well. Choose another "
           "column for the zip code, or change the barcode column first."),
        Tr("데이터 연결", "Link data"), MB_OK | MB_ICONWARNING);
    SelectColumnEntry(*cbZipCol, R.ZipCol);
    return;
  }
  FEngine.SetZipCol(c >= 0 ? c + 1 : 0);
  if (c < 0) chkZipBar->setChecked(false);
  ApplyZipColumn();
}

void TDBPanel::ApplyZipColumn() {
  TPqCustomReportPmm& R = FEngine.Report();
  if (cbZipCol->currentIndex() <= 0) FEngine.SetZipCol(0);
  FEngine.SetZipPanelColor(static_cast<Byte>(std::max(0, cSelectZipColor->ColorIndex())));
  auto mark = [&R](TPqPage* Page, bool Redraw) {
    if (!Page) return;
    for (int i = 0; i < Page->Count(); ++i) {
      auto* f = dynamic_cast<TdCustomFrame*>(Page->GetObj(i));
      // Boxes that are not data-linked (the user's own, the address objects) are left alone.
      if (!f || !f->LinkDB || f->IsZipBar || f->IsBarcode) continue;
      if (R.ZipCol == f->DBCol + 1) {
        f->IsZipcode = true;
        f->SetZipPanelColor(R.ZipPanelColor);
        if (Redraw) f->Redraw();
      } else {
        f->IsZipcode = false;
      }
    }
  };
  mark(&FEngine.TemplatePage(), false);
  // Zip-code boxes stand taller than a line of text.
  if (FEngine.LinkedBoxesCollide()) {
    FEngine.FitLinkedBoxesOrTell();
    FEngine.PagesChange(R.GetPageIndex());
  } else {
    mark(R.GetSelectedPage(), true);
  }
  MarkChanged();
}

void TDBPanel::chkZipBarClick() {
  if (Loading()) return;
  FEngine.oldZipBar = FEngine.Report().ZipBar;
  FEngine.SetZipBar(chkZipBar->isChecked());
  FEngine.CreateDBCompo(true);
  MarkChanged();
}
