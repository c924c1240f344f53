// The recording store on a generated 16 MiB recording with its sibling files:
// full load, CSV export, FindClosest on 2 million rows and FindMax.  The load
// is also measured on a recording in block versions the older loader reads,
// with both loaders, and the parse alone shows the parser's part of a load.
// Goals: load at least 100 MB/s with a peak memory of at most 8 times the file
// size; CSV export at least 100 MB/s written; FindClosest under 10 us.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "datamodel/data_parser.h"
#include "datamodel/recording/tr_data_db.h"
#include "foundation/tr_settings.h"
#include "foundation/user_interaction.h"
#include "bench_support.h"
#include "recording_builder/recording_builder.h"

namespace tavrilon {
namespace {

struct Recording {
  std::string dat;
  size_t bytes = 0;  // the recording and its siblings
  std::string older;  // a recording both loaders read
  size_t olderBytes = 0;
};

const Recording& TheRecording() {
  static Recording r = [] {
    SetUserInteraction(std::make_shared<bench::QuietDialogs>());
    char tmpl[] = "/tmp/bench-store-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    auto rec = recording::MakeRecording(16u << 20, 1);
    Recording out;
    out.older = dir + "/OLDER.DAT";
    const Bytes older = recording::MakeOlderRecording(16u << 20);
    bench::WriteFile(out.older, older);
    out.olderBytes = older.size();
    out.dat = dir + "/BENCH.DAT";
    bench::WriteFile(out.dat, rec.dat);
    bench::WriteFile(dir + "/BENCH.STA", rec.sta);
    bench::WriteFile(dir + "/BENCH.REM", rec.rem);
    out.bytes = rec.dat.size() + rec.sta.size() + rec.rem.size();
    return out;
  }();
  return r;
}

constexpr const char* kSiblings = ".DAT .PAR .INI .STA .REM";

long ReadStatusKb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string k = key;
  while (std::getline(in, line))
    if (line.rfind(k, 0) == 0) return std::strtol(line.c_str() + k.size(), nullptr, 10);
  return 0;
}

// Resets the peak resident size to the current one.
void ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
}

// Arg 0: the builder's recording with its siblings (new parser); 1: the
// older-format recording with the new parser; 2: the same with the older loader.
// Args 3 to 5: the same loads told their progress as a worker tells it (two
// relaxed atomics), which should cost nothing measurable.
void BM_LoadStore(benchmark::State& state) {
  const Recording& r = TheRecording();
  const int mode = static_cast<int>(state.range(0)) % 3;
  std::atomic<int64_t> done{0};
  std::atomic<bool> cancel{false};
  LoadProgressFn progress;
  if (state.range(0) >= 3)
    progress = [&](int64_t d, int64_t) {
      done.store(d, std::memory_order_relaxed);
      return !cancel.load(std::memory_order_relaxed);
    };
  TTRSettings::UseNewDataParser = mode != 2;
  const std::string& file = mode == 0 ? r.dat : r.older;
  const size_t bytes = mode == 0 ? r.bytes : r.olderBytes;
  double peakRatio = 0;
  int rows = 0;
  for (auto _ : state) {
    ResetPeak();
    const long base = ReadStatusKb("VmRSS:");
    auto db = std::make_unique<TTRDataDB>(file, false, mode == 0 ? kSiblings : "", false, progress);
    rows = db->Count();
    benchmark::DoNotOptimize(rows);
    const long peak = ReadStatusKb("VmHWM:");
    peakRatio = std::max(peakRatio, (peak - base) * 1024.0 / static_cast<double>(bytes));
    // Freeing the store is not part of the load.
    state.PauseTiming();
    db.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  // The goals are stated in decimal megabytes per second.
  state.counters["MB_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * bytes) / 1e6, benchmark::Counter::kIsRate);
  state.counters["rows"] = rows;
  state.counters["peak_x_file"] = peakRatio;
  TTRSettings::UseNewDataParser = true;
}
BENCHMARK(BM_LoadStore)->DenseRange(0, 5)->ArgName("file")->Unit(benchmark::kMillisecond)->UseRealTime();

// The parse into data items alone (the part of a load that is not the store's).
void BM_ParseOnly(benchmark::State& state) {
  const Recording& r = TheRecording();
  for (auto _ : state) {
    IDataInterface data = NewDataSetFromFile(r.dat);
    benchmark::DoNotOptimize(data->Count());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * r.bytes));
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CsvExport(benchmark::State& state) {
  const Recording& r = TheRecording();
  TTRDataDB db(r.dat, false, kSiblings, false);
  db.SetGScaleFact(db.GetARF());
  const std::string out = r.dat + ".csv";
  int64_t written = 0;
  for (auto _ : state) {
    db.SaveTo(out, nullptr);
    written += static_cast<int64_t>(std::filesystem::file_size(out));
  }
  state.SetBytesProcessed(written);
  state.counters["MB_per_s"] = benchmark::Counter(static_cast<double>(written) / 1e6, benchmark::Counter::kIsRate);
  state.counters["rows"] = db.Count();
  std::filesystem::remove(out);
}
BENCHMARK(BM_CsvExport)->Unit(benchmark::kMillisecond)->UseRealTime();

// A store of 2 million rows, one temperature each and an event every tenth.
TTRDataDB& TwoMillionRows() {
  static TTRDataDB* db = [] {
    auto* d = new TTRDataDB();
    const TDateTime t0 = 45352.0;
    for (int i = 0; i < 2000000; ++i) {
      TDataEntry row = d->FindEntry(t0 + i / 1440.0, true, d->Count());
      row.AddTemperatureEntry().set_temp(static_cast<int16_t>(i % 500));
      if (i % 10 == 0) row.AddAccEntry().set_length(i % 100);
    }
    return d;
  }();
  return *db;
}

void BM_FindClosest(benchmark::State& state) {
  TTRDataDB& db = TwoMillionRows();
  const TDEVset ds = state.range(0) ? DS(TValidTypes::dsACC) : DS(TValidTypes::dsTEMP);
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> at(45352.0, 45352.0 + 2000000 / 1440.0);
  db.FindClosest(ds, at(rng), 0);  // builds the time index
  for (auto _ : state) benchmark::DoNotOptimize(db.FindClosest(ds, at(rng), state.range(0) ? 50 : 0));
  state.counters["rows"] = db.Count();
}
BENCHMARK(BM_FindClosest)->Arg(0)->Arg(1)->ArgName("acc")->Unit(benchmark::kMicrosecond);

void BM_FindMax(benchmark::State& state) {
  const Recording& r = TheRecording();
  static TTRDataDB* db = new TTRDataDB(r.dat, false, kSiblings, false);
  TEntryCompare opt;
  opt.what = 1;
  opt.abs = true;
  const TDEVset ds = state.range(0) ? DS(TValidTypes::dsACC) : DS(TValidTypes::dsMOIST);
  for (auto _ : state) benchmark::DoNotOptimize(db->FindMax(ds, &opt));
  state.counters["values"] = db->Rows().ChainCount(state.range(0) ? TValidTypes::dsACC : TValidTypes::dsMOIST);
}
BENCHMARK(BM_FindMax)->Arg(0)->Arg(1)->ArgName("acc")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavrilon

BENCHMARK_MAIN();
