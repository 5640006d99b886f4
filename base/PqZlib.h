#pragma once
// The compressed container of documents, undo snapshots and copied objects: Int32 plain size, then
// one zlib stream of the plain bytes.
#include "platform/Classes.h"

enum TPqCompressLevel { pclNone, pclFastest, pclDefault, pclMax };

// zlib's error for damaged data, with zlib's own text ("data error").
TW_EXCEPTION(EZDecompressionError, Exception)
TW_EXCEPTION(EZCompressionError, Exception)

class TPqZlibStream {
public:
  TPqCompressLevel CompressLevel = pclDefault;

  // Replaces the whole content of AStream by its container; AStream ends positioned at its end.
  static void Compress(TStream& AStream, TPqCompressLevel ALevel = pclDefault);
  // Reads the container at AStream's position and replaces the whole content by the plain bytes.
  // On any error AStream keeps its content.
  static void Decompression(TStream& AStream);
  // Reads the container at ASrcStream's position; AToStream's content becomes the plain bytes.
  static void DecompressionTo(TStream& ASrcStream, TStream& AToStream);

  void CompressStream(TStream& AStream);
  void DecompressionStream(TStream& AStream);
  void DecompressinoToStream(TStream& ASrcStream, TStream& AToStream);

  static int ZlibLevel(TPqCompressLevel Level);

private:
  static QByteArray Inflate(TStream& ASrcStream);
};

// Writes the container of the bytes written to it into a target stream as they come, so the plain
// bytes never exist whole: the head is reserved at the target's position and filled in by Finish.
// Reading and moving are not possible; the position is the count of plain bytes written.
class TPqDeflateWriter : public TStream {
public:
  explicit TPqDeflateWriter(TStream& Target, TPqCompressLevel Level = pclDefault);
  ~TPqDeflateWriter() override;
  TPqDeflateWriter(const TPqDeflateWriter&) = delete;
  TPqDeflateWriter& operator=(const TPqDeflateWriter&) = delete;

  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  void SetSize(int64_t NewSize) override;
  int64_t GetSize() override { return FPlainSize; }
  // Ends the zlib stream and writes the plain size into the head; the target ends positioned at
  // the container's end. Nothing may be written afterwards.
  void Finish();

  struct TState;

private:
  void Deflate(int Flush);
  std::unique_ptr<TState> F;
  TStream& FTarget;
  int64_t FHead;
  int64_t FPlainSize = 0;
  bool FFinished = false;
};
