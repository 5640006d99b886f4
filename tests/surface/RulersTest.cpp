// Rulers: where the ticks and numbers fall in both units and at other zooms, and what the painted
// ruler shows at a centimetre tick.
#include "surface/Rulers.h"

#include <QImage>
#include <gtest/gtest.h>

TEST(Rulers, MillimetreTicksRoundOncePerTickAndNumberCentimetres) {
  const auto ticks = RulerTicks(41, muMillimeters, 1.0, 0, 96);
  std::vector<int> pos;
  for (const TRulerTick& t : ticks)
    pos.push_back(t.Pos);
  EXPECT_EQ(pos, (std::vector<int>{0, 4, 8, 11, 15, 19, 23, 26, 30, 34, 38}));
  EXPECT_EQ(ticks[0].Number, 0); // no number at the zero tick
  EXPECT_EQ(ticks[0].Length, 3);
  EXPECT_EQ(ticks[5].Length, 2);
  EXPECT_EQ(ticks[1].Length, 1);
  EXPECT_EQ(ticks[10].Number, 1);
  // Over a long ruler the ticks do not drift: 20 cm at 96 ppi end at round(755.9).
  const auto metre = RulerTicks(2000, muMillimeters, 1.0, 0, 96);
  EXPECT_EQ(metre[200].Pos, 756);
  EXPECT_EQ(metre[200].Number, 20);
  // At 200 % the ticks are twice as far apart and still count the document's centimetres.
  const auto doubled = RulerTicks(100, muMillimeters, 2.0, 0, 96);
  EXPECT_EQ(doubled[10].Pos, 76);
  EXPECT_EQ(doubled[10].Number, 1);
}

TEST(Rulers, InchTicksIgnoreTheZoomAndStartAtTheLeadIn) {
  for (double ratio : {1.0, 2.0}) {
    const auto ticks = RulerTicks(200, muInches, ratio, 5, 96);
    ASSERT_GE(ticks.size(), 13u);
    EXPECT_EQ(ticks[0].Pos, 5);
    EXPECT_EQ(ticks[1].Pos, 13);
    EXPECT_EQ(ticks[12].Pos, 5 + 96);
    EXPECT_EQ(ticks[12].Number, 1);
    EXPECT_EQ(ticks[12].Length, 4);
    EXPECT_EQ(ticks[6].Length, 3);
    EXPECT_EQ(ticks[3].Length, 2);
    EXPECT_EQ(ticks[1].Length, 1);
  }
  // Narrower than a step: only the zero tick.
  EXPECT_EQ(RulerTicks(3, muInches, 1.0, 0, 96).size(), 1u);
  EXPECT_EQ(RulerTicks(3, muMillimeters, 1.0, 0, 96).size(), 1u);
}

TEST(Rulers, SettersFollowTheZoomAndRefuseForeignAlignments) {
  THRuler h;
  EXPECT_EQ(h.GetHZoomPercent(), 0);
  h.SetHZoomPercent(150);
  EXPECT_DOUBLE_EQ(h.GetHRulerRatio(), 1.5);
  h.SetAlignHRuler(Qt::AlignTop);
  h.SetAlignHRuler(Qt::AlignLeft);
  EXPECT_EQ(h.GetAlignHRuler(), Qt::AlignTop);
  TVRuler v;
  v.SetVZoomPercent(50);
  EXPECT_DOUBLE_EQ(v.GetVRulerRatio(), 0.5);
  v.SetAlignVRuler(Qt::AlignRight);
  v.SetAlignVRuler(Qt::AlignTop);
  EXPECT_EQ(v.GetAlignVRuler(), Qt::AlignRight);
}

TEST(Rulers, APaintedRulerShowsTheCentimetreTickAndItsNumber) {
  THRuler h;
  h.Color = Qt::white;
  h.SetMeasureUnit(muMillimeters);
  h.resize(120, 16);
  const QImage img = h.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRgb grey = qRgb(0x80, 0x80, 0x80);
  // The 1 cm tick at x 38 reaches from 2 to 15 pixels above the bottom; a millimetre tick only 5.
  EXPECT_EQ(img.pixel(38, 16 - 2), grey);
  EXPECT_EQ(img.pixel(38, 16 - 15), grey);
  EXPECT_EQ(img.pixel(4, 16 - 5), grey);
  EXPECT_NE(img.pixel(4, 16 - 7), grey);
  // The number "1" is drawn to the right of its tick.
  bool ink = false;
  for (int x = 40; x < 50; ++x)
    for (int y = 3; y < 12; ++y)
      ink = ink || qGray(img.pixel(x, y)) < 200;
  EXPECT_TRUE(ink);
}
