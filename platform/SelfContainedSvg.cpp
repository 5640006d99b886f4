#include "platform/SelfContainedSvg.h"

#include "platform/Exceptions.h"
#include "platform/Pictures.h"

#include <QBuffer>
#include <QImageReader>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <zlib.h>

namespace {

// No drawing a label shows is larger unpacked; a small compressed file can unpack to gigabytes.
constexpr qsizetype MaxSvgBytes = 64 << 20;

bool IsGzip(const QByteArray& Bytes) {
  return Bytes.size() >= 2 && uchar(Bytes[0]) == 0x1F && uchar(Bytes[1]) == 0x8B;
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
      throw EInvalidGraphic(QStringLiteral("The picture is too large"));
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

bool IsReference(QStringView QualifiedName) {
  const qsizetype colon = QualifiedName.lastIndexOf(QLatin1Char(':'));
  return QualifiedName.mid(colon + 1).compare(QLatin1String("href"), Qt::CaseInsensitive) == 0;
}

} // namespace

bool IsSvg(const QByteArray& Bytes) {
  QBuffer buf;
  buf.setData(Bytes);
  buf.open(QIODevice::ReadOnly);
  return QImageReader(&buf).format().toLower().startsWith("svg");
}

QByteArray SelfContainedSvg(const QByteArray& Bytes, uint64_t PixelLimit) {
  const QByteArray plain = IsGzip(Bytes) ? Gunzip(Bytes) : Bytes;
  QXmlStreamReader in(plain);
  // Names are copied as written, prefixes and namespace declarations included.
  in.setNamespaceProcessing(false);
  QByteArray out;
  QXmlStreamWriter w(&out);
  TSvgCleaner cleaner(PixelLimit);
  int depth = 0;
  while (!in.atEnd()) {
    switch (in.readNext()) {
    case QXmlStreamReader::StartDocument:
      w.writeStartDocument();
      break;
    case QXmlStreamReader::StartElement: {
      QXmlStreamAttributes kept;
      bool dropped = false;
      for (const QXmlStreamAttribute& a : in.attributes()) {
        if (!IsReference(a.qualifiedName()) || cleaner.Keep(a.value()))
          kept.append(a);
        else
          dropped = true;
      }
      // A picture that lost its reference shows nothing; it goes as a whole.
      const QStringView name = in.qualifiedName();
      if (dropped && name.mid(name.lastIndexOf(QLatin1Char(':')) + 1) == QLatin1String("image")) {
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
