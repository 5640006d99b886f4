#include "job/LabelFill.h"

#include "base/PqSysUtils.h"
#include "document/Document.h"
#include "document/EditScope.h"
#include "document/ReportServices.h"
#include "document/Store.h"
#include "document/barcode/Barcode.h"
#include "document/frames/Frame.h"
#include "document/objects/ObjectPage.h"
#include "document/objects/TextCellDrawing.h"
#include "document/pages/Page.h"
#include "document/pages/Pages.h"
#include "job/Gesture.h"
#include "job/LabelJob.h"
#include "job/WizardRunExtras.h"
#include "platform/Jpeg.h"
#include "platform/Pictures.h"
#include "shapes/BoxShapes.h"
#include "sheet/MergeSource.h"
#include "tables/DrawGrid.h"
#include "tables/MakeTableDialog.h"

#include <algorithm>
#include <cmath>

int WizardLayerGap(int LabelHeight, int Layers, int LayerHeight) {
  const int n = std::max(1, Layers);
  if (LabelHeight - n * LayerHeight > 0) return (LabelHeight - n * LayerHeight) / (n + 1);
  if (n == 1) return 0;
  return (LabelHeight - LayerHeight) / (n - 1);
}

TWizardPictureSize WizardPictureSize(int PictureWidth, int PictureHeight, int LabelWidth, int LabelHeight,
                                     const QString& ImageTimes) {
  TWizardPictureSize s;
  if (PictureWidth <= 0 || PictureHeight <= 0 || LabelWidth <= 0 || LabelHeight <= 0) return s;
  s.Width = std::min(PictureWidth, LabelWidth);
  s.Height = Round(double(s.Width) * PictureHeight / PictureWidth);
  if (s.Height > LabelHeight) {
    s.Height = LabelHeight;
    s.Width = Round(double(s.Height) * PictureWidth / PictureHeight);
  }
  bool ok = false;
  const double factor = ImageTimes.trimmed().toDouble(&ok);
  if (ok && factor > 0) {
    s.BitmapWidth = std::max(1, Round(s.Width * factor));
    s.BitmapHeight = std::max(1, Round(s.Height * factor));
  } else {
    s.BitmapWidth = 2 * s.Width;
    s.BitmapHeight = 2 * s.Height;
  }
  return s;
}

TLabelRun::TLabelRun(TLabelJob& Job) : FJob(Job), FExtras(std::make_shared<TWizardRunExtras>()) {
  TPqCustomReportPmm* shown = Job.Shown();
  if (!shown || !shown->Store) return;
  FTemplatePage = Job.TemplatePage();
  FExtras->Before(FTemplatePage, *shown->GetPages(), shown->FromLabel);
  FGesture = std::make_unique<TGesture>(Job);
  // The gesture's group, named so that its first entry can be found when the run closes.
  FGroup = shown->Store->BeginGroup();
}

TLabelRun::~TLabelRun() {
  Close();
}

void TLabelRun::Made() {
  if (FGesture) FGesture->Changed();
}

TPqStoreMgr* TLabelRun::Close() {
  if (FClosed || !FGesture) return nullptr;
  FClosed = true;
  TPqCustomReportPmm& shown = *FJob.Shown();
  shown.Store->EndGroup();
  TPqStoreMgr* first = shown.Store->FirstOfGroup(FGroup);
  if (first) {
    // A template the run replaced holds none of the run's copies.
    FExtras->After(FTemplatePage == FJob.TemplatePage() ? FTemplatePage : nullptr, *shown.GetPages());
    FExtras->FromLabelAfter = shown.FromLabel;
    // A run folded into another (a link inside the wizard's run) has set the group's first entry
    // up already: its step is undone before this run's and redone after it.
    first->AroundGroup = [job = &FJob, extras = FExtras, inner = std::move(first->AroundGroup)](bool IsUndo) {
      if (IsUndo && inner) inner(true);
      job->RestoreRun(*extras, IsUndo);
      if (!IsUndo && inner) inner(false);
    };
  }
  FGesture.reset();
  return first;
}

// What a link sets beyond the objects: the columns and rows, the merge source's ticks and titles,
// the zip-code, barcode and title columns and the first label.
struct TLinkStep::TSnapshot {
  struct TState {
    int ZipCol = 0, BarCol = 0, BarType = 0, HonorCol = 0, FromLabel = 0;
    bool FixedZipRect = false, Bar = false, BarText = false, ZipBar = false;
    TColor ZipColor = clBlack;
    Byte ZipPanelColor = 0;
    QString HonorTitle;
    TFont HonorFont;
    std::vector<int16_t> SelCol;
    std::vector<int> SelRow;
    TStringList TickedCols, TickedRows, Titles;
  };
  TState Before, After;

  // Each field of the link in the document paired with its place in S; the one list of what a
  // link sets, for taking and for putting back.
  template <class Report, class State, class Pair> static void EachField(Report& R, State& S, Pair P) {
    P(R.ZipCol, S.ZipCol);
    P(R.BarCol, S.BarCol);
    P(R.BarType, S.BarType);
    P(R.HonorCol, S.HonorCol);
    P(R.FromLabel, S.FromLabel);
    P(R.FixedZipRect, S.FixedZipRect);
    P(R.Bar, S.Bar);
    P(R.BarText, S.BarText);
    P(R.ZipBar, S.ZipBar);
    P(R.ZipColor, S.ZipColor);
    P(R.ZipPanelColor, S.ZipPanelColor);
    P(R.HonorTitle, S.HonorTitle);
    P(R.HonorFont, S.HonorFont);
    P(R.SelCol, S.SelCol);
    P(R.SelRow, S.SelRow);
    TMergeSource& m = R.MergeSource();
    P(m.FSelColList(), S.TickedCols);
    P(m.FSelRowList(), S.TickedRows);
    P(m.HonorTitles(), S.Titles);
  }
  template <class To, class From> static void Copy(To& T, const From& F) {
    if constexpr (requires { T.Assign(F); })
      T.Assign(F);
    else
      T = F;
  }
  static void Take(TPqCustomReportPmm& R, TState& S) {
    EachField(R, S, [](auto& InReport, auto& Kept) { Copy(Kept, InReport); });
  }
  static void Put(TPqCustomReportPmm& R, const TState& S) {
    EachField(R, S, [](auto& InReport, const auto& Kept) { Copy(InReport, Kept); });
  }
};

TLinkStep::TLinkStep(TLabelJob& Job) : FJob(Job) {
  TPqCustomReportPmm* shown = Job.Shown();
  // A link made while a document is read, or with nothing recorded, is no step of the person's.
  if (!shown || !shown->Store || shown->Store->StopStore || shown->Store->IsLoadSave || !UndoRedoEnabled())
    return;
  FRun = std::make_unique<TLabelRun>(Job);
  FSnapshot = std::make_shared<TSnapshot>();
  TSnapshot::Take(*shown, FSnapshot->Before);
  // Every sheet and the template as they are now, each as the undo half of an entry of the run's
  // step. They are stored first, so that undoing the step ends with them whatever the link
  // recorded on its way.
  TPqStore& store = *shown->Store;
  FWasModified = store.GetModified();
  auto keep = [&](TPqPage& Page, bool OnTemplate) {
    auto entry = std::make_unique<TPqStoreMgr>();
    Page.StoreData(*entry, true, true);
    if (!entry->UndoData) return;
    // The page keeps its name: no rename is replayed, and the template's step names no sheet.
    entry->UndoData->Script = QStringLiteral("Update");
    if (OnTemplate) entry->PageName.clear();
    FEntries.push_back(entry.get());
    store.Store(entry.release());
  };
  TPqPages& pages = *shown->GetPages();
  FPagesBefore = pages.Count();
  for (int p = 0; p < pages.Count(); ++p)
    keep(*pages.GetPage(p), false);
  if (TPqPage* t = Job.TemplatePage()) keep(*t, true);
}

TLinkStep::~TLinkStep() {
  Close();
}

TPqStoreMgr* TLinkStep::Close() {
  if (FClosed || !FRun) return nullptr;
  FClosed = true;
  TPqCustomReportPmm& shown = *FJob.Shown();
  TPqStore& store = *shown.Store;
  // What the link recorded after the pages were kept is in their redo halves now.
  int last = -1;
  for (TPqStoreMgr* e : FEntries)
    last = std::max(last, store.IndexOf(e));
  if (last >= 0) {
    while (store.EntryCount() > last + 1)
      store.Delete(store.EntryCount() - 1);
    store.SetPointer(last);
  }
  TSnapshot::Take(shown, FSnapshot->After);
  const TSnapshot::TState &a = FSnapshot->Before, &b = FSnapshot->After;
  bool changed = shown.GetPages()->Count() != FPagesBefore || a.ZipCol != b.ZipCol || a.BarCol != b.BarCol ||
                 a.BarType != b.BarType || a.HonorCol != b.HonorCol || a.FromLabel != b.FromLabel ||
                 a.FixedZipRect != b.FixedZipRect || a.Bar != b.Bar || a.BarText != b.BarText ||
                 a.ZipBar != b.ZipBar || a.ZipColor != b.ZipColor || a.ZipPanelColor != b.ZipPanelColor ||
                 a.HonorTitle != b.HonorTitle || !(a.HonorFont == b.HonorFont) || a.SelCol != b.SelCol ||
                 a.SelRow != b.SelRow || a.TickedCols.ToQStringList() != b.TickedCols.ToQStringList() ||
                 a.TickedRows.ToQStringList() != b.TickedRows.ToQStringList() ||
                 a.Titles.ToQStringList() != b.Titles.ToQStringList();
  TPqStoreMgr* carrier = nullptr;
  for (TPqStoreMgr* e : FEntries) {
    if (store.IndexOf(e) < 0) continue;
    const bool onTemplate = e->PageName.isEmpty();
    TPqPage* page = onTemplate ? FJob.TemplatePage() : shown.GetPages()->FindOfPageName(e->PageName);
    bool same = true;
    if (page) {
      page->StoreData(*e, false, true);
      e->RedoData->Script = QStringLiteral("Update");
      if (onTemplate) e->PageName.clear();
      same = e->UndoData->Stream.Bytes() == e->RedoData->Stream.Bytes();
    }
    changed = changed || !same;
    // A page the link left as it was needs no step; one entry stays to carry the settings.
    if (page && (!same || (onTemplate && !carrier))) {
      carrier = e;
      continue;
    }
    store.Remove(e);
  }
  if (!changed && carrier) store.Remove(carrier);
  store.SetPointer(store.EntryCount() - 1);
  if (!changed) store.SetModified(FWasModified);
  TPqStoreMgr* first = FRun->Close();
  FRun.reset();
  if (first && changed)
    first->AroundGroup = [job = &FJob, snapshot = FSnapshot,
                          inner = std::move(first->AroundGroup)](bool IsUndo) {
      TPqCustomReportPmm* doc = job->Shown();
      if (IsUndo && inner) inner(true);
      if (doc) TSnapshot::Put(*doc, IsUndo ? snapshot->Before : snapshot->After);
      if (!IsUndo && inner) inner(false);
    };
  return first;
}

TFilled TLabelJob::FillLabels(const TLabelFill& Fill, TLabelRepeat& Repeat) {
  if (!FShown) return {};
  TPqCustomReportPmm& doc = *FShown;
  TPqPage* pageH = doc.GetSelectedPage();
  const TIndexLabelSize* stock = pageH ? pageH->GetLabelSize() : nullptr;
  if (!stock) return {};
  const int pageIndex = doc.GetPageIndex();
  const double ppi = doc.DesignPixelsPerInch();
  const int labelW = Round(ppi * stock->GetWidth()), labelH = Round(ppi * stock->GetHeight());
  double x0 = 0, y0 = 0;
  LabelCellPosition(&doc, 0, 0, 0, 0, x0, y0);
  const QString stamp = NewOnlyName(&doc);
  int made = 0;
  TLabelRun run(*this);

  // One template box of layer Index of Count on the shown sheet, in its first label.
  auto build = [&](int Index, int Count, int LayerHeight, bool Rich, int Lines) {
    TEditScope building(doc, TEditMode::Build);
    const int gap = WizardLayerGap(labelH, Count, LayerHeight);
    auto* box = new TSquare(pageH);
    pageH->AddObject(box);
    box->SetDiagram(pageH);
    if (const TIndexLabelGeometry* g = Fill.IndexGuide ? &*Fill.IndexGuide : nullptr) {
      // Index labels take their text in the guide area of the stock.
      TFont f = *box->Font;
      f.SetSize(10);
      box->ChangeFont(f);
      // Where the merge puts the first label's copy, so the sheet and the print agree.
      const TCopyPlace at = IndexCopyPlace(*g, *stock, 0, 0, false);
      box->SetBounds(at.Left, at.Top, std::max(5, at.Width), std::max(5, at.Height));
      if (stock->GetOrientation() != pPortrait) box->SetAngle(270);
    } else {
      box->SetAlHorzPos(tpqLeftJustify);
      box->SetAlVertPos(tlTop);
      int left, top;
      if (labelH < 15 * std::max(1, Count)) {
        left = Round(x0 + 5 * Index);
        top = Round(y0) + Index * gap;
      } else {
        left = Round(x0 + 20);
        top = Round(double(LayerHeight) * Index + (Index + 1) * gap + y0);
      }
      // A layer of several lines is as high as its lines.
      box->SetBounds(left, top, std::max(5, labelW - 40),
                     std::max(5, (Rich ? 15 : LayerHeight) * std::max(1, Lines)));
    }
    box->SetOnlyName(stamp + ColumnLetters(Index));
    box->IndexLeft = box->Left;
    box->IndexTop = box->Top;
    box->LinkDB = false;
    box->Frame->SetVisible(false);
    box->SetTransparent(true);
    return box;
  };
  // Repeats a template over the run's labels and takes the template away.
  auto repeat = [&](TPqControl* Template) {
    const bool ok = Repeat.CopyToLabels(*Template, Fill.FromLabel, Fill.EndLabel);
    TEditScope quiet(doc, TEditMode::Quiet);
    doc.SetPageIndex(pageIndex);
    pageH->DeleteSelected(Template);
    pageH->Remove(Template);
    made += ok;
  };
  auto placed = [](TdCustomFrame& Box) {
    Box.IndexLeft = Box.Left;
    Box.IndexTop = Box.Top;
  };

  switch (Fill.Kind) {
  case TLabelFill::Text:
  case TLabelFill::RichText: {
    const bool rich = Fill.Kind == TLabelFill::RichText;
    const int fh = Fill.LayerHeight;
    const int n = int(Fill.Layers.size());
    for (int i = 0; i < n; ++i) {
      const QString& layer = Fill.Layers[i];
      TSquare* box = build(i, n, fh, rich, rich ? 1 : int(layer.count(u'\n')) + 1);
      {
        TEditScope quiet(doc, TEditMode::Quiet);
        box->FirstTextCell()->SetText(layer);
        if (!rich) {
          TFont f = *box->Font;
          f.Name = Fill.FontName;
          f.Height = -fh;
          f.Style = Fill.FontStyle;
          f.Color = Fill.FontColor;
          box->ChangeFont(f);
          box->SetAlHorzPos(Fill.Align == 1 ? tpqCenter : Fill.Align == 2 ? tpqRightJustify : tpqLeftJustify);
        }
      }
      repeat(box);
    }
    break;
  }
  case TLabelFill::Picture: {
    if (!Fill.Image || !Fill.Image->Graphic()) break;
    const TPicture& picture = *Fill.Image;
    TSquare* box = build(0, 1, labelH, false, 1);
    TJPEGImage jpeg;
    {
      TEditScope quiet(doc, TEditMode::Quiet);
      if (!Fill.Icon) {
        const TWizardPictureSize size =
            WizardPictureSize(picture.Width(), picture.Height(), labelW, labelH, Fill.ImageTimes);
        int left = Round(x0), width = size.Width, height = size.Height,
            top = Round(y0) + (labelH - size.Height) / 2;
        if (Fill.Place == TLabelFill::Centre) left = Round(x0) + (labelW - size.Width) / 2;
        if (Fill.Place == TLabelFill::Right) left = Round(x0) + labelW - size.Width;
        if (Fill.Place == TLabelFill::Whole) {
          width = labelW;
          height = labelH;
          top = Round(y0);
        }
        box->SetBounds(left, top, std::max(5, width), std::max(5, height));
        TBitmap bitmap(std::max(1, size.BitmapWidth), std::max(1, size.BitmapHeight));
        bitmap.Canvas().StretchDraw(TRect(0, 0, bitmap.Width(), bitmap.Height()), *picture.Graphic());
        PqSys.Graphics().BitToJpeg(bitmap, jpeg, TPoint(bitmap.Width(), bitmap.Height()));
      } else {
        PqSys.Graphics().PictureToJpeg(picture, jpeg);
      }
      placed(*box);
      box->GetPicture()->Assign(&jpeg);
    }
    repeat(box);
    break;
  }
  case TLabelFill::Numbers: {
    TSquare* box = build(0, 1, labelH, false, 1);
    {
      TEditScope quiet(doc, TEditMode::Quiet);
      const int width = Round(labelW * 70 / 100.0), height = Round(labelH * 70 / 100.0);
      box->SetBounds(Round((labelW - width) / 2.0), Round((labelH - height) / 2.0), width, height);
      placed(*box);
      box->Barcode->SetBarCodeType(Fill.NumbersBarcode);
      ApplyNumbering(Fill.Numbering, *box);
      TFont f = *box->Font;
      if (Fill.Numbering.Barcodes) {
        f.Name = QStringLiteral("Tahoma");
        f.SetSize(9);
        f.Style = 0;
      } else {
        f.Name = Fill.NumbersFont;
        if (Fill.NumbersSize > 0) f.SetSize(Fill.NumbersSize);
      }
      box->ChangeFont(f);
    }
    const bool numbered = NumberLabels(
        *box, false, [&Repeat](int Done, int Total) { return Repeat.SheetsProgress(Done, Total); });
    TEditScope quiet(doc, TEditMode::Quiet);
    doc.SetPageIndex(pageIndex);
    if (pageH->IndexOf(box) >= 0) {
      pageH->DeleteSelected(box);
      pageH->Remove(box);
    }
    if (numbered) {
      ++made;
      run.Made();
    }
    break;
  }
  case TLabelFill::Barcode: {
    TSquare* box = build(0, 1, labelH, false, 1);
    {
      TEditScope quiet(doc, TEditMode::Quiet);
      TFont f = *box->Font;
      f.Name = QStringLiteral("Tahoma");
      f.SetSize(9);
      f.Style = 0;
      box->ChangeFont(f);
      TDBarcode& b = *box->Barcode;
      b.SetBarCodeType(Fill.BarcodeType);
      b.SetChecksum(Fill.Checksum);
      b.SetText(Fill.BarcodeText);
      b.SetHumanReadable(Fill.HumanReadable ? poCenter : poNone);
      b.SetRatio(Fill.Ratio);
      b.SetVisible(true);
      const int width = Round(labelW * 70 / 100.0), height = Round(labelH * 70 / 100.0);
      box->SetBounds(Round((labelW - width) / 2.0 + x0), Round((labelH - height) / 2.0 + y0), width, height);
      placed(*box);
    }
    repeat(box);
    break;
  }
  case TLabelFill::Table: {
    const int c = Fill.Columns, r = Fill.Rows;
    // The table's place inside a label and its size.
    double insetX = 0, insetY = 0;
    int width = 0, height = 0;
    TPqAlignment h = tpqCenter;
    TTextLayout v = tlCenter;
    if (Fill.FixedCells) {
      // The label in tenths of a millimetre, as the cell sizes were limited by.
      const int labW = Round(2.54 * stock->GetWidth() * 100), labH = Round(2.54 * stock->GetHeight() * 100);
      const double cw = Fill.CellWidth, ch = Fill.CellHeight;
      const double ppmm = ppi / 25.4;
      insetX = (labW - c * cw * 10) / 2 * ppmm / 10;
      insetY = (labH - r * ch * 10) / 2 * ppmm / 10;
      width = Round(c * cw * ppmm);
      height = Round(r * ch * ppmm);
      h = Fill.CellAlign == 0 ? tpqLeftJustify : Fill.CellAlign == 2 ? tpqRightJustify : tpqCenter;
      v = static_cast<TTextLayout>(std::clamp(Fill.CellLayout, 0, 2));
    } else {
      const double q = Fill.Inset * ppi / 25.4;
      if (labelW - 2 * q <= 10 || labelH - 2 * q <= 10) return {TFillResult::NoRoomForTable, run.Close()};
      insetX = insetY = q;
      width = Round(labelW - 2 * q);
      height = Round(labelH - 2 * q);
    }
    // One table in the sheet's first label, repeated as linked copies like every other kind.
    TDrawGrid* g = nullptr;
    {
      TEditScope quiet(doc, TEditMode::Quiet);
      g = TDrawGrid::CreateDrawGrid(pageH, Round(x0 + insetX), Round(y0 + insetY), width, height, r, c, h, v);
    }
    if (!g) break;
    repeat(g);
    doc.SetPageIndex(pageIndex);
    pageH->IsSelPageChange = true;
    break;
  }
  }
  if (made > 0) run.Made();
  TPqStoreMgr* first = run.Close();
  return {made > 0 ? TFillResult::Filled : TFillResult::Nothing, first};
}

TFilled TLabelJob::MakeTableOnLabels(const TDrawReportDesignAddGridParam& Table, int PageIndex,
                                     TLabelRepeat& Repeat) {
  if (!FShown || PageIndex < 0 || PageIndex >= FShown->GetPages()->Count()) return {};
  TPqCustomReportPmm& doc = *FShown;
  doc.SetPageIndex(PageIndex);
  TPqPage* page = doc.GetPages()->GetPage(PageIndex);
  if (!page || !page->GetLabelSize()) return {};
  const TIndexLabelSize& ls = *page->GetLabelSize();
  const double ppi = doc.DesignPixelsPerInch();
  const auto round = [](double V) { return int(std::nearbyint(V)); };

  TDrawGrid* model = nullptr;
  {
    // The laid-out table is only the model of the copies and is removed again: it leaves no
    // undo step of its own.
    TEditScope quiet(doc, TEditMode::Quiet);
    if (Table.IsFixCellSize) {
      const int width = round(Table.Cols * Table.ColWidth * ppi / 254);
      const int height = round(Table.Rows * Table.RowHeight * ppi / 254);
      const int left =
          round(ppi * ls.fLeftMargin + (Table.PageWidth - Table.Cols * Table.ColWidth) / 2.0 * ppi / 254);
      const int top =
          round(ppi * ls.fTopMargin + (Table.PageHeight - Table.Rows * Table.RowHeight) / 2.0 * ppi / 254);
      model = TDrawGrid::CreateDrawGrid(page, left, top, width, height, Table.Rows, Table.Cols, Table.HAlign,
                                        Table.VAlign);
    } else {
      const double gap = ppi / 2.54 * Table.LabelGab / 100;
      const double labelW = ppi * ls.GetWidth(), labelH = ppi * ls.GetHeight();
      if (labelW - 2 * gap <= 10 || labelH - 2 * gap <= 10) return {TFillResult::NoRoomForTable, nullptr};
      model = TDrawGrid::CreateDrawGrid(page, round(ppi * ls.fLeftMargin + gap),
                                        round(gap + ppi * ls.fTopMargin), round(labelW - 2 * gap),
                                        round(labelH - 2 * gap), Table.Rows, Table.Cols, tpqCenter, tlCenter);
    }
  }
  if (!model) return {};

  // The copies, the template's twin and the sheets added for them are one step: one undo takes the
  // table away from every label.
  TLabelRun run(*this);
  bool copied = false;
  {
    TEditScope loading(doc, TEditMode::Load);
    copied = Repeat.CopyToLabels(*model, Table.SLabelNo, std::max(Table.SLabelNo, Table.ELabelNo));
  }
  if (copied) run.Made();
  TPqStoreMgr* first = run.Close();
  {
    TEditScope quiet(doc, TEditMode::Quiet);
    doc.SetPageIndex(PageIndex);
    page->DeleteSelected(model);
    page->Remove(model);
  }
  page->IsSelPageChange = true;
  doc.SetPageIndex(PageIndex);
  return {copied ? TFillResult::Filled : TFillResult::Nothing, first};
}
