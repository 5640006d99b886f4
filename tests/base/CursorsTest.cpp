// The designer's tool cursors by number.
#include "base/Cursors.h"

#include <QPixmap>
#include <QWidget>
#include <gtest/gtest.h>

TEST(Cursors, DesignerCursorsByNumber) {
  const struct {
    int Number;
    const char* Name;
    QPoint HotSpot;
  } Table[] = {
      {crLText, "LText", {0, 0}},        {crLPicture, "LPicture", {0, 0}}, {crLBarcode, "LBarcode", {0, 0}},
      {crLLine, "LLine", {0, 0}},        {crLShape, "LShape", {0, 0}},     {crLGrid, "LGrid", {0, 0}},
      {crEraser, "Eraser", {3, 28}},     {crRepen, "Repen", {1, 30}},      {crErpen, "Erpen", {1, 30}},
      {crLSerial, "LSerial", {0, 0}},    {crLHand, "LHAND", {16, 16}},     {crSHand, "SHAND", {16, 16}},
      {crLZoom, "LZOOM", {11, 11}},      {crLFormat, "LFORMAT", {0, 0}},   {crRotate, "ROTATE", {16, 16}},
      {crTriArrow, "TRIARROW", {16, 16}}};
  RegisterDesignerCursors();
  // Holds the pictures in table order, so that Seen[14] below is the one of crRotate; a new row in
  // front of that one shifts the index.
  std::vector<QImage> Seen;
  for (const auto& e : Table) {
    SCOPED_TRACE(e.Name);
    const QCursor c = ScreenCursor(e.Number);
    EXPECT_EQ(c.shape(), Qt::BitmapCursor);
    EXPECT_EQ(c.hotSpot(), e.HotSpot);
    const QImage i = c.pixmap().toImage();
    // QImage compares unequal when the formats differ, and the trip through a pixmap can change
    // the format, so the drawn image is converted first.
    EXPECT_EQ(i, DrawDesignerCursor(e.Name).Image.convertToFormat(i.format()));
    // every cursor has a picture of its own
    for (const QImage& s : Seen)
      EXPECT_NE(i, s);
    Seen.push_back(i);
    // the hot spot lies on or next to the drawing
    int Near = 0;
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        const QPoint p = e.HotSpot + QPoint(dx, dy);
        // Points off the picture are skipped: around a hot spot of (0, 0) only 9 of the 25 points
        // remain. The comparison adds 0 or 1 for each.
        if (i.rect().contains(p)) Near += qAlpha(i.pixel(p)) > 0;
      }
    EXPECT_GT(Near, 0);
  }
  QWidget w;
  w.setCursor(ScreenCursor(crRotate));
  EXPECT_EQ(w.cursor().pixmap().toImage(), Seen[14]);
  // The number 11 is expected to give the plain arrow.
  EXPECT_EQ(ScreenCursor(11).shape(), Qt::ArrowCursor);
  EXPECT_EQ(ScreenCursor(crIBeam).shape(), Qt::IBeamCursor);
  EXPECT_TRUE(DrawDesignerCursor("nothing").Image.isNull());
}
