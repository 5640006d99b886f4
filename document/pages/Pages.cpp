#include "document/pages/Pages.h"
#include "document/ReadLimits.h"

#include "base/ValueStream.h"
#include "document/DocumentServices.h"
#include "document/objects/Control.h"
#include "document/pages/Page.h"

#include <algorithm>

namespace {
// The objects of a page that came into a list count in the list's document; those of a page that
// left count nowhere.
void CountPageNames(TPqPage& Page, const TDocumentServices* Document) {
  for (int i = 0; i < Page.Count(); ++i) {
    TPqControl& obj = *Page.GetObj(i);
    if (Document)
      CountOnlyName(obj, Document);
    else
      TOnlyNameIndex::Leave(obj.OnlyName);
  }
}
} // namespace

TPqPages::~TPqPages() {
  ClearInner();
}

TPqPage* TPqPages::GetPage(int Index) const {
  return Index >= 0 && Index < Count() ? FPageList[Index] : nullptr;
}

void TPqPages::SetPage(int Index, TPqPage* Value) {
  if (Index < 0 || Index >= Count() || !Value || FPageList[Index] == Value) return;
  TPqPage* old = FPageList[Index];
  old->FOwner = nullptr;
  FPageList[Index] = Value;
  Value->FOwner = this;
  CountPageNames(*Value, FOwner);
  delete old;
}

int TPqPages::IndexOf(const TPqPage* APage) const {
  auto it = std::find(FPageList.begin(), FPageList.end(), APage);
  return it == FPageList.end() ? -1 : static_cast<int>(it - FPageList.begin());
}

bool TPqPages::IsCurrentPage(const TPqPage* APage) const {
  if (!FOwner || FOwner->GetPages() != this) return false;
  // Looked up by place rather than by searching the list for the page: every page of a document
  // of thousands asks this when its stock changes. With no page shown, a page outside the list
  // counts as the shown one.
  const int index = FOwner->GetPageIndex();
  return index == -1 ? IndexOf(APage) == -1 : GetPage(index) == APage;
}

void TPqPages::AfterAdd() {
  if (Count() == 1 && FOwner && !FStaging) FOwner->SetPageIndex(0);
}

int TPqPages::Add(TPqPage* APage) {
  APage->FOwner = this;
  FPageList.push_back(APage);
  CountPageNames(*APage, FOwner);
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
  page->SetNameDirect(APageName);
  Add(page);
  return page;
}

void TPqPages::Insert(int AIndex, TPqPage* Item) {
  Item->FOwner = this;
  if (AIndex >= 0 && AIndex < Count()) {
    FPageList.insert(FPageList.begin() + AIndex, Item);
    // The page that was current moved one place on and stays current.
    if (FOwner && !FStaging) FOwner->SetPageIndexField(AIndex + 1);
  } else {
    // At or beyond the end (and below 0) the page is appended rather than lost.
    FPageList.push_back(Item);
  }
  CountPageNames(*Item, FOwner);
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
  if (FOwner && !FStaging) {
    FOwner->SetPageIndexField(AIndex < Count() ? AIndex : AIndex - 1);
    if (FOwner->Store) FOwner->Store->RemoveDeletedPages();
  }
}

void TPqPages::ClearInner() {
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

void TPqPages::Assign(const TPersistent* Source) {
  auto* source = dynamic_cast<const TPqPages*>(Source);
  if (source == this) return;
  ClearInner();
  if (!source) return;
  for (TPqPage* page : source->FPageList)
    Add()->Assign(page);
}

void TPqPages::WriteData(TPqWriterStream& AWriter) {
  AWriter.WriteInteger(Count());
  for (TPqPage* page : FPageList)
    page->WriteData(AWriter);
}

// The shortest page record (an older one without its version): tag, two empty texts, the object
// count and an empty list of lines.
constexpr int64_t ShortestPageRecord = 5 * 4;

void TPqPages::ReadData(TPqReaderStream& AReader) {
  ClearInner();
  const int32_t n = AReader.ReadInteger();
  if (n < 0 || n > MaxPages || n > AReader.Stream().Remaining() / ShortestPageRecord)
    throw EReadError(QStringLiteral("Stream read error"));
  // The window shows the stock of the sheet it opens on, the first: showing each sheet's in turn
  // cost a document of many sheets more than reading them.
  for (int32_t i = 0; i < n; ++i)
    Add()->ReadData(AReader, i == 0);
}

void TPqPages::TakePagesFrom(TPqPages& Other) {
  if (&Other == this) return;
  ClearInner();
  FPageList = std::move(Other.FPageList);
  Other.FPageList.clear();
  for (TPqPage* page : FPageList) {
    page->FOwner = this;
    CountPageNames(*page, FOwner);
  }
}

TPqPage* TPqPages::ExtractPage(TPqPage* APage) {
  const int i = IndexOf(APage);
  if (i < 0) return nullptr;
  FPageList.erase(FPageList.begin() + i);
  APage->FOwner = nullptr;
  CountPageNames(*APage, nullptr);
  return APage;
}

void TPqPages::Detach(TPqPage* APage) {
  FPageList.erase(std::remove(FPageList.begin(), FPageList.end(), APage), FPageList.end());
}
