#pragma once
// Printing, preview and export of a document: the rules that decide which sheets go out and where
// they land. The operations themselves are methods of the surface (Document.h).
#include "platform/Types.h"

#include <QString>
#include <vector>

class TMetafile;
class TBitmap;
class TPqCustomReportPmm;

// What the print preview is given: one metafile per page (only the first is rendered; the preview
// renders the others itself through SaveToMetaFiles), the page numbers, and the sheet's size at
// the preview's resolution.
struct TPqReportPmmPreviewParam {
  std::vector<TBitmap*> BitmapArr;
  std::vector<TMetafile*> MetaArr;
  std::vector<Word> PageArr;
  TPqCustomReportPmm* Report = nullptr;
  int PageWidth = 0;
  int PageHeight = 0;
  int LabelCount = 0;
};

// The pages (from 1) that hold the given labels (from 1 over the document), each once, in the
// order of first appearance.
std::vector<int> PagesOfLabels(const std::vector<int>& Labels, int LabelsPerPage);
// The sheets of a job: collated, every copy of the whole list in turn; else every page Copies
// times in a row.
std::vector<int> SheetOrder(const std::vector<int>& Pages, int Copies, bool Collate);
// The shift of the sheet for the user's margins (millimetres) and centring, in printer pixels:
// X across and Y down the portrait sheet.
TPoint PrintMarginOffset(bool AlignCenter, bool Landscape, double LeftMm, double TopMm, int Px, int Py,
                         double PageWidthIn, double PageHeightIn);
// A page name made safe for a file name: path separators and control characters become "_".
QString SafePictureName(const QString& Name);
