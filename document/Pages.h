#pragma once
// The ordered pages of one design surface. The list owns its pages and keeps the surface's current
// page index sensible when pages come and go.
#include "platform/Types.h"

#include <QString>
#include <memory>
#include <vector>

class TPqPage;
class TPqCustomReportPmm;
class TPqReaderStream;
class TPqWriterStream;

class TPqPages : public TObject {
public:
  explicit TPqPages(TPqCustomReportPmm* AOwner);
  ~TPqPages() override;
  TPqPages(const TPqPages&) = delete;
  TPqPages& operator=(const TPqPages&) = delete;

  TPqCustomReportPmm* GetOwner() const { return FOwner; }
  int Count() const { return static_cast<int>(FPageList.size()); }
  TPqPage* GetPage(int Index) const;
  TPqPage* operator[](int Index) const { return GetPage(Index); }
  // Replaces the page at a valid index; the page replaced is freed.
  void SetPage(int Index, TPqPage* Value);
  int IndexOf(const TPqPage* APage) const;

  // Takes ownership of APage; returns its index.
  int Add(TPqPage* APage);
  TPqPage* Add();
  TPqPage* Add(const QString& APageName);
  // An index beyond the end, or equal to Count, appends.
  void Insert(int AIndex, TPqPage* Item);
  TPqPage* Insert(int AIndex);
  void Delete(int AIndex);
  void Move(int ACurIndex, int ANewIndex);
  virtual void ClearInner();
  void Clear();

  TPqPage* FindOfPageName(const QString& APageName) const;
  int IndexFindOfPageName(const QString& APageName) const;

  void Assign(const TPqPages& Source);

  // Int32 count, then each page record.
  void WriteData(TPqWriterStream& AWriter);
  // Every count is checked against what the stream still holds before pages are made.
  void ReadData(TPqReaderStream& AReader);

  // Hands every page of Other to this list (which loses its own pages first); Other ends empty.
  void TakePagesFrom(TPqPages& Other);

  // Called by a page's destructor: forgets the page without freeing it.
  void PageDestroyed(TPqPage* APage);

private:
  TPqCustomReportPmm* FOwner = nullptr;
  std::vector<TPqPage*> FPageList;  // owned; a page's destructor takes itself off the list
};
