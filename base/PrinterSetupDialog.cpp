/*
 * Runs the print dialog: ShowPrinterSetup builds the form, loads the queues and the caller's
 * parameters, shows it and, after OK, writes the choices back. Choosing a queue goes through
 * PrinterChange, which refreshes the status and then loads the offsets kept for that printer. Page
 * and label lists are checked on leaving their edit and again on OK, and the complaint panel being
 * shown is what blocks OK. StoreParam relies on that check when it parses the text again.
 * IsLoading keeps handlers from writing to the device while the controls are being filled.
 */
#include "base/PrinterSetupDialog.h"

#include "base/Localization.h"
#include "base/PqIni.h"
#include "base/PrinterOffsets.h"
#include "platform/Application.h"
#include "platform/Canvas.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

namespace {

QString ReadUser(const QString& Section, const QString& Key) {
  return ReadIniValue("User", Section, Key);
}

void WriteUser(const QString& Section, const QString& Key, const QString& Value) {
  WriteIniValue("User", Section, Key, Value);
}

// The last step the dialog reached, for support: a print that hangs leaves it behind.
void Mark(const QString& Step) {
  // Each call overwrites the same key, so the value left behind is the last step reached and not a
  // log.
  WriteUser("Printer", "PrintError", Step);
}

// Reads with the C locale, so the decimal sign is a point whatever the user's system uses. On
// failure Value is left alone, which lets PrinterChange keep what a control already shows.
bool ToDouble(const QString& Text, double& Value) {
  bool ok = false;
  double v = QLocale::c().toDouble(Text.trimmed(), &ok);
  if (ok) Value = v;
  return ok;
}

QString FloatText(double Value) {
  return QString::number(Value, 'g', 15);
}
// PrinterChange compares the stored text with "True" exactly, so the spelling here must not
// change.
QString BoolText(bool Value) {
  return Value ? QStringLiteral("True") : QStringLiteral("False");
}

QIcon PrinterIcon(int Index) {
  static const char* const names[] = {"PrinterLocal", "PrinterNetwork", "PrinterDefault",
                                      "PrinterNetworkDefault"};
  return QIcon(ProgramPath(QString("Image\\%1.xpm").arg(names[std::clamp(Index, 0, 3)])));
}

// Printer items: the printer's icon (network + 2 x default) and its name.
class TPrinterItemDelegate : public QStyledItemDelegate {
public:
  TPrinterItemDelegate(int Height, QObject* Parent) : QStyledItemDelegate(Parent), FHeight(Height) {}
  // The width follows the text, but the height is fixed by the form, which scales it to the
  // screen's resolution.
  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    return QSize(QStyledItemDelegate::sizeHint(Option, Index).width(), FHeight);
  }
  void paint(QPainter* P, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    const bool selected = Option.state & QStyle::State_Selected;
    P->fillRect(Option.rect, Option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
    QRect r = Option.rect.adjusted(1, 1, -1, -1);
    const int icon = 16;
    // Centres the 16-pixel icon. A row 20 high leaves 18 inside the border, so m is 1 for the icon
    // and then 2 for the text, which starts 2 + 16 + 4 = 22 pixels from the left.
    int m = (r.height() - icon) / 2;
    const QIcon ic = qvariant_cast<QIcon>(Index.data(Qt::DecorationRole));
    ic.paint(P, QRect(r.left() + m, r.top() + m, icon, icon));
    m += 1;
    P->setPen(Option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    QRect text(r.left() + m + icon + 2 * m, r.top(), r.width() - icon - 3 * m, r.height());
    P->drawText(text, Qt::AlignVCenter | Qt::AlignLeft, Index.data(Qt::DisplayRole).toString());
  }

private:
  int FHeight;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Unit routines

void SplitPieces(const QString& Text, QChar Separator, QStringList& List) {
  // Cuts at each separator and drops empty pieces: "1,,3," gives "1" and "3". Pieces are appended,
  // so whatever List already holds stays in front.
  QString rest = Text;
  int p;
  while ((p = rest.indexOf(Separator)) >= 0) {
    if (p > 0) List.append(rest.left(p));
    rest = rest.mid(p + 1);
  }
  if (!rest.isEmpty()) List.append(rest);
}

QString StripChars(const QString& Text, const QString& Chars) {
  QString r;
  for (QChar c : Text)
    if (!Chars.contains(c)) r.append(c);
  return r;
}

QString RemoveSpaces(const QString& Text) {
  return StripChars(Text, " ");
}

void ShowWarning(const QString& Text) {
  MessageBeep();
  MessageBoxW(nullptr, Text, Application.Title, MB_OK | MB_ICONWARNING);
}

// Multiplies in 64 bits and caps at INT_MAX, so large counts cannot wrap to a negative limit.
// Negative counts are taken as 0. For example, 3 sheets of 24 labels give 72.
int HighestLabelNumber(int Sheets, int LabelsPerSheet) {
  const long long labels = static_cast<long long>(std::max(0, Sheets)) * std::max(0, LabelsPerSheet);
  return static_cast<int>(std::min<long long>(labels, INT_MAX));
}

// Turns a list such as "1,3,5-7" into 1, 3, 5, 6, 7, in the order typed and with repeats kept.
// Blank text gives an empty list, while malformed text throws EConvertError. An upper limit is not
// known here; ValidateRanges applies it.
std::vector<int32_t> ParsePageRanges(const QString& Text) {
  std::vector<int32_t> result;
  if (StripChars(Text, " \t").isEmpty()) return result;
  auto number = [](const QString& s) {
    bool ok = false;
    // Leading blanks are allowed, as the usual integer conversion allows them.
    int v = s.trimmed().toInt(&ok);
    // toInt also fails on a number too large for an int, so overflow is reported like any other
    // bad text.
    if (!ok) throw EConvertError(QString());
    return v;
  };
  QStringList pieces;
  SplitPieces(Text, ',', pieces);
  for (const QString& piece : pieces) {
    if (!piece.contains('-')) {
      result.push_back(number(piece));
      continue;
    }
    // "5-" or "-5" or "1-2-3" names no range: an error rather than a silent page 0.
    const QStringList parts = piece.split('-');
    // "1-2-3" splits into three parts and stops here. "5-" and "-5" do split into two, but one of
    // them is empty and fails in number().
    if (parts.size() != 2) throw EConvertError(QString());
    const int a = number(parts[0]), b = number(parts[1]);
    if (b < a) throw EConvertError(QString());
    // Limits how far one range may stretch, so a typing slip such as "1-2000000000" does not fill
    // the memory. The subtraction is done in 64 bits so that it cannot overflow.
    if (int64_t(b) - a > 1000000) throw EConvertError(QString());
    // The counter is 64 bits wide because b may be INT_MAX; an int counter would overflow before
    // the loop could end.
    for (int64_t v = a; v <= b; ++v)
      result.push_back(int32_t(v));
  }
  // Text made only of commas has no pieces and ends here as an error. Only the first number is
  // tested for 0; a later 0, as in "3,0", is caught by the lowest-value test in ValidateRanges.
  if (result.empty() || result.front() == 0) throw EConvertError(QString());
  return result;
}

// Matches one whole value, not bits: 8 gives the paper jam text, while 24 (8 + 16) is in no row
// and gives an empty string.
QString PrinterStatusText(uint32_t Status) {
  static const struct {
    uint32_t Value;
    const char* Korean;
    const char* English;
  } table[] = {{0, "준비됨", "Ready"},
               {1, "정지", "Paused"},
               {2, "Error", "Error"},
               {4, "삭제 보류 중.....", "Pending Deletion....."},
               {8, "용지 걸림", "Paper Jam"},
               {16, "용지 배출", "Paper Out"},
               {32, "용지 수동 공급", "Manual Feed"},
               {64, "용지가 없음", "Paper Problem"},
               {128, "오프라인", "Offline"},
               {256, "IO 활성", "IO Active"},
               {512, "사용중", "Busy"},
               {1024, "인쇄 중", "Printing"},
               {2048, "Out Bin Full", "Out Bin Full"},
               {4096, "사용할 수 없음", "Not Available"},
               {8192, "대기 중...", "Waiting....."},
               {16384, "제어 중", "Processing"},
               {32768, "초기화하는 중.....", "Initializing....."},
               {65536, "중비 중", "Warming Up"},
               {131072, "토너가 얼마 없음", "Toner Low"},
               {262144, "토너가 없음", "No Toner"},
               {524288, "페이지 펀트", "Page Punt"},
               {1048576, "사용자의 간섭", "User Intervention"},
               {2097152, "메모리를 초과함", "Out Of Memory"},
               {4194304, "문이 열려 있음", "Door Open"}};
  for (const auto& t : table)
    if (t.Value == Status) return Tr(t.Korean, t.English);
  return QString();
}

// ---------------------------------------------------------------------------------------------
// Collation picture

void TCollatePicture::paintEvent(QPaintEvent*) {
  // Draws what collating does. Collated shows two stacks of three sheets numbered 1, 2, 3;
  // otherwise there are three stacks of two sheets, with the same number within a stack.
  QPainter p(this);
  p.setFont(font());
  const int sheetW = 19, sheetH = 24, dx = 10, dy = 8;
  const int stacks = Collated ? 2 : 3, sheets = Collated ? 3 : 2;
  const int stackW = sheetW + dx * (sheets - 1), stackH = sheetH + dy * (sheets - 1);
  const int slot = width() / stacks;
  QPainterPath remaining;
  remaining.addRect(rect());
  for (int s = 0; s < stacks; ++s) {
    // In the 128 x 48 picture a collated stack is 39 wide and 40 high in a slot of 64, so the
    // stacks start at x = 12 and x = 76. The front sheet lies at y = 20, and each sheet behind it
    // moves 10 right and 8 up.
    const int left = s * slot + (slot - stackW) / 2;
    const int top = (height() - stackH) / 2 + dy * (sheets - 1);
    // The first sheet lies in front: each drawn sheet is cut out of what is left to draw.
    for (int k = 0; k < sheets; ++k) {
      const QRect sheet(left + k * dx, top - k * dy, sheetW, sheetH);
      p.save();
      p.setClipPath(remaining);
      p.fillRect(sheet, palette().color(QPalette::Base));
      p.setPen(palette().color(QPalette::Light));
      p.drawLine(sheet.topLeft(), sheet.topRight());
      p.drawLine(sheet.topLeft(), sheet.bottomLeft());
      p.setPen(palette().color(QPalette::Dark));
      p.drawLine(sheet.bottomLeft(), sheet.bottomRight());
      p.drawLine(sheet.topRight(), sheet.bottomRight());
      p.setPen(palette().color(QPalette::WindowText));
      const int number = Collated ? k + 1 : s + 1;
      p.drawText(sheet.adjusted(0, 0, -3, -2), Qt::AlignRight | Qt::AlignBottom, QString::number(number));
      p.restore();
      QPainterPath cut;
      cut.addRect(sheet);
      // Without this cut, the sheets drawn later, which lie further back, would paint over the
      // front one.
      remaining = remaining.subtracted(cut);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The form

TfrmPqPrinterSetup::TfrmPqPrinterSetup(TPqPrintDevice& Device, QWidget* Parent)
    : QDialog(Parent ? Parent : QApplication::activeWindow()), FDevice(Device) {
  setObjectName("frmPqPrinterSetup");
  setWindowTitle("프린터 설정");
  auto label = [](const char* name, const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
  };

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  TabSheet1 = new QWidget;
  TabSheet1->setObjectName("TabSheet1");
  PageControl1->addTab(TabSheet1, "기본");

  // Printer
  gbxPrinter = new QGroupBox("프린터", TabSheet1);
  gbxPrinter->setObjectName("gbxPrinter");
  lblName = label("lblName", "이름(&N):", gbxPrinter);
  cbxPrinters = new QComboBox(gbxPrinter);
  cbxPrinters->setObjectName("cbxPrinters");
  cbxPrinters->setMinimumWidth(260);
  lblName->setBuddy(cbxPrinters);
  lblStatus = label("lblStatus", "상태:", gbxPrinter);
  lblType = label("lblType", "종류:", gbxPrinter);
  lblWhere = label("lblWhere", "위치:", gbxPrinter);
  lblComment = label("lblComment", "설명:", gbxPrinter);
  lStatus = label("lStatus", "", gbxPrinter);
  lType = label("lType", "", gbxPrinter);
  lWhere = label("lWhere", "", gbxPrinter);
  lComment = label("lComment", "", gbxPrinter);
  btnPrinterProperties = new QPushButton("속성(&P)...", gbxPrinter);
  btnPrinterProperties->setObjectName("btnPrinterProperties");
  btnNetwork = new QPushButton("네트워크(&W)", gbxPrinter);
  btnNetwork->setObjectName("btnNetwork");
  {
    auto* g = new QGridLayout(gbxPrinter);
    g->addWidget(lblName, 0, 0);
    g->addWidget(cbxPrinters, 0, 1);
    g->addWidget(btnPrinterProperties, 0, 2);
    g->addWidget(lblStatus, 1, 0);
    g->addWidget(lStatus, 1, 1);
    g->addWidget(btnNetwork, 1, 2);
    g->addWidget(lblType, 2, 0);
    g->addWidget(lType, 2, 1, 1, 2);
    g->addWidget(lblWhere, 3, 0);
    g->addWidget(lWhere, 3, 1, 1, 2);
    g->addWidget(lblComment, 4, 0);
    g->addWidget(lComment, 4, 1, 1, 2);
    g->setColumnStretch(1, 1);
  }

  // Offsets
  gbxGab = new QGroupBox("인쇄 위치 조절", TabSheet1);
  gbxGab->setObjectName("gbxGab");
  LeftMargin = label("LeftMargin", "왼쪽여백", gbxGab);
  LeftMargin->setToolTip("용지방향을 세로로 놓고 볼 때 왼쪽 끝에서 띄우는 정도를 입력합니다\n"
                         "(띄우는 정도가 큰 값일수록  오른쪽으로 치우쳐 출력됩니다)");
  TopMargin = label("TopMargin", "위쪽여백", gbxGab);
  TopMargin->setToolTip("용지방향을 세로로 놓고 볼 때 위쪽 끝에서 띄우는 정도를 입력합니다\n"
                        "(띄우는 정도가 큰 값일수록  아래쪽으로 치우쳐 출력됩니다)");
  // Negative offsets are allowed and move the print the other way. One decimal is shown, and the
  // arrows step by 0.2 mm.
  auto offsetSpin = [this](const char* name) {
    auto* s = new QDoubleSpinBox(gbxGab);
    s->setObjectName(name);
    s->setDecimals(1);
    s->setSingleStep(0.2);
    s->setRange(-100, 100);
    s->setSuffix(" mm");
    return s;
  };
  spnLeft = offsetSpin("spnLeft");
  spnTop = offsetSpin("spnTop");
  chkCenter = new QCheckBox("용지함 중앙에 용지놓임(&A)", gbxGab);
  chkCenter->setObjectName("chkCenter");
  chkCenter->setToolTip(
      "급지가이드가 (레이저 프린터처럼) 양쪽에 있어서 용지가 용지함 가운데에 모이는 프린터일 때 "
      "체크해 줍니다");
  {
    auto* g = new QGridLayout(gbxGab);
    g->addWidget(LeftMargin, 0, 0);
    g->addWidget(spnLeft, 0, 1);
    g->addWidget(TopMargin, 1, 0);
    g->addWidget(spnTop, 1, 1);
    g->addWidget(chkCenter, 2, 0, 1, 2);
  }

  // What to print
  gbxPageRange = new QGroupBox("인쇄범위", TabSheet1);
  gbxPageRange->setObjectName("gbxPageRange");
  // The five buttons share the group box as parent, which makes Qt keep them exclusive: checking
  // one clears the others. StoreParam relies on this when it tests them in turn.
  auto radio = [this](const char* name, const char* text) {
    auto* r = new QRadioButton(QString::fromUtf8(text), gbxPageRange);
    r->setObjectName(name);
    return r;
  };
  rbtnTest = radio("rbtnTest", "테스트 인쇄(&T)");
  rbtnAllPages = radio("rbtnAllPages", "모두(&H)");
  rbtnCurrentPage = radio("rbtnCurrentPage", "현재 페이지(&R)");
  rbtnPageRanges = radio("rbtnPageRanges", "인쇄할 페이지(&G):");
  rbtnLabelRanges = radio("rbtnLabelRanges", "인쇄할 라벨(&L)");
  rbtnAllPages->setChecked(true);
  edPageRanges = new QLineEdit(gbxPageRange);
  edPageRanges->setObjectName("edPageRanges");
  edLabelRanges = new QLineEdit(gbxPageRange);
  edLabelRanges->setObjectName("edLabelRanges");
  lblDescription =
      label("lblDescription", "페이지, 라벨 번호를 콤마로 구분하세요.\n예) 1,3,5-12", gbxPageRange);
  lblDescription->setWordWrap(true);
  edPageRanges->setMinimumWidth(70);
  edLabelRanges->setMinimumWidth(70);
  edPageRanges->setMaximumWidth(110);
  edLabelRanges->setMaximumWidth(110);
  {
    auto* g = new QGridLayout(gbxPageRange);
    g->addWidget(rbtnTest, 0, 0, 1, 2);
    g->addWidget(rbtnAllPages, 1, 0, 1, 2);
    g->addWidget(rbtnCurrentPage, 2, 0, 1, 2);
    g->addWidget(rbtnPageRanges, 3, 0);
    g->addWidget(edPageRanges, 3, 1);
    g->addWidget(rbtnLabelRanges, 4, 0);
    g->addWidget(edLabelRanges, 4, 1);
    g->addWidget(lblDescription, 5, 0, 1, 2);
    // The complaint about a list goes under the options, never over them: the user must reach
    // the options and the edits to put it right.
    pnlPageErr = new QFrame(gbxPageRange);
    pnlPageErr->setObjectName("pnlPageErr");
    pnlPageErr->setAutoFillBackground(true);
    QPalette pal = pnlPageErr->palette();
    pal.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xE1)); // 14811135 = $E1FFFF
    pal.setColor(QPalette::WindowText, Qt::black);
    pnlPageErr->setPalette(pal);
    Shape1 = new QFrame(pnlPageErr);
    Shape1->setObjectName("Shape1");
    // A plain box in grey through the palette: a style sheet would stop the dialog's font
    // reaching the text inside.
    Shape1->setFrameShape(QFrame::Box);
    Shape1->setFrameShadow(QFrame::Plain);
    pal.setColor(QPalette::WindowText, Qt::gray);
    Shape1->setPalette(pal);
    labPageErr = label("labPageErr", "", Shape1);
    pal.setColor(QPalette::WindowText, Qt::black);
    labPageErr->setPalette(pal);
    labPageErr->setAlignment(Qt::AlignCenter);
    labPageErr->setWordWrap(true);
    auto* inner = new QVBoxLayout(Shape1);
    inner->setContentsMargins(4, 4, 4, 4);
    inner->addWidget(labPageErr);
    auto* outer = new QVBoxLayout(pnlPageErr);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(Shape1);
    // Its room is kept while it is hidden, so the dialog does not jump when it shows.
    QSizePolicy keep = pnlPageErr->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    pnlPageErr->setSizePolicy(keep);
    // The panel is also a flag: btnOKClick refuses to close the dialog while it is not hidden, so
    // it has to start hidden.
    pnlPageErr->hide();
    g->addWidget(pnlPageErr, 6, 0, 1, 2);
    g->setRowStretch(7, 1);
  }

  // Copies and the rest
  gbxCopies = new QGroupBox("추가", TabSheet1);
  gbxCopies->setObjectName("gbxCopies");
  lblNumberOfPages = label("lblNumberOfPages", "인쇄:", gbxCopies);
  cbxNumberOfPages = new QComboBox(gbxCopies);
  cbxNumberOfPages->setObjectName("cbxNumberOfPages");
  cbxNumberOfPages->setEnabled(false);
  lblNumberOfCopies = label("lblNumberOfCopies", "매수:", gbxCopies);
  udNumberOfCopies = new QSpinBox(gbxCopies);
  udNumberOfCopies->setObjectName("udNumberOfCopies");
  udNumberOfCopies->setRange(1, 100);
  udNumberOfCopies->setValue(1);
  // The spin box creates its line edit itself, so it has to be looked up before it can be given a
  // name of its own.
  if (auto* e = udNumberOfCopies->findChild<QLineEdit*>()) e->setObjectName("edtNumberOfCopies");
  chbxCollate = new QCheckBox("한부씩 인쇄(&C)", gbxCopies);
  chbxCollate->setObjectName("chbxCollate");
  pbxCollate = new TCollatePicture(gbxCopies);
  pbxCollate->setObjectName("pbxCollate");
  // TCollatePicture draws its sheets in fixed pixel sizes, and this size holds either arrangement.
  pbxCollate->setFixedSize(128, 48);
  {
    // The sheets are drawn at a fixed size: their numbers keep a size that fits them, whatever
    // the dialog's font.
    QFont small = pbxCollate->font();
    small.setPixelSize(11);
    pbxCollate->setFont(small);
  }
  cbPrintLine = new QCheckBox("라벨 절단선 인쇄(&M)", gbxCopies);
  cbPrintLine->setObjectName("cbPrintLine");
  Label1 = label("Label1", "확대/축소:", gbxCopies);
  spnPrintZoom = new QSpinBox(gbxCopies);
  spnPrintZoom->setObjectName("spnPrintZoom");
  spnPrintZoom->setRange(50, 200);
  spnPrintZoom->setSuffix(" %");
  spnPrintZoom->setValue(100);
  {
    auto* g = new QGridLayout(gbxCopies);
    g->addWidget(lblNumberOfPages, 0, 0);
    g->addWidget(cbxNumberOfPages, 0, 1);
    g->addWidget(lblNumberOfCopies, 1, 0);
    g->addWidget(udNumberOfCopies, 1, 1);
    g->addWidget(chbxCollate, 2, 0);
    g->addWidget(pbxCollate, 2, 1, Qt::AlignLeft);
    g->addWidget(cbPrintLine, 3, 0, 1, 2);
    g->addWidget(Label1, 4, 0);
    g->addWidget(spnPrintZoom, 4, 1);
  }

  {
    auto* left = new QVBoxLayout;
    left->addWidget(gbxPageRange, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(gbxGab);
    right->addWidget(gbxCopies, 1);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 6);
    columns->addLayout(right, 5);
    auto* page = new QVBoxLayout(TabSheet1);
    page->addWidget(gbxPrinter);
    page->addLayout(columns, 1);
  }

  btnOK = new QPushButton("확인(&O)", this);
  btnOK->setObjectName("btnOK");
  btnOK->setDefault(true);
  btnCancel = new QPushButton("취소(&X)", this);
  btnCancel->setObjectName("btnCancel");

  // The dialog takes the size its contents ask for, again whenever the font changes (the user's
  // dialog font is set after creation): nothing is cut or overlaps at any offered size.
  PageControl1->setMinimumSize(512, 385);
  for (QPushButton* b : {btnOK, btnCancel})
    b->setMinimumSize(90, 25);
  {
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(8, 8, 8, 8);
    top->addWidget(PageControl1);
    top->addLayout(buttons);
    top->setSizeConstraint(QLayout::SetFixedSize);
  }
  pnlPageErr->setMinimumHeight(2 * QFontMetrics(font()).height() + 12);

  GetResources().LocalizeForm(this);

  // Twenty pixels at 96 dpi, scaled to the screen: at 144 dpi a row is 30 high.
  FItemHeight = Round(logicalDpiY() * 20 / 96.0);
  cbxPrinters->setItemDelegate(new TPrinterItemDelegate(FItemHeight, cbxPrinters));
  cbxNumberOfPages->addItems({Tr("범위 내의 모든 페이지", "All pages"), Tr("홀수 페이지", "Odd page"),
                              Tr("짝수 페이지", "Even pages")});
  cbxNumberOfPages->setCurrentIndex(0);

  connect(btnOK, &QPushButton::clicked, this, &TfrmPqPrinterSetup::btnOKClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // activated is sent for a choice by the user but not for setCurrentIndex. UpdateControls can
  // therefore set the row without selecting the queue again, and LoadFromParam has to call
  // PrinterChange itself.
  connect(cbxPrinters, &QComboBox::activated, this, [this] { PrinterChange(); });
  connect(btnPrinterProperties, &QPushButton::clicked, this, &TfrmPqPrinterSetup::btnPrinterPropertiesClick);
  connect(btnNetwork, &QPushButton::clicked, this, &TfrmPqPrinterSetup::btnNetworkClick);
  // clicked is not sent by setChecked either. That is why the code below can check an option while
  // the user types without PageOptionClick running and selecting or clearing the text.
  for (QRadioButton* r : {rbtnAllPages, rbtnCurrentPage, rbtnPageRanges})
    connect(r, &QRadioButton::clicked, this, [this, r] { PageOptionClick(r); });
  connect(rbtnLabelRanges, &QRadioButton::clicked, this, [this] {
    edLabelRanges->setFocus();
    edLabelRanges->selectAll();
    UpdateControls();
  });
  connect(rbtnTest, &QRadioButton::clicked, this, [this] {
    // The guard keeps the loading phase in ShowPrinterSetup from writing back to the device.
    if (!IsLoading) FDevice.IsPrintTest = rbtnTest->isChecked();
  });
  connect(cbPrintLine, &QCheckBox::toggled, this, [this](bool on) {
    if (!IsLoading) FDevice.IsPrintLine = on;
  });
  connect(chbxCollate, &QCheckBox::toggled, this, [this](bool on) {
    pbxCollate->Collated = on;
    pbxCollate->update();
    UpdateControls();
  });
  connect(cbxNumberOfPages, &QComboBox::currentIndexChanged, this, [this] { UpdateControls(); });
  for (QLineEdit* e : {edPageRanges, edLabelRanges}) {
    e->installEventFilter(this);
    // textEdited reports typing and not setText or clear, so tidying an edit in ValidateRanges or
    // emptying it in PageOptionClick does not switch the chosen option.
    connect(e, &QLineEdit::textEdited, this, [this, e] {
      if (!e->hasFocus()) return;
      (e == edPageRanges ? rbtnPageRanges : rbtnLabelRanges)->setChecked(true);
      UpdateControls();
    });
  }
  pbxCollate->installEventFilter(this);
}

void TfrmPqPrinterSetup::changeEvent(QEvent* Event) {
  QDialog::changeEvent(Event);
  // Room for two lines of the complaint in the dialog's font, kept while it is hidden.
  if (Event->type() == QEvent::FontChange)
    pnlPageErr->setMinimumHeight(2 * QFontMetrics(font()).height() + 12);
}

// Handles three things that signals do not cover: a double click on the collation picture, the
// keys allowed in the two list edits, and a list edit gaining a click or losing the focus.
// Returning true swallows the event; the rest goes on to the base class.
bool TfrmPqPrinterSetup::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == pbxCollate && Event->type() == QEvent::MouseButtonDblClick) {
    chbxCollate->toggle();
    return true;
  }
  auto* edit = qobject_cast<QLineEdit*>(Watched);
  if (edit && (edit == edPageRanges || edit == edLabelRanges)) {
    switch (Event->type()) {
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(Event);
      const QString text = key->text();
      // Backspace, cursor keys and control combinations carry no printable text and pass through.
      // Other printable characters, the space included, are refused with a beep unless they are a
      // digit, a comma or a hyphen. Text pasted by the mouse does not come this way, so
      // ValidateRanges still has to check it.
      if (key->key() == Qt::Key_Backspace || text.isEmpty() || !text.at(0).isPrint()) break;
      if (text.size() == 1 && (text.at(0).isDigit() || text == "," || text == "-")) break;
      MessageBeep();
      return true;
    }
    case QEvent::MouseButtonPress:
      (edit == edPageRanges ? rbtnPageRanges : rbtnLabelRanges)->setChecked(true);
      // Clicking into an edit chooses its option at once, before anything is typed.
      UpdateControls();
      break;
    case QEvent::FocusOut:
      // The list is checked as the focus leaves. The event itself is passed on, so an invalid list
      // does not hold the user in the edit.
      ValidateRanges(edit);
      break;
    default:
      break;
    }
  }
  return QDialog::eventFilter(Watched, Event);
}

// Runs for the three page options, and with a null Sender from LoadFromParam. Choosing the page
// list selects its text for overtyping; the other cases empty it.
void TfrmPqPrinterSetup::PageOptionClick(QRadioButton* Sender) {
  UpdateControls();
  Mark("3");
  if (Sender == rbtnPageRanges) {
    edPageRanges->setFocus();
    edPageRanges->selectAll();
  } else {
    edPageRanges->clear();
  }
  // With these two options no list is used, so a complaint about an earlier one no longer applies.
  if (Sender == rbtnAllPages || Sender == rbtnCurrentPage) pnlPageErr->hide();
}

// Brings the controls in line with the device. Many handlers call it, so it must be free to
// repeat; setting the row here does not trigger PrinterChange.
void TfrmPqPrinterSetup::UpdateControls() {
  TPqPrintDevice& device = FDevice;
  Mark("0");
  const bool havePrinters = device.Printers().Count() > 0;
  cbxPrinters->setEnabled(havePrinters);
  Mark("1");
  if (cbxPrinters->count() > 0 && havePrinters) {
    const int index = device.GetPrinterIndex();
    // The device's index may be -1 or lie beyond the rows now in the combo. The shown row is left
    // as it is in that case.
    if (index >= 0 && index < cbxPrinters->count()) cbxPrinters->setCurrentIndex(index);
  }
  Mark("2");
  btnOK->setEnabled(havePrinters);
  // Without a selected page there is no current page to print.
  rbtnCurrentPage->setEnabled(FParam.CurrPage >= 1);
}

void TfrmPqPrinterSetup::LoadFromParam() {
  PageOptionClick(nullptr);
  TPqPrintDevice& device = FDevice;
  TStrings& printers = device.Printers();
  cbxPrinters->clear();
  for (int i = 0; i < printers.Count(); ++i) {
    auto* info = static_cast<TPqPrintDeviceInfo*>(printers.GetObject(i));
    // The network bit counts 1 and the default bit 2, so a network printer that is also the
    // default gets icon 3.
    cbxPrinters->addItem(PrinterIcon(int(info->IsNetwork()) + 2 * int(info->IsDefault())), printers[i]);
  }
  // With no queue there is nothing to select or print to, so OK is disabled and PrinterChange is
  // not reached.
  if (cbxPrinters->count() == 0) {
    Mark("cbxPrinters.Enabled := False");
    cbxPrinters->setEnabled(false);
    btnOK->setEnabled(false);
    return;
  }
  Mark("PageWHSize.X");
  Mark("PrinterIndex <");
  const int index = device.GetPrinterIndex();
  // An index outside the list falls back to the first row, so PrinterChange has a valid row to
  // select.
  cbxPrinters->setCurrentIndex(index >= 0 && index < cbxPrinters->count() ? index : 0);
  Mark("cbxPrintersChange(cbxPrinters)");
  PrinterChange();
}

void TfrmPqPrinterSetup::ApplyParam(const TPqPrinterSetupParam& Param) {
  // The copy is kept for later: ValidateRanges takes its limits from the page and label counts,
  // and btnOKClick asks whether this is setup or printing.
  FParam = Param;
  if (!Param.IsPrintSetup) {
    setWindowTitle(Tr("인쇄하기", "Print"));
    if (!Application.IsEnglish()) btnOK->setText("확인(&O)");
  }
  cbPrintLine->setChecked(Param.PrintCutLine);
  rbtnCurrentPage->setEnabled(Param.CurrPage >= 1);
}

// The device keeps its own copy of the adjustments, so changes in the controls do not reach it
// until this runs or ShowPrinterSetup copies them after OK.
void TfrmPqPrinterSetup::CopyAdjustmentsToDevice() {
  TPqPrintDevice& device = FDevice;
  device.IsAlignCenter = chkCenter->isChecked();
  device.LeftMargine = spnLeft->value();
  device.TopMargine = spnTop->value();
  device.PrintZoom = spnPrintZoom->value();
}

// Selects the queue, then loads the adjustments in two layers: the general values of the user's
// settings first, then those stored for this very printer, which win. The order of the steps
// matters, because each one uses the result of the one before.
void TfrmPqPrinterSetup::PrinterChange() {
  // The queue is chosen first, so that its driver name is known when the stored offsets are
  // looked up: on Linux the queue name and the model name differ.
  {
    TWaitCursor wait;
    FDevice.SetPrinterIndex(cbxPrinters->currentIndex());
  }
  // Fills lType with the driver name, which the lookup of the stored offset below reads from the
  // label.
  RefreshStatus();

  double v = 0;
  // A missing or unreadable value leaves the control as it is. The centre box has no such
  // fallback: any text other than "True" clears it.
  if (ToDouble(ReadUser("Margine", "Left"), v)) spnLeft->setValue(v);
  if (ToDouble(ReadUser("Margine", "Top"), v)) spnTop->setValue(v);
  if (ToDouble(ReadUser("Margine", "PrintZoom"), v)) spnPrintZoom->setValue(int(v));
  chkCenter->setChecked(ReadUser("Margine", "CenterAlign") == "True");

  // The entry holds left, top and centring but no zoom, so the zoom stays the general one for
  // every printer.
  if (const auto e = FindPrinterOffset(cbxPrinters->currentText(), lType->text())) {
    spnLeft->setValue(e->Left);
    spnTop->setValue(e->Top);
    chkCenter->setChecked(e->Center);
  }
  CopyAdjustmentsToDevice();
}

// Shows the queue's state and refreshes the copies limit. Waiting jobs take precedence over the
// status text. If the device gives no status, the labels keep what they showed. An error is
// reported and the dialog stays usable.
void TfrmPqPrinterSetup::RefreshStatus() {
  try {
    TPqPrintDevice& device = FDevice;
    if (auto status = device.CurrentStatus()) {
      if (status->Jobs > 0)
        lStatus->setText(Tr("대기: %1 페이지 대기", "Waiting: %1 Printing And Waiting").arg(status->Jobs));
      else
        lStatus->setText(PrinterStatusText(status->Status));
      QPalette pal = lStatus->palette();
      // A status other than 0 is set in the highlight colour, even while the text shows the
      // waiting jobs.
      pal.setColor(QPalette::WindowText, status->Status != 0 ? palette().color(QPalette::Highlight)
                                                             : palette().color(QPalette::WindowText));
      lStatus->setPalette(pal);
      lType->setText(status->Driver);
      lWhere->setText(status->Port);
      lComment->setText(status->Comment);
    }
    // A device limit of 1 does not bind the user, because the program repeats the copies itself,
    // so 100 are offered. Another limit is used as it is, with 0 lifted to 1.
    udNumberOfCopies->setMaximum(device.MaxCopies() == 1 ? 100 : std::max(1, device.MaxCopies()));
    udNumberOfCopies->setMinimum(1);
  } catch (const Exception& e) {
    ShowErrorMsg(e.Message());
  }
}

// Checks one list and shows or hides the complaint panel, which is the result its callers look at.
// It removes spaces from the edit first, so StoreParam later parses the same tidied text.
void TfrmPqPrinterSetup::ValidateRanges(QLineEdit* Edit) {
  Edit->setText(RemoveSpaces(Edit->text()));
  const bool labels = Edit == edLabelRanges;
  QRadioButton* own = labels ? rbtnLabelRanges : rbtnPageRanges;
  // Only the list of the chosen option is checked; another option makes the list irrelevant.
  if (!own->isChecked() || rbtnAllPages->hasFocus() || rbtnCurrentPage->hasFocus() || rbtnTest->hasFocus()) {
    // The focus of the other options is part of the test because a mouse press moves the focus out
    // of the edit before the clicked button becomes checked. Without it, the user would get a
    // complaint about a list just being abandoned.
    pnlPageErr->hide();
    return;
  }
  // Labels are numbered through all sheets: 2 sheets of 18 labels allow 1 to 36, and typing 37
  // gives the out-of-range text with those two numbers.
  const int limit = labels ? HighestLabelNumber(FParam.PageCount, FParam.LabelCount) : FParam.PageCount;
  bool valid = false;
  try {
    const auto list = ParsePageRanges(Edit->text());
    // ParsePageRanges accepts blank text, but an option that asks for a list needs at least one
    // number, so blank is treated as malformed here.
    if (list.empty()) throw EConvertError(QString());
    // The numbers may be typed in any order, so the lowest and the highest are searched for and
    // not taken from the ends.
    const auto [lo, hi] = std::minmax_element(list.begin(), list.end());
    valid = !list.empty() && *lo > 0 && *hi <= limit;
    if (!valid)
      labPageErr->setText(
          Tr("인쇄 범위 초과(%1 - %2)", "Page Numbers Out Of Range(%1 - %2)").arg(1).arg(limit));
  } catch (const EConvertError&) {
    labPageErr->setText(labels ? Tr("잘못된 라벨 번호!", "Invalid Label Ranges!")
                               : Tr("잘못된 페이지 번호!", "Invalid Page Ranges!"));
  }
  // Beeps when the complaint first appears and not on each further check. With the focus on OK or
  // Cancel it stays silent.
  if (!valid && pnlPageErr->isHidden() && !btnOK->hasFocus() && !btnCancel->hasFocus()) MessageBeep();
  pnlPageErr->setVisible(!valid);
}

void TfrmPqPrinterSetup::btnOKClick() {
  // The list is checked again: it may have been typed without leaving the edit.
  if (rbtnPageRanges->isChecked())
    ValidateRanges(edPageRanges);
  else if (rbtnLabelRanges->isChecked())
    ValidateRanges(edLabelRanges);
  else
    pnlPageErr->hide();
  // isHidden tells whether the panel itself was hidden, whatever the state of its parents. If the
  // list is wrong the handler ends here, before anything is stored.
  if (!pnlPageErr->isHidden()) return;

  // The general values are written before the test branch below sets the spin boxes to 0, so the
  // user's own offsets survive a test print.
  WriteUser("Margine", "Left", FloatText(spnLeft->value()));
  WriteUser("Margine", "Top", FloatText(spnTop->value()));
  WriteUser("Margine", "CenterAlign", BoolText(chkCenter->isChecked()));
  WriteUser("Margine", "PrintZoom", FloatText(spnPrintZoom->value()));

  const QString queue = cbxPrinters->currentText(), driver = lType->text();
  const bool stored = FindPrinterOffset(queue, driver).has_value();
  if (stored && !FParam.IsPrintSetup && rbtnTest->isChecked()) {
    // A test print runs without offsets, so that the calibration measures the printer itself.
    spnLeft->setValue(0);
    spnTop->setValue(0);
    // The zeros put into the spin boxes reach the device when ShowPrinterSetup copies them after
    // the dialog closes. The driver name and centring are noted under "Testing".
    WriteUser("Printer", "Testing", PrinterTestingText(driver, chkCenter->isChecked()));
  } else if (stored || FParam.IsPrintSetup) {
    // Printing with a queue that has no entry does not create one; that happens only in setup. The
    // typed left and top offsets still apply to the job, as ShowPrinterSetup copies them to the
    // device.
    StorePrinterOffset(queue, driver, spnLeft->value(), spnTop->value(), chkCenter->isChecked());
    CopyAdjustmentsToDevice();
  }
  done(mrOk);
}

// Turns the chosen option into text and parses that, so the page choices share one path: with 12
// pages, "all" becomes "1-12". A test print matches none of the cases and leaves the text empty,
// which gives an empty page list.
void TfrmPqPrinterSetup::StoreParam(TPqPrinterSetupParam& Param) {
  Param.Copies = udNumberOfCopies->value();
  Param.Collate = chbxCollate->isChecked();
  QString text;
  if (rbtnAllPages->isChecked())
    text = QString("1-%1").arg(Param.PageCount);
  else if (rbtnCurrentPage->isChecked())
    text = QString::number(Param.CurrPage);
  else if (rbtnPageRanges->isChecked())
    text = edPageRanges->text();
  else if (rbtnLabelRanges->isChecked())
    text = edLabelRanges->text();
  // Either Labels or Pages is written, never both; the other member keeps what the caller passed
  // in.
  if (rbtnLabelRanges->isChecked())
    Param.Labels = ParsePageRanges(text);
  else
    Param.Pages = ParsePageRanges(text);
  Param.PrintCutLine = cbPrintLine->isChecked();
}

// Lends the dialog's copies and collation to the queue's record so that the properties dialog
// shows them, then reads them back if the user accepted.
void TfrmPqPrinterSetup::btnPrinterPropertiesClick() {
  TPqPrintDevice& device = FDevice;
  // Tested before anything is written, so the settings record is not changed in the middle of a
  // job.
  if (device.Printing()) {
    ShowWarning(Tr("인쇄 중입니다!", "Printing!"));
    return;
  }
  device.SetCopies(udNumberOfCopies->value());
  device.SetCollate(chbxCollate->isChecked());
  if (ShowPrinterProperties(this, FDevice)) {
    // Has to be read before the copies are set back to 1 at the end, or the user's number would be
    // lost.
    udNumberOfCopies->setValue(device.GetCopies());
    chbxCollate->setChecked(device.GetCollate());
    RefreshStatus();
    UpdateControls();
  }
  // The program repeats the copies itself; the queue must not multiply them again.
  device.SetCopies(1);
}

void TfrmPqPrinterSetup::btnNetworkClick() {
  if (ConnectNetworkPrinter(this)) {
    TStringList list;
    FillPrinterList(list);
    cbxPrinters->clear();
    for (int i = 0; i < list.Count(); ++i) {
      auto* info = static_cast<TPqPrintDeviceInfo*>(list.GetObject(i));
      cbxPrinters->addItem(PrinterIcon(int(info->IsNetwork()) + 2 * int(info->IsDefault())), list[i]);
    }
    cbxPrinters->setCurrentIndex(FDevice.GetPrinterIndex());
    PrinterChange();
  }
  UpdateControls();
}

// Returns true when the user confirmed. After Cancel Param is unchanged, but a queue chosen in the
// dialog stays selected on the device, together with the adjustments PrinterChange copied.
bool ShowPrinterSetup(TPqPrinterSetupParam& Param, TPqPrintDevice& Device) {
  // The Windows face names of the settings resolve to installed faces.
  InstallFontSubstitutions();
  TfrmPqPrinterSetup form(Device);
  QFont font = form.font();
  const QString name = ReadUser("Environ", "SystemFN");
  font.setFamily(name.isEmpty() ? QStringLiteral("맑은 고딕") : name);
  bool ok = false;
  const int size = ReadUser("Environ", "SystemFS").toInt(&ok);
  // A missing, unreadable or non-positive size falls back to 9 points.
  font.setPointSize(ok && size > 0 ? size : 9);
  form.setFont(font);
  // Setting the font changed what the controls ask for. Activating the layout works out the fixed
  // size now, before the dialog is shown.
  form.layout()->activate();

  form.IsLoading = true;
  form.rbtnAllPages->setChecked(true);
  TPqPrintDevice& device = Device;
  // Starts from a normal print, so a test chosen in an earlier dialog does not carry over.
  device.IsPrintTest = false;
  Mark("ini");
  form.LoadFromParam();
  Mark("set");
  // Comes after the queues are loaded but still under IsLoading, so checking the cut-line box does
  // not write to the device.
  form.ApplyParam(Param);
  form.IsLoading = false;
  Mark("ShowModal");
  if (ShowModal(form) != mrOk) return false;
  // Read from the controls and not from the stored values, because a test print has just set the
  // offsets to 0.
  device.LeftMargine = form.spnLeft->value();
  device.TopMargine = form.spnTop->value();
  device.PrintZoom = form.spnPrintZoom->value();
  // Param carries the number of copies to the program, which repeats them itself, so the queue's
  // own count goes back to 1.
  if (device.Printers().Count() > 0) device.SetCopies(1);
  form.StoreParam(Param);
  return true;
}
