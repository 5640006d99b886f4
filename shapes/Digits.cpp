/*
 * Defines the numerals by one macro, which writes a constructor and a BuildOutline for each from a
 * list of steps on a grid of 0 to 100. The steps are walked in the order listed and joined into a
 * single polygon that closes from the last to the first. Where a digit has a ring, forward arcs
 * and Down arcs run in opposite directions, so the walk goes out along one side of the stroke and
 * back along the other.
 */
#include "shapes/Digits.h"

using namespace Outline;

namespace {
// Descending arcs are walked from their end angle back to the start.
TStep Down(double X1, double Y1, double X2, double Y2, int Start, int End) {
  // The angles are still given in rising order; only the walk is reversed, so a following step
  // must continue from the Start angle.
  return Arc(X1, Y1, X2, Y2, Start, End, false);
}
} // namespace

// With no steps given the list is empty and APoints stays as the caller passed it.
#define TW_DIGIT_OUTLINE(Name, ...)                                                                          \
  Name::Name(TPqPage* AOwner) : TFlowBlock(AOwner) {                                                         \
    MakeDefaultName();                                                                                       \
  }                                                                                                          \
  void Name::BuildOutline(const TBlockDrawer& Drawer, TPointArray& APoints) {                                \
    const TSteps steps = {__VA_ARGS__};                                                                      \
    if (!steps.empty()) APoints = MapTurned(Drawer, steps);                                                  \
  }

// The outer circle runs from 290 to 635, which is 275 on the next turn. The inner one then starts
// at 640, or 280, and goes back to 290. The step inwards and the closing line outwards form the
// two sides of the narrow cut near the top.
TW_DIGIT_OUTLINE(TZero, Arc(0, 0, 100, 100, 290, 635), Down(24, 24, 76, 76, 290, 640))
TW_DIGIT_OUTLINE(TOne, P(62, 0), P(62, 100), P(38, 100), P(38, 30), P(14, 30), P(38, 0))
TW_DIGIT_OUTLINE(TTwo, Down(41, 25, 56, 45, 190, 400), P(41, 42), P(16, 42), Arc(16, 0, 83, 67, 180, 400),
                 Arc(5, -42, 83, 78, 40, 78), P(52, 76), P(80, 76), P(80, 100), P(38, 100), P(16, 100),
                 P(16, 76), P(34, 66), Down(-17, -52, 61, 68, 35, 75))
TW_DIGIT_OUTLINE(TThree, Down(46, 23, 58, 39, 185, 450), P(46, 30), P(25, 30), Arc(25, 3, 79, 56, 180, 395),
                 Arc(18, 36, 84, 98, 317, 530), P(18, 68), P(38, 68), Down(37, 53, 61, 74, 270, 518),
                 P(47, 54), P(47, 39))
TW_DIGIT_OUTLINE(TFour, P(74, 1), P(49, 1), P(9, 57), P(9, 82), P(51, 82), P(51, 100), P(79, 100), P(79, 82),
                 P(91, 82), P(91, 57), P(79, 57), P(79, 7), P(52, 36), P(52, 59), P(34, 59))
TW_DIGIT_OUTLINE(TFive, Arc(12, 24, 87, 100, 310, 520), P(13, 66), P(33, 66), Down(33, 46, 61, 74, 270, 500),
                 P(37, 47), P(34, 48), P(23, 53), P(17, 3), P(41, 0), P(41, 3), P(77, 1), P(77, 24),
                 P(43, 24), P(43, 31), P(44, 29), P(66, 29))
TW_DIGIT_OUTLINE(TSix, Arc(33, 46, 64, 84, 240, 540), Arc(33, 8, 106, 107, 170, 260),
                 Down(10, 1, 98, 115, 180, 260), Down(10, 25, 86, 100, 315, 550),
                 Down(34, 32, 83, 59, 210, 305))
TW_DIGIT_OUTLINE(TSeven, P(20, 4), P(10, 27), P(23, 22), P(50, 22), P(21, 80),
                 Down(20, 70, 34, 100, 100, 190), P(26, 100), P(66, 100), P(66, 92), P(62, 92),
                 Arc(51, 62, 74, 92, 95, 230), P(54, 66), P(70, 36), P(86, 6), P(82, 4), P(77, 4))
TW_DIGIT_OUTLINE(TEight, Arc(38, 54, 60, 85, 280, 625), Down(10, 41, 89, 100, 295, 600), P(67, 44), P(50, 37),
                 Arc(39, 14, 60, 36, 100, 405), Down(17, 2, 84, 48, 140, 415), P(33, 45), P(49, 53))
TW_DIGIT_OUTLINE(TNine, Arc(36, 16, 67, 54, 60, 360), Arc(-6, -7, 67, 92, 350, 440),
                 Down(2, -15, 90, 99, 0, 80), Down(14, 0, 90, 75, 135, 370), Down(17, 41, 66, 68, 30, 125))
TW_DIGIT_OUTLINE(TTen)
TW_DIGIT_OUTLINE(THundred)
