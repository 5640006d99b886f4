#pragma once
// The polygon: a frame whose outline is a closed polygon through vertices clicked one after the
// other. The vertices keep their own coordinate space; the frame's drawer maps their bounding
// rectangle onto the frame and turns it by the frame's angle, so the polygon scales and turns with
// its frame. Each vertex has a stretch handle of its own.
#include "document/frames/Frame.h"

class TPolygonPoints;

class TPolygonPoint : public TDrawPoint {
public:
  TPolygonPoint(TCollection* Collection, TPolygonPoints* List) : TDrawPoint(Collection), FList(List) {}
  ~TPolygonPoint() override;
  QString ClassName() const override { return QStringLiteral("TPolygonPoint"); }
  // X and Y; from another vertex also the handle reference.
  void Assign(const TPersistent* Source) override;
  // The vertex's handle, an item of the object's handles, or nullptr.
  TStretchHandle* PointHandle = nullptr;

private:
  TPolygonPoints* FList;
};

// Size of one stored vertex.
constexpr int PolygonPointRecordSize = 8;

class TPolygonPoints : public TDrawPoints {
public:
  TPolygonPoints() = default;
  ~TPolygonPoints() override;
  QString ClassName() const override { return QStringLiteral("TPolygonPoints"); }
  TPolygonPoint* Add() { return static_cast<TPolygonPoint*>(AddItem()); }
  TPolygonPoint* Add(int X, int Y);
  TPolygonPoint* Items(int Index) const { return static_cast<TPolygonPoint*>(GetItem(Index)); }
  void SetItems(int Index, const TPolygonPoint& Value) { Items(Index)->Assign(&Value); }
  // The first vertex whose handle stands where Handle stands; nullptr when none.
  TPolygonPoint* FindByHandle(const TStretchHandle* Handle) const;
  // Int32 count, then 8 bytes per vertex (X, Y as Int32).
  void WriteData(TPqWriterStream& Writer) const;
  void ReadData(TPqReaderStream& Reader);
  // When set, destroying a vertex also frees its handle.
  bool DestroyObjects = false;

protected:
  std::unique_ptr<TCollectionItem> CreateItem() override {
    return std::make_unique<TPolygonPoint>(this, this);
  }
};

class TCustomPolygonBlock : public TdCustomFrame {
  TW_DCONTROL_CLASS(TCustomPolygonBlock)
public:
  explicit TCustomPolygonBlock(TObjectPage* AOwner);
  ~TCustomPolygonBlock() override;

  TPolygonPoints& Polygon() { return *FPolygon; }
  // After the vertices changed: the vertex space, the frame handles on it and one handle per
  // vertex at the vertex.
  void PolygonChanged();
  TRect VertexBounds() const;
  // The closed outline of the vertices mapped and turned by Drawer.
  TPointArray MakePolyPoints(const TBlockDrawer& Drawer, const TPolygonPoints& Points) const;
  // Moves a vertex so that it follows a mouse move of Delta on the scaled, turned polygon.
  void MoveVertex(TPolygonPoint* Vertex, const TPoint& Delta);
  // The frame rectangle that keeps the other vertices in place on the screen after a vertex move.
  TRect BoundsAfterVertexMove();

  void DragHandle(THandleMoveInfo& Info) override;
  void DrawDrag(TControlDrawInfo& Info) override;
  TRect CellToSurfaceRect(const TRect& CellRect) const override;
  void ReservedA() override {}
  void ReservedB() override {}
  void LoadFromStream(TPqReaderStream& Reader, int Number) override;
  // Where the polygon is drawn: the frame's rectangle (the vertex space stays where the polygon was
  // first drawn, and holds no rectangle at all before the first vertex).
  TRect DisplayRect() override { return GetBoundsRect(); }
  std::vector<TPoint> OutlineAt(const TRect& Place) override;
  void PaintOutline(TCanvas& Canvas, const TBlockDrawer& Drawer, const TRect& R, TOutlineCoat Coat,
                    double AAngle) override;
  // The vertex space as of the last change of the vertices (the unit square before the first).
  TRect DesignRect() const override { return FVertexSpace; }
  // After component streaming.
  void Loaded();

  // The mouse position while the polygon is being drawn.
  TPoint TempPolygonPoint;

protected:
  void WriteWholeRecord(TPqWriterStream& Writer) override;
  void WriteSizeGroup(TPqWriterStream& Writer) override;
  void ReadSizeGroup(TPqReaderStream& Reader) override;
  void PassToLinkedCopies(TChange Change, int DX, int DY) override;

private:
  // How far each vertex went in the last size group read; a restored resize moves the linked
  // copies' vertices by as much.
  std::vector<TPoint> FVertexMoves;
  // Kept from one change of the vertices to the next, not worked out afresh: a vertex being moved
  // is mapped in the space the polygon had before the move.
  TRect FVertexSpace{0, 0, 100, 100};
  // Handles read from a record take up the vertices standing on them; plain handles no vertex
  // claims are dropped, so that the handle list does not grow from one save to the next.
  void MatchVertexHandles();
  void UpdateVertexHandles();
  // Puts the frame's size and rotation handles onto the vertex space.
  void PlaceBlockHandles();
  std::unique_ptr<TPolygonPoints> FTempPolygon;
  std::unique_ptr<TPolygonPoints> FPolygon;
};

class TPolygon : public TCustomPolygonBlock {
  TW_DCONTROL_CLASS(TPolygon)
public:
  explicit TPolygon(TObjectPage* AOwner) : TCustomPolygonBlock(AOwner) { MakeDefaultName(); }
};
