#pragma once
// Value types shared by the page objects, their text cells and the design surface.
#include "base/PqControls.h" // shift states shared with the base controls
#include "base/PqObjList.h"
#include "platform/Types.h"

#include <cstdint>

class TObjectPage;
class TCanvas;
class TStretchHandle;
class TLinkPoint;

// Special text placement, interpreted by text drawing.
enum TShapeReserve : Byte {
  srNone,
  srEllipseTopOut,
  srEllipseTopInto,
  srEllipseBottomInto,
  srEllipseBottomOut,
  srTopDot,
  srTopEmptydot,
  srMidDot,
  srIntoCompo,
  srFitText
};

// Placement restrictions, one bit each in a stored byte.
enum TfrxRestriction : Byte { crNoMove = 0, crNoResize = 1, crNoRotation = 2, crNoEdit = 3, crNoDelete = 4 };
using TfrxRestrictions = Byte;
constexpr bool HasRestriction(TfrxRestrictions Set, TfrxRestriction R) {
  return (Set >> R) & 1;
}
constexpr TfrxRestrictions WithRestriction(TfrxRestrictions Set, TfrxRestriction R) {
  return static_cast<TfrxRestrictions>(Set | (1 << R));
}

enum TInsertStyle : Byte { isInsert, isDraw };

enum TMouseState : Byte {
  msBrowsing,
  msSelecting,
  msInserting,
  msToInsert,
  msMoving,
  msLink,
  msResizing,
  msToDraw,
  msDrawing,
  msToPan,
  msPanning
};

enum TMouseButton : Byte { mbLeft, mbRight, mbMiddle };

// What a page is drawn for, as the drawing code tells the cases apart (document/Render.h).
enum TPqReportState : Byte { prsNone, prsPreView, prsPrint };

// Output device adjustment given to every object before printing or export; kept with its natural
// alignment, 40 bytes, as objects store it.
struct TPqPrintAdjustInfo {
  int32_t OffX = 0;
  int32_t OffY = 0;
  double ScaleX = 0;
  double ScaleY = 0;
  int32_t PixelsPerInch = 0;
  int32_t PageOffX = 0;
  int32_t PageOffY = 0;
};
static_assert(sizeof(TPqPrintAdjustInfo) == 40);

// Drag protocol records, given by the surface to the object being inserted, drawn, moved or
// reshaped.
enum TControlInsertAction : Byte { iaEraseCursor, iaDrawCursor, iaInserted };
enum TControlDrawAction : Byte { daEraseCursor, daDrawCursor, daStart, daStep, daInserted };
enum THandleMoveAction : Byte { haEraseCursor, haDrawCursor, haMoved };
enum TControlMoveAction : Byte { caEraseCursor, caDrawCursor, caMoved };

struct TControlInsertInfo {
  TObjectPage* Diagram = nullptr;
  TCanvas* Canvas = nullptr;
  TControlInsertAction Action = iaEraseCursor;
  TLinkPoint* AnchorPoint1 = nullptr;
  TLinkPoint* AnchorPoint2 = nullptr;
  TPoint P1;
  TPoint P2;
  bool Clicked = false;
};

struct TControlDrawInfo {
  TObjectPage* Diagram = nullptr;
  TCanvas* Canvas = nullptr;
  TControlDrawAction Action = daEraseCursor;
  TPoint P1;
  TPoint P2;
};

struct THandleMoveInfo {
  TCanvas* Canvas = nullptr;
  TStretchHandle* AHandle = nullptr;
  THandleMoveAction Action = haEraseCursor;
  TLinkPoint* AnchorPoint = nullptr;
  TPoint Delta;
};

struct TControlMoveInfo {
  TCanvas* Canvas = nullptr;
  TStretchHandle* AHandle = nullptr;
  TControlMoveAction Action = caEraseCursor;
  TLinkPoint* AnchorPoint = nullptr;
  TLinkPoint* LinkPoint = nullptr;
  TPoint Delta;
};
