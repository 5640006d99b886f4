#include "document/InflateStream.h"
#include "base/PqZlib.h"

#include <QByteArray>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#define ZLIB_CONST
#include <zlib.h>

namespace {

constexpr int64_t InputBlock = 0x10000;
// Deflate cannot expand data by more than about 1032:1: a plain size beyond that ratio to what the
// source still holds comes from damage and is refused before anything is inflated.
constexpr int64_t MaxRatio = 1032;

[[noreturn]] void ReadError() {
  throw EReadError(QString::fromLatin1(SReadError));
}

} // namespace

struct TInflateStream::TState {
  z_stream Z{};
  bool Open = false;
  std::unique_ptr<char[]> Out{new char[Window]};
  // The source's bytes when it is a memory stream (read in place), else a block copied from it.
  TMemoryStream* Memory = nullptr;
  QByteArray In;
};

TInflateStream::TInflateStream(TStream& Source) : FState(std::make_unique<TState>()), FSource(Source) {
  unsigned char head[4];
  Source.ReadBuffer(head, 4);
  const int32_t plainSize = qFromLittleEndian<int32_t>(head);
  if (plainSize < 0 || int64_t(plainSize) > Source.Remaining() * MaxRatio + 16) ReadError();
  FSize = plainSize;
  if (inflateInit2(&FState->Z, 15) != Z_OK)
    throw EZDecompressionError(QString::fromLatin1(zError(Z_STREAM_ERROR)));
  FState->Open = true;
  FState->Memory = dynamic_cast<TMemoryStream*>(&Source);
  FOut = FState->Out.get();
  FAhead = {FOut, FOut};
}

TInflateStream::~TInflateStream() {
  if (FState->Open) inflateEnd(&FState->Z);
}

void TInflateStream::SetPos(int64_t Pos) {
  const int64_t inWindow = std::min(Pos, FEnd);
  FAhead = {FOut + (inWindow - FStart), FOut + (FEnd - FStart)};
  FBeyond = Pos - inWindow;
}

void TInflateStream::Produce(int64_t Pos) {
  TState& s = *FState;
  if (FEnd - FStart == Window) {
    // Keep what lies behind the position up to the history, and what lies ahead of it.
    const int64_t keepFrom = std::max(FStart, std::min(Pos, FEnd) - History);
    std::memmove(s.Out.get(), s.Out.get() + (keepFrom - FStart), size_t(FEnd - keepFrom));
    FStart = keepFrom;
  }
  z_stream& z = s.Z;
  z.next_out = reinterpret_cast<Bytef*>(s.Out.get() + (FEnd - FStart));
  z.avail_out = uInt(std::min(Window - (FEnd - FStart), FSize - FEnd));
  const uInt room = z.avail_out;
  while (z.avail_out == room) {
    if (z.avail_in == 0) {
      // The data ends before the plain size is reached.
      const int64_t n = std::min(InputBlock, FSource.Remaining());
      if (n <= 0) ReadError();
      if (s.Memory) {
        z.next_in = reinterpret_cast<const Bytef*>(s.Memory->Bytes().constData() + s.Memory->GetPosition());
        s.Memory->Seek(n, soCurrent);
      } else {
        s.In.resize(n);
        FSource.ReadBuffer(s.In.data(), n);
        z.next_in = reinterpret_cast<const Bytef*>(s.In.constData());
      }
      z.avail_in = uInt(n);
    }
    const int rc = inflate(&z, Z_NO_FLUSH);
    if (rc == Z_STREAM_END) {
      if (FEnd + (room - z.avail_out) < FSize) ReadError();
      break;
    }
    if (rc == Z_NEED_DICT) throw EZDecompressionError(QString::fromLatin1(zError(Z_DATA_ERROR)));
    if (rc != Z_OK && rc != Z_BUF_ERROR) throw EZDecompressionError(QString::fromLatin1(zError(rc)));
  }
  FEnd += room - z.avail_out;
}

int64_t TInflateStream::Read(void* Buffer, int64_t Count) {
  auto* to = static_cast<char*>(Buffer);
  int64_t done = 0;
  int64_t pos = Pos();
  // Whatever ends the read, the lent bytes start at the position again.
  struct TKeep {
    TInflateStream& S;
    int64_t& Pos;
    ~TKeep() { S.SetPos(Pos); }
  } keep{*this, pos};
  while (done < Count && pos < FSize) {
    if (pos >= FEnd) {
      Produce(pos);
      continue;
    }
    const int64_t n = std::min(Count - done, FEnd - pos);
    std::memcpy(to + done, FOut + (pos - FStart), size_t(n));
    done += n;
    pos += n;
  }
  return done;
}

int64_t TInflateStream::Write(const void*, int64_t) {
  throw EWriteError(QString::fromLatin1(SWriteError));
}

void TInflateStream::SetSize(int64_t) {
  throw EWriteError(QString::fromLatin1(SWriteError));
}

int64_t TInflateStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  const int64_t base = Origin == soBeginning ? 0 : Origin == soCurrent ? Pos() : FSize;
  const int64_t to = std::max<int64_t>(0, base + Offset);
  // What was slid out of the window cannot be had again without inflating from the start.
  if (to < FStart) ReadError();
  SetPos(to);
  return to;
}
