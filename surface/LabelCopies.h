#pragma once
// Repeating a designed object over other labels of the shown sheets as linked copies
// (CopyObjectToLabels): what the surface shows of a run, unpainted and its progress bar showing
// while the run lasts; the copies and their undo step are the job's.
#include "job/CopiesOverLabels.h"
#include "platform/Types.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

class TPqControl;
class TPqCustomReportPmm;
class TPqReportPmm;
class TPqPage;

// The choices of the apply-to-labels dialog.
struct TApplyChoice {
  enum TKind { All, CurrentSheet, OneLabel, Run } Kind = CurrentSheet;
  int SheetLabel = 1; // OneLabel
  int RunFirst = 1;   // Run
  int RunCount = 1;   // Run
  int SizeMode = 0;   // 0 as it is, 1 label size, 2 one bleed larger than the label
  // With SizeMode 0: the alignments inside the label (0..2 horizontal, 7..9 vertical), in order.
  std::vector<int> AlignTags;
};

// The range a choice stands for on a document of PageCount sheets of PerSheet labels, with the
// sheet PageIndex (from 0) shown.
TLabelRange RangeOfChoice(const TApplyChoice& Choice, int PageCount, int PerSheet, int PageIndex);

// What a run of copies shows on Report: its paint held while the copies are made and a progress
// bar along its top edge; AddPage adds the sheets the run needs.
TCopyRunHooks ShowCopyRun(TPqReportPmm& Report, const std::function<void()>& AddPage);

class TLabelCopies {
public:
  // Report: the visible surface. Template: the off-screen surface whose selected page is the
  // single-label template (may be null: no template copy is made).
  TLabelCopies(TPqReportPmm& Report, TPqCustomReportPmm* Template);

  // Adds one sheet at the end of the visible surface; the plain adder names it after its number.
  std::function<void()> AddPage;
  // A run shown on the visible surface, its sheets added by AddPage.
  TCopyRunHooks RunHooks() const;

  // Top-left corner (design pixels) of label (Rows, Cols) of the selected page, shifted by
  // LeftTopGap millimetres.
  TPointX IndexlabelRealPosition(int Rows, int Cols, const TPointX& LeftTopGap) const;
  // The label under (X, Y) of the selected page, the margins beyond the last row and column
  // counting as theirs, and the point's offset inside it. A point beyond the page's right or
  // bottom edge finds no label: LabelNo 1 and the offset (0, 0).
  TPointX LabelAtPos(int& LabelNo, int X, int Y);

  // Copies Source to every label of Range and to the template. All or nothing: on failure no copy
  // stays, the older copies are back and the source is as it was. The source itself stays on its
  // page (the command removes it). With PlacedInLabel (a change of stock) the source's own position
  // is its place inside the label and no template copy is made. Returns false on failure.
  bool CopyToLabels(TPqControl* Source, const TLabelRange& Range, int SizeMode, bool PlacedInLabel = false);
  // The link name the last successful copy gave its copies.
  QString LastLinkName;
  // Why the last copy failed; empty after success.
  QString LastError;

  // Copies every selected object of the selected page (data-linked boxes stay) and removes the
  // sources without an undo step of their own; the page shown before is shown again. Returns the
  // number of objects copied.
  int ApplySelection(const TLabelRange& Range, int SizeMode);
  // The selected objects of the selected page in selection order, data-linked boxes left out.
  std::vector<TPqControl*> SelectedSources() const;
  // As ApplySelection, for Sources of the sheet PageIndex, which is shown for each copy run.
  int ApplyObjects(int PageIndex, const std::vector<TPqControl*>& Sources, const TLabelRange& Range,
                   int SizeMode);

private:
  TPqReportPmm& FReport;
  TPqCustomReportPmm* FTemplate;
  int PerSheet() const;
};
