// The labels of a data merge: placement of the copies, the records of a sheet, and the drawing of
// every sheet's records for output.
#include "document/pages/MergedLabels.h"

#include "document/Document.h"
#include "document/LabelSize.h"
#include "document/Render.h"
#include "document/SettingTexts.h"
#include "document/frames/Frame.h"
#include "document/frames/FrameNames.h"
#include "document/objects/BorderShadowGradient.h"
#include "document/objects/Registry.h"
#include "document/pages/Pages.h"
#include "sheet/MergeSource.h"

#include <algorithm>

namespace {

// The box kind the merge makes when the shape library has not registered its own "TSquare": a
// plain frame that carries the kind's name, so that documents name it as the shape library does.
class TMergeSquare : public TdCustomFrame {
public:
  explicit TMergeSquare(TPqPage* AOwner) : TdCustomFrame(AOwner) {}
  static QString StaticClassName() { return QStringLiteral("TSquare"); }
  QString ClassName() const override { return StaticClassName(); }
};

// Asked on every call: the shape library may register its box after the first merge of the run.
TDControlClass BoxClass() {
  if (TDControlClass found = GetClass(QStringLiteral("TSquare"))) return found;
  RegisterStandInClass(ClassOf<TMergeSquare>());
  return GetClass(QStringLiteral("TSquare"));
}

} // namespace

int MergeFirstLabel(const TPqCustomReportPmm& Report) {
  return Report.FromLabel < 1 ? 1 : Report.FromLabel;
}

TPqPage& MergeTemplatePage(TPqCustomReportPmm& Template) {
  TPqPages& pages = *Template.GetPages();
  if (pages.Count() == 0) pages.Add();
  if (Template.GetPageIndex() < 0) Template.SetPageIndexField(0);
  return *pages.GetPage(0);
}

bool IsMergeBox(const TPqControl* AObject) {
  return AObject && AObject->LinkDB && AObject->ClassName() == QLatin1String("TSquare");
}

int MergeRowOf(const TStrings& Rows, int Index) {
  bool ok = false;
  const int row = Rows[Index].trimmed().toInt(&ok);
  return ok && row >= 0 ? row : 0;
}

TIndexLabelGeometry IndexLabelGeometry(const TPqPage& Page, double Ppi) {
  TIndexLabelGeometry g;
  const TIndexLabelSize* stock = Page.GetLabelSize();
  if (!stock) return g;
  const double p = Ppi;
  g.mTopMargin = p * stock->fTopMargin;
  g.mLeftMargin = p * stock->fLeftMargin;
  g.mWidth = p * stock->GetWidth();
  g.mHeight = p * stock->GetHeight();
  g.mHorizSpace = p * stock->fHorizSpace;
  g.mVertSpace = p * stock->fVertSpace;
  const QStringList parts = ReadIni(QStringLiteral("Label"), QStringLiteral("IndexLabel"),
                                    QStringLiteral("Label") + Page.LabelCodeNumber)
                                .split(QLatin1Char(','));
  double a[4] = {0, 0, 0, 0};
  for (int i = 0; i < 4 && i < parts.size(); ++i) {
    try {
      a[i] = DecimalTextToFloat(parts[i].trimmed(), 1);
    } catch (...) {
      a[i] = 0;
    }
  }
  // The guide runs along the label's long side as the stock is turned, whatever the paper's shape.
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

TIndexLabelGeometry IndexLabelGeometry(const TPqCustomReportPmm& Report) {
  TPqPage* page = Report.GetSelectedPage();
  return page ? IndexLabelGeometry(*page, Report.DesignPixelsPerInch()) : TIndexLabelGeometry();
}

bool IsIndexLabelStock(const TPqCustomReportPmm& Report) {
  TPqPage* page = Report.GetSelectedPage();
  if (!page || page->LabelCodeNumber.isEmpty()) return false;
  return ReadIni(QStringLiteral("Label"), QStringLiteral("LabelLock"), QStringLiteral("IndexLabelCode"))
      .contains(page->LabelCodeNumber);
}

bool SheetRecords(const TPqCustomReportPmm& Report, int APage, int& PerSheet, int& FirstRecord) {
  return SheetRecords(Report, Report.MergeSource().FSelRowList().Count(), APage, PerSheet, FirstRecord);
}

bool SheetRecords(const TPqCustomReportPmm& Report, int Count, int APage, int& PerSheet, int& FirstRecord) {
  TPqPage* first = Report.GetPages()->GetPage(0);
  if (!first || !first->GetLabelSize() || !Report.GetPages()->GetPage(APage)) return false;
  const TIndexLabelSize& stock = *first->GetLabelSize();
  PerSheet = int(stock.fColumns) * int(stock.fRows);
  if (PerSheet <= 0) return false;
  const int count = Count;
  const int fromLabel = MergeFirstLabel(Report);
  const int firstSheet = CeilDiv(fromLabel, PerSheet) - 1;
  const int lastSheet = CeilDiv(static_cast<long long>(count) + fromLabel - 1, PerSheet) - 1;
  if (APage < firstSheet || APage > lastSheet) return false;
  FirstRecord = PerSheet * (APage - firstSheet) - ((fromLabel - 1) % PerSheet) + 1;
  return true;
}

TCopyPlace IndexCopyPlace(const TIndexLabelGeometry& G, const TIndexLabelSize& Stock, int r, int c,
                          bool Later) {
  TCopyPlace p;
  if (Stock.GetOrientation() == pPortrait) {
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

TCopyPlace CopyPlace(const TPqCustomReportPmm& Report, const TdCustomFrame& T, int r, int c, bool Later,
                     bool IsIndex, const TIndexLabelGeometry& G, const TIndexLabelSize* Stock) {
  if (IsIndex && Stock) return IndexCopyPlace(G, *Stock, r, c, Later);
  TCopyPlace p;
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

std::unique_ptr<TdCustomFrame> NewMergeBox(TPqPage& APage, std::optional<TFrameNames>* Names) {
  // The merge names every box it makes itself; the search for a free fresh name that a new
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
  if (Names) {
    if (!*Names) Names->emplace(&APage, box->ClassName());
    box->Name = (*Names)->Next(APage.Count());
    box->Name.squeeze();
  } else {
    box->MakeDefaultName();
  }
  if (!box->HasTextCells()) box->TextCells->Add()->SetBounds(0, 0, 100, 100);
  return std::unique_ptr<TdCustomFrame>(box);
}

void FillCopy(const TPqCustomReportPmm& Report, TdCustomFrame& B, const TIndexLabelSize* Stock,
              TdCustomFrame& T, int r, int c, int Record, bool Later, bool IsIndex,
              const TIndexLabelGeometry& G, const TStrings& Rows) {
  TdCustomFrame* b = &B;
  const TCopyPlace p = CopyPlace(Report, T, r, c, Later, IsIndex, G, Stock);
  b->SetBounds(p.Left, p.Top, p.Width, p.Height);
  b->IndexLeft = p.IndexLeft;
  b->IndexTop = p.IndexTop;
  if (IsIndex && Stock) {
    b->SetTransparent(true);
    b->Frame->SetVisible(false);
  }
  b->Right = b->GetRight();
  b->Bottom = b->GetBottom();
  b->SetOnlyName(T.OnlyName);
  b->Reserve = T.Reserve;
  b->LinkDB = true;
  b->DBCol = T.DBCol;
  b->DBRow = MergeRowOf(Rows, Record - 1);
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

// A template box's stand-in: a box made as its copies are, drawn at each label in turn. The
// template box itself cannot be drawn there: it lies on the template document's page, which answers
// for the labels wanted and the document's settings, and a copy's look is not its template's (the
// link, an index label's clear box without a border).
struct TMergedLabels::TStandIn {
  TdCustomFrame* Template = nullptr;
  std::unique_ptr<TdCustomFrame> Box;
  bool Later = false;
};

TMergedLabels::TMergedLabels(TPqCustomReportPmm& Report, TPqCustomReportPmm& Template)
    : FReport(Report), FTemplate(Template), FSource(Report.MergeSource()) {}

TMergedLabels::~TMergedLabels() {
  for (auto& s : FStandIns)
    if (s->Box) s->Box->Diagram = nullptr;
}

bool TMergedLabels::Replaces(const TPqControl& Object) const {
  return IsMergeBox(&Object);
}

void TMergedLabels::MakeStandIns(TPqPage& Page) {
  FMade = true;
  // The sheets of a merge share page 0's stock and label code, so the guides are read once.
  FGeometry = IndexLabelGeometry(FReport);
  FIsIndex = IsIndexLabelStock(FReport);
  TPqPage& tpage = MergeTemplatePage(FTemplate);
  const TStrings& rows = FSource.FSelRowList();
  bool later = false;
  for (int t = 0; t < tpage.Count(); later = true, ++t) {
    auto* box = dynamic_cast<TdCustomFrame*>(tpage.GetObj(t));
    if (!box || !IsMergeBox(box)) continue;
    // Made as a copy is, but on no page: it is never listed, selected or saved, and reaches no
    // document's undo store while it is given its look.
    auto s = std::make_unique<TStandIn>();
    s->Template = box;
    s->Later = later;
    s->Box = NewMergeBox(Page);
    FillCopy(FReport, *s->Box, Page.GetLabelSize(), *box, 0, 0, 1, later, FIsIndex, FGeometry, rows);
    FStandIns.push_back(std::move(s));
  }
}

void TMergedLabels::Draw(TPqPage& Page, TCanvas& Canvas, const TRenderContext& Context) {
  int perSheet = 0, firstRecord = 0;
  if (!SheetRecords(FReport, FSource.FSelRowList().Count(), Page.GetIndex(), perSheet, firstRecord)) return;
  if (!FMade) MakeStandIns(Page);
  const TIndexLabelSize& stock = *FReport.GetPages()->GetPage(0)->GetLabelSize();
  const TMergeSource& source = FSource;
  const TStrings& rows = source.FSelRowList();
  const int count = rows.Count();
  // The sheet's rows are read once for all its boxes.
  std::vector<int> sheetRows(size_t(std::max(perSheet, 0)), 0);
  for (int k = 0; k < perSheet; ++k)
    if (const int i = firstRecord + k; i > 0 && i <= count) sheetRows[size_t(k)] = MergeRowOf(rows, i - 1);
  // Each stand-in is drawn with its label's record and place in hand; the page's measurements
  // carry over.
  TRenderContext drawn = Context;
  TMergeRecord record;
  drawn.Record = &record;
  struct TGiveBack {
    const TRenderContext& To;
    TRenderContext& From;
    ~TGiveBack() { To.Extents = std::move(From.Extents); }
  } giveBack{Context, drawn};
  // The stand-ins lie on the sheet while it is drawn, to find the document's settings through it,
  // and on no page before or after: the sheet may go before the labels do.
  struct TDetach {
    std::vector<std::unique_ptr<TStandIn>>& StandIns;
    ~TDetach() {
      for (auto& s : StandIns)
        s->Box->Diagram = nullptr;
    }
  } detach{FStandIns};
  for (auto& s : FStandIns) {
    TdCustomFrame& b = *s->Box;
    b.Diagram = &Page;
    int i = firstRecord;
    for (int r = 0; r < stock.fRows; ++r) {
      for (int c = 0; c < stock.fColumns; ++c, ++i) {
        if (i > count) break;
        if (i <= 0) continue;
        const TCopyPlace p =
            CopyPlace(FReport, *s->Template, r, c, s->Later, FIsIndex, FGeometry, Page.GetLabelSize());
        const TRect place(p.Left, p.Top, p.Left + p.Width, p.Top + p.Height);
        drawn.Place = place;
        record = source.Record(sheetRows[size_t(i - firstRecord)], b.DBCol);
        b.PaintObj(Canvas, drawn.ToCanvas(place), drawn);
      }
      if (i > count) break;
    }
  }
}
