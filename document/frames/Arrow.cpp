/*
 * Keeps, records, stores and draws the head that a diagram line carries at one of its ends.
 * Document and undo state are reached through the owning line, so an arrow whose line is null or
 * has no document can still be edited but records no step and draws nothing. WriteData and
 * ReadData must keep the same order, the packed block first and the brush after it. Assign copies
 * the fields directly and hands the document's store a callback to StoreData, which writes the
 * owning line's record.
 */
#include "document/frames/Arrow.h"
#include "document/ReadLimits.h"

#include "base/PqGraphicFun_Lib.h"
#include "base/ValueStream.h"
#include "document/DocumentServices.h"
#include "document/MainFormLink.h"
#include "document/Render.h"
#include "document/Store.h"
#include "document/frames/Line.h"
#include "platform/Canvas.h"

#include <cmath>

namespace {
#pragma pack(push, 1)
// The fields are packed to 1 + 4 + 4 = 9 bytes because the struct itself is the stored form; a
// reordered or resized field would make stored lines unreadable.
struct TArrowRecord {
  Byte Shape;
  int32_t Height;
  int32_t Width;
};
#pragma pack(pop)
static_assert(sizeof(TArrowRecord) == LineArrowBlockSize);
} // namespace

TLineArrow::TLineArrow(TCustomDiagramLine* ADiagramLine) : FDiagramLine(ADiagramLine) {
  FBrush = std::make_unique<TBrush>();
  FBrush->Style = bsSolid;
  // The brush takes the line's colour only when the line already stands on a page; a null or
  // unplaced line gives black.
  FBrush->Color = ADiagramLine && ADiagramLine->Diagram ? ADiagramLine->Line().GetColor() : clBlack;
}

TLineArrow::~TLineArrow() = default;

TDocumentServices* TLineArrow::ReportPmm() const {
  return FDiagramLine ? FDiagramLine->GetDocument() : nullptr;
}

void TLineArrow::SetShape(TArrowShape Value) {
  if (FShape == Value) return;
  FShape = Value;
  Change();
}

void TLineArrow::SetHeight(int Value) {
  if (FHeight == Value) return;
  FHeight = Value;
  Change();
}

void TLineArrow::SetWidth(int Value) {
  if (FWidth == Value) return;
  FWidth = Value;
  Change();
}

void TLineArrow::Assign(const TPersistent* Source) {
  auto* src = dynamic_cast<const TLineArrow*>(Source);
  if (!src) return TPersistent::Assign(Source);
  auto copy = [&] {
    FShape = src->FShape;
    FWidth = src->FWidth;
    FHeight = src->FHeight;
    FBrush->Assign(*src->FBrush);
  };
  TDocumentServices* report = ReportPmm();
  if (!report || !report->Store) {
    copy();
    return;
  }
  // The arrow has no record of its own on a page: the step holds the whole line.
  report->Store->RecordChange(
      [this](TPqStoreMgr& Entry, bool IsUndo) { StoreData(Entry, QStringLiteral("Update"), IsUndo, true); },
      copy);
}

void TLineArrow::StoreData(TPqStoreMgr& AStore, const QString& AScript, bool AIsUndoData, bool ASaveStream) {
  if (!FDiagramLine || !UndoRedoEnabled()) return;
  if (TPqStoreItem* block = AStore.Block(AIsUndoData)) {
    if (ASaveStream)
      FDiagramLine->WriteStoreBlock(AStore, AIsUndoData, AScript, 0, QStringLiteral("선"));
    else {
      if (TObjectPage* page = FDiagramLine->Diagram) {
        AStore.PageName = page->GetName();
        AStore.PageIndex = page->GetIndex();
      }
      AStore.CompClass = FDiagramLine->GetName();
      block->Script = AScript;
      block->Depict = QStringLiteral("선");
    }
  }
}

void TLineArrow::WriteData(TPqWriterStream& Writer) const {
  const TArrowRecord r{static_cast<Byte>(FShape), FHeight, FWidth};
  Writer.WriteRecord(r);
  Writer.WriteBrush(*FBrush);
}

void TLineArrow::ReadData(TPqReaderStream& Reader) {
  const TArrowRecord r = Reader.ReadRecord<TArrowRecord>();
  // A shape this program does not know draws nothing.
  FShape = r.Shape <= asEllipse ? static_cast<TArrowShape>(r.Shape) : asNone;
  FHeight = ClampSize(r.Height);
  FWidth = ClampSize(r.Width);
  Reader.ReadBrush(*FBrush);
}

void TLineArrow::Draw(TCanvas& Canvas, const TPoint& Base, const TPoint& Tip,
                      const TRenderContext& Context) const {
  TDocumentServices* report = ReportPmm();
  if (!report || FShape == asNone) return;
  const TfrxFrame& line = FDiagramLine->Line();
  TCanvasObjectsSaver saver(Canvas);
  Canvas.Pen.Width = line.GetWidth();
  Canvas.Pen.Color = line.GetColor();
  Canvas.Pen.Style = line.GetStyle() <= ffsClear ? static_cast<TPenStyle>(line.GetStyle()) : psSolid;
  Canvas.Brush = *FBrush;

  // Mapping both the size and the zero point and subtracting them removes the surface's origin
  // shift, leaving the scaled width and height.
  const TPoint size = SubPoints(Context.ToCanvas(TPoint(FWidth, FHeight)), Context.ToCanvas(TPoint(0, 0)));
  const double W = size.X, H = size.Y;
  const double dx = Tip.X - Base.X, dy = Tip.Y - Base.Y;
  const double L = std::hypot(dx, dy);
  TPoint s1 = Tip, s2 = Base;
  // The foot of the head lies H back from the tip along the line, and the two corners stand W / 2
  // to each side of it. With Base (0,0), Tip (100,0) and W = H = 10 the foot is (90,0) and the
  // corners are (90,5) and (90,-5). A zero-length line has no direction, so the division is
  // skipped and both corners stay on the tip.
  if (L != 0) {
    const double fx = Base.X + dx * (L - H) / L, fy = Base.Y + dy * (L - H) / L;
    const double ox = W / 2 * -dy / L, oy = W / 2 * dx / L;
    s1 = TPoint(Round(fx + ox), Round(fy + oy));
    s2 = TPoint(Round(fx - ox), Round(fy - oy));
  }
  const int hw = Round(W / 2), hh = Round(H / 2);
  switch (FShape) {
  case asNone:
    break;
  case asSolidArrow:
    Canvas.Polygon({Tip, s1, s2, Tip});
    break;
  case asLineArrow:
    Canvas.MoveTo(s1.X, s1.Y);
    Canvas.LineTo(Tip.X, Tip.Y);
    Canvas.LineTo(s2.X, s2.Y);
    Canvas.LineTo(Tip.X, Tip.Y);
    break;
  case asDiamond:
    Canvas.Polygon({TPoint(Tip.X - hw, Tip.Y), TPoint(Tip.X, Tip.Y - hh), TPoint(Tip.X + hw, Tip.Y),
                    TPoint(Tip.X, Tip.Y + hh), TPoint(Tip.X - hw, Tip.Y)});
    break;
  case asRectangle:
    // The far edges get one more, so that with exclusive edges the box is centred on the tip: hw 5
    // at X 100 passes 95 and 106.
    Canvas.Rectangle(Tip.X - hw, Tip.Y - hh, Tip.X + hw + 1, Tip.Y + hh + 1);
    break;
  case asEllipse:
    Canvas.Ellipse(Tip.X - hw, Tip.Y - hh, Tip.X + hw + 1, Tip.Y + hh + 1);
    break;
  }
}
