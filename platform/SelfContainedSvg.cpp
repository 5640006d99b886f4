#include "platform/SelfContainedSvg.h"

#include "platform/Exceptions.h"
#include "platform/PictureBounds.h"
#include "platform/Pictures.h"

#include <QBuffer>
#include <QImageReader>
#include <QLocale>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <zlib.h>

namespace {

// Qt's renderer takes time and memory in proportion to what a drawing holds, and has no bound of
// its own: a small compressed file can unpack to gigabytes, half a million shapes take ten seconds
// and a text of megabytes takes half a minute to lay out. No drawing a label shows comes near
// these; each stays well within two seconds of drawing.
constexpr qsizetype MaxSvgBytes = 32 << 20;
constexpr int MaxSvgElements = 50'000;
constexpr qsizetype MaxSvgPathPoints = 250'000;
constexpr qsizetype MaxSvgTextChars = 100'000;

QString Count(qsizetype N) {
  return QLocale(QLocale::English).toString(N);
}

EPictureBeyond HoldsMore(const char* Korean, const char* English, qsizetype Limit) {
  return EPictureBeyond(SayPicture(Korean, English).arg(Count(Limit)));
}

EPictureBeyond DrawingBytesBeyond() {
  return EPictureBeyond(
      SayPicture("압축을 푼 그림(SVG)이 %1 MB보다 큽니다", "the drawing is larger than %1 MB unpacked")
          .arg(MaxSvgBytes >> 20));
}

QByteArray Gunzip(const QByteArray& Bytes) {
  z_stream z{};
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK)
    throw EInvalidGraphic(QStringLiteral("SVG image is not valid"));
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Bytes.constData()));
  z.avail_in = uInt(Bytes.size());
  QByteArray out;
  char chunk[1 << 16];
  int r = Z_OK;
  while (r == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(chunk);
    z.avail_out = sizeof chunk;
    r = inflate(&z, Z_NO_FLUSH);
    out.append(chunk, qsizetype(sizeof chunk - z.avail_out));
    if (out.size() > MaxSvgBytes) {
      inflateEnd(&z);
      throw DrawingBytesBeyond();
    }
  }
  inflateEnd(&z);
  if (r != Z_STREAM_END) throw EInvalidGraphic(QStringLiteral("SVG image is not valid"));
  return out;
}

// The picture Qt's renderer would take from an embedded reference: the text after the last
// "base64," decoded, as it reads it.
QByteArray EmbeddedBytes(QStringView Reference) {
  const qsizetype at = Reference.lastIndexOf(QLatin1String("base64,"));
  if (at < 0) return {};
  return QByteArray::fromBase64(Reference.mid(at + 7).toLatin1());
}

class TSvgCleaner {
public:
  explicit TSvgCleaner(uint64_t PixelLimit) : FLeft(PixelLimit) {}

  // Whether the reference may stay in the drawing.
  bool Keep(QStringView Reference) {
    const QStringView r = Reference.trimmed();
    if (r.startsWith(QLatin1Char('#'))) return true;
    if (!r.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) return false;
    const QByteArray bytes = EmbeddedBytes(r);
    if (bytes.isEmpty()) return false;
    QBuffer buf;
    buf.setData(bytes);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf);
    // An embedded drawing would be read without this guard; a picture whose header does not tell
    // its size cannot be counted before it is decoded whole.
    const QByteArray format = reader.format().toLower();
    if (format.isEmpty() || format.startsWith("svg")) return false;
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) return false;
    const uint64_t pixels = uint64_t(size.width()) * uint64_t(size.height());
    if (pixels > FLeft) throw EInvalidGraphic(QStringLiteral("The picture is too large"));
    FLeft -= pixels;
    TPixelBudget::Take(pixels);
    return true;
  }

private:
  uint64_t FLeft;
};

// The points of a path or a polygon, counted as pairs of the numbers written: a count within a
// point or so of the one drawn, taken without reading any number.
qsizetype PathPoints(QStringView Data) {
  qsizetype numbers = 0;
  bool inNumber = false;
  for (const QChar c : Data) {
    const bool part = c.isDigit() || c == u'.';
    if (part && !inNumber) ++numbers;
    // An exponent ("1e5") stays within its number.
    inNumber = part || (inNumber && (c == u'e' || c == u'E'));
  }
  return (numbers + 1) / 2;
}

QStringView LocalName(QStringView QualifiedName) {
  return QualifiedName.mid(QualifiedName.lastIndexOf(QLatin1Char(':')) + 1);
}

bool IsReference(QStringView QualifiedName) {
  const qsizetype colon = QualifiedName.lastIndexOf(QLatin1Char(':'));
  return QualifiedName.mid(colon + 1).compare(QLatin1String("href"), Qt::CaseInsensitive) == 0;
}

} // namespace

bool IsGzip(const QByteArray& Bytes) {
  return Bytes.size() >= 2 && uchar(Bytes[0]) == 0x1F && uchar(Bytes[1]) == 0x8B;
}

bool IsSvg(const QByteArray& Bytes) {
  // Qt's own test unpacks a compressed file whole, however large it unpacks; the start of it
  // tells as much.
  QByteArray head = Bytes;
  if (IsGzip(Bytes)) {
    z_stream z{};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return false;
    head = QByteArray(4096, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Bytes.constData()));
    z.avail_in = uInt(Bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(head.data());
    z.avail_out = uInt(head.size());
    while (z.avail_out > 0) {
      const int r = inflate(&z, Z_NO_FLUSH);
      if (r != Z_OK) break;
    }
    head.resize(head.size() - qsizetype(z.avail_out));
    inflateEnd(&z);
  }
  QBuffer buf;
  buf.setData(head);
  buf.open(QIODevice::ReadOnly);
  return QImageReader(&buf, "svg").canRead();
}

QByteArray SelfContainedSvg(const QByteArray& Bytes, uint64_t PixelLimit) {
  const QByteArray plain = IsGzip(Bytes) ? Gunzip(Bytes) : Bytes;
  if (plain.size() > MaxSvgBytes) throw DrawingBytesBeyond();
  QXmlStreamReader in(plain);
  // Names are copied as written, prefixes and namespace declarations included.
  in.setNamespaceProcessing(false);
  QByteArray out;
  QXmlStreamWriter w(&out);
  TSvgCleaner cleaner(PixelLimit);
  int depth = 0;
  int elements = 0;
  qsizetype points = 0, text = 0;
  while (!in.atEnd()) {
    switch (in.readNext()) {
    case QXmlStreamReader::StartDocument:
      w.writeStartDocument();
      break;
    case QXmlStreamReader::StartElement: {
      if (++elements > MaxSvgElements)
        throw HoldsMore("그림(SVG)의 요소가 %1개를 넘습니다", "the drawing holds more than %1 elements",
                        MaxSvgElements);
      QXmlStreamAttributes kept;
      bool dropped = false;
      for (const QXmlStreamAttribute& a : in.attributes()) {
        const QStringView attribute = LocalName(a.qualifiedName());
        if (attribute == QLatin1String("d") || attribute == QLatin1String("points")) {
          points += PathPoints(a.value());
          if (points > MaxSvgPathPoints)
            throw HoldsMore("그림(SVG)의 경로 점이 %1개를 넘습니다",
                            "the drawing holds more than %1 path points", MaxSvgPathPoints);
        }
        if (!IsReference(a.qualifiedName()) || cleaner.Keep(a.value()))
          kept.append(a);
        else
          dropped = true;
      }
      // A picture that lost its reference shows nothing; it goes as a whole.
      const QStringView name = in.qualifiedName();
      if (dropped && LocalName(name) == QLatin1String("image")) {
        in.skipCurrentElement();
        break;
      }
      ++depth;
      w.writeStartElement(name.toString());
      for (const QXmlStreamAttribute& a : kept)
        w.writeAttribute(a.qualifiedName().toString(), a.value().toString());
      break;
    }
    case QXmlStreamReader::EndElement:
      --depth;
      w.writeEndElement();
      break;
    case QXmlStreamReader::Characters:
      if (depth == 0) break;
      if (!in.isWhitespace() && (text += in.text().size()) > MaxSvgTextChars)
        throw HoldsMore("그림(SVG)의 글자가 %1자를 넘습니다",
                        "the drawing holds more than %1 characters of text", MaxSvgTextChars);
      if (in.isCDATA())
        w.writeCDATA(in.text().toString());
      else
        w.writeCharacters(in.text().toString());
      break;
    // The document type may declare entities that stand for files; its internal entities have
    // been expanded in the text by now. Processing instructions may name style sheets elsewhere.
    default:
      break;
    }
  }
  if (in.hasError()) throw EInvalidGraphic(QStringLiteral("SVG image is not valid"));
  w.writeEndDocument();
  return out;
}
