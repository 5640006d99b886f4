#include "base/PqZlib.h"

#include <QtEndian>
#include <vector>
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
  TMemoryStream out;
  {
    TPqDeflateWriter writer(out, CompressLevel);
    if (auto* mem = dynamic_cast<TMemoryStream*>(&AStream)) {
      writer.WriteBuffer(mem->Bytes().constData(), size);
    } else {
      QByteArray block;
      for (int64_t done = 0; done < size;) {
        const int64_t n = std::min(BlockSize, size - done);
        block.resize(n);
        AStream.SetPosition(done);
        AStream.ReadBuffer(block.data(), n);
        writer.WriteBuffer(block.constData(), n);
        done += n;
      }
    }
    writer.Finish();
  }
  ReplaceContent(AStream, out.Bytes());
}

// ---- the container written as it comes

// Setting deflate up allocates and clears about a quarter of a megabyte; undo writes a small
// container for every object a command touches, so finished states are kept per thread and reset
// for the next container instead (the output is the same as from a fresh state).
struct TPqDeflateWriter::TState {
  explicit TState(int ALevel) : Level(ALevel) {
    if (deflateInit2(&Zs, Level, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
      throw EZCompressionError(QString::fromLatin1(zError(Z_STREAM_ERROR)));
    Out.resize(64 * 1024);
  }
  ~TState() { deflateEnd(&Zs); }
  TState(const TState&) = delete;
  TState& operator=(const TState&) = delete;
  z_stream Zs{};
  int Level;
  // deflate's output collects here and goes to the target in large writes.
  QByteArray Out;
};

namespace {

thread_local std::vector<std::unique_ptr<TPqDeflateWriter::TState>> IdleStates;

std::unique_ptr<TPqDeflateWriter::TState> TakeState(int Level) {
  for (auto it = IdleStates.begin(); it != IdleStates.end(); ++it)
    if ((*it)->Level == Level) {
      std::unique_ptr<TPqDeflateWriter::TState> s = std::move(*it);
      IdleStates.erase(it);
      if (deflateReset(&s->Zs) == Z_OK) return s;
      break;
    }
  return std::make_unique<TPqDeflateWriter::TState>(Level);
}

void GiveBack(std::unique_ptr<TPqDeflateWriter::TState> State) {
  // A writer inside another's target is the deepest nesting there is.
  if (State && IdleStates.size() < 4) IdleStates.push_back(std::move(State));
}

} // namespace

TPqDeflateWriter::TPqDeflateWriter(TStream& Target, TPqCompressLevel Level)
    : F(TakeState(TPqZlibStream::ZlibLevel(Level))), FTarget(Target), FHead(Target.GetPosition()) {
  const unsigned char head[4] = {0, 0, 0, 0};
  try {
    FTarget.WriteBuffer(head, 4);
  } catch (...) {
    GiveBack(std::move(F));
    throw;
  }
}

TPqDeflateWriter::~TPqDeflateWriter() {
  GiveBack(std::move(F));
}

int64_t TPqDeflateWriter::Read(void*, int64_t) {
  return 0;
}

void TPqDeflateWriter::Deflate(int Flush) {
  z_stream& zs = F->Zs;
  for (;;) {
    zs.next_out = reinterpret_cast<Bytef*>(F->Out.data());
    zs.avail_out = uInt(F->Out.size());
    const int rc = deflate(&zs, Flush);
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
      throw EZCompressionError(QString::fromLatin1(zError(rc)));
    const int64_t made = F->Out.size() - int64_t(zs.avail_out);
    if (made > 0) FTarget.WriteBuffer(F->Out.constData(), made);
    if (rc == Z_STREAM_END) return;
    // Output room left over means deflate has taken all the input it can for now.
    if (zs.avail_out != 0 && zs.avail_in == 0 && Flush == Z_NO_FLUSH) return;
  }
}

int64_t TPqDeflateWriter::Write(const void* Buffer, int64_t Count) {
  if (FFinished) throw EZCompressionError(QStringLiteral("The container is already finished"));
  if (Count <= 0) return 0;
  // The head holds the plain size in 32 bits.
  if (FPlainSize + Count > INT32_MAX)
    throw EZCompressionError(QStringLiteral("The content is too large to be compressed"));
  F->Zs.next_in = static_cast<const Bytef*>(Buffer);
  F->Zs.avail_in = uInt(Count);
  Deflate(Z_NO_FLUSH);
  FPlainSize += Count;
  return Count;
}

int64_t TPqDeflateWriter::Seek(int64_t Offset, TSeekOrigin Origin) {
  if ((Origin == soCurrent || Origin == soEnd) && Offset == 0) return FPlainSize;
  if (Origin == soBeginning && Offset == FPlainSize) return FPlainSize;
  throw EZCompressionError(QStringLiteral("A container being written cannot be moved in"));
}

void TPqDeflateWriter::SetSize(int64_t) {
  throw EZCompressionError(QStringLiteral("A container being written cannot be resized"));
}

void TPqDeflateWriter::Finish() {
  if (FFinished) return;
  F->Zs.next_in = nullptr;
  F->Zs.avail_in = 0;
  Deflate(Z_FINISH);
  FFinished = true;
  const int64_t end = FTarget.GetPosition();
  unsigned char head[4];
  qToLittleEndian(int32_t(FPlainSize), head);
  FTarget.SetPosition(FHead);
  FTarget.WriteBuffer(head, 4);
  FTarget.SetPosition(end);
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
