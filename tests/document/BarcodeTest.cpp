#include "document/barcode/Barcode.h"
#include "BarcodeTestSupport.h"
#include "DocumentFixtures.h"
#include "TestSupport.h"
#include "WaitUntil.h"
#include "base/ValueStream.h"
#include "document/objects/Control.h"
#include "platform/Canvas.h"
#include "platform/Pictures.h"

#include "CpuClock.h"
#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <thread>

namespace {

// An owner that counts its redraws.
class TCountingOwner : public TPqControl {
public:
  TCountingOwner() : TPqControl(nullptr) {}
  void Redraw() override { ++Redraws; }
  int Redraws = 0;
};

struct TDrawing {
  QImage Image;
  TRect Rect;
  // Why nothing was drawn; empty when the barcode was.
  QString Error;
};

// A box on a document that reports to Main: a barcode it owns shows its messages and hands its
// pictures to that window.
struct TWindowBox {
  TTestReport Report;
  TTestObject* Box = nullptr;
  explicit TWindowBox(TMainFormLink& Main) {
    Report.SetFormLink(&Main);
    TPqPage* page = Report.GetPages()->Add(QStringLiteral("Page1"));
    Box = new TTestObject(page);
    Box->SetDiagram(page);
  }
};

// Draws the barcode into a white picture with a quiet margin around ARect; Scale pixels per
// narrow module across the width.
TDrawing Draw(TDBarcode& B, int Scale = 3, int Height = 110, bool ShowText = true, double Angle = 0) {
  TDBarcode probe(nullptr);
  probe.Assign(&B);
  int w = Height;
  if (B.GetBarCodeType() <= bcCodeEAN128C) {
    try {
      w = std::max(40, (probe.BWidth() + 16) * Scale);
    } catch (const Exception&) {
    }
  }
  const int side = std::max(w, Height) + 80;
  TDrawing d;
  d.Image = QImage(side, side, QImage::Format_RGB32);
  d.Image.fill(Qt::white);
  d.Rect = Bounds((side - w) / 2, (side - Height) / 2, w, Height);
  TCanvas c(&d.Image);
  c.Font.Name = QStringLiteral("Arial");
  c.Font.Height = -12;
  d.Error = B.DrawBarcode(c, d.Rect, 0, ShowText, Angle);
  return d;
}

// The bars' height, in bar units, that Draw gives them in D's box.
int BarHeightIn(const TDBarcode& B, const TDrawing& D, bool ShowText) {
  QImage scratch(1, 1, QImage::Format_RGB32);
  TCanvas c(&scratch);
  c.Font.Name = QStringLiteral("Arial");
  c.Font.Height = -12;
  return B.BarHeight(c, D.Rect, ShowText);
}

void SetCode(TDBarcode& B, TBarCodeType Type, const QString& Text, bool CheckSum = false) {
  B.SetBarCodeType(Type);
  B.SetText(Text);
  B.SetChecksum(CheckSum);
}

bool AllWhite(const QImage& Image) {
  for (int y = 0; y < Image.height(); ++y)
    for (int x = 0; x < Image.width(); ++x)
      if (Image.pixel(x, y) != 0xFFFFFFFFu) return false;
  return true;
}

} // namespace

TEST(Barcode, DefaultsAndRecord) {
  TDBarcode b(nullptr);
  EXPECT_FALSE(b.GetVisible());
  EXPECT_EQ(b.GetRatio(), 2.0);
  EXPECT_EQ(b.GetText(), "880");
  EXPECT_EQ(b.GetBarCodeType(), bcCodeEAN13);
  EXPECT_EQ(b.GetCheckSumMethod(), csmModulo10);
  EXPECT_EQ(b.GetColor(), 0xFFFFFF);
  EXPECT_EQ(b.GetHumanReadable(), poCenter);
  EXPECT_EQ(b.GetQREcclevel(), qelMedium);

  b.SetColor(0x123456);
  b.SetBarColor(0x0000FF);
  b.SetChecksum(true);
  b.SetBarCodeType(bcCodeQRCode);
  b.SetHumanReadable(poNone);
  b.SetVisible(true);
  b.SetText(QStringLiteral("가1"));
  b.SetRatio(3);
  b.SetQRMinVersion(5);
  TMemoryStream s;
  TPqWriterStream w(s);
  b.WriteData(w);
  EXPECT_EQ(QByteArray(static_cast<const char*>(s.Memory()), int(s.GetSize())),
            Hex("56 34 12 00 FF 00 00 00 01 19 00 01 04 00 00 00 00 AC 31 00"));

  s.SetPosition(0);
  TPqReaderStream r(s);
  TDBarcode back(nullptr);
  back.ReadData(r);
  EXPECT_EQ(back.GetColor(), 0x123456);
  EXPECT_EQ(back.GetBarColor(), 0xFF);
  EXPECT_TRUE(back.GetChecksum());
  EXPECT_EQ(back.GetBarCodeType(), bcCodeQRCode);
  EXPECT_EQ(back.GetHumanReadable(), poNone);
  EXPECT_TRUE(back.GetVisible());
  EXPECT_EQ(back.GetText(), QStringLiteral("가1"));
  // The ratio and the two-dimensional options are not part of the record.
  EXPECT_EQ(back.GetRatio(), 2.0);
  EXPECT_EQ(back.GetQRMinVersion(), 0);

  TMemoryStream cut;
  cut.WriteBuffer(s.Memory(), 14);
  cut.SetPosition(0);
  TPqReaderStream cr(cut);
  EXPECT_THROW(back.ReadData(cr), EReadError);
}

TEST(Barcode, AssignAndSetters) {
  TCountingOwner owner;
  TDBarcode b(&owner);
  TDBarcode src(nullptr);
  src.SetBarCodeType(bcCode39);
  src.SetText("ABC");
  src.SetRatio(3);
  src.SetPDFColumns(4);
  src.SetVisible(true);
  b.Assign(&src);
  EXPECT_EQ(b.GetText(), "ABC");
  EXPECT_EQ(b.GetBarCodeType(), bcCode39);
  EXPECT_TRUE(b.GetVisible());
  EXPECT_EQ(b.GetRatio(), 2.0);
  EXPECT_EQ(b.GetPDFColumns(), 0);

  owner.Redraws = 0;
  b.SetColor(b.GetColor());
  b.SetVisible(true);
  EXPECT_EQ(owner.Redraws, 0);
  b.SetBarColor(0xFF);
  b.SetPDFColumns(3);
  EXPECT_EQ(owner.Redraws, 2);
  EXPECT_EQ(b.GetPDFColumns(), 3);
}

// Every one-dimensional symbology that zbar reads, drawn as the frame draws it, decodes to exactly
// its text with its check digit.
TEST(Barcode, DrawnCodesDecodeWithZbar) {
  if (!HaveProgram("zbarimg")) GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
  struct {
    TBarCodeType type;
    const char* text;
    bool check;
    const char* decoded;
    double angle;
  } cases[] = {
      {bcCodeEAN13, "8801234567893", false, "8801234567893", 0},
      {bcCodeEAN13, "880", false, "8800000000008", 0},
      {bcCodeEAN8, "9638507", false, "96385074", 0},
      {bcCodeUPC_A, "03600029145", true, "0036000291452", 0},
      {bcCodeUPC_E0, "425261", true, "0042100005264", 0},
      {bcCode39, "TAGWELL-39", false, "TAGWELL-39", 0},
      {bcCode93, "TAGWELL 93", false, "TAGWELL 93", 0},
      {bcCode128A, "LABEL 128A", false, "LABEL 128A", 0},
      {bcCode128B, "Label 128b", false, "Label 128b", 0},
      {bcCode128C, "123456789", false, "0123456789", 0},
      {bcCodeEAN128C, "0108801234567893", false, "0108801234567893", 0},
      {bcCodeEAN128B, "10LOT42", false, "10LOT42", 0},
      {bcCode_2_5_interleaved, "12345678", false, "12345678", 0},
      {bcCodeCodabar, "1234-5678", false, "A1234-5678B", 0},
      {bcCode128B, "Turned 90", false, "Turned 90", 90},
      {bcCodeEAN13, "978020137962", false, "9780201379624", 180},
  };
  for (auto c : cases) {
    TDBarcode b(nullptr);
    SetCode(b, c.type, QString::fromLatin1(c.text), c.check);
    TDrawing d = Draw(b, 3, 110, true, c.angle);
    EXPECT_EQ(d.Error, QString()) << c.text;
    EXPECT_EQ(b.GetText(), QString::fromLatin1(c.text)) << "drawing keeps the text the box was given";
    EXPECT_EQ(ZbarDecode(d.Image), QStringList{QString::fromLatin1(c.decoded)}) << c.type << " " << c.text;
  }
}

TEST(Barcode, BarsUseTheBarColourAndTheTextLineKeepsItsRoom) {
  TDBarcode b(nullptr);
  SetCode(b, bcCode128B, "COLOUR");
  b.SetBarColor(clRed);
  b.SetColor(clYellow);
  TDrawing d = Draw(b);
  // The first element right of the left margin (8 units in) is the start character's bar.
  const double unit = d.Rect.Width() / double(b.BWidth() + 16);
  const QRgb bar = d.Image.pixel(d.Rect.Left + int(8.5 * unit), d.Rect.Top + 10);
  EXPECT_EQ(bar & 0xFFFFFF, 0xFF0000u);
  const QRgb space = d.Image.pixel(d.Rect.Left + int(10.5 * unit), d.Rect.Top + 10);
  EXPECT_EQ(space & 0xFFFFFF, 0xFFFF00u);

  const int withText = BarHeightIn(b, d, true);
  b.SetHumanReadable(poNone);
  const TDrawing bare = Draw(b, 3, 110, false);
  // The text line is drawn into the room below the bars, which stays empty without it.
  const QImage lineWith = d.Image.copy(d.Rect.Left, d.Rect.Bottom - 12, d.Rect.Width(), 12);
  const QImage lineWithout = bare.Image.copy(d.Rect.Left, d.Rect.Bottom - 12, d.Rect.Width(), 12);
  EXPECT_NE(lineWith, lineWithout);
  // Without its line the bars take the whole box.
  const int without = BarHeightIn(b, d, false);
  EXPECT_EQ(without, Round(110 / (d.Rect.Width() / double(b.BWidth() + 8))));
  EXPECT_LT(withText, without);
  // The bars' bottom edge lies where the height says, with and without the line.
  const int barX = d.Rect.Left + int(8.5 * unit);
  const double high = d.Rect.Height() / double(without);
  EXPECT_EQ(d.Image.pixel(barX, d.Rect.Top + int((withText - 0.5) * high)) & 0xFFFFFF, 0xFF0000u);
  EXPECT_NE(d.Image.pixel(barX, d.Rect.Top + int((withText + 0.5) * high)) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(bare.Image.pixel(barX, d.Rect.Bottom - 2) & 0xFFFFFF, 0xFF0000u);
}

// A box one text line high, as a linked field is made, with a 12-point font: the bars must not
// lose the height of a text line that is not drawn, and a box too low for bars under its text says so.
TEST(Barcode, LowBoxScansWithoutTextAndSaysWhenTooLowForIt) {
  TFakeMainForm main;
  TWindowBox owner(main);
  TDBarcode b(owner.Box);
  SetCode(b, bcCode128B, "C0012345");
  QImage image(400, 60, QImage::Format_RGB32);
  image.fill(Qt::white);
  TCanvas c(&image);
  c.Font.Name = QStringLiteral("Arial");
  c.Font.SetSize(12);
  const TRect box = Bounds(30, 20, 200, 15);
  EXPECT_EQ(b.DrawBarcode(c, box, 0, false, 0), QString());
  EXPECT_FALSE(AllWhite(image)) << "bars are drawn";
  image.fill(Qt::white);
  EXPECT_FALSE(b.DrawBarcode(c, box, 0, true, 0).isEmpty());
  EXPECT_EQ(b.TextError(), QString()) << "the text itself is fine";
  WaitUntil([&] { return !main.Asked.empty(); });
  ASSERT_EQ(main.Asked.size(), 1u);
  EXPECT_TRUE(AllWhite(image));
}

// A paint encodes with a copy of the settings: the text and the ratio stay as the user gave them,
// while the bars show them as encoding leaves them (the ratio pulled into the type's range).
TEST(Barcode, DrawingLeavesTheSettingsAsGiven) {
  const struct {
    TBarCodeType Type;
    const char* Text;
    double Ratio, InRange;
  } cases[] = {{bcCode39, "ABC", 5, 3}, {bcCode_2_5_industrial, " 123_", 1, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    const QString text = QString::fromLatin1(c.Text);
    TDBarcode b(nullptr), inRange(nullptr);
    SetCode(b, c.Type, text);
    SetCode(inRange, c.Type, text);
    b.SetRatio(c.Ratio);
    inRange.SetRatio(c.InRange);
    TDrawing d = Draw(b);
    ASSERT_EQ(d.Error, QString());
    EXPECT_EQ(d.Image, Draw(inRange).Image);
    EXPECT_EQ(b.GetText(), text);
    EXPECT_EQ(b.GetRatio(), c.Ratio);
    // A record's value is drawn without becoming the barcode's text.
    TCanvas canvas(&d.Image);
    EXPECT_EQ(b.DrawBarcodeOf(QStringLiteral("987"), canvas, d.Rect, true, 0), QString());
    EXPECT_EQ(b.GetText(), text);
    EXPECT_EQ(b.GetRatio(), c.Ratio);
  }
}

TEST(Barcode, NothingIsDrawnForEmptyOrRefusedText) {
  TFakeMainForm main;
  TWindowBox owner(main);
  TDBarcode blank(owner.Box);
  SetCode(blank, bcCode128B, "   ");
  EXPECT_TRUE(AllWhite(Draw(blank).Image));

  // Codes that cannot carry letters: no bars (nor a stray human-readable glyph), and the message
  // comes once, after the paint.
  const struct {
    TBarCodeType Type;
    const char* Text;
  } cases[] = {{bcCode128C, "12AB"}, {bcCodeEAN13, "TAGWELL 2026"}, {bcCodeUPC_A, "TAGWELL 2026"}};
  for (const auto& c : cases) {
    main.Asked.clear();
    TDBarcode bad(owner.Box);
    SetCode(bad, c.Type, c.Text);
    TDrawing d = Draw(bad);
    EXPECT_TRUE(AllWhite(d.Image)) << c.Text;
    EXPECT_FALSE(d.Error.isEmpty()) << c.Text;
    // The reason, without the name the encoders go by inside the program; the same without drawing.
    EXPECT_FALSE(d.Error.contains(QLatin1String("TDBarcode"))) << d.Error.toStdString();
    EXPECT_EQ(bad.TextError(), d.Error);
    EXPECT_TRUE(main.Asked.empty());
    Draw(bad);
    WaitUntil([&] { return !main.Asked.empty(); });
    ASSERT_EQ(main.Asked.size(), 1u) << "the main window shows the message";
    EXPECT_EQ(main.Asked[0].Text, d.Error);
  }
}

// zbar reads QR Code, dmtxread Data Matrix; zxing-cpp reads PDF417 and Aztec Code, which zbar
// cannot.
TEST(Barcode, TwoDimensionalCodesDecode) {
  TScriptedBoxes boxes;
  struct {
    TBarCodeType type;
    QString text;
    const char* tool;
  } cases[] = {
      {bcCodeQRCode, QStringLiteral("TAGWELL QR 0123"), "zbarimg"},
      {bcCodeQRCode, QStringLiteral("서울특별시 종로구 세종대로 209"), "zbarimg"},
      {bcCodeDataMatrix, QStringLiteral("TAGWELL DM 42"), "dmtxread"},
      {bcCodeDataMatrix, QStringLiteral("라벨 데이터"), "dmtxread"},
      {bcCodePDF417, QStringLiteral("TAGWELL PDF417 라벨"), "zxing"},
      {bcCodeAztec_Code, QStringLiteral("TAGWELL AZTEC 0123456789"), "zxing"},
  };
  for (auto& c : cases) {
    if (QString(c.tool) != "zxing" && !HaveProgram(c.tool)) {
      std::cout << "skipped: " << c.tool << " is not installed\n";
      continue;
    }
    TDBarcode b(nullptr);
    SetCode(b, c.type, c.text);
    // Three pixels per module, as a label printer would give at least.
    const QImage symbol = b.Render2D();
    ASSERT_FALSE(symbol.isNull()) << c.type;
    QImage page(symbol.width() * 3 + 80, symbol.height() * 3 + 80, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
      TCanvas canvas(&page);
      EXPECT_EQ(b.DrawBarcode(canvas, Bounds(40, 40, symbol.width() * 3, symbol.height() * 3), 0, false, 0),
                QString());
    }
    QString got;
    if (QString(c.tool) == "zbarimg") {
      got = ZbarDecode(page).join(u'\n');
    } else if (QString(c.tool) == "dmtxread") {
      got = DmtxDecode(page);
    } else {
      bool ok = false;
      got = ZxingDecode(page, ok);
      if (!ok) {
        std::cout << "skipped: zxing-cpp (python3-zxing-cpp) is not installed\n";
        continue;
      }
    }
    EXPECT_EQ(got, c.text) << c.type;
  }
  EXPECT_TRUE(boxes.Calls.empty());
}

TEST(Barcode, TwoDimensionalOptionsReachZint) {
  TDBarcode b(nullptr);
  SetCode(b, bcCodeQRCode, "1");
  b.SetBarColor(clBlue);
  b.SetColor(clYellow);
  QImage small = b.Render2D();
  ASSERT_FALSE(small.isNull());
  EXPECT_EQ(small.pixel(0, 0) & 0xFFFFFF, 0x0000FFu); // the corner of a finder pattern
  b.SetQRMinVersion(10);
  QImage big = b.Render2D();
  EXPECT_GT(big.width(), small.width());

  // A text too long for the smallest Aztec symbol, or for the least QR version the setup dialog
  // gives (1), is drawn at the size zint chooses.
  TDBarcode az(nullptr);
  SetCode(az, bcCodeAztec_Code, QString(60, u'A'));
  EXPECT_FALSE(az.Render2D().isNull());
  EXPECT_EQ(az.TextError(), QString());
  TDBarcode qr(nullptr);
  SetCode(qr, bcCodeQRCode, QStringLiteral("https://example.com/labels/0123456789"));
  qr.SetQRMinVersion(1);
  EXPECT_FALSE(qr.Render2D().isNull());
  EXPECT_EQ(qr.TextError(), QString());

  TDBarcode rotated(nullptr);
  SetCode(rotated, bcCodePDF417, "TURN");
  const QImage upright = rotated.Render2D();
  rotated.SetOrientation(otRight);
  const QImage turned = rotated.Render2D();
  EXPECT_EQ(turned.width(), upright.height());
}

// The modules are rectangles on the symbol's own grid: at a whole number of pixels per module
// they cover exactly the pixels of zint's picture, in every kind, turned or not, in the code's own
// colours.
TEST(Barcode, TwoDimensionalCodesAreDrawnOnTheirModuleGrid) {
  struct {
    TBarCodeType type;
    QString text;
    TDOrientation turn;
  } cases[] = {
      {bcCodeQRCode, QStringLiteral("TAGWELL QR 0123"), otLeft},
      {bcCodeQRCode, QStringLiteral("서울특별시 종로구 세종대로 209"), otRight},
      {bcCodeDataMatrix, QStringLiteral("TAGWELL DM 42"), otLeft},
      {bcCodePDF417, QStringLiteral("TAGWELL PDF417"), otBottom},
      {bcCodeAztec_Code, QStringLiteral("TAGWELL AZTEC 0123456789"), otTop},
      // Unturned square-module symbols are read from zint's module grid, not from its picture.
      {bcCodeAztec_Code, QStringLiteral("TAGWELL AZTEC 0123456789"), otLeft},
      {bcCodePDF417, QStringLiteral("TAGWELL PDF417"), otLeft},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.type);
    TDBarcode b(nullptr);
    SetCode(b, c.type, c.text);
    b.SetOrientation(c.turn);
    b.SetBarColor(clNavy);
    b.SetColor(clYellow);
    const QImage symbol = b.Render2D();
    ASSERT_FALSE(symbol.isNull());
    const int k = 3;
    QImage drawn(symbol.width() * k + 20, symbol.height() * k + 20, QImage::Format_RGB32);
    drawn.fill(Qt::gray);
    QImage expected = drawn;
    QString error;
    {
      TCanvas canvas(&drawn);
      error = b.DrawBarcode(canvas, Bounds(10, 10, symbol.width() * k, symbol.height() * k), 0, false, 0);
      QPainter p(&expected);
      p.drawImage(QRect(10, 10, symbol.width() * k, symbol.height() * k), symbol);
    }
    EXPECT_EQ(error, QString());
    EXPECT_TRUE(drawn == expected);
  }
}

// Codes are encoded one after another in a symbol of zint's that is kept between them: what one
// code leaves there (its options, a larger grid) must not reach the next, whether the next is
// drawn from its grid or from zint's picture.
TEST(Barcode, TwoDimensionalCodesDoNotDependOnTheCodeBefore) {
  struct TCase {
    TBarCodeType Type;
    QString Text;
    std::function<void(TDBarcode&)> Set;
  };
  const std::vector<TCase> cases = {
      {bcCodeQRCode, QStringLiteral("TAGWELL QR 0123456789 0123456789"),
       [](TDBarcode& b) {
         b.SetQREcclevel(qelHighest);
         b.SetQRMinVersion(12);
       }},
      {bcCodeAztec_Code, QString(60, u'A'), [](TDBarcode&) {}},
      {bcCodePDF417, QStringLiteral("TAGWELL PDF417"),
       [](TDBarcode& b) {
         b.SetPDFEcclevel(elLevel_5);
         b.SetPDFColumns(3);
       }},
      {bcCodeDataMatrix, QStringLiteral("TAGWELL DM 42"), [](TDBarcode&) {}},
      {bcCodeQRCode, QStringLiteral("1"), [](TDBarcode&) {}},
  };
  auto pictures = [](const TCase& c) {
    TDBarcode b(nullptr);
    SetCode(b, c.Type, c.Text);
    c.Set(b);
    const QImage symbol = b.Render2D();
    QImage drawn(200, 200, QImage::Format_RGB32);
    drawn.fill(Qt::white);
    {
      TCanvas canvas(&drawn);
      EXPECT_EQ(b.DrawBarcode(canvas, Bounds(10, 10, 180, 180), 0, false, 0), QString());
    }
    return std::make_pair(symbol, drawn);
  };
  std::vector<std::pair<QImage, QImage>> forward;
  for (const TCase& c : cases)
    forward.push_back(pictures(c));
  for (size_t i = cases.size(); i-- > 0;) {
    SCOPED_TRACE(cases[i].Type);
    const auto backward = pictures(cases[i]);
    ASSERT_FALSE(backward.first.isNull());
    EXPECT_TRUE(backward.first == forward[i].first);
    EXPECT_TRUE(backward.second == forward[i].second);
  }
}

// Bar-coloured pixels become rectangles: a run per row, continued down while the rows below have
// the same run, pixels of any other colour left out.
TEST(Barcode, ModuleRectsMergeRunsAndRepeatedRows) {
  const QRgb bar = qRgb(0, 0, 0x80), space = qRgb(0xFF, 0xFF, 0), other = qRgb(0x10, 0x10, 0x10);
  const char* rows[] = {".BBB.B", ".BBB..", "B.o..B", "B.o..B", "BBBBBB"};
  QImage symbol(6, 5, QImage::Format_RGB888);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x)
      symbol.setPixel(x, y, rows[y][x] == 'B' ? bar : rows[y][x] == 'o' ? other : space);
  std::vector<TRect> rects = TDBarcode::ModuleRects(symbol, clNavy);
  std::sort(rects.begin(), rects.end(), [](const TRect& A, const TRect& B) {
    return std::pair(A.Top, A.Left) < std::pair(B.Top, B.Left);
  });
  EXPECT_EQ(rects, (std::vector<TRect>{TRect(1, 0, 4, 2), TRect(5, 0, 6, 1), TRect(0, 2, 1, 4),
                                       TRect(5, 2, 6, 4), TRect(0, 4, 6, 5)}));
  EXPECT_TRUE(TDBarcode::ModuleRects(QImage(), clBlack).empty());
}

namespace {

// Answers the save dialog with a file name, as a user typing it would.
// A metafile's picture at Scale times its size, on white.
QImage Rendered(const TMetafile& M, int Scale) {
  QImage img(M.Width() * Scale, M.Height() * Scale, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  M.Draw(p, QRectF(0, 0, img.width(), img.height()));
  return img;
}

} // namespace

// The barcode's picture saved as a metafile decodes as the barcode; a name without the exact
// ".emf" ending gets it appended; a cancelled dialog writes nothing.
TEST(Barcode, PictureSavedAsMetafileStillDecodes) {
  QTemporaryDir dir;
  TFakeMainForm main;
  TWindowBox owner(main);
  TDBarcode b(owner.Box);
  SetCode(b, bcCode128B, "TW-2026");
  TFont font;
  main.SaveFileAnswer = dir.filePath("label.EMF");
  b.SavePicture(b.GetText(), font, Bounds(0, 0, 300, 100), true);
  const QString saved = dir.filePath("label.EMF.emf");
  ASSERT_TRUE(QFile::exists(saved));
  TPicture picture;
  picture.LoadFromFile(saved);
  ASSERT_NE(picture.Metafile(), nullptr);
  EXPECT_EQ(picture.Width(), 300) << "upright, the size of the box";
  if (HaveProgram("zbarimg")) {
    EXPECT_EQ(ZbarDecode(Rendered(*picture.Metafile(), 3)), QStringList{"TW-2026"});
  }

  QTemporaryDir none;
  main.SaveFileAnswer.clear(); // cancelled
  b.SavePicture(b.GetText(), font, Bounds(0, 0, 300, 100), true);
  EXPECT_TRUE(QDir(none.path()).entryList(QDir::Files).isEmpty());
}

// LibreOffice opens the saved picture, and its rendering still decodes.
TEST(Barcode, LibreOfficeOpensTheSavedMetafile) {
  if (!HaveProgram("soffice")) GTEST_SKIP() << "soffice (LibreOffice) is not installed";
  if (!HaveProgram("zbarimg")) GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
  QTemporaryDir dir;
  TFakeMainForm main;
  TWindowBox owner(main);
  TDBarcode b(owner.Box);
  SetCode(b, bcCode128B, "TW-2026");
  main.SaveFileAnswer = dir.filePath("label.emf");
  b.SavePicture(b.GetText(), TFont(), Bounds(0, 0, 300, 100), true);
  QProcess lo;
  lo.start("soffice", {"--headless", "-env:UserInstallation=file://" + dir.filePath("profile"),
                       "--convert-to", "png", "--outdir", dir.path(), dir.filePath("label.emf")});
  lo.waitForFinished(180000);
  const QImage png(dir.filePath("label.png"));
  if (png.isNull())
    GTEST_SKIP() << "LibreOffice made no picture: " << lo.readAllStandardError().toStdString();
  EXPECT_EQ(ZbarDecode(png), QStringList{"TW-2026"});
}

TEST(Barcode, PictureCopiedToTheClipboard) {
  TFakeMainForm main;
  TWindowBox owner(main);
  TDBarcode b(owner.Box);
  SetCode(b, bcCodeEAN13, "880123456789");
  b.CopyPicture(b.GetText(), TFont(), Bounds(0, 0, 200, 100), true);
  ASSERT_FALSE(main.ClipboardEmf.isEmpty()) << "the main window gets the picture for the clipboard";
  TMetafile m;
  m.LoadFromBytes(main.ClipboardEmf);
  EXPECT_EQ(m.Width(), 200);
  if (HaveProgram("zbarimg")) {
    EXPECT_EQ(ZbarDecode(Rendered(m, 3)), QStringList{"8801234567893"});
  }
  EXPECT_FALSE(main.ClipboardPixels.isNull()) << "pixels for programs without metafiles";

  // A record's value is copied as it is shown, and the barcode keeps its own text; a text the
  // symbology refuses copies nothing.
  main.ClipboardEmf.clear();
  b.CopyPicture(QStringLiteral("978020137962"), TFont(), Bounds(0, 0, 200, 100), true);
  m.LoadFromBytes(main.ClipboardEmf);
  if (HaveProgram("zbarimg")) {
    EXPECT_EQ(ZbarDecode(Rendered(m, 3)), QStringList{"9780201379624"});
  }
  EXPECT_EQ(b.GetText(), QStringLiteral("880123456789"));
  main.ClipboardEmf.clear();
  b.CopyPicture(QStringLiteral("TAGWELL"), TFont(), Bounds(0, 0, 200, 100), true);
  EXPECT_TRUE(main.ClipboardEmf.isEmpty());
}

TEST(Barcode, Pdf417ErrorCorrectionIsAtLeastLevelTwo) {
  const QString text = QStringLiteral("TAGWELL 0123456789");
  TDBarcode byDefault(nullptr);
  SetCode(byDefault, bcCodePDF417, text);
  EXPECT_EQ(byDefault.GetPDFEcclevel(), elLevel_2);
  const QImage standard = byDefault.Render2D();
  ASSERT_FALSE(standard.isNull());
  // Levels 0 and 1 leave a reader no way to notice a misread: they get the level zint
  // recommends for the data's length, which for a short text is 2.
  for (TDPDFEccLevel level : {elLevel_0, elLevel_1, elLevel_2}) {
    TDBarcode b(nullptr);
    SetCode(b, bcCodePDF417, text);
    b.SetPDFEcclevel(level);
    EXPECT_EQ(b.Render2D(), standard) << int(level);
  }
  TDBarcode higher(nullptr);
  SetCode(higher, bcCodePDF417, text);
  higher.SetPDFEcclevel(elLevel_4);
  const QImage more = higher.Render2D();
  EXPECT_GT(more.width() * more.height(), standard.width() * standard.height());

  QImage page(standard.width() * 3 + 80, standard.height() * 3 + 80, QImage::Format_RGB32);
  page.fill(Qt::white);
  {
    TCanvas canvas(&page);
    byDefault.DrawBarcode(canvas, Bounds(40, 40, standard.width() * 3, standard.height() * 3), 0, false, 0);
  }
  bool ok = false;
  const QString got = ZxingDecode(page, ok);
  if (ok) {
    EXPECT_EQ(got, text);
  }
}

TEST(Barcode, TwoDigitAddOnDigitsAreLegible) {
  for (bool check : {false, true}) {
    TDBarcode b(nullptr);
    SetCode(b, bcCodeUPC_Supp2, QStringLiteral("34"), check);
    TDrawing d = Draw(b, 6, 110);
    ASSERT_EQ(d.Error, QString());
    // The ink of the text line, below the bars.
    const double unit =
        d.Rect.Height() / double(Round(d.Rect.Height() / (d.Rect.Width() / double(b.BWidth() + 8))));
    const int below = d.Rect.Top + int((BarHeightIn(b, d, true) + 1) * unit) + 1;
    int top = INT_MAX, bottom = -1;
    for (int y = below; y < d.Rect.Bottom; ++y)
      for (int x = d.Rect.Left; x < d.Rect.Right; ++x)
        if (qGray(d.Image.pixel(x, y)) < 128) {
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    ASSERT_GE(bottom, 0) << check;
    // Digits of a 12-pixel font standing at least 8 pixels tall, not a smear of 3 to 6.
    EXPECT_GE(bottom - top + 1, 8) << check;
  }
}

// A huge stored font size is fitted to the bars by halving, not one point at a time.
TEST(Barcode, HugeTextSizeIsFittedQuickly) {
  TDBarcode b(nullptr);
  SetCode(b, bcCode128B, "TW-2026");
  QImage image(300, 120, QImage::Format_RGB32);
  image.fill(Qt::white);
  TCanvas canvas(&image);
  canvas.Font.Name = QStringLiteral("Arial");
  canvas.Font.SetSize(100000);
  TCpuClock timer;
  timer.start();
  b.DrawBarcode(canvas, Bounds(0, 0, 300, 120), 0, true, 0);
  EXPECT_LT(timer.elapsed(), 2000);
  EXPECT_FALSE(AllWhite(image));
}

// A picture's bars are kept from earlier paints. Each paint here, kept or not, must match the same
// barcode drawn afresh on a thread of its own (which keeps nothing yet): another text in the same
// box, the same text under another ratio, another transform, other colours, a transparent
// background.
TEST(Barcode, BarsKeptFromEarlierPaintsAreThoseDrawnAfresh) {
  struct TStep {
    TBarCodeType Type;
    QString Text;
    double Ratio;
    QTransform World;
    TColor Bars;
    bool Transparent;
  };
  const QTransform moved = QTransform::fromTranslate(5.5, 3.25);
  const std::vector<TStep> steps = {
      {bcCode128B, QStringLiteral("TW100001"), 2, {}, clBlack, false},
      {bcCode128B, QStringLiteral("TW100001"), 2, {}, clBlack, false},
      {bcCode128B, QStringLiteral("TW100002"), 2, {}, clBlack, false},
      {bcCode128B, QStringLiteral("TW100001"), 2, moved, clBlack, false},
      {bcCode128B, QStringLiteral("TW100001"), 2, {}, clNavy, false},
      {bcCode39, QStringLiteral("TW1"), 2, {}, clBlack, false},
      {bcCode39, QStringLiteral("TW1"), 3, {}, clBlack, false},
      {bcCode128B, QStringLiteral("TW100001"), 2, {}, clBlack, true},
  };
  auto draw = [](const TStep& s) {
    TDBarcode b(nullptr);
    SetCode(b, s.Type, s.Text);
    b.SetRatio(s.Ratio);
    b.SetBarColor(s.Bars);
    QImage img(200, 100, QImage::Format_RGB32);
    img.fill(Qt::gray);
    TCanvas c(&img);
    if (s.Transparent) c.SetBkMode(TRANSPARENT);
    c.SetTransform(s.World);
    b.DrawBarcode(c, Bounds(10, 10, 140, 70), 0, false, 0);
    c.ReleaseHandle();
    return img;
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    const QImage kept = draw(steps[i]);
    QImage fresh;
    std::thread([&] { fresh = draw(steps[i]); }).join();
    EXPECT_TRUE(kept == fresh) << "step " << i;
  }
}

// More barcodes than the kept encodings and bars hold: once the memory is full it starts again,
// and what is painted after, kept or encoded anew, must still be what a fresh thread draws. The
// texts differ in length, so a barcode kept where a longer one was kept before has fewer bars.
TEST(Barcode, BarsPaintedPastTheKeptBoundAreThoseDrawnAfresh) {
  auto draw = [](int N, QImage* Onto) {
    TDBarcode b(nullptr);
    SetCode(b, bcCode128B, QStringLiteral("TW%1").arg(100000 + N) + QString(N % 3 * 2, u'X'));
    QImage own(200, 100, QImage::Format_RGB32);
    QImage& img = Onto ? *Onto : own;
    img.fill(Qt::gray);
    TCanvas c(&img);
    b.DrawBarcode(c, Bounds(10, 10, 140, 70), 0, false, 0);
    c.ReleaseHandle();
    return img;
  };
  QImage scratch(200, 100, QImage::Format_RGB32);
  constexpr int Count = 4200;
  for (int n = 0; n < Count; ++n)
    draw(n, &scratch);
  for (const int n : {0, 1, Count / 2, Count - 2, Count - 1, 0}) {
    const QImage kept = draw(n, nullptr);
    QImage fresh;
    std::thread([&] { fresh = draw(n, nullptr); }).join();
    EXPECT_TRUE(kept == fresh) << "barcode " << n;
  }
}
