#pragma once
// The faces between a page and the objects on it. The page sits above the objects, so they see it
// only through TObjectPage; the page (document/pages/Page.h) is its one implementation.
#include "platform/Types.h"

#include <QString>
#include <QStringList>
#include <memory>

struct TRenderContext;
class TObject;
class TPqControl;
class TPqBaseControl;
class TDocumentServices;
class TIndexLabelSize;
struct TPqEditorParam;
enum TPqSelectedObjectType : Byte;

// What the page needs of a frame: its unturned position, by which stacked copies of one designed
// frame are found after reading. Frames (and the shapes derived from them) implement it.
class TPqFrameOnPage {
public:
  virtual ~TPqFrameOnPage() = default;
  virtual int FrameLeft() const = 0;
  virtual int FrameTop() const = 0;
};

// What an object needs of the page it lies on.
class TObjectPage {
public:
  virtual ~TObjectPage() = default;

  virtual TDocumentServices* GetDocument() const = 0;
  virtual const QString& GetName() const = 0;
  virtual int GetIndex() const = 0;
  // The label-stock geometry of the page.
  virtual TIndexLabelSize* GetLabelSize() const = 0;

  // The objects, in drawing order.
  virtual int Count() const = 0;
  virtual TPqControl* GetObj(int Index) const = 0;
  virtual int IndexOf(const TPqControl* AObject) const = 0;
  // The place an object had while the page frees it, else -1.
  virtual int RemovedIndexOf(const TPqControl* AObject) const = 0;
  // A default name for a new object of a kind: Base and the smallest free number.
  virtual QString NewDefaultName(const QString& Base) const = 0;
  // Releases the object from the page without freeing it (nullptr when absent).
  virtual std::unique_ptr<TPqControl> Extract(TPqControl* AObject) = 0;
  virtual void Remove(TPqControl* AItem) = 0;
  virtual void BringToFront(TPqControl* AItem) = 0;
  virtual void SendToBack(TPqControl* AItem) = 0;
  // An object moved onto or off the page.
  virtual void ObjectAdded(TPqControl* AObject) = 0;
  virtual void ObjectRemoved(TPqControl* AObject) = 0;

  // The selection, in order of selection.
  virtual int SelectedCount() const = 0;
  virtual TPqControl* GetSelectedObject(int Index) const = 0;
  virtual int AddSelected(TPqControl* AObject) = 0;
  virtual void DeleteSelected(TPqControl* AObject) = 0;
  virtual int IndexOfSelecteds(const TPqControl* AObject) const = 0;

  // The frames registered on the page.
  virtual void AddBlock(TPqControl* AItem) = 0;
  virtual void RemoveBlock(TPqControl* AItem) = 0;

  // Drawn for output (not on the design surface), the page's "[&...]" macros become their values.
  virtual void ExpandMacro(QString& AText, const TRenderContext& Context) const = 0;

  // The surface's in-place edit box and drop-down list, reached through the page.
  virtual void ShowEditor(const TPqEditorParam& AParam) = 0;
  virtual void HideEditor() = 0;
  virtual void UpdateEditorValue(const QString& AValue, int AStartSel, int AEndSel) = 0;
  virtual void ShowComboList(TPqBaseControl* AEditObj, const TPoint& AOrigin, int ASelectIndex,
                             const QStringList& AValueList, int AWidth) = 0;
  virtual int GetComboListHeight() const = 0;
  virtual bool EditingText() const = 0;
  virtual bool EditingRTF() const = 0;
  virtual bool IsEditingObject(const TPqControl* AObject) const = 0;
  // The surface's events, raised for the page's objects.
  virtual void DoButtonClick(TObject* ASelectedObj, TPqSelectedObjectType AObjType) = 0;

  // The object whose record an undo step of this page restored last: its linked copies follow it.
  TPqControl* SelObj = nullptr;

protected:
  TObjectPage() = default;
  TObjectPage(const TObjectPage&) = default;
  TObjectPage& operator=(const TObjectPage&) = default;
};

// Where label cell (Row, Column) of the selected page of Shown lies, in design pixels at Shown's
// own resolution, moved by the offsets given in millimetres. False (and 0, 0) when there is no
// such document, page or stock. The merge and printing pass the document they work on; the
// window's commands pass the document it shows, by whose stock the template's boxes are placed.
bool LabelCellPosition(const TDocumentServices* Shown, int Row, int Column, double OffsetXmm,
                       double OffsetYmm, double& X, double& Y);
// The offset (millimetres) of repeated labels: none, or (5, 5) when Shown shows no page whose
// stock could be read.
void LoopLabelMargin(const TDocumentServices* Shown, double& X, double& Y);
// Whether an object of page PageIndex whose first point is (X, Y), in design pixels, lies in one
// of the labels Report prints (Labels, counted from 1 across all sheets), placed by Report's own
// stock. Frames and lines answer
// by the same rule, so a line and a box in one label print or stay out together.
bool InPrintedLabel(const TDocumentServices& Report, const std::vector<int>& Labels,
                    const TIndexLabelSize& Stock, int PageIndex, double X, double Y);
