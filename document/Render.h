#pragma once
// What a page is drawn for. Every picture of a page (the design surface at any zoom, the printer,
// the print preview, the exported metafiles and bitmaps) is made by one routine,
// TPqPage::Render(Canvas, Context, Merged); the context says what the target is and how design
// coordinates reach the canvas, the merged labels (document/pages/MergedLabels.h) are the records
// the sheets carry, and the canvas is the only place anything is drawn. Every object's drawing
// routine is handed the same context: the document it belongs to is never changed for a render, so
// a print or an export leaves the design view as it was and two renders of one document cannot
// disturb each other.
//
// Design coordinates are pixels at the document's own resolution (its stored screen resolution,
// 96 for documents made here). A design point P reaches the canvas as
//   screen:                 P x Zoom / 100 - Scroll
//   print, preview, export: P x Scale x Zoom / 100 - Offset
// and the label stock is drawn at PixelsPerInch x Zoom / 100 canvas pixels per inch, shifted by
// the same Scroll or Offset, so the objects and their labels always move together.
#include "document/ObjectTypes.h"
#include "document/text/CharLayout.h"
#include "platform/Types.h"

#include <QString>
#include <optional>
#include <vector>

class TCanvas;
class TDataWindowLink;
class TDocumentServices;
class TMainFormLink;
struct TMergeRecord;
struct TSheetCells;
class TPicture;
class TPqControl;
class TPqPage;
class TStrings;

enum TRenderTarget : Byte {
  rtScreen,  // the design surface: background, grid, selection handles, stock outlines
  rtPrint,   // a printer sheet: cut lines only when asked, the ink-saving mask
  rtPreview, // the print preview's metafile: always the stock outlines
  rtExport   // picture files: cut lines when asked; bitmaps also get the ink-saving mask
};

struct TRenderContext {
  TRenderTarget Target = rtScreen;
  // Percent.
  int Zoom = 100;
  // Screen only: canvas pixels the view is scrolled right and down.
  TPoint Scroll;
  // Output only: OffX, OffY are canvas pixels subtracted from every position (the printer's
  // unprintable edge less the user's margins), ScaleX, ScaleY the canvas's pixels per design
  // pixel, PixelsPerInch the canvas's resolution. On screen it holds the design resolution with
  // scale 1 and no offsets.
  TPqPrintAdjustInfo Adjust;
  // Output only: the outlines of the label cells (cut lines) are drawn.
  bool CutLines = true;
  // A printer test sheet: the first cell's cross and outline, no objects.
  bool TestPrint = false;
  // Whiten everything outside the labels of round and shaped stock (printer and bitmaps).
  bool InkSaving = false;
  // The labels wanted, numbered from 1 over the whole document; empty: every label. Objects
  // outside the wanted labels are not drawn.
  std::vector<int> Labels;
  // The index of the page drawn (label numbers count from its first label); set by the page's
  // render for output, the document's selected page on the design surface.
  int PageIndex = -1;
  // The user's drawing switches ([Environ] of User.ini), read once for each page drawn rather than
  // by every text cell.
  struct TSettings {
    bool DBSameFont = false;        // merged texts take their data cell's font, colour and alignment
    bool DBAbridgment = false;      // repeated copies on the design surface show their cell's address
    bool ShowDB = false;            // the column and row marks beside merged texts on the design surface
    bool SelComp = false;           // a selected frame is filled with its selection colour
    TCharLayoutSwitches CharLayout; // how laid-out characters are turned, moved and grouped
    bool Numbering = false;         // the label cells carry their numbers on the design surface
    bool SaveInk = false;           // the ink-saving mask is wanted at all
    int Quality = 2;                // the mask's fineness, 0 .. 3
    double ToPoint = 0;             // millimetres the mask leaves round each label
    // From the settings file as it is now.
    static TSettings Read();
  } Settings;
  // The record a data-linked object draws (its row and cell), handed in so that drawing asks
  // nobody for them: a merged label's, or on a page's render its own row's. Null for an object
  // drawn on its own, outside a page, which looks its row up in its document's data window.
  const TMergeRecord* Record = nullptr;
  // Where the object handed this context stands, in design pixels, when it is drawn away from its
  // own bounds: a merged label's box is drawn at each label in turn and never moved there, so its
  // text cells, their turning centre, the clip of its text and the labels-wanted test all go by this
  // place. Empty: the object's own bounds. A place is handed to one frame's paint at a time.
  std::optional<TRect> Place;
  // The data-sheet cells the page's objects name by address (SheetCellsShown), read before any
  // object paints. Null for an object drawn on its own, which reads its document's data window.
  const TSheetCells* SheetCells = nullptr;
  // What the page shows of the window around its document: the data its own data-linked objects
  // show their rows of, the honorific titles and the data file's folder of its job's merge,
  // the label pictures, the resolution of the data marks and the grids. Whoever starts a paint
  // reads it once (TWindow::Of) and hands it in, so that a paint asks the window nothing; left
  // empty, a paint shows none of it but the data, which the page then looks up in its document's.
  struct TWindow {
    // The document's data window, which the page looks each own data-linked object's record up in
    // before it draws any (see Record).
    const TDataWindowLink* Data = nullptr;
    // One honorific title per ticked data row, in the order of the document's ticked rows.
    const TStrings* HonorTitles = nullptr;
    // Where a text that names a picture by a bare file name finds it.
    QString PictureFolder;
    // Resolution that sizes the data marks (n x MainDPI / 96).
    int MainDPI = 96;
    bool LabelRuler = false; // rulers in the label cells
    bool PaperGrid = false;
    // The labels' background picture and the label-stock shapes 1 .. 4; each may be empty.
    const TPicture* Background = nullptr;
    const TPicture* StockPictures[4] = {};
    static TWindow Of(TMainFormLink& Link);
    // The same for a paint of Document's pages, with the document's data.
    static TWindow Of(const TDocumentServices& Document);
    const TPicture* StockPicture(int Number) const;
  } Window;
  // Text measured while the page renders, kept for its other labels (see TTextExtents).
  mutable TTextExtents Extents;

  // The design surface at Zoom percent, scrolled by Scroll, for a document of DesignPpi.
  static TRenderContext Screen(int Zoom, const TPoint& Scroll, int DesignPpi);
  // A printer sheet: Adjust as above, at the user's print zoom.
  static TRenderContext Print(const TPqPrintAdjustInfo& Adjust, int Zoom, bool CutLines, bool TestPrint,
                              std::vector<int> Labels);
  // A picture at the design resolution (preview or export), with no offsets.
  static TRenderContext Picture(TRenderTarget Target, int Zoom, int DesignPpi, bool CutLines, bool InkSaving);

  bool IsScreen() const { return Target == rtScreen; }
  // What the older drawing code calls the state: design, preview (and export) or print.
  TPqReportState State() const {
    return Target == rtScreen ? prsNone : Target == rtPrint ? prsPrint : prsPreView;
  }
  // Design coordinates to canvas pixels (see above): on screen zoomed and scrolled, on a printer
  // scaled by the adjustment and shifted by its offsets, in pictures only zoomed.
  TPoint ToCanvas(const TPointX& P) const;
  TPoint ToCanvas(const TPoint& P) const { return ToCanvas(TPointX(P.X, P.Y)); }
  TRect ToCanvas(const TRect& R) const { return TRect(ToCanvas(R.TopLeft()), ToCanvas(R.BottomRight())); }
  std::vector<TPoint> PolygonToCanvas(const std::vector<TPoint>& Points) const;
  // Canvas pixels per inch of the target; the design resolution on screen.
  int PixelsPerInch() const { return Adjust.PixelsPerInch; }
};
