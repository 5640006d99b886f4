#pragma once
// What the design surface reads and runs of the main window beyond the document model's link
// (document/MainFormLink.h): the list of objects a change was applied to, the propagation of a
// change to linked copies, action states and the property display. The main window derives from
// this class and installs itself; until then a plain instance keeps the state in memory.
#include "platform/Types.h"

#include <QString>
#include <map>
#include <vector>

class TPqControl;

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

private:
  std::vector<TPqControl*> FListApplyed;
  std::map<QString, int> FImageIndex;
  std::map<QString, bool> FChecked;
};

// The installed main window, or a plain in-memory one when none is installed.
TSurfaceMainLink& SurfaceMainLink();
// Installs Link (nullptr: back to the plain one); returns the previously installed link.
TSurfaceMainLink* SetSurfaceMainLink(TSurfaceMainLink* Link);
