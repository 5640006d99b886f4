// The compressed container against bare zlib at the same level, both ways, on document-like bytes.
#include "base/PqZlib.h"
#include "base/ValueStream.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>

namespace {

// Records as objects write them: names, texts in UTF-16, coordinates, colours, flags.
const QByteArray& DocumentBytes(int64_t Size) {
  static std::map<int64_t, QByteArray> cache;
  QByteArray& b = cache[Size];
  if (b.isEmpty()) {
    TMemoryStream ms;
    TPqWriterStream w(ms);
    uint32_t seed = 7;
    int n = 0;
    while (ms.GetSize() < Size) {
      seed = seed * 1664525 + 1013904223;
      w.WriteString(QStringLiteral("TPqFrame"));
      w.WriteString(QStringLiteral("서울특별시 종로구 세종대로 %1길 %2").arg(seed % 300).arg(n++));
      w.WriteInteger(int32_t(seed % 800));
      w.WriteInteger(int32_t((seed >> 8) % 1100));
      w.WriteFloat((seed % 3600) / 10.0);
      w.WriteInteger(int32_t(seed & 0xFFFFFF));
      w.WriteBoolean(seed & 1);
    }
    ms.SetSize(Size);
    b = ms.Bytes();
  }
  return b;
}

void BM_ContainerCompress(benchmark::State& state) {
  const QByteArray& plain = DocumentBytes(state.range(0) << 20);
  for (auto _ : state) {
    TMemoryStream ms(plain);
    TPqZlibStream::Compress(ms, pclDefault);
    benchmark::DoNotOptimize(ms.Memory());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * plain.size());
}

void BM_ZlibCompress2(benchmark::State& state) {
  const QByteArray& plain = DocumentBytes(state.range(0) << 20);
  for (auto _ : state) {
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

// Both ways in one loop, alternating, so that the ratio to bare zlib survives a busy machine.
void BM_RatioToBareZlib(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const QByteArray& plain = DocumentBytes(state.range(0) << 20);
  double containerIn = 0, bareIn = 0, containerOut = 0, bareOut = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    TMemoryStream ms(plain);
    TPqZlibStream::Compress(ms, pclDefault);
    auto t1 = Clock::now();
    uLongf n = compressBound(uLong(plain.size()));
    QByteArray packed(qsizetype(n), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef*>(packed.data()), &n, reinterpret_cast<const Bytef*>(plain.constData()),
              uLong(plain.size()), Z_DEFAULT_COMPRESSION);
    auto t2 = Clock::now();
    ms.SetPosition(0);
    TPqZlibStream::Decompression(ms);
    auto t3 = Clock::now();
    uLongf size = uLongf(plain.size());
    QByteArray out(plain.size(), Qt::Uninitialized);
    uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
               reinterpret_cast<const Bytef*>(packed.constData()), n);
    auto t4 = Clock::now();
    benchmark::DoNotOptimize(out.data());
    containerIn += std::chrono::duration<double>(t1 - t0).count();
    bareIn += std::chrono::duration<double>(t2 - t1).count();
    containerOut += std::chrono::duration<double>(t3 - t2).count();
    bareOut += std::chrono::duration<double>(t4 - t3).count();
  }
  state.counters["compress_ratio"] = containerIn / bareIn;
  state.counters["expand_ratio"] = containerOut / bareOut;
}

} // namespace

BENCHMARK(BM_ContainerCompress)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibCompress2)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContainerExpand)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibUncompress)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_RatioToBareZlib)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
