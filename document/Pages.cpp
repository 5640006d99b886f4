/*
 * Holds the pages of a document as plain pointers that it owns, and moves them in and out by copy,
 * stream or takeover. Every page taken in gets this list as its owner, because a page finds the
 * list it must leave through that link when it is freed. The deleting methods depend on this: they
 * free the page and expect the list to have shrunk afterwards. The first page to arrive becomes
 * the surface's current one.
 */
#include "document/Pages.h"

#include "base/PqClasses.h"
#include "document/Page.h"
#include "document/ReportPmm.h"

#include <algorithm>

TPqPages::TPqPages(TPqCustomReportPmm* AOwner) : FOwner(AOwner) {}

TPqPages::~TPqPages() { ClearInner(); }

TPqPage* TPqPages::GetPage(int Index) const {
  return Index >= 0 && Index < Count() ? FPageList[Index] : nullptr;
}

void TPqPages::SetPage(int Index, TPqPage* Value) {
  // Setting the same page again must do nothing, since the code below would free the page it has
  // just stored.
  if (Index < 0 || Index >= Count() || !Value || FPageList[Index] == Value) return;
  TPqPage* old = FPageList[Index];
  FPageList[Index] = Value;
  Value->SetOwner(this);
  // The old page has already lost its slot, so it is cut loose before deletion and its destructor
  // has no list to leave.
  old->SetOwner(nullptr);
  delete old;
}

int TPqPages::IndexOf(const TPqPage* APage) const {
  auto it = std::find(FPageList.begin(), FPageList.end(), APage);
  return it == FPageList.end() ? -1 : static_cast<int>(it - FPageList.begin());
}

static void FirstPageBecomesCurrent(TPqPages& Pages) {
  if (Pages.Count() == 1 && Pages.GetOwner()) Pages.GetOwner()->SetPageIndex(0);
}

int TPqPages::Add(TPqPage* APage) {
  APage->SetOwner(this);
  FPageList.push_back(APage);
  FirstPageBecomesCurrent(*this);
  return Count() - 1;
}

TPqPage* TPqPages::Add() {
  auto* page = new TPqPage(this);
  Add(page);
  return page;
}

TPqPage* TPqPages::Add(const QString& APageName) {
  auto* page = new TPqPage(this);
  // Straight into the page: naming a new page is no undoable step.
  page->SetOwner(this);
  FPageList.push_back(page);
  page->SetNameDirect(APageName);
  // Runs last, when the page is in the list and has its name, since the surface may look at both.
  FirstPageBecomesCurrent(*this);
  return page;
}

void TPqPages::Insert(int AIndex, TPqPage* Item) {
  Item->SetOwner(this);
  if (AIndex >= 0 && AIndex < Count()) {
    FPageList.insert(FPageList.begin() + AIndex, Item);
    // The page that was current moves one place on and stays current.
    if (FOwner) FOwner->FPageIndex = AIndex + 1;
  } else {
    FPageList.push_back(Item);
  }
  FirstPageBecomesCurrent(*this);
}

TPqPage* TPqPages::Insert(int AIndex) {
  auto* page = new TPqPage(this);
  Insert(AIndex, page);
  return page;
}

void TPqPages::Delete(int AIndex) {
  if (AIndex < 0 || AIndex >= Count()) return;
  delete FPageList[AIndex];  // the page takes itself off the list
  if (FOwner) {
    // Evaluated after the list has shrunk: of two pages, deleting index 1 gives 0, and deleting
    // the last remaining page gives -1.
    FOwner->FPageIndex = AIndex < Count() ? AIndex : AIndex - 1;
    FOwner->Store.RemoveDeletedPages();
  }
}

// Only takes the pointer out and frees nothing, because the page is already being destroyed. An
// unknown page is ignored.
void TPqPages::PageDestroyed(TPqPage* APage) {
  auto it = std::find(FPageList.begin(), FPageList.end(), APage);
  if (it != FPageList.end()) FPageList.erase(it);
}

void TPqPages::Move(int ACurIndex, int ANewIndex) {
  if (ACurIndex < 0 || ACurIndex >= Count() || ANewIndex < 0 || ANewIndex >= Count() || ACurIndex == ANewIndex)
    return;
  TPqPage* page = FPageList[ACurIndex];
  FPageList.erase(FPageList.begin() + ACurIndex);
  // With A B C D, moving 3 to 1 gives A D B C. The index fits the shortened list because it was
  // checked against the longer one.
  FPageList.insert(FPageList.begin() + ANewIndex, page);
}

void TPqPages::ClearInner() {
  while (!FPageList.empty()) delete FPageList.back();
}

void TPqPages::Clear() {
  if (Count() == 0) return;
  ClearInner();
  if (FOwner) FOwner->Invalidate();
}

TPqPage* TPqPages::FindOfPageName(const QString& APageName) const {
  for (TPqPage* page : FPageList)
    if (page->GetName().compare(APageName, Qt::CaseInsensitive) == 0) return page;
  return nullptr;
}

// A failed search passes null to IndexOf, which finds no such entry and returns -1.
int TPqPages::IndexFindOfPageName(const QString& APageName) const { return IndexOf(FindOfPageName(APageName)); }

void TPqPages::Assign(const TPqPages& Source) {
  // Clearing first would destroy the source if both were the same list.
  if (&Source == this) return;
  ClearInner();
  for (TPqPage* page : Source.FPageList) Add()->Assign(*page);
}

// The count goes first because ReadData needs it to know how many pages to build; the two must
// change together.
void TPqPages::WriteData(TPqWriterStream& AWriter) {
  AWriter.WriteInteger(Count());
  for (TPqPage* page : FPageList) page->WriteData(AWriter);
}

// The smallest page record: version, tag, two empty texts, object count and line count.
constexpr int64_t MinPageRecordSize = 6 * 4;

void TPqPages::ReadData(TPqReaderStream& AReader) {
  ClearInner();
  int32_t n = AReader.ReadInteger();
  // Rejects a damaged count before any page is created. Each page is reckoned at 20 bytes or more,
  // so 100 remaining bytes allow 5 pages and a count of 6 throws. The former pages are gone by
  // then.
  if (n < 0 || n > AReader.Stream().Remaining() / (MinPageRecordSize - 4)) throw EReadError("Stream read error");
  for (int32_t i = 0; i < n; ++i) Add()->ReadData(AReader);
}

void TPqPages::TakePagesFrom(TPqPages& Other) {
  if (&Other == this) return;
  ClearInner();
  FPageList = std::move(Other.FPageList);
  // Makes sure the other list is empty after the move, so that no page has two owners.
  Other.FPageList.clear();
  // Without the new owner, a page freed later would try to leave the list it came from.
  for (TPqPage* page : FPageList) page->SetOwner(this);
}
