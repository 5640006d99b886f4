// Data merge: the merge settings, adding sheets for the ticked rows, the data-linked copies of one
// sheet, the data sheet's ticking carried into template and sheets, and the plain forms of what
// the main window does for the engine.
#include "merge/MergeEngine.h"

#include <QSet>

#include "merge/PrintJob.h"

#include "document/DataWindowLink.h"
#include "document/MainFormLink.h"
#include "document/ReportServices.h"
#include "document/frames/Frame.h"
#include "document/frames/FrameNames.h"
#include "document/objects/BorderShadowGradient.h"
#include "document/objects/Registry.h"
#include "document/objects/TextCellDrawing.h"
#include "document/pages/Pages.h"
#include "platform/Application.h"

#include <QSet>
#include <optional>

namespace {

// The box kind the merge makes when the shape library has not registered its own "TSquare": a
// plain frame that carries the kind's name, so that documents name it as the shape library does.
class TMergeSquare : public TdCustomFrame {
public:
  explicit TMergeSquare(TPqPage* AOwner) : TdCustomFrame(AOwner) {}
  static QString StaticClassName() { return QStringLiteral("TSquare"); }
  QString ClassName() const override { return StaticClassName(); }
};

// The copies being made for one sheet are named by one namer: a look over the sheet's names for
// each copy made building a sheet cost as much as the rest of it.
struct TSheetNames {
  TPqPage* Page;
  std::optional<TFrameNames> Names;
};
TSheetNames* SheetNames = nullptr;
class TSheetNamesScope {
public:
  explicit TSheetNamesScope(TSheetNames& Names) : FPrevious(SheetNames) { SheetNames = &Names; }
  ~TSheetNamesScope() { SheetNames = FPrevious; }
  TSheetNamesScope(const TSheetNamesScope&) = delete;
  TSheetNamesScope& operator=(const TSheetNamesScope&) = delete;

private:
  TSheetNames* FPrevious;
};

// Asked on every call: the shape library may register its box after the first merge of the run.
TDControlClass BoxClass() {
  if (TDControlClass found = GetClass(QStringLiteral("TSquare"))) return found;
  RegisterStandInClass(ClassOf<TMergeSquare>());
  return GetClass(QStringLiteral("TSquare"));
}

// A ticked-row entry as a row number; a damaged entry reads as the heading row's neighbour 0.
int RowOf(const TStrings& Rows, int Index) {
  bool ok = false;
  const int row = Rows[Index].trimmed().toInt(&ok);
  return ok && row >= 0 ? row : 0;
}

} // namespace

TPqMergeEngine::TPqMergeEngine(TPqCustomReportPmm& Report, TPqCustomReportPmm& Template)
    : FReport(Report), FTemplate(Template) {}

TPqMergeEngine::~TPqMergeEngine() = default;

TPqPage& TPqMergeEngine::TemplatePage() {
  TPqPages& pages = *FTemplate.GetPages();
  if (pages.Count() == 0) pages.Add();
  if (FTemplate.GetPageIndex() < 0) FTemplate.SetPageIndexField(0);
  return *pages.GetPage(0);
}

// ---- settings ----

void TPqMergeEngine::SetFromLabel(int Value) {
  if (FReport.FromLabel != Value) FReport.FromLabel = Value;
}
void TPqMergeEngine::SetZipCol(int Value) {
  if (FReport.ZipCol != Value) FReport.ZipCol = Value;
}
void TPqMergeEngine::SetZipColor(TColor Value) {
  if (FReport.ZipColor != Value) FReport.ZipColor = Value;
}
void TPqMergeEngine::SetZipPanelColor(Byte Value) {
  if (FReport.ZipPanelColor != Value) FReport.ZipPanelColor = Value;
}
void TPqMergeEngine::SetFixedZipRect(bool Value) {
  if (FReport.FixedZipRect != Value) FReport.FixedZipRect = Value;
}
void TPqMergeEngine::SetZipBar(bool Value) {
  if (FReport.ZipBar != Value) FReport.ZipBar = Value;
}
void TPqMergeEngine::SetBar(bool Value) {
  if (FReport.Bar != Value) FReport.Bar = Value;
}
void TPqMergeEngine::SetBarCol(int Value) {
  if (FReport.BarCol != Value) FReport.BarCol = Value;
}
void TPqMergeEngine::SetBarType(int Value) {
  if (FReport.BarType != Value) FReport.BarType = Value;
}
void TPqMergeEngine::SetBarText(bool Value) {
  if (FReport.BarText != Value) FReport.BarText = Value;
}
void TPqMergeEngine::SetHonorCol(int Value) {
  if (FReport.HonorCol != Value) FReport.HonorCol = Value;
}
void TPqMergeEngine::SetHonorTitle(const QString& Value) {
  if (FReport.HonorTitle != Value) FReport.HonorTitle = Value;
}
void TPqMergeEngine::SetFileVer(int Value) {
  if (FReport.FileVer != Value) FReport.FileVer = Value;
}

int TPqMergeEngine::LabelsPerSheet() const {
  TPqPage* first = FReport.GetPages()->GetPage(0);
  TIndexLabelSize* stock = first ? first->GetLabelSize() : nullptr;
  return stock ? int(stock->fColumns) * int(stock->fRows) : 0;
}

int TPqMergeEngine::FirstLabel() const {
  return FReport.FromLabel < 1 ? 1 : FReport.FromLabel;
}

// ---- boxes ----

TdCustomFrame* TPqMergeEngine::NewBox(TPqPage& APage) {
  std::unique_ptr<TdCustomFrame> box = NewLooseBox(APage);
  APage.AddObject(box.get());
  TdCustomFrame* added = box.release();
  added->SetDiagram(&APage);
  return added;
}

std::unique_ptr<TdCustomFrame> TPqMergeEngine::NewLooseBox(TPqPage& APage) {
  // The engine names every box it makes itself; the search for a free fresh name that a new
  // object does would go over every object of the open documents, for each copy.
  std::unique_ptr<TPqControl> made;
  {
    TOnlyNameReadScope named;
    made = BoxClass()->Create(&APage);
    if (!dynamic_cast<TdCustomFrame*>(made.get())) made = std::make_unique<TMergeSquare>(&APage);
  }
  auto* box = static_cast<TdCustomFrame*>(made.release());
  // Made outside the name search, the box still gets the usual name on its page, and the text
  // cell a new frame starts with: the scope above also means "a record brings its own cells", and
  // without a cell the record's text has nowhere to be drawn.
  if (SheetNames && SheetNames->Page == &APage) {
    if (!SheetNames->Names) SheetNames->Names.emplace(&APage, box->ClassName());
    box->Name = SheetNames->Names->Next(APage.Count());
    box->Name.squeeze();
  } else {
    box->MakeDefaultName();
  }
  if (!box->HasTextCells()) box->TextCells->Add()->SetBounds(0, 0, 100, 100);
  return std::unique_ptr<TdCustomFrame>(box);
}

bool TPqMergeEngine::IsMergeBox(const TPqControl* AObject) {
  return AObject && AObject->LinkDB && AObject->ClassName() == QLatin1String("TSquare");
}

// ---- what the main window does, in its plain form ----

namespace {

QString NewSheetName(int N) {
  return Application.IsEnglish() ? QStringLiteral("Untitled %1").arg(N) : QStringLiteral("%1번").arg(N);
}

} // namespace

TPqPage* TPqMergeEngine::AddSheet(const QString& Name) {
  TPqPages& pages = *FReport.GetPages();
  TPqPage* page = pages.Add(Name);
  if (TPqPage* first = pages.GetPage(0); first && first != page) {
    if (first->GetSharedLabelSize())
      page->SetLabelSize(first->GetSharedLabelSize());
    else
      page->SetLabelSizeDirect(first->GetLabelSize());
    page->LabelCodeNumber = first->LabelCodeNumber;
  }
  return page;
}

void TPqMergeEngine::ActPage_AddExecute() {
  TPqPages& pages = *FReport.GetPages();
  const int previous = FReport.GetPageIndex();
  int n = pages.Count() + 1;
  if (pages.FindOfPageName(NewSheetName(n))) {
    n = 1;
    while (pages.FindOfPageName(NewSheetName(n)))
      ++n;
  }
  AddSheet(NewSheetName(n));
  if (DirectAdd) {
    // Bulk adding: the sheets are shown later, once.
    if (previous >= 0) FReport.SetPageIndexField(previous);
    return;
  }
  PagesChange(pages.Count() - 1);
}

void TPqMergeEngine::RemovePageDBCompo(TPqPage& APage) {
  TStoreFlags keep(*FReport.Store);
  // The copies are transient: their going is no user edit.
  FReport.Store->StopStore = true;
  for (int i = APage.Count() - 1; i >= 0; --i)
    if (IsMergeBox(APage.GetObj(i))) APage.DeletePage(i);
}

void TPqMergeEngine::PagesChange(int Index) {
  TPqPage* current = FReport.GetSelectedPage();
  if (!current || !FReport.GetPages()->GetPage(Index)) return;
  if (FReport.GetPageIndex() != Index) {
    RemovePageDBCompo(*current);
    FReport.SetPageIndex(Index);
  }
  RemovePageDBCompo(*FReport.GetSelectedPage());
  CreatePageDBCompo(Index);
}

TIndexLabelGeometry TPqMergeEngine::SetIndexLabel() {
  TIndexLabelGeometry g;
  TPqPage* page = FReport.GetSelectedPage();
  TIndexLabelSize* stock = page ? page->GetLabelSize() : nullptr;
  if (!stock) return g;
  const double p = FReport.DesignPixelsPerInch();
  g.mTopMargin = p * stock->fTopMargin;
  g.mLeftMargin = p * stock->fLeftMargin;
  g.mWidth = p * stock->GetWidth();
  g.mHeight = p * stock->GetHeight();
  g.mHorizSpace = p * stock->fHorizSpace;
  g.mVertSpace = p * stock->fVertSpace;
  const QStringList parts = ReadIni(QStringLiteral("Label"), QStringLiteral("IndexLabel"),
                                    QStringLiteral("Label") + page->LabelCodeNumber)
                                .split(QLatin1Char(','));
  double a[4] = {0, 0, 0, 0};
  for (int i = 0; i < 4 && i < parts.size(); ++i) {
    try {
      a[i] = DecimalTextToFloat(parts[i].trimmed(), 1);
    } catch (...) {
      a[i] = 0;
    }
  }
  if (stock->GetOrientation() == pPortrait) {
    g.GuideLeft = p * a[0] / 25.4;
    g.GuideTop = p * a[1] / 25.4;
    g.GuideWidth = p * stock->GetWidth() - 2 * g.GuideLeft;
  } else {
    g.GuideTop = p * a[0] / 25.4;
    g.GuideLeft = p * a[1] / 25.4;
    g.GuideWidth = p * stock->GetHeight() - 2 * g.GuideTop;
  }
  g.GuideHeight = p * a[2] / 25.4;
  g.GuideGap = p * a[3] / 25.4;
  return g;
}

bool TPqMergeEngine::IsIndexLabel() {
  TPqPage* page = FReport.GetSelectedPage();
  if (!page || page->LabelCodeNumber.isEmpty()) return false;
  return ReadIni(QStringLiteral("Label"), QStringLiteral("LabelLock"), QStringLiteral("IndexLabelCode"))
      .contains(page->LabelCodeNumber);
}

// ---- the merge ----

bool TPqMergeEngine::AddPagesUpTo(int Need) {
  TPqPages& pages = *FReport.GetPages();
  const int had = pages.Count();
  if (Need <= had) return true;
  // Thousands of sheets for a large workbook: names are looked up in a set rather than among
  // all sheets for each one, and the window hears of them once, when all are there. The names
  // are those the page-add command would give one by one.
  const int previous = FReport.GetPageIndex();
  QSet<QString> taken;
  for (int i = 0; i < had; ++i)
    taken.insert(pages.GetPage(i)->GetName().toCaseFolded());
  int lowest = 1;
  bool whole = true;
  while (pages.Count() < Need) {
    if ((pages.Count() - had) % 64 == 0 && !SheetsProgress(pages.Count() - had, Need - had)) {
      whole = false;
      break;
    }
    int n = pages.Count() + 1;
    if (taken.contains(NewSheetName(n).toCaseFolded())) {
      while (taken.contains(NewSheetName(lowest).toCaseFolded()))
        ++lowest;
      n = lowest;
    }
    taken.insert(NewSheetName(n).toCaseFolded());
    AddSheet(NewSheetName(n));
  }
  // Stopped by the user: the document is left with the sheets it had.
  if (!whole)
    while (pages.Count() > had)
      pages.Delete(pages.Count() - 1);
  SheetsProgress(Need - had, Need - had);
  if (previous >= 0) FReport.SetPageIndexField(previous);
  PagesAdded();
  return whole;
}

void TPqMergeEngine::ConnectDB(bool IsPaperResize) {
  const int perSheet = LabelsPerSheet();
  // A stock without labels holds no record: no sheet is added for it.
  if (perSheet > 0) {
    const int n = FReport.MergeSource().FSelRowList().Count();
    if (n > 0) AddPagesUpTo(CeilDiv(static_cast<long long>(FirstLabel()) + n - 1, perSheet));
  }
  if (!IsPaperResize) CreateDBCompo(false);
  MarkModified();
}

void TPqMergeEngine::MarkModified() {
  // Reading a document links its own data; that is no change of the user's.
  if (!FReport.Store->IsLoadSave) FReport.Store->SetModified(true);
}

bool TPqMergeEngine::SheetRecords(int APage, int& PerSheet, int& FirstRecord) const {
  TPqPage* first = FReport.GetPages()->GetPage(0);
  if (!first || !first->GetLabelSize() || !FReport.GetPages()->GetPage(APage)) return false;
  const TIndexLabelSize& stock = *first->GetLabelSize();
  PerSheet = int(stock.fColumns) * int(stock.fRows);
  if (PerSheet <= 0) return false;
  const int count = FReport.MergeSource().FSelRowList().Count();
  const int fromLabel = FirstLabel();
  const int firstSheet = CeilDiv(fromLabel, PerSheet) - 1;
  const int lastSheet = CeilDiv(static_cast<long long>(count) + fromLabel - 1, PerSheet) - 1;
  if (APage < firstSheet || APage > lastSheet) return false;
  FirstRecord = PerSheet * (APage - firstSheet) - ((fromLabel - 1) % PerSheet) + 1;
  return true;
}

void TPqMergeEngine::CreatePageDBCompo(int APage) {
  int perSheet = 0, firstRecord = 0;
  if (!SheetRecords(APage, perSheet, firstRecord)) return;
  const TIndexLabelSize& stock = *FReport.GetPages()->GetPage(0)->GetLabelSize();
  const TStrings& rows = FReport.MergeSource().FSelRowList();
  const int count = rows.Count();
  const TIndexLabelGeometry geometry = SetIndexLabel();
  const bool isIndex = IsIndexLabel();
  TPqPage& tpage = TemplatePage();
  TPqPage& page = *FReport.GetPages()->GetPage(APage);
  bool later = false;
  // The copies are named as they come, with one look over the sheet's names for all of them.
  TSheetNames names{&page, std::nullopt};
  const TSheetNamesScope naming(names);
  for (int t = 0; t < tpage.Count(); later = true, ++t) {
    auto* box = dynamic_cast<TdCustomFrame*>(tpage.GetObj(t));
    if (!box || !IsMergeBox(box)) continue;
    FReport.SetPageIndex(APage);
    int i = firstRecord;
    for (int r = 0; r < stock.fRows; ++r) {
      for (int c = 0; c < stock.fColumns; ++c, ++i) {
        if (i > count) break;
        if (i > 0) MakePageCopy(page, *box, r, c, i, later, isIndex, geometry, rows);
      }
      if (i > count) break;
    }
  }
}

TPqMergeEngine::TCopyPlace TPqMergeEngine::CopyPlace(const TPqCustomReportPmm& Report, const TdCustomFrame& T,
                                                     int r, int c, bool Later, bool IsIndex,
                                                     const TIndexLabelGeometry& G,
                                                     const TIndexLabelSize* Stock) {
  TCopyPlace p;
  if (IsIndex && Stock) {
    if (Stock->GetOrientation() == pPortrait) {
      const double x = G.mLeftMargin + G.GuideLeft + c * (G.mWidth + G.mHorizSpace);
      const double y = r * (G.mHeight + G.mVertSpace) + G.mTopMargin + G.GuideTop;
      p.Left = Round(x);
      p.Width = Round(G.mWidth - 2 * G.GuideLeft);
      p.Height = Round(G.GuideHeight);
      p.Top = Later ? Round(y + G.GuideHeight + G.GuideGap) : Round(y);
    } else {
      const double y = r * (G.mHeight + G.mVertSpace) + G.mTopMargin + (G.mHeight - G.GuideHeight) / 2;
      const double x =
          G.mLeftMargin + G.GuideLeft + c * (G.mWidth + G.mHorizSpace) + (G.GuideHeight - G.GuideWidth) / 2;
      p.Top = Round(y);
      p.Width = Round(G.mHeight - 2 * G.GuideTop);
      p.Height = Round(G.GuideHeight);
      p.Left = Later ? Round(x + G.GuideHeight + G.GuideGap) : Round(x);
    }
    p.IndexLeft = p.Left;
    p.IndexTop = p.Top;
    return p;
  }
  double x0 = 0, y0 = 0, xc = 0, yc = 0;
  LabelCellPosition(&Report, 0, 0, 0, 0, x0, y0);
  LabelCellPosition(&Report, r, c, 0, 0, xc, yc);
  p.IndexLeft = Round(xc + T.IndexLeft - x0);
  p.IndexTop = Round(yc + T.IndexTop - y0);
  p.Left = Round(xc + T.Left - x0);
  p.Top = Round(yc + T.Top - y0);
  p.Width = T.Width;
  p.Height = T.Height;
  return p;
}

TdCustomFrame* TPqMergeEngine::MakePageCopy(TPqPage& APage, TdCustomFrame& T, int r, int c, int Record,
                                            bool Later, bool IsIndex, const TIndexLabelGeometry& G,
                                            const TStrings& Rows) {
  TStoreFlags keep(*FReport.Store);
  FReport.Store->IsLoadSave = true;
  FReport.Store->StopStore = true;
  TdCustomFrame* b = NewBox(APage);
  FillCopy(*b, APage.GetLabelSize(), T, r, c, Record, Later, IsIndex, G, Rows);
  // The shown sheet's copies carry their record as text, for search, copying and sizing.
  StoreLinkedText(*b);
  return b;
}

void TPqMergeEngine::FillCopy(TdCustomFrame& B, const TIndexLabelSize* stock, TdCustomFrame& T, int r, int c,
                              int Record, bool Later, bool IsIndex, const TIndexLabelGeometry& G,
                              const TStrings& Rows) {
  TdCustomFrame* b = &B;
  const TCopyPlace p = CopyPlace(FReport, T, r, c, Later, IsIndex, G, stock);
  b->SetBounds(p.Left, p.Top, p.Width, p.Height);
  b->IndexLeft = p.IndexLeft;
  b->IndexTop = p.IndexTop;
  if (IsIndex && stock) {
    b->SetTransparent(true);
    b->Frame->SetVisible(false);
  }
  b->Right = b->GetRight();
  b->Bottom = b->GetBottom();
  b->SetOnlyName(T.OnlyName);
  b->Reserve = T.Reserve;
  b->LinkDB = true;
  b->DBCol = T.DBCol;
  b->DBRow = RowOf(Rows, Record - 1);
  b->IsZipcode = T.IsZipcode;
  b->IsZipBar = T.IsZipBar;
  b->IsBarcode = T.IsBarcode;
  b->ZipColor = T.ZipColor;
  b->ZipPanelColor = T.ZipPanelColor;
  b->SetArt(*T.Art);
  b->SetFrame(*T.Frame);
  b->SetBarcode(*T.Barcode);
  b->SetShadow(*T.Shadow);
  b->SetGradient(*T.Gradient);
  *b->Brush = *T.Brush;
  b->TakeSelectionLook(T);
  // The copy draws like its template: transparency and text placement come with the look.
  b->Transparent = T.Transparent;
  b->AlHorzPos = T.AlHorzPos;
  b->AlVertPos = T.AlVertPos;
  b->ChangeFont(*T.Font);
}

// ---- the records drawn for output ----

// A template box's stand-in: a box made as its copies are, moved to each label in turn.
struct TMergeRecordsDrawing::TStandIn {
  TdCustomFrame* Template = nullptr;
  std::unique_ptr<TdCustomFrame> Box;
  bool Later = false;
};

TMergeRecordsDrawing::TMergeRecordsDrawing(TPqMergeEngine& Engine) : FEngine(Engine) {}

TMergeRecordsDrawing::~TMergeRecordsDrawing() {
  for (auto& s : FStandIns)
    if (s->Box) s->Box->Diagram = nullptr;
}

bool TMergeRecordsDrawing::Replaces(const TPqControl& Object) const {
  return TPqMergeEngine::IsMergeBox(&Object);
}

void TMergeRecordsDrawing::MakeStandIns(TPqPage& Page) {
  FMade = true;
  // The sheets of a merge share page 0's stock and label code, so the guides are read once.
  FGeometry = FEngine.SetIndexLabel();
  FIsIndex = FEngine.IsIndexLabel();
  TPqCustomReportPmm& report = FEngine.FReport;
  TStoreFlags keep(*report.Store);
  report.Store->IsLoadSave = true;
  report.Store->StopStore = true;
  TPqPage& tpage = FEngine.TemplatePage();
  const TStrings& rows = report.MergeSource().FSelRowList();
  bool later = false;
  for (int t = 0; t < tpage.Count(); later = true, ++t) {
    auto* box = dynamic_cast<TdCustomFrame*>(tpage.GetObj(t));
    if (!box || !TPqMergeEngine::IsMergeBox(box)) continue;
    // Made as a copy is, but on no page: it is never listed, selected or saved.
    auto s = std::make_unique<TStandIn>();
    s->Template = box;
    s->Later = later;
    s->Box = TPqMergeEngine::NewLooseBox(Page);
    FEngine.FillCopy(*s->Box, Page.GetLabelSize(), *box, 0, 0, 1, later, FIsIndex, FGeometry, rows);
    FStandIns.push_back(std::move(s));
  }
}

void TMergeRecordsDrawing::DrawRecords(TPqPage& Page, TCanvas& Canvas, const TRenderContext& Context) {
  int perSheet = 0, firstRecord = 0;
  if (!FEngine.SheetRecords(Page.GetIndex(), perSheet, firstRecord)) return;
  if (!FMade) MakeStandIns(Page);
  TPqCustomReportPmm& report = FEngine.FReport;
  const TIndexLabelSize& stock = *report.GetPages()->GetPage(0)->GetLabelSize();
  const TMergeSource& source = report.MergeSource();
  const TStrings& rows = source.FSelRowList();
  const int count = rows.Count();
  // Moving a stand-in is no user edit.
  TStoreFlags keep(*report.Store);
  report.Store->StopStore = true;
  // Each stand-in is drawn with its label's record in hand; the page's measurements carry over.
  TRenderContext drawn = Context;
  TMergeRecord record;
  drawn.Record = &record;
  struct TGiveBack {
    const TRenderContext& To;
    TRenderContext& From;
    ~TGiveBack() { To.Extents = std::move(From.Extents); }
  } giveBack{Context, drawn};
  for (auto& s : FStandIns) {
    TdCustomFrame& b = *s->Box;
    int i = firstRecord;
    for (int r = 0; r < stock.fRows; ++r) {
      for (int c = 0; c < stock.fColumns; ++c, ++i) {
        if (i > count) break;
        if (i <= 0) continue;
        const TPqMergeEngine::TCopyPlace p = TPqMergeEngine::CopyPlace(
            report, *s->Template, r, c, s->Later, FIsIndex, FGeometry, Page.GetLabelSize());
        b.Diagram = nullptr;
        b.SetBounds(p.Left, p.Top, p.Width, p.Height);
        b.IndexLeft = p.IndexLeft;
        b.IndexTop = p.IndexTop;
        b.Right = b.GetRight();
        b.Bottom = b.GetBottom();
        record = source.Record(RowOf(rows, i - 1), b.DBCol);
        b.Diagram = &Page;
        struct TDetach {
          TdCustomFrame& B;
          ~TDetach() { B.Diagram = nullptr; }
        } detach{b};
        b.PaintObj(Canvas, drawn.ToCanvas(b.ControlRect()), drawn);
      }
      if (i > count) break;
    }
  }
}

// ---- the data sheet's ticking ----

void TPqMergeEngine::ApplySheetSelection(int Kind) {
  if (Kind < 0 || Kind > 2) return;
  TPqPage& tpage = TemplatePage();
  auto anyLinked = [&tpage] {
    for (int i = 0; i < tpage.Count(); ++i)
      if (tpage.GetObj(i)->LinkDB) return true;
    return false;
  };
  if (!anyLinked()) return;
  // What prints changes with the ticks, and the ticks are saved with the document.
  MarkModified();
  TDataWindowLink& data = FReport.DataWindow();
  TMergeSource& source = FReport.MergeSource();
  TMainFormLink& main = FReport.FormLink();
  if (Kind != 1) {
    if (FReport.SelRow.empty()) return;
    std::vector<int> previous(FReport.SelCol.begin(), FReport.SelCol.end());
    if (previous.empty()) previous.push_back(-1);
    FReport.SelCol.clear();
    for (int i = 0; i < source.FSelColList().Count(); ++i) {
      bool ok = false;
      const int col = source.FSelColList()[i].trimmed().toInt(&ok);
      if (ok && col >= 0 && col <= 255) FReport.SelCol.push_back(static_cast<int16_t>(col));
    }
    auto inSelCol = [this](int col) {
      return std::find(FReport.SelCol.begin(), FReport.SelCol.end(), col) != FReport.SelCol.end();
    };
    {
      TStoreFlags keep(*FTemplate.Store);
      FTemplate.Store->StopStore = true;
      for (int i = tpage.Count() - 1; i >= 0; --i) {
        if (i >= tpage.Count()) continue;
        TPqControl* obj = tpage.GetObj(i);
        if (!obj->IsFrameKind() || !obj->LinkDB) continue;
        if (FReport.SelCol.empty() || !inSelCol(obj->DBCol)) {
          tpage.DeletePage(i);
          PagesChange(FReport.GetPageIndex());
        }
      }
    }
    if (FReport.SelCol.empty() || FReport.SelRow.empty())
      main.DataLinkPanelChanged(TDataLinkPanel::Unavailable);
    TPqPage* visibleFirst = FReport.GetPages()->GetPage(0);
    if (visibleFirst) {
      if (visibleFirst->GetSharedLabelSize())
        tpage.SetLabelSize(visibleFirst->GetSharedLabelSize());
      else
        tpage.SetLabelSizeDirect(visibleFirst->GetLabelSize());
    }
    TIndexLabelSize* stock = tpage.GetLabelSize();
    const double ppi = FReport.DesignPixelsPerInch();
    const int lh = stock ? Round(ppi * stock->GetHeight()) : 0;
    auto k = [&main](int n) { return Round(main.MainDPI * n / 96.0); };
    SheetLinkTop += k(10);
    int added = 0, lastTop = 0;
    for (int16_t col : FReport.SelCol) {
      if (std::find(previous.begin(), previous.end(), col) != previous.end()) continue;
      ++added;
      // Every new box has a link name of its own, from the one generator of fresh names.
      const QString name = NewOnlyName();
      TStoreFlags keep(*FTemplate.Store);
      FTemplate.Store->IsLoadSave = true;
      FTemplate.Store->StopStore = true;
      TdCustomFrame* b = NewBox(tpage);
      b->SetAlHorzPos(tpqLeftJustify);
      b->SetAlVertPos(tlTop);
      b->SetOnlyName(name);
      double x0 = 0, y0 = 0;
      LabelCellPosition(&FReport, 0, 0, 0, 0, x0, y0);
      // Past the label's bottom the boxes start again at its top.
      if (SheetLinkTop + (added - 1) * k(25) > lh - k(10)) SheetLinkTop = (1 - added) * k(25);
      const int left = Round(k(20) + x0);
      const int top = Round(SheetLinkTop + y0 + (added - 1) * 25);
      lastTop = top - Round(y0);
      const int width = (stock ? Round(ppi * stock->GetWidth()) : 0) - k(40);
      b->SetBounds(left, top, width, k(15));
      b->Right = b->GetRight();
      b->Bottom = b->GetBottom();
      b->IndexLeft = left;
      b->IndexTop = top;
      b->DBCol = static_cast<Byte>(col);
      b->LinkDB = true;
      main.DataLinkPanelChanged(TDataLinkPanel::Available);
      data.ShowLinkButton(true);
      main.DataLinkedChanged(data.LinkDBChecked);
      b->Frame->SetVisible(false);
      b->SetTransparent(true);
    }
    // Kept from the top of the label, so that the next call does not add the label's place again.
    if (added > 0) SheetLinkTop = lastTop;
    PagesChange(FReport.GetPageIndex());
    FReport.Invalidate();
    UpdateDBPanel();
    if (Kind == 0) return;
  }
  if (!anyLinked()) return;
  TStrings& honor = main.ListBox1();
  honor.Clear();
  FReport.SelRow.clear();
  const TStrings& rows = source.FSelRowList();
  for (int i = 0; i < rows.Count(); ++i) {
    FReport.SelRow.push_back(RowOf(rows, i));
    honor.Add(FReport.HonorTitle);
  }
  TPqPage* selected = FReport.GetSelectedPage();
  TIndexLabelSize* stock = selected ? selected->GetLabelSize() : nullptr;
  const int perSheet = stock ? int(stock->fColumns) * int(stock->fRows) : 0;
  if (perSheet <= 0) return;
  if (!FReport.SelRow.empty())
    AddPagesUpTo(CeilDiv(static_cast<long long>(FirstLabel()) + int(FReport.SelRow.size()) - 1, perSheet));
  const int show = CeilDiv(FirstLabel(), perSheet) - 1;
  if (FReport.GetPages()->GetPage(show)) {
    FReport.SetPageIndex(show);
    PagesChange(show);
  }
  FReport.Invalidate();
}

// ---- printing ----

void TPqMergeEngine::Print(TPqReportPrintJob& Job, bool FromPreview) {
  TMergeRecordsDrawing records(*this);
  Job.Print(FromPreview, &records);
}

// ---- for the data window ----

void TPqMergeEngine::RepaintSelectedPage() {
  if (IsLoading || IsClosing) return;
  TPqPage* page = FReport.GetSelectedPage();
  if (!page || page->Count() == 0) return;
  // The data changed: the linked boxes' texts follow it before the sheet is drawn again.
  for (int i = 0; i < page->Count(); ++i)
    StoreLinkedText(*page->GetObj(i));
  FReport.Invalidate();
}
