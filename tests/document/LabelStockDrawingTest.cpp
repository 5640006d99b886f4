// The sheet of label stock on a page: outlines, sheet colour, test crosses, cell numbers, stock
// pictures, and the ink-saving mask.
#include "DocumentFixtures.h"
#include "LabelStockFixtures.h"
#include "StateContexts.h"
#include "TestSupport.h"
#include "WaitUntil.h"
#include "base/PqIni.h"
#include "base/PqSysUtils.h"
#include "document/pages/LabelStockProducts.h"
#include "document/pages/Page.h"
#include "platform/EmfCanvas.h"
#include "platform/Pictures.h"
#include "tests/common/PixelTestSupport.h"

#include <QColor>
#include <QFile>
#include <cstring>
#include <gtest/gtest.h>

namespace {

const QColor kOutline(0xE8, 0x14, 0x82);

// The texts a drawing writes, as the metafile recorder keeps them.
QStringList TextsOf(const QByteArray& Emf) {
  QStringList texts;
  for (int pos = 0; pos + 8 <= Emf.size();) {
    uint32_t type, size;
    std::memcpy(&type, Emf.constData() + pos, 4);
    std::memcpy(&size, Emf.constData() + pos + 4, 4);
    if (size < 8) break;
    if (type == 84) { // text out, wide characters
      uint32_t chars, offset;
      std::memcpy(&chars, Emf.constData() + pos + 44, 4);
      std::memcpy(&offset, Emf.constData() + pos + 48, 4);
      texts << QString::fromUtf16(reinterpret_cast<const char16_t*>(Emf.constData() + pos + offset), chars);
    }
    pos += size;
  }
  return texts;
}

// A surface of three pages on a white 96-dpi bitmap the size of the sheet.
struct TStockSheet {
  TTempProgramFolder Folder;
  TFakeMainForm Main;
  TTestReport Report;
  TBitmap Bitmap{792, 1104};
  std::shared_ptr<TIndexLabelSize> Ls;
  explicit TStockSheet(TShapeType Shape = stRectangle) : Ls(TestStock(Shape)) {
    Report.SetFormLink(&Main);
    Bitmap.MutableImage().fill(Qt::white);
    for (int i = 0; i < 3; ++i)
      Report.GetPages()->Add(QStringLiteral("P%1").arg(i + 1))->SetLabelSize(Ls);
  }
  TPqPage& Page(int I = 0) { return *Report.GetPages()->GetPage(I); }
  QColor At(int X, int Y) { return Bitmap.Image().pixelColor(X, Y); }
  // The texts the stock drawing of a page writes, recorded through a metafile.
  QStringList TextsOfPage(int I) {
    TMetafile m;
    m.SetSize(Bitmap.Width(), Bitmap.Height());
    {
      TMetafileCanvas canvas(m);
      Page(I).DrawLabelStock(canvas, 0, 0, true, StateContext(Report, prsNone));
    }
    return TextsOf(m.Bytes());
  }
  void Environ(const char* Key, const QString& Value) {
    WriteIniValue(QStringLiteral("User.ini"), QStringLiteral("Environ"), QString::fromLatin1(Key), Value);
  }
};

} // namespace

TEST(LabelStockDrawing, PageWithoutStockDrawsNothing) {
  TStockSheet s;
  s.Page().SetLabelSizeDirect(nullptr);
  s.Environ("SaveInk", "True");
  s.Page().DrawLabelStock(s.Bitmap.Canvas(), 0, 0, true, StateContext(s.Report, prsNone));
  s.Page().ApplyInkSavingMask(0, 0, s.Bitmap.Canvas(), StateContext(s.Report, prsNone));
  EXPECT_TRUE(InkBox(s.Bitmap.Image()).isEmpty());
}

TEST(LabelStockDrawing, DesignViewOutlinesEveryCell) {
  TStockSheet s;
  s.Page().DrawLabelStock(s.Bitmap.Canvas(), 0, 0, true, StateContext(s.Report, prsNone));
  // Cell (0, 0) from (48, 48) to (240, 144); cell (1, 2) from (480, 168) to (672, 264).
  EXPECT_EQ(s.At(100, 48), kOutline);
  EXPECT_EQ(s.At(48, 100), kOutline);
  EXPECT_EQ(s.At(600, 168), kOutline);
  EXPECT_EQ(s.At(480, 200), kOutline);
  EXPECT_EQ(s.At(100, 100), QColor(Qt::white)) << "the inside stays clear";
  EXPECT_EQ(s.At(20, 20), QColor(Qt::white)) << "no sheet colour while designing";
  // All 24 cells: the bottom-right one ends at 8 rows of 1.25 inches.
  EXPECT_EQ(s.At(600, 48 + 7 * 120), kOutline);
}

TEST(LabelStockDrawing, SheetColourInPreviewButNotOnPaper) {
  TStockSheet s;
  s.Ls->fColor = clYellow;
  s.Page().DrawLabelStock(s.Bitmap.Canvas(), 0, 0, true, StateContext(s.Report, prsPreView));
  EXPECT_EQ(s.At(20, 20), QColor(Qt::yellow));
  EXPECT_EQ(s.At(100, 100), QColor(Qt::yellow));

  TStockSheet p;
  p.Ls->fColor = clYellow;
  p.Page().DrawLabelStock(p.Bitmap.Canvas(), 0, 0, false, StateContext(p.Report, prsPrint));
  EXPECT_TRUE(InkBox(p.Bitmap.Image()).isEmpty()) << "no fill and no outlines on paper";
  p.Page().DrawLabelStock(p.Bitmap.Canvas(), 0, 0, true, StateContext(p.Report, prsPrint));
  EXPECT_EQ(p.At(100, 48), kOutline) << "cut lines when asked for";
}

TEST(LabelStockDrawing, TestPrintDrawsOneCrossAtTheFirstCell) {
  TStockSheet s;
  TRenderContext test = StateContext(s.Report, prsPrint);
  test.TestPrint = true;
  // Offsets shift the sheet left and up.
  s.Page().DrawLabelStock(s.Bitmap.Canvas(), 8, 4, false, test);
  const int x = 40, y = 44;
  EXPECT_EQ(s.At(x - 20, y), QColor(Qt::black));
  EXPECT_EQ(s.At(x + 79, y), QColor(Qt::black));
  EXPECT_EQ(s.At(x, y - 20), QColor(Qt::black));
  EXPECT_EQ(s.At(x, y + 79), QColor(Qt::black));
  EXPECT_EQ(InkBox(s.Bitmap.Image()), QRect(x - 20, y - 20, 100, 100)) << "nothing else";
}

TEST(LabelStockDrawing, CellNumbersAndRulerWhileDesigning) {
  TStockSheet s;
  s.Environ("Numbering", "True");
  s.Main.SetChecked(TMainControl::mnuGrid, true);
  s.Report.SetPageIndexField(2);
  const QStringList texts = s.TextsOfPage(2);
  // Cell (1, 2) of the third page of a 3 x 8 stock is label 2 x 24 + 1 x 3 + 2 + 1.
  EXPECT_TRUE(texts.contains("54"));
  EXPECT_TRUE(texts.contains("49"));
  EXPECT_TRUE(texts.contains("72"));
  EXPECT_FALSE(texts.contains("73"));
  // Half-centimetre marks: a 2 x 1 inch cell has them up to 50 mm across; the first mark is 5.
  EXPECT_TRUE(texts.contains("5"));
  EXPECT_TRUE(texts.contains("50"));

  s.Environ("Numbering", "False");
  s.Main.SetChecked(TMainControl::mnuGrid, false);
  EXPECT_TRUE(s.TextsOfPage(2).isEmpty());
}

// The drawing switches are kept between paints; each paint still follows a change written
// through this program at once, and a file edited by hand while the program runs moments later.
TEST(LabelStockDrawing, CellNumbersFollowEveryChangeOfTheSettings) {
  TStockSheet s;
  EXPECT_TRUE(s.TextsOfPage(0).isEmpty());
  s.Environ("Numbering", "True");
  EXPECT_TRUE(s.TextsOfPage(0).contains("1"));

  const QString path = s.Folder.Path(QStringLiteral("User.ini"));
  QByteArray bytes;
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    bytes = f.readAll();
  }
  ASSERT_TRUE(bytes.contains("Numbering=True"));
  bytes.replace("Numbering=True", "Numbering=False");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
  }
  // Seen by a paint a moment later, without a restart.
  WaitUntil([&] { return s.TextsOfPage(0).isEmpty(); });
  EXPECT_TRUE(s.TextsOfPage(0).isEmpty());
}

TEST(LabelStockDrawing, PictureStockAlternatesItsPictures) {
  TStockSheet s;
  s.Ls->fLabelCode = QStringLiteral("3216 (round tags)"); // sold as the picture set TB3216
  auto solid = [](QColor c) {
    TBitmap b(10, 10);
    b.MutableImage().fill(c);
    return b;
  };
  s.Main.imgL(1).Picture.Assign(&static_cast<const TGraphic&>(solid(Qt::red)));
  s.Main.imgL(2).Picture.Assign(&static_cast<const TGraphic&>(solid(Qt::blue)));
  s.Page().DrawLabelStock(s.Bitmap.Canvas(), 0, 0, true, StateContext(s.Report, prsNone));
  EXPECT_EQ(s.At(100, 100), QColor(Qt::red)) << "even rows: picture 1";
  EXPECT_EQ(s.At(100, 220), QColor(Qt::blue)) << "odd rows: picture 2";

  // A missing picture of the pair falls back to rounded outlines.
  TStockSheet t;
  t.Ls->fLabelCode = QStringLiteral("3216");
  t.Main.imgL(1).Picture.Assign(&static_cast<const TGraphic&>(solid(Qt::red)));
  t.Page().DrawLabelStock(t.Bitmap.Canvas(), 0, 0, true, StateContext(t.Report, prsNone));
  EXPECT_EQ(t.At(100, 100), QColor(Qt::white));
  EXPECT_EQ(t.At(100, 48), kOutline);
}

// The preview pictures that ship for the picture stock load and draw into the cells.
TEST(LabelStockDrawing, ShippedStockPicturesDraw) {
  TStockSheet s;
  s.Ls->fLabelCode = QStringLiteral("TB3216 (3 x 8)");
  for (Byte n = 1; n <= 4; ++n) {
    ASSERT_TRUE(LoadLabelStockImage("TB3216", s.Main.imgL(n), n)) << int(n);
    ASSERT_NE(s.Main.imgL(n).Picture.Metafile(), nullptr) << int(n);
  }
  s.Ls->SetOrientation(pLandscape);
  s.Page().DrawLabelStock(s.Bitmap.Canvas(), 0, 0, true, StateContext(s.Report, prsNone));
  // Column 0 shows picture 4 (its hole near the bottom), column 1 picture 3 (hole near the top).
  const QRect cell0 = InkBox(s.Bitmap.Image().copy(48, 48, 192, 96));
  EXPECT_GE(cell0.width(), 190) << "the picture fills the cell";
  EXPECT_GE(cell0.height(), 94);
  EXPECT_NE(s.Bitmap.Image().copy(48, 48, 192, 96), s.Bitmap.Image().copy(264, 48, 192, 96));

  TStockSheet f;
  f.Ls->fLabelCode = QStringLiteral("TF3240");
  ASSERT_TRUE(LoadLabelStockImage("TF3240", f.Main.imgL(1), 1));
  f.Page().DrawLabelStock(f.Bitmap.Canvas(), 0, 0, true, StateContext(f.Report, prsNone));
  EXPECT_FALSE(InkBox(f.Bitmap.Image().copy(48, 48, 192, 96)).isEmpty());
}

TEST(LabelStockDrawing, LabelCodeNumberOfTheFirstPage) {
  TStockSheet s;
  s.Ls->fLabelCode = QStringLiteral("  TW-31002(3 x 8)");
  s.Page(1).UpdateLabelCodeNumber();
  EXPECT_EQ(s.Page(0).LabelCodeNumber, "3100");
  s.Ls->fLabelCode = QStringLiteral("ABCDEF");
  s.Page(1).UpdateLabelCodeNumber();
  EXPECT_EQ(s.Page(0).LabelCodeNumber, "ABCD");
  EXPECT_EQ(LabelStockProductCode(QStringLiteral(" 3240 (tags)")), "TF3240");
}

namespace {

// Paints the sheet black and applies the mask; the distance in millimetres left of the first
// round label (at mid-height) up to which the black stays.
double MaskMargin(TStockSheet& S) {
  S.Bitmap.MutableImage().fill(Qt::black);
  S.Page().ApplyInkSavingMask(0, 0, S.Bitmap.Canvas(), StateContext(S.Report, prsNone));
  const int y = Round(96 * (S.Ls->fTopMargin + S.Ls->GetHeight() / 2));
  const int left = Round(96 * S.Ls->fLeftMargin);
  int x = left;
  while (x > 0 && S.At(x - 1, y) == QColor(Qt::black))
    --x;
  return (left - x) * 25.4 / 96;
}

} // namespace

TEST(LabelStockDrawing, InkSavingMaskWhitensAroundRoundLabels) {
  TStockSheet s(stCircle);
  s.Ls->fLeftMargin = s.Ls->fTopMargin = 0.75f;
  s.Environ("SaveInk", "True");
  s.Environ("ToPoint", "2");
  // Gaps of 5 mm: the mask reaches ToPoint + 1 = 3 mm beyond the label.
  s.Ls->fHorizSpace = s.Ls->fVertSpace = 5 / 25.4f;
  EXPECT_NEAR(MaskMargin(s), 3.0, 0.6);
  EXPECT_EQ(s.At(20, 20), QColor(Qt::white)) << "the sheet's margin";
  EXPECT_EQ(s.At(Round(96 * 1.75), Round(96 * 1.25)), QColor(Qt::black)) << "the label's middle";
  // Gaps of 3 mm: half the gap.
  s.Ls->fHorizSpace = s.Ls->fVertSpace = 3 / 25.4f;
  EXPECT_NEAR(MaskMargin(s), 1.5, 0.6);

  // Without the setting, or for unlisted rectangles, nothing changes.
  s.Environ("SaveInk", "False");
  EXPECT_NEAR(MaskMargin(s), 19.05, 0.3);
  TStockSheet r(stRectangle);
  r.Environ("SaveInk", "True");
  EXPECT_NEAR(MaskMargin(r), 12.7, 0.3);
}

TEST(LabelStockDrawing, InkSavingMaskKeepsTheHoleOfCdLabelsFree) {
  TStockSheet s(stCircle);
  s.Ls->fLabelCode = QStringLiteral("3112 (CD)");
  s.Ls->SetWidth(117 / 25.4f);
  s.Ls->SetHeight(117 / 25.4f);
  s.Ls->fRows = 2;
  s.Ls->fColumns = 1;
  s.Environ("SaveInk", "True");
  s.Bitmap.MutableImage().fill(Qt::black);
  s.Page().ApplyInkSavingMask(0, 0, s.Bitmap.Canvas(), StateContext(s.Report, prsNone));
  const int cx = Round(96 * (0.5 + 117 / 25.4 / 2)), cy = Round(96 * (0.5 + 117 / 25.4 / 2));
  EXPECT_EQ(s.At(cx, cy), QColor(Qt::white)) << "the hole";
  EXPECT_EQ(s.At(cx + Round(96 * 30 / 25.4), cy), QColor(Qt::black)) << "the printable ring";
}

// The mask is one path: recorded into a metafile it whitens the same pixels as on a bitmap.
TEST(LabelStockDrawing, InkSavingMaskIsTheSameInAMetafile) {
  TStockSheet s(stCircle);
  s.Environ("SaveInk", "True");
  s.Bitmap.MutableImage().fill(Qt::black);
  s.Page().ApplyInkSavingMask(0, 0, s.Bitmap.Canvas(), StateContext(s.Report, prsNone));
  TMetafile m;
  m.SetSize(792, 1104);
  {
    TMetafileCanvas canvas(m);
    s.Page().ApplyInkSavingMask(0, 0, canvas, StateContext(s.Report, prsNone));
  }
  QImage played(792, 1104, QImage::Format_RGB32);
  played.fill(Qt::black);
  {
    TCanvas c(&played);
    c.StretchDraw(TRect(0, 0, 792, 1104), m);
  }
  int differ = 0;
  const QImage& direct = s.Bitmap.Image();
  for (int y = 0; y < 1104; ++y)
    for (int x = 0; x < 792; ++x)
      differ += (direct.pixel(x, y) & 0xFFFFFF) != (played.pixel(x, y) & 0xFFFFFF);
  EXPECT_LT(differ, 792 * 1104 / 200) << "only anti-aliased edge pixels differ";
}

// The quality setting divides the mask resolution: values outside its range are held to it.
TEST(LabelStockDrawing, InkSavingMaskQualityOutOfRange) {
  for (const char* q : {"-7", "0", "3", "9", "x"}) {
    TStockSheet s(stCircle);
    s.Environ("SaveInk", "True");
    s.Environ("Quality", q);
    EXPECT_NEAR(MaskMargin(s), 1.0 + 0.0, 0.8) << q;
  }
}
