// The live link's fill of a 10,000-row recording into LibreOffice Calc through
// the component bridge, every cell its own call: rows per second of the fill
// (from its first progress to its end, the office's start left out), the
// office's start, and the largest gap of a 10 ms window-thread timer from the
// link's start to the end of the fill.  Goal: the window thread is never
// blocked (gap under 50 ms); cell-by-cell automation is slow by nature, the
// rate is stated, not a goal.
//
// The cursor's jump across 10,000 rows: from the window setting the link's
// time to the link's selection of that time's row in Calc, down and back up
// (the link's 250 ms poll included).  Goal: under a second each way.
//
// The office runs headless with a profile of its own, started by the link and
// quit by it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "app/calc/calc_app.h"
#include "bench_support.h"
#include "datamodel/recording/acc_filter.h"
#include "datamodel/recording/tr_data_db.h"
#include "foundation/date_time.h"
#include "foundation/user_locale.h"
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
    TXLSource source = RecordingLinkSource(db, nullptr, ";");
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

// The office's connection, with the rows the link selects noted as it
// selects them.
class TSelectionWatch : public ISpreadsheetApp {
 public:
  TSelectionWatch(std::unique_ptr<ISpreadsheetApp> inner, std::shared_ptr<std::atomic<int>> selected)
      : inner_(std::move(inner)), selected_(std::move(selected)) {}
  TAttach Attach(bool mayStart) override { return inner_->Attach(mayStart); }
  void AddDocument() override { inner_->AddDocument(); }
  std::string ActiveDocumentName() override { return inner_->ActiveDocumentName(); }
  std::string ActiveSheetName() override { return inner_->ActiveSheetName(); }
  int ActiveCellRow() override { return inner_->ActiveCellRow(); }
  void SetNumber(int row, int column, double value) override { inner_->SetNumber(row, column, value); }
  void SetInteger(int row, int column, int64_t value) override { inner_->SetInteger(row, column, value); }
  void SetText(int row, int column, const std::string& value) override { inner_->SetText(row, column, value); }
  std::string CellText(int row, int column) override { return inner_->CellText(row, column); }
  std::vector<std::string> ColumnTexts(int column, int firstRow, int lastRow) override {
    return inner_->ColumnTexts(column, firstRow, lastRow);
  }
  void SelectRow(int row) override {
    inner_->SelectRow(row);
    *selected_ = row;
  }
  void SetVisible(bool visible) override { inner_->SetVisible(visible); }
  void CloseDocument() override { inner_->CloseDocument(); }
  void Quit() override { inner_->Quit(); }

 private:
  std::unique_ptr<ISpreadsheetApp> inner_;
  std::shared_ptr<std::atomic<int>> selected_;
};

void BM_CursorJumpInCalc(benchmark::State& state) {
  bench::EnsureApp();
  TCalcOptions o;
  o.program = FindOfficeProgram();
  if (o.program.empty() || !CalcAppFactory(o)) {
    state.SkipWithError("LibreOffice Calc is not installed");
    return;
  }
  // Rows 2 .. kRows + 1 of the sheet, a minute apart; only the time column
  // is filled, so that the fill takes seconds, not minutes.
  const TDateTime t0 = EncodeDateTime(2024, 5, 1, 0, 0, 0, 0);
  auto timeOf = [t0](int line) { return t0 + line / 1440.0; };
  for (auto _ : state) {
    char tmpl[] = "/tmp/bench-calclink-profile-XXXXXX";
    o.pipeName = "tavrilon_bench_jump_" + std::to_string(getpid());
    o.extraArgs = {std::string("-env:UserInstallation=file://") + mkdtemp(tmpl), "--headless"};
    TXLSource source;
    source.header = "Date";
    source.rowCount = kRows;
    source.rowText = [timeOf](int row) { return DateTimeToStr(timeOf(row)) + "\r\n"; };
    auto selected = std::make_shared<std::atomic<int>>(0);
    TSpreadsheetAppFactory calc = CalcAppFactory(o);
    TXLThread link([calc, selected] { return std::make_unique<TSelectionWatch>(calc(), selected); },
                   std::move(source), ';');
    bool filled = false, ended = false;
    link.OnFillEnd = [&] { filled = true; };
    link.OnEnd = [&] { ended = true; };
    link.Start();
    while (!filled && !ended) QApplication::processEvents(QEventLoop::AllEvents, 5);
    // Settled on the first row.
    while (!ended && *selected != 2) QApplication::processEvents(QEventLoop::AllEvents, 5);
    if (ended) {
      state.SkipWithError(("the fill did not finish: " + link.StartError()).c_str());
      return;
    }
    std::vector<double> ms;
    for (int target : {kRows + 1, 2}) {
      QElapsedTimer clock;
      clock.start();
      link.SetCurrentDateTime(timeOf(target - 2));
      while (!ended && *selected != target) QApplication::processEvents(QEventLoop::AllEvents, 5);
      ms.push_back(clock.nsecsElapsed() / 1e6);
    }
    state.SetIterationTime((ms[0] + ms[1]) / 2000);
    state.counters["jump_down_ms"] = ms[0];
    state.counters["jump_up_ms"] = ms[1];
    link.Terminate();
    while (!ended) QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
}

BENCHMARK(BM_CursorJumpInCalc)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
}  // namespace tavrilon

BENCHMARK_MAIN();
