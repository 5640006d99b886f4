/*
 * Turns raw Qt key, clipboard and input-method events into edits that obey the control's data
 * type, keeping the shown text and a saved number or date in step. An inner window (line or
 * plain-text) hands each key press to RouteKeyPress, which runs KeyDown, then KeyPress, then the
 * clipboard and undo commands, and reports whether the window may still act. A handler consumes a
 * key by setting it to 0 or to a null character. For typed data, CurrentStep must be taken before
 * a saved value changes, since SetTypedText stores it as the undo step. Replacing the inner window
 * retires the old one first, so late events from it find no owner.
 */
#include "base/PqEdit.h"

#include "platform/Application.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <limits>

// ---- control vocabulary ----

Word VirtualKeyOf(const QKeyEvent& Event) {
  // Digits and letters can be cast directly because Qt and the virtual-key set both use their
  // ASCII codes; F5 becomes VK_F1 + 4. The result 0 means no equivalent, which RouteKeyPress must
  // tell apart from a key that KeyDown set to 0.
  const int k = Event.key();
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return static_cast<Word>(k);
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return static_cast<Word>(k);
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return static_cast<Word>(VK_F1 + (k - Qt::Key_F1));
  switch (k) {
  case Qt::Key_Backspace:
    return VK_BACK;
  case Qt::Key_Tab:
  case Qt::Key_Backtab:
    return VK_TAB;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    return VK_RETURN;
  case Qt::Key_Shift:
    return VK_SHIFT;
  case Qt::Key_Control:
    return VK_CONTROL;
  case Qt::Key_Alt:
    return VK_MENU;
  case Qt::Key_Escape:
    return VK_ESCAPE;
  case Qt::Key_Space:
    return VK_SPACE;
  case Qt::Key_PageUp:
    return VK_PRIOR;
  case Qt::Key_PageDown:
    return VK_NEXT;
  case Qt::Key_End:
    return VK_END;
  case Qt::Key_Home:
    return VK_HOME;
  case Qt::Key_Left:
    return VK_LEFT;
  case Qt::Key_Up:
    return VK_UP;
  case Qt::Key_Right:
    return VK_RIGHT;
  case Qt::Key_Down:
    return VK_DOWN;
  case Qt::Key_Insert:
    return VK_INSERT;
  case Qt::Key_Delete:
    return VK_DELETE;
  default:
    return 0;
  }
}

// Keypad and Meta flags are dropped, so Ctrl with the keypad Enter still compares equal to ssCtrl
// alone.
TShiftState ShiftStateOf(Qt::KeyboardModifiers Modifiers) {
  TShiftState s = 0;
  if (Modifiers & Qt::ShiftModifier) s |= ssShift;
  if (Modifiers & Qt::AltModifier) s |= ssAlt;
  if (Modifiers & Qt::ControlModifier) s |= ssCtrl;
  return s;
}

namespace {

// The character a key press types, as the edit's character message would carry it.
QChar CharOf(const QKeyEvent& e) {
  // A null QChar means the key types nothing, and RouteKeyPress then skips KeyPress. Enter, Esc
  // and Backspace get fixed codes so that the result does not depend on the text Qt supplies for
  // them.
  switch (e.key()) {
  case Qt::Key_Return:
  case Qt::Key_Enter:
    return QChar(13);
  case Qt::Key_Escape:
    return QChar(27);
  case Qt::Key_Backspace:
    return QChar(8);
  case Qt::Key_Tab:
  case Qt::Key_Backtab:
  case Qt::Key_Delete:
    return QChar();
  default:
    break;
  }
  // Delete can carry 0x7F as its text; it is handled in KeyDown, so it must not arrive a second
  // time as a character.
  const QString t = e.text();
  if (t.isEmpty() || t[0].unicode() == 0x7F) return QChar();
  return t[0];
}

// Keys that only move the caret or leave the control; a typed text lets nothing else through.
bool IsPassThroughKey(const QKeyEvent& e) {
  switch (e.key()) {
  case Qt::Key_Left:
  case Qt::Key_Right:
  case Qt::Key_Up:
  case Qt::Key_Down:
  case Qt::Key_Home:
  case Qt::Key_End:
  case Qt::Key_PageUp:
  case Qt::Key_PageDown:
  case Qt::Key_Escape:
  case Qt::Key_Tab:
  case Qt::Key_Backtab:
  case Qt::Key_Shift:
  case Qt::Key_Control:
  case Qt::Key_Alt:
  case Qt::Key_Meta:
    return true;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    // Plain Enter, from either part of the keyboard, and exact Ctrl+Enter pass; Shift+Enter does
    // not, as it would put a line break into a typed text.
    return !(e.modifiers() & ~Qt::KeypadModifier) || e.modifiers() == Qt::ControlModifier;
  default:
    break;
  }
  if (e.key() >= Qt::Key_F1 && e.key() <= Qt::Key_F35) return true;
  // Copy and Select All leave the text unchanged, so the window's own handling cannot break the
  // type's rules.
  return e.matches(QKeySequence::Copy) || e.matches(QKeySequence::SelectAll);
}

} // namespace

// The window that holds the text hands its events to the control before its own handling.
class IPqEditorWindow {
public:
  // Lets the control drive either kind of window without knowing the template instance; it is
  // reached by dynamic_cast from the QWidget pointer that Editor returns.
  virtual ~IPqEditorWindow() = default;
  virtual void DispatchKey(QKeyEvent* Event) = 0;
  virtual void SetRightMargin(int Margin) = 0;
  // The window was replaced: it no longer reports to the control.
  virtual void Retire() = 0;
};

// Each handler tests FOwner, because Retire clears it while the window may still receive events
// before its deferred deletion. With no owner, the window behaves as a plain Qt widget.
template <class Base> class TPqEditorWindow : public Base, public IPqEditorWindow {
public:
  explicit TPqEditorWindow(TPqCustomEdit* Owner) : Base(Owner), FOwner(Owner) {}

  // Calls the handler directly instead of sending the event, so Qt does not propagate an ignored
  // key from here; ForwardKey deals with that case.
  void DispatchKey(QKeyEvent* Event) override {
    if (Event->type() == QEvent::KeyPress)
      keyPressEvent(Event);
    else
      keyReleaseEvent(Event);
  }
  void SetRightMargin(int Margin) override {
    // The two bases offer different margin functions, and if constexpr discards the call that the
    // current Base lacks; an ordinary if would not compile.
    if constexpr (std::is_same_v<Base, QLineEdit>)
      this->setTextMargins(0, 0, Margin, 0);
    else
      this->setViewportMargins(0, 0, Margin, 0);
  }
  void Retire() override { FOwner = nullptr; }

protected:
  void keyPressEvent(QKeyEvent* e) override {
    // Accepting first means that a later "not accepted" can only come from the handling below. Qt
    // then offers the same event to the parent control, and FPassedOnKey lets ForwardKey recognise
    // it instead of dispatching it back in a loop.
    e->accept();
    if (FOwner && FOwner->RouteKeyPress(e)) return;
    Base::keyPressEvent(e);
    // FOwner is tested again because a handler run during routing may have replaced this window
    // and retired it.
    if (FOwner && !e->isAccepted()) FOwner->FPassedOnKey = e;
  }
  void keyReleaseEvent(QKeyEvent* e) override {
    // Unlike a press, a release has no result to veto it: the control is told and the base class
    // still handles it.
    if (FOwner) FOwner->RouteKeyRelease(e);
    Base::keyReleaseEvent(e);
    if (FOwner && !e->isAccepted()) FOwner->FPassedOnKey = e;
  }
  void focusInEvent(QFocusEvent* e) override {
    Base::focusInEvent(e);
    if (FOwner) FOwner->EditorFocusIn(e->reason());
  }
  void focusOutEvent(QFocusEvent* e) override {
    Base::focusOutEvent(e);
    if (FOwner) FOwner->EditorFocusOut(e->reason());
  }
  void contextMenuEvent(QContextMenuEvent* e) override {
    // The stock Qt menu would cut, paste and delete without the type's rules, so date and number
    // controls show their own menu.
    if (!FOwner || FOwner->FDataType == pedtString)
      Base::contextMenuEvent(e);
    else
      FOwner->ShowTypedMenu(e->globalPos());
  }
  void inputMethodEvent(QInputMethodEvent* e) override {
    if (!FOwner || FOwner->FDataType == pedtString) {
      Base::inputMethodEvent(e);
      return;
    }
    // Only the committed string is used for typed data; text still being composed is not shown,
    // since it could not yet be checked against the type.
    FOwner->TypeCommittedText(e->commitString());
    e->accept();
  }
  void dragEnterEvent(QDragEnterEvent* e) override {
    // A drop would insert text past the type's rules, so typed controls refuse it both on entry
    // and on release.
    if (!FOwner || FOwner->FDataType == pedtString)
      Base::dragEnterEvent(e);
    else
      e->ignore();
  }
  void dropEvent(QDropEvent* e) override {
    if (!FOwner || FOwner->FDataType == pedtString)
      Base::dropEvent(e);
    else
      e->ignore();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    Base::mouseReleaseEvent(e);
    if (FOwner && e->button() == Qt::LeftButton && FOwner->OnClick) FOwner->OnClick(FOwner);
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    Base::mouseDoubleClickEvent(e);
    if (FOwner && FOwner->OnDblClick) FOwner->OnDblClick(FOwner);
  }

private:
  TPqCustomEdit* FOwner;
};

// ---- control ----

TPqCustomEdit::TPqCustomEdit(QWidget* Parent) : QWidget(Parent) {
  FDateOptions = std::make_unique<TPqEditDateOptions>(this);
  FNumberOptions = std::make_unique<TPqEditNumberOptions>(this);
  auto* Layout = new QHBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(0);
  // Runs inside the constructor, so EditorRecreated resolves to this class's empty version. A
  // derived class that overrides it must set up the first window itself.
  CreateEditor();
}

TPqCustomEdit::~TPqCustomEdit() {
  // The editor window goes after this control's own part: the focus it loses on the way (a dialog
  // closed with the edit focused) must not report to a control that is half gone.
  if (auto* window = dynamic_cast<IPqEditorWindow*>(Editor())) window->Retire();
}

QWidget* TPqCustomEdit::Editor() const {
  // After construction exactly one of FLine and FMemo is set, and code that tests just one of them
  // relies on this. Before the first CreateEditor both are null and so is the result.
  return FLine ? static_cast<QWidget*>(FLine) : static_cast<QWidget*>(FMemo);
}

QSize TPqCustomEdit::sizeHint() const {
  return Editor()->sizeHint();
}

void TPqCustomEdit::CreateEditor() {
  // Text and focus are read while the old pointers still stand. The guard is needed because
  // GetText would dereference a null FMemo on the first call.
  const QString OldText = FLine || FMemo ? GetText() : QString();
  const bool HadFocus = Editor() && Editor()->hasFocus();
  QWidget* Old = FLine || FMemo ? Editor() : nullptr;
  FLine = nullptr;
  FMemo = nullptr;
  QWidget* New;
  if (FCanMultiLine) {
    auto* m = new TPqEditorWindow<QPlainTextEdit>(this);
    // Without this, Tab would insert a tab character instead of moving to the next control.
    m->setTabChangesFocus(true);
    // The text is set before textChanged is connected, so carrying it over does not count as a
    // change or raise OnChange.
    m->setPlainText(OldText);
    connect(m, &QPlainTextEdit::textChanged, this, [this] { Change(); });
    FMemo = m;
    New = m;
  } else {
    auto* l = new TPqEditorWindow<QLineEdit>(this);
    // The limit is set before the text, so a longer text carried over from a multi-line window is
    // cut to FMaxLength.
    l->setMaxLength(FMaxLength);
    l->setText(OldText);
    connect(l, &QLineEdit::textChanged, this, [this] { Change(); });
    FLine = l;
    New = l;
  }
  if (Old) {
    // replaceWidget returns the old layout item, which the caller owns; deleting it frees the
    // item, not the widget.
    delete layout()->replaceWidget(Old, New);
    // The old window may be handling the very event that made the new one; it goes later.
    dynamic_cast<IPqEditorWindow*>(Old)->Retire();
    Old->disconnect(this);
    // Retire has already run, so focus lost by hiding the old window does not reach EditorFocusOut
    // and raise OnExit.
    Old->hide();
    Old->deleteLater();
  } else {
    layout()->addWidget(New);
  }
  setFocusProxy(New);
  setFocusPolicy(New->focusPolicy());
  // A fresh window starts with Qt defaults, so read-only state, alignment and right margin are
  // applied again from the fields.
  SetReadOnly(FReadOnly);
  ApplyAlignment();
  dynamic_cast<IPqEditorWindow*>(New)->SetRightMargin(FRightReserve);
  if (HadFocus) New->setFocus();
  EditorRecreated();
}

void TPqCustomEdit::ApplyAlignment() {
  Qt::Alignment a = FAlignment == taRightJustify ? Qt::AlignRight
                    : FAlignment == taCenter     ? Qt::AlignHCenter
                                                 : Qt::AlignLeft;
  if (FLine) FLine->setAlignment(a | Qt::AlignVCenter);
  if (FMemo) {
    QTextOption o = FMemo->document()->defaultTextOption();
    o.setAlignment(a);
    FMemo->document()->setDefaultTextOption(o);
  }
}

void TPqCustomEdit::SetAlignment(TAlignment Value) {
  if (Value == FAlignment) return;
  FAlignment = Value;
  // The window is made anew rather than realigned: the text carries over, but the caret and the
  // window's own undo history do not.
  CreateEditor();
}

void TPqCustomEdit::SetCanMultiLine(bool Value) {
  if (Value == FCanMultiLine) return;
  FCanMultiLine = Value;
  CreateEditor();
}

void TPqCustomEdit::SetEditRightReserve(int Reserve) {
  // Kept in the field as well, so that the next CreateEditor can give the same margin to the new
  // window.
  FRightReserve = Reserve;
  dynamic_cast<IPqEditorWindow*>(Editor())->SetRightMargin(Reserve);
}

QString TPqCustomEdit::GetText() const {
  return FLine ? FLine->text() : FMemo->toPlainText();
}

void TPqCustomEdit::SetText(const QString& Value) {
  // setPlainText rebuilds the document, so an equal text is skipped for the memo; otherwise the
  // caret and undo history would be lost and Change would run for nothing.
  if (FLine)
    FLine->setText(Value);
  else if (Value != FMemo->toPlainText())
    FMemo->setPlainText(Value);
}

bool TPqCustomEdit::GetReadOnly() const {
  return FReadOnly;
}

void TPqCustomEdit::SetReadOnly(bool Value) {
  FReadOnly = Value;
  if (FLine) FLine->setReadOnly(Value);
  if (FMemo) FMemo->setReadOnly(Value);
}

int TPqCustomEdit::GetMaxLength() const {
  return FMaxLength;
}

void TPqCustomEdit::SetMaxLength(int Value) {
  // Zero or a negative value restores the default limit.
  FMaxLength = Value > 0 ? Value : 32767;
  if (FLine) FLine->setMaxLength(FMaxLength);
}

int TPqCustomEdit::GetSelStart() const {
  // QLineEdit reports -1 as the selection start when nothing is selected, so the caret position
  // stands in and start equals end.
  if (FLine) return FLine->hasSelectedText() ? FLine->selectionStart() : FLine->cursorPosition();
  return FMemo->textCursor().selectionStart();
}

int TPqCustomEdit::GetSelEnd() const {
  if (FLine) return FLine->hasSelectedText() ? FLine->selectionEnd() : FLine->cursorPosition();
  return FMemo->textCursor().selectionEnd();
}

void TPqCustomEdit::SetSel(int Start, int End) {
  const int Len = GetText().length();
  // Both ends are clamped to the text: with 5 characters, SetSel(2, 99) selects 2 to 5. End may
  // lie before Start; the selection then runs backwards and the caret ends at End.
  Start = std::clamp(Start, 0, Len);
  End = std::clamp(End, 0, Len);
  if (FLine) {
    if (Start == End)
      FLine->setCursorPosition(Start);
    else
      FLine->setSelection(Start, End - Start);
  } else {
    QTextCursor c = FMemo->textCursor();
    c.setPosition(Start);
    c.setPosition(End, QTextCursor::KeepAnchor);
    FMemo->setTextCursor(c);
  }
}

void TPqCustomEdit::SetSelStart(int Value) {
  // Setting the start collapses any selection to a caret, so call SetSelStart before SetSelEnd to
  // select a range.
  SetSel(Value, Value);
}

void TPqCustomEdit::SetSelEnd(int Value) {
  SetSel(GetSelStart(), Value);
}

QString TPqCustomEdit::GetSelText() const {
  const int s = GetSelStart();
  return GetText().mid(s, GetSelEnd() - s);
}

void TPqCustomEdit::SelectAll() {
  SetSel(0, GetText().length());
}

// Runs on the window's textChanged, so text set by code marks the control as modified just as
// typing does.
void TPqCustomEdit::Change() {
  FAlreadyModify = true;
  if (OnChange) OnChange(this);
}

void TPqCustomEdit::SetAlreadyModify(bool Value) {
  if (Value == FAlreadyModify) return;
  FAlreadyModify = Value;
  if (!Value) {
    // Clearing the flag from outside means rejecting the edit, so the text is undone. That undo
    // can run Change, which sets the flag again; hence it is cleared once more afterwards.
    Undo();
    FAlreadyModify = false;
  }
}

// Reports and then resets, so each report covers the time since the last one: an edit confirmed
// with Enter gives true, and leaving without further edits gives false.
void TPqCustomEdit::DoModifyed() {
  if (OnModifyed) OnModifyed(this, FAlreadyModify);
  FAlreadyModify = false;
}

void TPqCustomEdit::SetSavedNumberFromText(const QString& Text) {
  double v = 0;
  // Text that does not parse as a number saves 0 rather than keeping the previous number.
  FNumberOptions->SetSaveNumber(TPqNumberFun::TryDecimalToFloat(Text, v) ? v : 0);
}

TPqCustomEdit::TUndoStep TPqCustomEdit::CurrentStep() const {
  return {true, GetText(), GetSelStart(), FNumberOptions->SaveNumber(), FDateOptions->SaveDateTime()};
}

void TPqCustomEdit::SetTypedText(const QString& Value, int Caret, const TUndoStep& Before) {
  // The undo step is replaced only when the text differs, so a key that merely moves the caret
  // does not discard the last real change. The caret is set after the text because SetSel clamps
  // to the current length.
  if (Value != Before.Text) FUndo = Before;
  SetText(Value);
  SetSel(Caret, Caret);
}

// ---- typed values ----

void TPqCustomEdit::SetAllowNull(bool Value) {
  if (Value == FAllowNull) return;
  FAllowNull = Value;
  // An empty typed text is no longer permitted here, so the saved value is formatted and shown in
  // its place. Free text may stay empty.
  if (!Value && GetText().isEmpty()) {
    if (FDataType == pedtDate) SetText(FDateOptions->DateTimeToFormatStr());
    if (FDataType == pedtNumber) SetText(FNumberOptions->FormatNumber());
  }
}

void TPqCustomEdit::SetDataType(TPqEditDataType Value) {
  if (Value == FDataType) return;
  FDataType = Value;
  // The stored step holds a text made under the former type, so it must not be restored under the
  // new one.
  FUndo.Valid = false;
  ApplyAsString(GetText());
}

QString TPqCustomEdit::GetAsString() const {
  // For dates the result is built from the saved date in a fixed year-month-day order, whatever
  // the display format; month 3 is written as 03.
  if (FDataType != pedtDate) return GetText();
  int y, m, d, h, n, s, ms;
  TPqDateFun::DecodeDateTime(FDateOptions->SaveDateTime(), y, m, d, h, n, s, ms);
  return QStringLiteral("%1-%2-%3")
      .arg(y, 4, 10, QLatin1Char('0'))
      .arg(m, 2, 10, QLatin1Char('0'))
      .arg(d, 2, 10, QLatin1Char('0'));
}

void TPqCustomEdit::SetAsString(const QString& Value) {
  // SetDataType calls ApplyAsString directly because it passes the current text, which this test
  // would reject.
  if (Value == GetText()) return;
  ApplyAsString(Value);
}

void TPqCustomEdit::ApplyAsString(const QString& Value) {
  switch (FDataType) {
  case pedtString:
    SetText(Value);
    break;
  case pedtDate: {
    TDateTime d = 0;
    double f = 0;
    // The readings are tried in order: a standard date, a plain number taken as a date value, then
    // the control's display format. If all fail, the text is emptied and the saved date stays.
    if (TPqDateFun::TryStrToDateTime(Value, d)) {
      FDateOptions->SetSaveDateTime(d);
    } else if (TPqNumberFun::TryStrToFloat(Value, f)) {
      FDateOptions->SetSaveDateTime(f);
    } else if (FDateOptions->FormatStrToDateTime(Value, d)) {
      FDateOptions->SetSaveDateTime(FDateOptions->ClampDate(d));
    } else {
      SetText(QString());
      break;
    }
    SetText(FDateOptions->DateTimeToFormatStr());
    break;
  }
  case pedtNumber: {
    double f = 0;
    TDateTime d = 0;
    QString t;
    if (TPqNumberFun::TryStrToFloat(Value, f))
      t = TPqNumberFun::FloatToPlainText(f);
    else if (TPqDateFun::TryStrToDateTime(Value, d))
      t = TPqNumberFun::FloatToPlainText(d);
    else {
      SetText(QString());
      break;
    }
    // RangeCheck may move the number onto a bound by rewriting t, so the saved number is taken
    // from t afterwards. A refused number leaves the shown text and saved number as they were.
    if (FNumberOptions->RangeCheck(t)) {
      SetSavedNumberFromText(t);
      SetText(FNumberOptions->FormatNumber());
    }
    break;
  }
  }
}

bool TPqCustomEdit::SavedValue(double& Value) const {
  if (FDataType == pedtString) return false;
  Value = FDataType == pedtDate ? FDateOptions->SaveDateTime() : FNumberOptions->SaveNumber();
  return true;
}

TDateTime TPqCustomEdit::GetAsDateTime() const {
  TDateTime d = 0;
  // A typed control answers from its saved value, even a number read as a date; free text is
  // parsed on each call and gives 0 on failure.
  if (SavedValue(d)) return d;
  return TPqDateFun::TryStrToDateTime(GetText(), d) ? d : 0;
}

void TPqCustomEdit::SetAsDateTime(TDateTime Value) {
  switch (FDataType) {
  case pedtString:
    SetText(TPqDateFun::DateTimeToStr(Value));
    break;
  case pedtDate:
    if (Value != FDateOptions->SaveDateTime()) {
      FDateOptions->SetSaveDateTime(Value);
      SetText(FDateOptions->DateTimeToFormatStr());
    }
    break;
  case pedtNumber:
    if (Value != FNumberOptions->SaveNumber()) {
      FNumberOptions->SetSaveNumber(Value);
      QString t = TPqNumberFun::FloatToPlainText(Value);
      if (FNumberOptions->RangeCheck(t)) {
        SetText(t);
        // A value moved onto a bound is saved as shown.
        SetSavedNumberFromText(t);
      }
    }
    break;
  }
}

double TPqCustomEdit::GetAsFloat() const {
  double f = 0;
  if (SavedValue(f)) return f;
  return TPqNumberFun::TryStrToFloat(GetText(), f) ? f : 0;
}

void TPqCustomEdit::SetAsFloat(double Value) {
  const QString Plain = TPqNumberFun::FloatToPlainText(Value);
  if (GetText() == Plain) return;
  switch (FDataType) {
  case pedtString:
    SetText(Plain);
    break;
  case pedtDate:
    FDateOptions->SetSaveDateTime(Value);
    SetText(FDateOptions->DateTimeToFormatStr());
    break;
  case pedtNumber:
    FNumberOptions->SetSaveNumber(Value);
    SetText(FNumberOptions->FormatNumber());
    break;
  }
}

int TPqCustomEdit::GetAsInteger() const {
  // Truncation is toward zero: 2.9 gives 2 and -2.9 gives -2. The limits are tested before the
  // cast, because casting an out-of-range double to int is undefined.
  const double v = std::trunc(GetAsFloat());
  if (v >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

// ---- keys ----

void TPqCustomEdit::KeyDown(Word& Key, TShiftState Shift) {
  // KeyPress receives only a character, so the modifiers are remembered here for it.
  FTmpShift = Shift;
  const bool CtrlEnter = Key == VK_RETURN && Shift == ssCtrl;
  // OnKeyDown is raised for free text, Esc and Ctrl+Enter; the other keys of a typed control go to
  // the date or number rules instead.
  if (CtrlEnter || Key == VK_ESCAPE || FDataType == pedtString) {
    if (OnKeyDown) OnKeyDown(this, Key, Shift);
    return;
  }
  if (FDataType == pedtDate)
    FDateOptions->KeyDownModifyDateTime(Key, Shift);
  else if (Key == VK_DELETE && !(Shift & ssCtrl))
    DeleteForward(Key);
}

void TPqCustomEdit::DeleteForward(Word& Key) {
  const int s = GetSelStart();
  int e = GetSelEnd();
  // With no selection the character right of the caret is taken: caret 2 gives the range 2 to 3.
  // At the end of the text there is nothing to delete.
  if (s == e) {
    if (s >= GetText().length()) return;
    e = s + 1;
  }
  // The key is consumed even when read-only, so RouteKeyPress stops there and the window does not
  // act on Delete.
  Key = 0;
  if (!FReadOnly) ReplaceNumberSelection(s, e, QString());
}

void TPqCustomEdit::ReplaceNumberSelection(int Start, int End, const QString& Replacement) {
  // Taken before the saved number changes, so that undo restores text and number together. If the
  // number rules refuse the result, the text and undo step stay untouched.
  const TUndoStep Before = CurrentStep();
  QString t = GetText();
  if (!FNumberOptions->UpdateModifyNumber(t, Replacement, Start, End)) return;
  SetTypedText(t, Start, Before);
  SetSavedNumberFromText(t);
}

void TPqCustomEdit::KeyUp(Word& Key, TShiftState Shift) {
  FTmpShift = Shift;
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TPqCustomEdit::KeyPress(QChar& Key) {
  const bool CtrlEnter = Key.unicode() == 13 && FTmpShift == ssCtrl;
  if (!CtrlEnter && Key.unicode() != 27) {
    // Enter in a single-line control confirms the edit. With EnterAsTab it is consumed and
    // OnKeyPress is not raised; otherwise it goes on to OnKeyPress and then to the form.
    if (Key.unicode() == 13 && !FCanMultiLine) {
      DoModifyed();
      if (EnterAsTab) {
        Key = QChar();
        MoveFocusToNext();
        return;
      }
    } else if (FDataType != pedtString && !(FTmpShift & ssCtrl)) {
      if (!FReadOnly) {
        // The date editor moves the saved date as it goes: what was shown is taken first.
        const TUndoStep Before = CurrentStep();
        QString t = GetText();
        int s = GetSelStart();
        const int e = GetSelEnd();
        if (FDataType == pedtDate) {
          if (FDateOptions->KeyPressModifyDateTime(Key, t, s, e)) SetTypedText(t, s, Before);
        } else if (FNumberOptions->KeyPressModifyNumber(Key, t, s, e)) {
          SetTypedText(t, s, Before);
          SetSavedNumberFromText(t);
        }
      }
      Key = QChar();
    }
  }
  if (OnKeyPress) OnKeyPress(this, Key);
}

void TPqCustomEdit::MoveFocusToNext() {
  // Posted, as the dialog manager's next-control message is: the key's handling finishes first.
  QPointer<TPqCustomEdit> Self(this);
  QMetaObject::invokeMethod(
      this,
      [Self] {
        if (!Self) return;
        QWidget* w = Self->Editor()->nextInFocusChain();
        while (w && w != Self->Editor()) {
          // Skips the control's own parts and whatever cannot take Tab focus at present. A widget
          // with a focus proxy is skipped too, since its inner window comes up in the chain by
          // itself. The walk ends when it returns to the starting window.
          if (!Self->isAncestorOf(w) && w != Self && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
              w->isVisibleTo(Self->window()) && !w->focusProxy()) {
            w->setFocus(Qt::TabFocusReason);
            return;
          }
          w = w->nextInFocusChain();
        }
      },
      Qt::QueuedConnection);
}

bool TPqCustomEdit::RouteKeyPress(QKeyEvent* Event) {
  const TShiftState Shift = ShiftStateOf(Event->modifiers());
  Word Key = VirtualKeyOf(*Event);
  const Word Original = Key;
  KeyDown(Key, Shift);
  // Testing Original avoids treating a key without a virtual code, which starts at 0, as consumed.
  if (Original != 0 && Key == 0) return true;

  QChar Ch = CharOf(*Event);
  if (!Ch.isNull()) {
    // Enter and Esc stay dialog keys: after the control's own handling they reach the form.
    const bool DialogKey = Ch.unicode() == 27 || (Ch.unicode() == 13 && !FCanMultiLine);
    KeyPress(Ch);
    if (Ch.isNull()) return true;
    if (DialogKey) return false;
  }
  // Shortcuts are caught after KeyPress, so an OnKeyPress handler can cancel one that carries a
  // character by nulling it. Handling them here gives keys and menu the same type rules.
  if (Event->matches(QKeySequence::Cut)) {
    CutToClipboard();
    return true;
  }
  if (Event->matches(QKeySequence::Paste)) {
    PasteFromClipboard();
    return true;
  }
  if (Event->matches(QKeySequence::Undo)) {
    Undo();
    return true;
  }
  if (FDataType == pedtString) return false;
  // True withholds the key from the window, so an editing shortcut not handled above cannot alter
  // a typed text.
  return !IsPassThroughKey(*Event);
}

void TPqCustomEdit::RouteKeyRelease(QKeyEvent* Event) {
  Word Key = VirtualKeyOf(*Event);
  KeyUp(Key, ShiftStateOf(Event->modifiers()));
}

void TPqCustomEdit::TypeCommittedText(const QString& Text) {
  // Committed text has no modifiers of its own; a Ctrl left over from the last key would make
  // KeyPress bypass the type's rules.
  FTmpShift = 0;
  for (QChar c : Text)
    KeyPress(c);
}

void TPqCustomEdit::ForwardKey(QKeyEvent* Event) {
  if (Event == FPassedOnKey) {
    // The window passed it on: it goes further up to the form.
    FPassedOnKey = nullptr;
    // Ignoring the event makes Qt offer it to the control's parent.
    Event->ignore();
    return;
  }
  // Sent to the control itself rather than to its window: the window handles it the same way.
  dynamic_cast<IPqEditorWindow*>(Editor())->DispatchKey(Event);
  // The mark is dropped because this event will not come back through the window, and a later
  // event at the same address must not be mistaken for it.
  if (Event == FPassedOnKey) FPassedOnKey = nullptr;
}

void TPqCustomEdit::keyPressEvent(QKeyEvent* Event) {
  ForwardKey(Event);
}

void TPqCustomEdit::keyReleaseEvent(QKeyEvent* Event) {
  ForwardKey(Event);
}

// ---- focus and mouse ----

void TPqCustomEdit::EditorFocusIn(Qt::FocusReason Reason) {
  if (Reason == Qt::PopupFocusReason) return;
  // Each visit starts unmodified, so the report made on leaving covers only changes made since
  // entry.
  FAlreadyModify = false;
  if (OnEnter) OnEnter(this);
}

void TPqCustomEdit::EditorFocusOut(Qt::FocusReason Reason) {
  // The context menu takes the focus only for a moment; the edit has not been left.
  if (Reason == Qt::PopupFocusReason) return;
  // The modification report comes before OnExit, so an exit handler runs after the change has been
  // announced.
  DoModifyed();
  if (OnExit) OnExit(this);
}

void TPqCustomEdit::enterEvent(QEnterEvent* Event) {
  QWidget::enterEvent(Event);
  if (OnMouseEnter) OnMouseEnter(this);
}

void TPqCustomEdit::leaveEvent(QEvent* Event) {
  QWidget::leaveEvent(Event);
  if (OnMouseLeave) OnMouseLeave(this);
}

// ---- clipboard and undo ----

void TPqCustomEdit::CopyToClipboard() {
  if (FLine)
    FLine->copy();
  else
    FMemo->copy();
}

void TPqCustomEdit::CutToClipboard() {
  if (FReadOnly || !isEnabled()) return;
  int s = GetSelStart(), e = GetSelEnd();
  if (s == e) return;
  switch (FDataType) {
  case pedtString:
    if (FLine)
      FLine->cut();
    else
      FMemo->cut();
    break;
  case pedtDate: {
    const QString t = GetText();
    QApplication::clipboard()->setText(t.mid(s, e - s));
    // A date cannot lose single characters, so a partial cut only copies. With 10 characters
    // shown, selecting 0 to 10 empties the text if null is allowed, while 0 to 4 leaves it alone.
    if (s == 0 && e >= t.length() && FAllowNull) SetTypedText(QString(), 0, CurrentStep());
    break;
  }
  case pedtNumber:
    QApplication::clipboard()->setText(GetText().mid(s, e - s));
    ReplaceNumberSelection(s, e, QString());
    break;
  }
}

void TPqCustomEdit::PasteFromClipboard() {
  if (FReadOnly || !isEnabled()) return;
  const QMimeData* Data = QApplication::clipboard()->mimeData();
  if (!Data || !Data->hasText()) return;
  switch (FDataType) {
  case pedtString:
    if (FLine)
      FLine->paste();
    else
      FMemo->paste();
    break;
  case pedtDate: {
    const TUndoStep Before = CurrentStep();
    const QString Clip = Data->text().trimmed();
    const QString t = GetText();
    int s = GetSelStart();
    const int e = GetSelEnd();
    // True when nothing would remain: no text before or after the selection and a blank clipboard.
    // With null allowed this empties the control instead of producing a date.
    const bool Emptied = t.left(s).isEmpty() && Clip.isEmpty() && t.mid(e).isEmpty();
    TDateTime d = 0;
    if (!FDateOptions->UpdateModifyDateTime(t, Clip, s, e, d)) break;
    if (Emptied && FAllowNull) {
      SetTypedText(QString(), 0, Before);
      break;
    }
    // A pasted date never leaves the allowed range.
    FDateOptions->SetSaveDateTime(FDateOptions->ClampDate(d));
    SetTypedText(FDateOptions->DateTimeToFormatStr(), s, Before);
    break;
  }
  case pedtNumber:
    ReplaceNumberSelection(GetSelStart(), GetSelEnd(), Data->text().trimmed());
    break;
  }
}

void TPqCustomEdit::ClearSelection() {
  if (FReadOnly) return;
  switch (FDataType) {
  case pedtString:
    if (FLine) {
      // Without a selection del would remove the character after the caret, so it is called only
      // when something is selected.
      if (FLine->hasSelectedText()) FLine->del();
    } else {
      QTextCursor c = FMemo->textCursor();
      c.removeSelectedText();
      FMemo->setTextCursor(c);
    }
    break;
  case pedtDate:
    // Deleting part of a date would leave an incomplete one, so nothing happens; the menu disables
    // Delete for dates accordingly.
    break;
  case pedtNumber:
    ReplaceNumberSelection(GetSelStart(), GetSelEnd(), QString());
    break;
  }
}

void TPqCustomEdit::Undo() {
  if (FDataType == pedtString) {
    if (FLine)
      FLine->undo();
    else
      FMemo->undo();
    return;
  }
  if (!FUndo.Valid) return;
  // One step, as the edit window keeps it: undoing again brings the change back. The saved
  // value comes back with the text, so that what is shown is what the control holds.
  const TUndoStep Redo = CurrentStep();
  // The saved values go back before the text, so an OnChange handler raised by SetText already
  // reads the restored ones. After typing 3 onto 12, undo shows 12 and keeps 123 as the step, so a
  // second undo shows 123.
  FNumberOptions->SetSaveNumber(FUndo.Number);
  FDateOptions->SetSaveDateTime(FUndo.Date);
  SetText(FUndo.Text);
  SetSel(FUndo.Caret, FUndo.Caret);
  FUndo = Redo;
}

void TPqCustomEdit::ShowTypedMenu(const QPoint& GlobalPos) {
  QMenu Menu(this);
  const bool HasSel = GetSelStart() != GetSelEnd();
  const bool Writable = !FReadOnly && isEnabled();
  const QMimeData* Data = QApplication::clipboard()->mimeData();
  // Enabled states are worked out once, before the menu opens. The commands repeat their own
  // read-only checks where they change text, since keys and code reach them without the menu.
  Menu.addAction(Tr("실행 취소(&U)", "&Undo"), this, [this] { Undo(); })->setEnabled(Writable && FUndo.Valid);
  Menu.addSeparator();
  Menu.addAction(Tr("잘라내기(&T)", "Cu&t"), this, [this] { CutToClipboard(); })
      ->setEnabled(Writable && HasSel);
  Menu.addAction(Tr("복사(&C)", "&Copy"), this, [this] { CopyToClipboard(); })->setEnabled(HasSel);
  Menu.addAction(Tr("붙여넣기(&P)", "&Paste"), this, [this] { PasteFromClipboard(); })
      ->setEnabled(Writable && Data && Data->hasText());
  Menu.addAction(Tr("삭제(&D)", "&Delete"), this, [this] { ClearSelection(); })
      ->setEnabled(Writable && HasSel && FDataType == pedtNumber);
  Menu.addSeparator();
  Menu.addAction(Tr("모두 선택(&A)", "Select &All"), this, [this] { SelectAll(); });
  Menu.exec(GlobalPos);
}
