/*
 * Runs the dialog that edits a barcode's type, text and options, and hands the result to the
 * caller's barcode. ShowBarcodeSetup gives the form a copy to work on, and SetParam must come
 * before LoadControls, which fills the controls from that copy. After that the controls write into
 * the copy as they change, for the most part through BarCodeDataChange, which also redraws the
 * preview; IsLoad holds that handler back while code fills the controls. OK turns the range choice
 * into label numbers and checks the text, and only an accepted dialog has its settings copied
 * back.
 */
#include "dialogs/BarcodeSetup.h"
#include "base/Localization.h"
#include "base/Ordinals.h"
#include "base/PqIni.h"
#include "base/PqSysUtils.h"
#include "document/barcode/Barcode.h"
#include "document/barcode/BarcodeEncoders.h"
#include "platform/Application.h"
#include "platform/Canvas.h"
#include "platform/RichText.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <memory>

namespace {

// The code tests for a two-dimensional type with a plain comparison, so such types must stay at or
// after this one in the enumeration.
constexpr int FirstTwoD = bcCodeAztec_Code;

// The preview box paints the dialog's last picture.
class TPreviewBox : public QWidget {
public:
  // Holds a reference, not a copy: DrawPreview replaces the dialog's image and a repaint is enough
  // to show it. The image must therefore outlive any painting of this box.
  TPreviewBox(QWidget* Parent, const QImage& Image) : QWidget(Parent), FImage(Image) {}
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!FImage.isNull()) p.drawImage(0, 0, FImage);
  }

private:
  const QImage& FImage;
};

// A run of the option texts as the items of a list.
void FillRun(QComboBox* Box, int First, int Last) {
  const QSignalBlocker block(Box);
  Box->clear();
  for (int i = First; i <= Last; ++i)
    Box->addItem(LocalPhrase(BarcodeOptionTexts()[i]));
  // No choice until the barcode's own value or the default is shown.
  Box->setCurrentIndex(-1);
}

// A missing entry, one that is not a number, and zero or less all give 9.
int SystemFontSize() {
  bool ok = false;
  const int s =
      ReadIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("SystemFS")).toInt(&ok);
  return ok && s > 0 ? s : 9;
}

QString SystemFontName() {
  const QString n =
      ReadIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("SystemFN"));
  return n.isEmpty() ? QStringLiteral("맑은 고딕") : n;
}

// Lays out every widget of the form at once, inner layouts first. A changed preview size or a
// newly shown group otherwise reaches the form's own layout only through posted layout requests,
// one generation after another, and until the last has run (late on a busy machine) the options
// keep the width they had beside the larger preview and their texts are cut.
void LayOutNow(QWidget* Form) {
  const QList<QWidget*> inner = Form->findChildren<QWidget*>();
  // Children come after their parents in the list: walked backwards, each layout is settled
  // before the one that places its widget.
  for (auto it = inner.crbegin(); it != inner.crend(); ++it)
    if (QLayout* l = (*it)->layout()) l->activate();
  if (QLayout* l = Form->layout()) {
    // An active layout ignores a call to activate, so it is marked stale first and is then sure to
    // be worked out again with the settled inner sizes.
    l->invalidate();
    l->activate();
  }
}

} // namespace

// The names stand in the order of the type numbers, so a row of the type list can be cast straight
// to TBarCodeType.
QStringList BarcodeTypeNames() {
  QStringList out;
  for (int t = 0; t < BarCodeTypeCount; ++t)
    out << QString::fromLatin1(BarcodeTypeInfo(t).DisplayName);
  return out;
}

// One flat list, built at the first call, that LoadControls cuts into runs by fixed positions.
// Inserting, removing or moving a text shifts all later runs, and the ranges given to FillRun must
// then change with it. The runs are: orientations 0 to 3, Aztec sizes 4 to 39, DataMatrix sizes 40
// to 69, levels 70 to 74 and modes 75 to 76, QR levels 77 to 80, Aztec modes 81 to 82, PDF417
// modes 83 to 85 and levels 86 to 94.
const QStringList& BarcodeOptionTexts() {
  static const QStringList texts = [] {
    QStringList t = {"왼쪽에서 오른쪽으로", "오른쪽에서 왼쪽으로", "위에서 아래로",   "아래에서 위로",
                     "15 x 15 Compact",     "19 x 19 Compact",     "23 x 23 Compact", "27 x 27 Compact"};
    for (int s : {19, 23, 27, 31,  37,  41,  45,  49,  53,  57,  61,  67,  71,  75,  79,  83,
                  87, 91, 95, 101, 105, 109, 113, 117, 121, 125, 131, 135, 139, 143, 147, 151})
      t << QStringLiteral("%1 x %1").arg(s);
    // Position 40, after 8 texts written out and 32 made from the sizes above; it is row 0 of the
    // DataMatrix sizes and so the default there.
    t << QStringLiteral("Automatic");
    for (int s :
         {10, 12, 14, 16, 18, 20, 22, 24, 26, 32, 36, 40, 44, 48, 52, 64, 72, 80, 88, 96, 104, 120, 132, 144})
      t << QStringLiteral("%1 x %1").arg(s);
    t << "8 x 18"
      << "8 x 32"
      << "12 x 36"
      << "16 x 36"
      << "16 x 48";
    t << "ECC000"
      << "ECC050"
      << "ECC080"
      << "ECC100"
      << "ECC140";
    t << "Standard"
      << "HIBC";
    t << "낮음"
      << "중간"
      << "높음"
      << "최상";
    t << "Standard"
      << "HIBC";
    t << "Standard"
      << "HIBC"
      << "Truncated";
    // The correction words double with each level, from 2 at level 0 to 512 at level 8.
    const int words[] = {2, 4, 8, 16, 32, 64, 128, 256, 512};
    for (int l = 0; l < 9; ++l)
      t << QStringLiteral("Level_%1 (%2 words)").arg(l).arg(words[l]);
    return t;
  }();
  return texts;
}

// Used in both directions: into the dialog's copy at the start and back into the caller's barcode
// after OK. The options are set one by one after Assign, so their transfer does not hang on what
// Assign itself covers. An option added to the dialog has to be carried by one of the two, or the
// edit is lost on the way back.
void CopyBarcodeSettings(const TDBarcode& From, TDBarcode& To) {
  To.Assign(&From);
  To.SetRatio(From.GetRatio());
  To.SetOrientation(From.GetOrientation());
  To.SetAzSize(From.GetAzSize());
  To.SetAzMode(From.GetAzMode());
  To.SetDMSize(From.GetDMSize());
  To.SetDMEcclevel(From.GetDMEcclevel());
  To.SetDMMode(From.GetDMMode());
  To.SetQREcclevel(From.GetQREcclevel());
  To.SetQRLevelUp(From.GetQRLevelUp());
  To.SetQRMinVersion(From.GetQRMinVersion());
  To.SetPDFColumns(From.GetPDFColumns());
  To.SetPDFRows(From.GetPDFRows());
  To.SetPDFModule(From.GetPDFModule());
  To.SetPDFEcclevel(From.GetPDFEcclevel());
  To.SetPDFMode(From.GetPDFMode());
}

// Builds all widgets first, then localizes them, and connects the signals last, so that ranges and
// defaults set during the building run no handler. No barcode is known yet at this point; SetParam
// and LoadControls supply it.
TfrmBarcodeSetup::TfrmBarcodeSetup(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("TfrmBarcodeSetup"));
  auto label = [this](const char* Name) {
    auto* l = new QLabel(this);
    l->setObjectName(QString::fromLatin1(Name));
    return l;
  };
  auto combo = [this](const char* Name) {
    auto* c = new QComboBox(this);
    c->setObjectName(QString::fromLatin1(Name));
    return c;
  };
  auto spin = [this](const char* Name, int Min, int Max) {
    auto* s = new QSpinBox(this);
    s->setObjectName(QString::fromLatin1(Name));
    s->setRange(Min, Max);
    return s;
  };
  auto group = [this](const char* Name) {
    auto* g = new QGroupBox(this);
    g->setObjectName(QString::fromLatin1(Name));
    return g;
  };
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);

  auto* header = new QWidget(this);
  header->setAutoFillBackground(true);
  QPalette white = header->palette();
  white.setColor(QPalette::Window, Qt::white);
  header->setPalette(white);
  auto* headerLayout = new QVBoxLayout(header);
  labTitle = label("labTitle");
  QFont bold = labTitle->font();
  bold.setBold(true);
  labTitle->setFont(bold);
  labExplain = label("labExplain");
  labExplain->setWordWrap(true);
  headerLayout->addWidget(labTitle);
  headerLayout->addWidget(labExplain);
  layout->addWidget(header);

  auto* body = new QVBoxLayout;
  body->setContentsMargins(10, 6, 10, 6);
  auto* top = new QGridLayout;
  TypeLbl = label("TypeLbl");
  TypeCB = combo("TypeCB");
  Texts = label("Texts");
  BarCodeData = new QLineEdit(this);
  BarCodeData->setObjectName(QStringLiteral("BarCodeData"));
  BarCodeData2 = new QPlainTextEdit(this);
  BarCodeData2->setObjectName(QStringLiteral("BarCodeData2"));
  BarCodeData2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  BarCodeData2->setFixedHeight(60);
  top->addWidget(TypeLbl, 0, 0);
  top->addWidget(TypeCB, 0, 1);
  top->addWidget(Texts, 1, 0, Qt::AlignTop);
  top->addWidget(BarCodeData, 1, 1);
  top->addWidget(BarCodeData2, 2, 1);
  top->setColumnStretch(1, 1);
  body->addLayout(top);

  auto* middle = new QHBoxLayout;
  Preview = group("Preview");
  auto* previewLayout = new QHBoxLayout(Preview);
  // The box keeps a reference to FPreview, whose image is still null until the first DrawPreview;
  // until then it paints plain white.
  picPreview = new TPreviewBox(Preview, FPreview);
  picPreview->setObjectName(QStringLiteral("picPreview"));
  picPreview->setFixedSize(208, 108);
  QFont tahoma(QStringLiteral("Tahoma"));
  tahoma.setPointSize(9);
  picPreview->setFont(tahoma);
  previewLayout->addWidget(picPreview, 0, Qt::AlignCenter);
  middle->addWidget(Preview);

  auto* options = new QVBoxLayout;
  OptionsLbl = group("OptionsLbl");
  {
    auto* g = new QGridLayout(OptionsLbl);
    CalcCheckSumCB = new QCheckBox(OptionsLbl);
    CalcCheckSumCB->setObjectName(QStringLiteral("CalcCheckSumCB"));
    ViewTextCB = new QCheckBox(OptionsLbl);
    ViewTextCB->setObjectName(QStringLiteral("ViewTextCB"));
    // Made as a child of the form, but adding it to the group's grid moves it into the group. The
    // same goes for the controls in the option groups below, which is why hiding a group hides
    // everything in it.
    ZoomLbl = label("ZoomLbl");
    ZRatio = new QDoubleSpinBox(OptionsLbl);
    ZRatio->setObjectName(QStringLiteral("ZRatio"));
    ZRatio->setDecimals(1);
    ZRatio->setSingleStep(0.1);
    ZRatio->setRange(1.0, 10.0);
    g->addWidget(CalcCheckSumCB, 0, 0, 1, 2);
    g->addWidget(ViewTextCB, 1, 0, 1, 2);
    g->addWidget(ZoomLbl, 2, 0);
    g->addWidget(ZRatio, 2, 1);
  }
  auto form = [](QGroupBox* G) {
    auto* f = new QFormLayout(G);
    f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    return f;
  };
  gbAztecOpt = group("gbAztecOpt");
  {
    auto* f = form(gbAztecOpt);
    f->addRow(LocalPhrase(QStringLiteral("방향")), cbAzOrientation = combo("cbAzOrientation"));
    f->addRow(LocalPhrase(QStringLiteral("크기")), cbAzSize = combo("cbAzSize"));
    f->addRow(LocalPhrase(QStringLiteral("심볼모드")), cbAzSymbolMode = combo("cbAzSymbolMode"));
  }
  gbDMOpt = group("gbDMOpt");
  {
    auto* f = form(gbDMOpt);
    f->addRow(LocalPhrase(QStringLiteral("방향")), cbDmOrientation = combo("cbDmOrientation"));
    f->addRow(LocalPhrase(QStringLiteral("크기")), cbDMSize = combo("cbDMSize"));
    f->addRow(LocalPhrase(QStringLiteral("레벨")), cbDMLevel = combo("cbDMLevel"));
    f->addRow(LocalPhrase(QStringLiteral("인코드모드")), cbDMMode = combo("cbDMMode"));
  }
  gbQROpt = group("gbQROpt");
  {
    auto* f = form(gbQROpt);
    f->addRow(LocalPhrase(QStringLiteral("방향")), cbQROrientation = combo("cbQROrientation"));
    f->addRow(LocalPhrase(QStringLiteral("레벨")), cbQRLevel = combo("cbQRLevel"));
    // Versions 1 to 40 are all that QR codes have.
    f->addRow(LocalPhrase(QStringLiteral("버전")), cbQrVersion = spin("cbQrVersion", 1, 40));
    cbQRUp = new QCheckBox(LocalPhrase(QStringLiteral("레벨업그레이드")), gbQROpt);
    cbQRUp->setObjectName(QStringLiteral("cbQRUp"));
    f->addRow(cbQRUp);
  }
  gbPDFOpt = group("gbPDFOpt");
  {
    auto* f = form(gbPDFOpt);
    f->addRow(LocalPhrase(QStringLiteral("방향")), cbPDFOrientation = combo("cbPDFOrientation"));
    f->addRow(LocalPhrase(QStringLiteral("모드")), cbPDFOrder = combo("cbPDFOrder"));
    f->addRow(LocalPhrase(QStringLiteral("레벨")), cbPDFLevel = combo("cbPDFLevel"));
    // PDF417 allows 1 to 30 data columns and, in the next box, 3 to 90 rows.
    f->addRow(LocalPhrase(QStringLiteral("열수")), cbPDFCols = spin("cbPDFCols", 1, 30));
    f->addRow(LocalPhrase(QStringLiteral("행수")), cbPDFRows = spin("cbPDFRows", 3, 90));
    f->addRow(LocalPhrase(QStringLiteral("모듈")), cbPDFModule = spin("cbPDFModule", 1, 10));
  }
  for (QGroupBox* g : {gbAztecOpt, gbDMOpt, gbQROpt, gbPDFOpt})
    g->setTitle(LocalPhrase(QStringLiteral("옵션")));
  for (QGroupBox* g : {OptionsLbl, gbAztecOpt, gbDMOpt, gbQROpt, gbPDFOpt})
    options->addWidget(g);
  middle->addLayout(options, 1);
  body->addLayout(middle);

  grAppBar = group("grAppBar");
  {
    auto* g = new QGridLayout(grAppBar);
    auto radio = [this](const char* Name) {
      auto* r = new QRadioButton(grAppBar);
      r->setObjectName(QString::fromLatin1(Name));
      return r;
    };
    AllCaption = radio("AllCaption");
    SelPageAll = radio("SelPageAll");
    SheetCaption = radio("SheetCaption");
    RangeCaption = radio("RangeCaption");
    // The four buttons share a parent, so checking one clears the others, and one is checked from
    // the start.
    SelPageAll->setChecked(true);
    // The four number boxes can hold nothing but 1 until ShowBarcodeSetup raises their maximum to
    // the number of labels.
    SheetEdit = spin("SheetEdit", 1, 1);
    RangeEdit1 = spin("RangeEdit1", 1, 1);
    RangeEdit3 = spin("RangeEdit3", 1, 1);
    RangeEdit2 = spin("RangeEdit2", 1, 1);
    SheetText = label("SheetText");
    RangeText1 = label("RangeText1");
    Label3 = label("Label3");
    Label4 = label("Label4");
    RangeText2 = label("RangeText2");
    g->addWidget(AllCaption, 0, 0);
    g->addWidget(SelPageAll, 0, 1, 1, 3);
    g->addWidget(SheetCaption, 1, 0);
    g->addWidget(SheetEdit, 1, 1);
    g->addWidget(SheetText, 1, 2, 1, 3);
    g->addWidget(RangeCaption, 2, 0);
    g->addWidget(RangeEdit1, 2, 1);
    g->addWidget(RangeText1, 2, 2);
    g->addWidget(RangeEdit3, 2, 3);
    g->addWidget(Label3, 2, 4);
    auto* second = new QHBoxLayout;
    second->addWidget(Label4);
    second->addWidget(RangeEdit2);
    second->addWidget(RangeText2);
    second->addStretch();
    g->addLayout(second, 3, 1, 1, 4);
    g->setColumnStretch(4, 1);
  }
  body->addWidget(grAppBar);
  layout->addLayout(body);

  auto* bottom = new QHBoxLayout;
  bottom->setContentsMargins(10, 4, 10, 8);
  Label1 = label("Label1");
  Label1->setEnabled(false);
  auto* ok = new QPushButton(this);
  ok->setObjectName(QStringLiteral("btnOk"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(this);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  btnOk = ok;
  btnCancel = cancel;
  bottom->addWidget(Label1);
  bottom->addStretch();
  bottom->addWidget(ok);
  bottom->addWidget(cancel);
  layout->addLayout(bottom);

  // Comes after the last widget has been made and named. The text of Label1 is set after it, so
  // that the literal is what stays.
  GetResources().LocalizeForm(this);
  FollowOrdinal(SheetEdit, SheetText);
  Label1->setText(QStringLiteral("TAGWELL"));
  // Just the width is fixed. The height has to stay free, because ShowGroupOf fits it to the
  // option group on show.
  setFixedWidth(490);

  // One handler serves nearly all the controls: it reads the whole form anew rather than tracking
  // which control changed.
  auto change = [this] { BarCodeDataChange(); };
  connect(TypeCB, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { TypeCBChange(); });
  connect(ZRatio, qOverload<double>(&QDoubleSpinBox::valueChanged), this, [this] { ZRatioChange(); });
  connect(BarCodeData, &QLineEdit::textChanged, this, change);
  connect(BarCodeData2, &QPlainTextEdit::textChanged, this, change);
  connect(CalcCheckSumCB, &QCheckBox::toggled, this, change);
  connect(ViewTextCB, &QCheckBox::toggled, this, change);
  connect(cbQRUp, &QCheckBox::toggled, this, change);
  for (QComboBox* c : {cbAzOrientation, cbAzSize, cbAzSymbolMode, cbDmOrientation, cbDMSize, cbDMLevel,
                       cbDMMode, cbQROrientation, cbQRLevel, cbPDFOrientation, cbPDFOrder, cbPDFLevel})
    connect(c, qOverload<int>(&QComboBox::currentIndexChanged), this, change);
  for (QSpinBox* s : {cbQrVersion, cbPDFCols, cbPDFRows, cbPDFModule})
    connect(s, qOverload<int>(&QSpinBox::valueChanged), this, change);
  for (QRadioButton* r : {AllCaption, SelPageAll, SheetCaption, RangeCaption})
    connect(r, &QRadioButton::toggled, this, [this] { RangeChoiceChanged(); });
  // Changing a number also chooses the option it belongs to, so nobody has to click the button
  // first. Code that sets the box without wanting this has to block its signals.
  connect(SheetEdit, qOverload<int>(&QSpinBox::valueChanged), this,
          [this] { SheetCaption->setChecked(true); });
  connect(RangeEdit1, qOverload<int>(&QSpinBox::valueChanged), this, [this] { RangeEdit1Change(); });
  connect(RangeEdit3, qOverload<int>(&QSpinBox::valueChanged), this, [this] { RangeEdit3Change(); });
  connect(RangeEdit2, qOverload<int>(&QSpinBox::valueChanged), this, [this] { RangeEdit2Change(); });
  connect(ok, &QPushButton::clicked, this, [this] { btnOkClick(); });
  connect(cancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
  // The buttons were set before their signals were connected, so the captions are brought into
  // line once by hand.
  RangeChoiceChanged();
}

TfrmBarcodeSetup::~TfrmBarcodeSetup() = default;

// Copies the parameters but not the barcode they point to. That barcode must not be null and must
// live as long as the form, since the handlers use it unchecked.
void TfrmBarcodeSetup::SetParam(const TBarcodeSetupParam& Param) {
  FParam = Param;
}

void TfrmBarcodeSetup::ShowGroupOf(int Type) {
  const bool twoD = Type >= FirstTwoD;
  // The preview takes its size first: the option groups get the room left beside it.
  picPreview->setFixedSize(twoD ? 108 : 208, 108);
  for (QGroupBox* g : {OptionsLbl, gbAztecOpt, gbDMOpt, gbQROpt, gbPDFOpt})
    g->hide();
  // A type without a group of its own gets the general options, with check sum, text and ratio.
  QGroupBox* shown = Type == bcCodeAztec_Code   ? gbAztecOpt
                     : Type == bcCodeDataMatrix ? gbDMOpt
                     : Type == bcCodeQRCode     ? gbQROpt
                     : Type == bcCodePDF417     ? gbPDFOpt
                                                : OptionsLbl;
  shown->show();
  BarCodeData->setVisible(!twoD);
  BarCodeData2->setVisible(twoD);
  // The sizes must be settled before adjustSize, which takes the form's size from its layout.
  LayOutNow(this);
  adjustSize();
}

// Fills the lists, shows the type, then the text and the options of that type, and finally gives
// the remaining lists a default. With IsLoad set, BarCodeDataChange returns at once; otherwise the
// first control to be filled would write the still empty others into the barcode.
void TfrmBarcodeSetup::LoadControls() {
  IsLoad = true;
  TDBarcode& b = *FParam.Barcode;
  for (QComboBox* c : {cbAzOrientation, cbDmOrientation, cbQROrientation, cbPDFOrientation})
    FillRun(c, 0, 3);
  FillRun(cbAzSize, 4, 39);
  FillRun(cbDMSize, 40, 69);
  FillRun(cbDMLevel, 70, 74);
  FillRun(cbDMMode, 75, 76);
  FillRun(cbQRLevel, 77, 80);
  FillRun(cbAzSymbolMode, 81, 82);
  FillRun(cbPDFOrder, 83, 85);
  FillRun(cbPDFLevel, 86, 94);
  {
    // Adding to an empty list selects row 0, which would count as a change of type and overwrite
    // the barcode's own.
    const QSignalBlocker block(TypeCB);
    TypeCB->clear();
    TypeCB->addItems(BarcodeTypeNames());
  }
  const int type = b.GetBarCodeType();
  TypeCB->setCurrentIndex(type);
  // Called by hand because setting the index sends no signal when the type is 0, the row already
  // current after filling.
  TypeCBChange();
  // A barcode given a rich text's source carries the words of that text instead.
  if (const QString words = ReadableText(b.GetText()); words != b.GetText()) b.SetText(words);
  BarCodeData->setText(b.GetText());
  BarCodeData2->setPlainText(b.GetText());
  // Only the controls of the barcode's own type take its values; the lists of the other types are
  // still without a choice here.
  switch (type) {
  case bcCodeAztec_Code:
    cbAzOrientation->setCurrentIndex(b.GetOrientation());
    cbAzSize->setCurrentIndex(b.GetAzSize());
    cbAzSymbolMode->setCurrentIndex(b.GetAzMode());
    break;
  case bcCodeDataMatrix:
    cbDMSize->setCurrentIndex(b.GetDMSize());
    cbDmOrientation->setCurrentIndex(b.GetOrientation());
    cbDMLevel->setCurrentIndex(b.GetDMEcclevel());
    cbDMMode->setCurrentIndex(b.GetDMMode());
    break;
  case bcCodeQRCode:
    cbQRLevel->setCurrentIndex(b.GetQREcclevel());
    cbQROrientation->setCurrentIndex(b.GetOrientation());
    // A minimum version below 1 is shown as 1, the smallest the box offers.
    cbQrVersion->setValue(std::max(1, b.GetQRMinVersion()));
    cbQRUp->setChecked(b.GetQRLevelUp());
    break;
  case bcCodePDF417:
    cbPDFLevel->setCurrentIndex(b.GetPDFEcclevel());
    cbPDFOrder->setCurrentIndex(b.GetPDFMode());
    cbPDFOrientation->setCurrentIndex(b.GetOrientation());
    cbPDFCols->setValue(b.GetPDFColumns());
    cbPDFRows->setValue(b.GetPDFRows());
    cbPDFModule->setValue(b.GetPDFModule());
    break;
  default:
    break;
  }
  // Whatever list still has no choice gets its first row, except the QR level, which starts at the
  // second. No list may stay at -1 once the controls are written to the barcode.
  for (QComboBox* c : {cbAzOrientation, cbAzSize, cbAzSymbolMode, cbDmOrientation, cbDMSize, cbDMLevel,
                       cbDMMode, cbQROrientation, cbQRLevel, cbPDFOrientation, cbPDFOrder, cbPDFLevel})
    if (c->currentIndex() < 0) c->setCurrentIndex(c == cbQRLevel ? 1 : 0);
  CalcCheckSumCB->setChecked(b.GetChecksum());
  ZRatio->setValue(b.GetRatio());
  ViewTextCB->setChecked(b.GetHumanReadable() != poNone);
  // From here the handlers are live, and the call below writes all the controls to the barcode in
  // one go and draws the first preview.
  IsLoad = false;
  BarCodeDataChange();
  BarCodeData->selectAll();
}

// Gives the barcode its new type and the ratio usual for it, then shows the matching options.
// While loading, the choice is not stored, so opening a barcode does not change the type
// remembered in the settings.
void TfrmBarcodeSetup::TypeCBChange() {
  TDBarcode& b = *FParam.Barcode;
  // A list without a choice answers -1, which is no type; it counts as 0.
  const int type = std::max(0, TypeCB->currentIndex());
  b.SetBarCodeType(static_cast<TBarCodeType>(type));
  ZRatio->setValue(type == bcCode_2_5_interleaved ? 3.0 : 2.0);
  // The spin box sends no signal when its value stays the same, so the ratio is passed on
  // explicitly.
  ZRatioChange();
  if (type < FirstTwoD) {
    ZRatio->setSingleStep(0.1);
    ZoomLbl->setText(LocalPhrase(QStringLiteral("비율")));
  }
  ShowGroupOf(type);
  // Must follow ShowGroupOf, which resizes the preview box: the image is made in the size the box
  // has now.
  DrawPreview();
  if (!IsLoad)
    WriteIniValue(QStringLiteral("User"), QStringLiteral("LabelEdit"), QStringLiteral("BarIndex"),
                  QString::number(type));
}

void TfrmBarcodeSetup::ZRatioChange() {
  FParam.Barcode->SetRatio(ZRatio->value());
}

// Writes the state of the whole form into the barcode and redraws it. IsLoad doubles as a guard
// against re-entry: the handler itself may lower the PDF417 level below, and that signal would
// otherwise start it again in the middle.
void TfrmBarcodeSetup::BarCodeDataChange() {
  if (IsLoad) return;
  IsLoad = true;
  // Clears the flag on every way out, an exception included; left set, it would make the dialog
  // deaf to all further changes.
  struct TClear {
    bool& Flag;
    ~TClear() { Flag = false; }
  } clear{IsLoad};
  TDBarcode& b = *FParam.Barcode;
  const int type = TypeCB->currentIndex();
  b.SetText(type > 22 ? BarCodeData2->toPlainText() : BarCodeData->text());
  b.SetHumanReadable(ViewTextCB->isChecked() ? poCenter : poNone);
  b.SetChecksum(CalcCheckSumCB->isChecked());
  // The types share one orientation in the barcode but have a list each, so only the list on show
  // may write it. Other types leave it as it is.
  const QComboBox* orientation = type == bcCodeAztec_Code   ? cbAzOrientation
                                 : type == bcCodeDataMatrix ? cbDmOrientation
                                 : type == bcCodeQRCode     ? cbQROrientation
                                 : type == bcCodePDF417     ? cbPDFOrientation
                                                            : nullptr;
  if (orientation) b.SetOrientation(static_cast<TDOrientation>(std::max(0, orientation->currentIndex())));
  // These options are written whatever the type, so those of the types not on show take the values
  // their hidden controls hold.
  b.SetAzMode(static_cast<TDSymbolMode>(std::max(0, cbAzSymbolMode->currentIndex())));
  b.SetAzSize(static_cast<TDAzSize>(std::max(0, cbAzSize->currentIndex())));
  b.SetDMSize(static_cast<TDDmSize>(std::max(0, cbDMSize->currentIndex())));
  b.SetDMEcclevel(static_cast<TDDMEccLevel>(std::max(0, cbDMLevel->currentIndex())));
  b.SetDMMode(static_cast<TDDmEncodeMode>(std::max(0, cbDMMode->currentIndex())));
  b.SetQREcclevel(static_cast<TDQREccLevel>(std::max(0, cbQRLevel->currentIndex())));
  b.SetQRLevelUp(cbQRUp->isChecked());
  b.SetQRMinVersion(cbQrVersion->value());
  // Few columns hold few correction words: the level is held to what the columns can carry.
  const int cols = cbPDFCols->value();
  // The highest level is 4 for one column, 5 for two, 6 up to five, 7 up to ten and 8 beyond. With
  // 4 columns a chosen level 8 drops to 6, and the list shows it before the level is read for the
  // barcode.
  const int limit = cols <= 1 ? 4 : cols == 2 ? 5 : cols <= 5 ? 6 : cols <= 10 ? 7 : 8;
  if (cbPDFLevel->currentIndex() > limit) cbPDFLevel->setCurrentIndex(limit);
  b.SetPDFColumns(cols);
  b.SetPDFRows(cbPDFRows->value());
  b.SetPDFModule(cbPDFModule->value());
  b.SetPDFEcclevel(static_cast<TDPDFEccLevel>(std::max(0, cbPDFLevel->currentIndex())));
  b.SetPDFMode(static_cast<TDPDFMode>(std::max(0, cbPDFOrder->currentIndex())));
  // Replaces the text set above when it is too long for the type: ten digits for EAN-8 keep the
  // first eight. The input field still shows all that was typed.
  const QString typed = BarCodeData->text().trimmed();
  if (type == bcCodeEAN8 && typed.size() > 8) b.SetText(typed.left(8));
  if (type == bcCodeEAN13 && typed.size() > 13) b.SetText(typed.left(13));
  DrawPreview();
}

void TfrmBarcodeSetup::DrawPreview() {
  const QSize s = picPreview->size();
  // A new image each time, because the box is 208 wide for linear types and 108 for the others,
  // and no trace of the last picture may remain.
  FPreview = QImage(s, QImage::Format_RGB32);
  FPreview.fill(Qt::white);
  {
    // The inner block ends the canvas before the box is asked to paint the image it draws on.
    TCanvas canvas(&FPreview);
    canvas.Font.Name = QStringLiteral("Tahoma");
    canvas.Font.SetSize(9);
    FParam.Barcode->DrawBarcode(canvas, TRect(0, 0, s.width(), s.height()), 0, ViewTextCB->isChecked(), 0);
  }
  picPreview->update();
}

void TfrmBarcodeSetup::RangeChoiceChanged() {
  const bool sheet = SheetCaption->isChecked();
  const bool range = RangeCaption->isChecked();
  // The number box stays usable under any choice, since changing it is itself a way to choose the
  // single label. Only the captions go grey.
  SheetEdit->setEnabled(true);
  SheetText->setEnabled(sheet);
  for (QLabel* l : {RangeText1, Label3, Label4, RangeText2})
    l->setEnabled(range);
}

// A range has a first label (RangeEdit1), a last (RangeEdit3) and a count (RangeEdit2), kept so
// that last = first + count - 1. A new first label starts again with a range of one: with 50
// labels and first 11, last becomes 11, count 1, and the count may go up to 40.
void TfrmBarcodeSetup::RangeEdit1Change() {
  RangeCaption->setChecked(true);
  const int f = RangeEdit1->value();
  // Without the blocks, the two boxes would answer each other's changes while the three numbers do
  // not agree yet.
  const QSignalBlocker b3(RangeEdit3), b2(RangeEdit2);
  RangeEdit3->setMinimum(f);
  RangeEdit3->setValue(f);
  RangeEdit2->setMaximum(std::max(1, RangeEdit1->maximum() - f + 1));
  RangeEdit2->setValue(RangeEdit3->value() - f + 1);
}

// The last label cannot fall below the first, its minimum, so the count is at least 1: first 11
// and last 15 give 5.
void TfrmBarcodeSetup::RangeEdit3Change() {
  RangeCaption->setChecked(true);
  const QSignalBlocker b2(RangeEdit2);
  RangeEdit2->setMaximum(std::max(1, RangeEdit1->maximum() - RangeEdit1->value() + 1));
  RangeEdit2->setValue(RangeEdit3->value() - RangeEdit1->value() + 1);
}

void TfrmBarcodeSetup::RangeEdit2Change() {
  RangeCaption->setChecked(true);
  const QSignalBlocker b3(RangeEdit3);
  // First 11 and count 5 give last 15.
  RangeEdit3->setValue(RangeEdit1->value() + RangeEdit2->value() - 1);
}

// Turns the choice into label numbers, counted from 1 with both ends included, then checks the
// text. Type, text and options are in the barcode already, written as they changed. The barcode is
// hidden meanwhile, and each way out shows it again.
void TfrmBarcodeSetup::btnOkClick() {
  const int n = FParam.LabelNumPerPage;
  if (AllCaption->isChecked()) {
    FParam.FromLabel = 1;
    FParam.EndLabel = FParam.MaxVal;
  } else if (SelPageAll->isChecked()) {
    // With 10 labels per page and page index 2 this gives 21 to 30.
    FParam.FromLabel = FParam.SelPageIndex * n + 1;
    FParam.EndLabel = (FParam.SelPageIndex + 1) * n;
  } else if (SheetCaption->isChecked()) {
    FParam.FromLabel = FParam.EndLabel = SheetEdit->value();
  } else {
    FParam.FromLabel = RangeEdit1->value();
    FParam.EndLabel = RangeEdit1->value() + RangeEdit2->value() - 1;
  }
  FParam.Barcode->SetVisible(false);
  FParam.Barcode->SetBarCodeType(static_cast<TBarCodeType>(std::max(0, TypeCB->currentIndex())));
  // A text the symbology refuses is not taken; the dialog stays open with what was typed and says
  // why, so that nothing typed is lost.
  if (const QString why = FParam.Barcode->TextError(); !why.isEmpty()) {
    FParam.Barcode->SetVisible(true);
    PqSys.Dlg().MsgInfo(this, why, QStringLiteral("TAGWELL"), MB_OK | MB_ICONERROR);
    // The range has been stored by now, but that does no harm: the next OK writes it again, and a
    // cancelled dialog's parameters are not taken over.
    return;
  }
  FParam.Changed = true;
  FParam.Barcode->SetVisible(true);
  accept();
}

void TfrmBarcodeSetup::btnCancelClick() {
  FParam.Changed = false;
  FParam.Barcode->SetVisible(true);
  reject();
}

// Result starts as a copy of Param, so without a barcode or after a cancel the caller gets back
// what it passed in. Param and Result must be two objects, because Param.Barcode is still needed
// after Result has been overwritten.
void ShowBarcodeSetup(const TBarcodeSetupParam& Param, TBarcodeSetupParam& Result) {
  Result = Param;
  if (!Param.Barcode) return;
  // The dialog edits a copy: what the box shows changes only on Apply.
  TDBarcode copy(nullptr);
  CopyBarcodeSettings(*Param.Barcode, copy);
  TfrmBarcodeSetup form(QApplication::activeWindow());
  QFont f(SystemFontName());
  f.setPointSize(SystemFontSize());
  form.setFont(f);
  // Never below 1, the minimum of the boxes. The maximum has to be raised before the values are
  // set, or each of them would be cut to 1.
  const int most = std::max(1, int(Param.PageCount) * int(Param.LabelNumPerPage));
  for (QSpinBox* s : {form.SheetEdit, form.RangeEdit1, form.RangeEdit3, form.RangeEdit2})
    s->setMaximum(most);
  {
    // Unblocked, the two values would switch the choice to the single label and then to the range.
    const QSignalBlocker b1(form.SheetEdit), b2(form.RangeEdit1);
    form.SheetEdit->setValue(Param.FromLabel);
    form.RangeEdit1->setValue(Param.FromLabel);
  }
  TBarcodeSetupParam working = Param;
  working.Barcode = &copy;
  // A new barcode may go to any choice of labels and starts with the shown page. An existing one
  // keeps its own labels: the choices are hidden and the range is preset, so that OK gives back
  // the same labels.
  if (Param.IsCreateBarcode) {
    form.SelPageAll->setChecked(true);
    // Raising the minimum can move the value, and that signal would turn the page choice just made
    // into a range.
    const QSignalBlocker b3(form.RangeEdit3), b2(form.RangeEdit2);
    form.RangeEdit3->setMinimum(Param.FromLabel);
    form.RangeEdit3->setValue(Param.FromLabel);
    form.RangeEdit2->setValue(1);
  } else {
    form.grAppBar->hide();
    form.RangeCaption->setChecked(true);
    // An end before the start counts as one label: from 7 to 0 becomes 7 to 7.
    working.EndLabel = std::max(Param.EndLabel, Param.FromLabel);
    const QSignalBlocker b3(form.RangeEdit3), b2(form.RangeEdit2);
    form.RangeEdit3->setMinimum(Param.FromLabel);
    form.RangeEdit3->setValue(working.EndLabel);
    form.RangeEdit2->setValue(working.EndLabel - Param.FromLabel + 1);
  }
  form.SetParam(working);
  form.LoadControls();
  if (ShowModal(form) != mrOk) return;
  Result = form.Param();
  // The form's parameters point to the local copy, which is gone after the return, so the caller's
  // own barcode is put back before its settings are updated.
  Result.Barcode = Param.Barcode;
  CopyBarcodeSettings(copy, *Param.Barcode);
}
