#pragma once
// The labels of a data merge: where a template box's copy lies on each label, which records fall
// on a sheet, how a copy is made, and the drawing of every sheet's records for output. All of it
// reads only the printed document (its stock, its merge source, its first label) and the template
// document's first page, so the merge engine builds the shown sheet's copies with the same rules
// that the printer, the preview and the picture export draw the other sheets with.
#include "platform/Types.h"

#include <memory>
#include <optional>
#include <vector>

class TCanvas;
class TdCustomFrame;
class TFrameNames;
class TIndexLabelSize;
class TMergeSource;
class TPqControl;
class TPqCustomReportPmm;
class TPqPage;
class TStrings;
struct TRenderContext;

// Geometry of index-label stock in design pixels (not rounded).
struct TIndexLabelGeometry {
  double mTopMargin = 0, mLeftMargin = 0, mWidth = 0, mHeight = 0, mHorizSpace = 0, mVertSpace = 0;
  double GuideLeft = 0, GuideTop = 0, GuideWidth = 0, GuideHeight = 0, GuideGap = 0;
};

// Ceiling of A / B for B > 0 (also for negative A).
inline int CeilDiv(long long A, int B) {
  return static_cast<int>(A >= 0 ? (A + B - 1) / B : -((-A) / B));
}

// The first label the merge fills, never below 1.
int MergeFirstLabel(const TPqCustomReportPmm& Report);
// The template page: the template document's first page, made when missing.
TPqPage& MergeTemplatePage(TPqCustomReportPmm& Template);
// The object is a data-linked box of the kind the merge builds.
bool IsMergeBox(const TPqControl* AObject);
// A ticked-row entry as a row number; a damaged entry reads as the heading row's neighbour 0.
int MergeRowOf(const TStrings& Rows, int Index);
// The index-label geometry of Page's stock at Ppi pixels per inch: its labels, and the guide area
// the settings give for its label code (Label.ini [IndexLabel] Label<code>: the guide's two
// margins, height and the gap after it, in millimetres). Whoever lays boxes on index labels (the
// wizard's fill, the merge, the print) asks this one rule, so they cannot drift apart.
TIndexLabelGeometry IndexLabelGeometry(const TPqPage& Page, double Ppi);
// The same for the selected page of Report, at the document's own resolution.
TIndexLabelGeometry IndexLabelGeometry(const TPqCustomReportPmm& Report);
// The selected page's stock is index-label stock (Label.ini [LabelLock] IndexLabelCode).
bool IsIndexLabelStock(const TPqCustomReportPmm& Report);
// PerSheet: labels per sheet of page 0's stock; FirstRecord: the record (from 1) of sheet APage's
// first label, 0 or below for cells before the first label. False when APage receives none.
bool SheetRecords(const TPqCustomReportPmm& Report, int APage, int& PerSheet, int& FirstRecord);
// The same for Count ticked rows.
bool SheetRecords(const TPqCustomReportPmm& Report, int Count, int APage, int& PerSheet, int& FirstRecord);

// Where the copy of template box T for label cell (r, c) goes: its bounds and home position.
struct TCopyPlace {
  int Left = 0, Top = 0, Width = 0, Height = 0, IndexLeft = 0, IndexTop = 0;
};
// Where a box in the guide area of index label cell (r, c) goes, by the geometry G of Stock; Later:
// the second box, past the guide and its gap. A stock turned to landscape runs its guide down the
// label, the box turned with it.
TCopyPlace IndexCopyPlace(const TIndexLabelGeometry& G, const TIndexLabelSize& Stock, int r, int c,
                          bool Later);
// Report: the document whose selected page's stock places the labels.
TCopyPlace CopyPlace(const TPqCustomReportPmm& Report, const TdCustomFrame& T, int r, int c, bool Later,
                     bool IsIndex, const TIndexLabelGeometry& G, const TIndexLabelSize* Stock);
// A new box of the kind the template uses ("TSquare"; a plain frame kind named so when the shape
// library is not there), not yet on APage. Names: the namer of the sheet's copies being made, or
// null for a name looked up on the page.
std::unique_ptr<TdCustomFrame> NewMergeBox(TPqPage& APage, std::optional<TFrameNames>* Names = nullptr);
// Gives B, a new box, the place and look of template box T's copy for label cell (r, c) and
// record Record (from 1) of Report's merge.
void FillCopy(const TPqCustomReportPmm& Report, TdCustomFrame& B, const TIndexLabelSize* Stock,
              TdCustomFrame& T, int r, int c, int Record, bool Later, bool IsIndex,
              const TIndexLabelGeometry& G, const TStrings& Rows);

// Draws the records of every sheet for output, as the sheet's data-linked copies would draw them:
// each template box has one stand-in, made like a copy when the first sheet is drawn and drawn at
// each label's place (handed to its paint, never written into it), instead of a copy per label made
// and freed for each sheet. The stand-ins belong to no document and stay where they were made: a
// paint changes nothing of the printed document, its store included.
class TMergedLabels {
public:
  // Report: the printed document; Template: the document whose first page holds the merge boxes.
  TMergedLabels(TPqCustomReportPmm& Report, TPqCustomReportPmm& Template);
  ~TMergedLabels();
  TMergedLabels(const TMergedLabels&) = delete;
  TMergedLabels& operator=(const TMergedLabels&) = delete;
  // The object is one of the per-label boxes the shown sheet holds; the records drawn here take
  // its place.
  bool Replaces(const TPqControl& Object) const;
  // Draws the labels of the sheet that have a record, after the sheet's own objects.
  void Draw(TPqPage& Page, TCanvas& Canvas, const TRenderContext& Context);

private:
  struct TStandIn;
  void MakeStandIns(TPqPage& Page);
  TPqCustomReportPmm& FReport;
  TPqCustomReportPmm& FTemplate;
  // The printed document's merge source, found when the labels are made rather than in a paint.
  const TMergeSource& FSource;
  bool FMade = false;
  bool FIsIndex = false;
  TIndexLabelGeometry FGeometry;
  std::vector<std::unique_ptr<TStandIn>> FStandIns;
};
