// OK in the Options dialog: one save of every option (the graph font picked,
// so that all of them are written) with the two parameter templates and the
// communication settings of a profile, into a settings store already holding
// a used program's values, in a folder on the disk (TAVRILON_BENCH_DIR, else
// the current folder; a tmpfs would hide the cost of fsync).  Counters: the
// whole-file writes of the store per OK and the time of one OK.  Goal: one
// write per OK.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/options/option_values.h"
#include "file_replacements.h"
#include "foundation/settings_registry.h"

namespace tavrilon {
namespace {

std::string BenchFolder() {
  const char* dir = std::getenv("TAVRILON_BENCH_DIR");
  return (dir && *dir ? std::filesystem::path(dir) : std::filesystem::current_path()).string() +
         "/bench_options";
}

void BM_OptionsOk(benchmark::State& state) {
  const std::string dir = BenchFolder();
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/settings.reg";
  TTRRegistry store(TTRRegistry::kAppName, SettingsStorePaths{path, ""});
  // A used program's store: window places and a hundred known devices.
  for (int i = 0; i < 100; ++i) {
    store.SetWindowSettings("Window" + std::to_string(i), TRect{i, i, 400 + i, 300 + i});
    store.SetSettings("Device" + std::to_string(i), std::string(200, 'd'), "\\MyDevices");
  }
  TOptionValues v = DefaultOptionValues();
  v.graphFontPicked = true;
  TOptionSteps steps;
  steps.params = [&] { store.SetSettings("Params", std::string(2000, 'p'), kParametersKey); };
  steps.newParams = [&] { store.SetSettings("NewParams", std::string(2000, 'n'), kParametersKey); };
  steps.comm = [&] {
    store.SetSettings("LinkType", "Serial Port", kMiscKey);
    store.SetSettings("ProtocolVersion", "V2", kMiscKey);
    store.SetSettings("ComPort", "ttyUSB0", kMiscKey);
    for (const char* name : {"ComPort", "Params", "SessionConfig", "ExcludeTilts", "ExcludeTime"})
      store.SetSettings(name, "profile value", "\\Profiles\\Bench");
  };
  test::FileReplacements writes(path);
  for (auto _ : state) {
    SaveOptions(store, v, steps);
    v.gpsMapCommand = v.gpsMapCommand == "a" ? "b" : "a";  // every OK changes something
  }
  const int count = writes.Count();
  if (count < 0) state.SkipWithError("the writes could not be counted");
  state.counters["writes_per_ok"] = benchmark::Counter(static_cast<double>(count) /
                                                       static_cast<double>(state.iterations()));
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_OptionsOk)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
}  // namespace tavrilon

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
