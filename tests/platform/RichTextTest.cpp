#include "platform/RichText.h"
#include "platform/Canvas.h"

#include "CpuClock.h"
#include "TestSupport.h"
#include "tests/common/PixelTestSupport.h"

#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

struct TRun {
  QString Text;
  bool Bold = false, Italic = false, Underline = false, Strike = false;
  double Points = 0;
  QString Face;
  QColor Color;
};

// The runs of each paragraph, with neighbouring runs of the same look joined.
std::vector<std::vector<TRun>> Runs(const QTextDocument& Doc) {
  std::vector<std::vector<TRun>> out;
  for (QTextBlock b = Doc.begin(); b.isValid(); b = b.next()) {
    out.emplace_back();
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat f = it.fragment().charFormat();
      TRun r;
      r.Text = it.fragment().text();
      r.Bold = f.fontWeight() >= QFont::DemiBold;
      r.Italic = f.fontItalic();
      r.Underline = f.fontUnderline();
      r.Strike = f.fontStrikeOut();
      r.Points = f.fontPointSize();
      const QStringList fams = f.fontFamilies().toStringList();
      r.Face = fams.isEmpty() ? QString() : fams.front();
      r.Color = f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color() : QColor();
      auto& para = out.back();
      if (!para.empty() && para.back().Bold == r.Bold && para.back().Italic == r.Italic &&
          para.back().Underline == r.Underline && para.back().Points == r.Points &&
          para.back().Face == r.Face && para.back().Color == r.Color)
        para.back().Text += r.Text;
      else
        para.push_back(r);
    }
  }
  return out;
}

QString ReadLatin1(const QString& Path) {
  QFile f(Path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << Path.toStdString();
  return QString::fromLatin1(f.readAll());
}

// A document with every property the writer knows.
void BuildSample(QTextDocument& Doc) {
  TRichEdit edit;
  Doc.clear();
  QTextCursor c(&Doc);
  QTextBlockFormat centre;
  centre.setAlignment(Qt::AlignHCenter);
  c.setBlockFormat(centre);
  TFont f;
  f.Name = QStringLiteral("굴림");
  f.SetSize(10);
  f.Color = clBlack;
  c.insertText(QStringLiteral("받는 사람 "), FontToCharFormat(f));
  f.Style = fsBold;
  c.insertText(QStringLiteral("홍길동"), FontToCharFormat(f));
  f.Style = 0;
  c.insertText(QStringLiteral(" {귀하}\\"), FontToCharFormat(f));
  QTextBlockFormat right;
  right.setAlignment(Qt::AlignRight);
  c.insertBlock(right);
  TFont g;
  g.Name = QStringLiteral("Arial");
  g.SetSize(14);
  g.Style = fsItalic;
  g.Color = clRed;
  c.insertText(QStringLiteral("Seoul"), FontToCharFormat(g));
  g.Style = fsUnderline | fsStrikeOut;
  g.Color = clBlue;
  c.insertText(QStringLiteral(" 04524") + QChar(QChar::LineSeparator) + QStringLiteral("둘째 줄"),
               FontToCharFormat(g));
}

} // namespace

TEST(RichText, WrittenRtfReadsBackWithTheSameRunsAndParagraphs) {
  QTextDocument doc, back;
  BuildSample(doc);
  const QString rtf = DocumentToRtf(doc);
  ASSERT_TRUE(rtf.startsWith(QLatin1String("{\\rtf1")));
  // RTF is 7-bit: every Korean character went out escaped.
  for (QChar ch : rtf)
    ASSERT_LT(ch.unicode(), 0x80);
  RtfToDocument(rtf, back);
  EXPECT_EQ(back.toPlainText(), doc.toPlainText());
  ASSERT_EQ(back.blockCount(), 2);
  EXPECT_EQ(back.begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  EXPECT_EQ(back.begin().next().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  const auto a = Runs(doc), b = Runs(back);
  ASSERT_EQ(a.size(), b.size());
  for (size_t p = 0; p < a.size(); ++p) {
    ASSERT_EQ(a[p].size(), b[p].size()) << p;
    for (size_t r = 0; r < a[p].size(); ++r) {
      SCOPED_TRACE(a[p][r].Text.toStdString());
      EXPECT_EQ(b[p][r].Text, a[p][r].Text);
      EXPECT_EQ(b[p][r].Bold, a[p][r].Bold);
      EXPECT_EQ(b[p][r].Italic, a[p][r].Italic);
      EXPECT_EQ(b[p][r].Underline, a[p][r].Underline);
      EXPECT_EQ(b[p][r].Strike, a[p][r].Strike);
      EXPECT_EQ(b[p][r].Points, a[p][r].Points);
      EXPECT_EQ(b[p][r].Face, a[p][r].Face);
      EXPECT_EQ(b[p][r].Color.rgb(), a[p][r].Color.rgb());
    }
  }
}

TEST(RichText, UnrtfSeesTheWrittenCharactersRunsAndParagraphs) {
  if (!HaveProgram("unrtf")) GTEST_SKIP() << "unrtf is not installed";
  QTextDocument doc;
  BuildSample(doc);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("sample.rtf"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(DocumentToRtf(doc).toLatin1());
  f.close();

  QProcess p;
  p.start(QStringLiteral("unrtf"), {QStringLiteral("--html"), path});
  ASSERT_TRUE(p.waitForFinished(20000));
  QString html = QString::fromUtf8(p.readAllStandardOutput());
  html = html.mid(html.indexOf(QLatin1String("<body>")));
  // Character references back to characters.
  static const QRegularExpression entity(QStringLiteral("&#(\\d+);"));
  for (auto m = entity.match(html); m.hasMatch(); m = entity.match(html))
    html.replace(m.capturedStart(), m.capturedLength(), QChar(char16_t(m.captured(1).toInt())));
  html.replace(QLatin1String("&amp;"), QLatin1String("&"));
  QString bold, italic, underline;
  static const QRegularExpression tagged(QStringLiteral("<(b|i|u)>(.*?)</\\1>"),
                                         QRegularExpression::DotMatchesEverythingOption);
  for (auto it = tagged.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    QString inner = m.captured(2);
    inner.remove(tags);
    (m.captured(1) == QLatin1String("b")   ? bold
     : m.captured(1) == QLatin1String("i") ? italic
                                           : underline) += inner;
  }
  SCOPED_TRACE(html.toStdString());
  EXPECT_EQ(bold, QStringLiteral("홍길동"));
  EXPECT_EQ(italic.trimmed(), QStringLiteral("Seoul"));
  EXPECT_EQ(underline.simplified(), QStringLiteral("04524 둘째 줄"));
  static const QRegularExpression anyTag(QStringLiteral("<[^>]*>"));
  QString text = html;
  text.replace(QLatin1String("<br>"), QLatin1String("\n")).remove(anyTag);
  const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  QStringList kept;
  for (const QString& l : lines)
    if (!l.trimmed().isEmpty()) kept << l.trimmed();
  EXPECT_EQ(kept, (QStringList{QStringLiteral("받는 사람 홍길동 {귀하}\\"), QStringLiteral("Seoul 04524"),
                               QStringLiteral("둘째 줄")}));
}

TEST(RichText, ReadsLibreOfficeKoreanSample) {
  QTextDocument doc;
  RtfToDocument(ReadLatin1(TestDataPath(QStringLiteral("lo_korean.rtf"))), doc);
  const auto runs = Runs(doc);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(doc.toPlainText(),
            QStringLiteral("받는 사람 홍길동 귀하\nSeoul 04524 서울특별시 중구 세종대로 110\n빨간 글씨"));
  // The bold name, the italic Latin run, the red underlined line.
  auto find = [&](int para, const QString& text) -> TRun {
    for (const TRun& r : runs[para])
      if (r.Text.contains(text)) return r;
    ADD_FAILURE() << text.toStdString();
    return {};
  };
  EXPECT_TRUE(find(0, QStringLiteral("홍길동")).Bold);
  EXPECT_FALSE(find(0, QStringLiteral("받는")).Bold);
  EXPECT_EQ(find(0, QStringLiteral("홍길동")).Points, 12);
  EXPECT_EQ(find(0, QStringLiteral("홍길동")).Face, QStringLiteral("NanumGothic"));
  EXPECT_TRUE(find(1, QStringLiteral("Seoul")).Italic);
  EXPECT_EQ(find(1, QStringLiteral("Seoul")).Points, 10);
  EXPECT_FALSE(find(1, QStringLiteral("서울")).Italic);
  EXPECT_EQ(find(1, QStringLiteral("서울")).Points, 10);
  EXPECT_TRUE(find(2, QStringLiteral("빨간")).Underline);
  EXPECT_EQ(find(2, QStringLiteral("빨간")).Color, QColor(255, 0, 0));
  EXPECT_EQ(find(2, QStringLiteral("빨간")).Points, 14);
  EXPECT_EQ(doc.begin().next().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  EXPECT_EQ(doc.lastBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

TEST(RichText, ReadsCodePage949BytesAndFaceNames) {
  QTextDocument doc;
  RtfToDocument(ReadLatin1(TestDataPath(QStringLiteral("richedit_cp949.rtf"))), doc);
  EXPECT_EQ(doc.toRawText(), QStringLiteral("우편번호 04524") + QChar(QChar::ParagraphSeparator) +
                                 QStringLiteral("Blue under") + QChar(QChar::LineSeparator) +
                                 QStringLiteral("줄바꿈"));
  const auto runs = Runs(doc);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0][0].Face, QStringLiteral("굴림"));
  EXPECT_EQ(runs[0][0].Points, 10);
  EXPECT_TRUE(runs[0].back().Bold);
  EXPECT_EQ(runs[0].back().Text, QStringLiteral("04524"));
  EXPECT_TRUE(runs[1][0].Italic);
  EXPECT_EQ(runs[1][0].Color, QColor(0, 0, 255));
  EXPECT_EQ(runs[1][0].Face, QStringLiteral("Arial"));
  EXPECT_EQ(doc.begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

TEST(RichText, ExtendedHangulAndBackslashesOfTheKoreanCodePage) {
  // Most Hangul syllables lie in the code page's extension (똠 is 8C 63), and 5C is a backslash
  // there, shown as a won sign only by Korean fonts.
  QTextDocument doc;
  RtfToDocument(QStringLiteral("{\\rtf1\\ansi\\ansicpg949{\\fonttbl{\\f0\\fcharset129 \\'b1\\'bc\\'b8\\'b2;}}"
                               "\\f0 \\'8c\\'63\\'b9\\'e6 C:\\'5cA}"),
                doc);
  EXPECT_EQ(doc.toRawText(), QStringLiteral("똠방 C:\\A"));
  QTextDocument face;
  QTextCursor c(&face);
  QTextCharFormat f;
  f.setFontFamilies({QStringLiteral("똠체")});
  c.insertText(QStringLiteral("x"), f);
  EXPECT_TRUE(DocumentToRtf(face).contains(QStringLiteral("\\'8c\\'63\\'c3\\'bc")));
}

TEST(RichText, DamagedRtfKeepsWhatCanBeRead) {
  const struct {
    const char* Rtf;
    const char* Text;
  } cases[] = {
      {"{\\rtf1 abc", "abc"},              // no closing brace
      {"{\\rtf1 abc}}}}def", "abc"},       // too many
      {"{\\rtf1 a\\'zzb\\'4", "ab"},       // bad and cut hex escapes
      {"{\\rtf1 x\\u", "x"},               // control word without its number
      {"{\\rtf1 \\bin999999999 abc}", ""}, // binary data past the end
      {"{\\rtf1 {\\*\\unknown skipped}shown\\par}", "shown"},
      {"{\\rtf1 \\fs99999999999999 big\\u-3 \\uc99999 z}", "big\xef\xbf\xbd"},
      {"{\\rtf1{\\fonttbl{\\f0 A;}}{\\colortbl;\\red300\\green-1;}\\cf99\\f77 t}", "t"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Rtf);
    QTextDocument doc;
    RtfToDocument(QString::fromLatin1(c.Rtf), doc);
    EXPECT_EQ(doc.toPlainText(), QString::fromUtf8(c.Text));
  }
}

TEST(RichText, EveryCutOfARealFileReadsAPrefixOfItsText) {
  const QString rtf = ReadLatin1(TestDataPath(QStringLiteral("lo_korean.rtf")));
  QTextDocument whole;
  RtfToDocument(rtf, whole);
  const QString full = whole.toPlainText();
  for (qsizetype n = 0; n < rtf.size(); n += 7) {
    QTextDocument doc;
    RtfToDocument(rtf.left(n), doc);
    // A cut inside a \uN may keep a shorter number: compare all but the last character.
    const QString got = doc.toPlainText();
    ASSERT_TRUE(full.startsWith(got.left(std::max<qsizetype>(0, got.size() - 1)))) << n;
  }
}

TEST(RichText, PlainTextIsNotParsed) {
  QTextDocument doc;
  RtfToDocument(QStringLiteral("a {\\b} b"), doc);
  EXPECT_EQ(doc.toPlainText(), QStringLiteral("a {\\b} b"));
  EXPECT_FALSE(IsRtfText(QStringLiteral("a {\\b} b")));
  EXPECT_TRUE(IsRtfText(QStringLiteral("x{\\rtf1\\ansi y}")));
}

namespace {

TRect InkRect(const QImage& Img) {
  const QRect b = ::InkBox(Img);
  return b.isEmpty() ? TRect() : TRect(b.left(), b.top(), b.right() + 1, b.bottom() + 1);
}

void SampleBlock(TRichEdit& Edit) {
  Edit.SetPlainText(QStringLiteral("MMMM"));
  TFont f;
  f.Name = QStringLiteral("Arial");
  f.SetSize(30);
  f.Color = clBlack;
  Edit.FormatAll(f);
}

QImage DrawBlock(double Angle, TRichVertPlace Place, double Zoom, int Dpi = 96) {
  QImage img = White(400, 400);
  img.setDotsPerMeterX(qRound(Dpi / 0.0254));
  img.setDotsPerMeterY(qRound(Dpi / 0.0254));
  TRichEdit edit;
  SampleBlock(edit);
  TCanvas canvas(&img);
  const TRect d(100, 150, 100 + Round(200 * Zoom), 150 + Round(100 * Zoom));
  DrawTextDocument(canvas, edit.Document(), d, Angle, Place, 200, 100);
  canvas.ReleaseHandle();
  return img;
}

} // namespace

TEST(RichText, DrawnBlockIsPlacedScaledAndTurnedInItsBox) {
  const TRect top = InkRect(DrawBlock(0, rvpTop, 1));
  const TRect bottom = InkRect(DrawBlock(0, rvpBottom, 1));
  const TRect centre = InkRect(DrawBlock(0, rvpCenter, 1));
  ASSERT_FALSE(top.IsEmpty());
  // Left aligned in the box, top / bottom / centre by the code.
  EXPECT_NEAR(top.Left, 100, 6);
  EXPECT_LT(top.Top, 165);
  EXPECT_GT(bottom.Bottom, 235);
  EXPECT_LE(bottom.Bottom, 250);
  EXPECT_NEAR((centre.Top + centre.Bottom) / 2.0, 200, 6);
  // 30 points at 96 per inch: capitals about 29 pixels high.
  EXPECT_NEAR(top.Height(), 29, 3);

  // Half again the zoom, half again the ink.
  const TRect big = InkRect(DrawBlock(0, rvpTop, 1.5));
  EXPECT_NEAR(big.Width(), top.Width() * 1.5, 3);
  EXPECT_NEAR(big.Height(), top.Height() * 1.5, 3);

  // A quarter turn clockwise about the box centre (200, 200): the line stands upright, as tall as
  // the unturned ink is wide, its start at the top.
  const TRect turned = InkRect(DrawBlock(90, rvpCenter, 1));
  EXPECT_NEAR(turned.Height(), centre.Width(), 3);
  EXPECT_NEAR(turned.Width(), centre.Height(), 3);
  EXPECT_NEAR((turned.Left + turned.Right) / 2.0, 200, 6);
  // Clockwise: the start of the line (left end) goes to the top.
  EXPECT_NEAR(turned.Top, 200 - (200 - centre.Left), 4);
}

TEST(RichText, PrinterResolutionDoesNotChangeTheLayout) {
  // The same box on a 300-per-inch picture: the same ink relative to the box.
  const TRect screen = InkRect(DrawBlock(0, rvpTop, 1, 96));
  const TRect printer = InkRect(DrawBlock(0, rvpTop, 1, 300));
  EXPECT_NEAR(printer.Width(), screen.Width(), 2);
  EXPECT_NEAR(printer.Height(), screen.Height(), 2);
}

TEST(RichText, PdfPageShowsTheSameBlock) {
  if (!HaveProgram("pdftoppm")) GTEST_SKIP() << "pdftoppm is not installed";
  QTemporaryDir dir;
  const QString pdfName = dir.filePath(QStringLiteral("page.pdf"));
  {
    QPdfWriter pdf(pdfName);
    pdf.setResolution(300);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A6), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    TCanvas canvas(&pdf);
    TRichEdit edit;
    SampleBlock(edit);
    // The 200 x 100 box of the screen test, at 300 per inch, one inch in from the corner.
    DrawTextDocument(canvas, edit.Document(), TRect(300, 300, 925, 613), 0, rvpTop, 200, 100);
  }
  QProcess p;
  p.start(QStringLiteral("pdftoppm"),
          {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
           pdfName, dir.filePath(QStringLiteral("page"))});
  ASSERT_TRUE(p.waitForFinished(30000));
  const QImage page(dir.filePath(QStringLiteral("page.png")));
  ASSERT_FALSE(page.isNull());
  const TRect pdfInk = InkRect(page);
  const TRect screenInk = InkRect(DrawBlock(0, rvpTop, 1));
  // The screen box starts at (100, 150), the page's at (96, 96).
  EXPECT_NEAR(pdfInk.Left, screenInk.Left - 4, 2);
  EXPECT_NEAR(pdfInk.Top, screenInk.Top - 54, 2);
  EXPECT_NEAR(pdfInk.Width(), screenInk.Width(), 2);
  EXPECT_NEAR(pdfInk.Height(), screenInk.Height(), 2);
}

// On a PDF the words of a rich text go out without their spaces, piece by piece: each piece keeps
// its colour, its place, its line and its underline.
TEST(RichText, PdfPageKeepsEachRunsColourAndPlace) {
  if (!HaveProgram("pdftoppm")) GTEST_SKIP() << "pdftoppm is not installed";
  const QString rtf = QStringLiteral(
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
      "\\f0\\fs40 {\\cf1 Red words here} {\\cf2\\ul blue and underlined}\\par second line}");
  const auto colourBox = [](const QImage& Img, bool Red) {
    QRect box;
    for (int y = 0; y < Img.height(); ++y)
      for (int x = 0; x < Img.width(); ++x) {
        const QColor c = At(Img, x, y);
        const int main = Red ? c.red() : c.blue(), other = Red ? c.blue() : c.red();
        if (main > 160 && c.green() < 90 && other < 90) box |= QRect(x, y, 1, 1);
      }
    return box;
  };
  // The box (96, 96) - (296, 196) at 96 per inch: on a picture, and on a PDF page at 300 per inch.
  QImage screen = White(400, 400);
  screen.setDotsPerMeterX(qRound(96 / 0.0254));
  screen.setDotsPerMeterY(qRound(96 / 0.0254));
  {
    TRichEdit edit;
    edit.SetRtf(rtf);
    TCanvas canvas(&screen);
    DrawTextDocument(canvas, edit.Document(), TRect(96, 96, 296, 196), 0, rvpTop, 200, 100);
    canvas.ReleaseHandle();
  }
  QTemporaryDir dir;
  const QString pdfName = dir.filePath(QStringLiteral("page.pdf"));
  {
    QPdfWriter pdf(pdfName);
    pdf.setResolution(300);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A6), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    TCanvas canvas(&pdf);
    TRichEdit edit;
    edit.SetRtf(rtf);
    DrawTextDocument(canvas, edit.Document(), TRect(300, 300, 925, 613), 0, rvpTop, 200, 100);
  }
  QProcess p;
  p.start(QStringLiteral("pdftoppm"),
          {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
           pdfName, dir.filePath(QStringLiteral("page"))});
  ASSERT_TRUE(p.waitForFinished(30000));
  const QImage page(dir.filePath(QStringLiteral("page.png")));
  ASSERT_FALSE(page.isNull());
  for (const bool red : {true, false}) {
    SCOPED_TRACE(red ? "red run" : "blue run");
    const QRect want = colourBox(screen, red), got = colourBox(page, red);
    ASSERT_FALSE(want.isEmpty());
    EXPECT_NEAR(got.left(), want.left(), 2);
    EXPECT_NEAR(got.top(), want.top(), 2);
    EXPECT_NEAR(got.right(), want.right(), 2);
    EXPECT_NEAR(got.bottom(), want.bottom(), 2);
  }
  // The black second line stays below them.
  const QRect ink = InkBox(page);
  EXPECT_NEAR(ink.bottom(), InkBox(screen).bottom(), 2);
}

// A plain text laid out on its own draws the very pixels that the same text in a document of the
// font and alignment draws: wrapping at words and inside long words, paragraphs, spaces, Hangul,
// styles, colours, narrowed characters, vertical places, turning and a printer's scale.
TEST(RichText, PlainTextLayoutDrawsWhatTheDocumentDraws) {
  const QString texts[] = {
      QStringLiteral("Name000123 Kim"),
      QStringLiteral("123 Sejong-daero Apt 4567"),
      QStringLiteral("서울특별시 종로구 세종대로 209 정부서울청사"),
      QStringLiteral("first\r\nsecond line\r\n\r\nfourth"),
      QStringLiteral("averyveryverylongwordthatmustbreakanywhere"),
      QStringLiteral("inner   spaces stay"),
      QStringLiteral("x"),
  };
  struct TLook {
    const char* Name;
    int Size;
    TFontStyles Style;
    TColor Color;
  } looks[] = {{"Arial", 9, 0, clBlack},
               {"NanumGothic", 12, fsBold, clBlue},
               {"DejaVu Serif", 10, TFontStyles(fsItalic | fsUnderline), clRed}};
  struct TCase {
    Qt::Alignment Align;
    TRichVertPlace Place;
    double HorzScale, Angle;
    int LayoutWidth, Dpi;
  } cases[] = {{Qt::AlignLeft, rvpTop, 1, 0, 140, 96},
               {Qt::AlignHCenter, rvpCenter, 0.8, 0, 60, 300},
               {Qt::AlignRight, rvpBottom, 1.25, 0, 200, 300},
               {Qt::AlignLeft, rvpCenter, 1, 90, 90, 96},
               {Qt::AlignHCenter, rvpTop, 1, 0, 140, 144}};
  for (const TLook& look : looks) {
    TFont font;
    font.Name = QString::fromLatin1(look.Name);
    font.SetSize(look.Size);
    font.Style = look.Style;
    font.Color = look.Color;
    for (const TCase& c : cases) {
      for (const QString& text : texts) {
        SCOPED_TRACE(QStringLiteral("%1 %2 pt, align %3, width %4, %5 dpi: %6")
                         .arg(font.Name)
                         .arg(look.Size)
                         .arg(int(c.Align))
                         .arg(c.LayoutWidth)
                         .arg(c.Dpi)
                         .arg(text)
                         .toStdString());
        ASSERT_TRUE(TPlainTextLayout::Suits(text));
        const double s = c.Dpi / 96.0;
        const TRect d(7, 9, 7 + Round(c.LayoutWidth * s), 9 + Round(48 * s));
        QImage viaDocument = White(d.Right + 20, d.Bottom + 20), alone = viaDocument;
        {
          TRichEdit edit;
          edit.SetPlainText(text);
          edit.FormatAll(font);
          edit.SetAlignment(c.Align);
          TCanvas canvas(&viaDocument);
          DrawTextDocument(canvas, edit.Document(), d, c.Angle, c.Place, c.LayoutWidth, 48, c.HorzScale);
        }
        {
          TPlainTextLayout layout(text, font, c.Align);
          // Laid out at another width first: the lines are broken again for the box.
          QImage other = alone;
          TCanvas scratch(&other);
          layout.Draw(scratch, d, c.Angle, c.Place, c.LayoutWidth / 2.0, 48, c.HorzScale);
          TCanvas canvas(&alone);
          layout.Draw(canvas, d, c.Angle, c.Place, c.LayoutWidth, 48, c.HorzScale);
        }
        ASSERT_EQ(alone, viaDocument);
      }
    }
  }
  // Tabs and control characters are laid out by the document's own rules.
  EXPECT_FALSE(TPlainTextLayout::Suits(QStringLiteral("a\tb")));
  EXPECT_FALSE(TPlainTextLayout::Suits(QString(QChar(QChar::ObjectReplacementCharacter))));
  EXPECT_TRUE(TPlainTextLayout::Suits(QStringLiteral("a\r\nb")));
}

// Fonts that differ in one thing each, laid out one after the other as labels of a print are:
// each draws what a document in its own font draws, never what the font before it drew.
TEST(RichText, PlainTextLayoutsInFontsOneApartDrawTheirOwnFont) {
  TFont base;
  base.Name = QStringLiteral("Arial");
  base.SetSize(9);
  auto with = [&](auto Change) {
    TFont f = base;
    Change(f);
    return f;
  };
  const TFont fonts[] = {
      base,
      with([](TFont& f) { f.SetSize(10); }),
      with([](TFont& f) { f.Style = fsBold; }),
      with([](TFont& f) { f.Style = fsItalic; }),
      with([](TFont& f) { f.Style = fsUnderline; }),
      with([](TFont& f) { f.Style = fsStrikeOut; }),
      with([](TFont& f) { f.Name = QStringLiteral("DejaVu Serif"); }),
      with([](TFont& f) { f.Color = clRed; }),
      base,
  };
  const QString text = QStringLiteral("123 Sejong-daero Apt 4567");
  const TRect d(4, 4, 124, 52);
  QImage previous;
  for (const TFont& font : fonts) {
    SCOPED_TRACE(QStringLiteral("%1 %2 pt, style %3")
                     .arg(font.Name)
                     .arg(font.GetSize())
                     .arg(int(font.Style))
                     .toStdString());
    QImage viaDocument = White(130, 60), alone = viaDocument;
    {
      TRichEdit edit;
      edit.SetPlainText(text);
      edit.FormatAll(font);
      TCanvas canvas(&viaDocument);
      DrawTextDocument(canvas, edit.Document(), d, 0, rvpTop, 120, 48);
    }
    {
      TCanvas canvas(&alone);
      TPlainTextLayout(text, font, Qt::AlignLeft).Draw(canvas, d, 0, rvpTop, 120, 48);
    }
    ASSERT_EQ(alone, viaDocument);
    // Each change shows, so that the comparison above can tell the fonts apart.
    EXPECT_NE(alone, previous);
    previous = alone;
  }
}

// A long paragraph is laid out in pieces that each end where a line ends: it draws what a document
// holding the whole paragraph draws, and no piece grows with the text, since Qt's layout of one
// paragraph costs the square of its length (400,000 characters without a blank took minutes).
TEST(RichText, LongParagraphsAreLaidOutInPiecesThatDrawAsTheWhole) {
  QString words, hangul;
  while (words.size() < 3 * TPlainTextLayout::PieceChars)
    words += QStringLiteral("Sejong-daero 4567 Apt ");
  while (hangul.size() < 3 * TPlainTextLayout::PieceChars)
    hangul += QStringLiteral("가나다라마바사아자차카");
  const QString texts[] = {QString(3 * TPlainTextLayout::PieceChars + 17, QLatin1Char('x')), words, hangul,
                           words + QStringLiteral("\r\n") + QString(5000, QLatin1Char('W'))};
  TFont font;
  font.Name = QStringLiteral("NanumGothic");
  font.SetSize(9);
  for (const QString& text : texts) {
    SCOPED_TRACE(text.left(30).toStdString());
    const int width = 150, height = 3000;
    const TRect d(4, 4, 4 + width, 4 + height);
    QImage viaDocument = White(width + 10, height + 10), alone = viaDocument;
    {
      TRichEdit edit;
      edit.SetPlainText(text);
      edit.FormatAll(font);
      edit.SetAlignment(Qt::AlignLeft);
      TCanvas canvas(&viaDocument);
      DrawTextDocument(canvas, edit.Document(), d, 0, rvpTop, width, height);
    }
    TPlainTextLayout layout(text, font, Qt::AlignLeft);
    {
      TCanvas canvas(&alone);
      layout.Draw(canvas, d, 0, rvpTop, width, height);
    }
    ASSERT_EQ(alone, viaDocument);
    EXPECT_LE(layout.LongestPiece(), 2 * TPlainTextLayout::PieceChars);
  }
  // Ten times the text, no longer a piece.
  TPlainTextLayout long_(QString(100000, QLatin1Char('x')), font, Qt::AlignLeft);
  EXPECT_GT(long_.Height(150), 1000);
  EXPECT_LE(long_.LongestPiece(), 2 * TPlainTextLayout::PieceChars);
}

// A long text is laid out only as far as its box can show it on the page, and what is drawn is
// the very pixels that the text in a document draws (which draws what its whole layout draws, see
// ALongRichTextLaysOutOnlyWhatItsBoxShows): on top, at the centre and
// from the bottom, wrapped or line for line, clipped to the box or running out of it over the
// page, turned and at a printer's scale. From the bottom, a text taller than any label still
// ends as the whole does.
TEST(RichText, LongTextsDrawTheLinesTheirWholeLayoutDraws) {
  QString words, lines, hangul, manyLines;
  for (int i = 0; words.size() < 12000; ++i)
    words += QStringLiteral("Sejong-daero %1 Apt ").arg(i);
  for (int i = 0; lines.size() < 12000; ++i)
    lines += QStringLiteral("record %1 of the sheet\r\n").arg(i);
  while (hangul.size() < 8000)
    hangul += QStringLiteral("가나다라 마바사아자 ");
  // Lines of a large font, taller than any label sooner.
  for (int i = 0; manyLines.size() < 100000; ++i)
    manyLines += QStringLiteral("record %1\n").arg(i);
  struct TCase {
    const QString* Text;
    TRichVertPlace Place;
    bool Clip;
    double Angle;
    int Dpi;
    int Size = 9;
  } cases[] = {{&words, rvpTop, false, 0, 96},
               {&words, rvpTop, true, 0, 300},
               {&words, rvpCenter, false, 0, 96},
               {&words, rvpBottom, true, 0, 96},
               {&words, rvpTop, false, 90, 96},
               {&lines, rvpTop, false, 0, 96},
               {&lines, rvpBottom, false, 0, 300},
               {&lines, rvpCenter, true, 90, 96},
               {&hangul, rvpTop, true, 0, 96},
               {&hangul, rvpBottom, false, 0, 96},
               {&manyLines, rvpBottom, false, 0, 96, 24},
               {&manyLines, rvpBottom, true, 0, 300, 24}};
  for (const TCase& c : cases) {
    TFont font;
    font.Name = QStringLiteral("NanumGothic");
    font.SetSize(c.Size);
    SCOPED_TRACE(QStringLiteral("%1 characters, place %2, clip %3, angle %4, %5 dpi")
                     .arg(c.Text->size())
                     .arg(int(c.Place))
                     .arg(c.Clip)
                     .arg(c.Angle)
                     .arg(c.Dpi)
                     .toStdString());
    const double s = c.Dpi / 96.0;
    const TRect d(Round(70 * s), Round(60 * s), Round(190 * s), Round(120 * s));
    const auto draw = [&](const std::function<void(TCanvas&)>& Text) {
      QImage page = White(Round(260 * s), Round(180 * s));
      TCanvas canvas(&page);
      if (c.Clip) canvas.IntersectClipRect(d.Left, d.Top, d.Right, d.Bottom);
      Text(canvas);
      canvas.ReleaseHandle();
      return page;
    };
    const QImage whole = draw([&](TCanvas& Canvas) {
      TRichEdit edit;
      edit.SetPlainText(*c.Text);
      edit.FormatAll(font);
      DrawTextDocument(Canvas, edit.Document(), d, c.Angle, c.Place, 120, 60);
    });
    TPlainTextLayout layout(*c.Text, font, Qt::AlignLeft);
    const QImage shown = draw([&](TCanvas& Canvas) { layout.Draw(Canvas, d, c.Angle, c.Place, 120, 60); });
    ASSERT_EQ(shown, whole);
    ASSERT_FALSE(InkBox(shown).isEmpty());
    qsizetype laidOut = 0;
    for (const QString& l : c.Text->split(QLatin1Char('\n')))
      laidOut += l.size();
    // Only what the page can show of the text is laid out.
    if (c.Place == rvpTop || c.Text == &manyLines) {
      EXPECT_LT(layout.LaidOutChars(), laidOut);
    }
  }
}

// A rich text is laid out only as far as its box can show it, as a plain one is: a million letters
// without a break took half a minute to open and again at every paint, and millions of characters
// of words seconds. What is drawn is the very pixels its whole layout draws, formats and alignment
// of the paragraph the part starts in included.
TEST(RichText, ALongRichTextLaysOutOnlyWhatItsBoxShows) {
  const QString head =
      QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 NanumGothic;}}\\f0\\fs18 ");
  QString words;
  for (int i = 0; words.size() < 12000; ++i)
    words += i % 97 == 0   ? QStringLiteral("{\\b\\fs28 Sejong %1} ").arg(i)
             : i % 61 == 0 ? QStringLiteral("\\par\\qc{\\f1 세종대로 %1} ").arg(i)
                           : QStringLiteral("daero %1 Apt ").arg(i);
  const TRect d(70, 60, 190, 120);
  const auto draw = [&](TRichEdit& Edit, int Height) {
    QImage page = White(260, Height);
    TCanvas canvas(&page);
    DrawTextDocument(canvas, Edit.Document(), d, 0, rvpTop, 120, 60);
    canvas.ReleaseHandle();
    return page;
  };
  {
    TRichEdit edit;
    edit.SetRtf(head + words + u'}');
    ASSERT_GT(edit.TextLength(), 9000);
    const QImage shown = draw(edit, 180);
    // A page tall enough to show every line lays the text out whole.
    const QImage whole = draw(edit, 20000).copy(0, 0, 260, 180);
    ASSERT_FALSE(InkBox(shown).isEmpty());
    ASSERT_EQ(shown, whole);
  }
  for (const QString& body :
       {QString(1000000, QLatin1Char('x')), QStringLiteral("Sejong daero ").repeated(300000)}) {
    SCOPED_TRACE(body.size());
    // Processor time, which a loaded machine does not stretch.
    TCpuClock clock;
    TRichEdit edit;
    edit.SetRtf(head + QStringLiteral("{\\b A} ") + body + u'}');
    const qint64 read = clock.elapsed();
    QImage page = White(1000, 1400);
    const TRect box(50, 50, 950, 1350);
    const auto paint = [&] {
      clock.start();
      TCanvas canvas(&page);
      DrawTextDocument(canvas, edit.Document(), box, 0, rvpTop, 900, 1300);
      canvas.ReleaseHandle();
      return clock.elapsed();
    };
    const qint64 painted = paint(), repainted = paint();
    std::printf("%lld characters: read in %lld ms of the processor, painted in %lld ms, again in %lld ms\n",
                qint64(body.size()), read, painted, repainted);
    // Reading the text is a pass over its characters; the paints were the cost.
    EXPECT_LT(painted, 2000);
    EXPECT_LT(repainted, 2000);
    EXPECT_FALSE(InkBox(page).isEmpty());
  }
}
