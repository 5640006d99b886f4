/*
 * Runs the dialog that collects an address, company, name and postcode together with the range of
 * labels they go on, and the road-address search that can fill in the address. The constructor
 * builds the widgets at fixed positions, and from then on signals and one event filter keep the
 * fields in step. Enter walks from edit to edit, a change of postcode or colour repaints the
 * preview, and the start, end and count of a range recalculate one another. Searching goes out
 * through a callback; ZipBoxRoadSearch has the matching form and writes the chosen address back
 * into the dialog's edits. That triggers the same change handlers as typing does.
 */
#include "dialogs/ZipBoxForm.h"

#include "base/FormScale.h"
#include "base/Localization.h"
#include "base/Ordinals.h"
#include "dialogs/DataLinkPanel.h"
#include "dialogs/JobControls.h"
#include "dialogs/LabelNumberSpin.h"
#include "dialogs/RoadAddress.h"
#include "dialogs/RoadDownload.h"
#include "dialogs/SelZipcode.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <cmath>
#include <memory>

namespace {

// The dialog has a fixed size and its buttons are placed from these edges, so a new row of fields
// means a larger height and moved group boxes.
constexpr int kClientWidth = 534;
constexpr int kClientHeight = 635;
constexpr int kTopHeight = 70;
// Shared by the preview image, the label showing it and the vertical placing of the digit boxes,
// so these stay in step when the size changes.
constexpr int kZipPreviewWidth = 233;
constexpr int kZipPreviewHeight = 59;

// StartLabel picks the spin box class made for label numbers; the sheet number and the start of
// the range use it, the end and the count are plain spin boxes. The value is held at 1 until a
// larger maximum is set.
QSpinBox* NewSpin(QWidget* Parent, const char* Name, int X, int Y, bool StartLabel = false) {
  auto* spin = StartLabel ? new TLabelNumberSpin(Parent) : new QSpinBox(Parent);
  spin->setObjectName(QLatin1String(Name));
  spin->setRange(1, 1);
  spin->setValue(1);
  // The boxes feed each other: a number counts once it is typed in full, not digit by digit.
  spin->setKeyboardTracking(false);
  spin->setGeometry(X, Y, 64, 22);
  return spin;
}

QLabel* NewLabel(QWidget* Parent, const char* Name, const QString& Text, int X, int Y, int W) {
  auto* label = new QLabel(Text, Parent);
  label->setObjectName(QLatin1String(Name));
  label->setGeometry(X, Y, W, 22);
  return label;
}

QLineEdit* NewEdit(QWidget* Parent, const char* Name, int X, int Y, int W) {
  auto* edit = new QLineEdit(Parent);
  edit->setObjectName(QLatin1String(Name));
  edit->setGeometry(X, Y, W, 22);
  return edit;
}

QCheckBox* NewCheck(QWidget* Parent, const char* Name, const QString& Text, bool Checked, int X, int Y,
                    int W) {
  auto* check = new QCheckBox(Text, Parent);
  check->setObjectName(QLatin1String(Name));
  check->setChecked(Checked);
  check->setGeometry(X, Y, W, 22);
  return check;
}

QRadioButton* NewRadio(QWidget* Parent, const char* Name, const QString& Text, int X, int Y, int W) {
  auto* radio = new QRadioButton(Text, Parent);
  radio->setObjectName(QLatin1String(Name));
  radio->setGeometry(X, Y, W, 22);
  return radio;
}

// Accepts both the main Return key and the keypad's Enter. The type is tested first because the
// cast to QKeyEvent is valid only for key events.
bool IsEnterKey(QEvent* Event) {
  if (Event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(Event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

// The order matters: the font is set before the widgets are built, and the localizing and ordinal
// calls need widgets that already exist. Without an owner the dialog attaches itself to the active
// window.
TZipBox::TZipBox(QWidget* Owner) : QDialog(Owner ? Owner : QApplication::activeWindow()) {
  setObjectName(QStringLiteral("ZipBox"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(kClientWidth, kClientHeight);
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(12);
  // Large-font screens get a larger text, but never more than the 120-dpi size.
  const double dpi = logicalDpiX();
  if (std::round(dpi / 96.0) <= 1.2)
    font.setPixelSize(int(std::round(12 * dpi / 96.0)));
  else
    font.setPixelSize(int(std::round(12 * 120 / 96.0)));
  setFont(font);
  // Kept for cbZipColorChange, which draws the digits with it and takes the size of the digit
  // boxes from its letter width.
  ZipFont = font;
  BuildComponents();

  // FormCreate
  GetResources().LocalizeForm(this);
  FollowOrdinal(SheetEdit, SheetText);
  FollowOrdinal(RangeEdit1, RangeText1);
  FollowOrdinal(RangeEdit3, Label5);
  const QString header = ProgramPath(QStringLiteral("ico\\Zipcode.bmp"));
  if (QFile::exists(header)) Image1->setPixmap(QPixmap(header));
  Addr1Edit->selectAll();
  // cbZipColorChange paints into this image and never creates it, so it must exist before a
  // postcode is entered. It starts white, which is what shows until a full code is there.
  FPreview = QImage(kZipPreviewWidth, kZipPreviewHeight, QImage::Format_RGB32);
  FPreview.fill(Qt::white);
  ImgPreZip->setPixmap(QPixmap::fromImage(FPreview));
  // Called by hand because SelPageAll was checked before its signal was connected; otherwise the
  // range texts would start out enabled.
  AllCaptionClick();
  KeepFormFittedToFont(this);
}

TZipBox::~TZipBox() = default;

// Creates the widgets first and connects them last, so the starting values set on the way (colour,
// checked boxes, chosen radio) run no handler. A connection moved up would call handlers that
// touch widgets not yet created.
void TZipBox::BuildComponents() {
  pnTop = new QFrame(this);
  pnTop->setObjectName(QStringLiteral("pnTop"));
  pnTop->setGeometry(0, 0, kClientWidth, kTopHeight);
  // The header paints its own background with a fixed white and black palette, so it looks the
  // same under a dark theme.
  pnTop->setAutoFillBackground(true);
  QPalette white = pnTop->palette();
  white.setColor(QPalette::Window, Qt::white);
  white.setColor(QPalette::WindowText, Qt::black);
  pnTop->setPalette(white);
  Image1 = new QLabel(pnTop);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(342, 1, 191, 68);
  Image1->setScaledContents(true);
  labTitle = new QLabel(QStringLiteral("기본 주소 설정"), pnTop);
  labTitle->setObjectName(QStringLiteral("labTitle"));
  QFont titleFont(QStringLiteral("굴림"));
  titleFont.setPixelSize(13);
  titleFont.setBold(true);
  labTitle->setFont(titleFont);
  labTitle->setGeometry(12, 6, 320, 20);
  labExplain = new QLabel(pnTop);
  labExplain->setObjectName(QStringLiteral("labExplain"));
  labExplain->setWordWrap(true);
  labExplain->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  labExplain->setGeometry(20, 28, 318, 40);

  constexpr int left = 16, editLeft = 95;
  lbAdd = NewLabel(this, "lbAdd", QString(), editLeft, 78, 330);
  lbAdd->hide();
  Address1 = NewLabel(this, "Address1", QStringLiteral("주소1"), left, 100, 78);
  Addr1Edit = NewEdit(this, "Addr1Edit", editLeft, 100, 330);
  btnSearch = new QPushButton(QStringLiteral("찾기"), this);
  btnSearch->setObjectName(NameOf(TJobControl::btnSearch));
  btnSearch->setGeometry(editLeft + 338, 99, 84, 24);
  // Matches the empty address field; Addr1EditChange switches the button on once there is text to
  // search.
  btnSearch->setEnabled(false);
  Address2 = NewLabel(this, "Address2", QStringLiteral("주소2"), left, 130, 78);
  Addr2Edit = NewEdit(this, "Addr2Edit", editLeft, 130, 422);
  Company = NewLabel(this, "Company", QStringLiteral("직장명："), left, 160, 78);
  txtOffice = NewEdit(this, "txtOffice", editLeft, 160, 422);
  Name = NewLabel(this, "Name", QStringLiteral("이  름："), left, 190, 78);
  txtName = NewEdit(this, "txtName", editLeft, 190, 422);
  lblZipCodeText = NewLabel(this, "lblZipCodeText", QStringLiteral("우편번호:"), left, 220, 78);
  txtZipcode = NewEdit(this, "txtZipcode", editLeft, 220, 129);
  Label12 = NewLabel(this, "Label12", QStringLiteral("테두리색상"), left, 253, 78);
  cbZipColor = new TZipColorBox(this);
  cbZipColor->setObjectName(QStringLiteral("cbZipColor"));
  cbZipColor->setGeometry(editLeft, Label12->y() - 3, 130, 22);
  cbZipColor->SetColorIndex(2);
  // Set by hand to the index chosen above, since the colour box's change signal is not connected
  // yet.
  ShapeColor = 2;

  GroupBox4 = new QGroupBox(QStringLiteral("우편번호 보기"), this);
  GroupBox4->setObjectName(QStringLiteral("GroupBox4"));
  GroupBox4->setGeometry(left, 282, kClientWidth - 2 * left, 88);
  ImgPreZip = new QLabel(GroupBox4);
  ImgPreZip->setObjectName(QStringLiteral("ImgPreZip"));
  // Centres the preview in the group: the group is 534 - 32 = 502 wide, so the label starts at
  // (502 - 233) / 2 = 134.
  ImgPreZip->setGeometry((GroupBox4->width() - kZipPreviewWidth) / 2, 22, kZipPreviewWidth,
                         kZipPreviewHeight);
  ImgPreZip->setFrameShape(QFrame::Box);

  gbLocate = new QGroupBox(QStringLiteral("만들기"), this);
  gbLocate->setObjectName(QStringLiteral("gbLocate"));
  gbLocate->setGeometry(left, 378, kClientWidth - 2 * left, 76);
  chkInsADD = NewCheck(gbLocate, "chkInsADD", QStringLiteral("주소"), true, 12, 22, 90);
  chkInsOffice = NewCheck(gbLocate, "chkInsOffice", QStringLiteral("직장명"), true, 108, 22, 90);
  chkInsName = NewCheck(gbLocate, "chkInsName", QStringLiteral("이름"), true, 204, 22, 90);
  chkInsZipcode = NewCheck(gbLocate, "chkInsZipcode", QStringLiteral("우편번호"), true, 300, 22, 90);
  chkInsZipBar = NewCheck(gbLocate, "chkInsZipBar", QStringLiteral("바코드"), false, 396, 22, 100);
  chkAddDevide =
      NewCheck(gbLocate, "chkAddDevide", QStringLiteral("주소1과 주소2를 나누기"), true, 12, 48, 300);

  GroupBox1 = new QGroupBox(QStringLiteral("적용 범위"), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  GroupBox1->setGeometry(left, 462, kClientWidth - 2 * left, 124);
  AllCaption = NewRadio(GroupBox1, "AllCaption", QStringLiteral("전체 페이지"), 12, 20, 200);
  SelPageAll = NewRadio(GroupBox1, "SelPageAll", QStringLiteral("선택된 페이지"), 240, 20, 200);
  SelPageAll->setChecked(true);
  SheetCaption = NewRadio(GroupBox1, "SheetCaption", QStringLiteral("1장만:"), 12, 46, 100);
  SheetEdit = NewSpin(GroupBox1, "SheetEdit", 116, 46, true);
  SheetText = NewLabel(GroupBox1, "SheetText", QStringLiteral("째 라벨"), 186, 46, 100);
  RangeCaption = NewRadio(GroupBox1, "RangeCaption", QStringLiteral("연속해서:"), 12, 72, 100);
  RangeEdit1 = NewSpin(GroupBox1, "RangeEdit1", 116, 72, true);
  RangeText1 = NewLabel(GroupBox1, "RangeText1", QStringLiteral("째 라벨부터"), 186, 72, 90);
  RangeEdit3 = NewSpin(GroupBox1, "RangeEdit3", 280, 72);
  Label5 = NewLabel(GroupBox1, "Label5", QStringLiteral("째 라벨까지"), 350, 72, 140);
  Label6 = NewLabel(GroupBox1, "Label6", QStringLiteral("(모두"), 116, 98, 60);
  // The opening bracket stands against the count in either language: English's "(" alone in the
  // room of "(모두" read as "(        1 in all)".
  Label6->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  RangeEdit2 = NewSpin(GroupBox1, "RangeEdit2", 180, 98);
  RangeText2 = NewLabel(GroupBox1, "RangeText2", QStringLiteral("장)"), 250, 98, 100);

  btnOK = new QPushButton(QStringLiteral("적용(&O)"), this);
  btnOK->setObjectName(NameOf(TJobControl::btnOK));
  // Placed from the right edge: 534 - 200 - 22 = 312, so this button ends at 412, 6 pixels before
  // Cancel at 418.
  btnOK->setGeometry(kClientWidth - 2 * 100 - 22, kClientHeight - 38, 100, 28);
  btnCancel = new QPushButton(QStringLiteral("취소(&C)"), this);
  btnCancel->setObjectName(NameOf(TJobControl::btnCancel));
  btnCancel->setGeometry(kClientWidth - 100 - 16, kClientHeight - 38, 100, 28);
  // Enter walks through the edits; it must not close the dialog on the way.
  for (QPushButton* b : {btnSearch, btnOK, btnCancel}) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }

  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnSearch, &QPushButton::clicked, this, &TZipBox::btnSearchClick);
  connect(cbZipColor, &QComboBox::currentIndexChanged, this, &TZipBox::cbZipColorChange);
  connect(txtZipcode, &QLineEdit::textChanged, this, &TZipBox::txtZipcodeChange);
  connect(Addr1Edit, &QLineEdit::textChanged, this, &TZipBox::Addr1EditChange);
  connect(chkInsADD, &QCheckBox::toggled, this, &TZipBox::chkInsADDClick);
  connect(chkAddDevide, &QCheckBox::toggled, this, &TZipBox::chkInsADDClick);
  for (QRadioButton* r : {AllCaption, SelPageAll, SheetCaption, RangeCaption})
    connect(r, &QRadioButton::toggled, this, [this](bool On) {
      // A change of choice toggles two radios, one off and one on; reacting only to the one
      // switched on runs the handler once.
      if (On) AllCaptionClick();
    });
  connect(SheetEdit, &QSpinBox::valueChanged, this, &TZipBox::SheetEditChange);
  connect(RangeEdit1, &QSpinBox::valueChanged, this, &TZipBox::RangeEdit1Change);
  connect(RangeEdit2, &QSpinBox::valueChanged, this, &TZipBox::RangeEdit2Change);
  connect(RangeEdit3, &QSpinBox::valueChanged, this, &TZipBox::RangeEdit3Change);
  // Only these widgets report to eventFilter. A new edit has to be added here, and to FormKeyDown,
  // to take part in the Enter walk.
  for (QObject* o : std::initializer_list<QObject*>{Addr1Edit, Addr2Edit, txtOffice, txtName, txtZipcode,
                                                    SheetEdit, RangeEdit1, RangeEdit2, RangeEdit3})
    o->installEventFilter(this);
}

// Returning true swallows the event, so the widget and the dialog never see it. Enter in the first
// address field is always swallowed, even when the field is blank and nothing is searched;
// elsewhere FormKeyDown decides.
bool TZipBox::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == Addr1Edit && IsEnterKey(Event)) {
    // Enter searches what was typed; the search itself says when there is no address data.
    if (IsFullAddress(Addr1Edit->text()))
      FullAddressFound();
    else if (!Addr1Edit->text().trimmed().isEmpty())
      btnSearchClick();
    return true;
  }
  if (IsEnterKey(Event) && FormKeyDown(Watched)) return true;
  // Not swallowed: the edit still needs its own focus handling, so the event goes on to the base
  // class.
  if (Watched == txtZipcode && Event->type() == QEvent::FocusIn) txtZipcodeEnter();
  // A spin box is "clicked" when the mouse lands on it, whichever part.
  if (Event->type() == QEvent::MouseButtonPress || Event->type() == QEvent::FocusIn) {
    // Focus counts as well as the mouse, so tabbing into a number box also selects the radio it
    // belongs to.
    if (Watched == SheetEdit)
      SheetCaption->setChecked(true);
    else if (Watched == RangeEdit1)
      RangeEdit1Click();
    else if (Watched == RangeEdit2 || Watched == RangeEdit3)
      RangeEdit2Click();
  }
  return QDialog::eventFilter(Watched, Event);
}

void TZipBox::closeEvent(QCloseEvent* Event) {
  Image1->setPixmap(QPixmap());
  QDialog::closeEvent(Event);
}

// Repaints the preview for a postcode of exactly five characters after spaces and hyphens are
// removed, so "12-345" is drawn as 12345. With any other length it returns early and the last
// picture stays. ShapeColor is taken over only when the boxes are really drawn; a colour picked
// earlier is therefore picked up when the fifth character arrives through txtZipcodeChange.
void TZipBox::cbZipColorChange() {
  QString z = txtZipcode->text().trimmed();
  z.remove(QLatin1Char(' '));
  z.remove(QLatin1Char('-'));
  if (z.size() != 5) return;
  FPreview.fill(Qt::white);
  // With the postcode left out of the label the preview is just the white background.
  if (chkInsZipcode->isChecked()) {
    QPainter p(&FPreview);
    p.setFont(ZipFont);
    p.setBrush(Qt::NoBrush);
    const QFontMetrics fm(ZipFont);
    const int w = fm.horizontalAdvance(QLatin1Char('Q'));
    // Box sizes follow the font: a "Q" 9 pixels wide gives boxes 14 wide and 18 high, starting at
    // y = (59 - 9) / 2 = 25.
    const int bw = int(std::round(w * 14 / 9.0));
    const int bh = 2 * w;
    const int y = (kZipPreviewHeight - w) / 2;
    const int index = cbZipColor->ColorIndex();
    p.setPen(QPen(ZipPaletteColor(index), 1));
    for (int i = 0; i < 5; ++i) {
      // Boxes stand 4 pixels apart. At a width of 14 they start at 40, 58, 76, 94 and 112.
      const int x = 40 + i * (bw + 4);
      const QString digit(z.at(i));
      const int tx = x + int(std::round((bw - fm.horizontalAdvance(digit)) / 2.0));
      const int ty = y + int(std::round((bh - fm.height()) / 2.0));
      p.setPen(Qt::black);
      // drawText takes the baseline, not the top, hence the added ascent.
      p.drawText(tx, ty + fm.ascent(), digit);
      // Text and outline share the painter's pen, so it goes black for the digit and back to the
      // chosen colour for the box on every turn.
      p.setPen(QPen(ZipPaletteColor(index), 1));
      p.drawPolygon(QPolygon({QPoint(x, y), QPoint(x + bw, y), QPoint(x + bw, y + bh), QPoint(x, y + bh)}));
    }
    ShapeColor = index;
  }
  ImgPreZip->setPixmap(QPixmap::fromImage(FPreview));
}

void TZipBox::txtZipcodeChange() {
  cbZipColorChange();
}

// A first address still equal to Default counts as not typed in, so it is removed when the user
// moves on to the postcode. Addr1EditChange treats the same text as nothing to search for.
void TZipBox::txtZipcodeEnter() {
  if (Addr1Edit->text() == Default) Addr1Edit->clear();
}

void TZipBox::Addr1EditChange() {
  const QString text = Addr1Edit->text();
  btnSearch->setEnabled(!text.isEmpty() && text != Default);
}

// Reached from the button and from Enter in the first address field. Without a callback nothing
// happens.
void TZipBox::btnSearchClick() {
  if (OnRoadSearch) OnRoadSearch(*this);
}

// Serves both check boxes and keeps one rule: the address can be split in two only while it is
// inserted at all. Switching the address off clears the split, and ticking the split while the
// address is off is undone at once. The nested call made by setChecked finds the condition false
// and stops. Switching the address on again does not bring the split back.
void TZipBox::chkInsADDClick() {
  if (!chkInsADD->isChecked() && chkAddDevide->isChecked()) chkAddDevide->setChecked(false);
}

// Greys only the texts beside the numbers. The number boxes are never disabled here, because
// clicking or entering one is what selects its radio, and a disabled box would get neither event.
void TZipBox::AllCaptionClick() {
  if (AllCaption->isChecked() || SelPageAll->isChecked()) {
    for (QLabel* l : {SheetText, Label5, Label6, RangeText1, RangeText2})
      l->setEnabled(false);
  } else if (SheetCaption->isChecked()) {
    SheetEdit->setEnabled(true);
    SheetText->setEnabled(true);
    for (QLabel* l : {Label5, Label6, RangeText1, RangeText2})
      l->setEnabled(false);
  } else if (RangeCaption->isChecked()) {
    SheetText->setEnabled(false);
    for (QLabel* l : {Label5, Label6, RangeText1, RangeText2})
      l->setEnabled(true);
  }
}

// Runs for values set from code too: assigning a different number moves the choice to the single
// label unless signals are blocked. The range handlers below act the same way on their own radio.
void TZipBox::SheetEditChange() {
  SheetCaption->setChecked(true);
}

// The count may reach only as far as the last label: with a maximum of 20 and a start of 18 it is
// 20 - 18 + 1 = 3, for labels 18, 19 and 20. Lowering the maximum below the current count makes Qt
// reduce the count, which runs RangeEdit2Change and moves the end as well.
void TZipBox::LimitRangeCount() {
  RangeEdit2->setMaximum(std::max(1, RangeEdit1->maximum() - RangeEdit1->value() + 1));
}

// A new start shrinks the range to that one label.
void TZipBox::RangeEdit1Change() {
  RangeCaption->setChecked(true);
  RangeEdit3->setValue(RangeEdit1->value());
  LimitRangeCount();
  // Needed when the end already equals the new start, as setValue then sends no signal. With a
  // maximum of 20 and a range of 5 to 7, moving the start to 7 leaves the end at 7 and the count
  // at 3 until this line makes it 1.
  RangeEdit2->setValue(RangeEdit3->value() - RangeEdit1->value() + 1);
}

void TZipBox::RangeEdit1Click() {
  RangeCaption->setChecked(true);
}

// End from start and count: 5 and 3 give 5 + 3 - 1 = 7. RangeEdit3Change then works back to 7 - 5
// + 1 = 3, the value already there, so no further signal is sent and the exchange ends.
void TZipBox::RangeEdit2Change() {
  RangeCaption->setChecked(true);
  RangeEdit3->setValue(RangeEdit1->value() + RangeEdit2->value() - 1);
}

void TZipBox::RangeEdit2Click() {
  RangeCaption->setChecked(true);
  // Refreshed on entering the count or the end, since the maximum of RangeEdit1 can change without
  // its value changing, and then RangeEdit1Change does not run.
  LimitRangeCount();
}

void TZipBox::RangeEdit3Change() {
  RangeCaption->setChecked(true);
  RangeEdit2->setValue(RangeEdit3->value() - RangeEdit1->value() + 1);
}

// An address that is already complete needs no search, so Enter goes straight on to the second
// address line.
void TZipBox::FullAddressFound() {
  if (!Addr2Edit->isEnabled()) return;
  Addr2Edit->setFocus();
  labExplain->setText(LocalText(QStringLiteral("ZipHintAddress2")));
}

// Moves the focus on from an edit when Enter is pressed and shows the hint for the field reached.
// The candidates are listed in order and the first enabled one wins: from Addr2Edit with txtOffice
// disabled, the focus lands in txtName. The result tells eventFilter whether to swallow the key.
bool TZipBox::FormKeyDown(QObject* From) {
  struct TStep {
    QLineEdit* To;
    const char* Hint;
  };
  std::vector<TStep> steps;
  if (From == Addr2Edit)
    steps = {{txtOffice, "ZipHintCompany"}, {txtName, "ZipHintName"}, {txtZipcode, "ZipHintZipcodeNext"}};
  else if (From == txtOffice)
    steps = {{txtName, "ZipHintName"}, {txtZipcode, "ZipHintZipcode"}};
  else if (From == txtName)
    steps = {{txtZipcode, "ZipHintZipcode"}};
  else if (From == txtZipcode) {
    cbZipColor->setFocus();
    labExplain->setText(LocalText(QStringLiteral("ZipHintColor")));
    return true;
  } else {
    // Number boxes end up here, so Enter reaches them and they can take over a typed number.
    return false;
  }
  for (const TStep& s : steps) {
    if (!s.To->isEnabled()) continue;
    // When the target is txtZipcode, its focus event passes through eventFilter and runs
    // txtZipcodeEnter.
    s.To->setFocus();
    labExplain->setText(LocalText(QLatin1String(s.Hint)));
    break;
  }
  // True even if no target was enabled, so that Enter does not travel on to the dialog.
  return true;
}

// Looks up the typed address and fills the dialog from the row the user picks. When the address
// data is missing it is installed first. Each early return leaves the edits as they were: blank
// text, failed install, failed search, no match or a cancelled picker.
void ZipBoxRoadSearch(TZipBox& Box) {
  const bool en = Application.IsEnglish();
  const QString caption = en ? QStringLiteral("Address search") : QStringLiteral("주소 검색");
  const QString text = Box.Addr1Edit->text();
  // The search button is also enabled for text made of spaces only, so blank input is caught here.
  if (text.trimmed().isEmpty()) return;
  TRoadDatabase db;
  if (!db.Exists()) {
    const QString server = RoadServer();
    // Without a download server the result says where the user puts the data.
    TRoadInstallResult result;
    {
      // The inner block ends the wait object's life before a message box can open.
      TWaitCursor wait;
      // The progress callback handles pending events so that windows keep repainting during the
      // install. User input is handled too; the search still uses the text copied at the start.
      result = InstallRoadDatabase(server, ProgramPath(QStringLiteral("Data")),
                                   [](qint64, qint64) { QApplication::processEvents(); });
    }
    if (!result.Installed) {
      MessageBoxW(&Box, result.Message, caption, MB_OK | MB_ICONWARNING);
      return;
    }
  }
  std::vector<std::array<QString, 8>> rows;
  try {
    TWaitCursor wait;
    // Searches with a new object, created after a possible install, instead of the one that was
    // used for the existence check.
    rows = TRoadDatabase().Search(text, false);
  } catch (const Exception& E) {
    // Leaving the try block has already destroyed the wait object when this message appears.
    MessageBoxW(&Box, E.Message(), caption, MB_OK | MB_ICONERROR);
    return;
  }
  if (rows.empty()) {
    MessageBoxW(&Box, en ? QStringLiteral("No address was found.") : QStringLiteral("찾는 주소가 없습니다."),
                caption, MB_OK | MB_ICONINFORMATION);
    return;
  }
  // The caller owns the picker: the chosen row is read after it closes.
  const auto picker = std::make_unique<TSelZipcode>(&Box);
  picker->setFont(Box.font());
  picker->SetRows(rows);
  if (ShowModal(*picker) != QDialog::Accepted) return;
  const auto row = picker->FocusedRow();
  // Columns 2, 3 and 1 of the row go to the first address line, the second line and the postcode.
  // Setting the texts fires the usual change signals, so the search button and the postcode
  // preview update themselves.
  Box.Addr1Edit->setText(row[2]);
  Box.Addr2Edit->setText(row[3]);
  Box.txtZipcode->setText(row[1]);
  Box.Addr2Edit->setFocus();
  // Puts the cursor before the text just filled in, so that further typing goes in front of it.
  Box.Addr2Edit->setCursorPosition(0);
}
