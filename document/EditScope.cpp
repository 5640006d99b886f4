/*
 * Saves each store's StopStore and IsLoadSave in FSaved, sets them by mode, and writes them back
 * on destruction. RecordObjectUpdate builds on this: it takes both records inside a quiet scope
 * and hands over the step once that scope has closed.
 */
#include "document/EditScope.h"

#include "document/Document.h"

// A null Store leaves FSaved empty, so the scope changes nothing and OuterRecords answers false.
TEditScope::TEditScope(TPqStore* Store, TEditMode Mode) {
  if (Store) FSaved.push_back({Store, Store->StopStore, Store->IsLoadSave});
  Switch(Mode);
}

TEditScope::TEditScope(TPqCustomReportPmm* Document, TEditMode Mode)
    : TEditScope(Document ? Document->Store.get() : nullptr, Mode) {}

TEditScope::TEditScope(std::initializer_list<TPqCustomReportPmm*> Documents, TEditMode Mode) {
  for (TPqCustomReportPmm* d : Documents)
    if (d && d->Store) FSaved.push_back({d->Store.get(), d->Store->StopStore, d->Store->IsLoadSave});
  Switch(Mode);
}

// Put writes through raw pointers, so the stores must outlive the scope unless KeepUntilFreed was
// called.
TEditScope::~TEditScope() {
  if (!FKeepUntilFreed) Put(FSaved);
}

void TEditScope::Put(const std::vector<TSaved>& Flags) {
  for (const TSaved& s : Flags) {
    s.Store->StopStore = s.Stop;
    s.Store->IsLoadSave = s.Load;
  }
}

// Quiet, Load and Record set one flag and leave the other: after Build, Quiet still has IsLoadSave
// true until Keep restores it.
void TEditScope::Switch(TEditMode Mode) {
  for (const TSaved& s : FSaved) {
    TPqStore& store = *s.Store;
    switch (Mode) {
    case TEditMode::Keep:
      store.StopStore = s.Stop;
      store.IsLoadSave = s.Load;
      break;
    case TEditMode::Quiet:
      store.StopStore = true;
      break;
    case TEditMode::Build:
      store.StopStore = true;
      store.IsLoadSave = true;
      break;
    case TEditMode::Load:
      store.IsLoadSave = true;
      break;
    case TEditMode::Record:
      store.StopStore = false;
      break;
    }
  }
}

void StartRecording(TPqStore& Store) {
  Store.StopStore = false;
}

void StopRecording(TPqStore& Store) {
  Store.StopStore = true;
}

void EndLoading(TPqStore& Store) {
  Store.IsLoadSave = false;
}

void RecordObjectUpdate(TPqCustomReportPmm& Document, TPqControl* Object, TChange Group,
                        const std::function<void()>& Change) {
  // If Change throws, the entry is freed and no step is stored.
  auto entry = std::make_unique<TPqStoreMgr>();
  {
    TEditScope quiet(Document, TEditMode::Quiet);
    Document.StoreData(*entry, QStringLiteral("Update"), int(Group), true, Object, false);
    Change();
    Document.StoreData(*entry, QStringLiteral("Update"), int(Group), false, Object, false);
  }
  Document.Store->Store(entry.release());
}
