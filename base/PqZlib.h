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
