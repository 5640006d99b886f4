#pragma once
// The ordered pages of one design surface. The list owns its pages and keeps the surface's current
// page index sensible when pages come and go.
#include "document/Collections.h"
#include "document/pages/Page.h"

#include <QString>
#include <vector>

class TDocumentServices;
class TPqReaderStream;
class TPqWriterStream;

class TPqPages : public TPersistent, public TPageOwner {
public:
  // A staging list holds pages being read for the surface: they reach the surface as their
  // owner, but adding them never moves the surface's current page.
  explicit TPqPages(TDocumentServices* AOwner, bool AStaging = false) : FOwner(AOwner), FStaging(AStaging) {}
  ~TPqPages() override;
  TPqPages(const TPqPages&) = delete;
  TPqPages& operator=(const TPqPages&) = delete;
  QString ClassName() const override { return QStringLiteral("TPqPages"); }
  // Replaces the pages by copies of Source's pages.
  void Assign(const TPersistent* Source) override;

  TDocumentServices* GetOwner() const override { return FOwner; }
  int Count() const override { return static_cast<int>(FPageList.size()); }
  TPqPage* GetPage(int Index) const override;
  TPqPage* operator[](int Index) const { return GetPage(Index); }
  // Replaces the page at a valid index (taking ownership); the page replaced is freed.
  void SetPage(int Index, TPqPage* Value);
  int IndexOf(const TPqPage* APage) const override;
  bool IsCurrentPage(const TPqPage* APage) const override;
  // Takes ownership of APage and appends it; returns its index.
  int Add(TPqPage* APage);
  TPqPage* Add();
  // Names the new page without an undo entry.
  TPqPage* Add(const QString& APageName);
  // Takes ownership; appends when AIndex is Count or beyond.
  void Insert(int AIndex, TPqPage* Item);
  TPqPage* Insert(int AIndex);
  void Delete(int AIndex);
  virtual void ClearInner();
  void Clear();
  void Move(int ACurIndex, int ANewIndex);
  TPqPage* FindOfPageName(const QString& APageName) const;
  int IndexFindOfPageName(const QString& APageName) const;

  // Int32 count, then each page record in list order.
  void WriteData(TPqWriterStream& AWriter);
  // Replaces the pages by those of the record; the count is checked against what the stream
  // still holds before any page is made.
  void ReadData(TPqReaderStream& AReader);

  // Frees this list's pages and takes over every page of Other, which ends empty.
  void TakePagesFrom(TPqPages& Other);
  // Takes the page out of the list without freeing it; the caller owns it afterwards.
  TPqPage* ExtractPage(TPqPage* APage);

private:
  void Detach(TPqPage* APage) override;
  void AfterAdd();
  TDocumentServices* FOwner;
  bool FStaging = false;
  std::vector<TPqPage*> FPageList; // owned; a page removes itself when freed
};
