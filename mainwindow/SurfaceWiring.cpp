#include "mainwindow/SurfaceWiring.h"

#include "datawindow/CharBox.h"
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
  bool IsShapeToolDown() const override { return F.ButtonDown(QStringLiteral("btnSelectShape")); }
  QString ShapeToolHint() const override {
    QToolButton* b = ButtonOf(QStringLiteral("btnSelectShape"));
    if (!b) return QString();
    const QString hint = b->property("Hint").toString();
    return hint.isEmpty() ? b->toolTip() : hint;
  }
  bool IsKeepToolDown() const override { return F.ButtonDown(QStringLiteral("btnOn")); }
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
  void ChooseSelectionTool() override { F.ActTool_NoneExecute(); }
  void ShowSelectionTool() override { F.SetButtonDown(QStringLiteral("btnNone"), true); }
  void CheckSelectionCommand() override { F.SetCommandChecked(QStringLiteral("ActTool_None"), true); }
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
  void EditSelectedText() override { F.ActInsert_insTextExecute(); }
  void InsertAddressSample() override { F.ActInsert_ZipcodeExecute(); }
  // The delete command as its menu item runs it, so that whoever follows the command hears it; a
  // disabled one still runs its handler: a cut whose delete did not run would only have copied.
  void DeleteSelection() override {
    if (QAction* a = F.Action(QStringLiteral("ActEdit_Delete")); a && a->isEnabled())
      a->trigger();
    else
      F.ActEdit_DeleteExecute();
  }
  void RichTextSelectionChanged() override { F.OnRTFSelectionChanged(); }
  void ReleaseShapeTextButton() override { F.SetButtonDown(QStringLiteral("btnShapeText"), false); }
  void Enable3D(bool Value) override { F.SetCommandEnabled(QStringLiteral("btn3D"), Value); }
  void ShowLeftAligned() override { F.SetButtonDown(QStringLiteral("btnLeft"), true); }
  void EnableCharacterMap(bool Value) override { F.SetCommandEnabled(QStringLiteral("mnuCharBox"), Value); }
  void EnablePaste() override { F.SetCommandEnabled(QStringLiteral("ActEdit_Paste"), true); }
  void ShowLocked(bool Locked) override {
    if (Locked) F.SetCommandEnabled(QStringLiteral("btnLock"), true);
    F.SetButtonDown(QStringLiteral("btnLock"), Locked);
  }
  void ShowTextOptions(bool WordWrap, bool SameText, bool Outlined) override {
    F.SetCommandChecked(QStringLiteral("ActEdit_Wordwrap"), WordWrap);
    F.SetCommandChecked(QStringLiteral("ActEdit_SameText"), SameText);
    F.SetCommandChecked(QStringLiteral("mnuLineText"), Outlined);
  }
  void ShowPictureState(bool HasPicture) override {
    F.ShowSelectedObjectCommands();
    F.SetCommandImage(QStringLiteral("ActInsert_insImage"), HasPicture ? 164 : 111);
  }
  void ShowSelectionCleared() override {
    for (auto [name, image] : {std::pair{"ActInsert_insImage", 111},
                               {"ActInsert_insText", 56},
                               {"ActInsert_insShadow", 112},
                               {"ActInsert_insGradient", 113},
                               {"ActInsert_insBarcode", 114}})
      F.SetCommandImage(QString::fromLatin1(name), image);
  }
  void ShowGridFrameChecks(const TGridFrameChecks& C) override {
    const std::pair<const char*, bool> actions[] = {
        {"ActFrame_Left", C.Left},
        {"ActFrame_Right", C.Right},
        {"ActFrame_Top", C.Top},
        {"ActFrame_Bottom", C.Bottom},
        {"ActFrame_HorzCenter", C.HorzCenter},
        {"ActFrame_VertCenter", C.VertCenter},
        {"ActFrame_Cross", C.Cross},
        {"ActFrame_ToLeftTop", C.ToLeftTop},
        {"ActFrame_ToRightTop", C.ToRightTop},
        {"ActFrame_Outer", C.Outer},
        {"ActFrame_AllFrame", C.AllFrame},
        {"ActFrame_AllNull", C.AllNull},
    };
    for (const auto& [name, checked] : actions)
      F.SetCommandChecked(QString::fromLatin1(name), checked);
  }
  int SeriesLabNum() const override { return F.pnlShape ? F.pnlShape->SeriesLabNum : 0; }
  bool GetClipDrag() const override { return F.ClipDrag; }
  void SetClipDrag(bool Value) override { F.ClipDrag = Value; }
  bool GetMouseDown() const override { return F.FMouseDown; }
  void SetMouseDown(bool Value) override { F.FMouseDown = Value; }
  QString AskCharacter() override { return AskCharBox(&F); }
  bool GetSampling() const override { return F.Sampling; }
  bool GetIsSample() const override { return F.IsSample; }
  bool GetIsPasteAt() const override { return F.IsPasteAt; }
  // Left unanswered here, as a surface with no window leaves them: the menus follow the selection
  // state rather than these kinds, and the window hands no property-bar font to new text, shows no
  // angle of a box and offers no strip page to a drag.
  void UpdatePopupMenu(int) override {}
  void ShowPageMenu(bool) override {}
  void ShowGroupSelected() override {}
  void ShowAngle(double) override {}
  void ToolbarFont(TFont&) const override {}
  TPqPage* StripPage() const override { return nullptr; }

private:
  QToolButton* ButtonOf(const QString& Name) const { return F.findChild<QToolButton*>(Name); }
  static QString ToolButtonName(TBoxTool Tool) {
    static const char* const Buttons[] = {"btnLabel", "btnRTF", "btnImage", "btnBarcode", "btnSerial"};
    return QString::fromLatin1(Buttons[int(Tool)]);
  }
  TMainForm& F;
};

} // namespace

std::unique_ptr<TSurfaceMainLink> MakeMainSurfaceLink(TMainForm& Form) {
  return std::make_unique<TMainSurfaceLink>(Form);
}
