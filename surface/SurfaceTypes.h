#pragma once
// Value types of the design surface widget: its tools and states, the records handed to objects
// while they are dragged, and its events. Types the document model shares (mouse state, insert
// style, the drag records of one object) come from document/ObjectTypes.h.
#include "document/Document.h"
#include "document/ObjectTypes.h"

#include <QString>
#include <functional>
#include <vector>

class TPqControl;
class TPqBaseControl;
class TLinkPoint;

enum TPqReportPenState : Byte {
  prpsNone,
  prpsDrawGrid,
  prpsLabel,
  prpsImage,
  prpsLine,
  prpsBezier,
  prpsToDraw
};

enum TPqDragRectState : Byte { pdrsNone, pdrsMove, pdrsSelect, pdrsInsert, pdrsDraw };

enum TfrxDesignTool : Byte {
  dtSelect,
  dtText,
  dtRTF,
  dtPicture,
  dtBarcode,
  dtGrid,
  dtLine,
  dtSerial,
  dtShape,
  dtEraser,
  dtRepen,
  dtErpen,
  dtHand,
  dtZoom,
  dtFormat
};

// One entry per selected object, by selection index; sized to the selection when a move starts.
using TControlMoveInfoArray = std::vector<TControlMoveInfo>;

// The drag states a table is told while it is moved with the selection (TDragState).
#include "tables/DragState.h"

using TPqReportMouseWheelEvent =
    std::function<void(TObject* Sender, TShiftState Shift, int WheelDelta, const TPoint& MousePos)>;
using TSurfaceNotifyEvent = std::function<void(TObject* Sender)>;
using TSurfaceMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TSurfaceMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
