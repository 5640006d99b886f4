/*
 * Runs a step-by-step dialog that gathers what is needed to put text, a picture, numbers,
 * barcodes, addresses or a table on labels, and closes with mrOk or mrCancel. BuildPages stacks
 * ten pages by fixed index and wires their signals; btnNextClick and btnPreClick pick the next
 * index from the current page and the kind chosen on page 0, and ShowPage displays it. The answers
 * stay in the widgets, in FParam and in FBarcode, which the barcode preview also writes.
 * Workbooks, pictures and chosen samples are handled through callbacks such as OpenWorkbook,
 * ChoosePicture and OnSampleChosen.
 */
#include "dialogs/WizardForm.h"

#include "base/Ordinals.h"
#include "base/PqIni.h"
#include "datawindow/FontComboBox.h"
#include "dialogs/BarcodeSetup.h"
#include "dialogs/JobControls.h"
#include "dialogs/LabelNumberSpin.h"
#include "dialogs/WizardLayers.h"
#include "document/Document.h"
#include "document/EditScope.h"
#include "document/Render.h"
#include "document/Store.h"
#include "document/barcode/Barcode.h"
#include "document/pages/Page.h"
#include "document/pages/Pages.h"
#include "platform/Application.h"
#include "platform/Canvas.h"
#include "surface/CopyBuffer.h"
#include "tables/LabelRangeText.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QTextCharFormat>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>
#include <cmath>

namespace {

// One cell of the sample strip: the sample's picture framed in white, or in red when chosen.
class TSampleCell : public QWidget {
public:
  TSampleCell(QWidget* Parent, QImage Picture, std::function<void()> OnClick)
      : QWidget(Parent), FPicture(std::move(Picture)), FOnClick(std::move(OnClick)) {
    // The same 170 by 100 as the picture from WizardSamplePreview and the 170 step in
    // BuildSampleStrip and MarkSample; change them together.
    setFixedSize(170, 100);
    setCursor(Qt::PointingHandCursor);
  }
  void SetChosen(bool Value) {
    FChosen = Value;
    update();
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawImage(0, 0, FPicture);
    p.setPen(QPen(FChosen ? Qt::red : Qt::white, 2));
    p.setBrush(Qt::NoBrush);
    // The pen is 2 wide and centred on the line, so the rectangle is pulled in by 1 to keep the
    // whole stroke inside the widget.
    p.drawRect(rect().adjusted(1, 1, -1, -1));
  }
  void mousePressEvent(QMouseEvent* E) override {
    // Calling an empty std::function throws, hence the test before the call.
    if (E->button() == Qt::LeftButton && FOnClick) FOnClick();
  }

private:
  QImage FPicture;
  std::function<void()> FOnClick;
  bool FChosen = false;
};

// The red ring under the chosen sample.
class TSampleMark : public QWidget {
public:
  explicit TSampleMark(QWidget* Parent) : QWidget(Parent) { setFixedSize(20, 20); }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::red, 3));
    p.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
  }
};

// The language is read at the moment of the call, so a caption built through this keeps the
// language the program had then.
QString T(const char* Korean, const char* English) {
  return QString::fromUtf8(Application.IsEnglish() ? English : Korean);
}

// Title and explanation of a page in Korean, then the same pair in English, as UTF-8 text.
struct TPageText {
  const char *Title, *Explain, *TitleE, *ExplainE;
};

// Indexed by the page number in pcSelect, so the entries must stay in the order in which
// BuildPages adds the pages, 0 to 9.
const TPageText kPages[] = {
    {"만들려는 타입 선택 ",
     "[새로 만들 타입 선택]에서 만들 타입을 클릭하여 선택한 후 [다음단계]를 클릭하십시오",
     "Choose what to make ", "Click the kind to make, then click [Next]."},
    {"자료 선택하기 ",
     "받는 사람 주소가 될 자료를 직접 키보드로 입력할 것인지 아니면 엑셀 파일로 작성된 자료를 불러올 것인지 "
     "선택하십시오",
     "Choose the data ", "Type the recipients' addresses yourself, or load them from a workbook."},
    {"자료 연결하기 ",
     "불러온 자료가 마법사에서 선택한 형식대로 되려면 해당 필드를 대응시켜 주어야 합니다. 각 필드에 "
     "해당될 "
     "알맞은 열을 각각 선택하십시오.",
     "Link the data ", "Choose the column of the loaded data that fills each field."},
    {"문자열 입력하기 ",
     "라벨에 나타날 문자열을 키보드로 입력하십시오. 독립된 (레이어) 문자열들을 여러 개 만들려면 문자열들 "
     "사이에 "
     "한 줄의 공백이 들어가게 입력하십시오.",
     "Type the text ", "Type the text of the labels. An empty line between texts makes separate layers."},
    {"다른 라벨에 동일하게 만들기 ", "입력된 레이어를 몇 개의 라벨에 만들 것인지 정하십시오.",
     "Repeat on other labels ", "Choose the labels that get the same objects."},
    {"다양한 문자열 입력하기 ",
     "라벨에 나타날 문자열을 키보드로 입력하십시오. 문자의 원하는 부분을 다른 글꼴로 만들려면 원하는 부분을 "
     "선택한 "
     "후 글꼴을 바꾸십시오. 독립된 (레이어) 문자열들을 여러 개 만들려면 문자열들 사이에 엔터키를 "
     "입력하십시오.",
     "Type rich text ",
     "Type the text of the labels; select a part to give it another font. Each paragraph becomes a layer."},
    {"연속되는 수 또는 연속된 바코드 만들기 ",
     "변화되는 부분을 [범위]로 정하고 변화되는 부분 앞의 일정한 부분을 [머리말]로, 변화되는 부분 뒤의 일정한 "
     "부분을 [꼬리말]로 정하십시오.",
     "Consecutive numbers or barcodes ",
     "Set the changing part as [Range], the fixed text before it as [Header] and after it as [Footer]."},
    {"주소 형식 선택하기 ", "주소가 나타날 형식을 골라 마우스로 클릭하십시오.", "Choose the address layout ",
     "Click the layout the addresses take."},
    {"바코드 입력하기 ", "원하는 바코드의 타입을 선택하고 문자열(숫자)을 입력하십시오.", "Type the barcode ",
     "Choose the barcode type and type its text (digits)."},
    {"표 속성 입력하기 ", "표의 열과 행, 셀의 정렬, 표의 크기를 선택하고 [다음단계]를 클릭하십시오.",
     "Table settings ", "Choose columns, rows, cell alignment and size, then click [Next]."},
};

// StartLabel picks the TLabelNumberSpin variant. The range is set before the value, because a new
// QSpinBox allows 0 to 99 and would clamp a value outside that.
QSpinBox* Spin(QWidget* Parent, const char* Name, int Min, int Max, int Value, bool StartLabel = false) {
  auto* s = StartLabel ? new TLabelNumberSpin(Parent) : new QSpinBox(Parent);
  s->setObjectName(QString::fromLatin1(Name));
  s->setRange(Min, Max);
  s->setValue(Value);
  // While a number is being typed no valueChanged is sent; it comes when the typing ends. The
  // range and preview handlers therefore do not run on half-typed numbers.
  s->setKeyboardTracking(false);
  return s;
}

QDoubleSpinBox* DSpin(QWidget* Parent, const char* Name, double Min, double Max, double Step, double Value) {
  auto* s = new QDoubleSpinBox(Parent);
  s->setObjectName(QString::fromLatin1(Name));
  s->setRange(Min, Max);
  s->setSingleStep(Step);
  // QDoubleSpinBox rounds its value to the decimals in force, so they are set before the value:
  // 2.04 would be held as 2.0.
  s->setDecimals(1);
  s->setValue(Value);
  return s;
}

// Returns the widget in its own type, so that a constructor call can be wrapped and assigned to a
// typed member in one expression.
template <class W> W* Named(W* Widget, const char* Name) {
  Widget->setObjectName(QString::fromLatin1(Name));
  return Widget;
}

// 5 to 26 by ones, 28 to 50 by twos, then five large sizes. TextToolBar selects its starting size
// by position in this list, so adding sizes at the front shifts that choice.
QStringList FontSizes() {
  QStringList sizes;
  for (int s = 5; s <= 26; ++s)
    sizes << QString::number(s);
  for (int s = 28; s <= 50; s += 2)
    sizes << QString::number(s);
  for (int s : {54, 58, 62, 70, 80})
    sizes << QString::number(s);
  return sizes;
}

// The text tool bar of the text and rich-text pages.
QWidget* TextToolBar(QWidget* Parent, QComboBox*& Name, QComboBox*& Size, QPushButton*& Bold,
                     QPushButton*& Italic, QPushButton*& Underline, QPushButton*& Align, const char* Prefix) {
  // The caller's pointers are filled through the reference parameters, and the prefix "txt" or
  // anything else decides between the two sets of object names.
  auto* bar = new QWidget(Parent);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  const QString p = QString::fromLatin1(Prefix);
  Name = new QComboBox(bar);
  Name->setObjectName(NameOf(p == QLatin1String("txt") ? TJobControl::cboFN : TJobControl::cbRTFFN));
  // Family names as the font dialog and the documents name them, without the font maker that Qt
  // adds to a family several makers ship.
  for (const auto& [face, type] : AvailableFontFamilies())
    Name->addItem(face);
  // A Windows face is shown as the face that stands in for it here.
  const QString face = QStringLiteral("돋움체");
  int at = Name->findText(face);
  // If the face is not in the list, QFontInfo tells which family Qt really uses for it, and that
  // one is looked up. If this fails too, the first entry is taken.
  if (at < 0) at = Name->findText(QFontInfo(QFont(face)).family());
  Name->setCurrentIndex(at >= 0 ? at : 0);
  Size = new QComboBox(bar);
  Size->setObjectName(p == QLatin1String("txt") ? QStringLiteral("cbFS") : QStringLiteral("cbRTFFS"));
  Size->setEditable(true);
  Size->addItems(FontSizes());
  // Position 5 in the list from FontSizes is "10", as the list starts at 5.
  Size->setCurrentIndex(5);
  // Makes a checkable style button; the checked state is what ApplyTextFormat reads later.
  auto button = [&](const char* Text, const char* NameTxt, const char* NameRtf) {
    auto* b = new QPushButton(QString::fromUtf8(Text), bar);
    b->setObjectName(QString::fromLatin1(p == QLatin1String("txt") ? NameTxt : NameRtf));
    b->setCheckable(true);
    b->setFixedWidth(32);
    return b;
  };
  Bold = button("B", NameOf(TJobControl::btnBold), NameOf(TJobControl::btnRTFBold));
  Italic = button("I", NameOf(TJobControl::btnItalic), NameOf(TJobControl::btnRTFItalic));
  Underline = button("U", NameOf(TJobControl::btnUnderline), NameOf(TJobControl::btnRTFUnderline));
  QFont f = Bold->font();
  f.setBold(true);
  Bold->setFont(f);
  Align = new QPushButton(T("정렬", "Align"), bar);
  Align->setObjectName(p == QLatin1String("txt") ? NameOf(TJobControl::btnHSort)
                                                 : NameOf(TJobControl::btnRTFHSort));
  row->addWidget(Name, 3);
  row->addWidget(Size, 1);
  for (QWidget* w : {static_cast<QWidget*>(Bold), static_cast<QWidget*>(Italic),
                     static_cast<QWidget*>(Underline), static_cast<QWidget*>(Align)})
    row->addWidget(w);
  return bar;
}

} // namespace

// Without a parent the active window is used. FBarcode must exist before BuildPages, which takes
// its text as the placeholder of the barcode field, and ShowPage needs the finished pages.
TWizardForm::TWizardForm(QWidget* Parent)
    : QDialog(Parent ? Parent : QApplication::activeWindow()),
      FBarcode(std::make_unique<TDBarcode>(nullptr)) {
  setObjectName(QStringLiteral("WizardForm"));
  setWindowTitle(T("마법사로 만들기", "Make with the wizard"));
  // A borrowed pointer: FBarcode keeps the ownership, so FParam.Barcode must not be used after the
  // form is gone.
  FParam.Barcode = FBarcode.get();
  BuildPages();
  ShowPage(0);
  resize(640, 520);
}

// Defined here, where TDBarcode is a complete type, as the unique_ptr needs that to delete it.
TWizardForm::~TWizardForm() = default;

void TWizardForm::changeEvent(QEvent* Event) {
  QDialog::changeEvent(Event);
  // A font change can arrive before BuildPages has made the list, hence the test of ItemsLV.
  if (Event->type() == QEvent::FontChange && ItemsLV) FitTypeList();
}

// Sizes the grid of the type list from the font in use. The column is as wide as the widest single
// word plus 16, and at least 110: a word of 120 pixels gives 136.
void TWizardForm::FitTypeList() {
  const QFontMetrics metrics(ItemsLV->font());
  // Each caption wraps between its words, none of which may be cut; the cell holds the picture and
  // the longest caption's lines.
  int width = 110;
  for (int i = 0; i < ItemsLV->count(); ++i)
    for (const QString& word : ItemsLV->item(i)->text().split(QLatin1Char(' ')))
      width = std::max(width, metrics.horizontalAdvance(word) + 16);
  // The captions are laid out in the width just found, less the same 16, and the tallest one's
  // height divided by the line spacing gives the number of lines.
  int lines = 1;
  for (int i = 0; i < ItemsLV->count(); ++i)
    lines = std::max(
        lines, metrics.boundingRect(QRect(0, 0, width - 16, 1000), Qt::TextWordWrap, ItemsLV->item(i)->text())
                       .height() /
                   std::max(1, metrics.lineSpacing()));
  // With the 40 pixel icon, two lines and a line spacing of 16 the height is 40 + 12 + 32 + 8 =
  // 92; a smaller result is raised to 80.
  ItemsLV->setGridSize(
      QSize(width, std::max(80, ItemsLV->iconSize().height() + 12 + lines * metrics.lineSpacing() + 8)));
}

// Meant to run once, from the constructor. The order of the addWidget calls on pcSelect fixes the
// page numbers that ShowPage, btnNextClick and btnPreClick use as plain literals.
void TWizardForm::BuildPages() {
  auto* main = new QVBoxLayout(this);
  labTitle = Named(new QLabel(this), "labTitle");
  QFont bold = labTitle->font();
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() + 2);
  labTitle->setFont(bold);
  labExplain = Named(new QLabel(this), "labExplain");
  labExplain->setWordWrap(true);
  main->addWidget(labTitle);
  main->addWidget(labExplain);
  pcSelect = Named(new QStackedWidget(this), "pcSelect");
  main->addWidget(pcSelect, 1);

  // 0: the type list.
  auto* p0 = Named(new QWidget, "tsSelectType");
  auto* l0 = new QVBoxLayout(p0);
  l0->addWidget(new QLabel(T("새로 만들 타입 선택", "Kinds to make"), p0));
  ItemsLV = Named(new QListWidget(p0), "ItemsLV");
  ItemsLV->setViewMode(QListView::IconMode);
  ItemsLV->setIconSize(QSize(40, 40));
  ItemsLV->setGridSize(QSize(110, 80));
  ItemsLV->setMovement(QListView::Static);
  ItemsLV->setWordWrap(true);
  // The pictures of the main window's commands that place the same things (ico/svg).
  const char* const icons[] = {NameOf(TJobControl::btnRTF),
                               "wizRichText",
                               NameOf(TJobControl::btnImage),
                               NameOf(TJobControl::btnSerial),
                               "wizSender",
                               "wizRecipient",
                               NameOf(TJobControl::btnBarcode),
                               NameOf(TJobControl::btnGrid)};
  // The row of an item is what WizardType returns, so this order has to agree with the wt
  // constants and with the icons above.
  const std::pair<const char*, const char*> types[] = {{"문자열", "Text"},
                                                       {"확장문자열", "Rich text"},
                                                       {"그림", "Picture"},
                                                       {"연속문자열, 연속바코드", "Numbers, barcodes"},
                                                       {"보내는사람주소", "Sender address"},
                                                       {"받는사람주소", "Recipient address"},
                                                       {"단일바코드", "Barcode"},
                                                       {"표", "Table"}};
  for (int i = 0; i < 8; ++i)
    new QListWidgetItem(QIcon(ProgramPath(QStringLiteral("ico\\svg\\%1.svg").arg(QLatin1String(icons[i])))),
                        T(types[i].first, types[i].second), ItemsLV);
  // Called after the items are added, since it measures their captions.
  FitTypeList();
  l0->addWidget(ItemsLV, 1);
  chkNoMore =
      Named(new QCheckBox(T("프로그램을 실행할 때 이 창을 띄우지 않습니다", "Do not show at start"), p0),
            "chkNoMore");
  chkNoMore->hide();
  // The setting holds the opposite of the box: checked writes False, cleared writes True. The
  // clicked signal is used, so checking the box from code writes nothing.
  connect(chkNoMore, &QCheckBox::clicked, this, [this] {
    WriteIniValue(QStringLiteral("User"), QStringLiteral("MainEdit"), QStringLiteral("Wizard"),
                  chkNoMore->isChecked() ? QStringLiteral("False") : QStringLiteral("True"));
  });
  // btnNext is made at the end of this method; the lambda reads the member when the signal fires,
  // not now.
  connect(ItemsLV, &QListWidget::itemSelectionChanged, this,
          [this] { btnNext->setEnabled(!ItemsLV->selectedItems().isEmpty()); });
  pcSelect->addWidget(p0);

  // 1: where the recipients come from.
  auto* p1 = Named(new QWidget, "tsSelDB");
  auto* l1 = new QVBoxLayout(p1);
  l1->addWidget(new QLabel(T("자료를 직접 입력하시겠습니까?", "Type the data yourself?"), p1));
  rdYes = Named(new QRadioButton(T("예, 직접 입력하겠습니다.", "Yes, I type it."), p1), "rdYes");
  rdNo = Named(new QRadioButton(T("아니오, 엑셀 파일(xlsx, xls)로 작성된 자료를 불러와서 사용합니다.",
                                  "No, load it from a workbook (xlsx, xls)."),
                                p1),
               "rdNo");
  rdYes->setChecked(true);
  l1->addWidget(rdYes);
  l1->addWidget(rdNo);
  auto* note =
      new QLabel(T("[참고]\n자료를 불러와서 사용하려면\n1. 엑셀 통합 문서 (*.xlsx, *.xls)나 탭으로 나눈 "
                   "텍스트 파일 (*.txt)을 사용합니다\n2. 다음단계에서 자료의 열들과 선택된 형식을 서로 짝을 "
                   "지어야 합니다",
                   "[Note]\nTo load the data:\n1. use an Excel workbook (*.xlsx, *.xls) or a tab-separated "
                   "text file (*.txt)\n2. pair its columns with the layout in the next step"),
                 p1);
  note->setWordWrap(true);
  l1->addWidget(note);
  l1->addStretch();
  // IsSelDirectDB is true when a workbook is to be loaded and false when the data is typed. As
  // clicked does not fire for setChecked, code that checks rdYes must also reset the flag, as
  // EnterSamples and btnPreClick do.
  connect(rdYes, &QRadioButton::clicked, this, [this] { IsSelDirectDB = false; });
  connect(rdNo, &QRadioButton::clicked, this, [this] {
    IsSelDirectDB = true;
    // The columns the workbook must offer, named as the address book names them.
    if (!SampleFields.isEmpty()) rdNo->setToolTip(SampleFields.join(QStringLiteral(", ")));
  });
  pcSelect->addWidget(p1);

  // 2: the workbook's columns paired with the sample's fields; filled when the workbook is open.
  FLinkFields = Named(new QWidget, "tsLinkFields");
  // PairWorkbook casts this layout to QFormLayout without a check, so it has to remain one.
  new QFormLayout(FLinkFields);
  pcSelect->addWidget(FLinkFields);

  // 3: plain text.
  auto* p3 = Named(new QWidget, "tsMemo");
  auto* l3 = new QVBoxLayout(p3);
  l3->addWidget(TextToolBar(p3, cboFN, cbFS, btnBold, btnItalic, btnUnderline, btnHSort, "txt"));
  txtText = Named(new QTextEdit(p3), "txtText");
  // Pasted text loses its formatting, which fits the one font and one colour that this page
  // applies to the whole field.
  txtText->setAcceptRichText(false);
  QFont memo(QStringLiteral("MS Sans Serif"));
  memo.setPixelSize(11);
  txtText->setFont(memo);
  l3->addWidget(txtText, 1);
  pcSelect->addWidget(p3);

  // 4: the range.
  auto* p4 = Named(new QWidget, "tsCompleteMemo");
  auto* l4 = new QVBoxLayout(p4);
  // These three share the parent p4, so Qt keeps them exclusive of one another.
  AllCaption = Named(
      new QRadioButton(
          T("모든 페이지의 모든 라벨에 동일하게 만듭니다", "The same on every label of every page"), p4),
      "AllCaption");
  SelPageAll =
      Named(new QRadioButton(
                T("현재 페이지의 모든 라벨에 동일하게 만듭니다", "The same on every label of this page"), p4),
            "SelPageAll");
  RangeCaption =
      Named(new QRadioButton(T("정해진 범위의 라벨에만 만듭니다  : ", "Only from the"), p4), "RangeCaption");
  SelPageAll->setChecked(true);
  l4->addWidget(AllCaption);
  l4->addWidget(SelPageAll);
  l4->addWidget(RangeCaption);
  auto* range = new QHBoxLayout;
  // The three start with the range 1 to 1. RangeEdit1Change derives the limits of the other two
  // from the maximum of RangeEdit1, so that is the one that carries the number of labels.
  RangeEdit1 = Spin(p4, "RangeEdit1", 1, 1, 1);
  RangeEdit3 = Spin(p4, "RangeEdit3", 1, 1, 1);
  RangeEdit2 = Spin(p4, "RangeEdit2", 1, 1, 1);
  range->addWidget(RangeEdit1);
  auto* firstCaption =
      new QLabel(LabelRangeText(TLabelRangeLine::FirstLabel, QStringLiteral("째 라벨부터")), p4);
  auto* lastCaption =
      new QLabel(LabelRangeText(TLabelRangeLine::LastLabel, QStringLiteral("째 라벨까지")), p4);
  FollowOrdinal(RangeEdit1, firstCaption);
  FollowOrdinal(RangeEdit3, lastCaption);
  range->addWidget(firstCaption);
  range->addWidget(RangeEdit3);
  range->addWidget(lastCaption);
  range->addWidget(new QLabel(LabelRangeText(TLabelRangeLine::CountBefore, QStringLiteral("( 모두 ")), p4));
  range->addWidget(RangeEdit2);
  range->addWidget(new QLabel(LabelRangeText(TLabelRangeLine::CountAfter, QStringLiteral("장)")), p4));
  range->addStretch();
  l4->addLayout(range);
  // As their parent is the group box, the alignment buttons form an exclusive set apart from the
  // range buttons on the same page. btnNextClick shows the box for a picture.
  cbImgAlign = Named(new QGroupBox(T("정렬", "Alignment"), p4), "cbImgAlign");
  auto* al = new QHBoxLayout(cbImgAlign);
  rbLeft = Named(new QRadioButton(T("왼쪽", "Left"), cbImgAlign), "rbLeft");
  rbCenter = Named(new QRadioButton(T("가운데", "Center"), cbImgAlign), "rbCenter");
  rbRight = Named(new QRadioButton(T("오른쪽", "Right"), cbImgAlign), "rbRight");
  rbAll = Named(new QRadioButton(T("라벨전체", "Whole label"), cbImgAlign), "rbAll");
  rbCenter->setChecked(true);
  for (QRadioButton* r : {rbLeft, rbCenter, rbRight, rbAll})
    al->addWidget(r);
  cbImgAlign->hide();
  l4->addWidget(cbImgAlign);
  // Holds the path of the chosen picture; it is a store rather than something to read, so it stays
  // hidden.
  lbImgPath = Named(new QLabel(p4), "lbImgPath");
  lbImgPath->hide();
  l4->addStretch();
  connect(RangeEdit1, &QSpinBox::valueChanged, this, [this] { RangeEdit1Change(); });
  // Last and count are kept in step: first 3 and last 7 give 7 - 3 + 1 = 5 labels. The blocker
  // stops the count's own handler from answering back.
  connect(RangeEdit3, &QSpinBox::valueChanged, this, [this](int Last) {
    RangeCaption->setChecked(true);
    const QSignalBlocker b(RangeEdit2);
    RangeEdit2->setValue(Last - RangeEdit1->value() + 1);
  });
  // The reverse of the handler above: first 3 and count 5 give 3 + 5 - 1 = 7 as the last label.
  connect(RangeEdit2, &QSpinBox::valueChanged, this, [this](int Count) {
    RangeCaption->setChecked(true);
    const QSignalBlocker b(RangeEdit3);
    RangeEdit3->setValue(RangeEdit1->value() + Count - 1);
  });
  pcSelect->addWidget(p4);

  // 5: rich text.
  auto* p5 = Named(new QWidget, "tsRTF");
  auto* l5 = new QVBoxLayout(p5);
  l5->addWidget(
      TextToolBar(p5, cbRTFFN, cbRTFFS, btnRTFBold, btnRTFItalic, btnRTFUnderline, btnRTFHSort, "rtf"));
  RTF = Named(new QTextEdit(p5), "RTF");
  QFont rtf(QStringLiteral("Tahoma"));
  rtf.setPixelSize(12);
  RTF->setFont(rtf);
  l5->addWidget(RTF, 1);
  pcSelect->addWidget(p5);
  // Both tool bars get the same wiring; the captured flag tells the shared handlers whether the
  // plain or the rich page is meant.
  for (bool rich : {false, true}) {
    QComboBox* name = rich ? cbRTFFN : cboFN;
    QComboBox* size = rich ? cbRTFFS : cbFS;
    connect(name, &QComboBox::activated, this, [this, rich] { ApplyTextFormat(rich); });
    // Unlike activated above, currentTextChanged also fires when the text is set from code, which
    // is why the handler that mirrors the selection has to block it.
    connect(size, &QComboBox::currentTextChanged, this, [this, rich] { ApplyTextFormat(rich); });
    const std::array<QPushButton*, 3> styles =
        rich ? std::array<QPushButton*, 3>{btnRTFBold, btnRTFItalic, btnRTFUnderline}
             : std::array<QPushButton*, 3>{btnBold, btnItalic, btnUnderline};
    for (QPushButton* b : styles)
      connect(b, &QPushButton::clicked, this, [this, rich] { ApplyTextFormat(rich); });
    QPushButton* align = rich ? btnRTFHSort : btnHSort;
    auto* menu = new QMenu(align);
    const char* const names[3][2] = {
        {"왼쪽 정렬", "Align left"}, {"수평가운데 정렬", "Center"}, {"오른쪽 정렬", "Align right"}};
    // The tags 0, 1 and 2 stand for left, center and right in SetTextAlign, which also finds the
    // item to tick by this data.
    for (int tag = 0; tag < 3; ++tag) {
      QAction* item = menu->addAction(T(names[tag][0], names[tag][1]));
      item->setCheckable(true);
      item->setData(tag);
      connect(item, &QAction::triggered, this, [this, rich, tag] { SetTextAlign(rich, tag); });
    }
    align->setMenu(menu);
    auto* color = new QPushButton(T("색", "Color"), align->parentWidget());
    color->setObjectName(rich ? NameOf(TJobControl::btnRTFColor) : NameOf(TJobControl::btnColor));
    color->setToolTip(T("문자 색상 바꾸기", "Text color"));
    align->parentWidget()->layout()->addWidget(color);
    connect(color, &QPushButton::clicked, this, [this, rich] {
      // The rich page starts from the colour at the cursor, the plain page from TextColor, which
      // applies to the whole text.
      const QColor now = rich ? RTF->currentCharFormat().foreground().color() : TextColor;
      QColorDialog d(now, this);
      d.setOption(QColorDialog::DontUseNativeDialog);
      if (ShowModal(d) != mrOk) return;
      if (rich) {
        // The format holds nothing but the colour, so merging it leaves font, size and style of
        // the selection as they are.
        QTextCharFormat f;
        f.setForeground(d.currentColor());
        RTF->mergeCurrentCharFormat(f);
      } else {
        TextColor = d.currentColor();
        QPalette p = txtText->palette();
        p.setColor(QPalette::Text, TextColor);
        txtText->setPalette(p);
      }
    });
  }
  // The tool bar of the rich-text page shows what the selection is.
  connect(RTF, &QTextEdit::currentCharFormatChanged, this, [this](const QTextCharFormat& F) {
    // Without the blockers, moving the cursor would write the size box, run ApplyTextFormat and
    // merge the tool bar's whole state into the text just entered.
    const QSignalBlocker b1(cbRTFFN), b2(cbRTFFS);
    btnRTFBold->setChecked(F.fontWeight() >= QFont::Bold);
    btnRTFItalic->setChecked(F.fontItalic());
    btnRTFUnderline->setChecked(F.fontUnderline());
    // A format without a size in points reports 0; the box then keeps what it shows.
    if (F.fontPointSize() > 0) cbRTFFS->setEditText(QString::number(qRound(F.fontPointSize())));
    if (!F.fontFamilies().toStringList().isEmpty())
      cbRTFFN->setEditText(F.fontFamilies().toStringList().front());
  });

  // 6: consecutive numbers and barcodes.
  auto* p6 = Named(new QWidget, "tsSerial");
  auto* l6 = new QVBoxLayout(p6);
  pgSerial = Named(new QTabWidget(p6), "pgSerial");
  InputSerial = Named(new QWidget, "InputSerial");
  InputBarcode = Named(new QWidget, "InputBarcode");
  auto* fs = new QFormLayout(InputSerial);
  txtNHead = Named(new QLineEdit(InputSerial), "txtNHead");
  txtNTail = Named(new QLineEdit(InputSerial), "txtNTail");
  // These limits fit an int, and so does the widest distance between the two ends, 1999999998.
  spnNStart = Spin(InputSerial, "spnNStart", -999999999, 999999999, 1);
  spnNEnd = Spin(InputSerial, "spnNEnd", -999999999, 999999999, 1);
  // A negative step lets the numbers run downwards.
  spnNGab = Spin(InputSerial, "spnNGab", -1000, 1000, 1);
  chkEqal = Named(new QCheckBox(T("범위 내 숫자 자릿수를 같게 하기", "Same number of digits"), InputSerial),
                  "chkEqal");
  auto* nRange = new QHBoxLayout;
  nRange->addWidget(spnNStart);
  nRange->addWidget(new QLabel(QStringLiteral("~"), InputSerial));
  nRange->addWidget(spnNEnd);
  fs->addRow(T("머리말 :", "Prefix:"), txtNHead);
  fs->addRow(T("범위 :", "Range:"), nRange);
  fs->addRow(T("꼬리말 :", "Suffix:"), txtNTail);
  fs->addRow(T("간격 :", "Step:"), spnNGab);
  fs->addRow(chkEqal);
  auto* fb = new QFormLayout(InputBarcode);
  txtBHead = Named(new QLineEdit(InputBarcode), "txtBHead");
  txtBTail = Named(new QLineEdit(InputBarcode), "txtBTail");
  spnBStart = Spin(InputBarcode, "spnBStart", -999999999, 999999999, 1);
  spnBEnd = Spin(InputBarcode, "spnBEnd", -999999999, 999999999, 1);
  spnBGab = Spin(InputBarcode, "spnBGab", -1000, 1000, 1);
  cbBType = Named(new QComboBox(InputBarcode), "cbBType");
  cbBType->addItems(BarcodeTypeNames());
  cbBType->setCurrentIndex(14);
  auto* bRange = new QHBoxLayout;
  bRange->addWidget(spnBStart);
  bRange->addWidget(new QLabel(QStringLiteral("~"), InputBarcode));
  bRange->addWidget(spnBEnd);
  fb->addRow(T("머리말 :", "Prefix:"), txtBHead);
  fb->addRow(T("범위 :", "Range:"), bRange);
  fb->addRow(T("꼬리말 :", "Suffix:"), txtBTail);
  fb->addRow(T("증가값/감소값 :", "Step:"), spnBGab);
  fb->addRow(T("타입：", "Type:"), cbBType);
  pgSerial->addTab(InputSerial, T("연속되는 수 정하기", "Numbers"));
  pgSerial->addTab(InputBarcode, T("연속되는 바코드 정하기", "Barcodes"));
  l6->addWidget(pgSerial);
  auto* pre = new QGroupBox(T("미리보기(머리말 + 범위 + 꼬리말)", "Preview (prefix + number + suffix)"), p6);
  auto* pl = new QVBoxLayout(pre);
  // One label serves both tabs: NumberPreview and BarcodePreview draw into it in turn.
  ImgPreSerial = Named(new QLabel(pre), "ImgPreSerial");
  ImgPreSerial->setFixedHeight(70);
  ImgPreSerial->setMinimumWidth(300);
  pl->addWidget(ImgPreSerial);
  l6->addWidget(pre);
  auto* startRow = new QHBoxLayout;
  spnLabelStart = Spin(p6, "spnLabelStart", 1, 1, 1, true);
  startRow->addWidget(spnLabelStart);
  auto* startCaption = new QLabel(T("번째 라벨부터 만들기", "th label onward"), p6);
  FollowOrdinal(spnLabelStart, startCaption);
  startRow->addWidget(startCaption);
  startRow->addStretch();
  l6->addLayout(startRow);
  for (QLineEdit* e : {txtNHead, txtNTail})
    connect(e, &QLineEdit::textChanged, this, [this] { NumberPreview(); });
  connect(chkEqal, &QCheckBox::toggled, this, [this] { NumberPreview(); });
  connect(spnNGab, &QSpinBox::valueChanged, this, [this] { NumberPreview(); });
  connect(spnLabelStart, &QSpinBox::valueChanged, this, [this] { NumberPreview(); });
  // A change of either end passes through SerialGapRule, which settles the step before it redraws;
  // the other fields go straight to the preview.
  connect(spnNStart, &QSpinBox::valueChanged, this, [this] { SerialGapRule(false, false); });
  connect(spnNEnd, &QSpinBox::valueChanged, this, [this] { SerialGapRule(false, true); });
  connect(spnBStart, &QSpinBox::valueChanged, this, [this] { SerialGapRule(true, false); });
  connect(spnBEnd, &QSpinBox::valueChanged, this, [this] { SerialGapRule(true, true); });
  for (QLineEdit* e : {txtBHead, txtBTail})
    connect(e, &QLineEdit::textChanged, this, [this] { BarcodePreview(); });
  connect(spnBGab, &QSpinBox::valueChanged, this, [this] { BarcodePreview(); });
  connect(cbBType, &QComboBox::currentIndexChanged, this, [this] { BarcodePreview(); });
  // Connected after the tabs were added, so that adding them does not start a preview. As the
  // label is shared, it is redrawn for the tab that comes to the front.
  connect(pgSerial, &QTabWidget::currentChanged, this, [this](int Tab) {
    if (Tab == 0)
      NumberPreview();
    else
      BarcodePreview();
  });
  pcSelect->addWidget(p6);

  // 7: address samples.
  auto* p7 = Named(new QWidget, "tsSelectDM");
  auto* l7 = new QVBoxLayout(p7);
  sbSample = Named(new QScrollArea(p7), "sbSample");
  sbSample->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The strip keeps the size BuildSampleStrip gives it, and the area scrolls sideways when the
  // samples do not fit.
  sbSample->setWidgetResizable(false);
  // One row of cells with the mark under them, and room for the horizontal scroll bar.
  sbSample->setFixedHeight(132 + 2 * sbSample->frameWidth() +
                           sbSample->horizontalScrollBar()->sizeHint().height());
  l7->addWidget(sbSample);
  auto* fromRow = new QHBoxLayout;
  spnFromLabel = Spin(p7, "spnFromLabel", 1, 100, 1, true);
  fromRow->addWidget(spnFromLabel);
  auto* fromCaption = new QLabel(T("번째 라벨부터 만들기", "th label onward"), p7);
  FollowOrdinal(spnFromLabel, fromCaption);
  fromRow->addWidget(fromCaption);
  fromRow->addStretch();
  l7->addLayout(fromRow);
  l7->addStretch();
  pcSelect->addWidget(p7);

  // 8: one barcode.
  auto* p8 = Named(new QWidget, "tsBarcode");
  auto* l8 = new QFormLayout(p8);
  TypeCB = Named(new QComboBox(p8), "TypeCB");
  // BarcodePreview casts the row to TBarCodeType, so the names must come in the order of that
  // enum.
  TypeCB->addItems(BarcodeTypeNames());
  TypeCB->setCurrentIndex(14);
  CalcCheckSumCB = Named(new QCheckBox(T("문자열 길이 합산", "Checksum"), p8), "CalcCheckSumCB");
  ViewTextCB = Named(new QCheckBox(T("문자열 보이기", "Show the text"), p8), "ViewTextCB");
  ViewTextCB->setChecked(true);
  // Interleaved 2 of 5 reads best with wider wide bars.
  auto ratioFor = [](int Type) { return Type == 0 ? 3.0 : 2.0; };
  ZRatio = DSpin(p8, "ZRatio", 0, 10, 0.1, ratioFor(TypeCB->currentIndex()));
  BarcodeData = Named(new QLineEdit(p8), "BarcodeData");
  // Left empty, the field stands for a new box's own barcode text, so the page opens on a preview.
  BarcodeData->setPlaceholderText(FBarcode->GetText());
  picPreview = Named(new QLabel(p8), "picPreview");
  picPreview->setFixedHeight(110);
  picPreview->setMinimumWidth(300);
  l8->addRow(T("바코드 타입", "Barcode type"), TypeCB);
  l8->addRow(CalcCheckSumCB);
  l8->addRow(ViewTextCB);
  l8->addRow(T("비율", "Ratio"), ZRatio);
  l8->addRow(T("문자열", "Text"), BarcodeData);
  l8->addRow(T("보기", "Preview"), picPreview);
  connect(BarcodeData, &QLineEdit::textChanged, this, [this] { BarcodePreview(); });
  for (QCheckBox* c : {CalcCheckSumCB, ViewTextCB})
    connect(c, &QCheckBox::clicked, this, [this] { BarcodePreview(); });
  connect(ZRatio, &QDoubleSpinBox::valueChanged, this, [this] { BarcodePreview(); });
  // A new type replaces a ratio typed by hand. BarcodePreview is called in addition, because
  // ZRatio sends no signal when the ratio stays the same, as between two types that both use 2.0.
  connect(TypeCB, &QComboBox::currentIndexChanged, this, [this, ratioFor](int Type) {
    ZRatio->setValue(ratioFor(Type));
    BarcodePreview();
  });
  pcSelect->addWidget(p8);

  // 9: table.
  auto* p9 = Named(new QWidget, "tsGrids");
  auto* l9 = new QFormLayout(p9);
  udCols = Spin(p9, "udCols", 1, 100, 1);
  udRows = Spin(p9, "udRows", 1, 100, 1);
  cboHAlign = Named(new QComboBox(p9), "cboHAlign");
  cboHAlign->addItems({T("왼쪽", "Left"), T("수평가운데", "Center"), T("오른쪽", "Right")});
  cboHAlign->setCurrentIndex(1);
  cboVAlign = Named(new QComboBox(p9), "cboVAlign");
  cboVAlign->addItems({T("위쪽", "Top"), T("수직가운데", "Middle"), T("아래쪽", "Bottom")});
  cboVAlign->setCurrentIndex(1);
  // This and rbPageCellSize are exclusive through their shared parent p9; editing a size or the
  // inset below checks the one it belongs to.
  rbFixCellSize = Named(new QRadioButton(T("셀 크기 지정(&F) (*라벨 한 가운데에 만들기)",
                                           "&Fixed cell size (*made in the middle of the label)"),
                                         p9),
                        "rbFixCellSize");
  rbPageCellSize = Named(new QRadioButton(T("라벨 절단선에서  ", "Inset"), p9), "rbPageCellSize");
  rbPageCellSize->setChecked(true);
  spnColWidth = DSpin(p9, "spnColWidth", 1, 105, 0.5, 10);
  spnRowHeight = DSpin(p9, "spnRowHeight", 1, 105, 0.5, 10);
  spnTStart = DSpin(p9, "spnTStart", 0, 105, 0.5, 1.0);
  l9->addRow(T("칸, 열(&C)：", "&Columns:"), udCols);
  l9->addRow(T("줄, 행(&R)：", "&Rows:"), udRows);
  l9->addRow(T("수평 문자 정렬：", "Horizontal:"), cboHAlign);
  l9->addRow(T("수직 문자 정렬：", "Vertical:"), cboVAlign);
  l9->addRow(rbFixCellSize);
  l9->addRow(T("너비(&W)(mm)：", "&Width (mm):"), spnColWidth);
  l9->addRow(T("높이(&H)(mm)：", "&Height (mm):"), spnRowHeight);
  auto* inset = new QHBoxLayout;
  inset->addWidget(rbPageCellSize);
  inset->addWidget(spnTStart);
  inset->addWidget(new QLabel(T("mm 안에 만들기 ", "mm from the cut line"), p9));
  l9->addRow(inset);
  // More columns leave less room for one, so the width is limited again when the count changes;
  // the rows do the same for the height.
  connect(udCols, &QSpinBox::valueChanged, this, [this] { LimitCellSize(true); });
  connect(udRows, &QSpinBox::valueChanged, this, [this] { LimitCellSize(false); });
  connect(spnColWidth, &QDoubleSpinBox::valueChanged, this, [this] {
    rbFixCellSize->setChecked(true);
    LimitCellSize(true);
  });
  connect(spnRowHeight, &QDoubleSpinBox::valueChanged, this, [this] {
    rbFixCellSize->setChecked(true);
    LimitCellSize(false);
  });
  connect(spnTStart, &QDoubleSpinBox::valueChanged, this, [this] { rbPageCellSize->setChecked(true); });
  pcSelect->addWidget(p9);

  // Buttons.
  auto* buttons = new QHBoxLayout;
  auto* brand = new QLabel(QStringLiteral("TAGWELL"), this);
  brand->setEnabled(false);
  buttons->addWidget(brand);
  buttons->addStretch();
  btnPre = Named(new QPushButton(T("< 이전단계(&B)", "< &Back"), this), NameOf(TJobControl::btnPre));
  btnNext = Named(new QPushButton(T("다음단계(&N) >", "&Next >"), this), NameOf(TJobControl::btnNext));
  btnOK = Named(new QPushButton(T("적용(&A)", "&Apply"), this), NameOf(TJobControl::btnOK));
  btnCancel = Named(new QPushButton(T("취소(&C)", "&Cancel"), this), NameOf(TJobControl::btnCancel));
  for (QPushButton* b : {btnPre, btnNext, btnOK, btnCancel}) {
    // In a dialog a push button with auto-default on becomes the default when it has the focus.
    // Turned off, Enter stays with the default set below.
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  btnCancel->setDefault(true);
  main->addLayout(buttons);
  connect(btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
  connect(btnPre, &QPushButton::clicked, this, [this] { btnPreClick(); });
  connect(btnOK, &QPushButton::clicked, this, [this] {
    // Recipients from a workbook are finished on the page that pairs its columns with the fields.
    if (PageIndex() == 1 && WizardType() == wtRecipient && rdNo->isChecked() && OpenWorkbook) {
      // The result is not needed: if no columns came back, page 1 stays open and the choice can be
      // made again.
      PairWorkbook();
      return;
    }
    done(mrOk);
  });
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

// The row of the selected item, read as a wt constant, or -1 when nothing is selected.
int TWizardForm::WizardType() const {
  const QList<QListWidgetItem*> s = ItemsLV->selectedItems();
  return s.isEmpty() ? -1 : ItemsLV->row(s.front());
}

int TWizardForm::PageIndex() const {
  return pcSelect->currentIndex();
}

// Switches the page and its heading. The buttons are reset for page 0 alone; for the other pages
// the caller sets them, since the same page can be reached with different ones.
void TWizardForm::ShowPage(int Idx) {
  pcSelect->setCurrentIndex(Idx);
  if (Idx >= 0 && Idx < int(std::size(kPages))) {
    const bool en = Application.IsEnglish();
    labTitle->setText(QString::fromUtf8(en ? kPages[Idx].TitleE : kPages[Idx].Title));
    labExplain->setText(QString::fromUtf8(en ? kPages[Idx].ExplainE : kPages[Idx].Explain));
  }
  // Has to follow setCurrentIndex, because BarcodePreview decides by the current page which
  // settings it reads.
  if (Idx == 8) BarcodePreview();
  if (Idx == 0) {
    btnPre->show();
    btnPre->setEnabled(false);
    btnNext->show();
    btnNext->setEnabled(false);
    btnOK->hide();
  }
}

// FLast makes the next click on btnNext close the dialog, and the caption tells so. Steps that
// lead back have to clear it.
void TWizardForm::SetLast(bool Last) {
  FLast = Last;
  btnNext->setText(Last ? T("완성", "Finish") : T("다음단계(&N) >", "&Next >"));
}

// Without a selected kind nothing happens. Page 0 branches by kind; text, rich text, barcode and
// table then meet on the range page 4, while recipients go from the samples on 7 to the data
// source on 1.
void TWizardForm::btnNextClick() {
  const int type = WizardType();
  if (type < 0) return;
  // Switched on ahead of the branches; those that give up and stay on page 0 switch it off again
  // before returning.
  btnPre->setEnabled(true);
  cbImgAlign->hide();
  const int page = PageIndex();
  // Page 6 is left out although it is a last page, because FinishSerial must fill FParam before
  // the dialog closes.
  if (FLast && page != 6) {
    done(mrOk);
    return;
  }
  switch (page) {
  case 0:
    switch (type) {
    case wtText:
      ShowPage(3);
      txtText->setFocus();
      break;
    case wtRichText:
      ShowPage(5);
      RTF->setFocus();
      break;
    case wtPicture: {
      // No callback and no file chosen come to the same thing: the wizard stays on page 0.
      const QString file = ChoosePicture ? ChoosePicture() : QString();
      if (file.isEmpty()) {
        btnPre->setEnabled(false);
        return;
      }
      lbImgPath->setText(file);
      ShowPage(4);
      cbImgAlign->show();
      SetLast(true);
      break;
    }
    case wtSerial:
      ShowPage(6);
      pgSerial->setCurrentWidget(InputSerial);
      txtNHead->setFocus();
      SetLast(true);
      // Called directly, since setCurrentWidget sends no signal when the number tab is already in
      // front.
      NumberPreview();
      break;
    case wtSender:
    case wtRecipient:
      // False means that the sample folder is missing. Otherwise EnterSamples has already shown
      // page 7 itself.
      if (!EnterSamples()) {
        btnPre->setEnabled(false);
        return;
      }
      // For a sender the sample is the last question, so Apply takes the place of Next; a
      // recipient still has to choose the source of the data.
      if (type == wtSender) {
        btnNext->hide();
        btnOK->show();
      }
      break;
    case wtBarcode:
      ShowPage(8);
      BarcodeData->setFocus();
      break;
    default:
      ShowPage(9);
      break;
    }
    break;
  case 3:
  case 5:
  case 8:
  case 9:
    ShowPage(4);
    SetLast(true);
    break;
  case 6:
    FinishSerial();
    break;
  case 7:
    if (type == wtRecipient) {
      ShowPage(1);
      btnNext->hide();
      btnOK->show();
    }
    break;
  default:
    break;
  }
}

namespace {

// A field of the address sample as the person's language names it; the sample names its fields
// in Korean whatever the language.
QString FieldTitle(const QString& Field, bool English) {
  // The Korean names are matched exactly, so 주소1 becomes Address 1 in English.
  static const std::pair<const char*, const char*> titles[] = {{"주소1", "Address 1"},
                                                               {"주소2", "Address 2"},
                                                               {"직장명", "Company"},
                                                               {"이름", "Name"},
                                                               {"우편번호", "Zip code"}};
  if (English)
    for (const auto& [korean, english] : titles)
      if (Field == QString::fromUtf8(korean)) return QString::fromLatin1(english);
  // Reached for Korean, and for a field that the table does not list, which then keeps its name.
  return Field;
}

} // namespace

// Asks OpenWorkbook for the column captions, proposes a column for each sample field and shows the
// pairs on page 2. The callback must be set, as the btnOK handler checks. With no columns it
// returns false and leaves the earlier rows untouched.
bool TWizardForm::PairWorkbook() {
  const QStringList columns = OpenWorkbook();
  if (columns.isEmpty()) return false;
  auto* form = static_cast<QFormLayout*>(FLinkFields->layout());
  // removeRow also deletes the widgets of the row, so the pointers in FieldColumns are dead
  // afterwards and are cleared at once.
  while (form->rowCount() > 0)
    form->removeRow(0);
  FieldColumns.clear();
  // A column whose heading names the field is proposed for it, each column for one field only:
  // the same name first, then a heading within the name or the name within the heading.
  auto heading = [&](int Column) { return columns[Column].section(QStringLiteral(" - "), 1).trimmed(); };
  // The column proposed for each field, with -1 for none; taken marks the columns already given
  // away.
  std::vector<int> proposed(size_t(SampleFields.size()), -1);
  std::vector<bool> taken(size_t(columns.size()), false);
  // The exact pass runs over the whole field list before the loose one. With the headings
  // "Address" and "Address 2", the field Address 2 gets its own column first, and Address 1 then
  // takes "Address", which its name contains.
  for (const bool exact : {true, false})
    for (int f = 0; f < SampleFields.size(); ++f) {
      if (proposed[size_t(f)] >= 0) continue;
      const QString field = SampleFields[f];
      const QString title = FieldTitle(field, true);
      for (int c = 0; c < columns.size(); ++c) {
        // The heading is what follows the first " - " in the caption: "B - Name" gives "Name". A
        // caption without that separator gives an empty heading.
        const QString h = heading(c);
        // Both names of the field are tried. The loose test refuses an empty heading, because a
        // string counts as containing the empty string and such a column would fit whatever field
        // came first.
        bool fits = false;
        // A workbook headed in either language.
        for (const QString& name : {field, title})
          fits = fits || (exact ? h.compare(name, Qt::CaseInsensitive) == 0
                                : !h.isEmpty() && (name.contains(h, Qt::CaseInsensitive) ||
                                                   h.contains(name, Qt::CaseInsensitive)));
        // The first free column that fits wins, so among equal headings the leftmost is proposed.
        if (taken[size_t(c)] || !fits) continue;
        proposed[size_t(f)] = c;
        taken[size_t(c)] = true;
        break;
      }
    }
  for (int f = 0; f < SampleFields.size(); ++f) {
    auto* box = new QComboBox(FLinkFields);
    box->setObjectName(QStringLiteral("cbField%1").arg(f));
    box->addItem(T("(사용않음)", "(none)"));
    box->addItems(columns);
    // Row 0 is the "none" entry, so columns are shifted by one: column 2 selects row 3, and -1
    // selects row 0.
    box->setCurrentIndex(proposed[size_t(f)] + 1);
    form->addRow(FieldTitle(SampleFields[f], Application.IsEnglish()) + QStringLiteral(" :"), box);
    FieldColumns.push_back(box);
  }
  ShowPage(2);
  btnPre->show();
  btnPre->setEnabled(true);
  btnNext->hide();
  btnOK->show();
  return true;
}

// Undoes the shift made in PairWorkbook: row 3 gives column 2 and the "none" row gives -1. The
// order is that of SampleFields, and the result is empty before a workbook was paired.
std::vector<int> TWizardForm::PairedColumns() const {
  std::vector<int> out;
  for (QComboBox* box : FieldColumns)
    out.push_back(box->currentIndex() - 1);
  return out;
}

// Finds the way back from the current page, and for the range page from the kind as well, as no
// history of visited pages is kept.
void TWizardForm::btnPreClick() {
  const int type = WizardType();
  switch (PageIndex()) {
  case 2:
    // Back to the choice of the data; the workbook stays open in the data window.
    ShowPage(1);
    btnPre->show();
    btnNext->hide();
    btnOK->show();
    break;
  case 1:
    // The samples are drawn again from the folder; the layout recorded before stays.
    if (OnShowSamples) OnShowSamples();
    // With no samples left in the folder there is nothing to go back to, so page 1 stays.
    if (!BuildSampleStrip()) break;
    // The folder may hold fewer samples than before: a choice of 5 with three files left becomes
    // 2.
    DragNum = std::min(DragNum, int(lstFile.size()) - 1);
    // Marks without SelectSample, which would report the sample through OnSampleChosen and so
    // replace the recorded layout.
    MarkSample();
    rdYes->setChecked(true);
    IsSelDirectDB = false;
    btnOK->hide();
    btnNext->show();
    btnNext->setEnabled(true);
    ShowPage(7);
    break;
  case 4:
    if (type == wtPicture) {
      SetLast(false);
      break;
    }
    SetLast(false);
    // The reverse of the step that leads to page 4; the last case, 9, is the table.
    ShowPage(type == wtText ? 3 : type == wtRichText ? 5 : type == wtBarcode ? 8 : 9);
    break;
  case 6:
  case 8:
    SetLast(false);
    ShowPage(0);
    break;
  default:
    SetLast(false);
    // Besides changing the page this brings btnNext back and hides btnOK, which undoes the swap
    // made for a sender on page 7.
    ShowPage(0);
    break;
  }
}

// Draws the objects of a sample file at a reduced size on a white 170 by 100 picture. A file that
// cannot be opened, holds no objects or fails while being read gives the plain white picture, so
// the caller has no error to handle.
QImage WizardSamplePreview(const QString& FileName, TDataWindowLink* Data) {
  QImage picture(170, 100, QImage::Format_RGB32);
  picture.fill(Qt::white);
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly)) return picture;
  try {
    // The objects need a document and a page to live in; this one is local and goes away with them
    // at the end of the block.
    TPqCustomReportPmm scratch;
    scratch.SetDataWindow(Data);
    TEditScope build(scratch, TEditMode::Build);
    build.KeepUntilFreed();
    TPqPage* page = scratch.GetPages()->Add(QStringLiteral("1"));
    TMemoryStream container(file.readAll());
    container.SetPosition(0);
    const std::vector<TPqControl*> objects = ReadCopyBuffer(container, *page);
    if (objects.empty()) return picture;
    // The sample lies where it was saved; the cell shows it from its top-left corner.
    QPoint least(std::numeric_limits<int>::max(), std::numeric_limits<int>::max());
    // Both coordinates start at the largest int, so the first object sets them and later ones can
    // lower them.
    for (TPqControl* o : objects) {
      const TRect r = o->DisplayRect();
      least.setX(std::min(least.x(), r.Left));
      least.setY(std::min(least.y(), r.Top));
    }
    // Local to the try block, so it is destroyed before the handler fills the picture again.
    QPainter painter(&picture);
    // Halved to match the 50 passed to Picture below. A corner at 200, 120 gives a shift of -90,
    // -50; drawn at half size it falls on 100, 60 and so ends up at 10, 10, a small margin.
    painter.translate(10 - least.x() / 2.0, 10 - least.y() / 2.0);
    TCanvas canvas(&painter, scratch.DesignPixelsPerInch());
    page->Render(canvas, TRenderContext::Picture(rtExport, 50, scratch.DesignPixelsPerInch(), false, false));
  } catch (const std::exception&) {
    // A damaged sample shows an empty cell; choosing it records no layout.
    picture.fill(Qt::white);
  }
  return picture;
}

// Shows the samples for a sender or a recipient on page 7. It returns false, after a message, when
// the folder is missing, and true otherwise, even if the folder holds no samples.
bool TWizardForm::EnterSamples() {
  const bool sender = WizardType() == wtSender;
  SampleFolder = ProgramPath(QStringLiteral("sample\\") +
                             (sender ? QStringLiteral("발신자용") : QStringLiteral("수신자용")));
  if (!QDir(SampleFolder).exists()) {
    MessageBoxW(this,
                T("「%1」 폴더가 없습니다.\n프로그램을 다시 설치하십시오",
                  "The folder \"%1\" is missing.\nInstall the "
                  "program again.")
                    .arg(SampleFolder),
                T("해당 폴더 없음", "Folder missing"), MB_OK | MB_ICONSTOP);
    return false;
  }
  if (OnShowSamples) OnShowSamples();
  ShowPage(7);
  // The button and the flag are reset together, since setChecked does not run the clicked handler
  // that sets the flag.
  rdYes->setChecked(true);
  IsSelDirectDB = false;
  // The page is up but empty, and no sample is reported as chosen.
  if (!BuildSampleStrip()) return true;
  // The choice from an earlier visit is kept as far as the list allows: 5 with three files becomes
  // 2.
  DragNum = std::min(DragNum, int(lstFile.size()) - 1);
  SelectSample(DragNum);
  return true;
}

// Reads the sample folder again and replaces the whole strip, cells and mark included. Returns
// whether there is a sample to choose; callers must bring DragNum into range afterwards, as the
// new list may be shorter.
bool TWizardForm::BuildSampleStrip() {
  lstFile = QDir(SampleFolder).entryList({QStringLiteral("*.lds")}, QDir::Files, QDir::Name);
  // The old cells belong to the old strip, which setWidget deletes below, so their pointers are
  // dropped first.
  SamplePreviews.clear();
  auto* strip = new QWidget;
  strip->setObjectName(QStringLiteral("SampleStrip"));
  for (int i = 0; i < lstFile.size(); ++i) {
    auto* cell =
        new TSampleCell(strip, WizardSamplePreview(QDir(SampleFolder).filePath(lstFile[i]), SampleData),
                        [this, i] { SelectSample(i); });
    cell->setObjectName(QStringLiteral("Sample%1").arg(i));
    cell->setToolTip(QFileInfo(lstFile[i]).completeBaseName());
    // Placed by hand side by side; MarkSample works out the place of the mark from the same step
    // of 170.
    cell->move(170 * i, 0);
    SamplePreviews.push_back(cell);
  }
  shpSelect = new TSampleMark(strip);
  shpSelect->setObjectName(QStringLiteral("shpSelect"));
  shpSelect->setVisible(!lstFile.isEmpty());
  // One cell wide even when empty. The mark starts at 110 and is 20 high, so it ends at 130,
  // within the height of 132.
  strip->setFixedSize(std::max<int>(170 * int(lstFile.size()), 170), 132);
  // The scroll area takes ownership of the new strip and deletes the one it held.
  sbSample->setWidget(strip);
  MarkSample();
  return !lstFile.isEmpty();
}

// The cast holds because BuildSampleStrip puts nothing but TSampleCell objects into
// SamplePreviews.
void TWizardForm::MarkSample() {
  for (size_t i = 0; i < SamplePreviews.size(); ++i)
    static_cast<TSampleCell*>(SamplePreviews[i])->SetChosen(int(i) == DragNum);
  // Centred under the cell: for sample 2, 340 + 85 - 10 = 415, with the cell starting at 340.
  if (shpSelect) shpSelect->move(DragNum * 170 + 85 - shpSelect->width() / 2, 110);
}

// An index outside the list is ignored. DragNum and the marking are up to date before
// OnSampleChosen runs with the full path.
void TWizardForm::SelectSample(int Index) {
  if (Index < 0 || Index >= lstFile.size()) return;
  DragNum = Index;
  MarkSample();
  if (OnSampleChosen) OnSampleChosen(QDir(SampleFolder).filePath(lstFile[Index]));
}

QString TWizardForm::NumberPreviewText() const {
  // The first label of the run shows the start number, padded as the numbering pads it.
  return SerialLabelText(SerialParamOf(txtNHead, txtNTail, spnNStart, spnNEnd, spnNGab), 1,
                         chkEqal->isChecked());
}

// FPreview keeps the image that was drawn last. The size is raised to at least 300 by 70, so a
// label not yet laid out still gets a usable picture.
void TWizardForm::NumberPreview() {
  FPreview = SerialTextPreview(ImgPreSerial->size().expandedTo(QSize(300, 70)), CanFont, NumberPreviewText());
  ImgPreSerial->setPixmap(QPixmap::fromImage(FPreview));
}

// Lets SerialStepFollowsRange settle the step first, so that the preview is drawn with the new
// one. EndEdit, true when the end was changed, is passed on for numbers alone.
void TWizardForm::SerialGapRule(bool Barcodes, bool EndEdit) {
  if (Barcodes) {
    SerialStepFollowsRange(spnBStart, spnBEnd, spnBGab, false, false);
    BarcodePreview();
  } else {
    SerialStepFollowsRange(spnNStart, spnNEnd, spnNGab, EndEdit, false);
    NumberPreview();
  }
}

// An empty or blank field falls back to the placeholder, so the preview has something to draw.
QString TWizardForm::SingleBarcodeText() const {
  QString text = BarcodeData->text().trimmed();
  if (text.isEmpty()) text = BarcodeData->placeholderText();
  const int type = TypeCB->currentIndex();
  // Longer text is cut to the length of the code: "123456789" becomes "12345678" for EAN-8, and
  // EAN-13 keeps 13 characters.
  if (type == bcCodeEAN8 && text.size() > 8) text.truncate(8);
  if (type == bcCodeEAN13 && text.size() > 13) text.truncate(13);
  return text;
}

// Does more than draw: it writes the settings into FBarcode, the object FParam.Barcode points to,
// so the last call also decides what the user of FParam finds there.
void TWizardForm::BarcodePreview() {
  const bool single = PageIndex() == 8;
  QLabel* target = single ? picPreview : ImgPreSerial;
  if (single) {
    // A combo box without a current row reports -1, which is raised to the first type before the
    // cast.
    FBarcode->SetBarCodeType(static_cast<TBarCodeType>(std::max(0, TypeCB->currentIndex())));
    FBarcode->SetText(SingleBarcodeText());
    FBarcode->SetHumanReadable(ViewTextCB->isChecked() ? poCenter : poNone);
    FBarcode->SetChecksum(CalcCheckSumCB->isChecked());
    FBarcode->SetRatio(ZRatio->value());
  } else {
    SetSerialBarcode(*FBarcode, cbBType->currentIndex(),
                     SerialParamOf(txtBHead, txtBTail, spnBStart, spnBEnd, spnBGab));
    // FBarcode has been brought up to date, but the shared label shows the number preview while
    // that tab is in front, so it is left alone.
    if (pgSerial->currentWidget() != InputBarcode) return;
  }
  FPreview = BarcodePreviewImage(target->size().expandedTo(QSize(300, 70)), *FBarcode,
                                 !single || ViewTextCB->isChecked());
  target->setPixmap(QPixmap::fromImage(FPreview));
}

// Lowers a cell width or height that does not suit the label, with LabW or LabH as the label size
// and the number of columns or rows as the divisor of the space.
void TWizardForm::LimitCellSize(bool Columns) {
  QDoubleSpinBox* size = Columns ? spnColWidth : spnRowHeight;
  const int count = Columns ? udCols->value() : udRows->value();
  const int label = Columns ? LabW : LabH;
  // Without a label size there is nothing to measure against.
  if (label <= 0) return;
  const double limit = WizardCellLimit(label, count, size->value());
  if (limit != size->value()) {
    // The size box's own handler would check rbFixCellSize and call back here, although perhaps
    // just the number of columns or rows was changed.
    const QSignalBlocker block(size);
    // The maximum must not fall below the minimum: a limit of 0.5 with a minimum of 1 leaves 1 as
    // the maximum, and setValue then clamps to 1.
    size->setMaximum(std::max(size->minimum(), limit));
    size->setValue(limit);
  }
}

// A new first label makes the range start over with that one label. With a maximum of 12 and a
// first label of 5, the last label may run from 5 to 12 and is set to 5, and the count becomes 1.
void TWizardForm::RangeEdit1Change() {
  RangeCaption->setChecked(true);
  const int first = RangeEdit1->value();
  // Their handlers would recompute each other from values that are only half updated here.
  const QSignalBlocker b3(RangeEdit3), b2(RangeEdit2);
  RangeEdit3->setMinimum(first);
  RangeEdit3->setMaximum(std::max(first, RangeEdit1->maximum()));
  RangeEdit3->setValue(first);
  // The labels left from the first one on: 12 - 5 + 1 = 8.
  RangeEdit2->setMaximum(std::max(1, RangeEdit1->maximum() - first + 1));
  RangeEdit2->setValue(RangeEdit3->value() - first + 1);
}

// Stores the tag in TextAlign, which both pages share, and shows it on the button and in its menu.
// On the rich page the alignment goes to the paragraphs of the selection or cursor, on the plain
// page to the whole text.
void TWizardForm::SetTextAlign(bool Rich, int Tag) {
  TextAlign = Tag;
  QPushButton* button = Rich ? btnRTFHSort : btnHSort;
  button->setText(Tag == 0 ? T("왼쪽", "Left") : Tag == 1 ? T("가운데", "Center") : T("오른쪽", "Right"));
  for (QAction* a : button->menu()->actions())
    a->setChecked(a->data().toInt() == Tag);
  const Qt::Alignment a = Tag == 0 ? Qt::AlignLeft : Tag == 1 ? Qt::AlignHCenter : Qt::AlignRight;
  if (Rich) {
    RTF->setAlignment(a);
    RTF->setFocus();
  } else {
    // setAlignment works on selected paragraphs, so the plain page selects everything first;
    // moving the cursor to the end then drops the selection.
    txtText->selectAll();
    txtText->setAlignment(a);
    txtText->moveCursor(QTextCursor::End);
    txtText->setFocus();
  }
}

// Applies the tool bar's state. The rich page merges it into the selection or the cursor's format,
// the plain page gives the entire field one font.
void TWizardForm::ApplyTextFormat(bool Rich) {
  QComboBox* name = Rich ? cbRTFFN : cboFN;
  QComboBox* size = Rich ? cbRTFFS : cbFS;
  bool ok = false;
  const int points = size->currentText().toInt(&ok);
  if (Rich) {
    QTextCharFormat f;
    f.setFontFamilies({name->currentText()});
    // The size box can be typed into; text such as "abc" or 0 leaves the present size alone while
    // the rest is still applied.
    if (ok && points > 0) f.setFontPointSize(points);
    f.setFontWeight(btnRTFBold->isChecked() ? QFont::Bold : QFont::Normal);
    f.setFontItalic(btnRTFItalic->isChecked());
    f.setFontUnderline(btnRTFUnderline->isChecked());
    RTF->mergeCurrentCharFormat(f);
    RTF->setFocus();
    return;
  }
  // Starts from the present font, so that what the tool bar does not set is kept.
  QFont f = txtText->font();
  f.setFamily(name->currentText());
  if (ok && points > 0) f.setPointSize(points);
  f.setBold(btnBold->isChecked());
  f.setItalic(btnItalic->isChecked());
  f.setUnderline(btnUnderline->isChecked());
  txtText->setFont(f);
}

// Copies the fields of the tab in front into FParam and closes the dialog. The type of barcode is
// not copied here; BarcodePreview passes it to SetSerialBarcode together with FBarcode.
void TWizardForm::FinishSerial() {
  const bool barcodes = pgSerial->currentWidget() == InputBarcode;
  QSpinBox* s = barcodes ? spnBStart : spnNStart;
  QSpinBox* e = barcodes ? spnBEnd : spnNEnd;
  QSpinBox* g = barcodes ? spnBGab : spnNGab;
  // The texts are tested, not the values, because a spin box that was emptied can still report its
  // former number. An empty one ends the wizard as cancelled.
  if (s->text().trimmed().isEmpty() || e->text().trimmed().isEmpty() || g->text().trimmed().isEmpty()) {
    done(mrCancel);
    return;
  }
  FParam.IsSerial = !barcodes;
  FParam.IsBarcode = barcodes;
  FParam.StrHead = barcodes ? txtBHead->text() : txtNHead->text();
  FParam.StrTail = barcodes ? txtBTail->text() : txtNTail->text();
  FParam.NumStart = s->value();
  FParam.NumEnd = e->value();
  FParam.NumGab = g->value();
  // Barcodes take equal digits regardless; for numbers the check box decides.
  FParam.Eqal = barcodes || chkEqal->isChecked();
  FParam.FromLabel = spnLabelStart->value();
  done(mrOk);
}
