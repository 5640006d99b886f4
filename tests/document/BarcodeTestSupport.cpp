/*
 * Turns barcode bar patterns into two comparable forms. One path goes from a pattern string
 * through a list of runs to a picture, which is saved to a temporary file and read by an external
 * decoder process. The other asks libzint for the same data and yields runs too. Both run builders
 * end in the same merge step, so equal symbols compare equal however finely their elements were
 * cut.
 */
#include "BarcodeTestSupport.h"
#include "TestSupport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <zint.h>

namespace {
QString Run(const QString& Program, const QStringList& Args) {
  QProcess p;
  p.start(Program, Args);
  // A program that cannot start also lands here, so its result is the same empty string as a
  // timeout. The exit code is not looked at.
  if (!p.waitForFinished(30000)) {
    p.kill();
    p.waitForFinished();
    return QString();
  }
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Merges neighbouring elements of the same kind, so two encodings can be compared element by element.
std::vector<TRun> Merge(const std::vector<TRun>& In) {
  std::vector<TRun> out;
  for (const TRun& r : In) {
    if (r.Width <= 0) continue;
    if (!out.empty() && out.back().Bar == r.Bar && out.back().Short == r.Short)
      out.back().Width += r.Width;
    else
      out.push_back(r);
  }
  // Trailing spaces are dropped because they run into the quiet zone; leading ones stay.
  while (!out.empty() && !out.back().Bar)
    out.pop_back();
  return out;
}
} // namespace

QStringList ZbarDecode(const QImage& Image, const QStringList& ExtraArgs) {
  // The directory and its picture are deleted on return, which works because Run blocks until the
  // decoder has ended.
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("code.png"));
  Image.save(file);
  QStringList args{QStringLiteral("--raw"), QStringLiteral("-q")};
  args << ExtraArgs << file;
  QStringList lines = Run(QStringLiteral("zbarimg"), args).split(u'\n', Qt::SkipEmptyParts);
  return lines;
}

QString DmtxDecode(const QImage& Image) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("code.png"));
  Image.save(file);
  return Run(QStringLiteral("dmtxread"), {QStringLiteral("-N1"), file});
}

QString ZxingDecode(const QImage& Image, bool& Ok) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("code.pgm"));
  Image.convertToFormat(QImage::Format_Grayscale8).save(file, "PGM");
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"), {TestDataPath(QStringLiteral("zxing_decode.py")), file});
  if (!p.waitForFinished(30000)) {
    p.kill();
    p.waitForFinished();
  }
  // A process killed after the timeout counts as crashed, which makes Ok false.
  Ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QImage RenderPattern(const QString& Pattern, const std::vector<int>& Modules, int Scale, int Height) {
  const std::vector<TRun> runs = PatternRuns(Pattern, Modules);
  int total = 0;
  for (const TRun& r : runs)
    total += r.Width;
  // The side margins grow with Scale, but the ten above and below are plain pixels.
  QImage img((total + 20) * Scale, Height + 20, QImage::Format_RGB32);
  img.fill(Qt::white);
  int x = 10 * Scale;
  for (const TRun& r : runs) {
    if (r.Bar)
      for (int px = x; px < x + r.Width * Scale; ++px)
        for (int y = 10; y < 10 + (r.Short ? Height * 2 / 5 : Height); ++y)
          img.setPixel(px, y, 0);
    x += r.Width * Scale;
  }
  return img;
}

// The digits 0-3 are spaces, 5-8 bars and A-D short bars, each indexing Modules; other characters
// are skipped. With Modules {1, 2, 3, 4}, "605" gives bar 2, space 1, bar 1. Modules needs an
// entry for each index used, as nothing checks it.
std::vector<TRun> PatternRuns(const QString& Pattern, const std::vector<int>& Modules) {
  std::vector<TRun> runs;
  for (QChar c : Pattern) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'3')
      runs.push_back({false, Modules[u - u'0'], false});
    else if (u >= u'5' && u <= u'8')
      runs.push_back({true, Modules[u - u'5'], false});
    else if (u >= u'A' && u <= u'D')
      runs.push_back({true, Modules[u - u'A'], true});
  }
  return Merge(runs);
}

std::vector<TRun> ZintRuns(int Symbology, const QByteArray& Data, int Option2) {
  zint_symbol* s = ZBarcode_Create();
  s->symbology = Symbology;
  s->option_2 = Option2;
  std::vector<TRun> runs;
  // Warnings rank below ZINT_ERROR and still give runs; a failed encoding returns an empty list.
  if (ZBarcode_Encode(s, reinterpret_cast<const unsigned char*>(Data.constData()), Data.size()) <
      ZINT_ERROR) {
    // Each row is packed eight columns to a byte, lowest bit first: column 10 is bit 2 of byte 1.
    auto set = [&](int row, int col) { return (s->encoded_data[row][col >> 3] >> (col & 7)) & 1; };
    // Postal codes have a row for the tall part and one for the bar bodies; the rest have one row.
    const int last = s->rows - 1;
    for (int col = 0; col < s->width; ++col) {
      const bool bar = set(last, col);
      const bool full = s->rows == 1 || set(0, col);
      // Every column becomes a run of width 1, and Merge joins them: columns 1, 1, 0, 1 end as B2
      // _1 B1.
      runs.push_back({bar, 1, bar && !full});
    }
  }
  ZBarcode_Delete(s);
  return Merge(runs);
}

QString RunsText(const std::vector<TRun>& Runs) {
  QString t;
  for (const TRun& r : Runs)
    t += QStringLiteral("%1%2 ").arg(r.Bar ? (r.Short ? 's' : 'B') : '_').arg(r.Width);
  return t;
}
