#pragma once
// One page of a document: one printed sheet of label stock with the objects placed on it.
// The page keeps its objects in drawing order (first drawn first, last on top) and owns them.
#include "platform/Classes.h"
#include "platform/Types.h"

#include <QString>
#include <memory>
#include <vector>

class TPqPages;
class TPqCustomReportPmm;
class TPqControl;
class TPqStoreMgr;
class TPqReaderStream;
class TPqWriterStream;
class TIndexLabelSize;
class TCanvas;
class TBlockDrawer;

class TPqPage : public TObject {
public:
  explicit TPqPage(TPqPages* AOwner);
  ~TPqPage() override;
  TPqPage(const TPqPage&) = delete;
  TPqPage& operator=(const TPqPage&) = delete;

  // Takes the content of another page (its objects copied through their records).
  virtual void Assign(const TPqPage& Source);

  int Tag = 0;
  // Set by the main window when it switches pages: the next Invalidate repaints everything.
  bool IsSelPageChange = false;
  TPqControl* SelObj = nullptr;
  Word PasteNum = 0;
  // Written by the label-stock drawing.
  double DrawmLeft = 0;
  double DrawmTop = 0;
  int ImsiZoomPercent = 0;
  double PixelsPerCenti = 0;
  QString LabelCodeNumber;

  const QString& GetName() const { return FName; }
  void SetName(const QString& Value);
  TIndexLabelSize* GetLabelSize() const { return FLabelSize.get(); }
  const std::shared_ptr<TIndexLabelSize>& SharedLabelSize() const { return FLabelSize; }
  // The geometry may be shared with another page (the template shares the first page's).
  void SetLabelSize(std::shared_ptr<TIndexLabelSize> Value);
  TBlockDrawer* GetDrawer() const { return FDrawer.get(); }

  TPqPages* GetOwner() const { return FOwner; }
  void SetOwner(TPqPages* AOwner) { FOwner = AOwner; }
  TPqCustomReportPmm* GetReportPmm() const;
  TCanvas* GetCanvas() const;
  int GetIndex() const;
  bool IsCurrentPage() const;

  // Objects in drawing order.
  int Count() const { return static_cast<int>(FCompList.size()); }
  TPqControl* GetObj(int Index) const;
  TPqControl* GetDControls(int Index) const { return GetObj(Index); }
  void SetObj(int Index, TPqControl* Value);
  int IndexOf(const TPqControl* AObject) const;
  // Takes ownership; an object already on the page is not added twice.
  int AddObject(TPqControl* Item);
  // An index beyond the end appends, as does an index equal to Count.
  void InsertObject(int AIndex, TPqControl* Item);
  void Clear();
  int FindOfCompName(const QString& ACompName) const;
  TPqControl* FindObject(const QString& AName) const;
  // Deletes the object (not a page) at Index and repaints where it stood.
  void DeletePage(int Index);
  void Remove(TPqControl* AItem);
  // Takes the object off the list without freeing it; the caller owns it afterwards.
  TPqControl* Extract(TPqControl* AItem);
  void BringToFront(TPqControl* AItem);
  void SendToBack(TPqControl* AItem);
  void BringToStepFront(TPqControl* AItem);
  void SendToStepBack(TPqControl* AItem);

  // Selection, in order of selection; references only.
  int SelectedCount() const { return static_cast<int>(FSelectedList.size()); }
  TPqControl* GetSelectedObject(int Index) const;
  TPqControl* GetSelecteds(int Index) const { return GetSelectedObject(Index); }
  int AddSelected(TPqControl* AObject);
  void DeleteSelected(TPqControl* AObject);
  void ClearSelecteds();
  int IndexOfSelecteds(const TPqControl* AObject) const;

  // Frames and lines register themselves here.
  int BlockCount() const { return static_cast<int>(FBlocks.size()); }
  TPqControl* GetBlocks(int Index) const;
  void AddBlock(TPqControl* Item);
  void RemoveBlock(TPqControl* Item);
  int LineCount() const { return static_cast<int>(FLinks.size()); }
  TPqControl* GetLinks(int Index) const;
  std::vector<TPqControl*>& Links() { return FLinks; }

  // Called by an object when it moves onto or off the page.
  void ObjectAdded(TPqControl* AObject);
  void ObjectRemoved(TPqControl* AObject);

  int BottommostPos() const;
  int RightmostPos() const;

  void Invalidate();
  virtual void Paint();
  virtual void DrawBackground();
  virtual void DrawFrame();
  virtual void DrawCorners();
  // The label stock of this page on the surface's canvas.
  void DrawLabelStock(int AOffX, int AOffY, bool ADrawOutlines);
  void ApplyPrintAdjustInfo();

  // Undo snapshot of the whole page.
  virtual void StoreData(TPqStoreMgr& AStoreMgr, bool IsUndo, bool SaveData = true);
  void WriteData(TPqWriterStream& AWriter);
  void ReadData(TPqReaderStream& AReader);

  // "[&Date]", "[&PageIndex]" ... in output; other "[&...]" texts go to the surface's macro event.
  void ExpandMacro(QString& AText) const;

  int GetPanelPixelsH() const;
  int GetPanelPixelsV() const;
  int InchToPixelX(double AInches) const;
  double InchToPixelXF(double AInches) const;
  double InchToPixelYF(double AInches) const;

  bool EditingText() const;
  bool EditingRTF() const;

private:
  void ReadObjects(TPqReaderStream& AReader, int ACount);
  void RemoveDuplicateDataFields();
  void RemoveStackedFrames();
  void MoveObject(int AFrom, int ATo);

  TPqPages* FOwner = nullptr;
  QString FName;
  std::shared_ptr<TIndexLabelSize> FLabelSize;
  std::unique_ptr<TBlockDrawer> FDrawer;
  std::vector<std::unique_ptr<TPqControl>> FCompList;
  std::vector<TPqControl*> FSelectedList;
  std::vector<TPqControl*> FBlocks;
  std::vector<TPqControl*> FLinks;
};

// The page version that page records carry: Label.ini [About] Version without its dots.
int ProgramVersionNumber();
