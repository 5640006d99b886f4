#pragma once
// Decoding and comparison helpers for the barcode tests: real decoders (zbarimg, dmtxread) read
// pictures, libzint gives the reference bar sequence of the codes that no decoder here reads.
#include <QImage>
#include <QString>
#include <QStringList>
#include <vector>

// Runs a decoder on Image and returns its output lines ("" when it found nothing).
QStringList ZbarDecode(const QImage& Image, const QStringList& ExtraArgs = {});
QString DmtxDecode(const QImage& Image);
// zxing-cpp through its Python binding (reads PDF417 and Aztec, which zbar does not); Ok is false
// when the binding is missing.
QString ZxingDecode(const QImage& Image, bool& Ok);
// A bar pattern as pixels: Scale pixels per module, a quiet zone of ten modules on each side.
QImage RenderPattern(const QString& Pattern, const std::vector<int>& Modules, int Scale = 3, int Height = 90);

// One element of a symbol: bar or space, its width in modules and (for bars) whether it is short.
struct TRun {
  bool Bar;
  int Width;
  bool Short;
  bool operator==(const TRun&) const = default;
};
std::vector<TRun> PatternRuns(const QString& Pattern, const std::vector<int>& Modules);
// zint's bar sequence of the data for a symbology; Option2 as zint takes it.
std::vector<TRun> ZintRuns(int Symbology, const QByteArray& Data, int Option2 = 0);
QString RunsText(const std::vector<TRun>& Runs);

#include <ostream>
inline void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
  *os << l.join(u'|').toStdString();
}
