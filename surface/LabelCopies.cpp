#include "surface/LabelCopies.h"

#include "base/PqIni.h"
#include "base/ValueStream.h"
#include "document/EditScope.h"
#include "document/LabelCells.h"
#include "document/ReportServices.h"
#include "document/Store.h"
#include "document/frames/Frame.h"
#include "document/frames/Line.h"
#include "document/frames/Polygon.h"
#include "document/objects/ObjectPage.h"
#include "document/pages/ObjectRecord.h"
#include "document/pages/Pages.h"
#include "job/Gesture.h"
#include "platform/Classes.h"
#include "surface/PqReportPmm.h"
#include "surface/SurfaceUtils.h"
#include "tables/DrawGrid.h"

#include <QProgressBar>
#include <algorithm>
#include <cmath>
#include <functional>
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

// No repaint while a run makes its copies: its progress bar repaints itself at every step, and a
// repaint then would render the whole changing sheet under it. The sheet is shown once, at the end.
class TPaintLock {
public:
  explicit TPaintLock(TPqReportPmm& Report) : FReport(Report) { FReport.BeginUpdate(); }
  ~TPaintLock() { FReport.EndUpdate(); }
  TPaintLock(const TPaintLock&) = delete;
  TPaintLock& operator=(const TPaintLock&) = delete;

private:
  TPqReportPmm& FReport;
};

// The run's progress bar along the surface's top edge; it goes with the run, however that ends.
class TRunProgress {
public:
  TRunProgress(TPqReportPmm& Report, int Max) : FReport(Report), FPrevious(Report.PBar) {
    auto* bar = new QProgressBar(&Report);
    bar->setObjectName(QStringLiteral("PBar"));
    bar->setTextVisible(false);
    bar->setGeometry(1, 1, std::max(1, Report.width() - 3), bar->sizeHint().height());
    bar->setRange(0, std::max(1, Max));
    bar->setValue(0);
    bar->show();
    bar->raise();
    Report.PBar = bar;
  }
  ~TRunProgress() {
    delete FReport.PBar;
    FReport.PBar = FPrevious;
  }
  TRunProgress(const TRunProgress&) = delete;
  TRunProgress& operator=(const TRunProgress&) = delete;
  void Step() { FReport.PBar->setValue(FReport.PBar->value() + 1); }

private:
  TPqReportPmm& FReport;
  QProgressBar* FPrevious;
};

} // namespace

TLabelRange RangeOfChoice(const TApplyChoice& Choice, int PageCount, int PerSheet, int PageIndex) {
  switch (Choice.Kind) {
  case TApplyChoice::All:
    return {1, std::max(1, PageCount * PerSheet)};
  case TApplyChoice::CurrentSheet:
    return {PerSheet * PageIndex + 1, PerSheet * (PageIndex + 1)};
  case TApplyChoice::OneLabel:
    return {Choice.SheetLabel, Choice.SheetLabel};
  case TApplyChoice::Run:
    return {Choice.RunFirst, Choice.RunFirst + Choice.RunCount - 1};
  }
  return {1, 1};
}

TLabelCopies::TLabelCopies(TPqReportPmm& Report, TPqCustomReportPmm* Template)
    : FReport(Report), FTemplate(Template) {
  AddPage = [this] {
    TPqPages* pages = FReport.Document().GetPages();
    TPqPage* added = pages->Add(QString::number(pages->Count() + 1));
    added->SetLabelSize(pages->GetPage(0)->GetSharedLabelSize());
  };
}

int TLabelCopies::PerSheet() const {
  TPqPage* page = FReport.Document().GetSelectedPage();
  TIndexLabelSize* ls = page ? page->GetLabelSize() : nullptr;
  return ls ? std::max(1, int(ls->fRows) * ls->fColumns) : 1;
}

void TLabelCopies::EnsurePages(int Count) {
  while (FReport.Document().GetPages()->Count() < Count) {
    const int before = FReport.Document().GetPages()->Count();
    AddPage();
    if (FReport.Document().GetPages()->Count() <= before) throw std::runtime_error("no sheet could be added");
  }
}

TPointX TLabelCopies::IndexlabelRealPosition(int Rows, int Cols, const TPointX& LeftTopGap) const {
  double x = 0, y = 0;
  LabelCellPosition(&FReport.Document(), Rows, Cols, LeftTopGap.X, LeftTopGap.Y, x, y);
  return TPointX(x, y);
}

TPointX TLabelCopies::LabelAtPos(int& LabelNo, int X, int Y) {
  LabelNo = 1;
  TPqPage* page = FReport.Document().GetSelectedPage();
  const TIndexLabelSize* ls = page ? page->GetLabelSize() : nullptr;
  const auto hit = LabelCellHolding(&FReport.Document(), X, Y, 1, TLabelReach::PageEdge);
  if (!ls || !hit) return TPointX(0, 0);
  LabelNo = hit->Position + ls->fRows * ls->fColumns * FReport.Document().GetPageIndex();
  return TPointX(X - RoundX(hit->X), Y - RoundX(hit->Y));
}

bool TLabelCopies::CopyToLabels(TPqControl* Source, const TLabelRange& Range, int SizeMode,
                                bool PlacedInLabel) {
  LastError.clear();
  const TCopyKind kind = KindOf(Source);
  TPqPage* startPage = FReport.Document().GetSelectedPage();
  if (kind == TCopyKind::None || !startPage || !startPage->GetLabelSize() || Range.FromLabel < 1 ||
      Range.EndLabel < Range.FromLabel) {
    LastError = QStringLiteral("nothing to copy");
    return false;
  }
  const int startIndex = FReport.Document().GetPageIndex();
  const int pagesBefore = FReport.Document().GetPages()->Count();
  TIndexLabelSize& ls = *startPage->GetLabelSize();
  const int rows = std::max<int>(1, ls.fRows), cols = std::max<int>(1, ls.fColumns);
  const int perSheet = rows * cols;
  const double dpi = FReport.Document().DesignPixelsPerInch();
  const QString oldName = Source->OnlyName;
  auto* frame = dynamic_cast<TdCustomFrame*>(Source);
  const TRect oldBounds = frame ? frame->GetBoundsRect() : TRect();

  // Every copy of the run is one step; the gesture closes after the scope has put the switches back.
  TGesture gesture(FReport.Document());
  const TPaintLock unpainted(FReport);
  TEditScope edit(*FReport.Document().Store, TEditMode::Quiet);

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
      offset = PlacedInLabel ? TPointX(lx, ly) : LabelAtPos(labelNo, RoundX(lx), RoundX(ly));
    } else if (frame && (SizeMode == 1 || SizeMode == 2)) {
      const int b =
          SizeMode == 2 ? int(int16_t(RoundX(dpi / 25.4 * FReport.Document().GetViewScale() / 100.0))) : 0;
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
        offset = LabelAtPos(labelNo, left, top);
    }
    double lineLeft = 0, lineTop = 0;
    if (kind == TCopyKind::Line) LeftTopOfLine(*static_cast<TCustomDiagramLine*>(Source), lineLeft, lineTop);

    const QString newName = NewOnlyName(&FReport.Document());
    Source->SetOnlyName(newName);
    const QByteArray image = TransferImage(*Source);

    // Shown before sheets are added: adding many sheets is itself a long step.
    TRunProgress progress(FReport, Range.Count());
    const int lastSheet = (Range.EndLabel + perSheet - 1) / perSheet;
    EnsurePages(lastSheet);
    const int firstSheet = (Range.FromLabel + perSheet - 1) / perSheet - 1;
    const int startInSheet = Range.FromLabel % perSheet == 0 ? perSheet : Range.FromLabel % perSheet;
    TPointX gap;
    LoopLabelMargin(FReport.Document().ShownDocument(), gap.X, gap.Y);

    // Older copies of a copy being applied again: on every sheet and on the template.
    edit.Switch(TEditMode::Build);
    if (!oldName.isEmpty()) {
      TPqPages* pages = FReport.Document().GetPages();
      for (int p = 0; p < pages->Count(); ++p) {
        TPqPage& page = *pages->GetPage(p);
        for (int i = page.Count() - 1; i >= 0; --i) {
          TPqControl* o = page.GetObj(i);
          if (o != Source && o->OnlyName == oldName && SameFamily(kind, o)) takeAway(page, i);
        }
      }
    }
    TPqPage* templatePage = FTemplate && !PlacedInLabel ? FTemplate->GetSelectedPage() : nullptr;
    if (templatePage && !oldName.isEmpty()) {
      TEditScope loadingTemplate(*FTemplate->Store, TEditMode::Load);
      for (int i = templatePage->Count() - 1; i >= 0; --i) {
        TPqControl* o = templatePage->GetObj(i);
        if (o->OnlyName == oldName && SameFamily(kind, o)) takeAway(*templatePage, i);
      }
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
        const int scale = (IsTemplate ? FTemplate : &FReport.Document())->GetViewScale();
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
      TEditScope buildingTemplate(*FTemplate->Store, TEditMode::Build);
      const QString tableName = templatePage->NewDefaultName(Source->ClassName().mid(1));
      TPqControl* t = MakeFromImage(image, *templatePage, [&tableName] { return tableName; });
      made.emplace_back(templatePage, t);
      place(*t, IndexlabelRealPosition(0, 0, gap), true);
      if (record) recorded.push_back(t);
    }

    int i = 0;
    for (int k = firstSheet; k < lastSheet && i < Range.Count(); ++k) {
      FReport.SetPageIndex(k);
      TPqPage& page = *FReport.Document().GetSelectedPage();
      // The sheet's names are looked at once: a look for each copy made a run over a sheet of many
      // objects take as long as the sheet is full.
      TDefaultNamer names(page);
      for (int r = 0; r < rows && i < Range.Count(); ++r)
        for (int c = 0; c < cols && i < Range.Count(); ++c) {
          if (k == firstSheet && c + cols * r + 1 < startInSheet) continue;
          TPqControl* o = MakeFromImage(image, page, [&] { return names.Next(NameBase(*Source)); });
          made.emplace_back(&page, o);
          if (kind != TCopyKind::Table) o->SetName(names.Next(NameBase(*o)));
          place(*o, IndexlabelRealPosition(r, c, gap), false);
          o->SetSerialNum(Word(i));
          if (kind == TCopyKind::Table || kind == TCopyKind::Line) FReport.IsPasting = true;
          if (record) recorded.push_back(o);
          ++i;
          progress.Step();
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
    while (FReport.Document().GetPages()->Count() > pagesBefore)
      FReport.Document().GetPages()->Delete(FReport.Document().GetPages()->Count() - 1);
    Source->SetOnlyName(oldName);
    if (frame) frame->SetBounds(oldBounds.Left, oldBounds.Top, oldBounds.Width(), oldBounds.Height());
    FReport.SetPageIndex(startIndex);
    FReport.IsPasting = false;
    LastError = QString::fromUtf8(e.what());
    return false;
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
  LastLinkName = Source->OnlyName;
  FReport.IsPasting = false;
  return true;
}

std::vector<TPqControl*> TLabelCopies::SelectedSources() const {
  std::vector<TPqControl*> sources;
  TPqPage* page = FReport.Document().GetSelectedPage();
  if (!page) return sources;
  for (int i = 0; i < page->SelectedCount(); ++i) {
    TPqControl* o = page->GetSelectedObject(i);
    if (!(o->LinkDB && dynamic_cast<TdCustomFrame*>(o))) sources.push_back(o);
  }
  return sources;
}

int TLabelCopies::ApplyObjects(int PageIndex, const std::vector<TPqControl*>& Sources,
                               const TLabelRange& Range, int SizeMode) {
  TPqPage* page = FReport.Document().GetPages()->GetPage(PageIndex);
  if (!page) return 0;
  // Every copy made asks for the same settings: look at their files once.
  TIniReadScope settings;
  TGesture gesture(FReport.Document());
  const TPaintLock unpainted(FReport);
  int copied = 0;
  for (TPqControl* o : Sources) {
    // The run renames its source and may size it to the label; undo must bring it back as it was.
    const QString name = o->OnlyName;
    auto* frame = dynamic_cast<TdCustomFrame*>(o);
    const TRect bounds = frame ? frame->GetBoundsRect() : TRect();
    FReport.SetPageIndex(PageIndex);
    const bool ok = CopyToLabels(o, Range, SizeMode);
    FReport.SetPageIndex(PageIndex);
    if (!ok) continue;
    {
      TEditScope quiet(FReport.Document(), TEditMode::Quiet);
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

int TLabelCopies::ApplySelection(const TLabelRange& Range, int SizeMode) {
  return ApplyObjects(FReport.Document().GetPageIndex(), SelectedSources(), Range, SizeMode);
}
