// The compressed container against bare zlib at the same level, both ways, on document-like bytes.
#include "BenchSupport.h"

#include "base/PqZlib.h"
#include "base/ValueStream.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Records as objects write them: names, texts in UTF-16, coordinates, colours, flags.
const QByteArray& DocumentBytes(int64_t Size) {
  // Keyed by size in bytes and kept for the whole process, so the benchmarks of one size share one
  // buffer. A std::map never moves its nodes, so a reference handed out earlier stays valid when
  // another size is added.
  static std::map<int64_t, QByteArray> cache;
  QByteArray& b = cache[Size];
  if (b.isEmpty()) {
    TMemoryStream ms;
    TPqWriterStream w(ms);
    // A fixed seed gives the same bytes in every run, so times from different runs are of the same
    // input.
    uint32_t seed = 7;
    int n = 0;
    while (ms.GetSize() < Size) {
      // Unsigned arithmetic wraps modulo 2^32. The first step gives 7 * 1664525 + 1013904223 =
      // 1025555898, so the first record holds road number 198 (% 300), the integer 698 (% 800) and
      // the float 229.8 (2298 / 10).
      seed = seed * 1664525 + 1013904223;
      w.WriteString(QStringLiteral("TPqFrame"));
      w.WriteString(QStringLiteral("서울특별시 종로구 세종대로 %1길 %2").arg(seed % 300).arg(n++));
      w.WriteInteger(int32_t(seed % 800));
      w.WriteInteger(int32_t((seed >> 8) % 1100));
      w.WriteFloat((seed % 3600) / 10.0);
      w.WriteInteger(int32_t(seed & 0xFFFFFF));
      w.WriteBoolean(seed & 1);
    }
    // The loop stops only after a whole record, which may run past Size. Cutting the tail makes
    // the length exact; the last record may end midway, which does no harm because the benchmarks
    // treat the data as plain bytes.
    ms.SetSize(Size);
    b = ms.Bytes();
  }
  return b;
}

void BM_ContainerCompress(benchmark::State& state) {
  // The argument counts MiB: 16 << 20 is 16777216 bytes.
  const QByteArray& plain = DocumentBytes(state.range(0) << 20);
  for (auto _ : state) {
    // Compress replaces the stream's contents with the container, so each iteration needs a new
    // stream; a reused one would have its own container compressed again.
    TMemoryStream ms(plain);
    TPqZlibStream::Compress(ms, pclDefault);
    benchmark::DoNotOptimize(ms.Memory());
  }
  // Throughput is counted in plain bytes, here and in the expanding benchmarks, so that the
  // figures of both directions and both sides can be compared.
  state.SetBytesProcessed(int64_t(state.iterations()) * plain.size());
}

void BM_ZlibCompress2(benchmark::State& state) {
  const QByteArray& plain = DocumentBytes(state.range(0) << 20);
  for (auto _ : state) {
    // n goes in as the buffer's capacity and comes out as the compressed length, so it is set anew
    // in each iteration. compressBound gives the worst case, for input that does not shrink.
    uLongf n = compressBound(uLong(plain.size()));
    QByteArray out(qsizetype(n), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(plain.constData()),
              uLong(plain.size()), Z_DEFAULT_COMPRESSION);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * plain.size());
}

void BM_ContainerExpand(benchmark::State& state) {
  const QByteArray& plain = DocumentBytes(state.range(0) << 20);
  TMemoryStream c(plain);
  TPqZlibStream::Compress(c, pclDefault);
  // Made once before the loop, so that only expanding is timed. Each iteration starts from this
  // copy because Decompression overwrites its stream.
  const QByteArray container = c.Bytes();
  for (auto _ : state) {
    TMemoryStream ms(container);
    TPqZlibStream::Decompression(ms);
    benchmark::DoNotOptimize(ms.Memory());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * plain.size());
}

void BM_ZlibUncompress(benchmark::State& state) {
  const QByteArray& plain = DocumentBytes(state.range(0) << 20);
  uLongf n = compressBound(uLong(plain.size()));
  QByteArray packed(qsizetype(n), Qt::Uninitialized);
  compress2(reinterpret_cast<Bytef*>(packed.data()), &n, reinterpret_cast<const Bytef*>(plain.constData()),
            uLong(plain.size()), Z_DEFAULT_COMPRESSION);
  // Drops the unused part of the worst-case buffer, so that packed.size() is the true stream
  // length passed to uncompress below.
  packed.resize(qsizetype(n));
  for (auto _ : state) {
    uLongf size = uLongf(plain.size());
    QByteArray out(plain.size(), Qt::Uninitialized);
    uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
               reinterpret_cast<const Bytef*>(packed.constData()), uLong(packed.size()));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * plain.size());
}

QByteArray BareInflate(const char* Packed, qsizetype Size, qsizetype PlainSize) {
  // PlainSize is the room uncompress may fill. A damaged stream, or one that needs more room,
  // gives an empty array, which the callers see as a mismatch with their non-empty plain bytes.
  uLongf size = uLongf(PlainSize);
  QByteArray out(PlainSize, Qt::Uninitialized);
  if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(Packed),
                 uLong(Size)) != Z_OK)
    return {};
  // A stream that inflates to fewer bytes must compare unequal by its length, not by whatever lies
  // in the uninitialized tail.
  out.resize(qsizetype(size));
  return out;
}

// Where the two sides' outputs part (empty: they agree). The container's stream must inflate with
// bare zlib to the plain bytes, and each side must expand its own output back to them; otherwise the
// times are of unlike work.
std::string SidesDiffer(const QByteArray& Plain) {
  TMemoryStream c(Plain);
  TPqZlibStream::Compress(c, pclDefault);
  const QByteArray container = c.Bytes();
  int32_t head = 0;
  // Must come before the four-byte copy and the size() - 4 below, which rely on the head being
  // there.
  if (container.size() < 4) return "the container has no head";
  std::memcpy(&head, container.constData(), 4);
  if (head != Plain.size()) return "the container's head does not hold the plain size";
  if (BareInflate(container.constData() + 4, container.size() - 4, Plain.size()) != Plain)
    return "the container's stream does not inflate to the plain bytes";
  TMemoryStream back(container);
  TPqZlibStream::Decompression(back);
  if (back.Bytes() != Plain) return "the container does not expand to the plain bytes";
  uLongf n = compressBound(uLong(Plain.size()));
  QByteArray packed(qsizetype(n), Qt::Uninitialized);
  compress2(reinterpret_cast<Bytef*>(packed.data()), &n, reinterpret_cast<const Bytef*>(Plain.constData()),
            uLong(Plain.size()), Z_DEFAULT_COMPRESSION);
  if (BareInflate(packed.constData(), qsizetype(n), Plain.size()) != Plain)
    return "bare zlib does not expand to the plain bytes";
  std::printf("%lld plain bytes: both sides inflate to them (container %lld bytes, bare zlib %lld)\n",
              static_cast<long long>(Plain.size()), static_cast<long long>(container.size()),
              static_cast<long long>(n));
  return {};
}

// Both ways in one loop, taking turns at going first, so that the ratio to bare zlib survives a
// busy machine; the medians of the rounds are set against each other. Bare zlib allocates its
// output afresh in every round as the container does: a buffer touched before timing would spare
// the floor the page faults that the program pays. Every round's outputs are checked after its
// times are taken.
void BM_RatioToBareZlib(benchmark::State& state) {
  const QByteArray& plain = DocumentBytes(state.range(0) << 20);
  // Runs before any timing: when the sides disagree, the reason is printed and no ratio is
  // reported.
  if (const std::string differ = SidesDiffer(plain); !differ.empty()) {
    std::printf("no ratio: %s\n", differ.c_str());
    state.SkipWithError(differ.c_str());
    return;
  }
  TTurns compress, expand;
  for (auto _ : state) {
    // Declared outside the lambdas because expanding uses what compressing left: the container in
    // ms, and the stream in packed with its length in n. The compress round must therefore come
    // first.
    std::unique_ptr<TMemoryStream> ms;
    uLongf n = 0, size = 0;
    QByteArray packed, out;
    // Starts as an error, so that only a successful uncompress lets the round pass.
    int bare = Z_DATA_ERROR;
    compress.Round(
        [&] {
          const auto t0 = Clock::now();
          ms = std::make_unique<TMemoryStream>(plain);
          TPqZlibStream::Compress(*ms, pclDefault);
          return Seconds(t0, Clock::now());
        },
        [&] {
          const auto t0 = Clock::now();
          n = compressBound(uLong(plain.size()));
          packed = QByteArray(qsizetype(n), Qt::Uninitialized);
          compress2(reinterpret_cast<Bytef*>(packed.data()), &n,
                    reinterpret_cast<const Bytef*>(plain.constData()), uLong(plain.size()),
                    Z_DEFAULT_COMPRESSION);
          return Seconds(t0, Clock::now());
        });
    expand.Round(
        [&] {
          const auto t0 = Clock::now();
          // Expanding must start at the container's head, wherever compressing left the position.
          ms->SetPosition(0);
          TPqZlibStream::Decompression(*ms);
          return Seconds(t0, Clock::now());
        },
        [&] {
          const auto t0 = Clock::now();
          size = uLongf(plain.size());
          out = QByteArray(plain.size(), Qt::Uninitialized);
          // packed still has its worst-case size, so n, which compress2 set to the true length, is
          // passed instead.
          bare = uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                            reinterpret_cast<const Bytef*>(packed.constData()), n);
          return Seconds(t0, Clock::now());
        });
    benchmark::DoNotOptimize(out.data());
    state.PauseTiming();
    // out always has the plain size, so size is checked too: it shows a stream that inflated to
    // less.
    const bool same = bare == Z_OK && qsizetype(size) == plain.size() && out == plain && ms->Bytes() == plain;
    state.ResumeTiming();
    if (!same) {
      state.SkipWithError("a round's output does not expand to the plain bytes");
      return;
    }
  }
  state.counters["rounds"] = double(compress.Program.size());
  state.counters["compress_ratio"] = compress.Ratio();
  state.counters["expand_ratio"] = expand.Ratio();
}

} // namespace

BENCHMARK(BM_ContainerCompress)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibCompress2)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContainerExpand)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibUncompress)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);

// A fixed, odd number of rounds makes the median the time of one real round.
BENCHMARK(BM_RatioToBareZlib)->Arg(1)->Arg(16)->Arg(64)->Iterations(11)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
