#pragma once
// Drawing of an object's text cell: the cell's own text or the linked merge value with its design
// marks, a picture named by the text, rich and plain text through the rich-text box, and the hand-
// over to the per-character layout. The object operations (DrawTextCells, PaintTextCell,
// GetNextTextCell) are members of TPqControl; the steps below are theirs.
#include "document/Render.h"
#include "document/text/CharLayout.h"
#include "document/text/TextCells.h"
#include "platform/Canvas.h"
#include "platform/RichText.h"

#include <QStringList>
#include <functional>

class TPqControl;
struct TMergeCell;

// Direction in degrees (0 to 360) of the vector (-B, -A); -1 for the null vector.
double VectorAngle(double A, double B);
// Spreadsheet column name of a zero-based index: 0 "A", 25 "Z", 26 "AA".
QString ColumnLetters(int Index);
// The width of the characters at a text block's character scale in percent: a factor of their
// own width; 0, which a font takes as its own width, is 1.
double CharScaleFactor(int CharScale);
// True for a text that names a picture file by its extension.
bool IsPictureFileText(const QString& Text);

// How an object's text and fill look when drawn: its own font, colour, transparency and alignment,
// or, for a data-linked object, its template's or its data cell's (the user's choice), worked out
// for each drawing and never put into the object.
struct TCellLook {
  TFont Font;
  TColor Color = 0;
  bool Transparent = false;
  TPqAlignment AlHorzPos = tpqLeftJustify;
  TTextLayout AlVertPos = tlTop;
};
// Record: the merge record the object is drawn for (TRenderContext::Record); null: its own row's.
TCellLook DrawnLook(const TPqControl& Object, const TRenderContext::TSettings& Settings,
                    const TMergeRecord* Record = nullptr);
// The same with the drawing switches as the settings file holds them now.
TCellLook DrawnLook(const TPqControl& Object);

// What the per-character layout is handed: the canvas (its font is the object's, scaled), the
// lines, the drawing rectangle, the font angle, the lay-text flag and the drawer turning by the
// font angle about the object's centre.
struct TCharLayoutArgs {
  TPqControl* Object = nullptr;
  TCanvas* Canvas = nullptr;
  QStringList Lines;
  TRect Rect;
  double FontAngle = 0;
  bool LayText = false;
  bool Abridged = false;
  const TBlockDrawer* Drawer = nullptr;
  TTextMetric Metrics;
  // The look drawn with; nullptr: the object's own.
  const TCellLook* Look = nullptr;
  // What the text is drawn for; nullptr: the design view, with the switches read afresh.
  const TRenderContext* Context = nullptr;
};
using TCharLayoutHandler = std::function<void(const TCharLayoutArgs& Args)>;
// The context of an object's text as the text-cell drawing hands it over: the object's placement
// settings, its cells' text block settings, its surface and the main window's title list.
TCharLayoutContext MakeCharLayoutContext(const TCharLayoutArgs& Args);
// The text-cell drawing's per-character layout.
void LayoutCellChars(const TCharLayoutArgs& Args);
// Installs the per-character layout (nullptr: texts that would need it go through the rich-text
// box like any plain text). Returns the previous one.
TCharLayoutHandler SetCharLayoutHandler(TCharLayoutHandler Handler);

// What a data-linked object shows: the sheet is there, the cell (false when missing or empty) and
// the row, from the record it is drawn for (TRenderContext::Record), else, with Record null, from
// the object's own row of the merge data.
bool LinkedSheet(const TPqControl& Object, const TMergeRecord* Record);
bool LinkedCell(const TPqControl& Object, const TMergeRecord* Record, TMergeCell& Cell);
int LinkedRow(const TPqControl& Object, const TMergeRecord* Record);

// Puts a data-linked object's shown value (its record's, or the design marks) into its first text
// cell, with no undo step, for what reads the text rather than the picture (search, copying,
// sizing to the text). Drawing itself never writes it. Context: what the value is shown for
// (nullptr: the design view).
void StoreLinkedText(TPqControl& Object, const TRenderContext* Context = nullptr);
// The steps of PaintTextCell, reachable for the object kinds that draw a cell themselves.
void DrawCellContent(TPqControl& Object, TCanvas& Canvas, TTextCell& Cell, const TRect& Rect, bool LayText,
                     double FontAngle, int CentreX, int CentreY, const TRenderContext& Context);
void DrawCellText(TPqControl& Object, TCanvas& Canvas, const QStringList& Lines, const TRect& Rect,
                  bool LayText, double FontAngle, int CentreX, int CentreY, bool Abridged,
                  const TRenderContext& Context, const TCellLook* Look = nullptr);
// Renders the box's content into D: laid out at the design size the zoom and print scales give,
// turned by Angle, placed vertically by Place, its characters HorzScale times their own width.
void DrawRichText(TRichEdit& Editor, TCanvas& Canvas, const TRect& D, double Angle, TRichVertPlace Place,
                  int ViewScale, bool Printing, double ScaleX, double ScaleY, int ScreenWidth,
                  double HorzScale = 1);
// The text box the last text was drawn with.
TRichEdit& TextDrawEditor();
