// The report walks over the generated 16 MiB recording (about 865,000 rows):
// the extremes of every channel, the top-10 ranking and both histogram
// countings over the whole recording.  Goal: at least 20 million rows a second
// each ("rows/s" counter).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench_support.h"
#include "datamodel/recording/tr_data_db.h"
#include "recording_builder/recording_builder.h"
#include "views/reports/report_walks.h"

namespace tavrilon {
namespace {

// Times the report walks on one generated recording that is loaded once and shared by every
// benchmark here. Each benchmark hands its walk to Run, which fetches the recording, builds the
// walk over its full time range and only then enters the timed loop, so neither loading nor that
// preparation counts. The application is set up before the load because it also installs the quiet
// dialogs.
TTRDataDB& Big() {
  static std::unique_ptr<TTRDataDB> db = [] {
    bench::EnsureApp();
    char tmpl[] = "/tmp/bench-reports-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    const auto rec = recording::MakeRecording(16u << 20, 1);
    bench::WriteFile(dir + "/BENCH.DAT", rec.dat);
    bench::WriteFile(dir + "/BENCH.STA", rec.sta);
    bench::WriteFile(dir + "/BENCH.REM", rec.rem);
    return std::make_unique<TTRDataDB>(dir + "/BENCH.DAT", false, ".DAT .PAR .INI .STA .REM", false);
  }();
  return *db;
}

// The whole recording as the range.
TReportRange All(TTRDataDB& db) {
  // Starts inverted so that the first row sets both ends; without rows, from stays above to. Every
  // row is compared, so the result doesn't depend on time order.
  TReportRange r{1e300, -1e300};
  for (int i = 0; i < db.Count(); ++i) {
    const TDateTime t = db.Rows().Time(i);
    r.from = std::min(r.from, t);
    r.to = std::max(r.to, t);
  }
  return r;
}

template <typename F>
void Run(benchmark::State& state, F&& f) {
  TTRDataDB& db = Big();
  const TAccWalk walk = AccWalkOf(db, All(db));
  for (auto _ : state) f(db, walk);
  state.counters["rows"] = db.Count();
  // The library multiplies the row count by the iterations and divides by the time: 865,000 rows
  // at 40 ms a pass give about 21.6 million rows/s.
  state.counters["rows/s"] =
      benchmark::Counter(static_cast<double>(db.Count()), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Extremes(benchmark::State& state) {
  Run(state, [](TTRDataDB& db, const TAccWalk& walk) {
    // Both searches run in one pass but its rows count once, so the rate is that of the two
    // together.
    benchmark::DoNotOptimize(FindAccExtremes(db, walk));
    benchmark::DoNotOptimize(FindSensorExtremes(db, walk.range));
  });
}
BENCHMARK(BM_Extremes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TopTen(benchmark::State& state) {
  // Made once outside the timed function, so every pass gets the same list.
  THiAccList list;
  Run(state, [&](TTRDataDB& db, const TAccWalk& walk) {
    CollectTopEvents(db, walk, list);
    benchmark::DoNotOptimize(list.Count());
  });
}
BENCHMARK(BM_TopTen)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HistogramPage(benchmark::State& state) {
  Run(state, [](TTRDataDB& db, const TAccWalk& walk) {
    benchmark::DoNotOptimize(CountHistogramBins(db, walk, ReportMaxG(db)));
  });
}
BENCHMARK(BM_HistogramPage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HistogramIntervals(benchmark::State& state) {
  Run(state, [](TTRDataDB& db, const TAccWalk& walk) {
    benchmark::DoNotOptimize(CountHistogramIntervals(db, walk, {0, 200, 400, 600, 800, 1000}));
  });
}
BENCHMARK(BM_HistogramIntervals)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tavrilon

BENCHMARK_MAIN();
