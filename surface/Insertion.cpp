// Placing new objects on the design surface: the pending object of an insertion tool follows a
// dragged rectangle or a path drawn point by point, and becomes part of the page (named,
// selected, recorded for undo) when the drag or the path ends. Also the surface's double click,
// which edits the selection or makes a text box on an empty label.
#include "surface/PqReportPmm.h"

#include "document/EditScope.h"
#include "document/LabelCells.h"
#include "document/LabelSize.h"
#include "document/MainFormLink.h"
#include "document/frames/Frame.h"
#include "document/frames/Line.h"
#include "document/objects/Registry.h"
#include "document/pages/Page.h"
#include "document/pages/Pages.h"
#include "job/Gesture.h"
#include "platform/Application.h"
#include "platform/Canvas.h"
#include "surface/SurfaceLink.h"

#include <QApplication>
#include <algorithm>
#include <cstdlib>

namespace {

// The box tools in the order a pressed one is looked for when a box is placed or the tool
// starts again.
constexpr TBoxTool PlacedOrder[] = {TBoxTool::CircleText, TBoxTool::RichText, TBoxTool::Picture,
                                    TBoxTool::Barcode, TBoxTool::Serial};
constexpr TBoxTool RestartOrder[] = {TBoxTool::CircleText, TBoxTool::RichText, TBoxTool::Picture,
                                     TBoxTool::Serial, TBoxTool::Barcode};

bool IsRichText(TPqControl* Obj) {
  TTextCell* cell = Obj && Obj->HasTextCells() ? Obj->FirstTextCell() : nullptr;
  return cell && cell->GetText().contains(QLatin1String("{\\rtf1\\ansi"));
}

int Sign(int V) {
  return V < 0 ? -1 : 1;
}

} // namespace

// ---- starting ----

void TPqReportPmm::StartInsertingControl(const QString& ADControlID) {
  TRegDControl* reg = RegDControls().FindByID(ADControlID);
  TDControlClass cls = reg ? reg->DControlClass : nullptr;
  if (!cls || !cls->Create) cls = ClassOf<TdCustomFrame>();
  FInsertDControl.reset();
  FInsertDControl = CreateInsertControl(cls, ADControlID);
  MouseState = FInsertDControl ? FInsertDControl->InsertingMouseState() : msBrowsing;
}

void TPqReportPmm::StartInsertingControl(TDControlClass AClass) {
  if (!AClass || !AClass->Create) AClass = ClassOf<TdCustomFrame>();
  FInsertDControl.reset();
  FInsertDControl = CreateInsertControl(AClass, QString());
  MouseState = FInsertDControl ? FInsertDControl->InsertingMouseState() : msBrowsing;
}

// ---- the mouse while inserting ----

void TPqReportPmm::InsertingMouseDown(TShiftState Shift, int X, int Y) {
  switch (MouseState) {
  case msToInsert:
    UnselectAll();
    Repaint();
    FDragStart = TPoint(X, Y);
    MouseState = msInserting;
    FOldDragPos = NoPoint;
    break;
  case msToDraw:
    UnselectAll();
    Repaint();
    FDragStart = TPoint(X, Y);
    MouseState = msDrawing;
    FOldDragPos = NoPoint;
    StartDrawing(FDragStart.X, FDragStart.Y);
    break;
  case msDrawing:
    if (!(Shift & ssDouble)) break;
    EndDrawing(X, Y, false);
    if (MainLink().IsKeepToolDown()) {
      RepeatInsertion();
    } else {
      MainLink().ShowSelectionTool();
      SetCursorNumber(crDefault);
    }
    break;
  default:
    break;
  }
}

void TPqReportPmm::InsertingMouseMove(TShiftState Shift, int X, int Y, int& Cursor) {
  if (MouseState == msInserting) {
    ConstrainInsertPoint(Shift, X, Y);
    if (ContinueInserting(X, Y)) Cursor = crHandPoint;
  } else if (MouseState == msDrawing) {
    ContinueDrawing(X, Y);
  }
}

void TPqReportPmm::ConstrainInsertPoint(TShiftState Shift, int& X, int& Y) const {
  const QString id = FInsertDControl ? FInsertDControl->DControlID : QString();
  const int dX = X - FDownPt.X, dY = Y - FDownPt.Y;
  if (id.compare(QLatin1String("TBeeLine"), Qt::CaseInsensitive) == 0) {
    if (Shift & ssShift)
      Y = FDownPt.Y;
    else if (Shift & ssCtrl)
      X = FDownPt.X;
    return;
  }
  if (!id.isEmpty() && QStringLiteral("TPolyLine, TArc, TBezier").contains(id, Qt::CaseInsensitive)) return;
  // A square keeps the side of the press the mouse is on: dragged up or left, it grows that way.
  if (Shift & ssShift) {
    if (std::abs(dY) < std::abs(dX))
      Y = FDownPt.Y + Sign(dY) * std::abs(dX);
    else if (std::abs(dX) < std::abs(dY))
      X = FDownPt.X + Sign(dX) * std::abs(dY);
  } else if (Shift & ssCtrl) {
    if (std::abs(dY) < std::abs(dX))
      X = FDownPt.X + Sign(dX) * std::abs(dY);
    else if (std::abs(dX) < std::abs(dY))
      Y = FDownPt.Y + Sign(dY) * std::abs(dX);
  }
}

bool TPqReportPmm::FillInsertInfo(int X, int Y, TControlInsertAction Action) {
  TControlInsertInfo& info = FControlInsertInfo;
  info.Diagram = Document().GetSelectedPage();
  info.Canvas = &BufferCanvas();
  info.Action = Action;
  info.P1 = CanvasToClient(FDownPt);
  if (Action == iaDrawCursor || Action == iaInserted) info.P2 = CanvasToClient(TPoint(X, Y));
  info.Clicked = std::abs(info.P1.X - info.P2.X) <= 10 && std::abs(info.P1.Y - info.P2.Y) <= 10;
  return info.Clicked;
}

bool TPqReportPmm::ContinueInserting(int X, int Y) {
  if (!FInsertDControl) return false;
  if (!IsNoPoint(FOldDragPos)) {
    FillInsertInfo(FOldDragPos.X, FOldDragPos.Y, iaEraseCursor);
    FInsertDControl->InsertDrag(FControlInsertInfo);
  }
  FillInsertInfo(X, Y, iaDrawCursor);
  FInsertDControl->InsertDrag(FControlInsertInfo);
  FOldDragPos = TPoint(X, Y);
  FlushBuffer(TRect(0, 0, width(), height()));
  // The surface offers no anchors to a line being inserted, so none is ever caught.
  return false;
}

void TPqReportPmm::InsertingMouseUp(TShiftState Shift, int X, int Y) {
  TSurfaceMainLink& main = MainLink();
  if (TPqControl* obj = FInsertDControl.get()) {
    if (dynamic_cast<TdCustomFrame*>(obj))
      UpdatePopupMenu(IsRichText(obj) ? (Document().InplaceRTF && Document().InplaceRTF->Showing ? 6 : 7)
                                      : 1);
    else if (dynamic_cast<TCustomDiagramLine*>(obj))
      UpdatePopupMenu(3);
  }
  // Circular texts, pictures, barcodes and numbers are recorded by the command that fills them.
  TEditScope placing(Document(), TEditMode::Keep);
  const bool filledLater = main.IsToolDown(TBoxTool::CircleText) || main.IsToolDown(TBoxTool::Picture) ||
                           main.IsToolDown(TBoxTool::Barcode) || main.IsToolDown(TBoxTool::Serial);
  if (filledLater) placing.Switch(TEditMode::Quiet);
  main.ReleaseShapeTextButton();
  main.Enable3D(false);
  ConstrainInsertPoint(Shift, X, Y);
  // A box that the command filling it takes away again (a picture that was cancelled or could
  // not be read) leaves the document as it was, unchanged included; one it replaced with what it
  // made (a numbered run, a barcode copied over labels) leaves it changed. So the command starts
  // from the document as it was before the box, and the box itself counts only where it stays.
  const bool wasModified = Document().Store->GetModified();
  const TPqControl* placed = FInsertDControl.get();
  TPqPage* placedOn = Document().GetSelectedPage();
  EndInserting(X, Y, false);
  const bool placedModified = Document().Store->GetModified();
  main.ChooseSelectionTool();

  for (TBoxTool tool : PlacedOrder) {
    if (!main.IsToolDown(tool)) continue;
    if (tool == TBoxTool::CircleText) {
      TPqPage* page = Document().GetSelectedPage();
      if (page && page->SelectedCount() == 1)
        if (auto* frame = dynamic_cast<TdCustomFrame*>(page->GetSelectedObject(0)))
          frame->SetWordWrap(std::abs(X - FDownPt.X) > 20 || std::abs(Y - FDownPt.Y) > 20);
    }
    if (placed) Document().Store->SetModified(wasModified);
    main.FillNewBox(tool);
    if (placed && placedOn && Document().GetPages()->IndexOf(placedOn) >= 0) {
      if (placedOn->IndexOf(placed) >= 0) {
        if (placedModified) Document().Store->SetModified(true);
      } else if (placedOn->SelectedCount() == 0) {
        // The commands were set for the box; with it gone they follow the page it left.
        UpdatePopupMenu(0);
      }
    }
    break;
  }

  if (main.IsKeepToolDown()) {
    MouseState = msInserting;
    RepeatInsertion();
  } else {
    main.ShowSelectionTool();
  }
  if (filledLater || !placing.OuterRecords()) main.ShowProperty();
}

void TPqReportPmm::ApplyInsertDefaults(TPqControl* Obj) {
  auto* frame = dynamic_cast<TdCustomFrame*>(Obj);
  if (!frame) return;
  const TSurfaceMainLink& main = MainLink();
  if (main.IsToolDown(TBoxTool::CircleText)) {
    frame->SetAlHorzPos(tpqLeftJustify);
    frame->SetAlVertPos(tlTop);
    frame->SetTransparent(true);
    frame->Frame->SetVisible(false);
    frame->Upturn = true;
    frame->WordWrap = false;
    frame->SetTag(1);
    if (TPqPage* page = Document().GetSelectedPage(); page && page->GetLabelSize()) {
      const TIndexLabelSize& ls = *page->GetLabelSize();
      const TRect r = frame->GetBoundsRect();
      // One label, in the document's own pixels: a document stored at another resolution
      // measures its labels in those.
      const double dpi = Document().DesignPixelsPerInch();
      frame->SetBounds(r.Left, r.Top, Round(ls.GetWidth() * dpi), Round(ls.GetHeight() * dpi));
    }
    frame->SetReserve(srEllipseTopOut);
  } else if (main.IsToolDown(TBoxTool::RichText)) {
    frame->SetAlHorzPos(tpqLeftJustify);
    frame->SetAlVertPos(tlTop);
    frame->SetTransparent(true);
    frame->Frame->SetVisible(false);
    frame->SetWordWrap(false);
    frame->SetTag(5);
    // A drag gives the box the size dragged. A click gives it one label, where its text is going
    // to stand: from the point clicked it reaches no further than the label clicked, since past
    // its edges the text would print on the next label.
    TPqPage* page = Document().GetSelectedPage();
    if (FControlInsertInfo.Clicked && page && page->GetLabelSize()) {
      const TRect r = frame->GetBoundsRect();
      const double dpi = Document().DesignPixelsPerInch();
      int w = Round(page->GetLabelSize()->GetWidth() * dpi);
      int h = Round(page->GetLabelSize()->GetHeight() * dpi);
      if (const auto label = LabelCellHolding(Document().ShownDocument(), r.Left, r.Top)) {
        w = std::max(1, std::min(w, Round(label->X) + label->Width - r.Left));
        h = std::max(1, std::min(h, Round(label->Y) + label->Height - r.Top));
      }
      frame->SetBounds(r.Left, r.Top, w, h);
    }
  } else if (main.IsToolDown(TBoxTool::Picture)) {
    frame->Frame->SetVisible(false);
    frame->SetTag(2);
  } else if (main.IsToolDown(TBoxTool::Serial)) {
    frame->SetTransparent(true);
    frame->Frame->SetVisible(false);
    frame->SetTag(3);
  } else if (main.IsToolDown(TBoxTool::Barcode)) {
    frame->SetTransparent(true);
    frame->Frame->SetVisible(false);
    frame->SetTag(4);
  }
}

void TPqReportPmm::AttachNewObject(TPqControl* Obj) {
  TPqPage* page = Document().GetSelectedPage();
  // One generator hands out link names: two objects made in the same second are not linked
  // copies of each other.
  Obj->SetOnlyName(NewOnlyName(&Document()));
  page->AddObject(Obj);
  Obj->SetDiagram(page);
  {
    BeginSelectionChange();
    Obj->SetSelected(true);
    EndSelectionChange();
  }
  TGesture gesture(Document());
  gesture.Placed(*Obj);
}

void TPqReportPmm::EndInserting(int XPos, int YPos, bool Cancel) {
  if (TPqControl* obj = FInsertDControl.get()) {
    if (!IsNoPoint(FOldDragPos)) {
      FillInsertInfo(FOldDragPos.X, FOldDragPos.Y, iaEraseCursor);
      obj->InsertDrag(FControlInsertInfo);
    }
    FillInsertInfo(XPos, YPos, iaInserted);
    obj->InsertDrag(FControlInsertInfo);
    if (Cancel || !Document().GetSelectedPage()) {
      FInsertDControl.reset();
    } else {
      ApplyInsertDefaults(obj);
      AttachNewObject(FInsertDControl.release());
    }
  }
  FOldDragPos = NoPoint;
  FInsertDControl.reset();
  MouseState = msBrowsing;
  SetCursorNumber(FOldScreenCursor);
  Invalidate();
}

void TPqReportPmm::RepeatInsertion() {
  TSurfaceMainLink& main = MainLink();
  for (TBoxTool tool : RestartOrder)
    if (main.IsToolDown(tool)) {
      main.StartTool(tool);
      return;
    }
  if (main.IsShapeToolDown()) {
    ReportPenState = prpsNone;
    InsertStyle = isInsert;
    const QString hint = main.ShapeToolHint();
    const int open = hint.indexOf(QLatin1Char('('));
    // Before a kind was chosen from the palette the shape button draws lines.
    if (open < 0) {
      main.StartLineTool();
      return;
    }
    const QString kind = hint.mid(open + 1, hint.size() - open - 2);
    Tool = main.SeriesLabNum() != 0 ? dtShape : dtLine;
    StartInsertingControl(QStringLiteral("T") + kind);
  }
}

// ---- drawing a path ----

void TPqReportPmm::FillDrawInfo(int X, int Y, TControlDrawAction Action) {
  TControlDrawInfo& info = FControlDrawInfo;
  info.Diagram = Document().GetSelectedPage();
  info.Canvas = &BufferCanvas();
  info.Action = Action;
  info.P1 = CanvasToClient(FDragStart);
  if (Action == daDrawCursor || Action == daStep || Action == daInserted)
    info.P2 = CanvasToClient(TPoint(X, Y));
}

void TPqReportPmm::StartDrawing(int X, int Y) {
  if (!FInsertDControl) return;
  FillDrawInfo(X, Y, daStart);
  FInsertDControl->DrawDrag(FControlDrawInfo);
}

void TPqReportPmm::ContinueDrawing(int X, int Y) {
  if (!FInsertDControl) return;
  if (!IsNoPoint(FOldDragPos)) {
    FillDrawInfo(FOldDragPos.X, FOldDragPos.Y, daEraseCursor);
    FInsertDControl->DrawDrag(FControlDrawInfo);
  }
  FillDrawInfo(X, Y, daDrawCursor);
  FInsertDControl->DrawDrag(FControlDrawInfo);
  FOldDragPos = TPoint(X, Y);
  FlushBuffer(TRect(0, 0, width(), height()));
}

void TPqReportPmm::StepDrawing(int X, int Y) {
  if (!FInsertDControl) return;
  const TPoint p = CanvasToClient(TPoint(X, Y)), start = CanvasToClient(FDragStart);
  if (std::abs(p.X - start.X) <= 5 && std::abs(p.Y - start.Y) <= 5) return;
  if (!IsNoPoint(FOldDragPos)) {
    FillDrawInfo(FOldDragPos.X, FOldDragPos.Y, daEraseCursor);
    FInsertDControl->DrawDrag(FControlDrawInfo);
  }
  FillDrawInfo(X, Y, daStep);
  FInsertDControl->DrawDrag(FControlDrawInfo);
  FlushBuffer(TRect(0, 0, width(), height()));
  FOldDragPos = NoPoint;
  FDragStart = TPoint(X, Y);
}

void TPqReportPmm::EndDrawing(int X, int Y, bool Cancel) {
  if (TPqControl* obj = FInsertDControl.get()) {
    if (!IsNoPoint(FOldDragPos)) {
      FillDrawInfo(FOldDragPos.X, FOldDragPos.Y, daEraseCursor);
      obj->DrawDrag(FControlDrawInfo);
    }
    FillDrawInfo(X, Y, daInserted);
    obj->DrawDrag(FControlDrawInfo);
    if (Cancel || !Document().GetSelectedPage())
      FInsertDControl.reset();
    else
      AttachNewObject(FInsertDControl.release());
  }
  FOldDragPos = NoPoint;
  FInsertDControl.reset();
  MouseState = msBrowsing;
  Tool = dtSelect;
  SetCursorNumber(FOldScreenCursor);
  Invalidate();
}

// ---- double click ----

void TPqReportPmm::DblClick() {
  TPqPage* page = Document().GetSelectedPage();
  // While a path is drawn the double click ends it; while a box is placed it is the box's click.
  const bool placing = MouseState == msToDraw || MouseState == msDrawing || MouseState == msToInsert ||
                       MouseState == msInserting;
  if (page && !placing && (Document().HasOption(proCanSelect) || Document().HasOption(proCanDrag))) {
    TSurfaceMainLink& main = MainLink();
    if (page->SelectedCount() > 0) {
      bool done = false;
      std::vector<TPqControl*> selected;
      for (int i = 0; i < page->SelectedCount(); ++i)
        selected.push_back(page->GetSelectedObject(i));
      for (TPqControl* obj : selected) {
        if (IsTable(obj)) {
          if (obj->PtInSubassembly(FDownPt)) {
            main.ChooseSelectionTool();
            obj->DblClick(FDownPt);
            done = true;
            break;
          }
        } else if (dynamic_cast<TdCustomFrame*>(obj)) {
          main.ChooseSelectionTool();
          main.EditSelectedText();
        } else if (dynamic_cast<TCustomDiagramLine*>(obj)) {
          main.ChooseSelectionTool();
          obj->EditText();
        }
      }
      if (!done)
        for (int i = page->Count() - 1; i >= 0; --i) {
          TPqControl* obj = page->GetObj(i);
          if (!obj->GetSelected() && obj->PtInSubassembly(FDownPt)) {
            obj->DblClick(FDownPt);
            break;
          }
        }
    } else {
      const bool english = Application.IsEnglish();
      const QString text = english ? QStringLiteral("Do you want to enter text on this label?\r\n\r\n"
                                                    "[Yes: make a text box of this label's size\r\n"
                                                    " No: make a text box at this point\r\n"
                                                    " Cancel: do nothing]")
                                   : QStringLiteral("이 라벨에 문자열을 입력하시겠습니까?\r\n\r\n"
                                                    "[예: 이 라벨 크기로 입력상자를 만듭니다\r\n"
                                                    " 아니오: 이 지점에 입력상자를 만듭니다\r\n"
                                                    " 취소: 작업을 하지 않습니다]");
      const int answer = Document().FormLink().MessageBox(
          text, english ? QStringLiteral("Text input") : QStringLiteral("문자열 입력"),
          MB_YESNOCANCEL | MB_ICONQUESTION);
      if (answer == IDYES || answer == IDNO) {
        main.StartTool(TBoxTool::RichText);
        if (answer == IDYES) DblClickPnt = FindLabelCellAt(DblClickPnt.X, DblClickPnt.Y);
        MouseDown(mbLeft, ssLeft, DblClickPnt.X, DblClickPnt.Y);
        MouseUp(mbLeft, 0, DblClickPnt.X, DblClickPnt.Y);
        QApplication::processEvents();
      }
    }
  }
}

TPoint TPqReportPmm::FindLabelCellAt(int X, int Y) const {
  const double zoom = Document().GetViewScale() / 100.0;
  const TPoint origin = CanvasOrigin();
  if (zoom <= 0) return TPoint(X, Y);
  const auto hit = LabelCellHolding(Document().ShownDocument(), (X - origin.X) / zoom, (Y - origin.Y) / zoom,
                                    1, TLabelReach::PageEdge);
  if (!hit) return TPoint(X, Y);
  return TPoint(Round(hit->X * zoom + origin.X), Round(hit->Y * zoom + origin.Y));
}
