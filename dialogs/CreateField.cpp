/*
 * Runs a two-step dialog: the user ticks field names, then types records into boxes that are
 * written to the active sheet. lstCField holds the fields in column order, so entry j belongs to
 * sheet column j, and FBinding says which box serves it. HNum is the zero-based sheet row shown
 * and EmptyNum the row where the next record is appended; row 0 carries the headings. btnNextClick
 * writes the headings and BuildEntryBoxes sets up the boxes, after which ViewData copies a row
 * into them and InsertData copies them back. Accept and reject both end in done, which links the
 * typed rows to the labels on the address book route.
 */
#include "dialogs/CreateField.h"
#include "base/Localization.h"
#include "base/PqIni.h"
#include "base/PqSysUtils.h"
#include "datawindow/DataWindow.h"
#include "dialogs/AddressObjects.h"
#include "dialogs/JobControls.h"
#include "dialogs/RoadAddress.h"
#include "dialogs/RoadDownload.h"
#include "dialogs/SelZipcode.h"
#include "document/LabelRows.h"
#include "document/MainFormLink.h"
#include "document/objects/TextCellDrawing.h"
#include "merge/MergeEngine.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "surface/PqReportPmm.h"
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <memory>

namespace {

// Label and edit names by box index. The same index runs through Fragments, the place table in the
// constructor, BaseLabels, BaseEdits and the values in FBinding, so an entry can be moved only in
// all of them together.
const char* const BaseNames[][2] = {{"lbName", "txtName"},         {"lbZumin", "txtZumin"},
                                    {"lbTel", "txtTel"},           {"lbAdd1", "txtAdd1"},
                                    {"lbAdd2", "txtAdd2"},         {"lbZipcode", "txtZipcode"},
                                    {"lbOffice", "txtOffice"},     {"lbBuso", "txtBuso"},
                                    {"lbPosition", "txtPosition"}, {"lbHonor", "txtHonor"}};

// Fragments per base box, compared without blanks; the last three rules only bind a box still free.
const char* const Fragments[][2] = {{"이름", "Name"},          {"주민등록번호", "SocialNumber"},
                                    {"전화번호", "Telephone"}, {"주소1", "Address1"},
                                    {"주소2", "Address2"},     {"우편번호", "Zipcode"},
                                    {"직장명", "Company"},     {"부서", "Department"},
                                    {"직위", "Position"},      {"존칭", "HonorificTitle"}};

// Drops blanks inside the text as well as around it, so a heading typed as "전화 번호" still matches
// the fragment "전화번호".
QString WithoutBlanks(const QString& S) {
  QString out;
  for (QChar c : S)
    if (!c.isSpace()) out += c;
  return out;
}

bool En() {
  return Application.IsEnglish();
}

// Leading blanks and control characters go, as numbers are often pasted with them.
QString StripLeadingControls(const QString& S) {
  // Codes 0 to 32 are skipped, so the blank itself counts too. A text made up only of such
  // characters comes back empty, and blanks at the end stay.
  int i = 0;
  while (i < S.size() && S[i].unicode() < 33)
    ++i;
  return S.mid(i);
}

} // namespace

// A value without a comma counts as no list, so "a" gives nothing while "a,b" gives two names.
// Empty parts are kept: "a," gives "a" and an empty string.
QStringList SplitFieldList(const QString& Value) {
  if (!Value.contains(u',')) return {};
  return Value.split(u',');
}

// Returns the index of the base box for a field, or -1 when the field needs a box of its own. The
// match is case-sensitive and may sit anywhere in the entry, so "Address1(D)" is found although
// the column letters follow.
int BindField(const QString& Entry, const bool Bound[10]) {
  const QString n = WithoutBlanks(Entry);
  // The first matching row wins, and these rules do not look at Bound.
  for (int i = 0; i < 10; ++i)
    if (n.contains(QString::fromUtf8(Fragments[i][0])) || n.contains(QString::fromUtf8(Fragments[i][1])))
      return i;
  if (!Bound[TfrmCreateField::Name] && n.contains(QStringLiteral("성명"))) return TfrmCreateField::Name;
  // "Address(D)" holds neither "Address1" nor "Address2" and ends up here: it takes the first
  // address box if that is free, otherwise it falls through to -1.
  if (!Bound[TfrmCreateField::Add1] &&
      (n.contains(QStringLiteral("주소")) || n.contains(QStringLiteral("Address"))))
    return TfrmCreateField::Add1;
  if (!Bound[TfrmCreateField::Office] &&
      (n.contains(QStringLiteral("직장")) || n.contains(QStringLiteral("Office")) ||
       n.contains(QStringLiteral("Work"))))
    return TfrmCreateField::Office;
  return -1;
}

// Builds both steps, connects them and fills the field list from the settings. Engine and
// NewAddRow may be null; the methods that use them check for it.
TfrmCreateField::TfrmCreateField(TfrxObjectInspector& Inspector, TPqMergeEngine* Engine,
                                 std::vector<int>* NewAddRow, QWidget* Parent)
    : QDialog(Parent ? Parent : QApplication::activeWindow()), FInspector(Inspector), FEngine(Engine),
      FNewAddRow(NewAddRow) {
  setObjectName(QStringLiteral("TfrmCreateField"));
  // Qt deletes the dialog when it closes, so it has to be created on the heap and must not be used
  // after that.
  setAttribute(Qt::WA_DeleteOnClose);
  // Hands back a plain QWidget pointer, which is why the calls below cast it to the type just
  // created.
  auto named = [](QWidget* W, const char* Name) {
    W->setObjectName(QString::fromLatin1(Name));
    return W;
  };
  auto button = [&](const char* Name) {
    auto* b = static_cast<QPushButton*>(named(new QPushButton(this), Name));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a text box would
    // then click one of them. Enter has its own meaning here: it adds a field or moves to the next
    // box.
    b->setAutoDefault(false);
    return b;
  };
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);

  auto* top = new QWidget(this);
  // A child widget paints its palette's window colour only with this set; without it the white
  // below would not show.
  top->setAutoFillBackground(true);
  // The band is white by its palette: a style sheet would keep its texts from following the
  // dialog font.
  QPalette white = top->palette();
  white.setColor(QPalette::Window, Qt::white);
  top->setPalette(white);
  top->setMinimumHeight(67);
  auto* topLayout = new QVBoxLayout(top);
  labTitle = static_cast<QLabel*>(named(new QLabel(top), "labTitle"));
  // Only the weight is its own; face and size follow the dialog font.
  QFont bold;
  bold.setBold(true);
  labTitle->setFont(bold);
  labExplain = static_cast<QLabel*>(named(new QLabel(top), "labExplain"));
  labExplain->setWordWrap(true);
  topLayout->addWidget(labTitle);
  topLayout->addWidget(labExplain);
  layout->addWidget(top);

  pcMain = new QStackedWidget(this);
  pcMain->setObjectName(QStringLiteral("pcMain"));
  layout->addWidget(pcMain, 1);

  // The field-choice step.
  auto* tabSelect = new QWidget;
  auto* selLayout = new QVBoxLayout(tabSelect);
  UserInfoBox = static_cast<QGroupBox*>(named(new QGroupBox(tabSelect), "UserInfoBox"));
  auto* infoLayout = new QVBoxLayout(UserInfoBox);
  auto* lbmethod = named(new QLabel(UserInfoBox), "lbmethod");
  clSendList = static_cast<QListWidget*>(named(new QListWidget(UserInfoBox), "clSendList"));
  infoLayout->addWidget(lbmethod);
  infoLayout->addWidget(clSendList);
  UserDefBox = static_cast<QGroupBox*>(named(new QGroupBox(tabSelect), "UserDefBox"));
  auto* defLayout = new QHBoxLayout(UserDefBox);
  lbInput = static_cast<QLabel*>(named(new QLabel(UserDefBox), "lbInput"));
  FieldNameEdit = static_cast<QLineEdit*>(named(new QLineEdit(UserDefBox), "FieldNameEdit"));
  btnAddField = button(NameOf(TJobControl::btnAddField));
  defLayout->addWidget(lbInput);
  defLayout->addWidget(FieldNameEdit, 1);
  defLayout->addWidget(btnAddField);
  selLayout->addWidget(UserInfoBox, 1);
  selLayout->addWidget(UserDefBox);
  pcMain->addWidget(tabSelect);

  // The entry step.
  auto* tabInput = new QWidget;
  auto* inLayout = new QVBoxLayout(tabInput);
  auto* rows = new QHBoxLayout;
  lblRow = static_cast<QLabel*>(named(new QLabel(tabInput), "lblRow"));
  spnRow = static_cast<QSpinBox*>(named(new QSpinBox(tabInput), "spnRow"));
  lblgoRow = static_cast<QLabel*>(named(new QLabel(tabInput), "lblgoRow"));
  cbgoRow = static_cast<QComboBox*>(named(new QComboBox(tabInput), "cbgoRow"));
  cbgoRow->setMinimumWidth(70);
  lblRow->setEnabled(false);
  spnRow->setEnabled(false);
  rows->addWidget(lblRow);
  rows->addWidget(spnRow);
  rows->addSpacing(12);
  rows->addWidget(lblgoRow);
  rows->addWidget(cbgoRow);
  rows->addStretch();
  inLayout->addLayout(rows);

  auto* search = new QHBoxLayout;
  // Radio buttons exclude each other within one parent widget. The search pair and the display
  // pair therefore get a parent each, or ticking one of the four would clear the other three.
  auto* findBox = new QWidget(tabInput);
  auto* findLayout = new QHBoxLayout(findBox);
  findLayout->setContentsMargins(0, 0, 0, 0);
  rdFindRoad = static_cast<QRadioButton*>(named(new QRadioButton(findBox), "rdFindRoad"));
  rdFindJB = static_cast<QRadioButton*>(named(new QRadioButton(findBox), "rdFindJB"));
  findLayout->addWidget(rdFindRoad);
  findLayout->addWidget(rdFindJB);
  auto* dspBox = new QWidget(tabInput);
  auto* dspLayout = new QHBoxLayout(dspBox);
  dspLayout->setContentsMargins(0, 0, 0, 0);
  rdDspRoad = static_cast<QRadioButton*>(named(new QRadioButton(dspBox), "rdDspRoad"));
  rdDspJB = static_cast<QRadioButton*>(named(new QRadioButton(dspBox), "rdDspJB"));
  dspLayout->addWidget(rdDspRoad);
  dspLayout->addWidget(rdDspJB);
  rdFindRoad->setChecked(true);
  rdDspRoad->setChecked(true);
  btnSearch = button(NameOf(TJobControl::btnSearch));
  btnSearch->setEnabled(false);
  search->addWidget(findBox);
  search->addSpacing(12);
  search->addWidget(dspBox);
  search->addStretch();
  search->addWidget(btnSearch);
  inLayout->addLayout(search);

  pnDown = named(new QWidget(tabInput), "pnDown");
  auto* downLayout = new QHBoxLayout(pnDown);
  downLayout->setContentsMargins(0, 0, 0, 0);
  labDown = static_cast<QLabel*>(named(new QLabel(pnDown), "labDown"));
  labDown->setWordWrap(true);
  Gauge1 = static_cast<QProgressBar*>(named(new QProgressBar(pnDown), "Gauge1"));
  Gauge1->setRange(0, 100);
  downLayout->addWidget(labDown, 1);
  downLayout->addWidget(Gauge1);
  pnDown->hide();
  // A notice about the address data takes room kept for it: the boxes and buttons below must not
  // move under the pointer when it shows.
  QSizePolicy downPolicy = pnDown->sizePolicy();
  downPolicy.setRetainSizeWhenHidden(true);
  pnDown->setSizePolicy(downPolicy);
  inLayout->addWidget(pnDown);

  BaseBox = static_cast<QGroupBox*>(named(new QGroupBox(tabInput), "BaseBox"));
  auto* base = new QGridLayout(BaseBox);
  // Name, number and telephone; the two address lines and the zip code; work in two columns.
  const int place[BaseCount][3] = {{0, 0, 1}, {0, 2, 1}, {1, 0, 1}, {2, 0, 3}, {3, 0, 3},
                                   {1, 2, 1}, {4, 0, 1}, {4, 2, 1}, {5, 0, 1}, {5, 2, 1}};
  // place gives the grid row, the label's column and the columns the edit spans. {2, 0, 3} puts
  // the first address label at row 2, column 0 and its edit over columns 1 to 3; {1, 2, 1} puts
  // the zip code label in column 2 and its edit in column 3.
  for (int i = 0; i < BaseCount; ++i) {
    BaseLabels[i] = static_cast<QLabel*>(named(new QLabel(BaseBox), BaseNames[i][0]));
    BaseEdits[i] = static_cast<QLineEdit*>(named(new QLineEdit(BaseBox), BaseNames[i][1]));
    BaseLabels[i]->setMinimumWidth(90);
    // eventFilter handles Enter in these boxes and shows the hint for the first address box.
    BaseEdits[i]->installEventFilter(this);
    base->addWidget(BaseLabels[i], place[i][0], place[i][1]);
    base->addWidget(BaseEdits[i], place[i][0], place[i][1] + 1, 1, place[i][2]);
  }
  lbAdd = static_cast<QLabel*>(named(new QLabel(BaseBox), "lbAdd"));
  lbAdd->setStyleSheet(QStringLiteral("color: #0060C0;"));
  lbAdd->hide();
  // The hint keeps its room while hidden: the buttons below must not move under the pointer when
  // the address box takes the focus.
  QSizePolicy hintPolicy = lbAdd->sizePolicy();
  hintPolicy.setRetainSizeWhenHidden(true);
  lbAdd->setSizePolicy(hintPolicy);
  base->addWidget(lbAdd, 6, 1, 1, 3);
  base->setColumnStretch(1, 1);
  base->setColumnStretch(3, 1);
  inLayout->addWidget(BaseBox);
  UserDefineBox = static_cast<QGroupBox*>(named(new QGroupBox(tabInput), "UserDefineBox"));
  auto* user = new QGridLayout(UserDefineBox);
  // Columns 1 and 3 are the ones BuildEntryBoxes gives to the edits, so they take the spare width
  // and the labels do not.
  user->setColumnStretch(1, 1);
  user->setColumnStretch(3, 1);
  UserDefineBox->hide();
  inLayout->addWidget(UserDefineBox);

  auto* rowButtons = new QHBoxLayout;
  PriorBtn = button("PriorBtn");
  NextBtn = button("NextBtn");
  AddBtn = button("AddBtn");
  OKBtn = button("OKBtn");
  CancelBtn = button("CancelBtn");
  CopyBtn = button("CopyBtn");
  PasteBtn = button("PasteBtn");
  PriorBtn->setEnabled(false);
  NextBtn->setEnabled(false);
  // CopyBtnClick switches this on once lstTmp has values to paste.
  PasteBtn->setEnabled(false);
  for (QPushButton* b : {PriorBtn, NextBtn, AddBtn, OKBtn, CancelBtn})
    rowButtons->addWidget(b);
  rowButtons->addStretch();
  rowButtons->addWidget(CopyBtn);
  rowButtons->addWidget(PasteBtn);
  inLayout->addLayout(rowButtons);
  inLayout->addStretch();
  pcMain->addWidget(tabInput);

  auto* bottom = new QHBoxLayout;
  bottom->setContentsMargins(10, 8, 10, 10);
  btnPrior = button(NameOf(TJobControl::btnPrior));
  btnNext = button(NameOf(TJobControl::btnNext));
  btnOK = button(NameOf(TJobControl::btnOK));
  btnCancel = button(NameOf(TJobControl::btnCancel));
  btnPrior->setEnabled(false);
  btnNext->setEnabled(false);
  btnOK->hide();
  bottom->addStretch();
  for (QPushButton* b : {btnPrior, btnNext, btnOK, btnCancel})
    bottom->addWidget(b);
  layout->addLayout(bottom);

  // The signal tells of a single item, so the whole list is scanned: Next stays enabled as long as
  // at least one field is ticked.
  connect(clSendList, &QListWidget::itemChanged, this, [this] {
    bool any = false;
    for (int i = 0; i < clSendList->count(); ++i)
      any = any || clSendList->item(i)->checkState() == Qt::Checked;
    btnNext->setEnabled(any);
  });
  connect(btnAddField, &QPushButton::clicked, this, [this] { btnAddFieldClick(); });
  connect(FieldNameEdit, &QLineEdit::returnPressed, this, [this] { btnAddFieldClick(); });
  FieldNameEdit->installEventFilter(this);
  connect(btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
  connect(btnPrior, &QPushButton::clicked, this, [this] { btnPriorClick(); });
  connect(btnOK, &QPushButton::clicked, this, [this] {
    // Apply keeps a record typed on the entry step but not yet added, as the entry step's OK does.
    if (pcMain->currentIndex() == 1 && BoxesHoldText()) InsertData(HNum == EmptyNum);
    accept();
  });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // The enabled state doubles as a guard. Code that sets the range or value disables the box
  // first, so that the entry boxes are not rebuilt halfway through.
  connect(spnRow, &QSpinBox::valueChanged, this, [this] {
    if (spnRow->isEnabled()) spnRowChange();
  });
  // activated is sent for a choice by the user and not for setCurrentIndex. ViewData sets the
  // index itself, and with currentIndexChanged it would call cbgoRowChange again from within.
  connect(cbgoRow, &QComboBox::activated, this, [this] { cbgoRowChange(); });
  connect(PriorBtn, &QPushButton::clicked, this, [this] { PriorBtnClick(); });
  connect(NextBtn, &QPushButton::clicked, this, [this] { NextBtnClick(); });
  connect(AddBtn, &QPushButton::clicked, this, [this] { AddBtnClick(); });
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  // The entry step's Cancel drops what the boxes hold; only closing keeps it.
  connect(CancelBtn, &QPushButton::clicked, this, [this] { QDialog::reject(); });
  connect(CopyBtn, &QPushButton::clicked, this, [this] { CopyBtnClick(); });
  connect(PasteBtn, &QPushButton::clicked, this, [this] { PasteBtnClick(); });
  connect(btnSearch, &QPushButton::clicked, this, [this] { btnSearchClick(); });
  QLineEdit* add1 = BaseEdits[Add1];
  connect(add1, &QLineEdit::textChanged, this,
          [this](const QString& T) { btnSearch->setEnabled(!T.isEmpty()); });
  // A click on one of these checks the address data, installs it if missing, refreshes the hint
  // and returns the focus to the address box.
  for (QRadioButton* r : {rdFindRoad, rdFindJB, rdDspRoad, rdDspJB})
    connect(r, &QRadioButton::clicked, this, [this] { PrepareRoadData(); });
  for (int i = 0; i < BaseCount; ++i)
    if (i != Add1) connect(BaseEdits[i], &QLineEdit::textChanged, lbAdd, &QLabel::hide);

  // Must come after the widgets have been created and named: the constructor gives none of them a
  // caption itself.
  GetResources().LocalizeForm(this);
  const QStringList names = SplitFieldList(
      ReadIniValue(QStringLiteral("Label"), QStringLiteral("CreateField"), QStringLiteral("Field")));
  // Empty names still go into lstOld and lstAddr, so those two keep the positions of the stored
  // list; the visible list leaves them out.
  for (const QString& n : names) {
    lstOld << n;
    lstAddr << n;
    if (n.trimmed().isEmpty()) continue;
    auto* item = new QListWidgetItem(n, clSendList);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  pcMain->setCurrentIndex(0);
  resize(560, 508);
}

// Null when there is no spreadsheet book, so callers test the result before they use it.
TSheet* TfrmCreateField::Sheet() const {
  return FInspector.cxSpreadBook ? FInspector.cxSpreadBook->ActiveSheet() : nullptr;
}

// LastRow is a zero-based index, so a last row of 4 gives 5 rows. Without a sheet the count is 0.
int TfrmCreateField::SheetRowCount() const {
  TSheet* s = Sheet();
  return s ? s->LastRow() + 1 : 0;
}

// Brings the table view in line after the sheet was written to and moves it to row HNum, so HNum
// must be set before the call. The spreadsheet book must exist here.
void TfrmCreateField::SheetChanged() {
  if (TSheetTableView* v = FInspector.cxSpreadBook->ActiveView()) {
    v->SyncFromSheet();
    const QModelIndex at = v->model()->index(HNum, 0);
    v->setCurrentIndex(at);
    v->scrollTo(at);
  }
}

// The heights are worked out on each show, the rest runs on the first show only. From there the
// dialog goes one of three ways: straight to the entry step for the address book, staying on the
// field choice, or the entry step over the columns of an existing sheet when InsData is set.
void TfrmCreateField::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // The notice of the address data is up to four lines in the dialog's font.
  labDown->setMinimumHeight(labDown->fontMetrics().lineSpacing() * 4);
  pnDown->setMinimumHeight(labDown->minimumHeight());
  if (FShown) return;
  FShown = true;
  // The address book's fields are chosen already: records are typed at once.
  if (AddressBookRoute()) return btnNextClick();
  if (!FInspector.InsData) return;
  // Over an existing sheet: its columns are the fields.
  pcMain->setCurrentIndex(1);
  lblRow->setEnabled(true);
  SetEntryTexts();
  ListColumns(0, En());
  cbgoRow->clear();
  const int count = SheetRowCount();
  // The entries are one-based row numbers: entry "1" is sheet row 0, and the extra one at the end
  // is the row after the last.
  for (int i = 1; i <= count + 1; ++i)
    cbgoRow->addItem(QString::number(i));
  EmptyNum = 1;
  TSheet* s = Sheet();
  // Searches from the bottom for the last row with visible text; the row below it becomes the
  // append row. With headings in row 0 and records in rows 1 to 3, EmptyNum is 4, even if blank
  // rows follow.
  bool anyText = false;
  if (s)
    for (int r = s->LastRow(); r >= 0 && !anyText; --r)
      if (const auto* cells = s->RowCells(r))
        for (const auto& [c, cell] : *cells)
          if (!FInspector.cxSpreadBook->Book().DisplayText(cell).trimmed().isEmpty()) {
            anyText = true;
            EmptyNum = r + 1;
            break;
          }
  if (s && s->LastCol() >= 0 && !anyText) {
    // Nothing to edit: choose the fields first.
    FInspector.InsData = false;
    pcMain->setCurrentIndex(0);
    lstCField.clear();
    cbgoRow->clear();
    lblRow->setEnabled(false);
    spnRow->setEnabled(false);
    return;
  }
  // Blank rows at the end had been given entries too. With EmptyNum 4 the entries "1" to "5"
  // remain, and index 4, the last one, is the append row.
  while (cbgoRow->count() > EmptyNum + 1)
    cbgoRow->removeItem(cbgoRow->count() - 1);
  cbgoRow->setCurrentIndex(EmptyNum);
  // Disabled while range and value change, so the valueChanged handler stays quiet; the one
  // rebuild needed is the direct call of spnRowChange below.
  spnRow->setEnabled(false);
  spnRow->setRange(1, EmptyNum);
  spnRow->setValue(1);
  spnRow->setEnabled(true);
  spnRowChange();
}

// The flag alone is not enough: the route needs an engine to link the records with when the dialog
// closes.
bool TfrmCreateField::AddressBookRoute() const {
  return FEngine && AddressBook;
}

// Reached by Esc, the window frame and btnCancel. A record typed on the append row but not yet
// added is kept; changes typed over an existing row are dropped, because HNum then differs from
// EmptyNum.
void TfrmCreateField::reject() {
  if (!FClosed && pcMain->currentIndex() == 1 && HNum == EmptyNum && BoxesHoldText()) {
    // Noted before InsertData, which moves HNum on to the next row.
    if (FNewAddRow) FNewAddRow->push_back(HNum);
    InsertData(true);
  }
  QDialog::reject();
}

// QDialog's accept and reject both come through here, so this is the one place for the closing
// work. FClosed is set first so that the work runs once, even if done is called again while a
// message is open.
void TfrmCreateField::done(int Result) {
  if (!FClosed) {
    FClosed = true;
    // The order matters: the hold on the record sheet ends before the new link is made, and the
    // book's own sheet is dropped only after linking has read it.
    FInspector.Source().ReleaseRecordSheet();
    LinkAddressBook();
    DropUnusedOwnSheet();
    FreeUserBoxes();
  }
  QDialog::done(Result);
}

// Tells whether writing the book's fields would run into other data. Only the columns the book
// would use count: with three fields, text in the sixth column does not matter.
bool TfrmCreateField::SheetHoldsOtherData() const {
  const TSheet* s = Sheet();
  if (!s) return false;
  const TWorkbook& book = FInspector.cxSpreadBook->Book();
  const int fields = int(lstCField.size());
  auto text = [&](int R, int C) {
    const TCell* c = s->Find(R, C);
    return c ? book.DisplayText(*c) : QString();
  };
  // A sheet headed with these very fields holds an earlier book's records: they are appended to.
  bool headed = fields > 0;
  // The headings must equal the field names exactly and in the same order; one difference and the
  // sheet counts as foreign as soon as it has text in these columns.
  for (int j = 0; j < fields && headed; ++j)
    headed = text(0, j) == lstCField[j];
  if (headed) return false;
  // Row 0 is included, so foreign headings without any record below are enough for a yes.
  for (int r = 0; r <= s->LastRow(); ++r)
    if (const auto* cells = s->RowCells(r))
      for (const auto& [c, cell] : *cells)
        if (c < fields && !book.DisplayText(cell).trimmed().isEmpty()) return true;
  return false;
}

// Acts only while the inserted sheet is the active one, since DeleteSheet is told no index.
void TfrmCreateField::DropUnusedOwnSheet() {
  if (FOwnSheet < 0 || FInspector.GetActiveSheetIndex() != FOwnSheet) return;
  const TSheet* s = Sheet();
  // Row 0 has the headings, so a last row above 0 means there is something below them and the
  // sheet stays.
  if (!s || s->LastRow() > 0) return;
  // Nothing was typed into it: the person's data is shown as it was, without an empty extra sheet.
  FInspector.DeleteSheet();
  FInspector.cxSpreadBook->setCurrentIndex(FPersonSheet);
  FOwnSheet = -1;
}

// Disabled base boxes are passed over: they belong to no current field, yet may hold text from an
// earlier field choice or from an address search.
bool TfrmCreateField::BoxesHoldText() const {
  for (QLineEdit* e : BaseEdits)
    if (e->isEnabled() && !e->text().trimmed().isEmpty()) return true;
  for (const auto& [l, e] : UserBoxes)
    if (!e->text().trimmed().isEmpty()) return true;
  return false;
}

// Links the typed records to the labels: finds the last row with text, resets the engine's column
// settings, selects rows and columns, sets the start label and connects. Does nothing without an
// engine, outside the address book, or without a sheet or fields.
void TfrmCreateField::LinkAddressBook() {
  TPqMergeEngine* engine = FEngine;
  if (!engine || !AddressBook) return;
  TSheet* sheet = Sheet();
  if (!sheet || lstCField.isEmpty()) return;
  FInspector.btnResizeClick();
  const TWorkbook& book = FInspector.cxSpreadBook->Book();
  TPqCustomReportPmm& R = engine->Report();
  auto* surface = ShowingSurface(&R);
  // Clears the sample mark on the engine and on the surface, if one shows the report. Both exits
  // below call it, so the mark does not outlive this dialog.
  auto forgetSample = [&] {
    engine->IsDM = false;
    if (surface) surface->IsDM = false;
  };
  // Ends as the index of the last row with visible text: 0 if there are just headings, -1 if the
  // sheet is blank. Neither leaves a record to link.
  int last = -1;
  for (int r = sheet->LastRow(); r >= 0 && last < 0; --r)
    if (const auto* cells = sheet->RowCells(r))
      for (const auto& [c, cell] : *cells)
        if (!book.DisplayText(cell).trimmed().isEmpty()) {
          last = r;
          break;
        }
  // Nothing is linked: the link the labels had, its title and columns included, stays as it was.
  if (EmptyNum == 1 || last <= 0) {
    TPqDlgUtils().MsgInfo(
        nullptr, Tr("자료를 하나도 입력하지 않은 단계에서 취소하시면 아무 작업도 이루어지지 않습니다.",
                    "No record was typed, so nothing was put on the labels."));
    forgetSample();
    return;
  }
  const int fields = int(lstCField.size());
  // A zip column left from an earlier link would draw another field in zip-code boxes.
  int zip = 0;
  // The zip column is counted from 1 so that 0 can mean none: a heading in column index 5 gives 6.
  // The heading has to match in full, unlike in BindField, and the first match wins.
  for (int j = 0; j < fields && zip == 0; ++j) {
    const TCell* c = sheet->Find(0, j);
    const QString head = c ? book.DisplayText(*c) : QString();
    if (head == QStringLiteral("우편번호") || head == QLatin1String("Zipcode")) zip = j + 1;
  }
  engine->SetZipCol(zip);
  // The address book lays out its own fields: an earlier link's title and barcode column name
  // columns that now hold other fields (a title after the address).
  engine->SetHonorCol(0);
  engine->SetHonorTitle(QString());
  engine->SetBar(false);
  engine->SetBarCol(0);
  std::vector<int> rows;
  // Row 0 is left out because it holds the headings. Blank rows between records are included.
  for (int r = 1; r <= last; ++r)
    rows.push_back(r);
  // The records typed are what is linked: ticks of an earlier link do not stay in front of them.
  sheet->FSelRowList.Assign(rows);
  LinkLabelRows(R, rows);
  // These column indexes count from 0, unlike the zip column above.
  R.SelCol.clear();
  for (int j = 0; j < fields; ++j)
    R.SelCol.push_back(static_cast<int16_t>(j));
  // A dropped sample starts at the label it was dropped on; the wizard has its own start label.
  if (engine->IsDM && !Wizarding && surface)
    if (const int at = LabelUnderDrop(R, surface->DragDropPoint.X, surface->DragDropPoint.Y, 0); at > 0)
      engine->SetFromLabel(at);
  // Turns a position on the sheet into a label number counted over all pages. With 10 labels per
  // sheet, page index 2 and first label 3 the result is 23.
  engine->SetFromLabel(engine->LabelsPerSheet() * R.GetPageIndex() + engine->FirstLabel());
  engine->ConnectDB(false, TLinkFrom::AddressBook);
  FInspector.SetLinked(true);
  if (TSheetTableView* v = FInspector.cxSpreadBook->ActiveView()) v->RepaintSheet();
  // Comes last because the drop position above is used only while IsDM is still set.
  forgetSample();
}

void TfrmCreateField::SetEntryTexts() {
  setWindowTitle(Tr("자료 입력하기", "Enter data"));
  labTitle->setText(Tr("자료 입력", "Enter data"));
  labExplain->setText(
      Tr("정해진 필드 안에 자료를 입력합니다. (엔터키를 누르면 다음 필드로 포커스가 이동합니다)",
         "Type the data into the fields. (Enter moves to the next field)"));
}

// Tries the numbers 1 to 20 and returns the first name not in use, or an empty string when all are
// taken. With "Field 1(A)" in the list the answer is "Field 2".
QString TfrmCreateField::NextFreeFieldName(bool English) const {
  for (int i = 1; i <= 20; ++i) {
    const QString name = (English ? QStringLiteral("Field ") : QStringLiteral("필드")) + QString::number(i);
    bool used = false;
    // Entries carry their column letters in brackets, so only the part before the first bracket is
    // compared.
    for (const QString& e : lstCField)
      used = used || e.section(u'(', 0, 0) == name;
    if (!used) return name;
  }
  return {};
}

// Rebuilds lstCField from one row of the sheet. A heading "Tel" in the second column becomes
// "Tel(B)", and an empty cell gets the next free field name. The letters keep columns with equal
// headings apart.
void TfrmCreateField::ListColumns(int HeaderRow, bool EnglishNames) {
  lstCField.clear();
  TSheet* s = Sheet();
  if (!s) return;
  // Takes at most the first 255 columns, index 0 to 254.
  const int last = std::min(s->LastCol(), 254);
  for (int j = 0; j <= last; ++j) {
    const TCell* c = s->Find(HeaderRow, j);
    const QString text = c ? FInspector.cxSpreadBook->Book().DisplayText(*c).trimmed() : QString();
    if (!text.isEmpty()) {
      lstCField << text + u'(' + ColumnLetters(j) + u')';
      continue;
    }
    const QString name = NextFreeFieldName(EnglishNames);
    // Stops instead of skipping the column: entry j has to stand for column j, and a gap would
    // shift the later fields into the wrong columns.
    if (name.isEmpty()) break;
    lstCField << name + u'(' + ColumnLetters(j) + u')';
  }
}

// Adds the typed name to the list as a ticked field. Names are compared after trimming and with
// case, and a duplicate is refused with its text left in the box for correction.
void TfrmCreateField::btnAddFieldClick() {
  const QString name = FieldNameEdit->text().trimmed();
  if (name.isEmpty()) return;
  for (int i = 0; i < clSendList->count(); ++i)
    if (clSendList->item(i)->text() == name) {
      MessageBoxW(this,
                  Tr("만들 필드 목록에 있는 필드명입입니다\n새 필드를 넣으려면 없는 필드명을 입력하십시오",
                     "The field list already has this name.\nType a name that is not in the list."),
                  Tr("필드명 중복", "Duplicate field name"), MB_OK);
      return;
    }
  auto* item = new QListWidgetItem(name, clSendList);
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  item->setCheckState(Qt::Checked);
  btnNext->setEnabled(true);
  FieldNameEdit->clear();
}

// Puts the name straight into lstCField without an item in the list. btnNextClick appends the
// ticked items after it, so the name gets an earlier column than they do.
void TfrmCreateField::FieldNameEditDblClick() {
  const QString name = FieldNameEdit->text().trimmed();
  if (!lstCField.contains(name) && !name.isEmpty()) {
    lstCField << name;
    FieldNameEdit->clear();
  }
  btnNext->setEnabled(true);
}

// Moves to the entry step: collects the fields, settles which sheet takes the records, writes the
// headings, finds the append row and builds the boxes. showEvent calls it directly on the address
// book route.
void TfrmCreateField::btnNextClick() {
  // List order becomes column order, whatever order the items were ticked in.
  for (int i = 0; i < clSendList->count(); ++i)
    if (clSendList->item(i)->checkState() == Qt::Checked) lstCField << clSendList->item(i)->text();
  SetEntryTexts();
  btnPrior->setEnabled(true);
  btnNext->setEnabled(false);
  pcMain->setCurrentIndex(1);
  // The headings and records need a sheet to go to, so one is made when none is active.
  if (!FInspector.HasActiveSheet()) FInspector.actNewExecute();
  // The book's headings over the person's own headings or records would change their workbook and
  // put their records under the book's fields: the book takes a sheet of its own instead.
  // Once chosen, the sheet stays the book's when the person goes back and forth between the steps.
  if (!FInspector.InsData && !FSheetChosen && SheetHoldsOtherData()) {
    // The labels behind the dialog keep showing the records they are linked to, not the book's
    // headings and the records as they are typed, until the book is linked.
    FInspector.Source().HoldRecordSheet();
    // Read before InsertSheet, which makes the new sheet the active one; DropUnusedOwnSheet uses
    // this index to go back.
    FPersonSheet = FInspector.GetActiveSheetIndex();
    FInspector.InsertSheet();
    FOwnSheet = FInspector.GetActiveSheetIndex();
  }
  FSheetChosen = true;
  TSheet* s = Sheet();
  // Keeps the old text of the heading cells about to be overwritten, so that btnPriorClick can
  // restore them. An empty text stands for a cell that showed nothing.
  FOverwritten.clear();
  if (s && !FInspector.InsData)
    for (int j = 0; j < lstCField.size(); ++j) {
      const TCell* c = s->Find(0, j);
      FOverwritten.emplace_back(j, c ? FInspector.cxSpreadBook->Book().DisplayText(*c) : QString());
      s->SetText(0, j, lstCField[j]);
    }
  FInspector.SetShowing(true);
  FInspector.FLarge = false;
  FInspector.btnResizeClick();
  // The append row: the first row without text in any field column.
  const int count = SheetRowCount();
  // Row 0 belongs to the headings, so the append row is at least 1. With rows 1 to 3 filled and
  // nothing below, the loop finds no free row and EmptyNum stays at the row count, 4.
  EmptyNum = std::max(count, 1);
  if (s)
    for (int r = 1; r < count; ++r) {
      bool text = false;
      for (int j = 0; j < lstCField.size() && !text; ++j)
        if (const TCell* c = s->Find(r, j)) text = !FInspector.cxSpreadBook->Book().DisplayText(*c).isEmpty();
      if (!text) {
        EmptyNum = r;
        break;
      }
    }
  // Over an existing sheet the fields are its own columns, which replace the names collected
  // above.
  if (FInspector.InsData) {
    ListColumns(0, En());
    lblRow->setEnabled(true);
    spnRow->setEnabled(false);
    spnRow->setRange(1, EmptyNum);
    spnRow->setValue(1);
    spnRow->setEnabled(true);
  }
  // Existing records are changed only when the user picks them: start on the append row.
  HNum = EmptyNum;
  cbgoRow->clear();
  // With EmptyNum 4 the entries run from "1" to "5"; the last one, index 4, is the append row that
  // HNum points to.
  for (int i = 1; i <= EmptyNum + 1; ++i)
    cbgoRow->addItem(QString::number(i));
  cbgoRow->setCurrentIndex(cbgoRow->count() - 1);
  SetAddCaption(false);
  // No refresh is needed: HNum and the row list have just been set, and the append row has nothing
  // to show.
  BuildEntryBoxes(false);
  SheetChanged();
}

// Goes back to the field choice and undoes what btnNextClick did to the headings. The ticks are
// restored first, as they are read from lstCField, which is cleared below.
void TfrmCreateField::btnPriorClick() {
  for (int i = 0; i < clSendList->count(); ++i)
    if (lstCField.contains(clSendList->item(i)->text())) clSendList->item(i)->setCheckState(Qt::Checked);
  // Puts back the header cells the field step overwrote; other cells stay as they are.
  if (TSheet* s = Sheet()) {
    // A cell that showed no text before is removed rather than set to an empty text.
    for (const auto& [j, old] : FOverwritten)
      if (old.isEmpty())
        s->Remove(0, j);
      else
        s->SetText(0, j, old);
    SheetChanged();
  }
  FOverwritten.clear();
  lstCField.clear();
  // Runs before the texts set below, so that those have the last word.
  GetResources().LocalizeForm(this);
  // The address book's records cannot go into the cells directly: they are linked on close.
  if (AddressBookRoute())
    labExplain->setText(Tr("만들 필드명을 선택하십시오.", "Choose the field names to make."));
  setWindowTitle(Tr("필드명 선택하기", "Choose Field Names"));
  btnPrior->setEnabled(false);
  btnNext->setEnabled(true);
  pcMain->setCurrentIndex(0);
  FreeUserBoxes();
}

// Deleting a widget also takes it out of its layout and parent. FBinding still names these boxes
// afterwards, so BoxOf must not be used until BuildEntryBoxes has filled it again.
void TfrmCreateField::FreeUserBoxes() {
  for (auto& [l, e] : UserBoxes) {
    delete l;
    delete e;
  }
  UserBoxes.clear();
  UserDefineBox->hide();
}

// The box counts rows from 1, so value 1 reads the headings from sheet row 0.
void TfrmCreateField::spnRowChange() {
  FreeUserBoxes();
  ListColumns(spnRow->value() - 1, En());
  BuildEntryBoxes(true);
}

// Gives each entry of lstCField a box and records it in FBinding: values below BaseCount are base
// boxes, the others user boxes. The fields "이름", "메모" and "주소" give 0, 10 and 3.
void TfrmCreateField::BuildEntryBoxes(bool Refresh) {
  FreeUserBoxes();
  for (int i = 0; i < BaseCount; ++i) {
    BaseLabels[i]->setEnabled(false);
    BaseEdits[i]->setEnabled(false);
  }
  // Brings back the standard captions, since an earlier build may have put headings from the sheet
  // on the labels.
  GetResources().LocalizeForm(BaseBox);
  bool bound[BaseCount] = {};
  FBinding.clear();
  auto* grid = static_cast<QGridLayout*>(UserDefineBox->layout());
  for (const QString& entry : lstCField) {
    const QString n = WithoutBlanks(entry);
    const int b = BindField(n, bound);
    if (b >= 0) {
      bound[b] = true;
      BaseLabels[b]->setText(n);
      BaseLabels[b]->setEnabled(true);
      BaseEdits[b]->setEnabled(true);
      FBinding.push_back(b);
      continue;
    }
    // Two boxes go in a grid row: number 3, counted from 0, lands in row 1 with its label in
    // column 2 and its edit in column 3.
    const int k = int(UserBoxes.size());
    auto* label = new QLabel(n, UserDefineBox);
    auto* edit = new QLineEdit(UserDefineBox);
    label->setMinimumWidth(90);
    edit->installEventFilter(this);
    grid->addWidget(label, k / 2, (k % 2) * 2);
    grid->addWidget(edit, k / 2, (k % 2) * 2 + 1);
    UserBoxes.emplace_back(label, edit);
    FBinding.push_back(BaseCount + k);
  }
  UserDefineBox->setVisible(!UserBoxes.empty());
  // Comes after the loop because it ends in ViewData, which needs the complete FBinding to fill
  // the boxes.
  if (Refresh) cbgoRowChange();
  FocusFirstBox();
}

// Entry must be below FBinding's size; the loops that call this stop at the shorter of lstCField
// and FBinding.
QLineEdit* TfrmCreateField::BoxOf(int Entry) const {
  const int b = FBinding[size_t(Entry)];
  return b < BaseCount ? BaseEdits[b] : UserBoxes[size_t(b - BaseCount)].second;
}

void TfrmCreateField::FocusFirstBox() {
  for (QLineEdit* e : BaseEdits)
    if (e->isEnabled()) return e->setFocus();
  if (!UserBoxes.empty()) return UserBoxes.front().second->setFocus();
  AddBtn->setFocus();
}

// Changes the look of the button and nothing else. AddBtnClick decides between adding and changing
// by comparing HNum with EmptyNum, so callers must pass a value that agrees with the two.
void TfrmCreateField::SetAddCaption(bool Change) {
  AddBtn->setText(Change ? Tr("수정", "Change") : Tr("추가", "Add"));
  AddBtn->setToolTip(
      Change ? Tr("기존 자료를 입력한 값들로 수정합니다", "Changes the record to the values typed")
             : Tr("입력한 값들을 자료에 추가합니다", "Adds the values typed as a new record"));
}

// Shows sheet row HNum in the boxes. A cell that does not exist empties its box, so nothing from
// the row shown before remains.
void TfrmCreateField::ViewData() {
  TSheet* s = Sheet();
  if (!s || lstCField.isEmpty()) return;
  SheetChanged();
  if (HNum < cbgoRow->count()) cbgoRow->setCurrentIndex(HNum);
  for (int j = 0; j < lstCField.size() && j < int(FBinding.size()); ++j) {
    const TCell* c = s->Find(HNum, j);
    BoxOf(j)->setText(c ? FInspector.cxSpreadBook->Book().DisplayText(*c) : QString());
  }
}

// Writes the boxes into the append row or into row HNum, then moves on to the next row. The boxes
// and the row list are left as they are; bringing those up to date is the caller's part.
void TfrmCreateField::InsertData(bool isInsert) {
  TSheet* s = Sheet();
  if (!s || lstCField.isEmpty()) return;
  const int row = isInsert ? EmptyNum : HNum;
  for (int j = 0; j < lstCField.size() && j < int(FBinding.size()); ++j) {
    const int b = FBinding[size_t(j)];
    const QString typed = BoxOf(j)->text();
    // The name is stored exactly as typed, the two number fields lose only what leads them, and
    // the rest are trimmed at both ends. An empty box writes an empty text over what the cell
    // held.
    QString value;
    if (b == Name)
      value = typed;
    else if (b == Zumin || b == Tel)
      value = StripLeadingControls(typed);
    else
      value = typed.trimmed();
    s->SetText(row, j, value);
  }
  if (isInsert) {
    // After adding at row 4 both indexes are 5, so the dialog stands on the new append row. After
    // a change only HNum advances, to the following record.
    ++EmptyNum;
    HNum = EmptyNum;
  } else
    ++HNum;
  PriorBtn->setEnabled(true);
  SheetChanged();
}

// Makes the row picked in the list current and sets the buttons to match. Also called directly by
// code that needs the boxes filled again.
void TfrmCreateField::cbgoRowChange() {
  if (cbgoRow->currentText().trimmed().isEmpty()) return;
  HNum = cbgoRow->currentText().toInt() - 1;
  PriorBtn->setEnabled(HNum > 0);
  NextBtn->setEnabled(true);
  // Row 0 holds the headings and cannot be the append row.
  if (EmptyNum == 0) EmptyNum = 1;
  // The last entry of the list stands for the append row, so picking it moves EmptyNum there.
  if (cbgoRow->currentIndex() == cbgoRow->count() - 1) EmptyNum = HNum;
  if (HNum == EmptyNum) NextBtn->setEnabled(false);
  // Next is off on the append row only, so its state tells whether the button changes a record or
  // adds one.
  SetAddCaption(NextBtn->isEnabled());
  ViewData();
}

// Steps back one row. The check at the top is needed because other methods switch the button on by
// rules of their own, and there is no row before 0.
void TfrmCreateField::PriorBtnClick() {
  if (HNum <= 0) return;
  --HNum;
  NextBtn->setEnabled(EmptyNum > 1);
  PriorBtn->setEnabled(HNum > 1);
  // One step back from the append row or from a row above it is an existing row, so the button now
  // changes it.
  SetAddCaption(true);
  ViewData();
}

// Steps forward as far as the append row, where Next goes off and the button adds again.
void TfrmCreateField::NextBtnClick() {
  ++HNum;
  PriorBtn->setEnabled(EmptyNum > 1);
  // The last list index is the limit. With five entries, a step from row 3 gives 4, and both
  // indexes are set to 4.
  if (HNum >= cbgoRow->count() - 1) HNum = EmptyNum = cbgoRow->count() - 1;
  if (HNum == EmptyNum) {
    NextBtn->setEnabled(false);
    SetAddCaption(false);
  }
  ViewData();
}

// Adds a record on the append row or changes the one shown, then puts the focus on the first box
// for the next entry.
void TfrmCreateField::AddBtnClick() {
  // Must precede InsertData: afterwards HNum is already the next row.
  if (FNewAddRow) FNewAddRow->push_back(HNum);
  if (HNum == EmptyNum) {
    InsertData(true);
    // InsertData has raised EmptyNum, so the new append row needs a list entry: after adding at
    // row 4 it is 5, and entry "6" is added at index 5.
    if (cbgoRow->count() < EmptyNum + 1) cbgoRow->addItem(QString::number(EmptyNum + 1));
    cbgoRow->setCurrentIndex(EmptyNum);
    // The append row starts empty for the next record.
    for (QLineEdit* e : BaseEdits)
      e->clear();
    for (auto& [l, e] : UserBoxes)
      e->clear();
  } else {
    InsertData(false);
    // HNum is the record after the changed one by now; the limit keeps the index inside the list.
    cbgoRow->setCurrentIndex(std::min(HNum, cbgoRow->count() - 1));
    // Called by hand because setCurrentIndex does not send activated.
    cbgoRowChange();
  }
  FocusFirstBox();
}

void TfrmCreateField::OKBtnClick() {
  // The record shown is offered for linking like those the Add button wrote.
  if (FNewAddRow) FNewAddRow->push_back(HNum);
  InsertData(HNum == EmptyNum);
  accept();
}

// Values are kept in box order, enabled base boxes first and user boxes after them, without their
// field names. PasteBtnClick must walk the boxes in the same order or the values land in the wrong
// ones.
void TfrmCreateField::CopyBtnClick() {
  lstTmp.clear();
  for (QLineEdit* e : BaseEdits)
    if (e->isEnabled()) lstTmp << e->text().trimmed();
  for (auto& [l, e] : UserBoxes)
    lstTmp << e->text().trimmed();
  PasteBtn->setEnabled(true);
}

// The position advances for enabled boxes only. If there are more boxes than copied values, the
// remaining ones keep their text.
void TfrmCreateField::PasteBtnClick() {
  int i = 0;
  for (QLineEdit* e : BaseEdits)
    if (e->isEnabled() && i < lstTmp.size()) e->setText(lstTmp[i++]);
  for (auto& [l, e] : UserBoxes)
    if (i < lstTmp.size()) e->setText(lstTmp[i++]);
}

// Moves from a box to the next one in use, in the order of the form. After the last box, or from
// one that is not in the list, the focus goes to the Add button.
void TfrmCreateField::EnterFrom(QWidget* Box) {
  std::vector<QLineEdit*> order;
  for (QLineEdit* e : BaseEdits)
    if (e->isEnabled()) order.push_back(e);
  for (auto& [l, e] : UserBoxes)
    order.push_back(e);
  for (size_t i = 0; i < order.size(); ++i)
    if (order[i] == Box) return i + 1 < order.size() ? order[i + 1]->setFocus() : AddBtn->setFocus();
  AddBtn->setFocus();
}

// Watches the field name box, the base boxes and the user boxes. Returning true stops the event,
// so a double click on the field name adds it and does not select a word.
bool TfrmCreateField::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == FieldNameEdit && Event->type() == QEvent::MouseButtonDblClick) {
    FieldNameEditDblClick();
    return true;
  }
  auto* edit = qobject_cast<QLineEdit*>(Watched);
  if (edit && edit == BaseEdits[Add1]) {
    if (Event->type() == QEvent::FocusIn && !IsFullAddress(edit->text())) {
      lbAdd->setText(RoadHint(rdFindJB->isChecked()));
      lbAdd->show();
    } else if (Event->type() == QEvent::FocusOut)
      lbAdd->hide();
    // The hint keeps its room while hidden: the buttons below must not move under the pointer when
    // the address box takes the focus.
    QSizePolicy hintPolicy = lbAdd->sizePolicy();
    hintPolicy.setRetainSizeWhenHidden(true);
    lbAdd->setSizePolicy(hintPolicy);
  }
  // The field name box is left out because its returnPressed signal already adds the field.
  if (edit && edit != FieldNameEdit && Event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(Event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Without the address data there is nothing to search: Enter moves on, as in every box.
      if (edit == BaseEdits[Add1] && !edit->text().trimmed().isEmpty() && TRoadDatabase().Exists())
        btnSearchClick();
      else if (edit != BaseEdits[Add1] || edit->text().trimmed().isEmpty() || !TRoadDatabase().Exists())
        EnterFrom(edit);
      // The key ends here, so that it does not reach the dialog's own handling of Enter.
      return true;
    }
  }
  return QDialog::eventFilter(Watched, Event);
}

// Makes sure the address data is there, installing it if not, and returns whether it is. Either
// way the focus goes back to the address box with its text selected.
bool TfrmCreateField::PrepareRoadData() {
  QLineEdit* add1 = BaseEdits[Add1];
  bool ok = true;
  if (TRoadDatabase().Exists()) {
    // The data may have been put in place since a failed install said it was missing.
    pnDown->hide();
    lbAdd->setText(RoadHint(rdFindJB->isChecked()));
  } else {
    // The text handler enables this button again when the address text next changes.
    btnSearch->setEnabled(false);
    pnDown->show();
    const QString server = RoadServer();
    // Without a download server the result says where the user puts the data.
    const TRoadInstallResult result =
        InstallRoadDatabase(server, ProgramPath(QStringLiteral("Data")), [this](qint64 Got, qint64 Size) {
          // Multiplied before dividing so that the integer result is a percentage: 50 of 200 bytes
          // gives 25. An unknown size of 0 shows 0 and avoids a division by zero.
          Gauge1->setValue(Size > 0 ? int(Got * 100 / Size) : 0);
          // The install runs inside this call, so pending events are handled here to let the gauge
          // be drawn.
          QApplication::processEvents();
        });
    labDown->setText(result.Message);
    ok = result.Installed;
    // A failed install leaves the panel showing why; the search button waits for the next change.
    if (ok) pnDown->hide();
  }
  add1->selectAll();
  add1->setFocus();
  return ok;
}

// Looks up the typed address and fills both address lines and the zip code from the row picked. If
// nothing is found, the search fails or the picker is cancelled, the boxes keep their text.
void TfrmCreateField::btnSearchClick() {
  QLineEdit* add1 = BaseEdits[Add1];
  const QString text = add1->text();
  // A complete address needs no search, so the button acts like Enter and moves to the next box.
  if (IsFullAddress(text)) return EnterFrom(add1);
  if (text.trimmed().isEmpty()) return;
  // With the data missing an install is tried first; if that fails, its notice stays visible and
  // the search ends.
  if (!TRoadDatabase().Exists() && !PrepareRoadData()) return;
  pnDown->hide();
  std::vector<std::array<QString, 8>> rows;
  try {
    TWaitCursor wait;
    rows = TRoadDatabase().Search(text, rdFindJB->isChecked());
  } catch (const Exception& E) {
    MessageBoxW(this, E.Message(), Tr("주소 검색", "Address search"), MB_OK | MB_ICONERROR);
    return;
  }
  if (rows.empty()) return;
  // The caller owns the picker: the chosen row is read after it closes.
  const auto picker = std::make_unique<TSelZipcode>(this);
  picker->setFont(font());
  picker->SetRows(rows);
  if (ShowModal(*picker) != QDialog::Accepted) return;
  const auto row = picker->FocusedRow();
  // The search pair decides how the text is looked up, this pair which form is written: columns 5
  // and 6 of the row for the parcel form, 2 and 3 for the road form.
  const bool parcel = rdDspJB->isChecked();
  add1->setText(parcel ? row[5] : row[2]);
  BaseEdits[Add2]->setText(parcel ? row[6] : row[3]);
  // The boxes are filled even if no field uses them. InsertData reads only the boxes in FBinding,
  // so such text does not reach the sheet.
  BaseEdits[Zipcode]->setText(row[1]);
  QLineEdit* add2 = BaseEdits[Add2];
  add2->setFocus();
  // What the user types next goes after the parcel text but in front of the road text.
  add2->setCursorPosition(parcel ? add2->text().size() : 0);
}
