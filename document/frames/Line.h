#pragma once
// Line objects: a path through points computed from the stretch handles, drawn with the pen of a
// border part, with an arrow head at each end and text cells laid along it. The kinds (straight,
// poly, side line, arc, Bezier; LineKinds.h) only lay out the handles and compute the path.
#include "base/DiagramUtils.h"
#include "document/frames/Arrow.h"
#include "document/objects/BorderShadowGradient.h"
#include "document/objects/Control.h"
#include "document/objects/Registry.h"

#include <memory>

enum TTextCellsMode : Byte { tmSegments, tmSingle, tmManual };

// A request to lay out a line's handles.
struct TLineRouteInfo {
  TPoint P1;
  TPoint P2;
  TLinkPoint* Anchor1 = nullptr;
  TLinkPoint* Anchor2 = nullptr;
  TStretchHandle* Handle = nullptr;
  TPoint Delta;
  // 0 created or rebuilt, 1 inserted, 2 moved with the selection, 3 one handle dragged,
  // 4 re-routed after an anchor moved.
  Byte Reason = 0;
};

struct TRenderContext;
class TCustomDiagramLine : public TPqControl {
  TW_DCONTROL_CLASS(TCustomDiagramLine)
public:
  explicit TCustomDiagramLine(TObjectPage* AOwner);
  ~TCustomDiagramLine() override;

  TObjectPage* Owner() const { return FOwner; }
  const TPointXArray& Points() const { return FPoints; }
  TLineArrow& SourceArrow() { return *FSourceArrow; }
  TLineArrow& TargetArrow() { return *FTargetArrow; }
  void SetSourceArrow(const TLineArrow& Value) { FSourceArrow->Assign(&Value); }
  void SetTargetArrow(const TLineArrow& Value) { FTargetArrow->Assign(&Value); }
  TfrxFrame& Line() { return *FLine; }
  const TfrxFrame& Line() const { return *FLine; }
  void SetLine(const TfrxFrame& Value) { FLine->Assign(&Value); }
  TTextCellsMode GetTextCellsMode() const { return FTextCellsMode; }
  void SetTextCellsMode(TTextCellsMode Value) { FTextCellsMode = Value; }
  TStretchHandles& TempHandles() { return *FTempHandles; }
  // The handles as the line record last read them: the baseline for copying a change to the
  // line's linked copies.
  const TStretchHandles& OldHandles() const { return *FOldHandles; }
  // The handles as they stand become that baseline, once a move has been carried to the copies.
  void KeepHandlesAsOld() { FOldHandles->Assign(Handles.get()); }
  TLinkPoint* SourceLinkPoint() const;
  TLinkPoint* TargetLinkPoint() const;

  // The kinds' operations.
  virtual void PlaceTextCells();
  virtual void MakeHandles(TStretchHandles& /*AHandles*/, const TLineRouteInfo& /*Route*/) {}
  // The path of AHandles in design pixels.
  virtual TPointXArray RoutePoints(const TStretchHandles& /*AHandles*/) const { return {}; }
  void ComputePoints(const TStretchHandles& AHandles) { FPoints = RoutePoints(AHandles); }
  virtual void RecomputeRoute();
  virtual void RemakeHandles();
  // Fills the undo (AIsUndoData) or redo block of an entry: the line's page and name, the script
  // and, with ASaveStream, the whole record, compressed. Nothing when recording is off or the
  // surface's store is stopped.
  virtual void StoreData(TPqStoreMgr& AStore, const QString& AScript, bool AIsUndoData, bool ASaveStream);

  void DiagramChanged(TObjectPage* OldDiagram, TObjectPage* NewDiagram) override;
  TPoint LinkPointSurfacePoint(const TLinkPoint* Point) const override;
  void LinkPointMoved(TLinkPoint* Point) override;
  void LinkPointAnchorMoved(TLinkPoint* Point, TAnchorChange Change) override;
  // A cell lower than one line of the line's text is drawn that high about its centre: the cell of
  // a horizontal segment has no height, and its text would not be drawn at all. The stored cell
  // keeps its placed bounds.
  TRect TextCellDrawRect(const TTextCell& Cell) const override;
  void HandlesMoved() override;
  TRect ControlRect() override;
  void BeginHandleDrag() override;
  void DragHandle(THandleMoveInfo& Info) override;
  void BeginObjectDrag() override;
  void MoveDrag(TControlMoveInfo& Info) override;
  void InsertDrag(TControlInsertInfo& Info) override;
  void DrawDrag(TControlDrawInfo& /*Info*/) override {}
  QString GetName() const override { return Name; }
  void SetName(const QString& Value) override;
  void SetOnlyName(const QString& Value) override { OnlyName = Value; }
  void SetWordWrap(bool Value) override;
  // The line itself is the border the format commands set (see TPqControl).
  bool TakesBorder() const override { return true; }
  void SetBorderWidth(int Code, int Width) override;
  void SetBorderStyle(int Code) override;
  void SetBorderColor(TColor Color) override;
  TRect SurroundRect() override { return ControlRect(); }
  TRect DisplayRect() override { return ControlRect(); }
  bool PointInControl(const TPoint& P) override;
  void ShiftHandles(int DX, int DY) override;
  void Draw(TCanvas& Canvas, const TRect& R, const TRenderContext& Context) override;
  void KeyPress(QChar& Key) override;
  void RestoreData(const QString& Script, int Number, TMemoryStream& Stream) override;
  void LoadFromStream(TPqReaderStream& Reader, int Number) override;
  void SaveToStream(TPqWriterStream& Writer, int Number) override;
  void CompoSizing() override {}
  // After component streaming: the base's work, then the route follows the anchors.
  void Loaded();

  // Two link points (0 the first end, 1 the last), two handles at least.
  void EnsureLinkPoints();
  void EnsureHandles();
  TLinkPoint* LinkPointOfHandle(TStretchHandle* Handle);
  TStretchHandle* HandleOfLinkPoint(TLinkPoint* Point);

  // Strokes the path of AHandles on the canvas with the line's pen; with arrows, the heads too.
  void DrawLine(TCanvas& Canvas, const TStretchHandles& AHandles, bool WithArrows,
                const TRenderContext& Context);
  // The inverting drag outline of AHandles: drawing it twice restores the canvas.
  void PaintOutline(TCanvas& Canvas, const TStretchHandles& AHandles);

protected:
  // The starting layout of a new line: ends at (0, 0) and (100, 50). Every kind's constructor
  // calls it once its own defaults are set (the base constructor cannot reach the kind's
  // MakeHandles).
  void MakeFirstHandles();
  // Handles converted to canvas pixels of Page's surface (each rounded position through
  // ClientToCanvas); unchanged without a page.
  static void HandlesToCanvas(TStretchHandles& AHandles, TObjectPage* Page);
  // The path of AHandles, mapped to canvas pixels by Context when the line lies on a page.
  TPointXArray CanvasPoints(const TStretchHandles& AHandles, const TRenderContext& Context) const;
  // The pen width in canvas pixels at the context's zoom (and, for a printer, by Milli).
  int ScaledPenWidth(const TRenderContext& Context) const;
  // The design view the line's drag feedback is drawn on: its document's, else a plain one at 100%.
  TRenderContext DesignView() const;
  // The unique name "<class name without T><n>" on the owner page.
  QString UniqueName() const;
  bool IsLoading() const;

  TObjectPage* FOwner;
  TPointXArray FPoints;
  std::unique_ptr<TLineArrow> FSourceArrow;
  std::unique_ptr<TLineArrow> FTargetArrow;
  TTextCellsMode FTextCellsMode = tmSegments;
  std::unique_ptr<TStretchHandles> FTempHandles;
  std::unique_ptr<TfrxFrame> FLine;
  std::unique_ptr<TStretchHandles> FOldHandles;

private:
  // Parallel strokes of one segment for the double and triple styles.
  void DrawParallelStrokes(TCanvas& Canvas, const TPointX& A, const TPointX& B, double F1, double F2,
                           double F3, int K);
  // Whether the print filter lets the line be drawn (a label-number list while previewing or
  // printing keeps only lines starting in a listed label of their page).
  bool PassesPrintFilter(const TRenderContext& Context) const;
};
