#pragma once
// Drawing and geometry operations shared by the table object, the design surface, the drawing
// panels and the document: segment sets (cell borders), rectangle and point arithmetic,
// invalidation, pens, wide lines, the design grid, drag handles, text-block measurement, zoom
// percentages and the two-colour gradient fill.
#include "base/DiagramUtils.h"
#include "base/PqObjList.h"

#include <vector>

class QWidget;
class TMetafile;
class TStrings;

struct TPqLine {
  TPoint Pt1;
  TPoint Pt2;
  bool operator==(const TPqLine&) const = default;
};

// Line styles of borders and lines.
enum TfrxFrameStyle {
  ffsSolid,
  ffsDash,
  ffsDot,
  ffsDashDot,
  ffsDashDotDot,
  ffsClear,
  ffsDouble,
  ffsDouble2,
  ffsDouble3,
  ffsTriple
};

using TPqIntegerArr = std::vector<int>;
using TPqWordArr = std::vector<Word>;
using TPqBitmapArr = std::vector<TBitmap*>;
using TPqMetaArr = std::vector<TMetafile*>;
using TPqLineArr = std::vector<TPqLine>;
using TPqPointArr = std::vector<TPoint>;
using TPqRectArr = std::vector<TRect>;
using TPqRgnArr = std::vector<TRegion>;

// Gradient kinds; stored as their ordinal.
enum TGDirection {
  grNone,
  grLeftRight,
  grRightLeft,
  grTopBottom,
  grBottomTop,
  grVertInOut,
  grVertOutIn,
  grHorzInOut,
  grHorzOutIn,
  grLeftTop,
  grTopLeft,
  grRightTop,
  grTopRight,
  grLeftBottom,
  grBottomLeft,
  grRightBottom,
  grBottomRight,
  grInOutRect,
  grOutInRect,
  grInOutEllipse,
  grOutInEllipse,
  grDiagonalLeft,
  grDiagonalRLeft,
  grDiagonalRight,
  grDiagonalRRight
};

struct TPqTextDrawInfo {
  QString Text;
  bool WordWrap = false;
  int MaxWidth = 0;
  int MaxHeight = 0;
  TStrings* StrList = nullptr;
  TRect ResultRect;
};

// The font of new text and table cells.
void SetDefaultFont(TFont& Font);
inline int ZoomByPercent(int A, int P) {
  return int(int64_t(A) * P / 100);
}
// A percentage of 0 leaves the value as it is rather than dividing by zero.
inline int UnzoomByPercent(int A, int P) {
  return P == 0 ? A : int(int64_t(A) * 100 / P);
}
TRect ZoomRectByPercent(const TRect& R, int P);
inline int IfThenInt(bool Flag, int A, int B) {
  return Flag ? A : B;
}

class TPqLineFun {
public:
  static TPqLine Line(const TPoint& APt1, const TPoint& APt2) { return {APt1, APt2}; }
  static bool IsHorzLine(const TPqLine& L) { return L.Pt1.Y == L.Pt2.Y; }
  static bool IsVertLine(const TPqLine& L) { return L.Pt1.X == L.Pt2.X; }
  static bool IsDiagonalLine(const TPqLine& L) { return !IsHorzLine(L) && !IsVertLine(L); }
  static bool SameLine(const TPqLine& A, const TPqLine& B) { return A.Pt1 == B.Pt1 && A.Pt2 == B.Pt2; }
  static void DeleteArrLine(int AIndex, TPqLineArr& ALineArr);
  // True when the segment touches or crosses the rectangle (edges inclusive).
  static bool LineInRect(const TPqLine& ALine, const TRect& ARect) {
    return LineInRect(ALine.Pt1, ALine.Pt2, ARect);
  }
  static bool LineInRect(const TPoint& APt1, const TPoint& APt2, const TRect& ARect);
  // Merges overlapping collinear axis-parallel segments.
  static void UnionLines(TPqLineArr& ALineArr);
  // Removes from both sets what they have in common.
  static void DeleteSameLines(TPqLineArr& ALines1, TPqLineArr& ALines2);
};

class TPqRectFun {
public:
  static TRect GetNullRect() { return TRect(); }
  // The table and surface code calls these by their old names; TRect holds the one rule.
  static int GetRectWidth(const TRect& R) { return R.Width(); }
  static int GetRectHeight(const TRect& R) { return R.Height(); }
  static bool InRectInner(const TRect& ARect, const TRect& ASmallRect);
  // Overlapping or touching.
  static bool IntersectRect(const TRect& R1, const TRect& R2);
  // Sharing an area of positive size.
  static bool IntersectRectEx(const TRect& R1, const TRect& R2);
  static TRect ZoomRect(const TRect& R, int ALetTop, int ARightBottom) {
    return {R.Left - ALetTop, R.Top - ALetTop, R.Right + ARightBottom, R.Bottom + ARightBottom};
  }
  static TRect ZoomRect(const TRect& R, int ASize) { return ZoomRect(R, ASize, ASize); }
  // At AScale percent: left and top truncated, right and bottom rounded.
  static TRect Zoom(const TRect& R, int AScale);
};

class TPqPointFun {
public:
  // Names the table and surface code call; the rules live once, in DiagramUtils.h and TPoint.
  static TRect GetTwoPtToRect(const TPoint& APt1, const TPoint& APt2) { return RectFromPoints(APt1, APt2); }
  static TRect PtToRect(const TPoint& APt, int ASize) {
    return {APt.X - ASize, APt.Y - ASize, APt.X + ASize, APt.Y + ASize};
  }
  static TRect PtToRect(const TPointX& APt, int ASize) { return PtToRect(PointXToPoint(APt), ASize); }
  static bool SamePoint(const TPoint& APt1, const TPoint& APt2) { return APt1 == APt2; }
};

class TPqPaintFun {
public:
  static void Draw_Line(TCanvas& ACanvas, int X1, int Y1, int X2, int Y2);
  static void Draw_Line(TCanvas& ACanvas, const TPoint& P1, const TPoint& P2) {
    Draw_Line(ACanvas, P1.X, P1.Y, P2.X, P2.Y);
  }
  // Axis-parallel segments with a wide pen become parallel one-pixel lines.
  static void Draw_LineEx(TCanvas& ACanvas, const TPoint& P1, const TPoint& P2, int APenWidth);
  // A one-pixel frame on the pixels of the inclusive rectangle.
  static void Draw_LineFrame(TCanvas& ACanvas, const TRect& ARect);
  static void MakeCanPenBrush(TCanvas& ACanvas, const TPen& P, TPenMode PM, int PS, int PW, TColor PC);
  static void Draw_Gridding(TCanvas& ACanvas, const TRect& ARect, double ASpaceSize, int ViewScale);
  static void Draw_DragGridPosition(TCanvas& ACanvas, const TPoint& ALeftTopPoint);
  static void Draw_DragGridSize(TCanvas& ACanvas, const TPoint& ARightBottomPoint);
  static TRect GetBitmapRect(const TBitmap& ABitmap) { return {0, 0, ABitmap.Width(), ABitmap.Height()}; }
  // The size of a comma/space separated list of names, one per line.
  static TRect GetTextRect(TCanvas& ACanvas, const QString& AText);
  // The vertical placement of a text block in ARect; with AWordWrap, AText comes back broken
  // into lines that fit ARect's width.
  static TRect GetTextRect(TCanvas& ACanvas, const TRect& ARect, QString& AText, TTextLayout AVertPos,
                           bool AWordWrap, int AAngle);
  // The pieces of one line that each fit AWidth pixels; no breaking when AWidth <= 0.
  static QStringList BreakLine(TCanvas& ACanvas, const QString& ALine, int AWidth);

  static bool InvalidateRect(QWidget* AWnd, const TRect& ARect, bool AErase);
  static bool InvalidateRgn(QWidget* AWnd, const TRegion& ARgn, bool AErase);
  static void InvalidateRectArr(QWidget* AWnd, const TPqRectArr& ARectArr, bool AErase);
  static void InvalidateRectAndRgnArr(QWidget* AWnd, const TPqRectArr& ARectArr, const TPqRgnArr& ARgnArr,
                                      bool AErase);
  // Everything except the rectangles is repainted.
  static void ValidateRectArr(QWidget* AWnd, const TPqRectArr& ARectArr);
  static void GetRectArrToRgn(const TPqRectArr& ARectArr, TRegion& ARgn);

  // A rectangle filled plainly (IsGradi false) or with a two-colour gradient of AType.
  static void Draw_Gradi(bool IsGradi, TCanvas& ACanvas, const TRect& ARect, TGDirection AType, TColor SColor,
                         TColor EColor);
};
