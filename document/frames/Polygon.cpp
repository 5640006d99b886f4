/*
 * Keeps a closed polygon whose vertices have their own coordinate space and maps that space onto
 * the frame rectangle, so resizing or turning the frame leaves the vertices untouched. A finished
 * change of the vertices ends in PolygonChanged, which stores the new vertex space and then places
 * the frame handles and the vertex handles. Moving a vertex relies on the space and rectangle from
 * before the move, so both are replaced only after the mapping is done. Reading detaches the
 * vertices from their handles first and pairs them again by position afterwards.
 */
#include "document/frames/Polygon.h"
#include "document/ReadLimits.h"

#include "base/BlockDrawer.h"
#include "base/ValueStream.h"
#include "document/DocumentServices.h"
#include "document/JobLink.h"
#include "document/MainFormLink.h"
#include "platform/Canvas.h"

#include <algorithm>

// ---------------------------------------------------------------- vertices

TPolygonPoint::~TPolygonPoint() {
  // A vertex frees its handle only when its list has DestroyObjects set; vertices of the drag copy
  // refer to handles they do not own. The handle is removed through its collection, which holds
  // it.
  if (!FList || !FList->DestroyObjects || !PointHandle) return;
  TStretchHandle* handle = PointHandle;
  PointHandle = nullptr;
  if (TCollection* handles = handle->GetCollection()) handles->Delete(handle->GetIndex());
}

void TPolygonPoint::Assign(const TPersistent* Source) {
  TDrawPoint::Assign(Source);
  // Both vertices now refer to one handle, so at most one of their lists may have DestroyObjects
  // set.
  if (auto* other = dynamic_cast<const TPolygonPoint*>(Source)) PointHandle = other->PointHandle;
}

// The vertices must go while this list is still whole: a vertex asks it whether to free its handle.
TPolygonPoints::~TPolygonPoints() {
  while (Count() > 0)
    Delete(Count() - 1);
}

TPolygonPoint* TPolygonPoints::Add(int X, int Y) {
  TPolygonPoint* p = Add();
  p->SetX(X);
  p->SetY(Y);
  return p;
}

// Compares positions, not pointers, so a handle object other than the vertex's own finds the
// vertex when it stands on the same spot. Of several vertices on one spot the lowest index wins.
TPolygonPoint* TPolygonPoints::FindByHandle(const TStretchHandle* Handle) const {
  if (!Handle) return nullptr;
  for (int i = 0; i < Count(); ++i) {
    const TStretchHandle* h = Items(i)->PointHandle;
    if (h && h->GetOrX() == Handle->GetOrX() && h->GetOrY() == Handle->GetOrY()) return Items(i);
  }
  return nullptr;
}

void TPolygonPoints::WriteData(TPqWriterStream& Writer) const {
  Writer.WriteInteger(Count());
  for (int i = 0; i < Count(); ++i) {
    Writer.WriteInteger(Items(i)->GetX());
    Writer.WriteInteger(Items(i)->GetY());
  }
}

// Replaces the whole list. In a list with DestroyObjects set, the deletions also free the handles,
// so callers that want to keep them, or have already lost them, clear each PointHandle first.
void TPolygonPoints::ReadData(TPqReaderStream& Reader) {
  while (Count() > 0)
    Delete(Count() - 1);
  const int count = Reader.ReadInteger();
  if (count <= 0) return;
  // Rejects a count the stream cannot hold before any vertex is added: a count of 3 needs 24 bytes
  // and fails with 20 left. The product is taken in 64 bits because a large count times 8 would
  // overflow an int.
  if (static_cast<int64_t>(count) * PolygonPointRecordSize > Reader.Stream().Remaining())
    throw EReadError(SReadError);
  for (int i = 0; i < count; ++i) {
    const int x = ClampCoord(int64_t(Reader.ReadInteger()));
    const int y = ClampCoord(int64_t(Reader.ReadInteger()));
    Add(x, y);
  }
}

// ---------------------------------------------------------------- polygon

TCustomPolygonBlock::TCustomPolygonBlock(TObjectPage* AOwner) : TdCustomFrame(AOwner) {
  FPolygon = std::make_unique<TPolygonPoints>();
  FPolygon->DestroyObjects = true;
  FTempPolygon = std::make_unique<TPolygonPoints>();
  FTempPolygon->DestroyObjects = false;
  Shape = bsNoShape;
  SetAlHorzPos(tpqCenter);
  SetAlVertPos(tlCenter);
  InsertStyle = isDraw;
  EditRare().ShapeCursor = true;
  FirstTextCell()->SetBounds(0, 0, 100, 100);
  MakeDefaultName();
}

TCustomPolygonBlock::~TCustomPolygonBlock() {
  // Both lists go while the inherited handle list still exists, because each vertex of FPolygon
  // deletes its handle from it.
  FTempPolygon.reset();
  FPolygon.reset();
}

TRect TCustomPolygonBlock::VertexBounds() const {
  // The inverted start makes the first vertex set all four sides; without vertices it is returned
  // as it is. Vertices (10,20), (50,5) and (30,60) give 10, 5, 50, 60.
  TRect r(2147483647, 2147483647, -2147483647, -2147483647);
  for (int i = 0; i < FPolygon->Count(); ++i) {
    const TPolygonPoint* p = FPolygon->Items(i);
    r.Left = std::min(r.Left, p->GetX());
    r.Top = std::min(r.Top, p->GetY());
    r.Right = std::max(r.Right, p->GetX());
    r.Bottom = std::max(r.Bottom, p->GetY());
  }
  return r;
}

void TCustomPolygonBlock::PlaceBlockHandles() {
  UpdateBlockHandles();
  // The frame lays its handles out on the unit square; here they go onto the vertex space.
  const TRect o = FVertexSpace;
  for (int i = 0; i < Handles->Count(); ++i) {
    TStretchHandle* h = Handles->Items(i);
    const bool blockHandle = h->GetStyle() == hsRotate || (h->Data >= 1 && h->Data <= 8);
    if (!blockHandle) continue;
    // With a vertex space from 200 to 600, a handle at 50 goes to 200 + 50 * 400 / 100 = 400. This
    // works only from unit square positions, so the layout above has to run first each time.
    h->SetOrPoint(
        TPointX(o.Left + h->GetOrX() * o.Width() / 100.0, o.Top + h->GetOrY() * o.Height() / 100.0));
  }
}

void TCustomPolygonBlock::UpdateVertexHandles() {
  for (int i = 0; i < FPolygon->Count(); ++i) {
    TPolygonPoint* p = FPolygon->Items(i);
    if (!p->PointHandle) p->PointHandle = Handles->Add();
    TStretchHandle* h = p->PointHandle;
    h->SetOrX(p->GetX());
    h->SetOrY(p->GetY());
    h->Cursor = crSizeNWSE;
    // Size style with Data 0 marks a vertex handle: PlaceBlockHandles skips it and
    // MatchVertexHandles looks for it.
    h->Data = 0;
    h->SetStyle(hsSize);
    h->SetVisible(true);
  }
}

void TCustomPolygonBlock::PolygonChanged() {
  // Without vertices the unit square stays, so that the frame's own mapping keeps working.
  if (FPolygon->Count() > 0) FVertexSpace = VertexBounds();
  PlaceBlockHandles();
  UpdateVertexHandles();
}

// Vertices that find no handle are left with nullptr, and UpdateVertexHandles then adds one, so
// PolygonChanged has to follow. Marking handles as claimed gives two vertices on one spot a handle
// each instead of a shared one.
void TCustomPolygonBlock::MatchVertexHandles() {
  std::vector<bool> claimed(Handles->Count(), false);
  auto isVertexHandle = [](const TStretchHandle* h) { return h->GetStyle() == hsSize && h->Data == 0; };
  for (int v = 0; v < FPolygon->Count(); ++v) {
    TPolygonPoint* p = FPolygon->Items(v);
    p->PointHandle = nullptr;
    for (int i = 0; i < Handles->Count(); ++i) {
      TStretchHandle* h = Handles->Items(i);
      if (!claimed[i] && isVertexHandle(h) && h->GetOrX() == p->GetX() && h->GetOrY() == p->GetY()) {
        claimed[i] = true;
        p->PointHandle = h;
        break;
      }
    }
  }
  // Running backwards keeps the indices of claimed in step with the handles that remain.
  for (int i = Handles->Count() - 1; i >= 0; --i)
    if (!claimed[i] && isVertexHandle(Handles->Items(i))) Handles->Delete(i);
}

TPointArray TCustomPolygonBlock::MakePolyPoints(const TBlockDrawer& Drawer,
                                                const TPolygonPoints& Points) const {
  TPointArray pts;
  pts.reserve(Points.Count() + 1);
  for (int i = 0; i < Points.Count(); ++i)
    pts.push_back(Drawer.PP(Points.Items(i)->GetX(), Points.Items(i)->GetY()));
  // The first point is repeated to close the outline, so three vertices give four points and a
  // single vertex gives two.
  if (!pts.empty()) pts.push_back(pts.front());
  return Drawer.RotPoly(pts);
}

std::vector<TPoint> TCustomPolygonBlock::OutlineAt(const TRect& Place) {
  return MakePolyPoints(AimDrawer(Place, Angle), *FPolygon);
}

void TCustomPolygonBlock::PaintOutline(TCanvas& Canvas, const TBlockDrawer& Drawer, const TRect& /*R*/,
                                       TOutlineCoat /*Coat*/, double /*AAngle*/) {
  const TPointArray pts = MakePolyPoints(Drawer, *FPolygon);
  if (pts.size() >= 2) Canvas.Polygon(pts);
}

TRect TCustomPolygonBlock::CellToSurfaceRect(const TRect& CellRect) const {
  // Text cells stay on the unit square whatever the vertex space.
  return TdCustomFrame::CellToSurfaceRect(CellRect);
}

// Delta is in turned page coordinates, so it is added between Rot and Unrot and then scaled back.
// On an unturned frame 200 wide over a vertex space 100 wide, a mouse move of 10 changes X by 5.
void TCustomPolygonBlock::MoveVertex(TPolygonPoint* Vertex, const TPoint& Delta) {
  const TBlockDrawer Drawer = AimDrawer(GetBoundsRect(), Angle);
  TPoint p = Drawer.Rot(Drawer.PP(Vertex->GetX(), Vertex->GetY()));
  p = AddPoints(p, Delta);
  p = Drawer.Unrot(p);
  Vertex->SetP(Drawer.UnPP(p.X, p.Y));
}

TRect TCustomPolygonBlock::BoundsAfterVertexMove() {
  const TBlockDrawer Drawer = AimDrawer(GetBoundsRect(), Angle);
  TRect r(2147483647, 2147483647, -2147483647, -2147483647);
  for (int i = 0; i < FPolygon->Count(); ++i) {
    const TPoint p = Drawer.PP(FPolygon->Items(i)->GetX(), FPolygon->Items(i)->GetY());
    r.Left = std::min(r.Left, p.X);
    r.Top = std::min(r.Top, p.Y);
    r.Right = std::max(r.Right, p.X);
    r.Bottom = std::max(r.Bottom, p.Y);
  }
  // The box was measured unturned, but a frame turns about its own centre, which has now moved.
  // The shift puts the new centre where the old turn carries it. For a half turn about (100,100),
  // a new centre (110,100) goes to (90,100), so the box shifts by (-20,0); without a turn the
  // shift is zero.
  const TPoint c((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  return OffsetRectByPoint(r, SubPoints(Drawer.Rot(c), c));
}

void TCustomPolygonBlock::DragHandle(THandleMoveInfo& Info) {
  TPolygonPoint* vertex = FPolygon->FindByHandle(Info.AHandle);
  if (!vertex) {
    TdCustomFrame::DragHandle(Info);
    return;
  }
  if (Info.Action == haMoved) {
    RecordChange(TChange::Whole, [&] {
      MoveVertex(vertex, Info.Delta);
      // The new rectangle is worked out while FVertexSpace is still the old one. With
      // PolygonChanged called first, the new space would be mapped onto the old rectangle and the
      // unmoved vertices would shift on screen.
      SetBoundsRect(BoundsAfterVertexMove());
      PolygonChanged();
    });
    return;
  }
  // Works on a copy, so the polygon itself changes only on haMoved. Other actions draw the last
  // copy again; inverted by pmNot a second time, the same outline disappears.
  if (Info.Action == haDrawCursor) {
    FTempPolygon->Assign(FPolygon.get());
    TPolygonPoint* copy = FTempPolygon->Items(vertex->GetIndex());
    MoveVertex(copy, Info.Delta);
  }
  if (!Info.Canvas) return;
  TCanvas& canvas = *Info.Canvas;
  TCanvasObjectsSaver saver(canvas);
  canvas.Brush.Style = bsClear;
  canvas.Pen.Mode = pmNot;
  canvas.Pen.Style = psDot;
  TDocumentServices* report = GetDocument();
  const TBlockDrawer Drawer =
      AimDrawer(report ? report->ClientToCanvas(GetBoundsRect()) : GetBoundsRect(), Angle, &canvas);
  const TPointArray pts = MakePolyPoints(Drawer, *FTempPolygon);
  if (pts.size() >= 2) canvas.Polygon(pts);
}

void TCustomPolygonBlock::DrawDrag(TControlDrawInfo& Info) {
  TObjectPage* page = Info.Diagram ? Info.Diagram : Page();
  TDocumentServices* report = page ? page->GetDocument() : nullptr;
  auto toCanvas = [report](const TPoint& P) { return report ? report->ClientToCanvas(P) : P; };
  auto vertexPoint = [this](int Index) { return FPolygon->Items(Index)->GetP(); };
  switch (Info.Action) {
  case daEraseCursor:
  case daDrawCursor: {
    // Only drawing stores the mouse position; erasing repeats the line to the stored point and so
    // cancels it.
    if (Info.Action == daDrawCursor) TempPolygonPoint = Info.P2;
    if (!Info.Canvas || FPolygon->Count() == 0) break;
    TCanvas& canvas = *Info.Canvas;
    TCanvasObjectsSaver saver(canvas);
    canvas.Brush.Style = bsClear;
    canvas.Pen.Mode = pmNot;
    canvas.Pen.Style = psDot;
    const TPoint a = toCanvas(vertexPoint(FPolygon->Count() - 1)), b = toCanvas(TempPolygonPoint);
    canvas.MoveTo(a.X, a.Y);
    canvas.LineTo(b.X, b.Y);
    break;
  }
  case daStart:
    while (FPolygon->Count() > 0)
      FPolygon->Delete(FPolygon->Count() - 1);
    FPolygon->Add(Info.P1.X, Info.P1.Y);
    break;
  // Draws just the newest edge, in the object's own pen; earlier edges were drawn by their own
  // steps.
  case daStep: {
    FPolygon->Add(Info.P2.X, Info.P2.Y);
    if (!Info.Canvas || FPolygon->Count() < 2) break;
    TCanvas& canvas = *Info.Canvas;
    const TPen saved = canvas.Pen;
    canvas.Pen = *Pen;
    const TPoint a = toCanvas(vertexPoint(FPolygon->Count() - 2)),
                 b = toCanvas(vertexPoint(FPolygon->Count() - 1));
    canvas.MoveTo(a.X, a.Y);
    canvas.LineTo(b.X, b.Y);
    canvas.Pen = saved;
    break;
  }
  case daInserted:
    // The clicked points are page coordinates, so frame and vertex space start out as the same
    // rectangle and the mapping starts at one to one.
    SetBoundsRect(VertexBounds());
    PolygonChanged();
    break;
  }
}

void TCustomPolygonBlock::Loaded() {
  TPqControl::Loaded();
  PolygonChanged();
}

// ---------------------------------------------------------------- record

void TCustomPolygonBlock::WriteSizeGroup(TPqWriterStream& Writer) {
  Writer.WriteInteger(Width);
  Writer.WriteInteger(Height);
  FPolygon->WriteData(Writer);
}

void TCustomPolygonBlock::ReadSizeGroup(TPqReaderStream& Reader) {
  Width = ClampSize(Reader.ReadInteger());
  Height = ClampSize(Reader.ReadInteger());
  std::vector<TPoint> old;
  // The old vertices' handles stay in the list: the vertices read take them up again.
  for (int i = 0; i < FPolygon->Count(); ++i) {
    old.push_back(FPolygon->Items(i)->GetP());
    FPolygon->Items(i)->PointHandle = nullptr;
  }
  FPolygon->ReadData(Reader);
  // How far each vertex went: the linked copies move theirs by as much.
  std::vector<TPoint>& moves = FVertexMoves;
  // Covers only vertices present both before and after: 5 old and 4 new ones give 4 moves. A
  // vertex going from (10,20) to (25,20) yields (15,0).
  moves.assign(std::min<size_t>(old.size(), size_t(FPolygon->Count())), TPoint());
  for (size_t i = 0; i < moves.size(); ++i)
    moves[i] = TPoint(FPolygon->Items(int(i))->GetX() - old[i].X, FPolygon->Items(int(i))->GetY() - old[i].Y);
  // A vertex that moved no longer stands on its old handle; the unclaimed handle is dropped here
  // and PolygonChanged adds a new one.
  MatchVertexHandles();
  PolygonChanged();
}

void TCustomPolygonBlock::PassToLinkedCopies(TChange Change, int DX, int DY) {
  if (TJobLink* job = JobOf(GetDocument()))
    job->MoveAllVisiblePolygon(OnlyName, Change, DX, DY, FVertexMoves);
}

void TCustomPolygonBlock::WriteWholeRecord(TPqWriterStream& Writer) {
  // The order of the writes is the stored format, and LoadFromStream has to read the same
  // sequence.
  const TFrameRecordBlock b = MakeRecordBlock(TBlockForm::Polygon);
  Writer.WriteRecord(b);

  Writer.WriteInteger(Rare().Tag);
  Writer.WriteBrush(*Brush);
  Writer.WriteBrush(Rare().SelBrush);
  Writer.WriteInteger(Reserve);
  Writer.WriteString(InnerText);
  if (b.SaveDataInfo) Writer.WriteString(Text);
  Writer.WriteFont(*Font);
  Writer.WriteString(OnlyName);
  Writer.WriteString(Name);
  WriteDControlID(Writer);
  WriteRecordTail(Writer);
  FPolygon->WriteData(Writer);
}

void TCustomPolygonBlock::LoadFromStream(TPqReaderStream& Reader, int /*Number*/) {
  const auto b = Reader.ReadRecord<TFrameRecordBlock>();
  TakeRecordBlock(b, TBlockForm::Polygon);

  KeepRare(&TFrameRare::Tag, int32_t(Reader.ReadInteger()));
  Reader.ReadBrush(*Brush);
  ReadSelBrush(Reader);
  Reserve = EnumOr(Reader.ReadInteger(), srNone, srFitText, srNone);
  // Decides how InnerText and Text are decoded; the two names below are read as wide strings in
  // either form.
  const bool newForm = TextCellsNewForm(this);
  InnerText = newForm ? Reader.ReadStringW(MaxLabelTextChars) : Reader.ReadString(MaxLabelTextChars);
  // The flag tells whether Text was stored at all; reading it regardless would shift everything
  // after it.
  if (b.SaveDataInfo == 1)
    Text = newForm ? Reader.ReadStringW(MaxLabelTextChars) : Reader.ReadString(MaxLabelTextChars);
  Reader.ReadFont(Font);
  OnlyName = Reader.ReadStringW(MaxNameChars);
  Name = Reader.ReadStringW(MaxNameChars);
  ReadDControlID(Reader);
  ReadPictureGroup(Reader);
  Frame->ReadData(Reader);
  ReadOptionalParts(Reader);
  // Re-reading the handles frees the old vertex handles: the old vertices must not free them again.
  for (int i = 0; i < FPolygon->Count(); ++i)
    FPolygon->Items(i)->PointHandle = nullptr;
  Handles->ReadData(Reader);
  TextCells->ReadData(Reader);
  FPolygon->ReadData(Reader);
  // Needs both lists complete, since the pairing goes by position.
  MatchVertexHandles();
  PolygonChanged();
}
