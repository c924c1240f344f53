// The live link's fill of a 10,000-row recording into LibreOffice Calc through
// the component bridge, every cell its own call: rows per second of the fill
// (from its first progress to its end, the office's start left out), the
// office's start, and the largest gap of a 10 ms window-thread timer from the
// link's start to the end of the fill.  Goal: the window thread is never
// blocked (gap under 50 ms); cell-by-cell automation is slow by nature, the
// rate is stated, not a goal.  The office runs headless with a profile of its
// own, started by the link and quit by it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <memory>
#include <string>

#include "app/calc/calc_app.h"
#include "bench_support.h"
#include "datamodel/recording/acc_filter.h"
#include "datamodel/recording/tr_data_db.h"
#include "recording_builder/recording_builder.h"
#include "views/xlink/xl_thread.h"

namespace tavrilon {
namespace {

constexpr int kRows = 10000;

// A generated recording with at least kRows rows.
TTRDataDB& Recording() {
  static std::unique_ptr<TTRDataDB> db = [] {
    char tmpl[] = "/tmp/bench-calclink-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    auto rec = recording::MakeRecording(400u << 10, 1, bench::RecordingShape());
    bench::WriteFile(dir + "/BENCH.DAT", rec.dat);
    bench::WriteFile(dir + "/BENCH.STA", rec.sta);
    bench::WriteFile(dir + "/BENCH.REM", rec.rem);
    return std::make_unique<TTRDataDB>(dir + "/BENCH.DAT", false, ".DAT .PAR .INI .STA .REM", false);
  }();
  return *db;
}

void BM_FillIntoCalc(benchmark::State& state) {
  bench::EnsureApp();
  TCalcOptions o;
  o.program = FindOfficeProgram();
  if (o.program.empty() || !CalcAppFactory(o)) {
    state.SkipWithError("LibreOffice Calc is not installed");
    return;
  }
  TTRDataDB& db = Recording();
  if (db.Count() < kRows) {
    state.SkipWithError("the generated recording is too short");
    return;
  }
  for (auto _ : state) {
    char tmpl[] = "/tmp/bench-calclink-profile-XXXXXX";
    o.pipeName = "tavrilon_bench_" + std::to_string(getpid());
    o.extraArgs = {std::string("-env:UserInstallation=file://") + mkdtemp(tmpl), "--headless"};
    TXLSource source = RecordingLinkSource(db, TAccFilter(), ";");
    source.rowCount = kRows;
    TXLThread link(CalcAppFactory(o), std::move(source), ';');
    bench::TimerGap ticker;
    qint64 firstProgress = -1, fillEnd = -1;
    link.OnProgress = [&](const std::string&, const std::string&, int, int) {
      if (firstProgress < 0) firstProgress = ticker.Elapsed();
      return true;
    };
    link.OnFillEnd = [&] { fillEnd = ticker.Elapsed(); };
    bool ended = false;
    link.OnEnd = [&] { ended = true; };
    ticker.Start();
    link.Start();
    while (fillEnd < 0 && !ended) QApplication::processEvents(QEventLoop::AllEvents, 5);
    ticker.Stop();
    if (fillEnd < 0 || firstProgress < 0 || !link.StartError().empty()) {
      state.SkipWithError(("the fill did not finish: " + link.StartError()).c_str());
      return;
    }
    const double fillS = (fillEnd - firstProgress) / 1e9;
    state.SetIterationTime(fillS);
    state.counters["rows_per_s"] = kRows / fillS;
    state.counters["office_start_ms"] = firstProgress / 1e6;
    state.counters["max_gap_ms"] = ticker.MaxMs();
    // The link quits the office it started.
    link.Terminate();
    while (!ended) QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
}

BENCHMARK(BM_FillIntoCalc)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
}  // namespace tavrilon

BENCHMARK_MAIN();
