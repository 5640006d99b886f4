#pragma once
// Repeating a designed object over other labels of the sheets as linked copies: every copy, and
// one copy on the label template, share one fresh link name (OnlyName), so that a later change of
// one of them can be carried to all. A run is one undo step of the shown document.
#include "platform/Types.h"

#include <QString>
#include <functional>
#include <vector>

class TPqControl;
class TPqCustomReportPmm;
class TPqPage;

// Label numbers run from 1, row by row within a sheet and on from sheet to sheet.
struct TLabelRange {
  int FromLabel = 1;
  int EndLabel = 1;
  int Count() const { return EndLabel - FromLabel + 1; }
};

// The top-left corner (design pixels) of the label in row Row and column Col of Shown's selected
// page, shifted by Gap millimetres.
TPointX LabelCorner(const TPqCustomReportPmm& Shown, int Row, int Col, const TPointX& Gap);
// The label under (X, Y) of Shown's selected page, counted over all the sheets, the margins beyond
// the last row and column counting as theirs, and the point's offset inside it. A point beyond the
// page's right or bottom edge finds no label: LabelNo 1 and the offset (0, 0).
TPointX LabelAtPoint(TPqCustomReportPmm& Shown, int& LabelNo, int X, int Y);

// What a run asks of whoever starts it.
struct TCopyRunHooks {
  // Adds one sheet at the end of the shown document; a run that needs more sheets than it has
  // fails without it.
  std::function<void()> AddSheet;
  // Done of the run's Total copies are made; told with 0 once, before the sheets are added.
  std::function<void(int Done, int Total)> Progress;
  // The run starts making its copies, and it has ended, however: whoever shows the sheets holds
  // their paint in between and takes down what showed the progress at the end. The run's undo
  // step closes after the end is told, so the sheets are shown once, as the run left them.
  std::function<void()> Begins;
  std::function<void()> Ends;
};

// What the person chose to repeat the selection of the shown sheet over.
struct TLabelApply {
  TLabelRange Range;
  // As CopyObjectToLabels takes it.
  int SizeMode = 0;
  // With SizeMode 0, the alignments inside the label (the alignment panel's tags, ArrangeOfTag) made first,
  // in order, so that every copy takes the place they give.
  std::vector<int> AlignTags;
  // The data row repeated over the range first (RepeatDataRow); -1 for none.
  int Row = -1;
};

// How a run went.
struct TCopyRunResult {
  // The link name the copies share; empty when none was made.
  QString LinkName;
  // Why the run failed; empty after success.
  QString Error;
};

// Copies Source, an object of Shown's selected page, to every label of Range and, when Template is
// given, to the template's selected page. All or nothing: on failure no copy stays, the older
// copies are back and the source is as it was. The source itself stays on its page. SizeMode 1
// sizes a box to the label, 2 to the label and a bleed around it. With PlacedInLabel (a change of
// stock) the source's own position is its place inside the label and no template copy is made.
TCopyRunResult CopyObjectToLabels(TPqCustomReportPmm& Shown, TPqCustomReportPmm* Template, TPqControl& Source,
                                  const TLabelRange& Range, int SizeMode, bool PlacedInLabel,
                                  const TCopyRunHooks& Hooks);
// Each of Sources, objects of Shown's sheet PageIndex, copied as CopyObjectToLabels does and then
// taken off its sheet, all in one undo step; the sheet PageIndex is shown again. The number of
// objects copied; Last, the result of the last run.
int CopyObjectsToLabels(TPqCustomReportPmm& Shown, TPqCustomReportPmm* Template, int PageIndex,
                        const std::vector<TPqControl*>& Sources, const TLabelRange& Range, int SizeMode,
                        const TCopyRunHooks& Hooks, TCopyRunResult& Last);
// The selected objects of Page that a run over labels copies, in selection order: a data-linked box
// stays, since the merge fills each label's own.
std::vector<TPqControl*> CopiedSources(const TPqPage& Page);
