#pragma once
// The undo and redo store of a design surface. An entry records one step: the page and object it
// concerns and two blocks (undo and redo), each a script, a property-group number and the
// compressed record of that group.
#include "base/PqObjList.h"
#include "platform/Classes.h"

#include <QString>
#include <functional>
#include <memory>

class TPqCustomReportPmm;

// User.ini [Environ] UndoRedo reads True.
bool UndoRedoEnabled();

class TPqStoreItem : public TObject {
public:
  // "Update", "Update.All", "Update.Rename=" + new name, "Delete", or "Create." + class name.
  QString Script;
  int Number = 0;
  TMemoryStream Stream;
  // The kind word shown to the user.
  QString Depict;
};

class TPqStoreMgr : public TObject {
public:
  // The two blocks exist only when undo recording is on; otherwise the entry records nothing.
  TPqStoreMgr();
  QString PageName;
  int PageIndex = -1;
  // The object's name, or "TPqPage" for a page snapshot.
  QString CompClass;
  bool IsSaveData = false;
  std::unique_ptr<TPqStoreItem> UndoData;
  std::unique_ptr<TPqStoreItem> RedoData;
  // The undo block (IsUndo) or the redo block; nullptr when the entry records nothing.
  TPqStoreItem* Block(bool IsUndo) const { return IsUndo ? UndoData.get() : RedoData.get(); }
};

class TPqStore : public TPqObjList {
public:
  // While set, setters record nothing.
  bool StopStore = false;
  // A document or page is being read.
  bool IsLoadSave = false;

  // Drops the entries above the current one, appends Entry and makes it current. Without undo
  // recording the entry is freed and nothing changes.
  void Store(TPqStoreMgr* Entry);
  TPqStoreMgr* GetEntry(int Index) const;
  int EntryCount() const;
  // Index of the current entry (the last step done), -1 before the first.
  int GetCurrent() const { return FCurrent; }
  void SetCurrent(int Value);
  // Drops every entry: nothing is left to undo or redo.
  void ClearEntries() {
    Clear();
    FCurrent = -1;
  }
  // Drops the entries whose page no longer exists on the surface.
  void RemoveDeletedPages(const TPqCustomReportPmm& Report);

  // The recording pattern of every undoable change: when recording is on and the store is not
  // stopped, stops it, creates an entry, lets StoreData fill the undo block, makes the change,
  // lets StoreData fill the redo block, stores the entry and starts the store again. Otherwise
  // only the change is made. True when a step was recorded.
  bool RecordChange(const std::function<void(TPqStoreMgr& Entry, bool IsUndo)>& StoreData,
                    const std::function<void()>& Change);

private:
  int FCurrent = -1;
};
