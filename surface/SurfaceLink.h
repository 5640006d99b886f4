#pragma once
// What the design surface reads and runs of the main window beyond the document model's link
// (document/MainFormLink.h): the list of objects a change was applied to, the propagation of a
// change to linked copies, action states and the property display. The main window derives from
// this class and installs itself; until then a plain instance keeps the state in memory.
#include "platform/Graphics.h"
#include "platform/Types.h"

#include <set>

#include <QString>
#include <QStringList>
#include <map>
#include <vector>

class TPqControl;
class TPqPage;

class TSurfaceMainLink {
public:
  TSurfaceMainLink() = default;
  virtual ~TSurfaceMainLink() = default;
  TSurfaceMainLink(const TSurfaceMainLink&) = delete;
  TSurfaceMainLink& operator=(const TSurfaceMainLink&) = delete;

  // Objects a change was already carried to; emptied before every propagation.
  virtual std::vector<TPqControl*>& ListApplyed() { return FListApplyed; }
  // Carries the change ChangeNum of the selected object at SelIndex to its linked copies.
  virtual void LinkSelObjApply(int /*SelIndex*/, int /*ChangeNum*/) {}
  // Actions by object name ("ActInsert_insImage", "ActFrame_Left", ...).
  virtual int GetActionImageIndex(const QString& Action) const;
  virtual void SetActionImageIndex(const QString& Action, int Index);
  virtual bool GetActionChecked(const QString& Action) const;
  virtual void SetActionChecked(const QString& Action, bool Value);
  // Fills the property toolbar and the status bar from the selection.
  virtual void ShowProperty() {}
  // Sets the commands for a kind of selection (0 nothing .. 7 rich text not being edited).
  virtual void UpdatePopupMenu(int /*Kind*/) {}

  // ---- what the mouse and keyboard handling of the surface reads and runs ----
  // Tool buttons by object name ("btnOn", "btnLabel", "btnNone", ...): down or up.
  virtual bool GetButtonDown(const QString& Button) const;
  virtual void SetButtonDown(const QString& Button, bool Down);
  // The hint text of a button (the shape button names its kind in it).
  virtual QString GetButtonHint(const QString& /*Button*/) const { return QString(); }
  virtual bool GetActionEnabled(const QString& Action) const;
  virtual void SetActionEnabled(const QString& Action, bool Value);
  // Runs a handler of the main window by its name ("ActTool_NoneExecute",
  // "ActInsert_insTextExecute", "btnShapeTextClick", "AdjustControls", ...). The plain link runs
  // nothing.
  virtual void Execute(const QString& /*Handler*/) {}
  // A drag from a sample strip is under way.
  virtual bool GetClipDrag() const { return FClipDrag; }
  virtual void SetClipDrag(bool Value) { FClipDrag = Value; }
  // A mouse button is held on the design surface.
  virtual void SetMouseDown(bool Value) { FMouseDown = Value; }
  virtual bool GetMouseDown() const { return FMouseDown; }
  // The angle box of the property bar shows a new angle.
  virtual void ShowAngle(double /*Angle*/) {}
  // Number of the chosen consecutive-numbering layout; 0 when none.
  virtual int SeriesLabNum() const { return 0; }
  // The property bar's font settings (name, size, styles, colour) applied to Font; the plain
  // link leaves it as it is.
  virtual void ToolbarFont(TFont& /*Font*/) const {}
  // The items of a context menu ("pmPage", ...) by object name, and their visibility.
  virtual QStringList MenuItems(const QString& /*Menu*/) const { return {}; }
  virtual void SetMenuItemVisible(const QString& /*Item*/, bool /*Visible*/) {}
  // Something on the system clipboard or in the data window's clipboard strip can be pasted.
  virtual bool CanPaste() const { return false; }
  // The character map's choice; empty when it was cancelled or there is none.
  virtual QString AskCharacter() { return QString(); }
  // Top-left of label (Row, Col) of the visible surface's page at 100 %, in document pixels.
  virtual TPointX IndexlabelRealPosition(int Row, int Col) const;
  // ---- what the copy buffer reads of the main window ----
  // A user sample is being saved or dragged: the buffer is the sample file.
  virtual bool GetSampling() const { return false; }
  // A drag comes from a sample strip: its drop snaps to a label.
  virtual bool GetIsSample() const { return false; }
  // The paste-at-point command runs: the group lands on DragDropPoint.
  virtual bool GetIsPasteAt() const { return false; }
  // The selected page of the strip surface a drag comes from; nullptr when no strip shows one.
  virtual TPqPage* StripPage() const { return nullptr; }

private:
  std::vector<TPqControl*> FListApplyed;
  std::map<QString, int> FImageIndex;
  std::map<QString, bool> FChecked;
  bool FClipDrag = false;
  bool FMouseDown = false;
  std::set<QString> FDown;
  std::map<QString, bool> FEnabled;
};

// The installed main window, or a plain in-memory one when none is installed.
TSurfaceMainLink& SurfaceMainLink();
// Installs Link (nullptr: back to the plain one); returns the previously installed link.
TSurfaceMainLink* SetSurfaceMainLink(TSurfaceMainLink* Link);
