/*
 * Lets the user define a run of numbered texts or barcodes: head, start, end, step and tail, with
 * a preview of the first label. The free functions do the arithmetic and drawing from plain
 * values, and the dialog feeds them from whichever tab is open. A changed start or end first
 * resets the step's range and value and then redraws the preview; FLoading holds both back while
 * LoadParam fills the fields. ShowSerialSetup must set FParam and CanFont before LoadParam, and it
 * hands the edited parameters back only when the dialog was accepted.
 */
#include "dialogs/SerialSetup.h"

#include "base/Localization.h"
#include "base/PqIni.h"
#include "dialogs/BarcodeSetup.h"
#include "dialogs/JobControls.h"
#include "document/barcode/Barcode.h"
#include "document/objects/Control.h"
#include "platform/Application.h"
#include "platform/Canvas.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// Counts digits without the sign, so -120 has 3. Taking long long keeps the absolute value of the
// smallest int representable.
int Digits(long long V) {
  return static_cast<int>(QString::number(std::llabs(V)).size());
}

QLabel* NamedLabel(const char* Name, const QString& Text, QWidget* Parent) {
  auto* l = new QLabel(Text, Parent);
  l->setObjectName(QString::fromLatin1(Name));
  return l;
}

QSpinBox* NamedSpin(const char* Name, QWidget* Parent, int Min, int Max) {
  auto* s = new QSpinBox(Parent);
  s->setObjectName(QString::fromLatin1(Name));
  s->setRange(Min, Max);
  s->setValue(1);
  return s;
}

QLineEdit* NamedEdit(const char* Name, QWidget* Parent) {
  auto* e = new QLineEdit(Parent);
  e->setObjectName(QString::fromLatin1(Name));
  return e;
}

// An erased spin box still returns a number from value(), so the text has to be checked before
// that number is used.
bool Empty(const QSpinBox* S) {
  return S->cleanText().trimmed().isEmpty();
}

// The header picture of a tab, when the program folder has it.
QPixmap HeaderPicture(bool Barcodes) {
  const QString file =
      QDir(QCoreApplication::applicationDirPath())
          .filePath(Barcodes ? QStringLiteral("ico/mini/5516.jpg") : QStringLiteral("ico/mini/5529.jpg"));
  return QFile::exists(file) ? QPixmap(file) : QPixmap();
}

} // namespace

TLabelNumbering NumberingOf(const TSerialSetupParam& P) {
  TLabelNumbering n;
  n.Barcodes = P.IsBarcode;
  n.Head = P.StrHead;
  n.Tail = P.StrTail;
  n.Start = P.NumStart;
  n.End = P.NumEnd;
  n.Step = P.NumGab;
  n.EqualWidth = P.Eqal;
  n.FromLabel = P.FromLabel;
  return n;
}

// Gives the digits of the longest number the run really reaches, which may be shorter than End.
// From 1 to 100 by 7 the span 99 holds 14 whole steps, the last number is 1 + 7 * 14 = 99, and the
// result is 2, not 3. When Start has at least as many digits as End, it decides the width, as in
// 100 down to 1. The check for a step of 0 must come before the division.
int SerialDigitCount(long long Start, long long End, long long Step) {
  const int dS = Digits(Start), dE = Digits(End);
  if (dS >= dE || Step == 0) return dS;
  const long long span = End - Start;
  if (span % Step == 0) return dE;
  return Digits(Start + Step * (span / Step));
}

// Both ends count, hence the + 1: 1 to 10 by 3 is 9 / 3 + 1 = 4 labels (1, 4, 7, 10). An End that
// the step does not hit is rounded away, so 1 to 9 by 3 gives 3. A step in the wrong direction
// makes the count negative, as with 1 to 10 by -1, and that becomes 0.
long long SerialLabelCount(long long Start, long long End, long long Step) {
  if (Step == 0) return 0;
  const long long n = (End - Start) / Step + 1;
  return n < 1 ? 0 : n;
}

// K counts from 1, so the first label carries NumStart itself. The product is formed in long long
// because a large K times the step can leave the int range.
QString SerialLabelText(const TSerialSetupParam& P, long long K, bool Padded) {
  const long long n = P.NumStart + static_cast<long long>(P.NumGab) * (K - 1);
  if (!Padded) return P.StrHead + QString::number(n) + P.StrTail;
  const QString digits = QString::number(std::llabs(n));
  // Fills up to the width of the longest number: in 1 to 100 by 1 the fifth label is "005". The
  // sign is put before the zeros, so -5 at width 3 becomes "-005". The lower bound of 0 keeps a
  // number already longer than the width unchanged, and at most 7 zeros are added.
  const int zeros = std::clamp(SerialDigitCount(P.NumStart, P.NumEnd, P.NumGab) - int(digits.size()), 0, 7);
  return P.StrHead + (n < 0 ? QStringLiteral("-") : QString()) + QString(zeros, QLatin1Char('0')) + digits +
         P.StrTail;
}

// Fills only the five fields that decide a label's text; the others keep the defaults of the
// struct. The caller checks for erased boxes first, because value() cannot show them.
TSerialSetupParam SerialParamOf(const QLineEdit* Head, const QLineEdit* Tail, const QSpinBox* Start,
                                const QSpinBox* End, const QSpinBox* Step) {
  TSerialSetupParam p;
  p.StrHead = Head->text();
  p.StrTail = Tail->text();
  p.NumStart = Start->value();
  p.NumEnd = End->value();
  p.NumGab = Step->value();
  return p;
}

// Makes the step point from Start to End: 1 to 10 allows 1 to 1000 and sets 1, while 10 to 1
// allows -1000 to -1 and sets -1. A step typed earlier is replaced each time. With equal ends the
// step is left alone unless ZeroWhenEqual asks for 0.
void SerialStepFollowsRange(const QSpinBox* Start, const QSpinBox* End, QSpinBox* Step, bool ZeroWhenEqual,
                            bool KeepDirection) {
  // Silences the step's own valueChanged, so the caller redraws once after the range and value are
  // both settled.
  const QSignalBlocker block(Step);
  if (Start->value() < End->value()) {
    // The range has to come before the value. With the old range of -1000 to -1 still in force,
    // setValue(1) would be cut to -1.
    Step->setRange(1, 1000);
    Step->setValue(1);
  } else if (Start->value() > End->value()) {
    Step->setRange(-1000, -1);
    Step->setValue(-1);
  } else if (ZeroWhenEqual) {
    // Widens the range just enough to admit 0: 1 to 1000 becomes 0 to 1000, and -1000 to -1
    // becomes -1000 to 0, so the opposite direction stays shut.
    if (KeepDirection)
      Step->setRange(std::min(Step->minimum(), 0), std::max(Step->maximum(), 0));
    else
      Step->setRange(-1000, 1000);
    Step->setValue(0);
  }
}

// The inner block ends the painter before the image is returned, since an image should not be
// handed on while a painter is active on it. The text starts 20 pixels from the left edge.
QImage SerialTextPreview(QSize Size, const QFont& Font, const QString& Text) {
  QImage image(Size, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setFont(Font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(20, 0, image.width() - 20, image.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     Text);
  }
  return image;
}

// A combo box with nothing selected reports -1, which is raised to the first type. The text is
// that of the first label and is always padded, matching the Eqal = true that Button3Click stores
// for barcodes.
void SetSerialBarcode(TDBarcode& Barcode, int TypeIndex, const TSerialSetupParam& P) {
  Barcode.SetBarCodeType(static_cast<TBarCodeType>(std::max(0, TypeIndex)));
  Barcode.SetText(SerialLabelText(P, 1, true));
}

QImage BarcodePreviewImage(QSize Size, TDBarcode& Barcode, bool ShowText) {
  QImage image(Size, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    TCanvas canvas(&image);
    canvas.Font.Name = QStringLiteral("Tahoma");
    canvas.Font.SetSize(9);
    Barcode.DrawBarcode(canvas, TRect(0, 0, image.width(), image.height()), 0, ShowText, 0);
  }
  return image;
}

TfrmSerialSetup::TfrmSerialSetup(QWidget* Parent) : QDialog(Parent), FPreviewBarcode(new TDBarcode(nullptr)) {
  setObjectName(QStringLiteral("frmSerialSetup"));
  setWindowTitle(QStringLiteral("연속문자열 등록정보"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setMinimumSize(553, 413);

  auto* header = new QWidget(this);
  header->setAutoFillBackground(true);
  QPalette pal = header->palette();
  pal.setColor(QPalette::Window, Qt::white);
  header->setPalette(pal);
  labTitle = NamedLabel("labTitle", QStringLiteral("일련번호 설정"), header);
  QFont bold = labTitle->font();
  bold.setBold(true);
  labTitle->setFont(bold);
  labExplain = NamedLabel("labExplain", QStringLiteral("개체들의 문자열이 연속되는 개체들 생성"), header);
  labExplain->setWordWrap(true);
  Image1 = NamedLabel("Image1", QString(), header);
  Image1->setFixedSize(107, 62);
  Image1->setScaledContents(true);
  auto* hl = new QHBoxLayout(header);
  auto* texts = new QVBoxLayout;
  texts->addWidget(labTitle);
  texts->addWidget(labExplain);
  hl->addLayout(texts, 1);
  hl->addWidget(Image1);

  pgSerial = new QTabWidget(this);
  pgSerial->setObjectName(QStringLiteral("pgSerial"));
  // Neither scroll arrows nor shortened titles are allowed, so the tab bar needs its full width;
  // showEvent supplies it.
  pgSerial->setUsesScrollButtons(false);
  pgSerial->setElideMode(Qt::ElideNone);
  InputSerial = new QWidget;
  InputSerial->setObjectName(QStringLiteral("InputSerial"));
  InputBarcode = new QWidget;
  InputBarcode->setObjectName(QStringLiteral("InputBarcode"));
  pgSerial->addTab(InputSerial, QStringLiteral("일련번호"));
  pgSerial->addTab(InputBarcode, QStringLiteral("일련바코드"));

  auto rangeRow = [](QGridLayout* G, int Row, QLabel* L, QSpinBox* A, QSpinBox* B, QWidget* P) {
    G->addWidget(L, Row, 0);
    auto* h = new QHBoxLayout;
    h->addWidget(A, 1);
    h->addWidget(new QLabel(QStringLiteral("~"), P));
    h->addWidget(B, 1);
    G->addLayout(h, Row, 1);
  };
  {
    auto* g = new QGridLayout(InputSerial);
    txtNHead = NamedEdit("txtNHead", InputSerial);
    txtNTail = NamedEdit("txtNTail", InputSerial);
    spnNStart = NamedSpin("spnNStart", InputSerial, INT_MIN, INT_MAX);
    spnNEnd = NamedSpin("spnNEnd", InputSerial, INT_MIN, INT_MAX);
    spnNGab = NamedSpin("spnNGab", InputSerial, -1000, 1000);
    chkEqal = new QCheckBox(QStringLiteral("자릿수를 같게 하기"), InputSerial);
    chkEqal->setObjectName(QStringLiteral("chkEqal"));
    g->addWidget(NamedLabel("Label4", QStringLiteral("머리말 :"), InputSerial), 0, 0);
    g->addWidget(txtNHead, 0, 1);
    rangeRow(g, 1, NamedLabel("Label7", QStringLiteral("범위 :"), InputSerial), spnNStart, spnNEnd,
             InputSerial);
    g->addWidget(NamedLabel("Label9", QStringLiteral("꼬리말 :"), InputSerial), 2, 0);
    g->addWidget(txtNTail, 2, 1);
    g->addWidget(NamedLabel("Label13", QStringLiteral("증가값/감소값 :"), InputSerial), 3, 0);
    g->addWidget(spnNGab, 3, 1);
    g->addWidget(chkEqal, 4, 1);
    g->setRowStretch(5, 1);
  }
  {
    auto* g = new QGridLayout(InputBarcode);
    txtBHead = NamedEdit("txtBHead", InputBarcode);
    txtBTail = NamedEdit("txtBTail", InputBarcode);
    spnBStart = NamedSpin("spnBStart", InputBarcode, INT_MIN, INT_MAX);
    spnBEnd = NamedSpin("spnBEnd", InputBarcode, INT_MIN, INT_MAX);
    spnBGab = NamedSpin("spnBGab", InputBarcode, -1000, 1000);
    cbBType = new QComboBox(InputBarcode);
    cbBType->setObjectName(QStringLiteral("cbBType"));
    g->addWidget(NamedLabel("Label2", QStringLiteral("머리말 :"), InputBarcode), 0, 0);
    g->addWidget(txtBHead, 0, 1);
    rangeRow(g, 1, NamedLabel("Label3", QStringLiteral("범위 :"), InputBarcode), spnBStart, spnBEnd,
             InputBarcode);
    g->addWidget(NamedLabel("Label5", QStringLiteral("꼬리말 :"), InputBarcode), 2, 0);
    g->addWidget(txtBTail, 2, 1);
    g->addWidget(NamedLabel("Label11", QStringLiteral("증가값/감소값 :"), InputBarcode), 3, 0);
    g->addWidget(spnBGab, 3, 1);
    g->addWidget(NamedLabel("Label12", QStringLiteral("타입 :"), InputBarcode), 4, 0);
    g->addWidget(cbBType, 4, 1);
    g->setRowStretch(5, 1);
  }

  auto* sample = new QGroupBox(QStringLiteral("보기"), this);
  sample->setObjectName(QStringLiteral("GroupBox4"));
  ImgPreSerial = NamedLabel("ImgPreSerial", QString(), sample);
  ImgPreSerial->setFixedSize(181, 169);
  (new QVBoxLayout(sample))->addWidget(ImgPreSerial);

  Label14 = NamedLabel("Label14", QStringLiteral("시작 라벨 번호 :  "), this);
  // The range of 1 to 1 is a placeholder until LoadParam raises the maximum to the parameter's
  // MaxVal.
  spnFromLabel = NamedSpin("spnFromLabel", this, 1, 1);
  Button3 = new QPushButton(QStringLiteral("적용(&O)"), this);
  Button3->setObjectName(QStringLiteral("Button3"));
  Button3->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("취소(&C)"), this);
  btnCancel->setObjectName(NameOf(TJobControl::btnCancel));
  Label1 = NamedLabel("Label1", QStringLiteral("TAGWELL"), this);
  Label1->setEnabled(false);

  auto* middle = new QHBoxLayout;
  middle->addWidget(pgSerial, 1);
  middle->addWidget(sample);
  auto* start = new QHBoxLayout;
  start->addStretch(1);
  start->addWidget(Label14);
  start->addWidget(spnFromLabel);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(Label1);
  bottom->addStretch(1);
  bottom->addWidget(Button3);
  bottom->addWidget(btnCancel);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 8);
  v->addWidget(header);
  auto* body = new QVBoxLayout;
  body->setContentsMargins(8, 0, 8, 0);
  body->addLayout(middle, 1);
  body->addLayout(start);
  body->addLayout(bottom);
  v->addLayout(body, 1);

  // Scales a list row of 16 pixels at 96 dpi to the screen: 120 dpi gives 20 and 144 dpi gives 24.
  // Without a screen 96 is assumed.
  const int itemHeight = int(std::lround(16.0 * (screen() ? screen()->logicalDotsPerInch() : 96.0) / 96.0));
  cbBType->setStyleSheet(
      QStringLiteral("QComboBox QAbstractItemView::item { min-height: %1px; }").arg(itemHeight));
  // Adding the first item changes the current index. The signals are connected further down, so
  // this does not start a preview in a half-built form.
  cbBType->addItems(BarcodeTypeNames());

  for (QWidget* w :
       std::initializer_list<QWidget*>{txtNHead, txtNTail, txtBHead, txtBTail, spnNStart, spnNEnd, spnNGab,
                                       spnBStart, spnBEnd, spnBGab, spnFromLabel})
    w->installEventFilter(this);

  connect(pgSerial, &QTabWidget::currentChanged, this, [this] { pgSerialChange(); });
  connect(spnNStart, &QSpinBox::valueChanged, this, [this] { RangeChanged(false, false); });
  // Only the end box of the number tab asks for a step of 0 when both ends are equal. The other
  // three range boxes leave the step as it is in that case.
  connect(spnNEnd, &QSpinBox::valueChanged, this, [this] { RangeChanged(false, true); });
  connect(spnBStart, &QSpinBox::valueChanged, this, [this] { RangeChanged(true, false); });
  connect(spnBEnd, &QSpinBox::valueChanged, this, [this] { RangeChanged(true, false); });
  for (QLineEdit* e : {txtNHead, txtNTail})
    connect(e, &QLineEdit::textChanged, this, [this] { DrawSerialPreview(); });
  for (QLineEdit* e : {txtBHead, txtBTail})
    connect(e, &QLineEdit::textChanged, this, [this] { DrawBarcodePreview(); });
  connect(spnNGab, &QSpinBox::valueChanged, this, [this] { DrawSerialPreview(); });
  connect(spnBGab, &QSpinBox::valueChanged, this, [this] { DrawBarcodePreview(); });
  connect(spnFromLabel, &QSpinBox::valueChanged, this, [this] { ShowPreview(); });
  connect(cbBType, &QComboBox::currentIndexChanged, this, [this] { DrawBarcodePreview(); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });

  GetResources().LocalizeForm(this);
  pgSerialChange();
}

TfrmSerialSetup::~TfrmSerialSetup() = default;

// At the larger dialog faces the two tabs need more room than the designed width gives them; the
// form widens by what they lack rather than hide one behind scroll arrows.
void TfrmSerialSetup::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // The layout is brought up to date first; otherwise the tab widget's width could still be that
  // of an earlier geometry.
  layout()->activate();
  // With tabs that need 300 pixels and a widget 290 wide, the lack is 300 + 4 - 290 = 14. The
  // minimum width grows as well, so the user cannot shrink the form back below it.
  const int lack = pgSerial->tabBar()->sizeHint().width() + 4 - pgSerial->width();
  if (lack <= 0) return;
  setMinimumWidth(minimumWidth() + lack);
  resize(width() + lack, height());
}

// Enter in an input field moves on to the next one. Returning true keeps the key from the dialog,
// where it would press the default button and apply the settings too early.
bool TfrmSerialSetup::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(Event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      focusNextChild();
      return true;
    }
  }
  return QDialog::eventFilter(Watched, Event);
}

// Copies FParam into the widgets. FLoading must be on meanwhile, because each setter can fire a
// change signal, and RangeChanged would then overwrite the step and the previews would show
// half-loaded values.
void TfrmSerialSetup::LoadParam() {
  FLoading = true;
  bool ok = false;
  const int bar =
      ReadIniValue(QStringLiteral("User"), QStringLiteral("LabelEdit"), QStringLiteral("BarIndex"))
          .toInt(&ok);
  // The type last applied is remembered as an index in the settings. A missing, non-numeric or
  // out-of-range value falls back to index 14; an existing barcode overrides it below.
  cbBType->setCurrentIndex(ok && bar >= 0 && bar < cbBType->count() ? bar : 14);
  // The maximum has to grow before the value is set, or a FromLabel of 5 would be cut to 1. A
  // MaxVal below 1 still leaves a valid range of 1 to 1.
  spnFromLabel->setMaximum(std::max<int>(1, FParam.MaxVal));
  spnFromLabel->setValue(FParam.FromLabel);
  if (FParam.IsSerial) {
    pgSerial->setCurrentWidget(InputSerial);
    // Parameters that already describe numbers or barcodes lock the other tab, so the kind cannot
    // be switched. Only when neither flag is set do both tabs stay open.
    pgSerial->setTabEnabled(1, false);
    txtNHead->setText(FParam.StrHead);
    txtNTail->setText(FParam.StrTail);
    spnNStart->setValue(FParam.NumStart);
    spnNEnd->setValue(FParam.NumEnd);
    // RangeChanged does not run during loading, so a descending run gets its negative step range
    // here.
    if (FParam.NumGab < 0) spnNGab->setRange(-1000, -1);
    spnNGab->setValue(FParam.NumGab);
    chkEqal->setChecked(FParam.Eqal);
  } else if (FParam.IsBarcode) {
    if (FParam.Barcode) cbBType->setCurrentIndex(int(FParam.Barcode->GetBarCodeType()));
    pgSerial->setCurrentWidget(InputBarcode);
    pgSerial->setTabEnabled(0, false);
    txtBHead->setText(FParam.StrHead);
    txtBTail->setText(FParam.StrTail);
    spnBStart->setValue(FParam.NumStart);
    spnBEnd->setValue(FParam.NumEnd);
    if (FParam.NumGab < 0) spnBGab->setRange(-1000, -1);
    spnBGab->setValue(FParam.NumGab);
  } else {
    pgSerial->setCurrentWidget(InputSerial);
  }
  // The flag has to be cleared before the calls below, as both preview functions return at once
  // while it is set.
  FLoading = false;
  pgSerialChange();
  // Needed even when the number tab is open: it gives FPreviewBarcode the loaded type and text,
  // though it paints nothing then.
  DrawBarcodePreview();
}

void TfrmSerialSetup::pgSerialChange() {
  const bool barcodes = pgSerial->currentWidget() == InputBarcode;
  const bool en = Application.IsEnglish();
  if (barcodes) {
    labTitle->setText(en ? QStringLiteral("Consecutive barcode settings")
                         : QStringLiteral("연속바코드 설정"));
    labExplain->setText(en ? QStringLiteral("Makes barcodes whose texts carry consecutive numbers.")
                           : QStringLiteral("개체들의 바코드 문자가 연속되는 바코드들 생성"));
  } else {
    labTitle->setText(en ? QStringLiteral("Consecutive number settings") : QStringLiteral("연속문자열 설정"));
    labExplain->setText(en ? QStringLiteral("Makes objects whose texts carry consecutive numbers.")
                           : QStringLiteral("개체들의 문자열이 연속되는 문자열들 생성"));
  }
  Image1->setPixmap(HeaderPicture(barcodes));
  ShowPreview();
}

// Runs on each change of a range end and settles the step before redrawing, so the preview sees
// matching values. While either end is erased the step is left alone, since value() would compare
// a number the user no longer sees.
void TfrmSerialSetup::RangeChanged(bool Barcodes, bool EndOfNumbers) {
  if (FLoading) return;
  QSpinBox* s = Barcodes ? spnBStart : spnNStart;
  QSpinBox* e = Barcodes ? spnBEnd : spnNEnd;
  QSpinBox* g = Barcodes ? spnBGab : spnNGab;
  if (!Empty(s) && !Empty(e)) SerialStepFollowsRange(s, e, g, EndOfNumbers, true);
  if (Barcodes)
    DrawBarcodePreview();
  else
    DrawSerialPreview();
}

void TfrmSerialSetup::ShowPreview() {
  if (pgSerial->currentWidget() == InputBarcode)
    DrawBarcodePreview();
  else
    DrawSerialPreview();
}

void TfrmSerialSetup::DrawSerialPreview() {
  // With an erased box or a step of 0 the previous picture stays, so it does not flicker or go
  // blank while the user is typing.
  if (FLoading || Empty(spnNStart) || Empty(spnNEnd) || Empty(spnNGab) || spnNGab->value() == 0) return;
  const TSerialSetupParam p = SerialParamOf(txtNHead, txtNTail, spnNStart, spnNEnd, spnNGab);
  FPreview = SerialTextPreview(ImgPreSerial->size(), CanFont, SerialLabelText(p, 1, chkEqal->isChecked()));
  ImgPreSerial->setPixmap(QPixmap::fromImage(FPreview));
}

void TfrmSerialSetup::DrawBarcodePreview() {
  // A step of 0 is not excluded here: the first label is the start number whatever the step, and
  // SerialDigitCount then uses the digits of Start.
  if (FLoading || Empty(spnBStart) || Empty(spnBEnd) || Empty(spnBGab)) return;
  SetSerialBarcode(*FPreviewBarcode, cbBType->currentIndex(),
                   SerialParamOf(txtBHead, txtBTail, spnBStart, spnBEnd, spnBGab));
  // The barcode object is kept current even in the background, but the picture is shared by both
  // tabs and must not be replaced while the number tab is open.
  if (pgSerial->currentWidget() != InputBarcode) return;
  FPreview = BarcodePreviewImage(ImgPreSerial->size(), *FPreviewBarcode, true);
  ImgPreSerial->setPixmap(QPixmap::fromImage(FPreview));
}

// Takes the values of the open tab only. An erased box closes the dialog as a cancel, while a step
// of 0 keeps it open for correction; both checks come before FParam or the settings are touched.
void TfrmSerialSetup::Button3Click() {
  const bool barcodes = pgSerial->currentWidget() == InputBarcode;
  QSpinBox* s = barcodes ? spnBStart : spnNStart;
  QSpinBox* e = barcodes ? spnBEnd : spnNEnd;
  QSpinBox* g = barcodes ? spnBGab : spnNGab;
  if (Empty(s) || Empty(e) || Empty(g)) {
    reject();
    return;
  }
  // A step of 0 numbers nothing: the user corrects it here rather than losing the drawn box.
  if (g->value() == 0) {
    MessageBoxW(nullptr,
                Application.IsEnglish() ? QStringLiteral("The increment must not be 0.")
                                        : QStringLiteral("증가값/감소값은 0이 될 수 없습니다."),
                QStringLiteral("TAGWELL"), MB_OK | MB_ICONWARNING);
    g->setFocus();
    return;
  }
  if (barcodes) {
    WriteIniValue(QStringLiteral("User"), QStringLiteral("LabelEdit"), QStringLiteral("BarIndex"),
                  QString::number(cbBType->currentIndex()));
    if (FParam.Barcode) {
      // This acts on the barcode object itself, which the caller's parameters share, whereas the
      // other fields reach the caller only through the copy in ShowSerialSetup.
      FParam.Barcode->SetVisible(false);
      FParam.Barcode->SetBarCodeType(static_cast<TBarCodeType>(std::max(0, cbBType->currentIndex())));
    }
    FParam.IsBarcode = true;
    FParam.IsSerial = false;
    FParam.StrHead = txtBHead->text();
    FParam.StrTail = txtBTail->text();
    FParam.Eqal = true;
  } else {
    if (FParam.Barcode) FParam.Barcode->SetVisible(false);
    FParam.IsBarcode = false;
    FParam.IsSerial = true;
    FParam.StrHead = txtNHead->text();
    FParam.StrTail = txtNTail->text();
    FParam.Eqal = chkEqal->isChecked();
  }
  FParam.NumStart = s->value();
  FParam.NumEnd = e->value();
  FParam.NumGab = g->value();
  FParam.FromLabel = spnFromLabel->value();
  // Must be set before accept(), because ShowSerialSetup ignores an accepted dialog whose Changed
  // flag is still false.
  FParam.Changed = true;
  accept();
}

// Result starts as a copy of Param, so after a cancel the caller gets its own values back, the
// Changed flag included. The dialog's own font comes from the settings, with a missing or
// non-positive size replaced by 9; the Font argument serves only the text preview.
void ShowSerialSetup(const TSerialSetupParam& Param, const QFont& Font, TSerialSetupParam& Result) {
  Result = Param;
  TfrmSerialSetup form(QApplication::activeWindow());
  QString name = ReadIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("SystemFN"));
  if (name.isEmpty()) name = QStringLiteral("맑은 고딕");
  bool ok = false;
  int size =
      ReadIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("SystemFS")).toInt(&ok);
  if (!ok || size <= 0) size = 9;
  QFont f(name);
  f.setPointSize(size);
  form.setFont(f);
  form.FParam = Param;
  form.FParam.Changed = false;
  form.CanFont = Font;
  // Comes after FParam and CanFont are set, since it fills the fields from the one and draws the
  // preview with the other.
  form.LoadParam();
  if (ShowModal(form) == mrOk && form.FParam.Changed) Result = form.FParam;
}
