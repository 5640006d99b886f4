/*
 * Runs a modal plain-text editor over one string value and hands the edited text back when the
 * user accepts. A call goes through SetData, InitData, the modal loop, GetData and ClearData, in
 * that order: the start text becomes editor lines, and the lines become stored text again. Edits
 * arrive as textChanged and pass through MemoChange, which trims to the length limit, marks the
 * text changed and refreshes the status line and commands. FSetting mutes that path while the code
 * itself rewrites the text. The find and replace boxes only emit signals; the editor does the
 * searching and replacing on its own cursor.
 */
#include "tables/MemoEdit.h"

#include "base/Localization.h"
#include "base/PqSysUtils.h"
#include "platform/Application.h"
#include "platform/Classes.h"
#include "platform/IniFiles.h"
#include "platform/ProgramIcon.h"
#include "tables/TableControls.h"

#include "base/FileFolders.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolBar>
#include <QVBoxLayout>
#include <map>
#include <string>

namespace {
// SaveIniData writes under these three names and LoadIniData reads them back. Changing one of them
// makes the editor start from the default instead of the user's last choice.
const QString SetupFile = QStringLiteral("PqWindowSetup.ini");
const QString SetupSection = QStringLiteral("PubMemoEdit");
const QString SetupKey = QStringLiteral("WordWrap");

// Text is decoded as UTF-8, so the Korean literals passed in must be compiled as UTF-8 before
// LocalPhrase sees them.
QString Ko(const char* Text) {
  return LocalPhrase(QString::fromUtf8(Text));
}
} // namespace

// ---------------------------------------------------------------- find and replace box

TMemoFindDialog::TMemoFindDialog(QWidget* Parent, bool AReplace) : QDialog(Parent), FReplace(AReplace) {
  // Both modes build the same set of controls and the find box merely hides the replace ones. The
  // pointers are therefore valid in either mode, and ReplaceText can be called on a find box too.
  setObjectName(AReplace ? QStringLiteral("ReplaceDialog") : QStringLiteral("FindDialog"));
  setWindowTitle(AReplace ? Ko("바꾸기") : Ko("찾기"));
  auto* grid = new QGridLayout(this);
  auto* lblFind = new QLabel(Ko("찾을 내용(&N):"), this);
  edtFind = new QLineEdit(this);
  edtFind->setObjectName(QStringLiteral("edtFind"));
  lblFind->setBuddy(edtFind);
  grid->addWidget(lblFind, 0, 0);
  grid->addWidget(edtFind, 0, 1);
  auto* lblReplace = new QLabel(Ko("바꿀 내용(&P):"), this);
  edtReplace = new QLineEdit(this);
  edtReplace->setObjectName(QStringLiteral("edtReplace"));
  lblReplace->setBuddy(edtReplace);
  grid->addWidget(lblReplace, 1, 0);
  grid->addWidget(edtReplace, 1, 1);
  lblReplace->setVisible(AReplace);
  edtReplace->setVisible(AReplace);
  chkWholeWord = new QCheckBox(Ko("단어 단위로(&W)"), this);
  chkWholeWord->setObjectName(QStringLiteral("chkWholeWord"));
  chkMatchCase = new QCheckBox(Ko("대/소문자 구분(&C)"), this);
  chkMatchCase->setObjectName(QStringLiteral("chkMatchCase"));
  grid->addWidget(chkWholeWord, 2, 0, 1, 2);
  grid->addWidget(chkMatchCase, 3, 0, 1, 2);
  auto* buttons = new QVBoxLayout;
  btnFindNext = new QPushButton(Ko("다음 찾기(&F)"), this);
  btnFindNext->setObjectName(NameOf(TTableControl::btnFindNext));
  // As the default button it also answers Enter pressed in one of the line edits.
  btnFindNext->setDefault(true);
  btnReplace = new QPushButton(Ko("바꾸기(&R)"), this);
  btnReplace->setObjectName(NameOf(TTableControl::btnReplace));
  btnReplaceAll = new QPushButton(Ko("모두 바꾸기(&A)"), this);
  btnReplaceAll->setObjectName(NameOf(TTableControl::btnReplaceAll));
  btnCancel = new QPushButton(Ko("취소"), this);
  btnCancel->setObjectName(NameOf(TTableControl::btnCancel));
  btnReplace->setVisible(AReplace);
  btnReplaceAll->setVisible(AReplace);
  for (QPushButton* b : {btnFindNext, btnReplace, btnReplaceAll, btnCancel})
    buttons->addWidget(b);
  buttons->addStretch();
  // The buttons stand in a third column across rows 0 to 4. Row 4 holds no control and takes the
  // spare height, so the fields stay together at the top when the box is made taller.
  grid->addLayout(buttons, 0, 2, 5, 1);
  grid->setRowStretch(4, 1);
  // The box never gets smaller than its texts, whatever the font.
  grid->setSizeConstraint(QLayout::SetMinimumSize);
  edtFind->setMinimumWidth(180);
  edtReplace->setMinimumWidth(180);
  // The box knows nothing of the text it searches. It reports the click, and the editor reads the
  // fields through FindText, MatchCase and the other getters, so the box stays open between
  // searches.
  connect(btnFindNext, &QPushButton::clicked, this, [this] { emit Find(); });
  connect(btnReplace, &QPushButton::clicked, this, [this] { emit Replace(false); });
  connect(btnReplaceAll, &QPushButton::clicked, this, [this] { emit Replace(true); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::close);
}

QString TMemoFindDialog::FindText() const {
  return edtFind->text();
}
QString TMemoFindDialog::ReplaceText() const {
  return edtReplace->text();
}
bool TMemoFindDialog::MatchCase() const {
  return chkMatchCase->isChecked();
}
bool TMemoFindDialog::WholeWord() const {
  return chkWholeWord->isChecked();
}

// ---------------------------------------------------------------- the editor

TfrmPqPubMemoEdit::TfrmPqPubMemoEdit(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("frmPqPubMemoEdit"));
  setSizeGripEnabled(true);
  resize(560, 400);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  ToolBar = new QToolBar(this);
  ToolBar->setObjectName(QStringLiteral("ToolBar"));
  ToolBar->setIconSize(QSize(18, 18));
  layout->addWidget(ToolBar);
  Memo = new QPlainTextEdit(this);
  Memo->setObjectName(QStringLiteral("Memo"));
  Memo->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(Memo, 1);
  StatusBar = new QStatusBar(this);
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  StatusBar->setSizeGripEnabled(false);
  StatusLabel = new QLabel(StatusBar);
  StatusBar->addWidget(StatusLabel, 1);
  layout->addWidget(StatusBar);

  // Our own pictures, so that the tool bar never falls back to its long captions.
  static const std::map<std::string, const char*> pictures = {
      {NameOf(TTableControl::ActFile_Comeback), NameOf(TTableControl::ActFile_Comeback)},
      {NameOf(TTableControl::ActEdit_Undo), NameOf(TTableControl::ActEdit_Undo)},
      {NameOf(TTableControl::ActEdit_Cut), NameOf(TTableControl::ActEdit_Cut)},
      {NameOf(TTableControl::ActEdit_Copy), NameOf(TTableControl::ActEdit_Copy)},
      {NameOf(TTableControl::ActEdit_Paste), NameOf(TTableControl::ActEdit_Paste)},
      {NameOf(TTableControl::ActEdit_Clear), NameOf(TTableControl::ActEdit_Delete)},
      {NameOf(TTableControl::ActEdit_SelectAll), NameOf(TTableControl::ActEdit_SelectAll)},
      {NameOf(TTableControl::ActEdit_Find), NameOf(TTableControl::ActEdit_Find)},
      {NameOf(TTableControl::ActEdit_Replace), NameOf(TTableControl::ActEdit_Replace)},
      {NameOf(TTableControl::ActFmt_Font), NameOf(TTableControl::ActFormat_FontSet)},
      {NameOf(TTableControl::ActFmt_WordWrap), NameOf(TTableControl::ActFmt_WordWrap)},
      {NameOf(TTableControl::ActFile_SendIn), NameOf(TTableControl::ActFile_Open)},
      {NameOf(TTableControl::ActFile_SaveExit), NameOf(TTableControl::ActFile_Save)},
      {NameOf(TTableControl::ActFile_Exit), NameOf(TTableControl::ActFile_Exit)},
  };
  // Makes a command owned by the dialog. The picture is looked up by the object name in the table
  // above; the third argument is not used. A name without an entry, such as ActEdit_FindNext,
  // simply gets no icon.
  auto action = [this](const char* Name, const char* Caption, const char* /*Icon*/, const QKeySequence& Key) {
    auto* a = new QAction(Ko(Caption), this);
    a->setObjectName(QString::fromLatin1(Name));
    if (auto it = pictures.find(Name); it != pictures.end())
      a->setIcon(ProgramIcon(QString::fromLatin1(it->second)));
    if (!Key.isEmpty()) a->setShortcut(Key);
    a->setShortcutContext(Qt::WindowShortcut);
    // Adding the action to the dialog itself keeps its shortcut working whether or not the action
    // also sits on the tool bar.
    addAction(a);
    return a;
  };
  ActFile_Comeback = action(NameOf(TTableControl::ActFile_Comeback), "새로하기(&R)", "document-revert", {});
  ActEdit_Undo = action(NameOf(TTableControl::ActEdit_Undo), "되돌리기(&U)", "edit-undo",
                        QKeySequence(Qt::CTRL | Qt::Key_Z));
  ActEdit_Cut = action(NameOf(TTableControl::ActEdit_Cut), "잘라내기(&X)", "edit-cut",
                       QKeySequence(Qt::CTRL | Qt::Key_X));
  ActEdit_Copy = action(NameOf(TTableControl::ActEdit_Copy), "복사하기(&C)", "edit-copy",
                        QKeySequence(Qt::CTRL | Qt::Key_C));
  ActEdit_Paste = action(NameOf(TTableControl::ActEdit_Paste), "붙여넣기(&V)", "edit-paste",
                         QKeySequence(Qt::CTRL | Qt::Key_V));
  ActEdit_Clear =
      action(NameOf(TTableControl::ActEdit_Clear), "지우기(&D)", "edit-delete", QKeySequence(Qt::Key_Delete));
  ActEdit_SelectAll = action(NameOf(TTableControl::ActEdit_SelectAll), "전체선택(&A)", "edit-select-all",
                             QKeySequence(Qt::CTRL | Qt::Key_A));
  ActEdit_Find = action(NameOf(TTableControl::ActEdit_Find), "찾기(&F)...", "edit-find",
                        QKeySequence(Qt::CTRL | Qt::Key_F));
  ActEdit_FindNext =
      action(NameOf(TTableControl::ActEdit_FindNext), "다음찾기(&N)", nullptr, QKeySequence(Qt::Key_F3));
  ActEdit_Replace = action(NameOf(TTableControl::ActEdit_Replace), "바꾸기(&R)", "edit-find-replace",
                           QKeySequence(Qt::CTRL | Qt::Key_R));
  ActFmt_Font = action(NameOf(TTableControl::ActFmt_Font), "글꼴(&M)", "preferences-desktop-font", {});
  ActFmt_WordWrap = action(NameOf(TTableControl::ActFmt_WordWrap), "끊어쓰기(&W)", "format-justify-fill", {});
  // A checkable action flips its own check mark before it emits triggered; ActFmt_WordWrapExecute
  // has to allow for that.
  ActFmt_WordWrap->setCheckable(true);
  ActFile_SendIn = action(NameOf(TTableControl::ActFile_SendIn), "텍스트 문서 열기(&I)", "document-open", {});
  ActFile_SaveExit = action(NameOf(TTableControl::ActFile_SaveExit), "저장하기(&S)", "document-save",
                            QKeySequence(Qt::CTRL | Qt::Key_S));
  ActFile_Exit = action(NameOf(TTableControl::ActFile_Exit), "닫기(&X)", "application-exit",
                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_X));
  ActFile_About = action(NameOf(TTableControl::ActFile_About), "문자열 편집(&A)...", nullptr, {});
  ActHelp_Help = action(NameOf(TTableControl::ActHelp_Help), "도움말(&H)", nullptr, {});
  // Next-find has no handler of its own; the find box's button does that work.
  ActEdit_FindNext->setEnabled(false);

  ToolBar->addAction(ActFile_Comeback);
  ToolBar->addSeparator();
  for (QAction* a :
       {ActEdit_Undo, ActEdit_Cut, ActEdit_Copy, ActEdit_Paste, ActEdit_Clear, ActEdit_SelectAll})
    ToolBar->addAction(a);
  ToolBar->addSeparator();
  ToolBar->addAction(ActEdit_Find);
  ToolBar->addAction(ActEdit_Replace);
  ToolBar->addSeparator();
  ToolBar->addAction(ActFmt_Font);
  ToolBar->addAction(ActFmt_WordWrap);
  ToolBar->addSeparator();
  ToolBar->addAction(ActFile_SendIn);
  ToolBar->addSeparator();
  ToolBar->addAction(ActFile_SaveExit);
  ToolBar->addAction(ActFile_Exit);
  // The tool button names the switch by what it does to the lines.
  ActFmt_WordWrap->setIconText(Ko("공백띄우기(&W)"));
  ActFile_SaveExit->setToolTip(Ko("적용하고 나가기"));
  for (QAction* a : ToolBar->actions())
    if (!a->isSeparator() && a->toolTip().isEmpty()) a->setToolTip(QString(a->text()).remove(u'&'));

  connect(ActFile_Comeback, &QAction::triggered, this, [this] { ActFile_ComebackExecute(); });
  connect(ActEdit_Undo, &QAction::triggered, this, [this] {
    Memo->undo();
    AdjustUI();
  });
  connect(ActEdit_Cut, &QAction::triggered, this, [this] {
    Memo->cut();
    AdjustUI();
  });
  connect(ActEdit_Copy, &QAction::triggered, this, [this] {
    Memo->copy();
    AdjustUI();
  });
  connect(ActEdit_Paste, &QAction::triggered, this, [this] {
    Memo->paste();
    AdjustUI();
  });
  connect(ActEdit_Clear, &QAction::triggered, this, [this] {
    // textCursor() returns a copy, but removing through it changes the document itself and the
    // editor's caret follows. Unlike cut, this leaves the clipboard alone.
    Memo->textCursor().removeSelectedText();
    AdjustUI();
  });
  // No AdjustUI is needed here: the text stays the same, and the new selection reaches
  // UpdateActions through selectionChanged.
  connect(ActEdit_SelectAll, &QAction::triggered, Memo, &QPlainTextEdit::selectAll);
  connect(ActEdit_Find, &QAction::triggered, this, [this] { ActEdit_FindExecute(); });
  connect(ActEdit_Replace, &QAction::triggered, this, [this] { ActEdit_ReplaceExecute(); });
  connect(ActFmt_Font, &QAction::triggered, this, [this] { ActFmt_FontExecute(); });
  connect(ActFmt_WordWrap, &QAction::triggered, this, [this] { ActFmt_WordWrapExecute(); });
  connect(ActFile_SendIn, &QAction::triggered, this, [this] { ActFile_SendInExecute(); });
  connect(ActFile_SaveExit, &QAction::triggered, this, [this] { ActFile_SaveExitExecute(); });
  connect(ActFile_Exit, &QAction::triggered, this, &QWidget::close);

  // This signal comes only because the memo's context menu policy is CustomContextMenu. The menu
  // borrows the tool bar's actions, which belong to the dialog, so they outlive the menu when it
  // goes out of scope.
  connect(Memo, &QPlainTextEdit::customContextMenuRequested, this, [this](const QPoint& Pos) {
    UpdateActions();
    QMenu menu(this);
    menu.addAction(ActEdit_Undo);
    menu.addSeparator();
    for (QAction* a : {ActEdit_Cut, ActEdit_Copy, ActEdit_Paste, ActEdit_Clear})
      menu.addAction(a);
    menu.addSeparator();
    menu.addAction(ActEdit_SelectAll);
    menu.exec(Memo->mapToGlobal(Pos));
  });
  connect(Memo, &QPlainTextEdit::selectionChanged, this, [this] { UpdateActions(); });
  connect(Memo, &QPlainTextEdit::undoAvailable, this, [this] { UpdateActions(); });
  // The clipboard outlives the dialog. Passing this as the context object ends the connection when
  // the dialog is destroyed.
  connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] { UpdateActions(); });
}

TfrmPqPubMemoEdit::~TfrmPqPubMemoEdit() = default;

// Fills the editor from FParam.EditValue, both at the start and when the user goes back to the
// original. FSetting is held meanwhile, so MemoChange neither marks the text as changed nor trims
// it to MaxLength.
void TfrmPqPubMemoEdit::PutStartText() {
  FSetting = true;
  if (FParam.IsDelimited) {
    TStringList items;
    // The list a,"b c" becomes two lines, a and b c; GetData does the reverse.
    items.SetCommaText(FParam.EditValue);
    Memo->setPlainText(items.ToQStringList().join(u'\n'));
  } else {
    // The stored texts break lines with CR LF; the editor keeps one break a line.
    QString text = FParam.EditValue;
    // CR LF has to be replaced before a lone CR. The other way round, each CR LF would become two
    // line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    Memo->setPlainText(text);
  }
  FSetting = false;
}

// Call after SetData, since everything here is read from FParam. The text goes in before change
// tracking is connected, and SetModified(false) comes last, so the dialog opens as unchanged and
// with nothing to undo.
void TfrmPqPubMemoEdit::InitData() {
  setWindowTitle(FParam.Caption);
  Memo->setReadOnly(FParam.ReadOnly);
  PutStartText();
  StatusBar->setVisible(FParam.ShowStatus);
  AdjustUI();
  LoadIniData();
  // A read-only text never changes, so the dialog never asks before closing.
  if (!FParam.ReadOnly && !FTracking) {
    // FTracking makes the connection once even if InitData runs again; a second connection would
    // run MemoChange twice for each edit.
    FTracking = true;
    connect(Memo, &QPlainTextEdit::textChanged, this, [this] { MemoChange(); });
  }
  SetModified(false);
}

// Turns the editor's lines back into the stored form: a comma list with IsDelimited, otherwise
// text with CR LF breaks, so a line feed b comes back as a CR LF b. A start text that used bare
// line feeds therefore returns with CR LF even when nothing was edited.
QString TfrmPqPubMemoEdit::GetData() const {
  const QString text = Memo->toPlainText();
  if (!FParam.IsDelimited) return QString(text).replace(u'\n', QStringLiteral("\r\n"));
  TStringList items;
  items.SetText(text);
  return items.GetCommaText();
}

void TfrmPqPubMemoEdit::ClearData() {
  SaveIniData();
}

// Runs after each change to the text of an editable memo. Trimming comes before AdjustUI, so the
// line count shown is that of the text that is kept.
void TfrmPqPubMemoEdit::MemoChange() {
  if (FSetting) return;
  KeepMaxLength();
  if (!FParam.ReadOnly) SetModified(true);
  AdjustUI();
}

// Enforces MaxLength by removing characters in front of the caret, where the newest input ends.
// With a limit of 10 and 8 characters present, pasting 5 at position 2 gives 13 with the caret at
// 7; positions 4 to 7 go, leaving the first two pasted characters and all of the old text.
void TfrmPqPubMemoEdit::KeepMaxLength() {
  if (FParam.MaxLength <= 0) return;
  // characterCount() includes the paragraph end that even an empty document has, hence the minus
  // 1. A line break counts as one character here, although GetData may write it as CR LF.
  const int over = Memo->document()->characterCount() - 1 - FParam.MaxLength;
  if (over <= 0) return;
  // What was just typed or pasted ends at the caret: the part beyond the limit goes.
  FSetting = true;
  QTextCursor c = Memo->textCursor();
  const int end = c.position();
  const int start = std::max(0, end - over);
  c.setPosition(start);
  c.setPosition(end, QTextCursor::KeepAnchor);
  c.removeSelectedText();
  // The caret may have fewer characters before it than must go. With the caret at 1 and 3 too
  // many, the first cut removes one, and the remaining two are taken from the end of the text.
  const int still = Memo->document()->characterCount() - 1 - FParam.MaxLength;
  if (still > 0) {
    c.movePosition(QTextCursor::End);
    c.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, still);
    c.removeSelectedText();
  }
  FSetting = false;
}

// Passing false is more than clearing a flag: it also drops the undo history. Places that merely
// want to close without a question set FModifed directly.
void TfrmPqPubMemoEdit::SetModified(bool Value) {
  FModifed = Value;
  if (!Value) {
    // A fresh start: nothing before it can be undone.
    Memo->document()->clearUndoRedoStacks();
  }
  // Comes after the stacks are cleared, so that the undo command is seen as unavailable.
  UpdateActions();
}

// Counts line breaks, not wrapped rows. Empty text gives 0, and a break at the very end opens no
// further line: a, break, b gives 2, and so does a, break, b, break.
QString TfrmPqPubMemoEdit::StatusText() const {
  const QString text = Memo->toPlainText();
  int lines = text.isEmpty() ? 0 : int(text.count(u'\n')) + 1;
  if (text.endsWith(u'\n')) --lines;
  return Ko("라인수 ： ") + QString::number(lines);
}

void TfrmPqPubMemoEdit::AdjustUI() {
  StatusLabel->setText(StatusText());
  UpdateActions();
}

// Derives the enabled states afresh from the read-only flag, selection, clipboard and undo
// history. It keeps no state of its own, so it can be called at any time and from several signals.
void TfrmPqPubMemoEdit::UpdateActions() {
  const bool ro = FParam.ReadOnly;
  const bool sel = Memo->textCursor().hasSelection();
  ActFile_Comeback->setEnabled(!ro);
  ActEdit_Replace->setEnabled(!ro);
  ActEdit_Cut->setEnabled(!ro && sel);
  ActEdit_Paste->setEnabled(!ro && Memo->canPaste());
  // Without a selection the command is disabled and does not claim the Delete key, so the key
  // still removes the character after the caret in the editor.
  ActEdit_Clear->setEnabled(ActEdit_Cut->isEnabled() && sel);
  ActEdit_SelectAll->setEnabled(!Memo->document()->isEmpty());
  ActEdit_Undo->setEnabled(Memo->document()->isUndoAvailable());
}

// FParam.EditValue is not touched while the dialog is open, so it still holds the text the caller
// gave. Going back cannot be undone, as SetModified(false) clears the history. AdjustUI is needed
// because PutStartText mutes MemoChange, which would otherwise refresh the line count.
void TfrmPqPubMemoEdit::ActFile_ComebackExecute() {
  PutStartText();
  SetModified(false);
  AdjustUI();
}

// Empty search text and a miss both return false and leave the caret and selection as they were.
// The search does not wrap round to the start of the text.
bool TfrmPqPubMemoEdit::SearchText(const QString& AText, bool AMatchCase, bool AWholeWord) {
  if (AText.isEmpty()) return false;
  QTextDocument::FindFlags flags;
  if (AMatchCase) flags |= QTextDocument::FindCaseSensitively;
  if (AWholeWord) flags |= QTextDocument::FindWholeWords;
  QTextCursor from = Memo->textCursor();
  // Starting at the end of the selection lets repeated calls move on from the previous hit instead
  // of finding it again.
  from.setPosition(from.selectionEnd());
  const QTextCursor hit = Memo->document()->find(AText, from, flags);
  if (hit.isNull()) return false;
  QTextCursor c = Memo->textCursor();
  c.setPosition(hit.selectionStart());
  c.setPosition(hit.selectionStart() + int(AText.size()), QTextCursor::KeepAnchor);
  Memo->setTextCursor(c);
  Memo->setFocus();
  return true;
}

// Without AAll, it replaces the selection if that equals the search text and does nothing
// otherwise; it does not move on to the next hit, which is left to the find button. With AAll, it
// goes on to the end of the text, and occurrences before the starting point stay as they are.
void TfrmPqPubMemoEdit::ReplaceText(const QString& AFind, const QString& AReplace, bool AMatchCase,
                                    bool AWholeWord, bool AAll) {
  if (AFind.isEmpty()) return;
  const Qt::CaseSensitivity cs = AMatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
  auto replaceSelection = [&] {
    QTextCursor c = Memo->textCursor();
    // Inserting replaces the selection and leaves the caret just behind the new text. Setting that
    // cursor on the memo gives SearchText its next starting point.
    c.insertText(AReplace);
    Memo->setTextCursor(c);
  };
  QTextCursor edit = Memo->textCursor();
  // The edit block joins all replacements into a single undo step. It must be closed on every way
  // out, so no return may be added between begin and end.
  edit.beginEditBlock();
  if (Memo->textCursor().selectedText().compare(AFind, cs) == 0) replaceSelection();
  if (AAll) {
    // Each search starts after the last replacement, so a replacement holding the search text
    // is not found again.
    while (SearchText(AFind, AMatchCase, AWholeWord))
      replaceSelection();
  }
  edit.endEditBlock();
  AdjustUI();
  if (!AAll) {
    Memo->setFocus();
    return;
  }
  if (FReplaceDialog) FReplaceDialog->close();
}

// The box is made on first use and then reused, so its signal is connected once and its check
// boxes keep their state while the editor is open. It is shown without a modal loop of its own, so
// the text can be edited between searches.
void TfrmPqPubMemoEdit::ActEdit_FindExecute() {
  if (!FFindDialog) {
    FFindDialog = new TMemoFindDialog(this, false);
    connect(FFindDialog, &TMemoFindDialog::Find, this, [this] {
      FLastFind = FFindDialog->FindText();
      if (!SearchText(FLastFind, FFindDialog->MatchCase(), FFindDialog->WholeWord()))
        MessageBoxW(FFindDialog, u'"' + FLastFind + u'"' + Ko("를 찾을 수 없습니다."), windowTitle(),
                    MB_ICONINFORMATION);
    });
  }
  const QString sel = Memo->textCursor().selectedText();
  // Selected text is offered as the search text; otherwise the last one searched for, which both
  // boxes store in FLastFind.
  FFindDialog->edtFind->setText(sel.isEmpty() ? FLastFind : sel);
  FFindDialog->show();
  FFindDialog->raise();
  FFindDialog->edtFind->setFocus();
}

void TfrmPqPubMemoEdit::ActEdit_ReplaceExecute() {
  if (!FReplaceDialog) {
    FReplaceDialog = new TMemoFindDialog(this, true);
    connect(FReplaceDialog, &TMemoFindDialog::Find, this, [this] {
      FLastFind = FReplaceDialog->FindText();
      if (!SearchText(FLastFind, FReplaceDialog->MatchCase(), FReplaceDialog->WholeWord()))
        MessageBoxW(FReplaceDialog, u'"' + FLastFind + u'"' + Ko("를 찾을 수 없습니다."), windowTitle(),
                    MB_ICONINFORMATION);
    });
    connect(FReplaceDialog, &TMemoFindDialog::Replace, this, [this](bool All) {
      FLastFind = FReplaceDialog->FindText();
      FLastReplace = FReplaceDialog->ReplaceText();
      ReplaceText(FLastFind, FLastReplace, FReplaceDialog->MatchCase(), FReplaceDialog->WholeWord(), All);
    });
  }
  const QString sel = Memo->textCursor().selectedText();
  FReplaceDialog->edtReplace->setText(sel.isEmpty() ? FLastReplace : sel);
  FReplaceDialog->show();
  FReplaceDialog->raise();
  FReplaceDialog->edtFind->setFocus();
}

// Changes how the text looks in this dialog only. GetData returns plain text, so the font is no
// part of the result.
void TfrmPqPubMemoEdit::ActFmt_FontExecute() {
  QFontDialog dialog(Memo->font(), this);
  dialog.setObjectName(QStringLiteral("FontDialog"));
  dialog.setOption(QFontDialog::DontUseNativeDialog);
  if (ShowModal(dialog) != mrOk) return;
  Memo->setFont(dialog.selectedFont());
}

// Sets the wrap mode and the check mark together, because SaveIniData stores the check mark while
// ActFmt_WordWrapExecute reads the mode. setChecked does not emit triggered, so this cannot call
// itself through the action.
void TfrmPqPubMemoEdit::SetWordWrap(bool Value) {
  Memo->setLineWrapMode(Value ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  ActFmt_WordWrap->setChecked(Value);
}

void TfrmPqPubMemoEdit::ActFmt_WordWrapExecute() {
  // Decides from the memo's mode, since the action's check mark has already flipped by now. With
  // wrapping off the mode is NoWrap, so the call passes true.
  SetWordWrap(Memo->lineWrapMode() == QPlainTextEdit::NoWrap);
}

// The fallback text is True, so wrapping is on until a setting has been stored.
void TfrmPqPubMemoEdit::LoadIniData() {
  const QString value =
      GetPrivateProfileString(SetupSection, SetupKey, QStringLiteral("True"), ProgramPath(SetupFile));
  SetWordWrap(PqSys.Str().StrToBool(value));
}

void TfrmPqPubMemoEdit::SaveIniData() {
  // A settings file that cannot be written costs only the switch; nothing to tell the user.
  WritePrivateProfileString(SetupSection, SetupKey, PqSys.Str().BoolToStr(ActFmt_WordWrap->isChecked()),
                            ProgramPath(SetupFile));
}

// Replaces the whole text with the file's contents. If the file cannot be read, the user is told
// and the present text stays. In an editable dialog the insertion counts as an edit, so MemoChange
// marks the text changed and applies MaxLength.
void TfrmPqPubMemoEdit::LoadTextFile(const QString& FileName) {
  bool ok = false;
  const QString text = ReadTextFile(FileName, &ok);
  if (!ok) {
    MessageBoxW(this, QStringLiteral("Cannot open file \"%1\"").arg(FileName), Application.Title,
                MB_ICONERROR);
    return;
  }
  // Through the cursor, so that the load can be undone like any edit.
  QTextCursor c = Memo->textCursor();
  c.select(QTextCursor::Document);
  c.insertText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n'));
  AdjustUI();
}

void TfrmPqPubMemoEdit::ActFile_SendInExecute() {
  QFileDialog dialog(this);
  dialog.setObjectName(QStringLiteral("OpenDialog"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilter(Ko("텍스트 문서(*.txt)"));
  dialog.setDefaultSuffix(QStringLiteral("txt"));
  StartInFileFolder(dialog);
  // Cancelling, or accepting without a file, leaves the text alone.
  if (ShowFileDialog(dialog) != mrOk || dialog.selectedFiles().isEmpty()) return;
  LoadTextFile(dialog.selectedFiles().constFirst());
}

// Ends the modal loop through done(), which does not pass through reject(), so no question about
// unsaved changes appears. The text itself is read afterwards by ShowPqPubMemoEdit.
void TfrmPqPubMemoEdit::ActFile_SaveExitExecute() {
  FModifed = false;
  done(mrOk);
}

// The question asks whether to leave without saving, so Yes means the dialog may close and the
// edits are dropped.
bool TfrmPqPubMemoEdit::CanClose() {
  if (!FModifed) return true;
  return MessageBoxW(this, Ko("저장하지 않고 나갈까요?"), Ko("변경됨"), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// Escape, the window's close button and ActFile_Exit all end here, because QDialog answers a close
// by calling reject(). Returning without calling the base method keeps the dialog open.
void TfrmPqPubMemoEdit::reject() {
  if (!CanClose()) return;
  // With the flag cleared, a further close request does not ask the same question again.
  FModifed = false;
  QDialog::reject();
}

bool ShowPqPubMemoEdit(TPqPubMemoEditParam& AParam) {
  TfrmPqPubMemoEdit form;
  form.SetData(AParam);
  form.InitData();
  const bool ok = ShowModal(form) == mrOk;
  // The text is read while the form still exists, and only on OK; after a cancel the caller's
  // EditValue is unchanged.
  if (ok) AParam.EditValue = form.GetData();
  form.ClearData();
  return ok;
}
