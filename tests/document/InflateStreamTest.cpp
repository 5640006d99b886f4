#include "document/InflateStream.h"
#include "base/PqZlib.h"
#include "base/ValueStream.h"

#include <gtest/gtest.h>

namespace {

// Well beyond one window, and not compressible to nothing.
QByteArray Plain(int Size) {
  QByteArray b(Size, Qt::Uninitialized);
  uint32_t seed = 7;
  for (char& c : b) {
    seed = seed * 1103515245 + 12345;
    c = char((seed >> 16) % 23);
  }
  return b;
}

QByteArray Container(const QByteArray& Plain) {
  TMemoryStream ms(Plain);
  TPqZlibStream::Compress(ms, pclDefault);
  return ms.Bytes();
}

// A source that is no memory stream: the inflater copies its blocks instead of reading in place.
class TOtherStream : public TStream {
public:
  explicit TOtherStream(const QByteArray& Data) : FMem(Data) {}
  int64_t Read(void* Buffer, int64_t Count) override { return FMem.Read(Buffer, Count); }
  int64_t Write(const void* Buffer, int64_t Count) override { return FMem.Write(Buffer, Count); }
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override { return FMem.Seek(Offset, Origin); }
  void SetSize(int64_t NewSize) override { FMem.SetSize(NewSize); }

private:
  TMemoryStream FMem;
};

} // namespace

TEST(InflateStream, ReadsThePlainBytesInPiecesOfAnySize) {
  const QByteArray plain = Plain(int(3 * TInflateStream::Window + 123));
  const QByteArray packed = Container(plain);
  for (bool memorySource : {true, false}) {
    SCOPED_TRACE(memorySource);
    TMemoryStream mem(packed);
    TOtherStream other(packed);
    TInflateStream s(memorySource ? static_cast<TStream&>(mem) : static_cast<TStream&>(other));
    ASSERT_EQ(s.GetSize(), plain.size());
    QByteArray got;
    // Small reads, then one that spans windows, then the rest.
    for (int64_t n : {1, 3, 4, 4093, int(TInflateStream::Window) + 5, int(plain.size())}) {
      QByteArray part(n, Qt::Uninitialized);
      const int64_t read = s.Read(part.data(), n);
      got.append(part.left(read));
      EXPECT_EQ(s.GetPosition(), got.size());
      EXPECT_EQ(s.Remaining(), plain.size() - got.size());
    }
    EXPECT_TRUE(got == plain);
    char c;
    EXPECT_EQ(s.Read(&c, 1), 0);
  }
}

TEST(InflateStream, SeeksBackWithinItsHistoryOnly) {
  const QByteArray plain = Plain(int(4 * TInflateStream::Window));
  TMemoryStream packed(Container(plain));
  TInflateStream s(packed);
  QByteArray buf(int(2 * TInflateStream::Window + 10), Qt::Uninitialized);
  s.ReadBuffer(buf.data(), buf.size());
  // A peek at what was just read, as record readers do.
  const int64_t at = s.GetPosition() - 300;
  s.SetPosition(at);
  char c[300];
  s.ReadBuffer(c, sizeof c);
  EXPECT_EQ(QByteArray(c, sizeof c), plain.mid(at, sizeof c));
  s.Seek(-TInflateStream::History, soCurrent);
  s.ReadBuffer(c, 1);
  EXPECT_EQ(c[0], plain[int(s.GetPosition() - 1)]);
  // Skipping ahead inflates up to there.
  s.SetPosition(3 * TInflateStream::Window + 1);
  s.ReadBuffer(c, 1);
  EXPECT_EQ(c[0], plain[int(3 * TInflateStream::Window + 1)]);
  // The start of the document has long left the window.
  EXPECT_THROW(s.SetPosition(0), EReadError);
  EXPECT_THROW(s.WriteBuffer(c, 1), EWriteError);
}

// A reader takes small values straight from the window: values and texts that straddle the
// window's edges, peeks back at what was just read and counts checked against what is left must
// all see the bytes and the position a byte-by-byte read would.
TEST(InflateStream, ReaderTakesValuesAcrossTheWindowsEdgesAndPeeksBack) {
  TMemoryStream plain;
  {
    TPqWriterStream w(plain, true);
    for (int i = 0; i < 30000; ++i) {
      w.WriteInteger(i);
      w.WriteStringW(QString(i % 41, QChar(u'가' + i % 7)));
      w.WriteByte(Byte(i));
    }
  }
  ASSERT_GT(plain.GetSize(), 3 * TInflateStream::Window);
  TMemoryStream packed(Container(plain.Bytes()));
  TInflateStream s(packed);
  TPqReaderStream r(s);
  QString text;
  for (int i = 0; i < 30000; ++i) {
    const int64_t at = s.GetPosition();
    if (i % 5 == 0) {
      // A peek at the next value, as a record reader does before it decides.
      ASSERT_EQ(r.ReadInteger(), i);
      s.SetPosition(at);
    }
    ASSERT_EQ(r.ReadInteger(), i);
    r.ReadStringW(text);
    ASSERT_EQ(text, QString(i % 41, QChar(u'가' + i % 7))) << i;
    ASSERT_EQ(r.ReadByte(), Byte(i));
    ASSERT_EQ(s.GetPosition(), at + 4 + 4 + 2 * (i % 41) + 1);
    ASSERT_EQ(s.Remaining(), plain.GetSize() - s.GetPosition());
  }
  EXPECT_THROW(r.ReadByte(), EReadError);
}

TEST(InflateStream, DamagedContainersRaiseInsteadOfGivingBytes) {
  const QByteArray plain = Plain(200000);
  const QByteArray packed = Container(plain);
  auto readAll = [](const QByteArray& Bytes) {
    TMemoryStream src(Bytes);
    TInflateStream s(src);
    QByteArray all(int(s.GetSize()), Qt::Uninitialized);
    s.ReadBuffer(all.data(), all.size());
  };
  QByteArray flipped = packed;
  for (int i = 100; i < 140; ++i)
    flipped[i] = char(~flipped[i]);
  QByteArray tooLong = packed;
  tooLong[0] = char(tooLong[0] + 1); // claims one plain byte more than the stream holds
  QByteArray hugeClaim = packed;
  hugeClaim[3] = 0x7F;
  const struct {
    const char* Name;
    QByteArray Bytes;
  } cases[] = {{"cut short", packed.left(packed.size() / 2)},
               {"flipped bytes", flipped},
               {"longer than the stream", tooLong},
               {"more than deflate can expand to", hugeClaim},
               {"no head", packed.left(3)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_THROW(readAll(c.Bytes), Exception);
  }
}
