/*
 * Passes the design surface's calls on to one main form. Queries read the form's button states and
 * fields at the moment of the call, requests to act mostly run the form's own Execute handlers,
 * and the calls that report a selection push check marks, enabled states and images into its
 * commands. The link stores nothing but a reference to the form, so no answer can go stale, and a
 * flag written through it is at once what the form itself sees.
 */
#include "mainwindow/SurfaceWiring.h"

#include "datawindow/CharBox.h"
#include "mainwindow/Commands.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/ShapePalette.h"
#include "surface/SurfaceUtils.h"

#include <QAction>
#include <QToolButton>

namespace {

class TMainSurfaceLink : public TSurfaceMainLink {
public:
  explicit TMainSurfaceLink(TMainForm& Form) : F(Form) {}

  void ShowSelectionState(const TSelectionState& State) override { F.ShowSelectionState(State); }
  QMenu* ContextMenu(TSurfaceMenu Menu) const override { return F.SurfaceMenu(Menu); }
  void ShowProperty() override { F.ShowProperty(); }
  bool IsToolDown(TBoxTool Tool) const override { return F.ButtonDown(ToolButtonName(Tool)); }
  bool IsShapeToolDown() const override { return F.ButtonDown(TCommand::btnSelectShape); }
  // The button's "Hint" property wins over its tooltip, which is used only when that property is
  // missing or empty; without the button the answer is an empty string.
  QString ShapeToolHint() const override {
    QToolButton* b = ButtonOf(TCommand::btnSelectShape);
    if (!b) return QString();
    const QString hint = b->property("Hint").toString();
    return hint.isEmpty() ? b->toolTip() : hint;
  }
  bool IsKeepToolDown() const override { return F.ButtonDown(TCommand::btnOn); }
  // The switch has no default: a tool value without a case of its own starts nothing.
  void StartTool(TBoxTool Tool) override {
    switch (Tool) {
    case TBoxTool::CircleText:
      return F.ActInsert_LabelExecute();
    case TBoxTool::RichText:
      return F.ActInsert_RTFExecute();
    case TBoxTool::Picture:
      return F.ActInsert_ImageExecute();
    case TBoxTool::Barcode:
      return F.ActInsert_BarcodeExecute();
    case TBoxTool::Serial:
      return F.ActInsert_SerialExecute();
    }
  }
  void StartLineTool() override { F.ActInsert_LineExecute(); }
  // Runs the command's handler, whereas ShowSelectionTool and CheckSelectionCommand set just the
  // button's down state and the command's check.
  void ChooseSelectionTool() override { F.ActTool_NoneExecute(); }
  void ShowSelectionTool() override { F.SetButtonDown(TCommand::btnNone, true); }
  void CheckSelectionCommand() override { F.SetCommandChecked(TCommand::ActTool_None, true); }
  void FillNewBox(TBoxTool Tool) override {
    switch (Tool) {
    // A rich-text box is filled as a text box is: the editor opens on it.
    case TBoxTool::CircleText:
    case TBoxTool::RichText:
      return F.ActInsert_insTextExecute();
    case TBoxTool::Picture:
      return F.ActInsert_insImageExecute();
    case TBoxTool::Barcode:
      return F.ActInsert_insBarcodeExecute();
    case TBoxTool::Serial:
      return F.ActInsert_InsSerialExecute();
    }
  }
  // The same handler that FillNewBox runs for a new text box, so a change to it affects both.
  void EditSelectedText() override { F.ActInsert_insTextExecute(); }
  void InsertAddressSample() override { F.ActInsert_ZipcodeExecute(); }
  // The delete command as its menu item runs it, so that whoever follows the command hears it; a
  // disabled one still runs its handler: a cut whose delete did not run would only have copied.
  void DeleteSelection() override {
    if (QAction* a = F.Action(TCommand::ActEdit_Delete); a && a->isEnabled())
      a->trigger();
    else
      F.ActEdit_DeleteExecute();
  }
  void RichTextSelectionChanged() override { F.OnRTFSelectionChanged(); }
  void ReleaseShapeTextButton() override { F.SetButtonDown(TCommand::btnShapeText, false); }
  void Enable3D(bool Value) override { F.SetCommandEnabled(TCommand::btn3D, Value); }
  void ShowLeftAligned() override { F.SetButtonDown(TCommand::btnLeft, true); }
  void EnableCharacterMap(bool Value) override { F.SetCommandEnabled(TCommand::mnuCharBox, Value); }
  // Works one way: no call of this link disables the paste command again.
  void EnablePaste() override { F.SetCommandEnabled(TCommand::ActEdit_Paste, true); }
  void ShowLocked(bool Locked) override {
    // Locking enables the button before pressing it; unlocking releases it and leaves its enabled
    // state as it was.
    if (Locked) F.SetCommandEnabled(TCommand::btnLock, true);
    F.SetButtonDown(TCommand::btnLock, Locked);
  }
  void ShowTextOptions(bool WordWrap, bool SameText, bool Outlined) override {
    F.SetCommandChecked(TCommand::ActEdit_Wordwrap, WordWrap);
    F.SetCommandChecked(TCommand::ActEdit_SameText, SameText);
    F.SetCommandChecked(TCommand::mnuLineText, Outlined);
  }
  void ShowPictureState(bool HasPicture) override {
    F.ShowSelectedObjectCommands();
    // Image 111 is also what ShowSelectionCleared puts back for this command, so the two numbers
    // have to change together.
    F.SetCommandImage(TCommand::ActInsert_insImage, HasPicture ? 164 : 111);
  }
  void ShowSelectionCleared() override {
    // The first entry spells out the pair type and the braced entries after it take it over;
    // without it the list would have no type to deduce.
    for (auto [name, image] : {std::pair{TCommand::ActInsert_insImage, 111},
                               {TCommand::ActInsert_insText, 56},
                               {TCommand::ActInsert_insShadow, 112},
                               {TCommand::ActInsert_insGradient, 113},
                               {TCommand::ActInsert_insBarcode, 114}})
      F.SetCommandImage(name, image);
  }
  void ShowGridFrameChecks(const TGridFrameChecks& C) override {
    const std::pair<TCommand, bool> actions[] = {
        {TCommand::ActFrame_Left, C.Left},
        {TCommand::ActFrame_Right, C.Right},
        {TCommand::ActFrame_Top, C.Top},
        {TCommand::ActFrame_Bottom, C.Bottom},
        {TCommand::ActFrame_HorzCenter, C.HorzCenter},
        {TCommand::ActFrame_VertCenter, C.VertCenter},
        {TCommand::ActFrame_Cross, C.Cross},
        {TCommand::ActFrame_ToLeftTop, C.ToLeftTop},
        {TCommand::ActFrame_ToRightTop, C.ToRightTop},
        {TCommand::ActFrame_Outer, C.Outer},
        {TCommand::ActFrame_AllFrame, C.AllFrame},
        {TCommand::ActFrame_AllNull, C.AllNull},
    };
    // Unset flags are written as well as set ones, so no check from an earlier selection stays
    // behind.
    for (const auto& [name, checked] : actions)
      F.SetCommandChecked(name, checked);
  }
  // The shape panel may be absent; the number is then 0.
  int SeriesLabNum() const override { return F.pnlShape ? F.pnlShape->SeriesLabNum : 0; }
  // The drag and mouse flags live in the form, and these getters and setters work on them
  // directly, without a copy to keep in step.
  bool GetClipDrag() const override { return F.ClipDrag; }
  void SetClipDrag(bool Value) override { F.ClipDrag = Value; }
  bool GetMouseDown() const override { return F.FMouseDown; }
  void SetMouseDown(bool Value) override { F.FMouseDown = Value; }
  QString AskCharacter() override { return AskCharBox(&F); }
  bool GetSampling() const override { return F.Sampling; }
  bool GetIsSample() const override { return F.IsSample; }
  // Left unanswered here, as a surface with no window leaves them: the menus follow the selection
  // state rather than these kinds, and the window offers no strip page to a drag.
  void UpdatePopupMenu(int) override {}
  void ShowPageMenu(bool) override {}
  void ShowGroupSelected() override {}
  void ShowAngle(double Angle) override { F.ShowAngle(Angle); }
  void ToolbarFont(TFont& Font) const override { F.ToolbarFont(Font); }
  TPqPage* StripPage() const override { return nullptr; }

private:
  // Looks the button up again on each call and can return null, which the caller has to test.
  QToolButton* ButtonOf(TCommand Name) const { return FindControl<QToolButton>(&F, Name); }
  static TCommand ToolButtonName(TBoxTool Tool) {
    // Indexed by the tool's numeric value, so the order must follow TBoxTool: value 0 gives
    // btnLabel and value 4 gives btnSerial. A tool added to the enumeration needs an entry here
    // too, or the index runs past the end of the table.
    static const TCommand Buttons[] = {TCommand::btnLabel, TCommand::btnRTF, TCommand::btnImage,
                                       TCommand::btnBarcode, TCommand::btnSerial};
    return Buttons[int(Tool)];
  }
  TMainForm& F;
};

} // namespace

// The caller owns the link, but the link only refers to Form, so the form has to outlive it.
std::unique_ptr<TSurfaceMainLink> MakeMainSurfaceLink(TMainForm& Form) {
  return std::make_unique<TMainSurfaceLink>(Form);
}
