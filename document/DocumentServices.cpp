/*
 * Resolves the links a document works through and keeps its merged rows in step with their
 * honorific titles. A form link or data window handed in wins over a plain fallback, and a job's
 * merge source wins over the data window's. SelRow and the source's title list run parallel by
 * label place, so code that changes one has to change the other. The rest maps design coordinates
 * to view pixels, counts paint locks and passes events on, while the free functions at the end
 * accept a null document.
 */
#include "document/DocumentServices.h"

#include "document/DataWindowLink.h"
#include "document/JobLink.h"
#include "document/LabelRows.h"
#include "document/MainFormLink.h"
#include "document/Render.h"
#include "document/objects/Control.h"
#include "document/pages/MergedLabels.h"
#include "platform/Canvas.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

TDocumentServices::TDocumentServices(std::unique_ptr<TPqStore> AStore) : Store(std::move(AStore)) {}

// The job holds a reference back to this document, so it has to drop it before the document is
// gone.
TDocumentServices::~TDocumentServices() {
  if (FJob) FJob->Forget(*this);
}

// A row merged onto several labels yields its first place only: with SelRow 4, 7, 4, row 4 gives 0
// and row 9 gives -1.
int TDocumentServices::TickedIndexOf(int Row) const {
  const auto at = std::find(SelRow.begin(), SelRow.end(), Row);
  return at == SelRow.end() ? -1 : int(at - SelRow.begin());
}

std::optional<QString> TDocumentServices::TitleOfRow(const TStrings& Titles, int Row) const {
  const int at = TickedIndexOf(Row);
  if (at < 0 || at >= Titles.Count()) return std::nullopt;
  return Titles.Get(at);
}

// HonorCol counts from one and DBCol from zero: HonorCol 3 matches an object linked to DBCol 2.
bool TDocumentServices::TakesHonorTitle(const TPqControl& Object) const {
  return Object.LinkDB && HonorCol == Object.DBCol + 1;
}

std::optional<QString> TDocumentServices::HonorTitleOf(const TStrings& Titles, const TPqControl& Object,
                                                       int Row) const {
  if (!TakesHonorTitle(Object)) return std::nullopt;
  return TitleOfRow(Titles, Row);
}

void TDocumentServices::SetJob(TJobLink* Job) {
  if (FJob == Job) return;
  TJobLink* old = FJob;
  // The new job is stored before the old one is told, so Job() already gives the new one while
  // Forget runs.
  FJob = Job;
  if (old) old->Forget(*this);
}

TMainFormLink& TDocumentServices::FormLink() const {
  if (FFormLink) return *FFormLink;
  // Made on first use: most documents read for a picture or a merge never ask.
  if (!FPlainLink) FPlainLink = std::make_unique<TPlainFormLink>();
  return *FPlainLink;
}

TDataWindowLink& TDocumentServices::DataWindow() const {
  TDataWindowLink& offered = FDataWindow ? *FDataWindow : FormLink().DataWindow();
  // A window over other merge data than the job's would show the person one set of ticked rows
  // while the job's documents merge and print another.
  if (FJob && &offered.Source() != &FJob->Source()) return FJob->PlainDataWindow();
  return offered;
}

std::vector<int> TickedRowsOf(const TStrings& Ticks) {
  std::vector<int> rows;
  rows.reserve(size_t(Ticks.Count()));
  for (int i = 0; i < Ticks.Count(); ++i)
    rows.push_back(MergeRowOf(Ticks, i));
  return rows;
}

void SetLabelRows(TDocumentServices& Document, std::vector<int> Rows) {
  Document.SelRow = std::move(Rows);
}

// Gives each row a title of its own, the document's HonorTitle, replacing whatever titles the list
// held.
void LinkLabelRows(TDocumentServices& Document, std::vector<int> Rows) {
  SetLabelRows(Document, std::move(Rows));
  TStrings& titles = Document.MergeSource().HonorTitles();
  titles.Clear();
  for (size_t i = 0; i < Document.SelRow.size(); ++i)
    titles.Add(Document.HonorTitle);
}

void RemoveLabelRecord(TDocumentServices& Document, int Row) {
  // The titles stand by label place, not by row: they leave at the same places as the rows.
  TStrings& titles = Document.MergeSource().HonorTitles();
  std::vector<int>& rows = Document.SelRow;
  // Runs from the back so that an erase shifts only places already visited. Removing row 4 from 4,
  // 7, 4 erases places 2 and 0 and leaves 7.
  for (size_t i = rows.size(); i-- > 0;) {
    if (rows[i] != Row) continue;
    rows.erase(rows.begin() + std::ptrdiff_t(i));
    // The title list may be shorter than the rows; places past its end have no title to delete.
    if (int(i) < titles.Count()) titles.Delete(int(i));
  }
}

void TickLabelRows(const TDocumentServices& Document, TStrings& Ticks) {
  Ticks.Clear();
  for (int r : Document.SelRow)
    Ticks.Add(QString::number(r));
}

TMergeSource& TDocumentServices::MergeSource() const {
  if (FJob) return FJob->Source();
  return DataWindow().Source();
}

// Only the outermost call repaints. A call without a matching BeginUpdate leaves the count at zero
// and still invalidates.
void TDocumentServices::EndUpdate() {
  if (FLockUpdates > 0) --FLockUpdates;
  if (FLockUpdates == 0) Invalidate();
}

// Scales first, then subtracts the scroll, which is already in canvas pixels: x 100 at 150 percent
// with scroll 30 gives 120. Rounding once at the end keeps errors from adding up.
TPoint TDocumentServices::ClientToCanvas(const TPointX& P) const {
  double x = P.X, y = P.Y;
  if (FViewScale != 100) {
    x = x * FViewScale / 100;
    y = y * FViewScale / 100;
  }
  return TPoint(Round(x - ScrollPos.X), Round(y - ScrollPos.Y));
}

TRenderContext TDocumentServices::ScreenContext() const {
  TRenderContext c = TRenderContext::Screen(FViewScale, ScrollPos, DesignPixelsPerInch());
  c.PageIndex = FPageIndex;
  c.Settings = TRenderContext::TSettings::Read();
  c.Window = TRenderContext::TWindow::Of(*this);
  return c;
}

TPoint TDocumentServices::ClientToCanvas(const TPoint& P) const {
  return ClientToCanvas(TPointX(P.X, P.Y));
}

TRect TDocumentServices::ClientToCanvas(const TRect& R) const {
  return TRect(ClientToCanvas(R.TopLeft()), ClientToCanvas(R.BottomRight()));
}

std::vector<TPoint> TDocumentServices::PolygonToCanvas(const std::vector<TPoint>& Points) const {
  std::vector<TPoint> result;
  result.reserve(Points.size());
  for (const TPoint& p : Points)
    result.push_back(ClientToCanvas(p));
  return result;
}

void TDocumentServices::DoButtonClick(TObject* ASelectedObj, TPqSelectedObjectType AObjType) {
  if (OnButtonClick) OnButtonClick(this, ASelectedObj, AObjType);
}

// Stays silent while a document or page loads; the removal event below has no such check.
void TDocumentServices::DoInsertDControl(TPqControl* ADControl) {
  if (OnInsertDControl && !IsLoading()) OnInsertDControl(this, ADControl);
}

void TDocumentServices::DoRemoveDControl(TPqPage* APage, TPqControl* ADControl) {
  if (OnRemoveDControl) OnRemoveDControl(this, APage, ADControl);
}

void TDocumentServices::ScreenSize(int& Width, int& Height) const {
  QScreen* screen = QGuiApplication::primaryScreen();
  const QSize size = screen ? screen->size() : QSize(1024, 768);
  Width = size.width();
  Height = size.height();
}

// While an undo block is applied the page tab stays put, but the view is still invalidated.
void TUnshownView::PageIndexChanged(int Index) {
  if (!FDocument.ApplyingStore()) FDocument.FormLink().SelectPageTab(Index);
  Invalidate();
}

void TDocumentServices::ClipRegion(TCanvas& Canvas, const TRegion& Region) {
  Canvas.SelectClipRgn(&Region);
}

void TDocumentServices::UnclipRegion(TCanvas& Canvas) {
  Canvas.SelectClipRgn(nullptr);
}

TMainFormLink& FormLinkOf(const TDocumentServices* Document) {
  if (Document) return Document->FormLink();
  // One instance serves every caller without a document, so anything set on it is seen by all of
  // them.
  static TPlainFormLink plain;
  return plain;
}

TDataWindowLink& DataWindowOf(const TDocumentServices* Document) {
  if (Document) return Document->DataWindow();
  static TPlainDataWindow plain;
  return plain;
}

void GetShownCanvasFont(const TDocumentServices* Shown, TFont& AFont) {
  if (Shown) AFont = Shown->Font;
}

TJobLink* JobOf(const TDocumentServices* Document) {
  return Document ? Document->Job() : nullptr;
}

TPqCustomReportPmm* ShownOf(const TDocumentServices* Document) {
  const TJobLink* job = JobOf(Document);
  return job ? job->Shown() : nullptr;
}
