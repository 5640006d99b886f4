#pragma once
// Plain text laid out one character at a time instead of through the rich-text box: exact
// character and line gaps in millimetres, laid (quarter-turned) characters for vertical writing,
// five-digit zip codes in boxes, a name followed by its honorific title, text shrunk to fit its
// box, and text along an ellipse (document/text/EllipseText.cpp); document/text/TextPlacement.h
// picks among them.
//
// The layout works on a context filled from the object, its surface and the main window, so that
// the positions it computes can be followed through an output that records instead of drawing.
#include "base/BlockDrawer.h"
#include "base/PqObjList.h"
#include "document/ObjectTypes.h"
#include "platform/Canvas.h"
#include "platform/Classes.h"

#include <QFont>
#include <QHash>
#include <QStringList>
#include <vector>

// User.ini [Environ] switches of the layout; read on every draw, nothing is cached.
struct TCharLayoutSwitches {
  bool OrderNum = false; // a run of digits is one unit
  QString NoLayChar;     // characters that stay upright in laid text
  QString UpChar;        // characters moved up in laid text
  QString DownChar;      // characters moved down and along in laid text
  bool cbNoLayChar = false, cbUpChar = false, cbDownChar = false;
  bool SpaceHonor = false; // a space before the honorific title
  static TCharLayoutSwitches Read();
};

// Text extents kept for one page render: the digits of zip-code boxes and the letter that sizes
// them recur on every label, and shaping a character only to measure it costs about as much as
// drawing it. Kept per realised font, so a font change never reads another font's widths.
class TTextExtents {
public:
  // Canvas.TextExtent(Text) in the canvas's current font.
  TSize Get(TCanvas& Canvas, const QString& Text);

private:
  struct TFontExtents {
    QFont Font;
    int Stretch = 100;
    int CharExtra = 0;
    QHash<QString, TSize> Extents;
  };
  std::vector<TFontExtents> FFonts;
  size_t FLast = 0;
};

// What the layout reads: the text and its rectangle, the object's placement settings, the text
// block settings of its cells, the surface's zoom and state, and the honorific title.
struct TCharLayoutContext {
  QStringList Lines;
  TRect Rect;            // the drawing rectangle
  double FontAngle = 0;  // degrees
  bool LayText = false;  // quarter-turned characters
  bool Abridged = false; // a repeated data-linked copy showing only its data marker
  // Turns every point about the object's centre; nullptr leaves points where they are.
  const TBlockDrawer* Drawer = nullptr;

  TShapeReserve Reserve = srNone;
  TPqAlignment AlHorzPos = tpqLeftJustify;
  TTextLayout AlVertPos = tlTop;
  bool IsZipcode = false;
  Byte ZipPanelColor = 0;
  TColor FontColor = clBlack;
  int ObjectWidth = 0; // design width; limits fitted laid text

  float ACharGab = 0;     // millimetres
  float ALineGab = 0;     // millimetres
  Byte CharLeftStart = 0; // tenths of a millimetre
  Byte CharTopStart = 0;  // tenths of a millimetre
  int CharScale = 100;    // width of the characters, percent of their own
  // 3D text (drawn along an ellipse only).
  bool TVisible = false;
  double Angle2 = 45;
  float DWidth = 10;
  TColor TBColor = 0x808080;
  TColor TEColor = 0xFFFFFF;

  int ViewScale = 100;
  bool Printing = false; // the surface prints
  bool Design = true;    // the surface shows the design view (guides are drawn)

  // The object shows the honorific data column: the title of its data row goes after the text.
  bool HonorColumn = false;
  QString HonorTitle; // empty: no title for this row
  // A companion frame of a zip-code column gets the surface's title after its text.
  QString CompanionTitle;
  TFont HonorFont;

  TCharLayoutSwitches Switches;
  // The render's kept extents; nullptr measures every time.
  TTextExtents* Extents = nullptr;
};

// Where the layout's drawing goes. The default draws on the canvas; tests record.
class TCharLayoutOutput {
public:
  virtual ~TCharLayoutOutput() = default;
  // Text with the canvas's current font, its cell's top-left at P.
  virtual void Text(TCanvas& Canvas, const TPoint& P, const QString& Text) { Canvas.TextOut(P.X, P.Y, Text); }
  // A closed outline with the canvas's pen and brush.
  virtual void Polygon(TCanvas& Canvas, const TPointArray& Points) { Canvas.Polygon(Points); }
  virtual void Ellipse(TCanvas& Canvas, const TRect& R) { Canvas.Ellipse(R); }
  // A closed curve of cubic segments, stroked as a path.
  virtual void Curve(TCanvas& Canvas, const TPointArray& Points);
  virtual void Line(TCanvas& Canvas, const TPoint& A, const TPoint& B) {
    Canvas.MoveTo(A.X, A.Y);
    Canvas.LineTo(B.X, B.Y);
  }
};

// The box outline colours of zip codes: the 56 colours of spreadsheet cells.
extern const TColor ZipPanelColors[56];
// The outline colour for a stored index; a damaged index outside the table gives black.
TColor ZipPanelColor(int Index);

// The font the layout draws with: Font turned Angle degrees counter-clockwise, its characters at
// CharScale percent of their own width.
TFont CreateCellFont(const TFont& Font, double Angle, int CharScale);
// Each character of Text as one item; a surrogate pair stays one character.
void SplitChars(const QString& Text, TStrings& List);

// Millimetres to pixels at Resolution pixels per inch and Zoom.
int LayoutPixels(int Resolution, double Millimetres, double Zoom);
// An angle in degrees brought into 0..360.
double Wrap360(double Degrees);

// A copy of Font turned by Angle degrees (clockwise on the screen) for the canvas, its characters
// narrowed or widened to CharScale percent of their own width (the text block's character scale).
TFont CreateAngleFont(const TFont& Font, double Angle, int CharScale);

// The straight placement: lines one under the other. The fitted one: the same, the text shrunk
// until it fits its box. Both leave the canvas's font, pen and brush to the caller to put back.
void LayoutStraightChars(TCanvas& Canvas, const TCharLayoutContext& Context, TCharLayoutOutput& Output);
void LayoutFittedChars(TCanvas& Canvas, const TCharLayoutContext& Context, TCharLayoutOutput& Output);
