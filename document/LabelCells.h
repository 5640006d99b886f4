#pragma once
// Which label of a sheet holds a point. Aligning in the label, fitting a box to it, a
// double-click's text box, a dropped sample and a dropped address all ask this one rule.
#include <optional>

class TDocumentServices;

// The label of Shown's selected page that holds the point (X, Y), in design pixels at Shown's own
// resolution: the first, row by row from label FirstPosition (counted from 1) on, whose right and
// bottom edges (its size in whole pixels from its corner) lie at or beyond the point.
struct TLabelCellHit {
  int Row = 0, Column = 0;
  // Counted from 1, row by row.
  int Position = 0;
  // The label's top-left corner and its size in design pixels.
  double X = 0, Y = 0;
  int Width = 0, Height = 0;
};
std::optional<TLabelCellHit> LabelCellHolding(const TDocumentServices* Shown, double X, double Y,
                                              int FirstPosition = 1);
