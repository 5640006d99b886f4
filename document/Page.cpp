/*
 * Keeps the objects of a page and the pages of a document in order and settles who frees them. A
 * page owns its objects through smart pointers, while its selection and line list hold plain
 * references that must be dropped before an object goes away. The page list holds plain pointers
 * that it owns, and a page takes itself off that list in its destructor, so removal from the list
 * follows from deleting the page. Lookups answer a miss with -1 or null, and changes that affect
 * the display are passed on to the surface.
 */
#include "document/Page.h"

#include "document/Control.h"
#include "document/ReportPmm.h"

#include <algorithm>

TPqPage::TPqPage(TPqPages* AOwner) : FOwner(AOwner) {}

TPqPage::~TPqPage() {
  // The objects go first, while the page is still in its owner's list, so code that runs during
  // their destruction can still reach the surface and the page's index.
  Clear();
  if (FOwner) FOwner->Detach(this);
}

TPqCustomReportPmm* TPqPage::GetReportPmm() const {
  return FOwner ? FOwner->GetOwner() : nullptr;
}

int TPqPage::GetIndex() const {
  return FOwner ? FOwner->IndexOf(this) : -1;
}

bool TPqPage::IsCurrentPage() const {
  TPqCustomReportPmm* report = GetReportPmm();
  return report && GetIndex() == report->GetPageIndex();
}

TPqControl* TPqPage::GetObj(int Index) const {
  return Index >= 0 && Index < Count() ? FCompList[Index].get() : nullptr;
}

int TPqPage::IndexOf(const TPqControl* AObject) const {
  for (int i = 0; i < Count(); ++i)
    if (FCompList[i].get() == AObject) return i;
  return -1;
}

int TPqPage::AddObject(TPqControl* Item) {
  const int i = IndexOf(Item);
  // An object already present keeps its place. A second smart pointer to it would free it twice.
  if (i >= 0) return i;
  FCompList.emplace_back(Item);
  return Count() - 1;
}

void TPqPage::InsertObject(int AIndex, TPqControl* Item) {
  if (!Item || IndexOf(Item) >= 0) return;
  // An index at or beyond the end appends, so that the object is never created and lost.
  if (AIndex >= Count() || AIndex < 0)
    FCompList.emplace_back(Item);
  else
    FCompList.emplace(FCompList.begin() + AIndex, Item);
}

void TPqPage::Clear() {
  // Emptied first, so the selection never points to an object freed below.
  FSelectedList.clear();
  while (!FCompList.empty()) {
    // The object leaves the list before it is destroyed. Anything its destructor asks of the page
    // then finds a list without it, and the loop tests for emptiness anew on each pass.
    std::unique_ptr<TPqControl> last = std::move(FCompList.back());
    FCompList.pop_back();
    last.reset();
  }
  FLinks.clear();
}

int TPqPage::FindOfCompName(const QString& ACompName) const {
  for (int i = 0; i < Count(); ++i)
    if (FCompList[i]->GetName().compare(ACompName, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

TPqControl* TPqPage::FindObject(const QString& AName) const {
  // Relies on GetObj turning the -1 of a failed search into null.
  return GetObj(FindOfCompName(AName));
}

std::unique_ptr<TPqControl> TPqPage::Extract(TPqControl* AObject) {
  const int i = IndexOf(AObject);
  if (i < 0) return nullptr;
  // The selection would otherwise keep a reference to an object the page no longer owns. The
  // caller becomes the owner, and dropping the returned pointer frees the object.
  DeleteSelected(AObject);
  std::unique_ptr<TPqControl> item = std::move(FCompList[i]);
  FCompList.erase(FCompList.begin() + i);
  return item;
}

TPqControl* TPqPage::GetSelectedObject(int Index) const {
  return Index >= 0 && Index < SelectedCount() ? FSelectedList[Index] : nullptr;
}

// Only records the reference, once per object; the object's own Selected flag is not set here.
int TPqPage::AddSelected(TPqControl* AObject) {
  const int i = IndexOfSelecteds(AObject);
  if (i >= 0) return i;
  FSelectedList.push_back(AObject);
  return SelectedCount() - 1;
}

void TPqPage::DeleteSelected(TPqControl* AObject) {
  FSelectedList.erase(std::remove(FSelectedList.begin(), FSelectedList.end(), AObject), FSelectedList.end());
}

int TPqPage::IndexOfSelecteds(const TPqControl* AObject) const {
  for (int i = 0; i < SelectedCount(); ++i)
    if (FSelectedList[i] == AObject) return i;
  return -1;
}

void TPqPage::ClearSelecteds() {
  // Counts down and checks the index again, so the loop stays within bounds if SetSelected
  // shortens the list. What remains is cleared afterwards.
  for (int i = SelectedCount() - 1; i >= 0; --i)
    if (i < SelectedCount()) FSelectedList[i]->SetSelected(false);
  FSelectedList.clear();
}

void TPqPage::AddLink(TPqControl* ALink) {
  if (std::find(FLinks.begin(), FLinks.end(), ALink) == FLinks.end()) FLinks.push_back(ALink);
}

void TPqPage::RemoveLink(TPqControl* ALink) {
  FLinks.erase(std::remove(FLinks.begin(), FLinks.end(), ALink), FLinks.end());
}

void TPqPage::ObjectAdded(TPqControl* AObject) {
  TPqCustomReportPmm* report = GetReportPmm();
  // While the surface is loading, the object is not put into the list here, though its selection
  // is still recorded. A page without a surface adds it at once.
  if (!report || !report->IsLoading()) AddObject(AObject);
  if (AObject->Selected) AddSelected(AObject);
  if (report) {
    report->DoInsertDControl(AObject);
    report->CheckObjectsExtent();
  }
}

void TPqPage::ObjectRemoved(TPqControl* AObject) {
  DeleteSelected(AObject);
  RemoveLink(AObject);
  TPqCustomReportPmm* report = GetReportPmm();
  if (!report) return;
  // Keeps the surface from holding a reference to an object that has left the page.
  if (report->PreviousDControl == AObject) report->PreviousDControl = nullptr;
  report->DoRemoveDControl(this, AObject);
  // An object in the middle of its destruction skips the extent check. Its removal from the owned
  // list is not done here.
  if (!AObject->IsDestroying()) report->CheckObjectsExtent();
}

TPqPages::~TPqPages() {
  // ClearInner rather than Clear, because the latter also asks the surface to repaint.
  ClearInner();
}

TPqPage* TPqPages::GetPage(int Index) const {
  return Index >= 0 && Index < Count() ? FPageList[Index] : nullptr;
}

int TPqPages::IndexOf(const TPqPage* APage) const {
  for (int i = 0; i < Count(); ++i)
    if (FPageList[i] == APage) return i;
  return -1;
}

void TPqPages::AfterAdd() {
  // Only the first page is made current through the full setter; later additions leave the choice
  // alone.
  if (Count() == 1 && FOwner) FOwner->SetPageIndex(0);
}

// Does not set the page's owner, so the page must have been built with this list as its owner;
// otherwise it would not leave this list when freed.
int TPqPages::Add(TPqPage* APage) {
  FPageList.push_back(APage);
  AfterAdd();
  return Count() - 1;
}

TPqPage* TPqPages::Add() {
  auto* page = new TPqPage(this);
  Add(page);
  return page;
}

TPqPage* TPqPages::Add(const QString& APageName) {
  auto* page = new TPqPage(this);
  // Named before it is added, so a first page already has its name when it becomes current.
  page->SetNameDirect(APageName);
  Add(page);
  return page;
}

void TPqPages::Insert(int AIndex, TPqPage* Item) {
  if (AIndex >= 0 && AIndex < Count()) {
    FPageList.insert(FPageList.begin() + AIndex, Item);
    // Inserting at 2 sets the index to 3, where the page that stood at 2 is now.
    if (FOwner) FOwner->SetPageIndexField(AIndex + 1);
  } else {
    // At or beyond the end (and below 0) the page is appended rather than lost.
    FPageList.push_back(Item);
  }
  AfterAdd();
}

TPqPage* TPqPages::Insert(int AIndex) {
  auto* page = new TPqPage(this);
  Insert(AIndex, page);
  return page;
}

void TPqPages::Delete(int AIndex) {
  TPqPage* page = GetPage(AIndex);
  if (!page) return;
  delete page; // the page takes itself out of the list
  if (FOwner) {
    // Count is already one lower here. Deleting index 2 of three pages gives 1, deleting index 0
    // keeps 0, and deleting the only page gives -1.
    FOwner->SetPageIndexField(AIndex < Count() ? AIndex : AIndex - 1);
    if (FOwner->Store) FOwner->Store->RemoveDeletedPages(*FOwner);
  }
}

void TPqPages::ClearInner() {
  // Each deletion shortens the list through Detach, which is what ends the loop.
  while (!FPageList.empty())
    delete FPageList.back();
}

void TPqPages::Clear() {
  if (FPageList.empty()) return;
  ClearInner();
  if (FOwner) FOwner->Invalidate();
}

void TPqPages::Move(int ACurIndex, int ANewIndex) {
  if (ACurIndex < 0 || ACurIndex >= Count() || ANewIndex < 0 || ANewIndex >= Count()) return;
  TPqPage* page = FPageList[ACurIndex];
  FPageList.erase(FPageList.begin() + ACurIndex);
  // The new index is the final position: with A B C D, moving 0 to 2 gives B C A D.
  FPageList.insert(FPageList.begin() + ANewIndex, page);
}

TPqPage* TPqPages::FindOfPageName(const QString& APageName) const {
  return GetPage(IndexFindOfPageName(APageName));
}

int TPqPages::IndexFindOfPageName(const QString& APageName) const {
  for (int i = 0; i < Count(); ++i)
    if (FPageList[i]->GetName().compare(APageName, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

void TPqPages::Detach(TPqPage* APage) {
  FPageList.erase(std::remove(FPageList.begin(), FPageList.end(), APage), FPageList.end());
}
