#pragma once
// The plain bytes of a compressed container (Int32 plain size, then one zlib stream), inflated as
// they are read: opening a large document holds a small window of it instead of all of it while
// its objects are built.
//
// The size is the container's plain size, so that readers may check counts against Remaining().
// A reader may seek back a little within what it read (peeking at a flag or a handle set); further
// back than the kept history raises EReadError, as damaged data does.
//
// Its readers take what is inflated ahead of the position straight from the window.
#include "base/ValueStream.h"
#include "platform/Classes.h"

#include <memory>

class TInflateStream final : public TStream, public TLendsReadAhead {
public:
  // Bytes kept behind the read position for seeking back, and the window they are part of.
  static constexpr int64_t History = 0x10000;
  static constexpr int64_t Window = 0x40000;

  // Reads the container's head at Source's position; Source must outlive the stream. Raises
  // EReadError for a plain size the rest of Source cannot hold.
  explicit TInflateStream(TStream& Source);
  ~TInflateStream() override;
  TInflateStream(const TInflateStream&) = delete;
  TInflateStream& operator=(const TInflateStream&) = delete;

  int64_t Read(void* Buffer, int64_t Count) override;
  // Read only: writing and resizing raise EWriteError.
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  void SetSize(int64_t NewSize) override;
  int64_t GetSize() override { return FSize; }
  TReadAhead& ReadAhead() override { return FAhead; }

private:
  // Makes at least one more plain byte available after FEnd, sliding the window first when full
  // (keeping the history behind Pos).
  void Produce(int64_t Pos);
  // The position: where the lent bytes start, or beyond all that is inflated after a seek ahead.
  int64_t Pos() const { return FStart + (FAhead.Next - FOut) + FBeyond; }
  void SetPos(int64_t Pos);

  struct TState;
  std::unique_ptr<TState> FState;
  TStream& FSource;
  int64_t FSize = 0;
  // Plain offsets of the window's first byte and of the byte after the last one inflated.
  int64_t FStart = 0;
  int64_t FEnd = 0;
  // The window, and what of it lies from the position to FEnd.
  char* FOut = nullptr;
  TReadAhead FAhead;
  // How far a seek went past FEnd (FAhead is then empty).
  int64_t FBeyond = 0;
};
