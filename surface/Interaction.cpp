// Mouse and keyboard on the design surface: selection by click and rubber band, moving and
// reshaping the selection with outline feedback drawn on the back buffer, panning with the hand
// tool, and the routing of keys to the selected objects. Insertion and drawing of new objects
// are in Insertion.cpp, the table areas in TableAreas.cpp.
#include "surface/PqReportPmm.h"

#include "base/PqControls.h"
#include "base/PqEdit.h"
#include "document/EditScope.h"
#include "document/MainFormLink.h"
#include "document/frames/Frame.h"
#include "document/frames/Line.h"
#include "document/pages/Page.h"
#include "job/Gesture.h"
#include "platform/Application.h"
#include "platform/Canvas.h"
#include "platform/Region.h"
#include "surface/InplaceEditors.h"
#include "surface/SurfaceLink.h"
#include "surface/SurfaceUtils.h"
#include "tables/DrawGrid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <cstdlib>

namespace {

// The cursor each tool shows while the mouse moves over the surface; -1 keeps the current one.
int ToolCursor(TfrxDesignTool Tool, bool LeftHeld) {
  switch (Tool) {
  case dtText:
  case dtRTF:
    return crLText;
  case dtPicture:
    return crLPicture;
  case dtBarcode:
    return crLBarcode;
  case dtLine:
    return crLLine;
  case dtShape:
    return crLShape;
  case dtGrid:
    return crLGrid;
  case dtEraser:
    return crEraser;
  case dtRepen:
    return crRepen;
  case dtErpen:
    return crErpen;
  case dtSerial:
    return crLSerial;
  case dtHand:
    return LeftHeld ? crSHand : crLHand;
  case dtZoom:
    return crLZoom;
  case dtFormat:
    return crLFormat;
  case dtSelect:
    break;
  }
  return -1;
}

// A handle's cursor as the surface shows it: the turning grip's hand becomes the rotate cursor.
int HandleCursor(const TStretchHandle& H) {
  return H.Cursor == crHandPoint ? int(crRotate) : int(H.Cursor);
}

TMouseButton ButtonOf(Qt::MouseButton B) {
  switch (B) {
  case Qt::RightButton:
    return mbRight;
  case Qt::MiddleButton:
    return mbMiddle;
  default:
    return mbLeft;
  }
}

TShiftState ButtonsOf(Qt::MouseButtons B) {
  TShiftState s = 0;
  if (B & Qt::LeftButton) s |= ssLeft;
  if (B & Qt::RightButton) s |= ssRight;
  if (B & Qt::MiddleButton) s |= ssMiddle;
  return s;
}

// Only the keyboard part of a shift state (what the key rules compare).
TShiftState KeysOf(TShiftState Shift) {
  return Shift & (ssShift | ssAlt | ssCtrl);
}

class TSelectionScope {
public:
  explicit TSelectionScope(TPqReportPmm& R) : FR(R) { FR.BeginSelectionChange(); }
  ~TSelectionScope() { FR.EndSelectionChange(); }
  TSelectionScope(const TSelectionScope&) = delete;
  TSelectionScope& operator=(const TSelectionScope&) = delete;

private:
  TPqReportPmm& FR;
};

std::vector<TPqControl*> SelectedObjects(const TPqPage& Page) {
  std::vector<TPqControl*> list;
  list.reserve(Page.SelectedCount());
  for (int i = 0; i < Page.SelectedCount(); ++i)
    list.push_back(Page.GetSelectedObject(i));
  return list;
}

} // namespace

QString PixelsToMMText(int Value, int PixelsPerInch) {
  return QString::number(25.4 / PixelsPerInch * Value, 'g', 3).toUpper();
}

// ---- Qt events ----

void TPqReportPmm::mousePressEvent(QMouseEvent* Event) {
  const QPoint p = Event->position().toPoint();
  MouseDown(ButtonOf(Event->button()), ShiftStateOf(Event->modifiers()) | ButtonsOf(Event->buttons()), p.x(),
            p.y());
}

void TPqReportPmm::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint p = Event->position().toPoint();
  MouseMove(ShiftStateOf(Event->modifiers()) | ButtonsOf(Event->buttons()), p.x(), p.y());
}

void TPqReportPmm::mouseReleaseEvent(QMouseEvent* Event) {
  const QPoint p = Event->position().toPoint();
  MouseUp(ButtonOf(Event->button()), ShiftStateOf(Event->modifiers()) | ButtonsOf(Event->buttons()), p.x(),
          p.y());
  if (Event->button() == Qt::LeftButton && rect().contains(p) && OnClick) OnClick(&Document());
}

void TPqReportPmm::mouseDoubleClickEvent(QMouseEvent* Event) {
  const QPoint p = Event->position().toPoint();
  // The double click is handled first; the second press then arrives marked as a double click.
  if (Event->button() == Qt::LeftButton) DblClick();
  MouseDown(ButtonOf(Event->button()),
            ShiftStateOf(Event->modifiers()) | ButtonsOf(Event->buttons()) | ssDouble, p.x(), p.y());
}

void TPqReportPmm::keyPressEvent(QKeyEvent* Event) {
  Word key = VirtualKeyOf(*Event);
  // The one-line box passes its Enter on after taking the text.
  if (key == VK_RETURN && FEditorJustClosed) {
    FEditorJustClosed = false;
    Event->accept();
    return;
  }
  const TShiftState shift = ShiftStateOf(Event->modifiers());
  if (key != 0) KeyDown(key, shift);
  for (QChar c : Event->text())
    if (key != 0 || c.isPrint()) KeyPress(c);
  Event->accept();
}

void TPqReportPmm::keyReleaseEvent(QKeyEvent* Event) {
  Word key = VirtualKeyOf(*Event);
  if (key != 0) KeyUp(key, ShiftStateOf(Event->modifiers()));
  Event->accept();
}

void TPqReportPmm::SetCursorNumber(int Value) {
  if (Value == FCursorNumber) return;
  FCursorNumber = Value;
  if (Value == crDefault)
    unsetCursor();
  else
    setCursor(ScreenCursor(Value));
}

// ---- hit tests ----

TPqControl* TPqReportPmm::DControlAtPos(const TPoint& Pos) const {
  TPqPage* page = Document().GetSelectedPage();
  if (!page) return nullptr;
  for (int i = page->Count() - 1; i >= 0; --i) {
    TPqControl* obj = page->GetObj(i);
    if (IsTable(obj)) {
      const TPoint scaled(Round(Pos.X * Document().GetViewScale() / 100.0),
                          Round(Pos.Y * Document().GetViewScale() / 100.0));
      if (obj->PtInSubassembly(scaled)) return obj;
      continue;
    }
    const TRect r = obj->SurroundRect();
    if (Pos.X >= r.Left - 5 && Pos.X < r.Right + 5 && Pos.Y >= r.Top - 5 && Pos.Y < r.Bottom + 5 &&
        obj->PointInControl(Pos))
      return obj;
  }
  return nullptr;
}

TStretchHandle* TPqReportPmm::HandleAtPos(const TPoint& Pos) {
  TPqPage* page = Document().GetSelectedPage();
  if (!page) return nullptr;
  for (int i = 0; i < page->SelectedCount(); ++i) {
    TPqControl* obj = page->GetSelectedObject(i);
    if (IsTable(obj)) continue;
    for (int h = 0; h < obj->Handles->Count(); ++h) {
      TStretchHandle* handle = obj->Handles->Items(h);
      if (!handle->GetVisible()) continue;
      const TPoint p = handle->DiagramPoint();
      if (std::abs(p.X - Pos.X) <= 5 && std::abs(p.Y - Pos.Y) <= 5) {
        OnDotNum = h;
        return handle;
      }
    }
  }
  return nullptr;
}

// ---- mouse press ----

void TPqReportPmm::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TSurfaceMainLink& main = MainLink();
  TMainFormLink& form = Document().FormLink();
  form.DataLinkPanelChanged(TDataLinkPanel::SetAside);
  main.SetMouseDown(true);

  FLeftDown = false;
  main.SetClipDrag(false);
  if (FCursorNumber == crDrag) SetCursorNumber(crDefault);
  if (OnMouseDown) OnMouseDown(&Document(), Button, Shift, X, Y);
  HideComboList();

  if (Shift & ssDouble) {
    if (Tool == dtHand) {
      Tool = dtSelect;
      main.ShowSelectionTool();
      return;
    }
    if (MouseState != msDrawing) return;
  }
  if (Tool == dtHand) {
    if (Shift & ssLeft) SetCursorNumber(crSHand);
    FOldPosition = TPoint(X, Y);
    return;
  }
  setFocus();
  FDownPt = TPoint(X, Y);
  MouseIsOnDiagramComp = false;
  TPqPage* page = Document().GetSelectedPage();
  if (!page) return;

  if (Button == mbLeft) {
    FLeftDown = true;
  } else if (Button == mbRight) {
    FLeftDown = false;
    main.ShowSelectionTool();
    main.ChooseSelectionTool();
  }
  if (!Document().HasOption(proCanSelect)) return;
  DragRectState = pdrsNone;

  const TPoint canvasPt(X, Y);
  bool tableArea = IsTableToolCursor(FCursorNumber) && FLeftDown;
  if (!tableArea) {
    if (CloseInplaceEditors()) FLeftDown = false;
    tableArea = (FEditor && FEditor->isVisible() && FEditor->Obj) || IsSplitCursor(FCursorNumber);
  }
  if (tableArea) {
    const bool inHeld = FSelectDrag && FSelectRect.toQRect().contains(QPoint(canvasPt.X, canvasPt.Y));
    if (inHeld || !DControlAtPos(CanvasToClient(canvasPt))) {
      page->ClearSelecteds();
      if (!Document().HasOption(proCanDrag)) return;
      if (inHeld) {
        DragRectState = pdrsMove;
        MoveRectMouse(Button, Shift, 0, canvasPt, page);
      } else {
        if (FSelectDrag) {
          DrawXorFocusRect(BufferCanvas(), FSelectRect);
          FlushBuffer(FSelectRect);
        }
        FSelectRect = TRect();
        DragRectState = pdrsSelect;
        FSelectDrag = true;
        SelectRectMouse(Button, Shift, 0, canvasPt, page);
      }
      return;
    }
    if (FSelectDrag) {
      DrawXorFocusRect(BufferCanvas(), FSelectRect);
      FlushBuffer(FSelectRect);
      FSelectDrag = false;
      FSelectRect = TRect();
    }
    TableToolMouse(Button, Shift, 0, canvasPt, page);
    return;
  }

  TPqControl* hit = IsInsertToolCursor(FCursorNumber) || IsOtherToolCursor(FCursorNumber)
                        ? nullptr
                        : DControlAtPos(CanvasToClient(canvasPt));
  if (IsTable(hit) && !TableCanDragPosition(hit, canvasPt) && !TableCanDragSize(hit, canvasPt)) {
    UnselectAll();
    page->ClearSelecteds();
  }
  if (IsTable(hit) && !MouseIsOnDiagramComp && MouseState != msMoving) {
    if (TableCanDragPosition(hit, canvasPt)) {
      // The marks show under the pointer on a table not yet selected; the table grabbed by its
      // mark is the one that moves.
      if (!hit->GetSelected()) {
        UnselectAll();
        page->ClearSelecteds();
        hit->SetSelected(true);
      }
      FDragStart = canvasPt;
      MouseState = msMoving;
      FOldDragPos = NoPoint;
      StartMoving();
      return;
    }
    TableMouse(Button, Shift, 0, canvasPt, page);
    const std::vector<TPqControl*> sel = SelectedObjects(*page);
    if (sel.size() == 1) TableMouse(Button, Shift, 0, canvasPt, page);
    main.ShowProperty();
    UpdatePopupMenu(4);
    return;
  }

  setFocus();
  FOldScreenCursor = FCursorNumber;
  if (!FLeftDown) MouseState = msBrowsing;
  const TMouseState before = MouseState;
  bool found = false;
  switch (MouseState) {
  case msBrowsing: {
    const TPoint doc = CanvasToClient(canvasPt);
    TPqControl* obj = DControlAtPos(doc);
    TStretchHandle* handle = HandleAtPos(doc);
    MouseIsOnDiagramComp = (obj || handle) && Button == mbLeft;
    TPqControl* owner = handle ? handle->GetDControl() : nullptr;
    found = true;
    if (handle && Button == mbLeft && owner && !owner->HasRestriction(crNoResize)) {
      if (!(Shift & ssDouble)) FDControlClicked = owner;
      MouseState = msResizing;
      FHandle = handle;
      FDragStart = ClientToCanvas(handle->DiagramPoint());
      FOldDragPos = NoPoint;
      StartHandleMoving();
    } else if (obj) {
      if (!(Shift & ssDouble)) {
        FDControlClicked = obj;
        if (Button == mbLeft) {
          FDragStart = canvasPt;
          {
            TSelectionScope scope(*this);
            if (!(Shift & (ssShift | ssCtrl))) {
              if (!obj->GetSelected()) {
                UnselectAll();
                page->ClearSelecteds();
                obj->SetSelected(true);
              }
            } else if (Shift & ssCtrl) {
              obj->SetSelected(!obj->GetSelected());
            } else {
              obj->SetSelected(true);
            }
          }
          Repaint();
          main.ShowLocked(false);
          if (obj->HasRestriction(crNoMove)) {
            main.ShowLocked(true);
            SetCursorNumber(crNoDrop);
            return;
          }
          if (FLeftDown && !(Shift & ssCtrl)) {
            MouseState = msMoving;
            FOldDragPos = NoPoint;
            StartMoving();
          }
        } else if (Button == mbRight) {
          {
            TSelectionScope scope(*this);
            if (!obj->GetSelected()) {
              UnselectAll();
              page->ClearSelecteds();
              obj->SetSelected(true);
            }
          }
          Repaint();
        }
      }
    } else {
      UnselectAll();
      page->ClearSelecteds();
      Repaint();
      FDragStart = canvasPt;
      MouseState = msSelecting;
      SetCursorNumber(crDefault);
    }
    if (MouseState == msSelecting) {
      FCurRect = TRect();
      if (main.IsKeepToolDown()) MouseState = msInserting;
    }
    break;
  }
  case msToInsert:
  case msToDraw:
  case msDrawing:
    InsertingMouseDown(Shift, X, Y);
    break;
  default:
    break;
  }
  UpdateCommandStateAfterPress(found || before == msDrawing);
}

void TPqReportPmm::UpdateCommandStateAfterPress(bool Found) {
  if (!Found) return;
  TPqPage* page = Document().GetSelectedPage();
  if (!page) return;
  TSurfaceMainLink& main = MainLink();
  if (page->SelectedCount() == 0) {
    UpdatePopupMenu(0);
    return;
  }
  TPqControl* first = page->GetSelectedObject(0);
  if (auto* frame = dynamic_cast<TdCustomFrame*>(first)) {
    main.ShowTextOptions(frame->WordWrap, frame->Upturn,
                         frame->Art.Made() && frame->Art->Effect().FontEffect().GetEOutline());
    if (frame->LinkDB) {
      UpdatePopupMenu(2);
      return;
    }
    TTextCell* cell = frame->HasTextCells() ? frame->FirstTextCell() : nullptr;
    const bool rich = cell && cell->GetText().contains(QLatin1String("{\\rtf1\\ansi"));
    const bool richOpen = Document().InplaceRTF && Document().InplaceRTF->Showing;
    UpdatePopupMenu(rich ? (richOpen ? 6 : 7) : 1);
    main.ShowPictureState(frame->GetPicture() && !frame->GetPicture()->Empty());
  } else if (dynamic_cast<TCustomDiagramLine*>(first)) {
    UpdatePopupMenu(3);
  }
}

// ---- mouse move ----

void TPqReportPmm::MouseMove(TShiftState Shift, int X, int Y) {
  TSurfaceMainLink& main = MainLink();
  if (main.GetClipDrag()) {
    SetCursorNumber(crDrag);
    return;
  }
  if (FCursorNumber == crDrag) SetCursorNumber(crDefault);
  IsCursorOnGrid = false;
  if (OnMouseMove) OnMouseMove(&Document(), Shift, X, Y);

  if (const int tool = ToolCursor(Tool, Shift & ssLeft); tool >= 0) SetCursorNumber(tool);
  if (Tool == dtHand && (Shift & ssLeft)) {
    PanBy(X, Y);
    return;
  }
  int show = FCursorNumber > 0 ? FCursorNumber : int(crDefault);
  TPqPage* page = Document().GetSelectedPage();
  if (Tool == dtHand || (Shift & ssDouble) || !Document().HasOption(proCanSelect) ||
      !Document().HasOption(proCanDrag) || !page) {
    SetCursorNumber(show);
    return;
  }
  if (!(Shift & ssLeft)) MouseIsOnDiagramComp = false;
  const TPoint canvasPt(X, Y);

  if (IsTableToolCursor(show) && FLeftDown) {
    if (DragRectState == pdrsSelect && Shift == ssLeft)
      SelectRectMouse(mbLeft, Shift, 2, canvasPt, page);
    else if (DragRectState == pdrsMove && Shift == ssLeft)
      MoveRectMouse(mbLeft, Shift, 2, canvasPt, page);
    else if (!(FSelectDrag && FSelectRect.toQRect().contains(QPoint(canvasPt.X, canvasPt.Y))))
      TableToolMouse(mbLeft, Shift, 2, canvasPt, page);
    return;
  }

  const bool toolShown = IsInsertToolCursor(show) || IsOtherToolCursor(show);
  if (!toolShown) {
    if (TPqControl* t = TableMouse(mbLeft, Shift, 2, canvasPt, page)) {
      if (!MouseIsOnDiagramComp && MouseState != msMoving && IsTable(t) && MouseState != msSelecting &&
          MouseState != msInserting) {
        TableMouse(mbLeft, Shift, 2, canvasPt, page);
        return;
      }
      if (MouseState == msMoving) {
        if (ContinueMoving(X, Y)) show = crSizeAll;
        SetCursorNumber(show);
        return;
      }
    }
    // Hover: while the selection is dragged the objects under the mouse are the dragged ones;
    // nobody is told, and a move of many objects does not search the page on every step.
    if (MouseState != msMoving && MouseState != msResizing) {
      TPqControl* over = DControlAtPos(CanvasToClient(canvasPt));
      DoDControlMouseMove(over, Shift, X, Y);
      if (over) show = crSizeAll;
    }
    if (IsApplyedObj) {
      FLeftDown = false;
      MouseState = msBrowsing;
      IsApplyedObj = false;
    }
  }

  switch (MouseState) {
  case msBrowsing:
    if (TStretchHandle* h = HandleAtPos(CanvasToClient(canvasPt)))
      if (TPqControl* owner = h->GetDControl(); owner && !owner->HasRestriction(crNoResize))
        show = HandleCursor(*h);
    break;
  case msSelecting:
    if (FLeftDown) DrawRubberBand(X, Y, true);
    break;
  case msMoving:
    if (ContinueMoving(X, Y)) show = crSizeAll;
    break;
  case msResizing:
    ContinueHandleMoving(X, Y);
    if (FHandle) show = HandleCursor(*FHandle);
    break;
  case msToInsert:
  case msInserting:
  case msDrawing:
    InsertingMouseMove(Shift, X, Y, show);
    break;
  default:
    break;
  }
  SetCursorNumber(show);
}

void TPqReportPmm::PanBy(int X, int Y) {
  // The surface sits in a scrolling area: its scroll bars move by the mouse's way; where a bar
  // is at its end the grab point follows the mouse instead.
  QScrollArea* area = nullptr;
  for (QWidget* w = parentWidget(); w && !area; w = w->parentWidget())
    area = qobject_cast<QScrollArea*>(w);
  if (!area) return;
  QScrollBar* hb = area->horizontalScrollBar();
  QScrollBar* vb = area->verticalScrollBar();
  const int h0 = hb->value(), v0 = vb->value();
  hb->setValue(h0 - (X - FOldPosition.X));
  vb->setValue(v0 - (Y - FOldPosition.Y));
  if (hb->value() == h0) FOldPosition.X = X;
  if (vb->value() == v0) FOldPosition.Y = Y;
}

// ---- mouse release ----

void TPqReportPmm::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TSurfaceMainLink& main = MainLink();
  TMainFormLink& form = Document().FormLink();
  form.SetStatusText(1, Application.IsEnglish() ? QStringLiteral("Mouse: released")
                                                : QStringLiteral("마우스: 놓임"));
  main.SetMouseDown(false);

  if (main.GetClipDrag()) {
    // A sample dragged from a strip is dropped here.
    CopyDataToClipboard(true);
    const TPoint drop = CanvasToClient(TPoint(X, Y));
    DragDropPoint = drop;
    if (IsDM)
      main.InsertAddressSample();
    else
      DropFromClipboard(drop);
    main.SetClipDrag(false);
    SetCursorNumber(crDefault);
    return;
  }
  TPqPage* page = Document().GetSelectedPage();
  if (!page) return;
  if (Tool == dtHand || !Document().HasOption(proCanSelect)) return;
  if (MouseState == msMoving) FMoving = true;
  const TPoint canvasPt(X, Y);

  if (IsTableToolCursor(FCursorNumber)) {
    if (DragRectState == pdrsSelect) {
      SelectRectMouse(Button, Shift, 1, canvasPt, page);
      if (!IsTableToolCursor(FCursorNumber)) {
        if (InsertStyle != isDraw) ReportPenState = prpsNone;
        main.CheckSelectionCommand();
        main.ShowSelectionTool();
        SetCursorNumber(crDefault);
      }
    } else if (DragRectState == pdrsMove) {
      // The area's move and what the selection's linked copies take of it are one step to undo.
      TGesture gesture(Document());
      MoveRectMouse(Button, Shift, 1, canvasPt, page);
      LinkControlApply(gesture, TChange::Move);
    } else {
      TableToolMouse(Button, Shift, 1, canvasPt, page);
    }
    return;
  }

  FCellClick = false;
  // A release that places a new object is not the tables' business: their release returns to the
  // selection tool, which would lose the insertion button the follow-up and the repeat read.
  // A table dragged by its position mark is moved by the surface, which drops it below.
  const bool placing = MouseState == msInserting || MouseState == msDrawing;
  if (!placing && MouseState != msMoving) {
    // What the release changes of a table and what its linked copies take of it are one step.
    TGesture gesture(Document());
    std::optional<TChange> made;
    if (TableMouse(Button, Shift, 1, canvasPt, page, &made)) {
      const std::vector<TPqControl*> sel = SelectedObjects(*page);
      // The tables' copies take what this release made, and nothing when it made nothing of its
      // own; other objects selected beside them made nothing. A table whose twin records its move
      // or size keeps no entry of its own, so the carry is made whatever else is selected.
      if (!FCellClick && made)
        for (TPqControl* obj : sel)
          if (IsTable(obj)) gesture.Carry(*obj, *made);
      const bool allTables =
          !sel.empty() && std::all_of(sel.begin(), sel.end(), [](TPqControl* o) { return IsTable(o); });
      if (allTables) {
        UpdateGridFrameActions(ShownOf(&Document()));
        return;
      }
    }
  }

  FMoving = false;
  const TPoint doc = CanvasToClient(canvasPt);
  const TMouseState state = MouseState;
  switch (state) {
  case msSelecting: {
    FDragSelect = true;
    EndSelecting();
    SelectInRect(CanvasToClient(TRect(FDragStart, canvasPt)));
    if (page->SelectedCount() == 0) {
      DblClickPnt = canvasPt;
    } else {
      UpdatePopupMenu(1);
      main.ShowGroupSelected();
      if (page->SelectedCount() == 1) main.ShowProperty();
    }
    DoClickAndMouseUp(DControlAtPos(doc), Button, Shift, X, Y);
    break;
  }
  case msInserting:
    InsertingMouseUp(Shift, X, Y);
    break;
  case msMoving: {
    TPqControl* reference = page->SelectedCount() > 0 ? page->GetSelectedObject(0) : nullptr;
    if (reference && (std::abs(X - FDownPt.X) >= 5 || std::abs(Y - FDownPt.Y) >= 5)) {
      // Every box the drag moves, and every copy that follows, is one step.
      TGesture gesture(Document());
      EndMoving(X, Y, false);
      ShowFrameGeometry(reference);
      LinkControlApply(gesture, TChange::Move);
    } else {
      // A click: everything stays where it was.
      EndMoving(FDownPt.X, FDownPt.Y, false);
    }
    DoClickAndMouseUp(DControlAtPos(doc), Button, Shift, X, Y);
    FDragSelect = false;
    FDControlClicked = nullptr;
    return;
  }
  case msResizing: {
    TGesture gesture(Document());
    TPqControl* owner = FHandle ? FHandle->GetDControl() : nullptr;
    auto* frame = dynamic_cast<TdCustomFrame*>(owner);
    const double angle = frame ? frame->GetAngle() : 0;
    // Where each selected box stood: a grip on the left or top edge moves a box as well as sizing it.
    std::vector<std::pair<TdCustomFrame*, TPoint>> stood;
    for (TPqControl* obj : SelectedObjects(*page))
      if (auto* f = dynamic_cast<TdCustomFrame*>(obj)) stood.emplace_back(f, TPoint(f->Left, f->Top));
    EndHandleMoving(X, Y, false);
    if (frame) {
      ShowFrameGeometry(frame);
      if (frame->GetAngle() != angle) {
        LinkControlApply(gesture, TChange::Angle);
        main.ShowAngle(frame->GetAngle());
      } else {
        // A box with a template twin keeps no entry of its own, and the twin's entry of a size
        // gives back the size alone: the move goes first, so that undo brings the box and its
        // copies back to their place as well.
        for (const auto& [f, at] : stood)
          if (TPoint(f->Left, f->Top) != at) gesture.Carry(*f, TChange::Move);
        LinkControlApply(gesture, TChange::Bounds);
      }
    } else if (owner) {
      LinkControlApply(gesture, TChange::Bounds);
    }
    DoClickAndMouseUp(owner, Button, Shift, X, Y);
    break;
  }
  case msDrawing:
    StepDrawing(X, Y);
    break;
  default:
    break;
  }
  if (state == msInserting && !FDControlClicked) return;
  FDControlClicked = nullptr;
}

void TPqReportPmm::DoClickAndMouseUp(TPqControl* AObject, TMouseButton Button, TShiftState Shift, int X,
                                     int Y) {
  if (!AObject) return;
  if (AObject == FDControlClicked) DoDControlClick(AObject);
  DoDControlMouseUp(AObject, Button, Shift, X, Y);
}

void TPqReportPmm::ShowFrameGeometry(TPqControl* Obj) {
  auto* frame = dynamic_cast<TdCustomFrame*>(Obj);
  if (!frame) return;
  const TRect r = frame->GetBoundsRect();
  const int ppi = Document().DesignPixelsPerInch();
  const QString text = Application.IsEnglish() ? QStringLiteral("Position: %1, %2 mm; size: %3 x %4 mm")
                                               : QStringLiteral("개체 위치:(%1, %2); 개체 크기:(%3 x %4)");
  Document().FormLink().SetStatusText(2, text.arg(PixelsToMMText(r.Left, ppi), PixelsToMMText(r.Top, ppi),
                                                  PixelsToMMText(r.Width(), ppi),
                                                  PixelsToMMText(r.Height(), ppi)));
}

// ---- rubber band ----

void TPqReportPmm::DrawRubberBand(int X, int Y, bool Show) {
  TRect flushed;
  if (!FCurRect.IsEmpty()) {
    DrawXorFocusRect(BufferCanvas(), FCurRect);
    flushed = FCurRect;
    FCurRect = TRect();
  }
  if (Show) {
    FCurRect = TRect(std::min(FDragStart.X, X), std::min(FDragStart.Y, Y), std::max(FDragStart.X, X),
                     std::max(FDragStart.Y, Y));
    DrawXorFocusRect(BufferCanvas(), FCurRect);
    FlushBuffer(flushed.IsEmpty() ? FCurRect
                                  : TRect::fromQRect(flushed.toQRect().united(FCurRect.toQRect())));
  } else {
    Repaint();
  }
}

void TPqReportPmm::EndSelecting() {
  DrawRubberBand(0, 0, false);
  MouseState = msBrowsing;
}

// ---- moving ----

void TPqReportPmm::FindFollowers(const std::vector<TPqControl*>& Leaders) {
  FFollowers.clear();
  TPqPage* page = Document().GetSelectedPage();
  if (!page) return;
  // The linked copies on other labels: the same link name under another name. Looked up once per
  // drag, so that a move of many objects costs one pass over the page, not one per object.
  QHash<QString, int> byLink;
  for (int i = 0; i < int(Leaders.size()); ++i)
    if (!Leaders[i]->OnlyName.isEmpty() && !byLink.contains(Leaders[i]->OnlyName))
      byLink.insert(Leaders[i]->OnlyName, i);
  if (byLink.isEmpty()) return;
  for (int i = 0; i < page->Count(); ++i) {
    TPqControl* obj = page->GetObj(i);
    if (obj->GetSelected() || obj->OnlyName.isEmpty()) continue;
    const auto it = byLink.constFind(obj->OnlyName);
    if (it == byLink.constEnd()) continue;
    if (obj->Name == Leaders[*it]->Name) continue;
    FFollowers.push_back({obj, *it});
  }
}

void TPqReportPmm::StartMoving() {
  TPqPage* page = Document().GetSelectedPage();
  if (!page) return;
  const std::vector<TPqControl*> sel = SelectedObjects(*page);
  for (TPqControl* obj : sel) {
    if (IsTable(obj))
      TableDragMove(obj, FDownPt, dsDragEnter);
    else
      obj->BeginObjectDrag();
  }
  FindFollowers(sel);
  for (const TFollower& f : FFollowers)
    if (!IsTable(f.Object)) f.Object->BeginObjectDrag();
}

TPoint TPqReportPmm::GetMoveDelta(TPqControl* AObject, int X, int Y) const {
  if (!AObject || !AObject->GetSelected() || AObject->HasRestriction(crNoMove)) return TPoint(0, 0);
  return TPoint(Round((X - FDragStart.X) * 100.0 / Document().GetViewScale()),
                Round((Y - FDragStart.Y) * 100.0 / Document().GetViewScale()));
}

void TPqReportPmm::FillMoveInfos(int X, int Y, TControlMoveAction Action) {
  TPqPage* page = Document().GetSelectedPage();
  const int n = page ? page->SelectedCount() : 0;
  FControlMoveInfos.resize(n);
  // The move itself draws nothing: asking for the buffer then would bring it up to date, a whole
  // render of a buffer the drop has just marked stale, for no one.
  TCanvas* canvas = Action == caMoved ? nullptr : &BufferCanvas();
  for (int i = 0; i < n; ++i) {
    TControlMoveInfo& info = FControlMoveInfos[i];
    info.Canvas = canvas;
    info.Action = Action;
    if (Action == caDrawCursor || Action == caMoved)
      info.Delta = GetMoveDelta(page->GetSelectedObject(i), X, Y);
  }
}

void TPqReportPmm::MovePass(const TPoint& Point, bool Followers) {
  TPqPage* page = Document().GetSelectedPage();
  const int n = std::min<int>(page->SelectedCount(), int(FControlMoveInfos.size()));
  for (int i = 0; i < n; ++i) {
    TPqControl* obj = page->GetSelectedObject(i);
    if (IsTable(obj))
      TableDragMove(obj, Point, dsDragMove);
    else
      obj->MoveDrag(FControlMoveInfos[i]);
  }
  if (!Followers) return;
  for (const TFollower& f : FFollowers) {
    if (f.Leader >= n) continue;
    if (IsTable(f.Object)) {
      TableDragMove(f.Object, Point, dsDragMove);
    } else {
      TControlMoveInfo info = FControlMoveInfos[f.Leader];
      f.Object->MoveDrag(info);
    }
  }
}

bool TPqReportPmm::ContinueMoving(int X, int Y) {
  TPqPage* page = Document().GetSelectedPage();
  if (!page) return false;
  if (!IsNoPoint(FOldDragPos)) {
    FillMoveInfos(FOldDragPos.X, FOldDragPos.Y, caEraseCursor);
    MovePass(FOldDragPos, true);
  }
  FillMoveInfos(X, Y, caDrawCursor);
  MovePass(TPoint(X, Y), true);
  FOldDragPos = TPoint(X, Y);
  FlushBuffer(TRect(0, 0, width(), height()));
  return page->SelectedCount() > 0;
}

void TPqReportPmm::EndMoving(int X, int Y, bool Cancel) {
  TPqPage* page = Document().GetSelectedPage();
  if (page) {
    // The drag ends with the whole buffer rendered again (below), so its outlines are not wiped one
    // by one, each through a picture of its own: with many linked copies following, that was most
    // of a drop. Marked stale from here, the buffer cannot show them to a paint before then.
    if (!IsNoPoint(FOldDragPos)) Invalidate();
    if (!Cancel) {
      LockPositionUpdates();
      FillMoveInfos(X, Y, caMoved);
      const std::vector<TPqControl*> sel = SelectedObjects(*page);
      if (!sel.empty() && (FControlMoveInfos[0].Delta.X != 0 || FControlMoveInfos[0].Delta.Y != 0)) {
        TGesture gesture(Document());
        for (size_t i = 0; i < sel.size(); ++i) {
          TPqControl* obj = sel[i];
          gesture.Dragged(*obj, TChange::Move, [&] {
            if (IsTable(obj)) {
              // The gesture records the move, or the table's twin on the template does: the
              // table's own writer adds no entry, which a redo would replay a second time.
              TEditScope quiet(Document(), TEditMode::Quiet);
              TableDragMove(obj, TPoint(X, Y), dsDragLeave);
            } else
              obj->MoveDrag(FControlMoveInfos[i]);
          });
        }
      }
      UnlockPositionUpdates();
    }
  }
  FFollowers.clear();
  FOldDragPos = NoPoint;
  MouseState = msBrowsing;
  SetCursorNumber(FOldScreenCursor);
  Invalidate();
}

// ---- reshaping by a handle ----

void TPqReportPmm::StartHandleMoving() {
  TPqControl* owner = FHandle ? FHandle->GetDControl() : nullptr;
  if (!owner) return;
  owner->BeginHandleDrag();
  FindFollowers({owner});
  for (const TFollower& f : FFollowers)
    f.Object->BeginHandleDrag();
}

void TPqReportPmm::FillHandleMoveInfo(int X, int Y, THandleMoveAction Action) {
  FHandleMoveInfo.AHandle = FHandle;
  FHandleMoveInfo.Canvas = &BufferCanvas();
  FHandleMoveInfo.Action = Action;
  FHandleMoveInfo.AnchorPoint = nullptr;
  if (Action == haDrawCursor || Action == haMoved)
    FHandleMoveInfo.Delta = TPoint(Round((X - FDownPt.X) * 100.0 / Document().GetViewScale()),
                                   Round((Y - FDownPt.Y) * 100.0 / Document().GetViewScale()));
}

void TPqReportPmm::HandlePass(bool Followers) {
  TPqControl* owner = FHandle ? FHandle->GetDControl() : nullptr;
  if (!owner) return;
  owner->DragHandle(FHandleMoveInfo);
  if (!Followers) return;
  for (const TFollower& f : FFollowers) {
    if (OnDotNum < 0 || OnDotNum >= f.Object->Handles->Count()) continue;
    THandleMoveInfo info = FHandleMoveInfo;
    info.AHandle = f.Object->Handles->Items(OnDotNum);
    f.Object->DragHandle(info);
  }
}

void TPqReportPmm::ContinueHandleMoving(int X, int Y) {
  if (!FHandle) return;
  if (!IsNoPoint(FOldDragPos)) {
    FillHandleMoveInfo(FOldDragPos.X, FOldDragPos.Y, haEraseCursor);
    HandlePass(true);
  }
  FillHandleMoveInfo(X, Y, haDrawCursor);
  HandlePass(true);
  FOldDragPos = TPoint(X, Y);
  FlushBuffer(TRect(0, 0, width(), height()));
}

void TPqReportPmm::EndHandleMoving(int X, int Y, bool Cancel) {
  TPqControl* owner = FHandle ? FHandle->GetDControl() : nullptr;
  if (owner && !IsNoPoint(FOldDragPos)) {
    // The bounds keep a frame's size and angle but not its place: a grip on the left or top edge
    // moves the frame too, and undo must bring that back as well, so the whole object is kept.
    const TChange group = dynamic_cast<TdCustomFrame*>(owner) ? TChange::Whole : TChange::Bounds;
    auto reshape = [&] {
      FillHandleMoveInfo(FOldDragPos.X, FOldDragPos.Y, haEraseCursor);
      HandlePass(true);
      if (!Cancel) {
        FillHandleMoveInfo(X, Y, haMoved);
        HandlePass(false);
      }
    };
    if (Cancel) {
      reshape();
    } else {
      TGesture gesture(Document());
      gesture.Dragged(*owner, group, reshape);
    }
  }
  FFollowers.clear();
  FOldDragPos = NoPoint;
  FHandle = nullptr;
  MouseState = msBrowsing;
  SetCursorNumber(FOldScreenCursor);
  Invalidate();
}

// ---- keys ----

void TPqReportPmm::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_SHIFT) Document().ShiftDown = true;
  FShiftState = Shift;
  const TShiftState keys = KeysOf(Shift);
  if (keys == ssCtrl) {
    if (Key == 'C')
      CopyToClipboard();
    else if (Key == 'X')
      CutToClipboard();
    else if (Key == 'V')
      PasteFromClipboard(false, QString());
  } else if (keys == 0 && Key == VK_BACK) {
    ClearSelectedCells();
  } else if (keys == 0 && Key == VK_DELETE) {
    ClearCellsOrDeleteTable(true);
  } else if (TPqPage* page = Document().GetSelectedPage()) {
    for (TPqControl* obj : SelectedObjects(*page))
      if (page->IndexOfSelecteds(obj) >= 0) obj->KeyDown(Key, Shift);
  }
  if (OnKeyDown) OnKeyDown(&Document(), Key, Shift);
}

void TPqReportPmm::KeyPress(QChar& Key) {
  if (KeysOf(FShiftState) != ssCtrl)
    if (TPqPage* page = Document().GetSelectedPage())
      for (TPqControl* obj : SelectedObjects(*page))
        if (page->IndexOfSelecteds(obj) >= 0) obj->KeyPress(Key);
}

void TPqReportPmm::KeyUp(Word& Key, TShiftState Shift) {
  if (Key == VK_SHIFT) Document().ShiftDown = false;
  if (TPqPage* page = Document().GetSelectedPage())
    for (TPqControl* obj : SelectedObjects(*page))
      if (page->IndexOfSelecteds(obj) >= 0) obj->KeyUp(Key, Shift);
}

void TPqReportPmm::ClearCellsOrDeleteTable(bool ADeleteTable) {
  TPqPage* page = Document().GetSelectedPage();
  if (!page || page->SelectedCount() == 0) return;
  TPqControl* first = page->GetSelectedObject(0);
  if (!IsTable(first)) return;
  if (ClearTableCells(first)) return;
  if (!ADeleteTable) return;
  if (auto* grid = dynamic_cast<TDrawGrid*>(first))
    TDrawGrid::RemoveFromPage(grid);
  else
    page->DeletePage(page->IndexOf(first));
  Invalidate();
}

bool TPqReportPmm::CloseInplaceEditors() {
  const bool open = (FInplaceMemo && FInplaceMemo->isVisible()) || (FInplaceRTF && FInplaceRTF->isVisible());
  if (!open) return false;
  // The memo's font, shown at the zoom, goes back to the object at 100 % as it is written back.
  // What the editor wrote and the copies' share of it are one step to undo. The copies take the
  // text when the person agrees to it as the editor closes; an earlier change is not handed on
  // again, nor the text against a No.
  TGesture gesture(Document());
  CloseEditor(true);
  CloseRTFEditor(true);
  return true;
}
