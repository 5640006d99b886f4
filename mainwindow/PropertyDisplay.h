#pragma once
// What the property bar and the status bar show for the selection of the design surface, worked
// out without widgets: the window only copies it onto its buttons, boxes and actions.
#include "mainwindow/Commands.h"
#include "platform/Graphics.h"
#include "platform/Types.h"

#include <QString>
#include <functional>
#include <map>
#include <optional>

class TPqReportPmm;
class QTextCharFormat;

struct TPropertyView {
  // The geometry text of status panel 2; empty clears it.
  QString Geometry;
  // Buttons: down or up (btnLock, btnBold, btnLeft, btnTrans, ...).
  std::map<TCommand, bool> Down;
  // Actions: checked, image, caption and hint. Whether a command is usable is the
  // window's command-state rule, never the bar's.
  std::map<TCommand, bool> Checked;
  std::map<TCommand, int> Image;
  std::map<TCommand, QString> Caption;
  std::map<TCommand, QString> Hint;
  // Menu items shown on the line-style, line-width, gradient and text-layout buttons.
  std::optional<int> LineStyleItem, LineWidthItem, GradientItem, TextMethodItem, TextMethodImage;
  std::optional<TColor> LineColor, StartColor, EndColor, FontColor;
  std::optional<QString> FontName;
  std::optional<int> FontSize;
  std::optional<double> Angle;
  std::optional<double> LineGap, CharGap;
  std::optional<int> CharScale;
};

// Fills View from the selection of Report. ShapeMode: the format controls apply to the shape
// (btnShapeText shows image 161), not to its text.
TPropertyView ComputePropertyView(TPqReportPmm& Report, bool ShapeMode, bool English);

// What the bar shows with nothing selected: the format the next typed text takes, the one last
// chosen (Setting reads the [Font] keys of the user's settings: "Bold", "Name", "Size", "Color"...),
// and no box's own state (its transparency, its lock) left pressed from the box shown before.
TPropertyView NextTextView(const std::function<QString(const char* Key)>& Setting);
// Status panel 2 for the selection as it stands now: empty when nothing is selected.
QString SelectionGeometry(TPqReportPmm& Report, bool English);

// The line-style menu item for a pen style: "no line" (5) is the first item.
int LineStyleItem(int Style);
// The text layout button's image for a layout (Reserve).
int TextMethodImage(int Reserve, bool English);
// The geometry text of the status bar, values in millimetres of design pixels at PixelsPerInch.
QString GeometryText(int X, int Y, int W, int H, int PixelsPerInch, bool English);
// The square screen area around an object rectangle (document coordinates) repainted after it
// changed.
TRect ObjectRepaintArea(const TRect& R, int ViewScale);
// A data column may be the honorific name column unless its heading names an address, a phone
// or a number.
bool CanPasteZonHeading(const QString& Heading);

// What the rich-text editor's selection shows on the property bar.
void RichSelectionView(const QTextCharFormat& Format, Qt::Alignment Alignment, TPropertyView& View);
