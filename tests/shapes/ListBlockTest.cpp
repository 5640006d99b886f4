// The list block: its tall design rectangle and caption band, the stored caption settings, and
// the caption layout shared with the buildings.
#include "shapes/ListBlock.h"
#include "ShapeKindFixtures.h"
#include "base/ValueStream.h"
#include "document/Store.h"
#include "document/text/TextCells.h"

#include <gtest/gtest.h>

namespace {
// Painting at 100 percent and 96 dpi makes one design unit one pixel, so the tests can sample at
// page coordinates. The bitmap is filled white first, and whatever the page leaves unpainted reads
// 0xFFFFFF. Image pixels hold red in the high byte and TColor holds it in the low one, so a TColor
// of 0x00FFFF is looked up as 0xFFFF00.
QImage RenderList(TShapePage& F, int W, int H) {
  TBitmap bmp;
  bmp.SetSize(W, H);
  bmp.Canvas().Brush.Color = clWhite;
  bmp.Canvas().FillRect(TRect(0, 0, W, H));
  F.Page->Render(bmp.Canvas(), TRenderContext::Picture(rtExport, 100, 96, false, false));
  return bmp.Image().convertToFormat(QImage::Format_RGB32);
}
} // namespace

TEST(ListBlock, NewBlockHasItsBandAndCells) {
  TShapePage f;
  auto* l = static_cast<TListBlock*>(AddKind(f, QStringLiteral("TListBlock"), TRect(0, 0, 100, 200)));
  // Built directly, without AddKind and its bounds, so the checks below see what the constructor
  // alone sets.
  TListBlock fresh(f.Page);
  EXPECT_EQ(fresh.Width, 100);
  EXPECT_EQ(fresh.Height, 200);
  EXPECT_EQ(fresh.Color, TColor(0xFFFF));
  EXPECT_EQ(fresh.GetStrCaptionRatio(), 20);
  EXPECT_EQ(fresh.GetStrCaptionColor(), TColor(0xFF00001C));
  ASSERT_EQ(fresh.TextCells->Count(), 2);
  // The ratio counts units of the 200 high design rectangle, not percent: 20 puts the edge between
  // caption cell and body cell at 20, a tenth of the height.
  EXPECT_EQ(fresh.TextCells->Items(0)->GetBoundsRect(), TRect(0, 20, 100, 200));
  EXPECT_EQ(fresh.TextCells->Items(1)->GetBoundsRect(), TRect(0, 0, 100, 20));
  // The link points keep their unit-square places: top middle, centre, a quarter down each side.
  ASSERT_EQ(fresh.LinkPoints->Count(), 4);
  // OrY is measured on the same 200 high rectangle: the centre is 0.5 x 200 = 100, a quarter down
  // is 0.25 x 200 = 50.
  EXPECT_EQ(fresh.LinkPoints->Items(1)->OrY, 100);
  EXPECT_EQ(fresh.LinkPoints->Items(2)->OrY, 50);

  TPointArray pts;
  l->BuildOutline(AimAtBounds(*l), pts);
  EXPECT_EQ(pts, (TPointArray{{100, 0}, {0, 0}, {0, 200}, {100, 200}}));
  // The body cell follows the band; the band is drawn from the ratio.
  l->SetStrCaptionRatio(100);
  EXPECT_EQ(l->TextCells->Items(0)->GetBoundsRect(), TRect(0, 100, 100, 200));
  // The block measures 100 by 200 at the origin, exactly its design size, so the surface rectangle
  // equals the cell's own.
  EXPECT_EQ(l->CellToSurfaceRect(l->TextCells->Items(0)->GetBoundsRect()), TRect(0, 100, 100, 200));
  ASSERT_TRUE(f.Report.Store->Undo());
  EXPECT_EQ(l->GetStrCaptionRatio(), 20);
}

TEST(ListBlock, CaptionSettingsReopen) {
  TShapePage f;
  auto* l = static_cast<TListBlock*>(AddKind(f, QStringLiteral("TListBlock"), TRect(10, 10, 110, 210), 30));
  TFont font;
  font.Name = QStringLiteral("DejaVu Serif");
  font.SetSize(14);
  l->SetStrCaptionFont(font);
  l->SetStrCaptionColor(0x336699);
  l->SetStrCaptionRatio(45);
  l->SetStrCaption(QStringLiteral("목록 제목"));
  const QByteArray rec = RecordOf(*l);
  TShapePage g;
  // The second block sits in another report with other bounds and no angle, so whatever matches
  // afterwards can only have come from the record.
  auto* m = static_cast<TListBlock*>(AddKind(g, QStringLiteral("TListBlock"), TRect(0, 0, 5, 5)));
  TMemoryStream in(rec);
  TPqReaderStream r(in);
  m->LoadFromStream(r, 0);
  EXPECT_EQ(m->GetStrCaptionColor(), TColor(0x336699));
  EXPECT_EQ(m->GetStrCaptionRatio(), 45);
  EXPECT_EQ(m->GetStrCaptionFont().Name, QStringLiteral("DejaVu Serif"));
  EXPECT_EQ(m->GetStrCaption(), QStringLiteral("목록 제목"));
  EXPECT_EQ(RecordOf(*m), rec);
  // The caption settings follow every group's data too.
  const QByteArray place = RecordOf(*l, 201);
  // Past its first 8 bytes, the group 201 record must equal the tail of the full record byte for
  // byte.
  EXPECT_EQ(place.mid(8), rec.right(place.size() - 8));
}

TEST(ListBlock, CaptionWrapsAtSpacesThenInsideWords) {
  TBitmap bmp;
  bmp.SetSize(10, 10);
  TCanvas& c = bmp.Canvas();
  // The limit is the exact width of the first two words, so a line that just reaches it must still
  // count as fitting.
  const int m = c.TextWidth(QStringLiteral("abcd efgh"));
  QStringList lines{QStringLiteral("abcd efgh ijkl"), QString(),
                    QStringLiteral("abcdefghijklmnopqrstuvwxyz")};
  WrapLines(lines, m, c);
  // WrapLines rewrites the list in place: two lines from the first entry, the empty one kept, and
  // at least two pieces of the long word. The assertion also guards the indexing below.
  ASSERT_GE(lines.size(), 5);
  EXPECT_EQ(lines[0], QStringLiteral("abcd efgh"));
  EXPECT_EQ(lines[1], QStringLiteral("ijkl"));
  EXPECT_EQ(lines[2], QString());
  for (int i = 3; i < lines.size(); ++i)
    EXPECT_LE(c.TextWidth(lines[i]), m) << lines[i].toStdString();
  // Joining the pieces shows that breaking inside a word neither drops, doubles nor hyphenates a
  // letter.
  EXPECT_EQ(lines.mid(3).join(QString()), QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
  // When not even one character fits, the rest is left whole.
  QStringList tight{QStringLiteral("WW WW"), QStringLiteral("WWWW")};
  // With a limit of one pixel the first entry is not even split at its space.
  WrapLines(tight, 1, c);
  EXPECT_EQ(tight, (QStringList{QStringLiteral("WW WW"), QStringLiteral("WWWW")}));
}

TEST(ListBlock, BandAndCaptionArePainted) {
  TShapePage f;
  auto* l = static_cast<TListBlock*>(AddKind(f, QStringLiteral("TListBlock"), TRect(10, 10, 210, 410)));
  l->SetStrCaptionColor(0x00C000);
  TFont font;
  font.SetSize(20);
  font.Color = clBlack;
  l->SetStrCaptionFont(font);
  l->SetStrCaption(QStringLiteral("WWW"));
  QImage img = RenderList(f, 220, 420);
  EXPECT_EQ(img.pixel(20, 20) & 0xFFFFFF, 0x00C000u) << "the band";
  EXPECT_EQ(img.pixel(100, 300) & 0xFFFFFF, 0xFFFF00u) << "the yellow body (as the image stores it)";
  int dark = 0;
  // The window stays inside the band, which runs from y 10 to 50, and clear of the outline and the
  // line below it. The band's green has a grey value of 96, above the limit of 60, so only the
  // black text is counted.
  for (int y = 12; y < 48; ++y)
    for (int x = 60; x < 160; ++x)
      dark += qGray(img.pixel(x, y)) < 60;
  EXPECT_GT(dark, 30) << "the caption text";
  // The block is 400 high, twice the design height, so ratio 20 becomes 40 pixels and the line
  // lies at 10 + 40 = 50.
  EXPECT_LT(qGray(img.pixel(100, 50)), 128) << "the line under the band";
  // A transparent block draws neither band nor caption; the line under the band stays.
  l->Transparent = true;
  img = RenderList(f, 220, 420);
  EXPECT_EQ(img.pixel(20, 20) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_LT(qGray(img.pixel(100, 50)), 128);
}
