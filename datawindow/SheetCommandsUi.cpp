// The data window's editing commands: its tool bar, the sheet's context menu, the shortcuts, the
// clipboard, find and replace, the cell-format dialog, rows and columns, sorting and adding data
// through the address book.
#include "base/Localization.h"
#include "base/PqSysUtils.h"
#include "datawindow/DataControls.h"
#include "datawindow/DataWindow.h"
#include "datawindow/FindDialog.h"
#include "datawindow/FontComboBox.h"
#include "datawindow/FormatCellsDialog.h"
#include "datawindow/SheetCommands.h"
#include "platform/Application.h"
#include "sheet/WorkbookFiles.h"
#include <QAction>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QGuiApplication>
#include <QLayout>
#include <QMenu>
#include <QModelIndex>
#include <QScreen>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>

namespace {

// Turns menu clicks, tool buttons and shortcut keys into changes of the selection in the active
// sheet view. CreateSheetCommands makes the actions, the menus and the tool bar and ties them to
// short handlers. A handler that edits the selection gets the view from View(), does nothing
// without one, changes the sheet and then calls SheetChanged, which refreshes the view and tells
// the host. Fonts, colours, alignment and the format dialog all go through StyleSelection, while
// borders go through BorderSelection, because the sides a cell gets depend on its place in the
// block.
const TBorderLine N = blNone, T = blThin, K = blThick, D = blDouble;

// One entry of the borders menu, read by BorderSelection. Lines and Only share one side order, so
// index 3 is the bottom in both. blNone means "remove the line" where Only is true and is just a
// filler where it is false: bbBottom has N for its top, yet leaves the top line alone, while
// bbNone has N with Only true and clears it.
struct TBorderItem {
  const char* Name;
  const char* Caption;
  TBorderLine Lines[4]; // left, top, right, bottom
  // When set, the lines also go on the edges between the cells of the block, not just on its
  // outline.
  bool Inner;
  bool Only[4]; // which sides the item sets; the others stay
};

// The borders menu: each item sets some sides of the selection's outline (or every edge).
const TBorderItem BorderItems[] = {
    {"bbBottom", "하단선", {N, N, N, T}, false, {false, false, false, true}},
    {"bbTop", "상단선", {N, T, N, N}, false, {false, true, false, false}},
    {"bbLeft", "왼쪽선", {T, N, N, N}, false, {true, false, false, false}},
    {"bbRight", "오른쪽선", {N, N, T, N}, false, {false, false, true, false}},
    {"bbNone", "선없음", {N, N, N, N}, true, {true, true, true, true}},
    {"bbAll", "모든선", {T, T, T, T}, true, {true, true, true, true}},
    {"bbOutside", "외곽선", {T, T, T, T}, false, {true, true, true, true}},
    {"bbThickOutside", "굵은 외곽선", {K, K, K, K}, false, {true, true, true, true}},
    {"bbDoubleBottom", "이중 하단선", {N, N, N, D}, false, {false, false, false, true}},
    {"bbThickBottom", "굵은 하단선", {N, N, N, K}, false, {false, false, false, true}},
    {"bbTopBottom", "상하단선", {N, T, N, T}, false, {false, true, false, true}},
    {"bbTopThickBottom", "상단선과 굵은 하단선", {N, T, N, K}, false, {false, true, false, true}},
    {"bbTopDoubleBottom", "상단선과 이중 하단선", {N, T, N, D}, false, {false, true, false, true}},
};

} // namespace

// Can be null, so callers test the result before using it.
TSheetTableView* TfrxObjectInspector::View() const {
  return cxSpreadBook->ActiveView();
}

// The common last step of the handlers that change cells. The view is synced first, so that it
// already shows the new sheet when the host repaints its page and is told of the edit.
void TfrxObjectInspector::SheetChanged() {
  if (TSheetTableView* v = View()) v->SyncFromSheet();
  FHost.RepaintSelectedPage();
  FHost.SheetEdited();
}

void TfrxObjectInspector::CreateSheetCommands(QBoxLayout* Layout) {
  // Makes a command and stores it in the member passed by reference. A widget-scoped shortcut
  // works only on a widget that owns the action, so addAction is needed here, and the keys then
  // act only while this window or one of its children has the focus. An empty key string gives a
  // command without a shortcut.
  auto action = [this](QAction*& A, const char* Name, const char* Keys, auto Slot) {
    A = new QAction(this);
    A->setObjectName(QString::fromLatin1(Name));
    if (*Keys) A->setShortcut(QKeySequence(QString::fromLatin1(Keys)));
    A->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(A);
    connect(A, &QAction::triggered, this, Slot);
  };
  action(actNew, NameOf(TDataControl::actNew), "Ctrl+N", [this] { tbsNewClick(); });
  action(actOpenSpreadSheet, NameOf(TDataControl::actOpenSpreadSheet), "Ctrl+O",
         [this] { actOpenSpreadSheetExecute(); });
  action(actSaveSpeadSheet, NameOf(TDataControl::actSaveSpeadSheet), "Ctrl+S",
         [this] { actSaveSpeadSheetExecute(); });
  action(actExit, NameOf(TDataControl::actExit), "Alt+X", [this] { actExitExecute(); });
  action(actCut, NameOf(TDataControl::actCut), "Ctrl+X", [this] { actCutExecute(); });
  action(actCopy, NameOf(TDataControl::actCopy), "Ctrl+C", [this] { actCopyExecute(); });
  action(actPaste, NameOf(TDataControl::actPaste), "Ctrl+V", [this] { actPasteExecute(); });
  action(actFind, NameOf(TDataControl::actFind), "Ctrl+F", [this] { actFindExecute(); });
  action(actReplace, NameOf(TDataControl::actReplace), "Ctrl+R", [this] { actReplaceExecute(); });
  action(actInsData, NameOf(TDataControl::actInsData), "", [this] { actInsDataExecute(); });
  action(actUndo, NameOf(TDataControl::actUndo), "Ctrl+Z", [this] { SayNoSheetUndo(); });
  action(actRedo, NameOf(TDataControl::actRedo), "Ctrl+Alt+Z", [this] { SayNoSheetUndo(); });
  // A command reached through menus only: it has no shortcut, so it needs no addAction on the
  // window.
  auto plain = [this](const char* Name, auto Slot) {
    auto* a = new QAction(this);
    a->setObjectName(QString::fromLatin1(Name));
    connect(a, &QAction::triggered, this, Slot);
    return a;
  };
  // The flag picks the direction: true for rows, false for columns. HideSelection below takes the
  // same flag first and then whether to hide or to show.
  QAction* insRows = plain(NameOf(TDataControl::actInsRows), [this] { InsertAtSelection(true); });
  QAction* insCols = plain(NameOf(TDataControl::actInsCols), [this] { InsertAtSelection(false); });
  QAction* insSheet = plain(NameOf(TDataControl::actInsSheet), [this] { InsertSheet(); });
  QAction* delRows = plain(NameOf(TDataControl::actDelRows), [this] { DeleteAtSelection(true); });
  QAction* delCols = plain(NameOf(TDataControl::actDelCols), [this] { DeleteAtSelection(false); });
  QAction* delSheet = plain(NameOf(TDataControl::actDelSheet), [this] { DeleteSheet(); });
  QAction* hideRows = plain(NameOf(TDataControl::actHideRows), [this] { HideSelection(true, true); });
  QAction* showRows = plain(NameOf(TDataControl::actShowRows), [this] { HideSelection(true, false); });
  QAction* hideCols = plain(NameOf(TDataControl::actHideCols), [this] { HideSelection(false, true); });
  QAction* showCols = plain(NameOf(TDataControl::actShowCols), [this] { HideSelection(false, false); });
  QAction* formatCells = plain(NameOf(TDataControl::pmiFormatCells), [this] { pmiFormatCellsClick(); });

  // The sheet's context menu.
  pmSheetPopup = new QMenu(this);
  pmSheetPopup->setObjectName(NameOf(TDataControl::pmSheetPopup));
  // Makes a menu entry with its own name that passes its click on to the command, so that an entry
  // and its command can carry different texts while the work stays in one place.
  auto menuItem = [](QMenu* M, const char* Name, QAction* Run) {
    QAction* a = M->addAction(QString());
    a->setObjectName(QString::fromLatin1(Name));
    QObject::connect(a, &QAction::triggered, Run, &QAction::trigger);
    return a;
  };
  // actSend here and actSelectAll below are not created in this method. They must exist before it
  // runs, because connect takes the pointer as it is at this moment.
  menuItem(pmSheetPopup, NameOf(TDataControl::pmiSelRowSend), actSend);
  menuItem(pmSheetPopup, NameOf(TDataControl::mnuAdd), actInsData);
  pmSheetPopup->addSeparator();
  menuItem(pmSheetPopup, NameOf(TDataControl::pmiSelAll), actSelectAll);
  pmSheetPopup->addSeparator();
  menuItem(pmSheetPopup, NameOf(TDataControl::pmiCut), actCut);
  menuItem(pmSheetPopup, NameOf(TDataControl::pmiCopy), actCopy);
  menuItem(pmSheetPopup, NameOf(TDataControl::pmiPaste), actPaste);
  pmSheetPopup->addSeparator();
  // Builds a nested menu whose entries forward to their commands just as menuItem does. Parent
  // owns the new menu.
  auto submenu = [this](QMenu* Parent, const char* Name,
                        std::initializer_list<std::pair<const char*, QAction*>> Items) {
    auto* m = new QMenu(Parent);
    // The name goes on the menu's action, since that is the item the parent menu shows and whose
    // caption is seen.
    m->menuAction()->setObjectName(QString::fromLatin1(Name));
    for (const auto& [n, a] : Items) {
      QAction* item = m->addAction(QString());
      item->setObjectName(QString::fromLatin1(n));
      connect(item, &QAction::triggered, a, &QAction::trigger);
    }
    Parent->addMenu(m);
    return m;
  };
  submenu(pmSheetPopup, NameOf(TDataControl::pmiInsert),
          {{NameOf(TDataControl::pmiInsRows), insRows},
           {NameOf(TDataControl::pmiInsCols), insCols},
           {NameOf(TDataControl::pmiInsSheet), insSheet}});
  submenu(pmSheetPopup, NameOf(TDataControl::pmiDelete),
          {{NameOf(TDataControl::pmiDelRows), delRows},
           {NameOf(TDataControl::pmiDelCols), delCols},
           {NameOf(TDataControl::pmiDelSheet), delSheet}});
  pmSheetPopup->addSeparator();
  submenu(pmSheetPopup, NameOf(TDataControl::pmiRows),
          {{NameOf(TDataControl::pmiHideRows), hideRows}, {NameOf(TDataControl::pmiShowRows), showRows}});
  submenu(pmSheetPopup, NameOf(TDataControl::pmiCols),
          {{NameOf(TDataControl::pmiHideCols), hideCols}, {NameOf(TDataControl::pmiShowCols), showCols}});
  menuItem(pmSheetPopup, NameOf(TDataControl::pmiFormatCellsItem), formatCells);
  // Without this policy Qt does not emit customContextMenuRequested, and the menu would never
  // open.
  cxSpreadBook->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(cxSpreadBook, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& At) { pmSheetPopup->popup(cxSpreadBook->mapToGlobal(At)); });

  // The sort items the main window's sort buttons click.
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  mnuAsc = PopupMenu1->addAction(QString());
  mnuAsc->setObjectName(NameOf(TDataControl::mnuAsc));
  mnuDesc = PopupMenu1->addAction(QString());
  mnuDesc->setObjectName(NameOf(TDataControl::mnuDesc));
  connect(mnuAsc, &QAction::triggered, this, [this] { SortSelection(true); });
  connect(mnuDesc, &QAction::triggered, this, [this] { SortSelection(false); });

  // The tool bar: clipboard, font, alignment, adding.
  tbEdit = new QToolBar(this);
  tbEdit->setObjectName(QStringLiteral("tbEdit"));
  tbEdit->setIconSize(QSize(16, 16));
  tbEdit->setToolButtonStyle(Qt::ToolButtonTextOnly);
  for (QAction* a : {actCut, actCopy, actPaste})
    tbEdit->addAction(a);
  tbEdit->addSeparator();
  cbSheetFont = new TfrxFontComboBox(tbEdit);
  cbSheetFont->setObjectName(QStringLiteral("cbSheetFont"));
  cbSheetFont->Loaded();
  cbSheetFont->setFixedWidth(130);
  tbEdit->addWidget(cbSheetFont);
  cbSheetSize = new QComboBox(tbEdit);
  cbSheetSize->setObjectName(QStringLiteral("cbSheetSize"));
  // Editable, so a size missing from the list, such as 10.5, can be typed in.
  cbSheetSize->setEditable(true);
  for (int s : {8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 36})
    cbSheetSize->addItem(QString::number(s));
  cbSheetSize->setCurrentText(QStringLiteral("11"));
  tbEdit->addWidget(cbSheetSize);
  // Set once both combo boxes exist, because the handler writes to the two of them.
  cxSpreadBook->OnCurrentCellChanged = [this] { ShowCurrentCellFont(); };
  // The activated signal comes from the user's choice and not from a change made by code, so
  // showing another cell's font does not restyle the selection.
  connect(cbSheetFont, qOverload<int>(&QComboBox::activated), this, [this] {
    const QString face = cbSheetFont->currentText();
    StyleSelection([face](TCellStyle& S) { S.FontName = face; });
  });
  connect(cbSheetSize, qOverload<int>(&QComboBox::activated), this, [this] {
    bool ok = false;
    // The text may be anything typed. "abc" fails to parse and "0" is not positive, so neither
    // touches the cells.
    const double size = cbSheetSize->currentText().toDouble(&ok);
    if (ok && size > 0) StyleSelection([size](TCellStyle& S) { S.FontSize = size; });
  });
  // Adds a button that runs Change over the selection. Change works on the style it is handed and
  // not on one shared value: growing the font turns sizes 10 and 14 into 11 and 15. The two size
  // buttons clamp their result to the range 1 to 409.
  auto styleAction = [this](const char* Name, std::function<void(TCellStyle&)> Change) {
    QAction* a = tbEdit->addAction(QString());
    a->setObjectName(QString::fromLatin1(Name));
    connect(a, &QAction::triggered, this, [this, Change] { StyleSelection(Change); });
    return a;
  };
  styleAction(NameOf(TDataControl::actGrowFont),
              [](TCellStyle& S) { S.FontSize = std::min(409.0, S.FontSize + 1); });
  styleAction(NameOf(TDataControl::actShrinkFont),
              [](TCellStyle& S) { S.FontSize = std::max(1.0, S.FontSize - 1); });
  styleAction(NameOf(TDataControl::actBold), [](TCellStyle& S) { S.Bold = !S.Bold; });
  styleAction(NameOf(TDataControl::actItalic), [](TCellStyle& S) { S.Italic = !S.Italic; });
  styleAction(NameOf(TDataControl::actUnderline), [](TCellStyle& S) { S.Underline = !S.Underline; });
  styleAction(NameOf(TDataControl::actStrikeOut), [](TCellStyle& S) { S.StrikeOut = !S.StrikeOut; });
  // Commands, not bare widgets: the bar's overflow menu lists only actions, and what the window is
  // too narrow for must still be reachable there.
  auto menuCommand = [this](const char* Name, QMenu* Menu) {
    QAction* a = tbEdit->addAction(QString());
    a->setMenu(Menu);
    // A tool bar makes the button for an action itself, so the button has to be fetched back
    // before its name and popup mode can be set.
    auto* b = qobject_cast<QToolButton*>(tbEdit->widgetForAction(a));
    b->setObjectName(QString::fromLatin1(Name));
    // The action has no handler of its own. InstantPopup makes a plain click open the menu.
    b->setPopupMode(QToolButton::InstantPopup);
    return a;
  };
  auto* borders = new QMenu(this);
  // The click handler keeps a reference to the table entry. That works because BorderItems lives
  // as long as the program; a table local to this method would be gone by the time of the click.
  for (const TBorderItem& item : BorderItems) {
    QAction* a = borders->addAction(QString::fromUtf8(item.Caption));
    a->setObjectName(QString::fromLatin1(item.Name));
    connect(a, &QAction::triggered, this,
            [this, &item] { BorderSelection(item.Lines, item.Only, item.Inner); });
  }
  QAction* more = borders->addAction(QStringLiteral("더보기..."));
  more->setObjectName(QStringLiteral("dxBarLargeButtonMore"));
  connect(more, &QAction::triggered, this, [this] { dxBarLargeButtonMoreClick(); });
  // Button and action get separate names: menuCommand names the button, and the action it returns
  // is named here.
  menuCommand(NameOf(TDataControl::btnBorders), borders)->setObjectName(NameOf(TDataControl::actBordersMenu));
  // Fill decides which colour of the style the chosen one goes to: the cell's background when
  // true, the text when false. The dialog opens anew on each click, and any result but OK leaves
  // the cells as they are.
  auto colourAction = [this](const char* Name, bool Fill) {
    QAction* a = tbEdit->addAction(QString());
    a->setObjectName(QString::fromLatin1(Name));
    connect(a, &QAction::triggered, this, [this, Fill] {
      QColorDialog d(this);
      d.setOption(QColorDialog::DontUseNativeDialog);
      if (ShowModal(d) != mrOk) return;
      const QColor c = d.selectedColor();
      StyleSelection([c, Fill](TCellStyle& S) { (Fill ? S.Fill : S.FontColor) = c; });
    });
  };
  colourAction(NameOf(TDataControl::actFillColor), true);
  colourAction(NameOf(TDataControl::actFontColor), false);
  tbEdit->addSeparator();
  styleAction(NameOf(TDataControl::actAlignTop), [](TCellStyle& S) { S.VAlign = vaTop; });
  styleAction(NameOf(TDataControl::actAlignMiddle), [](TCellStyle& S) { S.VAlign = vaCenter; });
  styleAction(NameOf(TDataControl::actAlignBottom), [](TCellStyle& S) { S.VAlign = vaBottom; });
  styleAction(NameOf(TDataControl::actAlignLeft), [](TCellStyle& S) { S.HAlign = haLeft; });
  styleAction(NameOf(TDataControl::actAlignCenter), [](TCellStyle& S) { S.HAlign = haCenter; });
  styleAction(NameOf(TDataControl::actAlignRight), [](TCellStyle& S) { S.HAlign = haRight; });
  tbEdit->addSeparator();
  auto* insertMenu = new QMenu(this);
  // The same actions that the context menu's entries trigger, so both ways run one handler.
  insertMenu->addActions({insRows, insCols, insSheet});
  menuCommand(NameOf(TDataControl::btnInsertMenu), insertMenu)
      ->setObjectName(NameOf(TDataControl::actInsertMenu));
  auto* deleteMenu = new QMenu(this);
  deleteMenu->addActions({delRows, delCols, delSheet});
  menuCommand(NameOf(TDataControl::btnDeleteMenu), deleteMenu)
      ->setObjectName(NameOf(TDataControl::actDeleteMenu));
  QAction* insData = tbEdit->addAction(QString());
  insData->setObjectName(NameOf(TDataControl::actInsDataButton));
  // Kept in a member, unlike the buttons made by menuCommand, which are found by name when needed.
  btnInsData = qobject_cast<QToolButton*>(tbEdit->widgetForAction(insData));
  btnInsData->setObjectName(NameOf(TDataControl::btnInsData));
  connect(insData, &QAction::triggered, this, [this] { btnInsDataClick(); });
  // The bar never widens the window: what does not fit goes behind its extension button.
  tbEdit->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  tbEdit->setMinimumWidth(1);
  // Index 1 puts the bar right after the first item already in the layout.
  Layout->insertWidget(1, tbEdit);
}

// Sets captions only, so it can run again after a change of language. It has to follow
// CreateSheetCommands, which makes and names the buttons looked up here; a button that is not
// found is skipped.
void TfrxObjectInspector::LocalizeSheetCommands() {
  // Tool buttons that show a menu take their caption from the text table through a hidden action.
  const bool en = Application.IsEnglish();
  // A button of a command shows the command's text, which the overflow menu lists too.
  const auto caption = [this](TDataControl Button, const QString& Text) {
    auto* b = FindControl<QToolButton>(this, Button);
    if (!b) return;
    // A button made by a tool bar has its action as default action and takes its text from it.
    // Setting the text on the button alone would leave the action, and so the overflow menu,
    // without a caption.
    if (b->defaultAction())
      b->defaultAction()->setText(Text);
    else
      b->setText(Text);
  };
  caption(TDataControl::btnInsertMenu, en ? QStringLiteral("Insert") : QStringLiteral("삽입"));
  caption(TDataControl::btnDeleteMenu, en ? QStringLiteral("Delete") : QStringLiteral("삭제"));
  caption(TDataControl::btnBorders, en ? QStringLiteral("Borders") : QStringLiteral("테두리"));
  caption(TDataControl::btnInsData, en ? QStringLiteral("Add/Edit") : QStringLiteral("추가/수정"));
}

void TfrxObjectInspector::actCutExecute() {
  TSheetTableView* v = View();
  if (!v) return;
  // The copy has to come before the loop, which removes the very cells it reads.
  v->CopySelection();
  const TCellRange r = v->SelectedRange();
  for (int row = r.Top; row <= r.Bottom; ++row)
    for (int col = r.Left; col <= r.Right; ++col)
      v->Sheet().Remove(row, col);
  SheetChanged();
}

void TfrxObjectInspector::actCopyExecute() {
  if (TSheetTableView* v = View()) v->CopySelection();
}

void TfrxObjectInspector::actPasteExecute() {
  if (TSheetTableView* v = View()) v->PasteClipboard();
}

// Only hides the window; the object stays, and the workbook with it.
void TfrxObjectInspector::actExitExecute() {
  hide();
}

// Makes a new dialog on each call and returns it unshown, so that the caller can still switch its
// mode. Find and replace both start here.
TfrmFind* TfrxObjectInspector::OpenFindDialog() {
  auto* f = new TfrmFind(*cxSpreadBook, window());
  f->setFont(font());
  const TSheet* s = cxSpreadBook->ActiveSheet();
  // Columns by their sheet names (A..Z, AA, AB, ...): past Z a single character would be a
  // punctuation mark.
  for (int c = 0; s && c <= s->LastCol(); ++c)
    f->cbCol->addItem(SheetColumnLetters(c));
  f->cbCol->setCurrentIndex(0);
  // The dialog changes the sheet by itself, so the host's page has to be repainted through this
  // callback.
  f->OnReplacedAll = [this] { FHost.RepaintSelectedPage(); };
  // With this window as the context object, Qt drops the connection if the window is destroyed
  // first, and the handler cannot run on a dead object.
  connect(f, &QObject::destroyed, this, [this] { FindDialogDestroyed(); });
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // Puts the dialog in the top right corner of the primary screen: on a screen 1920 wide, a dialog
  // 400 wide goes to x = 1520. The font is set earlier because it can change the dialog's size.
  f->move(screen.width() - f->frameGeometry().width(), 0);
  return f;
}

// Handler of both undo and redo. It changes no cell and only writes a line to the status text.
void TfrxObjectInspector::SayNoSheetUndo() {
  FStatusText->setText(Tr("시트의 편집은 되돌릴 수 없습니다", "Edits of the sheet cannot be undone"));
}

void TfrxObjectInspector::actFindExecute() {
  OpenFindDialog()->show();
}

void TfrxObjectInspector::actReplaceExecute() {
  TfrmFind* f = OpenFindDialog();
  // The mode is set before show, so the dialog first appears with its replace controls.
  f->SetReplaceMode();
  f->show();
  FHost.RepaintSelectedPage();
}

void TfrxObjectInspector::FindDialogDestroyed() {
  FHost.FocusSurface();
}

// The dialog starts from the style of the selection's top left cell. APage goes to the dialog as
// given: the context menu passes -1, the last entry of the borders menu passes 3.
void TfrxObjectInspector::ShowFormatCellsDialog(int APage) {
  TSheetTableView* v = View();
  if (!v) return;
  const TCellRange r = v->SelectedRange();
  const TCell* first = v->Sheet().Find(r.Top, r.Left);
  // A place without a cell counts as style 0. The style is copied, so it does not depend on the
  // workbook's list while the dialog is open.
  const TCellStyle base = cxSpreadBook->Book().Style(first ? first->Style : 0);
  TFormatCellsDialog d(base, APage, this);
  d.setFont(font());
  if (ShowModal(d) != mrOk) return;
  // Result is worked out from each style in turn and not from base, so the dialog can alter some
  // properties and keep the others as each cell has them. Capturing d by reference is enough,
  // since the styling ends before d goes out of scope.
  StyleSelection([&d](TCellStyle& S) { S = d.Result(S); });
}

void TfrxObjectInspector::pmiFormatCellsClick() {
  ShowFormatCellsDialog(-1);
}

void TfrxObjectInspector::dxBarLargeButtonMoreClick() {
  ShowFormatCellsDialog(3);
}

void TfrxObjectInspector::actInsDataExecute() {
  const TSheet* s = cxSpreadBook->ActiveSheet();
  if (!s) return;
  // A last column below 0 means that the sheet holds no cells, so there is nothing to add to and
  // the user gets a message instead.
  if (s->LastCol() >= 0) {
    // Set before the host's command runs, so the flag already holds during that call. It is not
    // cleared here afterwards.
    InsData = true;
    FHost.ActEdit_DBExecute();
    return;
  }
  TPqDlgUtils().MsgInfo(
      nullptr, Tr("열려진 자료가 없으면 추가할 수 없습니다", "Data can only be added when data is open."),
      Tr("자료 추가", "Add data"), MB_OK | MB_ICONINFORMATION);
  InsData = false;
}

void TfrxObjectInspector::btnInsDataClick() {
  actInsDataExecute();
}

// The single way for style changes that are the same for every cell of the selection. Change is
// run on the styles and the result is stored through the workbook's style list.
void TfrxObjectInspector::StyleSelection(const std::function<void(TCellStyle&)>& Change) {
  TSheetTableView* v = View();
  if (!v) return;
  StyleRange(cxSpreadBook->Book(), v->Sheet(), v->SelectedRange(), Change);
  SheetChanged();
}

void TfrxObjectInspector::ShowCurrentCellFont() {
  TSheetTableView* v = View();
  // The font box is tested as well as the view, since the box exists only after
  // CreateSheetCommands.
  if (!v || !cbSheetFont) return;
  const QModelIndex at = v->currentIndex();
  // With no current cell, or an empty place, the boxes show style 0, which is also what text typed
  // there would get.
  const TCell* cell = at.isValid() ? v->Sheet().Find(at.row(), at.column()) : nullptr;
  const TCellStyle& style = cxSpreadBook->Book().Style(cell ? cell->Style : 0);
  // Only the display follows the cell; nothing is applied to the selection.
  const QSignalBlocker blockFont(cbSheetFont);
  const QSignalBlocker blockSize(cbSheetSize);
  // A face that is not installed is named as the cell has it rather than as another one.
  cbSheetFont->ShowFace(style.FontName);
  cbSheetSize->setCurrentText(QString::number(style.FontSize));
}

// Applies one borders entry. Entries that set all four sides, or the inner edges, go to
// BorderRange as a block; the others are set cell by cell so that the remaining sides keep their
// lines.
void TfrxObjectInspector::BorderSelection(const TBorderLine Lines[4], const bool Only[4], bool Inner) {
  TSheetTableView* v = View();
  if (!v) return;
  TBorderLine lines[4];
  const TCellRange r = v->SelectedRange();
  const TCell* first = v->Sheet().Find(r.Top, r.Left);
  // Only a reference into the style list, so it is read before anything below can add a style to
  // that list.
  const TCellStyle& base = cxSpreadBook->Book().Style(first ? first->Style : 0);
  // Sides the entry does not set are filled from the top left cell. For an entry that sets all
  // four, lines is simply a copy of Lines.
  for (int i = 0; i < 4; ++i)
    lines[i] = Only[i] ? Lines[i] : base.Borders[i];
  if (Inner || (Only[0] && Only[1] && Only[2] && Only[3])) {
    BorderRange(cxSpreadBook->Book(), v->Sheet(), r, lines, Inner);
  } else {
    // One side of the block: only the cells on that edge change, and only that side.
    StyleRange(cxSpreadBook->Book(), v->Sheet(), r, [](TCellStyle&) {});
    // The empty change above leaves the styles as they are but makes the cells of the range. The
    // walk ends at the sheet's last row and column, so that selecting whole columns does not visit
    // every empty row, yet it always covers the first row and column of the selection.
    for (int row = r.Top; row <= std::min(r.Bottom, std::max(r.Top, v->Sheet().LastRow())); ++row)
      for (int col = r.Left; col <= std::min(r.Right, std::max(r.Left, v->Sheet().LastCol())); ++col) {
        TCell& cell = v->Sheet().Cell(row, col);
        // Cells share styles by index, so the style is copied, changed and looked up again.
        // Changing it in place would alter every other cell with the same index.
        TCellStyle s = cxSpreadBook->Book().Style(cell.Style);
        // Same side order as Lines and Only. With B2:D4 selected and bbTopBottom, C2 gets only a
        // top line, C4 only a bottom line and C3 neither; in a selection of one row, each cell
        // gets both.
        const bool edge[4] = {col == r.Left, row == r.Top, col == r.Right, row == r.Bottom};
        for (int side = 0; side < 4; ++side)
          if (Only[side] && edge[side]) s.Borders[side] = Lines[side];
        cell.Style = cxSpreadBook->Book().StyleIndex(s);
      }
  }
  SheetChanged();
}

// Inserts as many lines as are selected, in front of the first: with rows 3 to 5 selected, three
// rows go in at 3 and the old row 3 becomes row 6.
void TfrxObjectInspector::InsertAtSelection(bool Rows) {
  TSheetTableView* v = View();
  if (!v) return;
  const TCellRange r = v->SelectedRange();
  if (Rows)
    InsertRows(v->Sheet(), r.Top, r.Bottom - r.Top + 1);
  else
    InsertColumns(v->Sheet(), r.Left, r.Right - r.Left + 1);
  SheetChanged();
  SheetLinesMoved(Rows, Rows ? r.Top : r.Left, Rows ? r.Bottom - r.Top + 1 : r.Right - r.Left + 1);
}

// Count is positive after an insertion and negative after a deletion. Only columns use At and
// Count, because the host has to renumber them; for rows the sheet's selection is applied again as
// a whole. Nothing happens when LinkPaperNDB() is false.
void TfrxObjectInspector::SheetLinesMoved(bool Rows, int At, int Count) {
  // The ticks moved with their data; the labels show the moved records and fields at once.
  if (!LinkPaperNDB()) return;
  if (Rows)
    FHost.ApplySheetSelection(1);
  else
    FHost.ColumnsMoved(At, Count);
}

void TfrxObjectInspector::DeleteAtSelection(bool Rows) {
  TSheetTableView* v = View();
  if (!v) return;
  // The range is copied before the deletion and used again after SheetChanged, so both calls speak
  // of the same lines even if syncing moves the selection.
  const TCellRange r = v->SelectedRange();
  if (Rows)
    DeleteRows(v->Sheet(), r.Top, r.Bottom - r.Top + 1);
  else
    DeleteColumns(v->Sheet(), r.Left, r.Right - r.Left + 1);
  SheetChanged();
  // The count is negated: deleting rows 3 to 5 gives 3 - 5 - 1 = -3.
  SheetLinesMoved(Rows, Rows ? r.Top : r.Left, Rows ? r.Top - r.Bottom - 1 : r.Left - r.Right - 1);
}

// No line changes its index here, so SheetLinesMoved is not needed as it is after inserting or
// deleting.
void TfrxObjectInspector::HideSelection(bool Rows, bool Hidden) {
  TSheetTableView* v = View();
  if (!v) return;
  const TCellRange r = v->SelectedRange();
  if (Rows)
    SetRowsHidden(v->Sheet(), r.Top, r.Bottom, Hidden);
  else
    SetColumnsHidden(v->Sheet(), r.Left, r.Right, Hidden);
  SheetChanged();
}

// The leftmost selected column is the key: with B2:D9 selected, rows 2 to 9 are ordered by column
// B.
void TfrxObjectInspector::SortSelection(bool Ascending) {
  TSheetTableView* v = View();
  if (!v) return;
  SortRange(cxSpreadBook->Book(), v->Sheet(), v->SelectedRange(), Ascending);
  SheetChanged();
}

void TfrxObjectInspector::InsertSheet() {
  // AppendSheet gives the index of the new sheet, which is then made the current tab.
  cxSpreadBook->setCurrentIndex(cxSpreadBook->AppendSheet());
  FHost.SheetEdited();
}

// Builds a new workbook from the remaining sheets and hands it over whole, so the tabs are set up
// again from a consistent book.
void TfrxObjectInspector::DeleteSheet() {
  TWorkbook& b = cxSpreadBook->Book();
  // The last sheet offered stays: the hidden ones have no tab to be shown on.
  if (b.Sheets.size() <= 1 || cxSpreadBook->ShownSheetCount() <= 1) return;
  const int at = cxSpreadBook->ActiveIndex();
  std::unique_ptr<TWorkbook> book = std::make_unique<TWorkbook>();
  // Cells refer to styles by index, so the list is taken over complete and in order; leaving out
  // unused styles would shift the indexes.
  book->Styles = b.Styles;
  // The date base has to go along, or the same stored numbers would show as other dates.
  book->Date1904 = b.Date1904;
  // Moves the sheets instead of copying them. The old book is left with empty pointers, so it must
  // not be used between this loop and SetBook.
  for (size_t i = 0; i < b.Sheets.size(); ++i)
    if (static_cast<int>(i) != at) book->Sheets.push_back(std::move(b.Sheets[i]));
  // The sheet before the deleted one becomes active: deleting 2 gives 1. Deleting 0 gives 0 again,
  // which is now the former second sheet.
  book->ActiveSheet = std::max(0, at - 1);
  cxSpreadBook->SetBook(std::move(book));
  FHost.SheetEdited();
}
