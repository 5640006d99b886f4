#include "base/PqZlib.h"

#include <QtEndian>
#define ZLIB_CONST
#include <zlib.h>

namespace {

constexpr int64_t BlockSize = 0x100000;
// Deflate cannot expand data by more than about 1032:1, so a plain size beyond that ratio to what
// the stream still holds comes from damage and is refused before anything is allocated.
constexpr int64_t MaxRatio = 1032;

[[noreturn]] void ReadError() {
  throw EReadError(QString::fromLatin1(SReadError));
}

// Hands the plain bytes to Target, sharing them when Target is a memory stream.
void ReplaceContent(TStream& Target, const QByteArray& Plain) {
  if (auto* ms = dynamic_cast<TMemoryStream*>(&Target)) {
    ms->SetBytes(Plain);
    ms->Seek(0, soEnd);
    return;
  }
  Target.SetSize(0);
  Target.SetPosition(0);
  Target.WriteBuffer(Plain.constData(), Plain.size());
}

} // namespace

int TPqZlibStream::ZlibLevel(TPqCompressLevel Level) {
  switch (Level) {
  case pclNone:
    return 0;
  case pclFastest:
    return 1;
  case pclMax:
    return 9;
  case pclDefault:
    break;
  }
  return Z_DEFAULT_COMPRESSION;
}

void TPqZlibStream::Compress(TStream& AStream, TPqCompressLevel ALevel) {
  TPqZlibStream z;
  z.CompressLevel = ALevel;
  z.CompressStream(AStream);
}

void TPqZlibStream::Decompression(TStream& AStream) {
  TPqZlibStream z;
  z.DecompressionStream(AStream);
}

void TPqZlibStream::DecompressionTo(TStream& ASrcStream, TStream& AToStream) {
  TPqZlibStream z;
  z.DecompressinoToStream(ASrcStream, AToStream);
}

void TPqZlibStream::CompressStream(TStream& AStream) {
  const int64_t size = AStream.GetSize();
  if (size > INT32_MAX) throw EZCompressionError(QStringLiteral("The content is too large to be compressed"));

  z_stream zs{};
  if (deflateInit2(&zs, ZlibLevel(CompressLevel), Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw EZCompressionError(QString::fromLatin1(zError(Z_STREAM_ERROR)));
  // The container: four bytes of size, then the zlib stream, grown as deflate produces it.
  QByteArray out;
  out.resize(4 + qsizetype(deflateBound(&zs, uLong(size))));
  qToLittleEndian(int32_t(size), out.data());
  zs.next_out = reinterpret_cast<Bytef*>(out.data()) + 4;
  zs.avail_out = uInt(out.size() - 4);

  auto* mem = dynamic_cast<TMemoryStream*>(&AStream);
  QByteArray block;
  int64_t done = 0;
  int rc = Z_OK;
  try {
    while (rc != Z_STREAM_END) {
      if (zs.avail_in == 0 && done < size) {
        const int64_t n = std::min(BlockSize, size - done);
        if (mem) {
          zs.next_in = reinterpret_cast<const Bytef*>(mem->Bytes().constData() + done);
        } else {
          block.resize(n);
          AStream.SetPosition(done);
          AStream.ReadBuffer(block.data(), n);
          zs.next_in = reinterpret_cast<Bytef*>(block.data());
        }
        zs.avail_in = uInt(n);
        done += n;
      }
      if (zs.avail_out == 0) {
        const qsizetype used = out.size();
        out.resize(used + BlockSize);
        zs.next_out = reinterpret_cast<Bytef*>(out.data()) + used;
        zs.avail_out = uInt(BlockSize);
      }
      rc = deflate(&zs, done == size && zs.avail_in == 0 ? Z_FINISH : Z_NO_FLUSH);
      if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
        throw EZCompressionError(QString::fromLatin1(zError(rc)));
    }
  } catch (...) {
    deflateEnd(&zs);
    throw;
  }
  out.resize(qsizetype(4 + zs.total_out));
  out.squeeze();
  deflateEnd(&zs);
  ReplaceContent(AStream, out);
}

QByteArray TPqZlibStream::Inflate(TStream& ASrcStream) {
  unsigned char head[4];
  ASrcStream.ReadBuffer(head, 4);
  const int32_t plainSize = qFromLittleEndian<int32_t>(head);
  const int64_t available = ASrcStream.Remaining();
  if (plainSize < 0 || int64_t(plainSize) > available * MaxRatio + 16) ReadError();

  QByteArray plain(plainSize, Qt::Uninitialized);
  z_stream zs{};
  if (inflateInit2(&zs, 15) != Z_OK) throw EZDecompressionError(QString::fromLatin1(zError(Z_STREAM_ERROR)));
  zs.next_out = reinterpret_cast<Bytef*>(plain.data());
  zs.avail_out = uInt(plainSize);
  auto* mem = dynamic_cast<TMemoryStream*>(&ASrcStream);
  QByteArray block;
  try {
    while (zs.avail_out > 0) {
      if (zs.avail_in == 0) {
        const int64_t n = std::min(BlockSize, ASrcStream.Remaining());
        if (n <= 0) ReadError(); // the data ends before the plain size is reached
        if (mem) {
          zs.next_in = reinterpret_cast<const Bytef*>(mem->Bytes().constData() + mem->GetPosition());
          mem->Seek(n, soCurrent);
        } else {
          block.resize(n);
          ASrcStream.ReadBuffer(block.data(), n);
          zs.next_in = reinterpret_cast<Bytef*>(block.data());
        }
        zs.avail_in = uInt(n);
      }
      const int rc = inflate(&zs, Z_NO_FLUSH);
      if (rc == Z_STREAM_END) {
        if (zs.avail_out > 0) ReadError();
        break;
      }
      if (rc == Z_NEED_DICT) throw EZDecompressionError(QString::fromLatin1(zError(Z_DATA_ERROR)));
      if (rc != Z_OK && rc != Z_BUF_ERROR) throw EZDecompressionError(QString::fromLatin1(zError(rc)));
    }
  } catch (...) {
    inflateEnd(&zs);
    throw;
  }
  inflateEnd(&zs);
  return plain;
}

void TPqZlibStream::DecompressionStream(TStream& AStream) {
  // The plain bytes are complete before the stream is touched, so a failure leaves it as it was.
  const QByteArray plain = Inflate(AStream);
  ReplaceContent(AStream, plain);
}

void TPqZlibStream::DecompressinoToStream(TStream& ASrcStream, TStream& AToStream) {
  const QByteArray plain = Inflate(ASrcStream);
  ReplaceContent(AToStream, plain);
}
