#pragma once
// What the document model reads of the data window's merge spreadsheet. The data window derives
// from this class and installs itself at start-up; until then (and in tests) a plain instance
// answers that there is no sheet.
#include "platform/Graphics.h"

#include <QString>

enum TMergeHorzAlign { mhaGeneral, mhaLeft, mhaCenter, mhaRight };
enum TMergeVertAlign { mvaTop, mvaCenter, mvaBottom };

// One cell of the active sheet, as text drawing uses it.
struct TMergeCell {
  QString DisplayText;
  // The cell's rich text as RTF; empty when it has none.
  QString RichText;
  QString FontName;
  int FontSize = 10;
  TFontStyles FontStyle = 0;
  TColor FontColor = clBlack;
  TColor Background = clWhite;
  TMergeHorzAlign HorzAlign = mhaGeneral;
  TMergeVertAlign VertAlign = mvaBottom;
};

class TDataWindowLink {
public:
  TDataWindowLink() = default;
  virtual ~TDataWindowLink() = default;
  TDataWindowLink(const TDataWindowLink&) = delete;
  TDataWindowLink& operator=(const TDataWindowLink&) = delete;

  // The merge spreadsheet has an active sheet.
  virtual bool HasActiveSheet() const { return false; }
  // The cell at (Row, Column) of the active sheet, both from 0. False for an empty cell; a cell
  // is never created by asking.
  virtual bool GetCell(int /*Row*/, int /*Column*/, TMergeCell& /*Cell*/) const { return false; }
};

// The installed data window, or a plain one without a sheet.
TDataWindowLink& DataWindowLink();
// Installs Link (nullptr: back to the plain one); returns the previous installed link.
TDataWindowLink* SetDataWindowLink(TDataWindowLink* Link);
