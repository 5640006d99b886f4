#pragma once
// Free routines of the design surface used all over the program: label-cell geometry in points,
// the inverting focus rectangle, the Hangul input switch, small list helpers and the two table
// routines that reach the main window's cell-border actions. The settings routines (ReadIni,
// WriteIni) and DecimalTextToFloat are the document model's (document/SettingTexts.h), as are
// LabelCellPosition in numbers (document/objects/ObjectPage.h), the label holding a point
// (document/LabelCells.h) and GetShownCanvasFont;
// GetSeparatedField is the base library's (base/SeparatedField.h).
#include "document/LabelCells.h"
#include "platform/Types.h"

#include <functional>
#include <optional>
#include <vector>

class TCanvas;
class TDocumentServices;
class TPqControl;
class TPqCustomReportPmm;
class QWidget;

// Top-left pixel of label cell (Row, Col) of the selected page of Shown, the document whose stock
// places the labels, moved by Offset (millimetres). (0, 0) without a document, page or stock.
void LabelCellPosition(const TDocumentServices* Shown, int Row, int Col, const TPointX& Offset, TPointX& Pos);

// An inverting dotted rectangle: drawing it twice restores the pixels. Only raster canvases
// invert; the canvas's pen and brush are left as they were.
void DrawXorFocusRect(TCanvas& Canvas, const TRect& Rect);

template <class List> bool IsValidListIndex(const List& AList, int Index) {
  return Index >= 0 && static_cast<size_t>(Index) < AList.size();
}

// Linux has no per-window Hangul switch that every input method honours: the window remembers
// the wish, asks a running fcitx5 for it and says it in its input method hints (FollowHangulWish).
bool IsImeHangul(const QWidget* Form);
void SetImeHangul(QWidget* Form, bool Hangul);

// Carries the position of every selected table of the surface that shows Shown to its linked
// copies (nothing while no surface shows it).
void LinkSelectedGrids(TPqCustomReportPmm* Shown);

// The borders of one selected table cell.
struct TGridCellFrame {
  int Row = 0;
  int Col = 0;
  bool FrameIsL = false;
  bool FrameIsT = false;
  bool FrameIsR = false;
  bool FrameIsB = false;
  bool DiagonalLeft = false;
  bool DiagonalRight = false;
};

// Checked states of the cell-border actions for a set of selected cells.
struct TGridFrameChecks {
  bool Left = false, Right = false, Top = false, Bottom = false;
  bool HorzCenter = false, VertCenter = false, Cross = false;
  bool ToLeftTop = false, ToRightTop = false;
  bool Outer = false, AllFrame = false, AllNull = false;
  bool operator==(const TGridFrameChecks&) const = default;
};
TGridFrameChecks GridFrameChecks(const std::vector<TGridCellFrame>& Cells);

// The selected cells of a table object; the table module installs it.
extern std::function<std::vector<TGridCellFrame>(TPqControl* Table)> GridSelectedCellFrames;

// Sets the main window's cell-border actions from the selected cells of the first selected
// object of the surface that shows Shown, a table.
void UpdateGridFrameActions(TPqCustomReportPmm* Shown);
