#pragma once
// One page of a document: one printed sheet of label stock with the objects on it in drawing
// order (the first drawn first, the last on top), the selection, and the side lists of frames and
// lines. The page writes and reads its record, keeps undo snapshots of itself and paints itself on
// its surface.
#include "document/Collections.h"
#include "document/LabelSize.h"
#include "document/objects/ObjectPage.h"

#include <QString>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class TPqControl;
class TDefaultNameIndex;
class TLinkNameIndex;
class TPqPage;
class TDocumentServices;
class TPqCustomReportPmm;
class TPqStoreMgr;
class TPqStoreItem;
class TPqWriterStream;
class TPqReaderStream;
class TCanvas;
struct TRenderContext;
struct TMergeRecord;
class TMergedLabels;
class TPicture;
class TBlockDrawer;
class TPqBaseControl;
struct TPqEditorParam;
enum TPqSelectedObjectType : Byte;

// What a page asks of the list that owns it. The list (document/pages/Pages.h) sits above its
// pages, so they see it only through this face, and the list answers every call of it.
class TPageOwner {
public:
  virtual ~TPageOwner() = default;

  // The document the list's pages belong to; nullptr for a list of no document.
  virtual TDocumentServices* GetOwner() const = 0;
  virtual int Count() const = 0;
  // The page at Index; nullptr outside the list.
  virtual TPqPage* GetPage(int Index) const = 0;
  // The place of APage in the list, -1 when it is not there.
  virtual int IndexOf(const TPqPage* APage) const = 0;
  // APage is the page its document shows: only a page of the document's own list can be.
  virtual bool IsCurrentPage(const TPqPage* APage) const = 0;

protected:
  friend class TPqPage;
  // APage is being freed: the list lets go of it.
  virtual void Detach(TPqPage* APage) = 0;

  TPageOwner() = default;
  TPageOwner(const TPageOwner&) = default;
  TPageOwner& operator=(const TPageOwner&) = default;
};

class TPqPage : public TPersistent, public TObjectPage {
public:
  explicit TPqPage(TPageOwner* AOwner);
  ~TPqPage() override;
  TPqPage(const TPqPage&) = delete;
  TPqPage& operator=(const TPqPage&) = delete;
  QString ClassName() const override { return QStringLiteral("TPqPage"); }
  // Takes the objects of another page (copied through their records) as one undoable step.
  void Assign(const TPersistent* Source) override;

  TPageOwner* GetOwner() const { return FOwner; }
  TDocumentServices* GetDocument() const override;
  // The same document, typed for the surface and the folders above the document model
  // (defined with the document).
  TPqCustomReportPmm* GetReportPmm() const;
  int GetIndex() const override;
  // Only a page of the surface's own list can be current (not one being read).
  bool IsCurrentPage() const;

  const QString& GetName() const override { return FName; }
  // Records an undo step unless the surface's store is stopped.
  void SetName(const QString& Value);
  // Sets the name without an undo entry.
  void SetNameDirect(const QString& Value) { FName = Value; }

  // The label-stock geometry; may be shared with another page (the template shares the first
  // page's). SetLabelSizeDirect links a geometry the page does not keep alive.
  TIndexLabelSize* GetLabelSize() const override { return FLabelSize; }
  void SetLabelSizeDirect(TIndexLabelSize* Value) {
    FLabelSize = Value;
    FSharedLabelSize.reset();
  }
  const std::shared_ptr<TIndexLabelSize>& GetSharedLabelSize() const { return FSharedLabelSize; }
  void SetLabelSize(std::shared_ptr<TIndexLabelSize> Value);

  // The objects, owned, in drawing order.
  int Count() const override { return static_cast<int>(FCompList.size()); }
  TPqControl* GetObj(int Index) const override;
  TPqControl* GetDControls(int Index) const { return GetObj(Index); }
  // Replaces the object at a valid index; the object replaced is freed.
  void SetObj(int Index, TPqControl* Value);
  int IndexOf(const TPqControl* AObject) const override;
  // The place an object had while it is being freed by DeletePage, else -1: its undo step is
  // written then and must bring it back under the objects drawn after it.
  int RemovedIndexOf(const TPqControl* AObject) const override {
    return AObject == FRemoving ? FRemovingIndex : -1;
  }
  // Takes ownership; appends unless already present; returns the index.
  int AddObject(TPqControl* Item);
  // Takes ownership; nothing when present; appends when AIndex is Count or beyond.
  void InsertObject(int AIndex, TPqControl* Item);
  // Frees every object, last first, after emptying the selection.
  void Clear();
  // Index of the first object whose name equals AName without regard to case, else -1.
  int FindOfCompName(const QString& ACompName) const;
  TPqControl* FindObject(const QString& AName) const;
  // The objects bearing the link name AName, in drawing order; found without a look at the others.
  std::vector<TPqControl*> LinkedObjects(const QString& AName) const;
  // A default name for a new object of a kind: Base and the smallest number from 1 that no object
  // of the page has (letter case aside), found in one pass over the page.
  QString NewDefaultName(const QString& Base) const override;
  // Releases the object from the page's ownership without freeing it (nullptr when absent).
  std::unique_ptr<TPqControl> Extract(TPqControl* AObject) override;
  // Frees the object (not a page) at Index and repaints where it stood.
  void DeletePage(int Index);
  void Remove(TPqControl* AItem) override;
  // Drawing order: to the end / the start / one place on / one place back.
  void BringToFront(TPqControl* AItem) override;
  void SendToBack(TPqControl* AItem) override;
  void BringToStepFront(TPqControl* AItem);
  void SendToStepBack(TPqControl* AItem);

  // The selection, in order of selection (references only).
  int SelectedCount() const override { return static_cast<int>(FSelectedList.size()); }
  TPqControl* GetSelectedObject(int Index) const override;
  TPqControl* GetSelecteds(int Index) const { return GetSelectedObject(Index); }
  int AddSelected(TPqControl* AObject) override;
  void DeleteSelected(TPqControl* AObject) override;
  int IndexOfSelecteds(const TPqControl* AObject) const override;
  void ClearSelecteds();

  // The frames registered on the page (references only).
  int BlockCount() const { return static_cast<int>(FBlocks.size()); }
  TPqControl* GetBlocks(int Index) const;
  void AddBlock(TPqControl* AItem) override;
  void RemoveBlock(TPqControl* AItem) override;
  // The lines registered on the page (references only).
  int LineCount() const { return static_cast<int>(FLinks.size()); }
  TPqControl* GetLinks(int Index) const;
  void AddLink(TPqControl* ALink);
  void RemoveLink(TPqControl* ALink);

  // An object moved onto or off this page.
  void ObjectAdded(TPqControl* AObject) override;
  void ObjectRemoved(TPqControl* AObject) override;

  int BottommostPos() const;
  int RightmostPos() const;

  // Repaints the page but for the areas of its objects; nothing for a page without a name.
  void Invalidate();
  // Draws the page onto Canvas for what the context names (document/Render.h): the label stock,
  // the objects in drawing order, the merge records the sheet carries (Merged, nullptr: none) and
  // the ink-saving mask; on screen also the background and the grid. The only routine that draws a
  // page; it changes nothing of the page, its objects or its document.
  void Render(TCanvas& Canvas, const TRenderContext& Context, TMergedLabels* Merged = nullptr);
  virtual void DrawBackground(TCanvas& Canvas);
  virtual void DrawFrame(TCanvas& Canvas);
  virtual void DrawCorners(TCanvas& Canvas);
  // The label stock of this page on Canvas, shifted left and up by the offsets
  // (document/pages/LabelStockDrawing.cpp).
  void DrawLabelStock(TCanvas& Canvas, int AOffX, int AOffY, bool ADrawOutlines,
                      const TRenderContext& Context);
  // Whitens what lies outside the labels of round and specially shaped stock.
  void ApplyInkSavingMask(int AOffX, int AOffY, TCanvas& ACanvas, const TRenderContext& Context);
  // The sheet rectangle with the canvas's pen and brush.
  void FillSheetRect(TCanvas& Canvas, int AOffX, int AOffY, int AWidth, int AHeight);
  // A picture stretched over the label cell whose top left corner is (Left, Top).
  void DrawLabelPicture(TCanvas& ACanvas, const TPicture& APicture, int Left, int Top,
                        const TRenderContext& Context);
  // The first page's LabelCodeNumber: the 4 characters after the first "-" of the label code. Set
  // where the window shows a stock, chosen or opened; drawing leaves it alone.
  void UpdateLabelCodeNumber();

  // Fills the undo (IsUndo) or redo block of an entry with a snapshot of the whole page.
  virtual void StoreData(TPqStoreMgr& AStoreMgr, bool IsUndo, bool SaveData = true);
  // Re-reads the page from a snapshot block.
  void RestoreData(TPqStoreItem& AItem);
  // The page record, with the page's own label-stock geometry. ShowStock: the main window shows
  // the stock read (a document's read shows only the sheet it opens on).
  void WriteData(TPqWriterStream& AWriter);
  void ReadData(TPqReaderStream& AReader, bool ShowStock = true);

  // Drawn for output, "[&Date]", "[&Time]", "[&DateTime]", "[&PageName]", "[&PageIndex]" and
  // "[&PageCount]" become their values; any other "[&...]" text goes to the surface's macro event.
  void ExpandMacro(QString& AText, const TRenderContext& Context) const override;

  // Size of the design panel of the page at the surface's zoom.
  int GetPanelPixelsH() const;
  int GetPanelPixelsV() const;
  // Inches to canvas pixels of what Context draws for, at its zoom.
  static int InchToPixelX(double AInches, const TRenderContext& Context);
  static double InchToPixelXF(double AInches, const TRenderContext& Context);
  static double InchToPixelYF(double AInches, const TRenderContext& Context);

  // The surface's in-place edit box and drop-down list, reached through the page.
  void ShowEditor(const TPqEditorParam& AParam) override;
  void HideEditor() override;
  void UpdateEditorValue(const QString& AValue, int AStartSel, int AEndSel) override;
  void ShowComboList(TPqBaseControl* AEditObj, const TPoint& AOrigin, int ASelectIndex,
                     const QStringList& AValueList, int AWidth) override;
  void HideComboList();
  int GetComboListHeight() const override;
  // The surface's events, raised for the page's objects.
  void DoButtonClick(TObject* ASelectedObj, TPqSelectedObjectType AObjType) override;

  // An in-place editor of the surface is open (and the special-character menu follows it).
  bool EditingText() const override;
  bool EditingRTF() const override;
  bool IsEditingObject(const TPqControl* AObject) const override;

  int Tag = 0;
  QString LabelCodeNumber;
  bool IsSelPageChange = false;
  Word PasteNum = 0;

protected:
  friend class TPqPages;
  // An undone deletion puts the object back at its place in the drawing order.
  friend class TPqCustomReportPmm;
  TPageOwner* FOwner;
  QString FName;
  TIndexLabelSize* FLabelSize = nullptr;
  std::shared_ptr<TIndexLabelSize> FSharedLabelSize;
  std::unique_ptr<TBlockDrawer> FDrawer;
  std::vector<std::unique_ptr<TPqControl>> FCompList;
  std::vector<TPqControl*> FSelectedList;
  std::vector<TPqControl*> FBlocks;
  std::vector<TPqControl*> FLinks;

private:
  void TellRemoved(TPqControl* AObject);
  const TPqControl* FRemoving = nullptr;
  int FRemovingIndex = -1;
  // The place of each object in FCompList and in FSelectedList. Adding objects one by one (a paste
  // of thousands) asks at every step whether the object is already there; a scan of the list each
  // time made that quadratic. A place in FPlace is sure where FCompList holds the object there;
  // the places from FStaleFrom on may be old, and are numbered again only when one is asked for,
  // so that taking many objects out of a large sheet and putting them back renumbers it once.
  mutable std::unordered_map<const TPqControl*, int> FPlace;
  mutable size_t FStaleFrom = 0;
  std::unordered_map<const TPqControl*, int> FSelectedPlace;
  // The default-name numbers of the objects, counted from the first default name asked for on.
  mutable std::unique_ptr<TDefaultNameIndex> FNames;
  // The objects by link name, kept from the first look for linked copies on.
  mutable std::unique_ptr<TLinkNameIndex> FLinkNames;
  void CountName(TPqControl& AObject);
  void Renumber(size_t AFrom);
  void Renumber() const;
  // AObject leaves the page's indexes of names.
  static void LeaveIndexes(TPqControl& AObject);
  friend class TDefaultNamer;
  TDefaultNameIndex& NameIndex() const;
  void RenumberSelected(size_t AFrom);
  void RenderDesign(TCanvas& Canvas, TRenderContext& Context, const std::vector<TMergeRecord>& Records);
  void PaintPaper(TCanvas& Canvas, int AOffX, int AOffY, const TRenderContext& Context);
  void MoveObject(int AFrom, int ATo);
  void ReadObjects(TPqReaderStream& AReader, int ACount);
  void RemoveDuplicateDataFields();
  void RemoveStackedFrames();
  void DrawCellRuler(TCanvas& Canvas, double X, double Y, double CW, double CH, bool FirstRow, bool LastRow,
                     bool FirstColumn, bool LastColumn, const TRenderContext& Context);
};

// Default names for a run of new objects of one page (a paste of many): names given count as
// taken for the next, whether or not they were given to an object of the page yet; the page must
// not gain other objects meanwhile.
class TDefaultNamer {
public:
  explicit TDefaultNamer(const TPqPage& Page) : FPage(Page) {}
  // What NewDefaultName(Base) would give with the names given before on the page.
  QString Next(const QString& Base);

private:
  // For a base the page's index cannot count (one ending in a digit) the page is looked through
  // once, and numbers up to its object count and the names to come are kept as bits.
  struct TKind {
    std::vector<bool> Low;
    std::unordered_set<qlonglong> High;
    std::unordered_set<qlonglong> Given;
    qlonglong Next = 1;
    bool Taken(qlonglong N) const {
      return N < qlonglong(Low.size()) ? bool(Low[size_t(N)]) : High.count(N) > 0;
    }
    void Take(qlonglong N) {
      if (N < qlonglong(Low.size()))
        Low[size_t(N)] = true;
      else
        High.insert(N);
    }
  };
  const TPqPage& FPage;
  std::unordered_map<QString, TKind> FKinds;
};

// The page's selection in selection order; empty without a page.
inline std::vector<TPqControl*> SelectedObjects(const TPqPage* Page) {
  std::vector<TPqControl*> list;
  if (!Page) return list;
  for (int i = 0; i < Page->SelectedCount(); ++i)
    list.push_back(Page->GetSelectedObject(i));
  return list;
}

// The object of the kind a page record names: "TDrawGrid" in any letter case is the table, any
// other name is looked up in the object-kind registry, and a name the registry does not know is
// read as a frame. Raises EReadError when not even the frame kind is registered.
std::unique_ptr<TPqControl> CreateDControlForRecord(const QString& AClassName, TPqPage* AOwner);

// The page an object lies on, as the page itself: every page an object lies on is one of these.
inline TPqPage* AsPage(TObjectPage* Page) {
  return static_cast<TPqPage*>(Page);
}
