#pragma once
// Which label of a sheet holds a point. Aligning in the label, fitting a box to it, a
// double-click's text box, a dropped sample, picture or address, and the objects a stock change
// carries over all ask this one rule.
#include <optional>

class TDocumentServices;

// How far a label at the sheet's right or bottom reaches: to its own edge, or to the page's, so
// that whatever lies in the margin beyond it still finds the label next to it.
enum class TLabelReach { OwnEdge, PageEdge };

// The label of Shown's selected page that holds the point (X, Y), in design pixels at Shown's own
// resolution: the first, row by row from label FirstPosition (counted from 1) on, whose right and
// bottom edges (its size in whole pixels from its corner, or the page's edge as Reach says) lie
// at or beyond the point.
struct TLabelCellHit {
  int Row = 0, Column = 0;
  // Counted from 1, row by row.
  int Position = 0;
  // The label's top-left corner and its size in design pixels.
  double X = 0, Y = 0;
  int Width = 0, Height = 0;
};
std::optional<TLabelCellHit> LabelCellHolding(const TDocumentServices* Shown, double X, double Y,
                                              int FirstPosition = 1,
                                              TLabelReach Reach = TLabelReach::OwnEdge);
