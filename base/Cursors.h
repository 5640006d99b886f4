#pragma once
// The screen's list of mouse cursors by number, with the label designer's tool cursors.
#include <QCursor>
#include <QImage>
#include <QPoint>
#include <QString>

// Numbers of the designer's tool cursors; 11 to 49 stay free.
enum : int {
  crLText = 1,
  crLPicture = 2,
  crLBarcode = 3,
  crLLine = 4,
  crLShape = 5,
  crLGrid = 6,
  crEraser = 7,
  crRepen = 8,
  crErpen = 9,
  crLSerial = 10,
  crLHand = 50,
  crSHand = 51,
  crLZoom = 52,
  crLFormat = 53,
  crRotate = 54,
  crTriArrow = 55,
};

// The class library's own cursor numbers.
enum : int {
  crDefault = 0,
  crNone = -1,
  crArrow = -2,
  crCross = -3,
  crIBeam = -4,
  crSizeNESW = -6,
  crSizeNS = -7,
  crSizeNWSE = -8,
  crSizeWE = -9,
  crUpArrow = -10,
  crHourGlass = -11,
  crDrag = -12,
  crNoDrop = -13,
  crHSplit = -14,
  crVSplit = -15,
  crMultiDrag = -16,
  crSQLWait = -17,
  crNo = -18,
  crAppStart = -19,
  crHelp = -20,
  crHandPoint = -21,
  crSizeAll = -22,
};

// A cursor picture drawn by the program, with its hot spot.
struct TPqCursorPicture {
  QImage Image;
  QPoint HotSpot;
};

// The picture of a designer cursor by its resource name ("LText", "ROTATE", ...); an empty
// image for an unknown name.
TPqCursorPicture DrawDesignerCursor(const QString& Name);

// Registers the sixteen designer cursors once; every later call does nothing. Needs the GUI
// application, so it runs at start-up (and on the first use of a cursor number).
void RegisterDesignerCursors();

// The cursor stored under a number; an unknown number gives the default arrow.
QCursor ScreenCursor(int Number);
// Stores a cursor under a number, replacing what was there.
void SetScreenCursor(int Number, const QCursor& Cursor);

// Cursor groups of the designer cursors.
inline bool IsInsertToolCursor(int C) {
  return C >= crLText && C <= crLShape;
}
inline bool IsTableToolCursor(int C) {
  return C >= crLGrid && C <= crErpen;
}
inline bool IsOtherToolCursor(int C) {
  return C >= crEraser && C <= crLSerial;
}
inline bool IsSplitCursor(int C) {
  return C == crHSplit || C == crVSplit;
}
