// Copies of an object over a run of labels, made without a window: whoever shows the sheets hands
// in how a sheet is added and hears how far the run has come.
#include "job/CopiesOverLabels.h"

#include "base/PqIni.h"
#include "base/ValueStream.h"
#include "document/Document.h"
#include "document/EditScope.h"
#include "document/LabelCells.h"
#include "document/Store.h"
#include "document/barcode/Barcode.h"
#include "document/frames/Frame.h"
#include "document/frames/Line.h"
#include "document/frames/Polygon.h"
#include "document/objects/ObjectPage.h"
#include "document/pages/ObjectRecord.h"
#include "document/pages/Page.h"
#include "document/pages/Pages.h"
#include "job/Gesture.h"
#include "job/LabelJob.h"
#include "platform/Classes.h"
#include "tables/DrawGrid.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace {

int RoundX(double V) {
  return int(std::lround(V));
}

enum class TCopyKind { None, Table, Polygon, Frame, Line };

TCopyKind KindOf(const TPqControl* O) {
  if (dynamic_cast<const TDrawGrid*>(O)) return TCopyKind::Table;
  if (dynamic_cast<const TCustomPolygonBlock*>(O)) return TCopyKind::Polygon;
  if (dynamic_cast<const TdCustomFrame*>(O)) return TCopyKind::Frame;
  if (dynamic_cast<const TCustomDiagramLine*>(O)) return TCopyKind::Line;
  return TCopyKind::None;
}

// Older copies of a kind are removed by their kind's family: boxes take polygons along (a polygon
// is a box), lines and tables only their own.
bool SameFamily(TCopyKind Kind, const TPqControl* O) {
  const TCopyKind k = KindOf(O);
  switch (Kind) {
  case TCopyKind::Frame:
    return k == TCopyKind::Frame || k == TCopyKind::Polygon;
  case TCopyKind::Polygon:
    return k == TCopyKind::Polygon;
  default:
    return k == Kind;
  }
}

void LeftTopOfLine(TCustomDiagramLine& L, double& X, double& Y) {
  X = Y = -1.0;
  for (int i = 0; i < L.Handles->Count(); ++i) {
    const TStretchHandle* h = L.Handles->Items(i);
    if (X < 0 || h->GetOrX() < X) X = h->GetOrX();
    if (Y < 0 || h->GetOrY() < Y) Y = h->GetOrY();
  }
  X = std::max(X, 0.0);
  Y = std::max(Y, 0.0);
}

void ClearKindFlags(TPqControl& O) {
  O.IsZipBar = O.IsBarcode = O.IsZipcode = O.IsSerialNum = O.IsSerialBarcode = false;
}

// The in-memory transfer image: the class name and the whole record of the source.
QByteArray TransferImage(TPqControl& Source) {
  TMemoryStream s;
  {
    TPqWriterStream w(s, true);
    w.WriteStringW(Source.ClassName());
    Source.SaveToStream(w, 0);
  }
  return s.Bytes();
}

// A new object of the image's kind on Page, read from the image. A table's record has no name:
// it is named before reading.
TPqControl* MakeFromImage(const QByteArray& Image, TPqPage& Page, const std::function<QString()>& TableName) {
  TMemoryStream s(Image);
  s.SetPosition(0);
  TPqReaderStream r(s);
  return ReadObjectRecord(r, Page, TableName);
}

// The default name's stem of an object's kind: its class name without the leading T.
QString NameBase(const TPqControl& O) {
  QString base = O.ClassName();
  if (base.startsWith(QLatin1Char('T'))) base.remove(0, 1);
  return base;
}

// Whoever shows the run hears that its copies start, and that they ended, whatever ends them.
class TRunShown {
public:
  explicit TRunShown(const TCopyRunHooks& Hooks) : FHooks(Hooks) {
    if (FHooks.Begins) FHooks.Begins();
  }
  ~TRunShown() {
    if (FHooks.Ends) FHooks.Ends();
  }
  TRunShown(const TRunShown&) = delete;
  TRunShown& operator=(const TRunShown&) = delete;

private:
  const TCopyRunHooks& FHooks;
};

void EnsureSheets(TPqCustomReportPmm& Shown, int Count, const std::function<void()>& AddSheet) {
  while (Shown.GetPages()->Count() < Count) {
    const int before = Shown.GetPages()->Count();
    if (AddSheet) AddSheet();
    if (Shown.GetPages()->Count() <= before) throw std::runtime_error("no sheet could be added");
  }
}

} // namespace

TPointX LabelCorner(const TPqCustomReportPmm& Shown, int Row, int Col, const TPointX& Gap) {
  double x = 0, y = 0;
  LabelCellPosition(&Shown, Row, Col, Gap.X, Gap.Y, x, y);
  return TPointX(x, y);
}

TPointX LabelAtPoint(TPqCustomReportPmm& Shown, int& LabelNo, int X, int Y) {
  LabelNo = 1;
  TPqPage* page = Shown.GetSelectedPage();
  const TIndexLabelSize* ls = page ? page->GetLabelSize() : nullptr;
  const auto hit = LabelCellHolding(&Shown, X, Y, 1, TLabelReach::PageEdge);
  if (!ls || !hit) return TPointX(0, 0);
  LabelNo = hit->Position + ls->fRows * ls->fColumns * Shown.GetPageIndex();
  return TPointX(X - RoundX(hit->X), Y - RoundX(hit->Y));
}

TCopyRunResult CopyObjectToLabels(TPqCustomReportPmm& Shown, TPqCustomReportPmm* Template, TPqControl& Copied,
                                  const TLabelRange& Range, int SizeMode, bool PlacedInLabel,
                                  const TCopyRunHooks& Hooks) {
  TCopyRunResult result;
  TPqControl* Source = &Copied;
  const TCopyKind kind = KindOf(Source);
  TPqPage* startPage = Shown.GetSelectedPage();
  if (kind == TCopyKind::None || !startPage || !startPage->GetLabelSize() || Range.FromLabel < 1 ||
      Range.EndLabel < Range.FromLabel) {
    result.Error = QStringLiteral("nothing to copy");
    return result;
  }
  const int startIndex = Shown.GetPageIndex();
  const int pagesBefore = Shown.GetPages()->Count();
  TIndexLabelSize& ls = *startPage->GetLabelSize();
  const int rows = std::max<int>(1, ls.fRows), cols = std::max<int>(1, ls.fColumns);
  const int perSheet = rows * cols;
  const double dpi = Shown.DesignPixelsPerInch();
  const QString oldName = Source->OnlyName;
  auto* frame = dynamic_cast<TdCustomFrame*>(Source);
  const TRect oldBounds = frame ? frame->GetBoundsRect() : TRect();

  // Every copy of the run is one step; the gesture closes after the scope has put the switches back
  // and the sheets are shown again.
  TGesture gesture(Shown);
  const TRunShown shown(Hooks);
  TEditScope edit(*Shown.Store, TEditMode::Quiet);

  // What was made and taken away, so that a failure puts everything back.
  struct TTaken {
    TPqPage* Page;
    int Index;
    std::unique_ptr<TPqControl> Object;
  };
  std::vector<std::pair<TPqPage*, TPqControl*>> made;
  std::vector<TTaken> taken;
  auto takeAway = [&](TPqPage& Page, int Index) {
    TPqControl* o = Page.GetObj(Index);
    Page.DeleteSelected(o);
    taken.push_back({&Page, Index, Page.Extract(o)});
  };
  // The copies whose making is recorded, once the run is complete.
  std::vector<TPqControl*> recorded;

  try {
    // The place of the copy inside its label.
    TPointX offset(0, 0);
    int labelNo = 1;
    if (kind == TCopyKind::Line) {
      double lx, ly;
      LeftTopOfLine(*static_cast<TCustomDiagramLine*>(Source), lx, ly);
      // While the stock changes the line's own points are its place inside the label.
      offset = PlacedInLabel ? TPointX(lx, ly) : LabelAtPoint(Shown, labelNo, RoundX(lx), RoundX(ly));
    } else if (frame && (SizeMode == 1 || SizeMode == 2)) {
      const int b = SizeMode == 2 ? int(int16_t(RoundX(dpi / 25.4 * Shown.GetViewScale() / 100.0))) : 0;
      frame->SetBounds(frame->Left, frame->Top, RoundX(dpi * ls.GetWidth()) + 2 * b,
                       RoundX(dpi * ls.GetHeight()) + 2 * b);
      offset = TPointX(-b, -b);
    } else {
      const TRect r = Source->DisplayRect();
      const int left = kind == TCopyKind::Table ? static_cast<TDrawGrid*>(Source)->GetLeft() : r.Left;
      const int top = kind == TCopyKind::Table ? static_cast<TDrawGrid*>(Source)->GetTop() : r.Top;
      if (PlacedInLabel)
        offset = frame ? TPointX(frame->Left, frame->Top) : TPointX(left, top);
      else
        offset = LabelAtPoint(Shown, labelNo, left, top);
    }
    double lineLeft = 0, lineTop = 0;
    if (kind == TCopyKind::Line) LeftTopOfLine(*static_cast<TCustomDiagramLine*>(Source), lineLeft, lineTop);

    const QString newName = NewOnlyName(&Shown);
    Source->SetOnlyName(newName);
    const QByteArray image = TransferImage(*Source);

    // Shown before sheets are added: adding many sheets is itself a long step.
    if (Hooks.Progress) Hooks.Progress(0, Range.Count());
    const int lastSheet = (Range.EndLabel + perSheet - 1) / perSheet;
    EnsureSheets(Shown, lastSheet, Hooks.AddSheet);
    const int firstSheet = (Range.FromLabel + perSheet - 1) / perSheet - 1;
    const int startInSheet = Range.FromLabel % perSheet == 0 ? perSheet : Range.FromLabel % perSheet;
    TPointX gap;
    LoopLabelMargin(Shown.ShownDocument(), gap.X, gap.Y);

    // Older copies of a copy being applied again: on every sheet and on the template.
    edit.Switch(TEditMode::Build);
    if (!oldName.isEmpty()) {
      TPqPages* pages = Shown.GetPages();
      for (int p = 0; p < pages->Count(); ++p) {
        TPqPage& page = *pages->GetPage(p);
        const std::vector<TPqControl*> older = page.LinkedObjects(oldName);
        for (auto o = older.rbegin(); o != older.rend(); ++o)
          if (*o != Source && SameFamily(kind, *o)) takeAway(page, page.IndexOf(*o));
      }
    }
    TPqPage* templatePage = Template && !PlacedInLabel ? Template->GetSelectedPage() : nullptr;
    if (templatePage && !oldName.isEmpty()) {
      TEditScope loadingTemplate(*Template->Store, TEditMode::Load);
      const std::vector<TPqControl*> older = templatePage->LinkedObjects(oldName);
      for (auto o = older.rbegin(); o != older.rend(); ++o)
        if (SameFamily(kind, *o)) takeAway(*templatePage, templatePage->IndexOf(*o));
    }

    auto place = [&](TPqControl& O, const TPointX& P, bool IsTemplate) {
      O.SetSerialNum(Word(0));
      O.SerialSNum = Range.FromLabel;
      O.SerialENum = Range.EndLabel;
      O.SetSerialStartLabel(Word(Range.FromLabel));
      O.SetOnlyName(newName);
      if (kind == TCopyKind::Line) {
        auto& l = static_cast<TCustomDiagramLine&>(O);
        const double dx = P.X + offset.X - lineLeft, dy = P.Y + offset.Y - lineTop;
        for (int h = 0; h < l.Handles->Count(); ++h) {
          TStretchHandle* hd = l.Handles->Items(h);
          hd->SetOrPoint(TPointX(hd->GetOrX() + dx, hd->GetOrY() + dy));
        }
        l.KeepHandlesAsOld();
        ClearKindFlags(O);
      } else if (kind == TCopyKind::Table) {
        auto& g = static_cast<TDrawGrid&>(O);
        const int scale = (IsTemplate ? Template : &Shown)->GetViewScale();
        g.MoveToLeftTop(RoundX((P.X + offset.X) * scale / 100.0), RoundX((P.Y + offset.Y) * scale / 100.0));
        O.IndexLeft = g.GetLeft();
        O.IndexTop = g.GetTop();
        ClearKindFlags(O);
      } else {
        auto& f = static_cast<TdCustomFrame&>(O);
        f.SetBounds(RoundX(P.X + offset.X), RoundX(P.Y + offset.Y), f.Width, f.Height);
        O.IndexLeft = f.Left;
        O.IndexTop = f.Top;
        if (IsTemplate) ClearKindFlags(O);
      }
    };

    const bool record = edit.OuterRecords() && UndoRedoEnabled();
    if (templatePage) {
      TEditScope buildingTemplate(*Template->Store, TEditMode::Build);
      const QString tableName = templatePage->NewDefaultName(Source->ClassName().mid(1));
      TPqControl* t = MakeFromImage(image, *templatePage, [&tableName] { return tableName; });
      made.emplace_back(templatePage, t);
      place(*t, LabelCorner(Shown, 0, 0, gap), true);
      if (record) recorded.push_back(t);
    }

    int i = 0;
    for (int k = firstSheet; k < lastSheet && i < Range.Count(); ++k) {
      Shown.SetPageIndex(k);
      TPqPage& page = *Shown.GetSelectedPage();
      // The sheet's names are looked at once: a look for each copy made a run over a sheet of many
      // objects take as long as the sheet is full.
      TDefaultNamer names(page);
      for (int r = 0; r < rows && i < Range.Count(); ++r)
        for (int c = 0; c < cols && i < Range.Count(); ++c) {
          if (k == firstSheet && c + cols * r + 1 < startInSheet) continue;
          TPqControl* o = MakeFromImage(image, page, [&] { return names.Next(NameBase(*Source)); });
          made.emplace_back(&page, o);
          if (kind != TCopyKind::Table) o->SetName(names.Next(NameBase(*o)));
          place(*o, LabelCorner(Shown, r, c, gap), false);
          o->SetSerialNum(Word(i));
          if (record) recorded.push_back(o);
          ++i;
          if (Hooks.Progress) Hooks.Progress(i, Range.Count());
        }
    }
    if (i < Range.Count()) throw std::runtime_error("the labels ran out before the copies");
  } catch (const std::exception& e) {
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
      it->first->DeleteSelected(it->second);
      it->first->Remove(it->second);
    }
    for (auto it = taken.rbegin(); it != taken.rend(); ++it)
      it->Page->InsertObject(it->Index, it->Object.release());
    while (Shown.GetPages()->Count() > pagesBefore)
      Shown.GetPages()->Delete(Shown.GetPages()->Count() - 1);
    Source->SetOnlyName(oldName);
    if (frame) frame->SetBounds(oldBounds.Left, oldBounds.Top, oldBounds.Width(), oldBounds.Height());
    Shown.SetPageIndex(startIndex);
    result.Error = QString::fromUtf8(e.what());
    return result;
  }
  // Only a complete run leaves its undo steps behind. The older copies it replaced go first, each
  // written where it lay: put back as they were, they are taken again in the order they went, so
  // undoing the run brings every one back in its place.
  if (!recorded.empty()) {
    for (auto it = taken.rbegin(); it != taken.rend(); ++it)
      it->Page->InsertObject(it->Index, it->Object.release());
    for (TTaken& t : taken) {
      TPqControl* o = t.Page->GetObj(t.Index);
      gesture.Deleting(*o);
      t.Object = t.Page->Extract(o);
    }
  }
  for (TPqControl* o : recorded)
    gesture.Created(*o);
  result.LinkName = Source->OnlyName;
  return result;
}

int CopyObjectsToLabels(TPqCustomReportPmm& Shown, TPqCustomReportPmm* Template, int PageIndex,
                        const std::vector<TPqControl*>& Sources, const TLabelRange& Range, int SizeMode,
                        const TCopyRunHooks& Hooks, TCopyRunResult& Last) {
  TPqPage* page = Shown.GetPages()->GetPage(PageIndex);
  if (!page) return 0;
  // Every copy made asks for the same settings: look at their files once.
  TIniReadScope settings;
  TGesture gesture(Shown);
  const TRunShown shown(Hooks);
  // The sheets stay held over all the runs, one for each source.
  TCopyRunHooks each = Hooks;
  each.Begins = nullptr;
  each.Ends = nullptr;
  int copied = 0;
  for (TPqControl* o : Sources) {
    // A source that was an older copy of an earlier source went with that source's run.
    if (page->IndexOf(o) < 0) continue;
    // The run renames its source and may size it to the label; undo must bring it back as it was.
    const QString name = o->OnlyName;
    auto* frame = dynamic_cast<TdCustomFrame*>(o);
    const TRect bounds = frame ? frame->GetBoundsRect() : TRect();
    Shown.SetPageIndex(PageIndex);
    const TCopyRunResult run = CopyObjectToLabels(Shown, Template, *o, Range, SizeMode, false, each);
    Shown.SetPageIndex(PageIndex);
    Last.Error = run.Error;
    if (!run.Error.isEmpty()) continue;
    Last.LinkName = run.LinkName;
    {
      TEditScope quiet(Shown, TEditMode::Quiet);
      o->SetOnlyName(name);
      if (frame) frame->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
      gesture.Deleting(*o);
      page->DeleteSelected(o);
      page->Remove(o);
    }
    ++copied;
  }
  return copied;
}

std::vector<TPqControl*> CopiedSources(const TPqPage& Page) {
  std::vector<TPqControl*> sources;
  for (int i = 0; i < Page.SelectedCount(); ++i) {
    TPqControl* o = Page.GetSelectedObject(i);
    if (!(o->LinkDB && dynamic_cast<TdCustomFrame*>(o))) sources.push_back(o);
  }
  return sources;
}

int TLabelJob::ApplyToLabels(const TLabelApply& Apply, const TCopyRunHooks& Hooks, TCopyRunResult& Last) {
  TPqPage* page = FShown ? FShown->GetSelectedPage() : nullptr;
  if (!page) return 0;
  // Aligning and copying are one step: one undo takes back the copies and the alignment.
  TGesture gesture(*this);
  if (Apply.SizeMode == 0)
    for (int tag : Apply.AlignTags)
      if (const std::optional<TArrange> kind = ArrangeOfTag(tag)) ArrangeSelection(*kind);
  const int pageIndex = FShown->GetPageIndex();
  // Taken before the data rows change: showing the first sheet rebuilds its data-linked boxes.
  const std::vector<TPqControl*> sources = CopiedSources(*page);
  const int copied = [&] {
    TEditScope loading(*FShown, TEditMode::Load);
    // Without a worksheet to hold the repeated row the linked labels are left as they are; with
    // one, the merge starts at the range's first label, which the row's first copy fills.
    if (Apply.Row >= 0 && RepeatDataRow(Apply.Row, Apply.Range.Count()))
      FShown->FromLabel = Apply.Range.FromLabel;
    return CopyObjectsToLabels(*FShown, FTemplate, pageIndex, sources, Apply.Range, Apply.SizeMode, Hooks,
                               Last);
  }();
  if (copied > 0 || Apply.Row >= 0) gesture.Changed();
  return copied;
}

bool TLabelJob::ShowBarcodeOverLabels(TdCustomFrame& Box, bool Drawn, std::optional<int> Side,
                                      const TLabelRange& Range, const TCopyRunHooks& Hooks,
                                      const TDBarcode* Found) {
  TPqPage* page = FShown ? FShown->GetSelectedPage() : nullptr;
  if (!page) return false;
  // The barcode as the person set it. The dialog set it quietly: the barcode it found comes back
  // first, so that the step holds both.
  TDBarcode set(nullptr);
  set.Assign(Box.Barcode.get());
  if (Found) {
    TEditScope quiet(*FShown, TEditMode::Quiet);
    Box.Barcode->Assign(Found);
  }
  // What the command changes of the box itself, for an undo that brings it back as it was found.
  TDBarcode found(nullptr);
  found.Assign(Box.Barcode.get());
  const QString name = Box.OnlyName;
  const TRect bounds = Box.GetBoundsRect();
  const auto isBarcode = Box.IsBarcode;
  const int32_t serialFrom = Box.SerialSNum, serialTo = Box.SerialENum;
  auto putBack = [&] {
    Box.SetOnlyName(name);
    Box.SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
    Box.IsBarcode = isBarcode;
    Box.Barcode->Assign(&found);
    Box.SerialSNum = serialFrom;
    Box.SerialENum = serialTo;
  };
  auto show = [&] {
    Box.Barcode->Assign(&set);
    Box.IsBarcode = true;
    Box.Barcode->SetVisible(true);
    if (Side) Box.SetBounds(Box.Left, Box.Top, *Side, *Side);
  };
  // The barcode shown, the copies and the carry are one step, which marks the document changed.
  TGesture gesture(*this);
  gesture.Changed();
  // The box showing its barcode is the step's entry; a box drawn for the command is made by it.
  auto recordShown = [&] {
    if (Drawn) {
      {
        TEditScope quiet(*FShown, TEditMode::Quiet);
        show();
      }
      gesture.Created(Box);
    } else {
      gesture.Update(Box, Side ? TChange::Whole : TChange::Barcode, show);
    }
    gesture.Carry(Box, TChange::Barcode);
    Box.SerialSNum = Range.FromLabel;
    Box.SerialENum = Range.EndLabel;
  };
  if (Range.FromLabel == Range.EndLabel || Range.EndLabel == 0) {
    recordShown();
    return false;
  }
  {
    TEditScope quiet(*FShown, TEditMode::Quiet);
    show();
    Box.SerialSNum = Range.FromLabel;
    Box.SerialENum = Range.EndLabel;
  }
  const bool copied = [&] {
    TEditScope loading(*FShown, TEditMode::Load);
    // The copies are the person's step even where the box was placed with the store stopped.
    loading.Switch(TEditMode::Record);
    return CopyObjectToLabels(*FShown, FTemplate, Box, Range, 0, false, Hooks).Error.isEmpty();
  }();
  if (!copied) {
    {
      TEditScope quiet(*FShown, TEditMode::Quiet);
      putBack();
    }
    recordShown();
    return false;
  }
  // The copies replace the box. A box drawn for the command was never recorded and its removal is no
  // entry either; any other box comes back with an undo as the command found it.
  TEditScope quiet(*FShown, TEditMode::Quiet);
  if (!Drawn) {
    putBack();
    gesture.Deleting(Box);
  }
  page->DeleteSelected(&Box);
  for (int i = page->Count() - 1; i >= 0; --i)
    if (page->GetObj(i) == &Box) page->DeletePage(i);
  return true;
}
