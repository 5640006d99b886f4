#pragma once
// The undo and redo store of a design surface. An entry records one step: the page and object it
// concerns and two blocks (undo and redo), each a script, a property-group number and the
// compressed record of that group. The store knows no objects and no pages: the objects' and the
// surface's writers fill the blocks, and the document applies them through TStorePages.
#include "base/PqObjList.h"
#include "platform/Classes.h"

#include <QString>
#include <functional>
#include <memory>

class TPqStoreMgr;
class TPqStoreItem;

// User.ini [Environ] UndoRedo reads True. Read on every call, so the options dialog takes effect
// at once.
bool UndoRedoEnabled();

class TPqStoreItem : public TObject {
public:
  explicit TPqStoreItem(TPqStoreMgr* AOwner = nullptr) : Owner(AOwner) {}
  TPqStoreMgr* Owner = nullptr;
  // "Update", "Update.All", "Update.Rename=" + new name, "Update.Cells[r,c]", "Delete", or
  // "Create." + kind id.
  QString Script;
  // The property group whose record the block holds; 0 the whole object.
  int Number = 0;
  // The record, compressed: 4-byte plain length, then zlib. Empty for steps without data.
  TMemoryStream Stream;
  // The kind word of the writer.
  QString Depict;
};

class TPqStoreMgr : public TObject {
public:
  // The two blocks exist only when undo recording is on; otherwise the entry records nothing.
  TPqStoreMgr();
  QString PageName;
  int PageIndex = -1;
  // The object's name, or "TPqPage" for an entry about the page itself.
  QString CompClass;
  // The object's place in the page's drawing order when its record was written; a deletion
  // undone puts the object back there.
  int CompIndex = -1;
  bool IsSaveData = false;
  std::unique_ptr<TPqStoreItem> UndoData;
  std::unique_ptr<TPqStoreItem> RedoData;
  // Entries of one group (not 0) are undone and redone as one step.
  int Group = 0;
  // Kept on the oldest entry of a group, for what the group's command changed beyond the pages
  // the entries name: run after the group is undone (IsUndo) and before it is redone.
  std::function<void(bool IsUndo)> AroundGroup;
  // The undo block (IsUndo) or the redo block; nullptr when the entry records nothing.
  TPqStoreItem* Block(bool IsUndo) const { return IsUndo ? UndoData.get() : RedoData.get(); }
};

// How the store reaches the pages of the document whose steps it keeps. The document hands it
// over when it makes its store; a store without it (one standing alone) applies and drops nothing.
struct TStorePages {
  // A page of that name is still there.
  std::function<bool(const QString& PageName)> HasPage;
  // Applies one block of an entry on the page the entry names.
  std::function<void(TPqStoreMgr& Entry, TPqStoreItem& Item)> ApplyBlock;
};

class TPqStore : public TPqObjList {
public:
  explicit TPqStore(TStorePages APages = {}) : FPages(std::move(APages)) {}

  // While set, guarded editing sites and self-checking writers record nothing. Every place that
  // sets it puts back the value it found.
  bool StopStore = false;
  // Applying a step first selects the entry's page.
  bool SelectedStorePage = true;
  // Objects are being built or read in bulk: destruction records nothing, pages do not list the
  // arriving objects.
  bool IsLoadSave = false;

  // Drops the entries above the pointer (the undone steps), appends Entry and points at it. The
  // store takes Entry; without undo recording it is freed and nothing changes.
  void Store(TPqStoreMgr* Entry);
  // One step back / forward. An entry whose page no longer exists is dropped instead of being
  // applied elsewhere. A step that fails (a record that cannot be read) leaves the pointer
  // where it was and passes the exception on. True when a step was applied.
  bool Undo();
  bool Redo();
  bool CanUndo() const;
  bool CanRedo() const;

  // The entries stored from BeginGroup to the matching EndGroup form one step, so that a command
  // made of many recorded changes is taken back with one undo. Both return the group's number.
  int BeginGroup();
  int EndGroup();
  // The oldest entry of Group, nullptr when the group stored none.
  TPqStoreMgr* FirstOfGroup(int Group) const;

  // The entries, oldest first; nullptr out of range or without undo recording.
  TPqStoreMgr* GetItems(int Index) const;
  // Replaces (and frees) the entry at Index.
  void SetItems(int Index, TPqStoreMgr* Value);
  TPqStoreMgr* GetEntry(int Index) const;
  int EntryCount() const;
  // The entry the next undo applies: the newest step done; -1 when there is nothing to undo.
  int GetPointer() const { return FPointer; }
  void SetPointer(int Value);
  // Drops every entry: nothing is left to undo or redo.
  void ClearEntries() {
    Clear();
    FPointer = -1;
    UndoStateChanged();
  }
  // Drops the entries whose page the owner no longer has (after a page was deleted).
  void RemoveDeletedPages();

  // The recording pattern of every undoable change: when recording is on and the store is not
  // stopped, stops it, creates an entry, lets StoreData fill the undo block, makes the change,
  // lets StoreData fill the redo block, stores the entry and puts the flag back. Otherwise only
  // the change is made. True when a step was recorded.
  bool RecordChange(const std::function<void(TPqStoreMgr& Entry, bool IsUndo)>& StoreData,
                    const std::function<void()>& Change);

  // The document differs from the one last opened, started or saved. Every recorded step,
  // undo and redo sets it; changes the store does not see (merge settings, the data link, pages)
  // set it through SetModified. New, open and save clear it.
  bool GetModified() const { return FModified; }
  void SetModified(bool Value);
  // Told whenever Modified changes.
  std::function<void(bool Modified)> OnModifiedChange;
  // Told at once whenever what CanUndo or CanRedo answers changes, so that the commands that
  // follow them never wait for an idle moment to catch up.
  std::function<void()> OnUndoStateChange;

private:
  TStorePages FPages;
  int FPointer = -1;
  bool FModified = false;
  int FGroup = 0;
  int FGroupDepth = 0;
  int FLastGroup = 0;
  // What CanUndo and CanRedo answered when OnUndoStateChange was last told.
  bool FToldUndo = false;
  bool FToldRedo = false;
  // Applies one block of the entry at Index; false (and the entry is gone) when its page is.
  bool Apply(int Index, bool IsUndo);
  // Tells OnUndoStateChange when CanUndo or CanRedo now answer otherwise.
  void UndoStateChanged();
};
