/*
 * Lists the scan sources SANE knows and turns one scan into an RGB32 picture. Acquire opens a
 * session and the device, then for each frame starts it, asks for its parameters, has ReadFrame
 * collect its bytes and converts them pixel by pixel through Sample. Frames holding a single
 * colour are merged into the same picture. Session and device are released by destructors, so a
 * return or an exception at any step still closes both. Failures leave as Exception, with SANE's
 * own text or a message in Korean or English.
 */
#include "platform/Scanner.h"

#include "platform/Application.h"
#include "platform/Exceptions.h"

#include <sane/sane.h>

#include <QByteArray>
#include <cstring>
#include <vector>

namespace {

// A scan larger than this is a damaged answer, not a picture anyone put on a label.
constexpr qint64 kMaxScanBytes = qint64(512) * 1024 * 1024;

// One sane_init per use: backends may keep devices open between them otherwise.
class TSaneSession {
public:
  TSaneSession() {
    SANE_Int version = 0;
    FOk = sane_init(&version, nullptr) == SANE_STATUS_GOOD;
  }
  ~TSaneSession() {
    if (FOk) sane_exit();
  }
  bool Ok() const { return FOk; }

private:
  bool FOk = false;
};

QString Say(const char* Korean, const char* English) {
  return Application.IsEnglish() ? QString::fromUtf8(English) : QString::fromUtf8(Korean);
}

QString TooLarge() {
  return Say("스캔한 그림이 너무 큽니다.", "The scanned picture is too large.");
}

QString StatusText(SANE_Status Status) {
  return QString::fromLocal8Bit(sane_strstatus(Status));
}

// Reads one frame to its end; the bytes of all its lines.
QByteArray ReadFrame(SANE_Handle H, const SANE_Parameters& P) {
  QByteArray data;
  // A device that can't tell the height beforehand reports -1 lines; nothing is reserved then, and
  // the size check inside the loop is what bounds the data.
  if (P.lines > 0) {
    // Multiplied in 64 bits, since the product of two ints from the device could overflow.
    const qint64 expected = qint64(P.bytes_per_line) * P.lines;
    if (expected > kMaxScanBytes) throw Exception(TooLarge());
    data.reserve(qsizetype(expected));
  }
  std::vector<SANE_Byte> buffer(64 * 1024);
  // One read may deliver less than the buffer holds, so only got bytes are appended and the end is
  // known by the EOF status alone.
  for (;;) {
    SANE_Int got = 0;
    const SANE_Status s = sane_read(H, buffer.data(), SANE_Int(buffer.size()), &got);
    if (s == SANE_STATUS_EOF) break;
    if (s != SANE_STATUS_GOOD) throw Exception(StatusText(s));
    if (data.size() + got > kMaxScanBytes) throw Exception(TooLarge());
    data.append(reinterpret_cast<const char*>(buffer.data()), got);
  }
  return data;
}

// The sample of channel C (0 for grey) of pixel X in a line, reduced to 8 bits.
int Sample(const uchar* Line, int X, int C, int Channels, int Depth) {
  switch (Depth) {
  case 1: // line art: a set bit is black
    // The leftmost pixel is the highest bit: pixel 10 is in byte 1, shifted right by 7 - 2 = 5.
    return (Line[X / 8] >> (7 - X % 8)) & 1 ? 0 : 255;
  // SANE sends 16-bit samples in the machine's byte order, so the shift keeps the more significant
  // byte: 0xABCD gives 0xAB. Copying avoids an unaligned read.
  case 16: {
    quint16 v;
    std::memcpy(&v, Line + 2 * (qsizetype(X) * Channels + C), 2);
    return v >> 8;
  }
  default:
    return Line[qsizetype(X) * Channels + C];
  }
}

} // namespace

QStringList TScanner::Sources() {
  QStringList names;
  TSaneSession session;
  if (!session.Ok()) return names;
  const SANE_Device** list = nullptr;
  if (sane_get_devices(&list, SANE_TRUE) != SANE_STATUS_GOOD || !list) return names;
  // The list ends with a null pointer and belongs to SANE; the names are copied while the session
  // is still open.
  for (int i = 0; list[i]; ++i)
    names << QString::fromLocal8Bit(list[i]->name);
  return names;
}

QImage TScanner::Acquire(const QString& Device) {
  // Declared before the device's guard, hence destroyed after it: the handle must be closed before
  // sane_exit.
  TSaneSession session;
  if (!session.Ok()) throw Exception(Say("스캐너를 사용할 수 없습니다.", "No scanner can be used."));
  SANE_Handle h = nullptr;
  const QByteArray name = Device.toLocal8Bit();
  SANE_Status s = sane_open(name.constData(), &h);
  if (s != SANE_STATUS_GOOD) throw Exception(Device + QStringLiteral(": ") + StatusText(s));
  struct TClose {
    SANE_Handle H;
    ~TClose() {
      sane_cancel(H);
      sane_close(H);
    }
  } close{h};

  QImage image;
  // Colour scanners of the old kind send red, green and blue as frames of their own.
  for (bool last = false; !last;) {
    s = sane_start(h);
    if (s == SANE_STATUS_NO_DOCS || s == SANE_STATUS_CANCELLED) return QImage();
    if (s != SANE_STATUS_GOOD) throw Exception(Device + QStringLiteral(": ") + StatusText(s));
    SANE_Parameters p{};
    s = sane_get_parameters(h, &p);
    if (s != SANE_STATUS_GOOD) throw Exception(StatusText(s));
    last = p.last_frame;
    const int channels = p.format == SANE_FRAME_RGB ? 3 : 1;
    // The row length check keeps Sample inside its line: 10 pixels of 1 bit need 2 bytes, 1000 RGB
    // pixels of 8 bits need 3000.
    if (p.pixels_per_line <= 0 || p.bytes_per_line <= 0 || (p.depth != 1 && p.depth != 8 && p.depth != 16) ||
        qint64(p.bytes_per_line) * 8 < qint64(p.pixels_per_line) * channels * p.depth ||
        p.format > SANE_FRAME_BLUE)
      throw Exception(Say("스캐너가 보낸 그림을 읽을 수 없습니다.",
                          "The scanner sent a picture this program cannot read."));
    const QByteArray data = ReadFrame(h, p);
    // Counted from the bytes received, not the announced height; an incomplete last line is
    // dropped, so 1000 bytes at 300 a line give 3.
    const int lines = int(data.size() / p.bytes_per_line);
    if (lines <= 0) return QImage();
    if (image.isNull()) {
      image = QImage(p.pixels_per_line, lines, QImage::Format_RGB32);
      if (image.isNull()) throw Exception(TooLarge());
      // Colours whose frame has not arrived yet must read as 0 when the others are merged.
      image.fill(Qt::black);
    }
    // The first frame fixes the picture's size; a later one of another size is cut to what both
    // share.
    const int width = std::min(image.width(), p.pixels_per_line), height = std::min(image.height(), lines);
    for (int y = 0; y < height; ++y) {
      const auto* line = reinterpret_cast<const uchar*>(data.constData()) + qsizetype(y) * p.bytes_per_line;
      auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < width; ++x) {
        switch (p.format) {
        case SANE_FRAME_GRAY: {
          const int g = Sample(line, x, 0, 1, p.depth);
          out[x] = qRgb(g, g, g);
          break;
        }
        case SANE_FRAME_RGB:
          out[x] = qRgb(Sample(line, x, 0, 3, p.depth), Sample(line, x, 1, 3, p.depth),
                        Sample(line, x, 2, 3, p.depth));
          break;
        case SANE_FRAME_RED:
          // Replaces one colour and keeps the other two, so the three frames may come in any
          // order.
          out[x] = qRgb(Sample(line, x, 0, 1, p.depth), qGreen(out[x]), qBlue(out[x]));
          break;
        case SANE_FRAME_GREEN:
          out[x] = qRgb(qRed(out[x]), Sample(line, x, 0, 1, p.depth), qBlue(out[x]));
          break;
        case SANE_FRAME_BLUE:
          out[x] = qRgb(qRed(out[x]), qGreen(out[x]), Sample(line, x, 0, 1, p.depth));
          break;
        default:
          break;
        }
      }
    }
  }
  return image;
}
