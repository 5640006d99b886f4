/*
 * Checks the compressed container: a four-byte little-endian plain size followed by an ordinary
 * zlib stream. Compress and Decompression replace a stream's content in place, DecompressionTo
 * fills a second stream, and TPqDeflateWriter builds the same container piece by piece.
 * Decompression starts at the stream's current position, which is why the tests rewind after
 * compressing. Missing data or an impossible size raises EReadError, while broken zlib data raises
 * EZDecompressionError. Python's zlib serves as an independent judge in both directions.
 */
#include "TestSupport.h"
#include "base/PqZlib.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Makes the same bytes on every run, since the seed is fixed and unsigned overflow wraps. The
// repeated words compress well, and the byte taken from the seed's top bits adds some noise. The
// loop may overshoot, so the result is cut to Size, possibly inside a character.
QByteArray DocumentLike(int Size) {
  QByteArray b;
  b.reserve(Size);
  uint32_t seed = 12345;
  while (b.size() < Size) {
    seed = seed * 1103515245 + 12345;
    b.append(QStringLiteral("Frame%1 가나다 ").arg(seed % 1000).toUtf8());
    b.append(char(seed >> 24));
  }
  b.truncate(Size);
  return b;
}

QByteArray Python(const QString& Script, const QByteArray& Input) {
  QProcess p;
  p.start(QStringLiteral("python3"), {QStringLiteral("-c"), Script});
  p.write(Input);
  // The scripts read to the end of their input, so without this they would wait until the timeout.
  p.closeWriteChannel();
  p.waitForFinished(30000);
  return p.readAllStandardOutput();
}

} // namespace

TEST(ZlibContainer, EmptyStreamGivesTheKnownBytes) {
  TMemoryStream ms;
  TPqZlibStream::Compress(ms, pclDefault);
  // The plain size 0, the zlib header 78 9C, an empty deflate block 03 00, and the Adler-32
  // checksum of no data, which is 1.
  EXPECT_EQ(ms.Bytes(), Hex("00 00 00 00 78 9C 03 00 00 00 00 01"));
  EXPECT_EQ(ms.GetPosition(), ms.GetSize());
  ms.SetPosition(0);
  TPqZlibStream::Decompression(ms);
  EXPECT_EQ(ms.GetSize(), 0);
}

TEST(ZlibContainer, RoundTripAtEveryLevel) {
  const QByteArray plain = DocumentLike(3 * 1024 * 1024 + 17); // crosses the 1 MiB blocks
  for (TPqCompressLevel level : {pclNone, pclFastest, pclDefault, pclMax}) {
    SCOPED_TRACE(level);
    TMemoryStream ms(plain);
    TPqZlibStream::Compress(ms, level);
    EXPECT_EQ(ms.GetPosition(), ms.GetSize());
    // Without compression the container cannot get smaller, so the size check leaves that level
    // out.
    if (level != pclNone) {
      EXPECT_LT(ms.GetSize(), plain.size() / 2);
    }
    ms.SetPosition(0);
    TPqZlibStream::Decompression(ms);
    EXPECT_EQ(ms.GetPosition(), plain.size());
    // Compared inside EXPECT_TRUE so that a failure does not print megabytes of data.
    EXPECT_TRUE(ms.Bytes() == plain);
  }
}

TEST(ZlibContainer, FileStreamsWorkToo) {
  QTemporaryDir dir;
  const QString name = dir.filePath(QStringLiteral("c.bin"));
  const QByteArray plain = DocumentLike(1500000);
  {
    TFileStream fs(name, fmCreate);
    fs.WriteBuffer(plain.constData(), plain.size());
    TPqZlibStream::Compress(fs);
  }
  // The writing stream went out of scope above, and the newly opened one starts at the beginning,
  // where the container is.
  TFileStream fs(name, fmOpenReadWrite);
  TMemoryStream out;
  TPqZlibStream::DecompressionTo(fs, out);
  EXPECT_TRUE(out.Bytes() == plain);
}

// A container written piece by piece, after the thread's deflate state was abandoned halfway and
// behind other bytes of the target, is the container of the whole at once.
TEST(ZlibContainer, WrittenPieceByPieceGivesTheSameContainer) {
  const QByteArray plain = DocumentLike(700000);
  TMemoryStream whole(plain);
  TPqZlibStream::Compress(whole, pclDefault);
  const QByteArray expected = whole.Bytes();
  {
    TMemoryStream lost;
    TPqDeflateWriter abandoned(lost);
    abandoned.WriteBuffer(plain.constData(), 90000);
  }
  for (int piece : {1, 7, 4096, 16384, 100003}) {
    SCOPED_TRACE(piece);
    TMemoryStream target(QByteArray("HEAD"));
    // A new memory stream stands at position 0, so without this the container would overwrite
    // HEAD.
    target.Seek(0, soEnd);
    TPqDeflateWriter writer(target);
    // One-byte pieces over the whole would take long; they cover the start.
    const int upTo = piece == 1 ? 5000 : int(plain.size());
    for (int at = 0; at < upTo; at += piece)
      writer.WriteBuffer(plain.constData() + at, std::min(piece, upTo - at));
    // For one-byte pieces this passes the other 695000 bytes at once. For the other sizes nothing
    // is left, so it also tries a write of length zero.
    writer.WriteBuffer(plain.constData() + upTo, plain.size() - upTo);
    // The position counts the plain bytes taken in, not the compressed bytes put out.
    EXPECT_EQ(writer.GetPosition(), plain.size());
    // The plain size stands in front of the data but is final only now; even so, the target must
    // be left at its end.
    writer.Finish();
    EXPECT_EQ(target.GetPosition(), target.GetSize());
    EXPECT_TRUE(target.Bytes() == QByteArray("HEAD") + expected);
    EXPECT_THROW(writer.WriteBuffer("x", 1), Exception) << "nothing goes in after the end";
  }
}

TEST(ZlibContainer, DecompressionToReplacesTheTarget) {
  TMemoryStream src(QByteArray("hello hello hello"));
  TPqZlibStream::Compress(src);
  const QByteArray container = src.Bytes();
  src.SetPosition(0);
  // Longer than the result, so leftovers of the old content would show.
  TMemoryStream target(QByteArray(1000, 'x'));
  TPqZlibStream::DecompressionTo(src, target);
  EXPECT_EQ(target.Bytes(), QByteArray("hello hello hello"));
  EXPECT_EQ(target.GetPosition(), 17);
  EXPECT_EQ(src.Bytes(), container);
}

TEST(ZlibContainer, ContainerAtAnOffsetAndShortPlainSize) {
  TMemoryStream ms(QByteArray("abcdefghij"));
  TPqZlibStream::Compress(ms);
  QByteArray data = QByteArray("XYZ") + ms.Bytes();
  // This is the low byte of the size, which was 10. The size decides how much comes out, even
  // though the zlib data holds more.
  data[3] = 4; // PlainSize says 4 of the 10 bytes
  TMemoryStream src(data);
  src.SetPosition(3);
  TPqZlibStream::Decompression(src);
  // The three bytes in front of the container are gone too: the whole stream is replaced.
  EXPECT_EQ(src.Bytes(), QByteArray("abcd"));
}

TEST(ZlibContainer, DamageRaisesAndLeavesTheStream) {
  TMemoryStream good(DocumentLike(5000));
  TPqZlibStream::Compress(good);
  const QByteArray c = good.Bytes();
  QByteArray flipped = c;
  // Offset 20 lies behind the four size bytes and the two header bytes, so the damage hits the
  // compressed data itself.
  flipped[20] = char(flipped[20] ^ 0x55);
  QByteArray badHeader = c;
  // The low half of the first header byte names the method. It must be 8 for deflate, and here it
  // is 2.
  badHeader[4] = 0x12;
  QByteArray bigger = c;
  // 5000 is 0x1388, so the low byte changes from 88 to 89 and the container claims 5001 bytes.
  bigger[0] = char(0x89); // asks for more than the data holds
  struct {
    const char* name;
    QByteArray data;
    bool readError;
  } cases[] = {
      {"too short for PlainSize", Hex("05 00"), true},
      {"negative PlainSize", Hex("FF FF FF FF 78 9C 03 00 00 00 00 01"), true},
      {"absurd PlainSize", Hex("FF FF FF 7F 78 9C 03 00 00 00 00 01"), true},
      {"truncated zlib data", c.left(c.size() / 2), true},
      {"zlib ends before PlainSize", bigger, true},
      {"flipped byte", flipped, false},
      {"not a zlib header", badHeader, false},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(k.name);
    TMemoryStream ms(k.data);
    try {
      TPqZlibStream::Decompression(ms);
      ADD_FAILURE() << "no exception";
    } catch (const EReadError& e) {
      EXPECT_TRUE(k.readError) << e.what();
      EXPECT_EQ(e.Message(), "Stream read error");
    } catch (const EZDecompressionError& e) {
      EXPECT_FALSE(k.readError) << e.what();
    }
    // Whatever the error, the stream must still hold its original bytes, so the result may be put
    // in place only once decompression has succeeded.
    EXPECT_EQ(ms.Bytes(), k.data);
  }
  TMemoryStream ms(flipped);
  try {
    TPqZlibStream::Decompression(ms);
    ADD_FAILURE() << "no exception";
  } catch (const EZDecompressionError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("data error"));
  }
}

TEST(ZlibContainer, PythonZlibAgrees) {
  if (!HaveProgram("python3")) GTEST_SKIP() << "python3 is not installed";
  const QByteArray plain = DocumentLike(200000);
  TMemoryStream ms(plain);
  TPqZlibStream::Compress(ms);
  // Skipping the first four bytes leaves a stream that Python's zlib accepts as it is, its
  // checksum included.
  const QByteArray check = Python(
      QStringLiteral("import sys,zlib,struct\n"
                     "d=sys.stdin.buffer.read()\n"
                     "p=zlib.decompress(d[4:])\n"
                     "sys.stdout.write('%d %d %d' % (struct.unpack('<i',d[:4])[0], len(p), hash(p)&0))"),
      ms.Bytes());
  EXPECT_EQ(check, QByteArray("200000 200000 0"));
  const QByteArray roundTrip = Python(QStringLiteral("import sys,zlib\n"
                                                     "d=sys.stdin.buffer.read()\n"
                                                     "sys.stdout.buffer.write(zlib.decompress(d[4:]))"),
                                      ms.Bytes());
  EXPECT_TRUE(roundTrip == plain);

  // The other direction: Python compresses at level 9 and puts the size in front, and the reader
  // must not depend on the level used.
  const QByteArray fromPython =
      Python(QStringLiteral("import sys,zlib,struct\n"
                            "d=sys.stdin.buffer.read()\n"
                            "sys.stdout.buffer.write(struct.pack('<i',len(d))+zlib.compress(d,9))"),
             plain);
  TMemoryStream back(fromPython);
  TPqZlibStream::Decompression(back);
  EXPECT_TRUE(back.Bytes() == plain);
}
