#include "mainwindow/SurfaceWiring.h"

#include "datawindow/CharBox.h"
#include "mainwindow/Icons.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/ShapePalette.h"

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
  QString GetButtonHint(const QString& Button) const override {
    QToolButton* b = ButtonOf(Button);
    return b ? b->toolTip() : QString();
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
  // A handler named after a command ("ActTool_NoneExecute") runs that command when it works.
  void Execute(const QString& Handler) override {
    if (Handler == QLatin1String("OnRTFSelectionChanged")) {
      F.OnRTFSelectionChanged();
      return;
    }
    if (F.RunHandler(Handler)) return;
    if (!Handler.endsWith(QLatin1String("Execute"))) return;
    if (QAction* a = F.Action(Handler.chopped(7)); a && a->isEnabled()) a->trigger();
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
  TMainForm& F;
};

} // namespace

std::unique_ptr<TSurfaceMainLink> MakeMainSurfaceLink(TMainForm& Form) {
  return std::make_unique<TMainSurfaceLink>(Form);
}
