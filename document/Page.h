#pragma once
// One page of a document: one printed sheet of label stock with the objects on it in drawing
// order, the selection, and the side lists of frames and lines; and the page list of a surface.
#include "document/Collections.h"
#include "document/LabelSize.h"

#include <QString>
#include <memory>
#include <vector>

class TPqControl;
class TPqPages;
class TPqCustomReportPmm;

class TPqPage : public TPersistent {
public:
  explicit TPqPage(TPqPages* AOwner);
  ~TPqPage() override;
  TPqPage(const TPqPage&) = delete;
  TPqPage& operator=(const TPqPage&) = delete;
  QString ClassName() const override { return QStringLiteral("TPqPage"); }

  TPqPages* GetOwner() const { return FOwner; }
  TPqCustomReportPmm* GetReportPmm() const;
  int GetIndex() const;
  bool IsCurrentPage() const;
  const QString& GetName() const { return FName; }
  // Sets the name without an undo entry.
  void SetNameDirect(const QString& Value) { FName = Value; }
  TIndexLabelSize* GetLabelSize() const { return FLabelSize; }
  void SetLabelSizeDirect(TIndexLabelSize* Value) { FLabelSize = Value; }

  // The objects, owned, in drawing order.
  int Count() const { return static_cast<int>(FCompList.size()); }
  TPqControl* GetObj(int Index) const;
  int IndexOf(const TPqControl* AObject) const;
  // Takes ownership; appends unless already present; returns the index.
  int AddObject(TPqControl* Item);
  // Takes ownership; nothing when present; appends when AIndex is Count or beyond.
  void InsertObject(int AIndex, TPqControl* Item);
  // Frees every object, last first, after emptying the selection.
  void Clear();
  // Index of the first object whose name equals AName without regard to case, else -1.
  int FindOfCompName(const QString& ACompName) const;
  TPqControl* FindObject(const QString& AName) const;
  // Releases the object from the page's ownership without freeing it (nullptr when absent).
  std::unique_ptr<TPqControl> Extract(TPqControl* AObject);

  // The selection, in order of selection (references only).
  int SelectedCount() const { return static_cast<int>(FSelectedList.size()); }
  TPqControl* GetSelectedObject(int Index) const;
  int AddSelected(TPqControl* AObject);
  void DeleteSelected(TPqControl* AObject);
  int IndexOfSelecteds(const TPqControl* AObject) const;
  void ClearSelecteds();

  // The lines registered on the page (references only).
  int LineCount() const { return static_cast<int>(FLinks.size()); }
  TPqControl* GetLinks(int Index) const { return FLinks.at(Index); }
  void AddLink(TPqControl* ALink);
  void RemoveLink(TPqControl* ALink);

  // An object moved onto or off this page.
  void ObjectAdded(TPqControl* AObject);
  void ObjectRemoved(TPqControl* AObject);

  int Tag = 0;
  QString LabelCodeNumber;
  // Pixels per centimetre of the last paint.
  double PixelsPerCenti = 96 / 2.54;
  bool IsSelPageChange = false;
  TPqControl* SelObj = nullptr;
  Word PasteNum = 0;

protected:
  TPqPages* FOwner;
  QString FName;
  TIndexLabelSize* FLabelSize = nullptr;
  std::vector<std::unique_ptr<TPqControl>> FCompList;
  std::vector<TPqControl*> FSelectedList;
  std::vector<TPqControl*> FLinks;
};

class TPqPages : public TPersistent {
public:
  explicit TPqPages(TPqCustomReportPmm* AOwner) : FOwner(AOwner) {}
  ~TPqPages() override;
  TPqPages(const TPqPages&) = delete;
  TPqPages& operator=(const TPqPages&) = delete;
  QString ClassName() const override { return QStringLiteral("TPqPages"); }

  TPqCustomReportPmm* GetOwner() const { return FOwner; }
  int Count() const { return static_cast<int>(FPageList.size()); }
  TPqPage* GetPage(int Index) const;
  int IndexOf(const TPqPage* APage) const;
  // Takes ownership of APage and appends it; returns its index.
  int Add(TPqPage* APage);
  TPqPage* Add();
  TPqPage* Add(const QString& APageName);
  // Takes ownership; appends when AIndex is Count or beyond.
  void Insert(int AIndex, TPqPage* Item);
  TPqPage* Insert(int AIndex);
  void Delete(int AIndex);
  void ClearInner();
  void Clear();
  void Move(int ACurIndex, int ANewIndex);
  TPqPage* FindOfPageName(const QString& APageName) const;
  int IndexFindOfPageName(const QString& APageName) const;

private:
  friend class TPqPage;
  void Detach(TPqPage* APage);
  void AfterAdd();
  TPqCustomReportPmm* FOwner;
  std::vector<TPqPage*> FPageList; // owned; a page removes itself when freed
};
