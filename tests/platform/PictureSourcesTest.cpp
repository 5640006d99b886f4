// A picture is read from a regular file of a bounded size, and a drawing from its own bytes:
// nothing it names outside itself is opened, however it names it, and the pictures it embeds are
// held to the limits of every other picture.
#include "AllocationWatch.h"
#include "platform/PictureFile.h"
#include "platform/Pictures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace {

QByteArray Png(const QImage& Img) {
  QByteArray out;
  QBuffer buf(&out);
  buf.open(QIODevice::WriteOnly);
  EXPECT_TRUE(Img.save(&buf, "PNG"));
  return out;
}

QImage Red(int W, int H) {
  QImage img(W, H, QImage::Format_RGB32);
  img.fill(qRgb(255, 0, 0));
  return img;
}

// A 100 x 100 drawing on white whose picture, given by Reference, covers its upper left quarter.
QByteArray DrawingWith(const QString& Reference) {
  return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" "
                        "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"100\" height=\"100\">"
                        "<rect width=\"100\" height=\"100\" fill=\"white\"/>"
                        "<image x=\"0\" y=\"0\" width=\"50\" height=\"50\" xlink:href=\"%1\"/>"
                        "<image x=\"0\" y=\"0\" width=\"50\" height=\"50\" href=\"%1\"/></svg>")
      .arg(Reference)
      .toUtf8();
}

QString Embedded(const QByteArray& Bytes, const char* Type = "image/png") {
  return QStringLiteral("data:%1;base64,").arg(QLatin1String(Type)) + QString::fromLatin1(Bytes.toBase64());
}

// Runs Load on another thread and gives up waiting after a while: a reader that opens a FIFO
// blocks in open() until a writer comes. Unblock wakes such a reader when the wait failed, so that
// a fault ends the test instead of hanging it.
template <class T> T Within(const std::function<T()>& Load, const std::function<void()>& Unblock) {
  auto loading = std::async(std::launch::async, Load);
  if (loading.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
    ADD_FAILURE() << "the read waits on something outside the picture";
    Unblock();
  }
  return loading.get();
}

std::unique_ptr<TGraphic> LoadWithin(const QByteArray& Bytes, const std::function<void()>& Unblock) {
  return Within<std::unique_ptr<TGraphic>>([Bytes] { return LoadGraphic(Bytes); }, Unblock);
}

void WakeFifo(const QString& Fifo) {
  const int fd = ::open(QFile::encodeName(Fifo).constData(), O_WRONLY | O_NONBLOCK);
  if (fd >= 0) ::close(fd);
}

bool ShowsRed(const TGraphic& G) {
  const QImage img = G.ToImage();
  const QRgb p = img.pixel(img.width() / 4, img.height() / 4);
  return qRed(p) > 200 && qGreen(p) < 50;
}

} // namespace

TEST(SvgPicture, NothingOutsideTheDrawingIsOpened) {
  QTemporaryDir dir;
  const QString fifo = dir.filePath(QStringLiteral("pipe.png"));
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  const QString red = dir.filePath(QStringLiteral("red.png"));
  {
    QFile f(red);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Png(Red(10, 10)));
  }
  auto wakeFifo = [&] { WakeFifo(fifo); };
  const struct {
    const char* Name;
    QString Reference;
    std::function<void()> Unblock;
  } cases[] = {
      {"fifo", fifo, wakeFifo},
      {"fifo as url", QStringLiteral("file://") + fifo, wakeFifo},
      {"descriptor", QStringLiteral("/dev/fd/%1").arg(pipeEnds[0]), [&] { ::close(pipeEnds[1]); }},
      {"regular file", red, [] {}},
      {"web address", QStringLiteral("http://127.0.0.1:9/red.png"), [] {}},
      // A drawing embedded in the drawing would be read by a reader without this guard.
      {"embedded drawing", Embedded(DrawingWith(fifo), "image/svg+xml"), wakeFifo},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<TGraphic> g = LoadWithin(DrawingWith(c.Reference), c.Unblock);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Width(), 100);
    EXPECT_FALSE(ShowsRed(*g));
  }
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
}

TEST(SvgPicture, EmbeddedPicturesAreShownWithinTheLimits) {
  // A small embedded picture is part of the drawing.
  std::unique_ptr<TGraphic> g = LoadGraphic(DrawingWith(Embedded(Png(Red(8, 8)))));
  EXPECT_TRUE(ShowsRed(*g));
  // One that declares more pixels than a label shows is refused before it is decoded: a few
  // kilobytes of zeros would take gigabytes.
  QImage wide(6000, 6000, QImage::Format_Mono);
  wide.fill(0);
  const QByteArray big = DrawingWith(Embedded(Png(wide)));
  {
    TAllocationWatch watch;
    EXPECT_THROW(LoadGraphic(big), EInvalidGraphic);
    if (TAllocationWatch::Available()) {
      EXPECT_LT(watch.LargestBlock(), size_t(64) << 20);
    }
  }
  // Many of moderate size count together.
  QString many = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">");
  QImage part(3000, 3000, QImage::Format_Mono);
  part.fill(0);
  const QString ref = Embedded(Png(part));
  for (int i = 0; i < 3; ++i)
    many += QStringLiteral("<image width=\"5\" height=\"5\" href=\"%1\"/>").arg(ref);
  many += QStringLiteral("</svg>");
  EXPECT_THROW(LoadGraphic(many.toUtf8()), EInvalidGraphic);
  // And they count against the budget of the document they are read with.
  TPixelBudget budget(100 * 100 + 1000);
  EXPECT_THROW(LoadGraphic(DrawingWith(Embedded(Png(Red(40, 40))))), EInvalidGraphic);
}

TEST(SvgPicture, CompressedDrawingsAreReadAndBounded) {
  // A compressed drawing is read as the plain one; an unpacking bomb is refused.
  auto gzip = [](const QByteArray& Plain) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    QByteArray out(int(deflateBound(&z, uLong(Plain.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Plain.constData()));
    z.avail_in = uInt(Plain.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
  };
  const QByteArray small = gzip(DrawingWith(Embedded(Png(Red(8, 8)))));
  EXPECT_TRUE(ShowsRed(*LoadGraphic(small)));
  QByteArray huge = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><desc>";
  huge += QByteArray(100 << 20, ' ') + "</desc></svg>";
  EXPECT_THROW(LoadGraphic(gzip(huge)), EInvalidGraphic);
}

TEST(PictureFile, OnlyRegularFilesOfABoundedSizeAreRead) {
  QTemporaryDir dir;
  const QString fifo = dir.filePath(QStringLiteral("x.png"));
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  // A sparse file that claims 4 GB takes no disk; reading it whole would take 4 GB of memory.
  const QString sparse = dir.filePath(QStringLiteral("giant.bmp"));
  {
    QFile f(sparse);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("BM");
    ASSERT_TRUE(f.resize(qint64(4) << 30));
  }
  const QString zero = dir.filePath(QStringLiteral("zero.png"));
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
  const QString folder = dir.filePath(QStringLiteral("folder.jpg"));
  ASSERT_TRUE(QDir().mkdir(folder));
  for (const QString& name : {fifo, sparse, zero, folder}) {
    SCOPED_TRACE(name.toStdString());
    TAllocationWatch watch;
    const QString message = Within<QString>(
        [name] {
          try {
            TPicture pic;
            pic.LoadFromFile(name);
          } catch (const Exception& E) {
            return E.Message();
          }
          return QString();
        },
        [&] { WakeFifo(fifo); });
    EXPECT_TRUE(message.contains(name)) << message.toStdString();
    if (TAllocationWatch::Available()) {
      EXPECT_LT(watch.LargestBlock(), size_t(16) << 20);
    }
  }
  // The same holds for a picture kind read from a file of its own.
  TBitmap bmp;
  EXPECT_THROW(bmp.LoadFromFile(sparse), EInvalidGraphic);
}

// What Qt's renderer takes seconds and gigabytes over: a drawing that unpacks to gigabytes, half a
// million shapes, a path of millions of points, megabytes of text; each here just past its bound.
// Each is refused before the renderer sees it, saying which bound it broke and, read from a file, naming the
// file; a drawing within the bounds still shows.
TEST(SvgPicture, DrawingsBeyondTheirBoundsAreRefusedNamingTheFileAndTheLimit) {
  const QByteArray head = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">";
  const auto repeat = [](const QByteArray& Part, int Times) {
    QByteArray b;
    b.reserve(Part.size() * Times);
    for (int i = 0; i < Times; ++i)
      b += Part;
    return b;
  };
  QByteArray bomb;
  {
    // A hundred and twenty-eight megabytes of text in a few hundred kilobytes, made a chunk at a time.
    const QByteArray chunk(1 << 20, 'a');
    z_stream z{};
    ASSERT_EQ(deflateInit2(&z, 1, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    QByteArray out(64 << 10, '\0');
    const auto feed = [&](const QByteArray& In, int Flush) {
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(In.constData()));
      z.avail_in = uInt(In.size());
      do {
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = uInt(out.size());
        deflate(&z, Flush);
        bomb.append(out.constData(), out.size() - qsizetype(z.avail_out));
      } while (z.avail_out == 0);
    };
    feed(head + "<text>", Z_NO_FLUSH);
    for (int i = 0; i < 128; ++i)
      feed(chunk, Z_NO_FLUSH);
    feed("</text></svg>", Z_FINISH);
    deflateEnd(&z);
  }
  const QByteArray rects =
      head + repeat("<rect x=\"1\" y=\"1\" width=\"5\" height=\"5\"/>", 60'000) + "</svg>";
  const QByteArray path = head + "<path d=\"M0 0" + repeat(" L1.5 2e1", 300'000) + "\"/></svg>";
  const QByteArray text = head + "<text y=\"50\">" + QByteArray(120'000, 'x') + "</text></svg>";
  const QByteArray plain = head + "<!--" + QByteArray(40 << 20, '-') + "--></svg>";
  struct TCase {
    const char* Name;
    QByteArray Bytes;
    const char* Limit;
  };
  const TCase cases[] = {{"bomb.svgz", bomb, "32 MB"},
                         {"shapes.svg", rects, "50,000"},
                         {"path.svg", path, "250,000"},
                         {"text.svg", text, "100,000"},
                         {"large.svg", plain, "32 MB"}};
  QTemporaryDir dir;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString file = dir.filePath(QString::fromLatin1(c.Name));
    {
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.Bytes);
    }
    QString message;
    try {
      TPicture pic;
      pic.LoadFromFile(file);
    } catch (const EInvalidGraphic& e) {
      message = e.Message();
    }
    EXPECT_TRUE(message.contains(u'"' + file + u'"')) << message.toStdString();
    EXPECT_TRUE(message.contains(QLatin1String(c.Limit))) << message.toStdString();
  }
  // Read back from a document, without a name, the bomb is known for a drawing and refused alike.
  EXPECT_THROW(LoadGraphic(bomb), EInvalidGraphic);
  const QByteArray within = head +
                            repeat("<rect x=\"1\" y=\"1\" width=\"5\" height=\"5\" fill=\"red\"/>", 2000) +
                            "<path d=\"M0 0" + repeat(" L1.5 2e1", 10'000) + "\"/>" + "<text y=\"50\">" +
                            QByteArray(5000, 'x') + "</text></svg>";
  std::unique_ptr<TGraphic> shown;
  ASSERT_NO_THROW(shown = LoadGraphic(within));
  EXPECT_EQ(shown->ToImage().pixel(3, 3), qRgb(255, 0, 0));
}
