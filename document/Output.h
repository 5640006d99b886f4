#pragma once
// Printing, preview and export of a document: the rules that decide which sheets go out and where
// they land. Preview and export are methods of the surface (Document.h); the print job that asks
// the user and drives the printer lives above the model and renders each sheet through
// TPqPage::Render with the context worked out here.
#include "document/ObjectTypes.h"
#include "document/Render.h"
#include "platform/Types.h"

#include <QImage>
#include <QString>
#include <vector>

class TMergedLabels;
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
  // The merge records the pictures carry; the preview draws its pages again with them.
  TMergedLabels* Records = nullptr;
  int PageWidth = 0;
  int PageHeight = 0;
  int LabelCount = 0;
};

// The picture the print preview shows of a rendered page: on white paper, its hairlines and label
// outlines one crisp pixel as the printer draws them.
QImage PreviewPageImage(const TMetafile& Meta);

// The pages (from 1) that hold the given labels (from 1 over the document), each once, in the
// order of first appearance.
std::vector<int> PagesOfLabels(const std::vector<int>& Labels, int LabelsPerPage);
// The sheets of a job: collated, every copy of the whole list in turn; else every page Copies
// times in a row.
std::vector<int> SheetOrder(const std::vector<int>& Pages, int Copies, bool Collate);
// The shift of the sheet for the user's margins (millimetres) and centring, in printer pixels.
// The margins are given as on a portrait sheet. Portrait: X across, Y down. Landscape (the
// portrait sheet turned a quarter anticlockwise): X up from the paper's bottom edge, Y across;
// the caller swaps them. Centring centres the stock across the portrait sheet's width in both
// orientations.
TPoint PrintMarginOffset(bool AlignCenter, bool Landscape, double LeftMm, double TopMm, int Px, int Py,
                         double PageWidthIn, double PageHeightIn);
// A page name made safe for a file name: path separators and control characters become "_".
QString SafePictureName(const QString& Name);

// What the printer tells the print run about itself, and the user's device settings.
struct TPqPrinterMetrics {
  int PixelsPerInchX = 0;
  int PixelsPerInchY = 0;
  // Top-left of the printable area on the sheet, printer pixels.
  int PhysOffsetX = 0;
  int PhysOffsetY = 0;
  bool AlignCenter = false;
  double LeftMm = 0;
  double TopMm = 0;
  // Percent.
  int PrintZoom = 100;
  bool PrintLines = false;
  bool TestPrint = false;
};

// The render context of every printed sheet of a document whose first page has the given stock
// (nullptr: none) and design resolution; Labels are the labels wanted.
TRenderContext PrintRenderContext(const TPqPrinterMetrics& Printer, const class TIndexLabelSize* Stock,
                                  int DesignPpi, std::vector<int> Labels);
