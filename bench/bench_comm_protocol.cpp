// Throughput of the V3 payload codec and of the frame writers and readers.
// Goals: codec at least 50 MB/s each way on logger-like data, framing at
// least 200 MB/s.  Rates are of payload bytes (the uncompressed side).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "comm/codec.h"
#include "comm/strategy_v1.h"
#include "comm/strategy_v2.h"
#include "comm/strategy_v3.h"

namespace tavrilon {
namespace {

// Blocks of a recording as a logger sends them: 12-byte samples with a
// running time, slowly drifting temperature and humidity, a status byte and
// now and then an acceleration peak.
Bytes LoggerBlock(size_t size, unsigned seed) {
  std::mt19937 rng(seed);
  Bytes b;
  b.reserve(size + 12);
  uint32_t time = 0x5A3C1000;
  int temp = 215, hum = 480;
  while (b.size() < size) {
    time += 60;
    temp += int(rng() % 3) - 1;
    hum += int(rng() % 5) - 2;
    uint16_t acc = (rng() % 16 == 0) ? uint16_t(rng() % 4000) : 0;
    uint8_t rec[12] = {uint8_t(time),     uint8_t(time >> 8), uint8_t(time >> 16),
                       uint8_t(time >> 24), uint8_t(temp),    uint8_t(temp >> 8),
                       uint8_t(hum),      uint8_t(hum >> 8),  uint8_t(acc),
                       uint8_t(acc >> 8), 0x01,               0x00};
    b.insert(b.end(), rec, rec + sizeof rec);
  }
  b.resize(size);
  return b;
}

void BM_CodecCompress(benchmark::State& state) {
  Bytes block = LoggerBlock(size_t(state.range(0)), 1);
  TCodec codec;
  Bytes out;
  for (auto _ : state) {
    bool done = codec.Compress(block, out);
    benchmark::DoNotOptimize(done);
    benchmark::DoNotOptimize(out.data());
  }
  codec.Compress(block, out);
  state.counters["ratio%"] = 100.0 * double(out.size()) / double(block.size());
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(block.size()));
}
BENCHMARK(BM_CodecCompress)->Arg(1024)->Arg(4095);

void BM_CodecDecompress(benchmark::State& state) {
  Bytes block = LoggerBlock(size_t(state.range(0)), 1);
  TCodec codec;
  Bytes coded;
  if (!codec.Compress(block, coded)) {
    state.SkipWithError("block did not compress");
    return;
  }
  for (auto _ : state) {
    Bytes plain = codec.Decompress(coded);
    benchmark::DoNotOptimize(plain.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(block.size()));
}
BENCHMARK(BM_CodecDecompress)->Arg(1024)->Arg(4095);

// The same, over a run of different blocks as a transfer sends them: with one
// block over and over, the processor learns the coder's branches by heart and
// the rates come out higher than a real transfer sees.
constexpr unsigned kRun = 16;

void BM_CodecCompressVaried(benchmark::State& state) {
  std::vector<Bytes> blocks;
  for (unsigned k = 0; k < kRun; ++k) blocks.push_back(LoggerBlock(size_t(state.range(0)), 10 + k));
  TCodec codec;
  Bytes out;
  size_t k = 0;
  for (auto _ : state) {
    bool done = codec.Compress(blocks[k++ % kRun], out);
    benchmark::DoNotOptimize(done);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_CodecCompressVaried)->Arg(1024)->Arg(4095);

void BM_CodecDecompressVaried(benchmark::State& state) {
  TCodec codec;
  std::vector<Bytes> coded(kRun);
  for (unsigned k = 0; k < kRun; ++k) {
    if (!codec.Compress(LoggerBlock(size_t(state.range(0)), 10 + k), coded[k])) {
      state.SkipWithError("block did not compress");
      return;
    }
  }
  size_t k = 0;
  for (auto _ : state) {
    Bytes plain = codec.Decompress(coded[k++ % kRun]);
    benchmark::DoNotOptimize(plain.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_CodecDecompressVaried)->Arg(1024)->Arg(4095);

template <typename P>
void BM_FrameEncode(benchmark::State& state) {
  P p;
  TPDU unit(TPDUCode::pcData, LoggerBlock(size_t(state.range(0)), 2), 17);
  for (auto _ : state) {
    Bytes frame = p.Encode(unit);
    benchmark::DoNotOptimize(frame.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK_TEMPLATE(BM_FrameEncode, TStrategyV1)->Arg(1024);
BENCHMARK_TEMPLATE(BM_FrameEncode, TStrategyV2)->Arg(1024)->Arg(4095);
BENCHMARK_TEMPLATE(BM_FrameEncode, TStrategyV3)->Arg(1024)->Arg(4095);

template <typename P>
void BM_FrameDecode(benchmark::State& state) {
  P p;
  TPDU unit(TPDUCode::pcData, LoggerBlock(size_t(state.range(0)), 3), 17);
  Bytes frame = p.Encode(unit);
  for (auto _ : state) {
    auto back = p.Decode(frame, false);
    benchmark::DoNotOptimize(back);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK_TEMPLATE(BM_FrameDecode, TStrategyV1)->Arg(1024);
BENCHMARK_TEMPLATE(BM_FrameDecode, TStrategyV2)->Arg(1024)->Arg(4095);
BENCHMARK_TEMPLATE(BM_FrameDecode, TStrategyV3)->Arg(1024)->Arg(4095);

// V3 with compression on: coding plus framing, both directions.
void BM_FrameV3CompressedRoundTrip(benchmark::State& state) {
  TStrategyV3 tx, rx;
  tx.SetCompressTX(true);
  Bytes block = LoggerBlock(size_t(state.range(0)), 4);
  for (auto _ : state) {
    TPDU unit(TPDUCode::pcData, block, 17);
    Bytes frame = tx.Encode(unit);
    auto back = rx.Decode(frame, false);
    benchmark::DoNotOptimize(back);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_FrameV3CompressedRoundTrip)->Arg(1024);

}  // namespace
}  // namespace tavrilon

BENCHMARK_MAIN();
