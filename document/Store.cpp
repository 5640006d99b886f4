#include "document/Store.h"

#include "base/PqIni.h"
#include "base/PqSysUtils.h"
#include "document/Document.h"
#include "document/pages/Page.h"

#include <algorithm>

bool UndoRedoEnabled() {
  return PqSys.Str().StrToBool(
      ReadIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("UndoRedo")));
}

TPqStoreMgr::TPqStoreMgr() {
  if (UndoRedoEnabled()) {
    UndoData = std::make_unique<TPqStoreItem>();
    RedoData = std::make_unique<TPqStoreItem>();
  }
}

TPqStoreMgr* TPqStore::GetEntry(int Index) const {
  return static_cast<TPqStoreMgr*>(GetItem(Index));
}

int TPqStore::EntryCount() const {
  return Count();
}

void TPqStore::SetCurrent(int Value) {
  FCurrent = std::clamp(Value, -1, Count() - 1);
}

void TPqStore::Store(TPqStoreMgr* Entry) {
  std::unique_ptr<TPqStoreMgr> owned(Entry);
  if (!Entry || !UndoRedoEnabled()) return;
  while (Count() > FCurrent + 1)
    Delete(Count() - 1);
  Add(owned.release());
  FCurrent = Count() - 1;
}

void TPqStore::RemoveDeletedPages(const TPqCustomReportPmm& Report) {
  for (int i = Count() - 1; i >= 0; --i)
    if (!Report.GetPages()->FindOfPageName(GetEntry(i)->PageName)) {
      Delete(i);
      if (FCurrent >= i) --FCurrent;
    }
  SetCurrent(FCurrent);
}

bool TPqStore::RecordChange(const std::function<void(TPqStoreMgr& Entry, bool IsUndo)>& StoreData,
                            const std::function<void()>& Change) {
  if (StopStore || !UndoRedoEnabled()) {
    Change();
    return false;
  }
  StopStore = true;
  try {
    auto entry = std::make_unique<TPqStoreMgr>();
    StoreData(*entry, true);
    Change();
    StoreData(*entry, false);
    Store(entry.release());
  } catch (...) {
    StopStore = false;
    throw;
  }
  StopStore = false;
  return true;
}
