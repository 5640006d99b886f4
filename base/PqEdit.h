#pragma once
// The typed edit: free text, a date edited field by field, or a number kept well-formed and in range.
// The window is a line edit, or a plain-text edit when the control is multi-line; every key,
// clipboard command and input-method text goes through the type's rules first.
#include "base/PqControls.h"
#include "base/PqEditDate.h"
#include "base/PqEditNumber.h"

#include <QString>
#include <QWidget>
#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QKeyEvent;
class QMenu;

using TPqModifyedEvent = std::function<void(TObject* Sender, bool HasModify)>;

class TPqCustomEdit : public QWidget, public TObject, public TPqEditOwner {
  Q_OBJECT
public:
  explicit TPqCustomEdit(QWidget* Parent = nullptr);
  ~TPqCustomEdit() override;

  bool GetAllowNull() const { return FAllowNull; }
  void SetAllowNull(bool Value);
  TPqEditDataType GetDataType() const { return FDataType; }
  void SetDataType(TPqEditDataType Value);
  TPqEditDateOptions& DateOptions() { return *FDateOptions; }
  void SetDateOptions(const TPqEditDateOptions& Value) { FDateOptions->Assign(Value); }
  TPqEditNumberOptions& NumberOptions() { return *FNumberOptions; }
  void SetNumberOptions(const TPqEditNumberOptions& Value) { FNumberOptions->Assign(Value); }
  TAlignment GetAlignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  bool GetCanMultiLine() const { return FCanMultiLine; }
  void SetCanMultiLine(bool Value);

  bool EnterAsTab = false;
  TObject* Obj = nullptr; // free for the owner

  TNotifyEvent OnMouseLeave, OnMouseEnter, OnChange, OnEnter, OnExit, OnClick, OnDblClick;
  TPqModifyedEvent OnModifyed;
  TKeyEvent OnKeyDown, OnKeyUp;
  TKeyPressEvent OnKeyPress;

  QString GetText() const;
  void SetText(const QString& Value);
  // The face its date and number settings see.
  TPqEditDataType TypedEditDataType() const override { return GetDataType(); }
  bool TypedEditAllowsNull() const override { return GetAllowNull(); }
  QString TypedEditText() const override { return GetText(); }
  void ShowTypedEditText(const QString& Value) override { SetText(Value); }
  bool GetReadOnly() const;
  void SetReadOnly(bool Value);
  int GetMaxLength() const;
  void SetMaxLength(int Value);

  QString GetAsString() const;
  void SetAsString(const QString& Value);
  TDateTime GetAsDateTime() const;
  void SetAsDateTime(TDateTime Value);
  double GetAsFloat() const;
  void SetAsFloat(double Value);
  int GetAsInteger() const;
  void SetAsInteger(int Value) { SetAsFloat(Value); }

  int GetSelStart() const;
  void SetSelStart(int Value);
  int GetSelEnd() const;
  void SetSelEnd(int Value);
  int GetSelLength() const { return GetSelEnd() - GetSelStart(); }
  void SetSel(int Start, int End);
  QString GetSelText() const;
  void SelectAll();

  bool GetAlreadyModify() const { return FAlreadyModify; }
  void SetAlreadyModify(bool Value);
  void DoModifyed();

  // Clipboard and undo commands; the keys and the context menu come here too.
  void CutToClipboard();
  void CopyToClipboard();
  void PasteFromClipboard();
  void ClearSelection();
  void Undo();

  // The window that holds the text: a QLineEdit, or a QPlainTextEdit when multi-line.
  QWidget* Editor() const;
  QLineEdit* LineEditor() const { return FLine; }
  QPlainTextEdit* MemoEditor() const { return FMemo; }

  QSize sizeHint() const override;

protected:
  virtual void Change();
  virtual void KeyDown(Word& Key, TShiftState Shift);
  virtual void KeyUp(Word& Key, TShiftState Shift);
  virtual void KeyPress(QChar& Key);
  // The text area stops Reserve pixels before the right edge.
  void SetEditRightReserve(int Reserve);
  int EditRightReserve() const { return FRightReserve; }
  // Called after the window was made again (alignment or multi-line changed).
  virtual void EditorRecreated() {}

  void keyPressEvent(QKeyEvent* Event) override;
  void keyReleaseEvent(QKeyEvent* Event) override;
  void enterEvent(QEnterEvent* Event) override;
  void leaveEvent(QEvent* Event) override;

private:
  template <class Base> friend class TPqEditorWindow;

  void CreateEditor();
  void ApplyAlignment();
  void ApplyAsString(const QString& Value);
  struct TUndoStep {
    bool Valid = false;
    QString Text;
    int Caret = 0;
    double Number = 0;
    TDateTime Date = 0;
  };
  // The text, caret and saved values as they stand, before a typed change alters any of them.
  TUndoStep CurrentStep() const;
  // Puts a text made by the type's rules into the window; Before becomes the one step of undo.
  void SetTypedText(const QString& Value, int Caret, const TUndoStep& Before);
  void SetSavedNumberFromText(const QString& Text);
  void DeleteForward(Word& Key);
  // Replaces the selection by the number editor's rules and takes the result.
  void ReplaceNumberSelection(int Start, int End, const QString& Replacement);
  // The saved date or number of a typed control; false for free text.
  bool SavedValue(double& Value) const;
  void MoveFocusToNext();
  void ShowTypedMenu(const QPoint& GlobalPos);
  void TypeCommittedText(const QString& Text);
  void ForwardKey(QKeyEvent* Event);

  // Routing of the editor window's events; true when the event was used up.
  bool RouteKeyPress(QKeyEvent* Event);
  void RouteKeyRelease(QKeyEvent* Event);
  void EditorFocusIn(Qt::FocusReason Reason);
  void EditorFocusOut(Qt::FocusReason Reason);

  bool FAllowNull = true;
  TPqEditDataType FDataType = pedtString;
  std::unique_ptr<TPqEditDateOptions> FDateOptions;
  std::unique_ptr<TPqEditNumberOptions> FNumberOptions;
  TAlignment FAlignment = taLeftJustify;
  bool FCanMultiLine = false;
  TShiftState FTmpShift = 0;
  bool FAlreadyModify = false;

  QLineEdit* FLine = nullptr;
  QPlainTextEdit* FMemo = nullptr;
  int FRightReserve = 0;
  bool FReadOnly = false;
  int FMaxLength = 32767;
  // A key event that the window passed on to its parent, so the control does not hand it back.
  const QKeyEvent* FPassedOnKey = nullptr;

  TUndoStep FUndo;
};

class TPqEdit : public TPqCustomEdit {
  Q_OBJECT
public:
  using TPqCustomEdit::TPqCustomEdit;
};
