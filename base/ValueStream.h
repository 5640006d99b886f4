#pragma once
// The value encoding of every binary record: values one after another, little-endian, with no tags.
// The writer and the reader wrap a stream they do not own; they never seek in it or close it.
#include "platform/Classes.h"
#include "platform/Graphics.h"
#include "platform/Jpeg.h"
#include "platform/Pictures.h"

#include <QtEndian>
#include <cstring>

// A buffered writer gathers the values in a block of its own and hands the stream whole blocks:
// a document is hundreds of thousands of small values. Its stream holds every value once the
// writer is flushed, destroyed or asked for its stream. An unbuffered writer writes each value
// through at once.
class TPqWriterStream {
public:
  explicit TPqWriterStream(TStream& AStream, bool ABuffered = false)
      : FStream(AStream), FBuffered(ABuffered) {}
  ~TPqWriterStream();
  TPqWriterStream(const TPqWriterStream&) = delete;
  TPqWriterStream& operator=(const TPqWriterStream&) = delete;
  // The stream, with everything written so far in it.
  TStream& Stream() {
    Flush();
    return FStream;
  }
  void Flush();

  void WriteBoolean(bool ABool);
  void WriteByte(Byte AByte);
  void WriteWord(uint16_t AWord);
  void WriteInteger(int32_t AInt);
  void WriteInt64(int64_t AInt);
  void WriteFloat(double AFloat);
  // Int32 byte count, then the UTF-16LE code units.
  void WriteString(const QString& AStr);
  void WriteStringW(const QString& AStr) { WriteString(AStr); }
  void WriteStrList(const TStrings& AStrList);
  void WriteFont(const TFont& AFont);
  // A brush that cannot be written is written as a default brush (white, solid, no pattern).
  void WriteBrush(const TBrush& ABrush);
  // Int64 length, then a JPEG file; a bitmap is converted at quality 100 first.
  void WriteImage(const TJPEGImage& AImg);
  void WriteImage(const TBitmap& AImg);
  // Int64 length, then the picture in its own file format. The image must hold a picture.
  void WriteImage(const TImage& AImg);
  void WriteBuffer(const void* ABuffer, int64_t ACount) {
    if (ACount < 0) throw EWriteError(QStringLiteral("Stream write error"));
    Put(ABuffer, size_t(ACount));
  }
  // A fixed-size structure as its bytes.
  template <class T> void WriteRecord(const T& ARecord) {
    static_assert(std::is_trivially_copyable_v<T>);
    Put(&ARecord, sizeof(T));
  }

private:
  static constexpr size_t BufferSize = 16384;
  void Put(const void* Data, size_t Count) {
    if (FBuffered && Count <= BufferSize - FUsed) {
      std::memcpy(FBuffer + FUsed, Data, Count);
      FUsed += Count;
    } else {
      PutLarge(Data, Count);
    }
  }
  void PutLarge(const void* Data, size_t Count);
  void WriteBlock(const QByteArray& Bytes);
  TStream& FStream;
  bool FBuffered;
  size_t FUsed = 0;
  char FBuffer[BufferSize];
};

// Longest texts and lists a reader takes from a stream. A count beyond them is damage, whatever
// the stream still holds: a compressed container may inflate a thousandfold.
constexpr int32_t MaxTextChars = 1 << 22; // any label text, plain or rich (8 MB)
constexpr int32_t MaxNameChars = 1 << 12; // names, titles, font faces, list lines
constexpr int32_t MaxListLines = 1 << 16; // lines of a text list
constexpr int32_t MaxFontPoints = 1638;   // font sizes, in points

// The bytes a stream holds in memory from its position on. A reader takes a value from there by
// moving Next past it, which moves the stream's position with it: a document is hundreds of
// thousands of small values, and a call through the stream for each costs more than the value.
struct TReadAhead {
  const char* Next = nullptr;
  const char* End = nullptr;
  int64_t Count() const { return End - Next; }
};

// A stream that lends its readers the bytes ahead of its position; it keeps Next and End true
// whatever else is done with it (reads, seeks), and its position is where Next points.
class TLendsReadAhead {
public:
  virtual TReadAhead& ReadAhead() = 0;

protected:
  ~TLendsReadAhead() = default;
};

// Every read delivers its value complete or raises EReadError ("Stream read error"); counts are
// checked against what the stream still holds, and against the field's limit, before anything is
// allocated.
class TPqReaderStream {
public:
  explicit TPqReaderStream(TStream& AStream);
  TPqReaderStream(const TPqReaderStream&) = delete;
  TPqReaderStream& operator=(const TPqReaderStream&) = delete;
  TStream& Stream() const { return FStream; }

  bool ReadBoolean() { return ReadByte() != 0; }
  Byte ReadByte() { return Take<Byte>(); }
  uint16_t ReadWord() { return qFromLittleEndian(Take<uint16_t>()); }
  int32_t ReadInteger() { return qFromLittleEndian(Take<int32_t>()); }
  int64_t ReadInt64() { return qFromLittleEndian(Take<int64_t>()); }
  double ReadFloat();
  QString ReadString(int32_t MaxChars = MaxTextChars) { return ReadStringW(MaxChars); }
  QString ReadStringW(int32_t MaxChars = MaxTextChars);
  // Reads a text into Target, which keeps the text it shares with others when the stored one is
  // equal to it: names of fonts and object kinds repeat through a whole document.
  void ReadStringW(QString& Target, int32_t MaxChars = MaxTextChars);
  // Clears the list, then adds the lines in order (at most MaxListLines of MaxNameChars each
  // unless the caller allows longer ones).
  void ReadStrList(TStrings& AResultStrList, int32_t MaxLineChars = MaxNameChars);
  void ReadFont(TFont& AResultFont);
  // An object's font: read over a copy of the one it has, then shared as any other.
  void ReadFont(TSharedFont& AResultFont);
  // A pattern bitmap read is given to the brush (a brush without one gets one).
  void ReadBrush(TBrush& AResultBrush);
  // A block that is no JPEG raises the decoder's error after its bytes have been consumed.
  void ReadImage(TJPEGImage& AResultImg);
  void ReadImage(TBitmap& AResultImg);
  // A block that cannot be loaded leaves the image as it was; an empty block too.
  void ReadImage(TImage& AResultImg);
  void ReadBuffer(void* ABuffer, int64_t ACount) {
    if (ACount >= 0 && ACount <= FAhead->Count()) {
      std::memcpy(ABuffer, FAhead->Next, size_t(ACount));
      FAhead->Next += ACount;
    } else {
      FStream.ReadBuffer(ABuffer, ACount);
    }
  }
  template <class T> T ReadRecord() {
    static_assert(std::is_trivially_copyable_v<T>);
    return Take<T>();
  }
  template <class T> void ReadRecord(T& ARecord) { ARecord = ReadRecord<T>(); }

private:
  template <class T> T Take() {
    T v;
    ReadBuffer(&v, sizeof(T));
    return v;
  }
  QByteArray ReadBlock();
  int64_t ReadCount(int64_t Count);
  TStream& FStream;
  // The stream's bytes ahead, or none of a stream that does not lend them.
  TReadAhead FNoneAhead;
  TReadAhead* FAhead;
};
