#include "mainwindow/SurfaceWiring.h"

#include "datawindow/CharBox.h"
#include "mainwindow/Icons.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/ShapePalette.h"
#include "surface/SurfaceUtils.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QToolButton>

namespace {

class TMainSurfaceLink : public TSurfaceMainLink {
public:
  explicit TMainSurfaceLink(TMainForm& Form) : F(Form) {}

  bool GetButtonDown(const QString& Button) const override {
    if (QToolButton* b = ButtonOf(Button)) return b->isDown() || b->isChecked();
    return TSurfaceMainLink::GetButtonDown(Button);
  }
  void SetButtonDown(const QString& Button, bool Down) override {
    TSurfaceMainLink::SetButtonDown(Button, Down);
    if (QToolButton* b = ButtonOf(Button)) {
      if (b->isCheckable())
        b->setChecked(Down);
      else
        b->setDown(Down);
    }
  }
  bool GetActionEnabled(const QString& Name) const override {
    QAction* a = F.Action(Name);
    return a ? a->isEnabled() : TSurfaceMainLink::GetActionEnabled(Name);
  }
  void SetActionEnabled(const QString& Name, bool Value) override {
    TSurfaceMainLink::SetActionEnabled(Name, Value);
    if (QAction* a = F.Action(Name))
      a->setEnabled(Value);
    else if (auto* w = F.findChild<QWidget*>(Name); w && !w->isWindow())
      w->setEnabled(Value); // buttons and boxes of the tool bars without a command of their own
    // The menu item of the character map is the command itself.
    if (Name == QLatin1String("mnuCharBox"))
      if (QAction* a = F.Action(QStringLiteral("ActInsWord"))) a->setEnabled(Value);
    // So is the edit menu's clear item.
    if (Name == QLatin1String("ActClear"))
      if (QAction* a = F.Action(QStringLiteral("ActEdit_Clear"))) a->setEnabled(Value);
  }
  bool GetActionChecked(const QString& Name) const override {
    QAction* a = F.Action(Name);
    return a ? a->isChecked() : TSurfaceMainLink::GetActionChecked(Name);
  }
  void SetActionChecked(const QString& Name, bool Value) override {
    TSurfaceMainLink::SetActionChecked(Name, Value);
    if (QAction* a = F.Action(Name)) {
      a->setCheckable(true);
      a->setChecked(Value);
    }
  }
  void SetActionImageIndex(const QString& Name, int Index) override {
    TSurfaceMainLink::SetActionImageIndex(Name, Index);
    if (QAction* a = F.Action(Name); a && Index >= 0) a->setIcon(MainImage(Index));
  }
  void ShowProperty() override { F.ShowProperty(); }
  void LinkSelObjApply(int SelIndex, int Change) override { F.LinkSelObjApply(SelIndex, Change); }
  bool IsToolDown(TBoxTool Tool) const override { return GetButtonDown(ToolButtonName(Tool)); }
  bool IsShapeToolDown() const override { return GetButtonDown(QStringLiteral("btnSelectShape")); }
  QString ShapeToolHint() const override {
    QToolButton* b = ButtonOf(QStringLiteral("btnSelectShape"));
    return b ? b->toolTip() : QString();
  }
  bool IsKeepToolDown() const override { return GetButtonDown(QStringLiteral("btnOn")); }
  void StartTool(TBoxTool Tool) override {
    static const char* const Handlers[] = {"ActInsert_LabelExecute", "ActInsert_RTFExecute",
                                           "ActInsert_ImageExecute", "ActInsert_BarcodeExecute",
                                           "ActInsert_SerialExecute"};
    Run(Handlers[int(Tool)]);
  }
  void StartLineTool() override { Run("ActInsert_LineExecute"); }
  void ChooseSelectionTool() override { Run("ActTool_NoneExecute"); }
  void ShowSelectionTool() override { SetButtonDown(QStringLiteral("btnNone"), true); }
  void CheckSelectionCommand() override { SetActionChecked(QStringLiteral("ActTool_None"), true); }
  void FillNewBox(TBoxTool Tool) override {
    static const char* const Handlers[] = {"ActInsert_insTextExecute", "ActInsert_InsRTFExecute",
                                           "ActInsert_insImageExecute", "ActInsert_insBarcodeExecute",
                                           "ActInsert_InsSerialExecute"};
    Run(Handlers[int(Tool)]);
  }
  void EditSelectedText() override { Run("ActInsert_insTextExecute"); }
  void InsertAddressSample() override { Run("ActInsert_ZipcodeExecute"); }
  void DeleteSelection() override { Run("ActEdit_DeleteExecute"); }
  void RichTextSelectionChanged() override { F.OnRTFSelectionChanged(); }
  void ReleaseShapeTextButton() override { SetButtonDown(QStringLiteral("btnShapeText"), false); }
  void Enable3D(bool Value) override { SetActionEnabled(QStringLiteral("btn3D"), Value); }
  void ShowLeftAligned() override { SetButtonDown(QStringLiteral("btnLeft"), true); }
  void EnableCharacterMap(bool Value) override { SetActionEnabled(QStringLiteral("mnuCharBox"), Value); }
  void EnablePaste() override { SetActionEnabled(QStringLiteral("ActEdit_Paste"), true); }
  void ShowLocked(bool Locked) override {
    if (Locked) SetActionEnabled(QStringLiteral("btnLock"), true);
    SetButtonDown(QStringLiteral("btnLock"), Locked);
  }
  void ShowTextOptions(bool WordWrap, bool SameText, bool Outlined) override {
    SetActionChecked(QStringLiteral("ActEdit_Wordwrap"), WordWrap);
    SetActionChecked(QStringLiteral("ActEdit_SameText"), SameText);
    SetActionChecked(QStringLiteral("mnuLineText"), Outlined);
  }
  void ShowPictureState(bool HasPicture) override {
    SetActionEnabled(QStringLiteral("ActEditImage"), HasPicture);
    SetActionImageIndex(QStringLiteral("ActInsert_insImage"), HasPicture ? 164 : 111);
  }
  void ShowSelectionCleared() override {
    for (auto [name, image] : {std::pair{"ActInsert_insImage", 111},
                               {"ActInsert_insText", 56},
                               {"ActInsert_insShadow", 112},
                               {"ActInsert_insGradient", 113},
                               {"ActInsert_insBarcode", 114}})
      SetActionImageIndex(QString::fromLatin1(name), image);
  }
  void ShowGroupSelected() override {
    for (const char* a :
         {"ActEdit_Cut", "ActEdit_Copy", "ActEdit_Paste", "ActEdit_Apply", "ActRegUser", "ActEdit_Delete"})
      SetActionEnabled(QString::fromLatin1(a), true);
    for (const char* a :
         {"ActSerial", "ActEdit_BringToFront", "ActInsert_insText", "ActInsert_insBarcode", "ActEdit_Barcode",
          "ActInsert_insGradient", "ActInsert_insShadow", "ActInsert_insImage"})
      SetActionEnabled(QString::fromLatin1(a), false);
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
      SetActionChecked(QString::fromLatin1(name), checked);
  }
  int SeriesLabNum() const override { return F.pnlShape ? F.pnlShape->SeriesLabNum : 0; }
  bool GetClipDrag() const override { return F.ClipDrag; }
  void SetClipDrag(bool Value) override { F.ClipDrag = Value; }
  bool GetMouseDown() const override { return F.FMouseDown; }
  void SetMouseDown(bool Value) override { F.FMouseDown = Value; }
  QString AskCharacter() override { return AskCharBox(&F); }
  bool CanPaste() const override {
    const QClipboard* clip = QGuiApplication::clipboard();
    const QMimeData* mime = clip ? clip->mimeData() : nullptr;
    return mime && (mime->hasText() || mime->hasImage());
  }
  bool GetSampling() const override { return F.Sampling; }
  bool GetIsSample() const override { return F.IsSample; }
  bool GetIsPasteAt() const override { return F.IsPasteAt; }

private:
  QToolButton* ButtonOf(const QString& Name) const { return F.findChild<QToolButton*>(Name); }
  static QString ToolButtonName(TBoxTool Tool) {
    static const char* const Buttons[] = {"btnLabel", "btnRTF", "btnImage", "btnBarcode", "btnSerial"};
    return QString::fromLatin1(Buttons[int(Tool)]);
  }
  // Runs a command by its handler's name ("ActTool_NoneExecute"): the window's own handler when it
  // has one, else the command's action when that works.
  void Run(const char* Handler) {
    const QString name = QString::fromLatin1(Handler);
    if (F.RunHandler(name)) return;
    if (QAction* a = F.Action(name.chopped(7)); a && a->isEnabled()) a->trigger();
  }
  TMainForm& F;
};

} // namespace

std::unique_ptr<TSurfaceMainLink> MakeMainSurfaceLink(TMainForm& Form) {
  return std::make_unique<TMainSurfaceLink>(Form);
}
