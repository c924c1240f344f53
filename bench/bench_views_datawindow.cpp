// The data window on the generated 16 MiB recording (about 865,000 rows) in a
// 1920x1080 window at "Scale database": the time from LoadFile to the first
// complete paint, with and without the UTC marker, against the store's own
// load of the same files; the largest gap of a 10 ms window-thread timer while
// the window loads; a Right-key step of the values window.  Goals: load to
// paint at most the store's load plus 200 ms; timer gap under 50 ms; a step
// under 5 ms.  The recording is white noise unless TAVRILON_BENCH_SHAPE=journey
// asks for a shipment's trip (about 1.6 million rows).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "app/data/tq_data_frm.h"
#include "datamodel/recording/tr_data_db.h"
#include "foundation/user_interaction.h"
#include "bench_support.h"
#include "recording_builder/recording_builder.h"
#include "views/graph/tr_data_graph.h"
#include "views/graph/tr_data_graph_view.h"
#include "views/score/tr_score_frm.h"

namespace tavrilon {
namespace {

constexpr const char* kSiblings = ".DAT .PAR .INI .STA .REM";

// The recording's files; with `utc` its user text carries the UTC marker.
const std::string& Recording(bool utc) {
  static std::string files[2];
  std::string& f = files[utc ? 1 : 0];
  if (!f.empty()) return f;
  char tmpl[] = "/tmp/bench-datawindow-XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  auto rec = recording::MakeRecording(16u << 20, 1, bench::RecordingShape());
  if (utc) {
    // The same length of text, marked "[U]".
    const std::string from = "Bench recording", to = "[U]ch recording";
    auto it = std::search(rec.dat.begin(), rec.dat.end(), from.begin(), from.end());
    if (it != rec.dat.end()) std::copy(to.begin(), to.end(), it);
  }
  bench::WriteFile(dir + "/BENCH.DAT", rec.dat);
  bench::WriteFile(dir + "/BENCH.STA", rec.sta);
  bench::WriteFile(dir + "/BENCH.REM", rec.rem);
  f = dir + "/BENCH.DAT";
  return f;
}

TDataFrmHost Host() {
  TDataFrmHost h;
  h.options = [] {
    TDataFrmOptions o;
    o.initScale = 9;  // "Scale database"
    o.showNear = false;
    return o;
  };
  return h;
}

// A shown 1920x1080 window that has loaded the recording and painted it
// through its own event loop; `maxGapMs` gets the largest interval between
// two ticks of a 10 ms timer from LoadFile until the page and the values
// window's extremes are done, `paintMs` the time to the first paint.
std::unique_ptr<TTqDataFrm> LoadAndPaint(const std::string& file, double* maxGapMs = nullptr,
                                         double* paintMs = nullptr) {
  auto w = std::make_unique<TTqDataFrm>(Host());
  w->resize(1920, 1080);
  w->show();
  QApplication::processEvents();
  bench::TimerGap ticker;
  ticker.Start();
  const int drawn = w->GraphView()->PaintedDrawCount();
  if (!w->LoadFile(file)) return nullptr;
  // A paint that shows a newly drawn plot.
  while (w->GraphView()->PaintedDrawCount() == drawn) QApplication::processEvents(QEventLoop::AllEvents, 5);
  if (paintMs) *paintMs = ticker.Elapsed() / 1e6;
  while (w->ScoreFrm()->MaxPagePending()) QApplication::processEvents(QEventLoop::AllEvents, 5);
  ticker.Stop();
  if (maxGapMs) *maxGapMs = ticker.MaxMs();
  return w;
}

void LoadToFirstPaint(benchmark::State& state, bool utc) {
  bench::EnsureApp();
  const std::string& file = Recording(utc);
  for (auto _ : state) {
    double paint = 0;
    auto w = LoadAndPaint(file, nullptr, &paint);
    if (!w) {
      state.SkipWithError("the window did not load and paint");
      return;
    }
    state.SetIterationTime(paint / 1000);
    w.reset();
    QApplication::processEvents();
  }
}

void BM_LoadToFirstPaint(benchmark::State& state) { LoadToFirstPaint(state, false); }
void BM_LoadToFirstPaintUtcMarker(benchmark::State& state) { LoadToFirstPaint(state, true); }

// The store's own load of the same files: the baseline.
void BM_StoreLoad(benchmark::State& state) {
  bench::EnsureApp();
  const std::string& file = Recording(false);
  for (auto _ : state) {
    TTRDataDB db(file, false, kSiblings, false);
    benchmark::DoNotOptimize(db.Count());
  }
}

void BM_TimerGapDuringLoad(benchmark::State& state) {
  bench::EnsureApp();
  const std::string& file = Recording(false);
  double worst = 0;
  for (auto _ : state) {
    double gap = 0;
    auto w = LoadAndPaint(file, &gap);
    if (!w) {
      state.SkipWithError("the window did not load");
      return;
    }
    worst = std::max(worst, gap);
    state.SetIterationTime(gap / 1000);
  }
  state.counters["max_gap_ms"] = worst;
}

void BM_RightKeyStep(benchmark::State& state) {
  bench::EnsureApp();
  auto w = LoadAndPaint(Recording(false));
  if (!w) {
    state.SkipWithError("the window did not load");
    return;
  }
  TTRDataGraph& g = w->Graph();
  g.SetVerticalLine(g.Db().GetEntry(g.Db().Count() / 2).Time());
  TTRScoreFrm* score = w->ScoreFrm();
  for (auto _ : state) {
    score->StepForward();
    benchmark::DoNotOptimize(score->CurrentTime());
  }
}

BENCHMARK(BM_StoreLoad)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadToFirstPaint)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_LoadToFirstPaintUtcMarker)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_TimerGapDuringLoad)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_RightKeyStep)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavrilon

BENCHMARK_MAIN();
