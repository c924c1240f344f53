// Start-up of the program without the splash: from the program block's first
// step to the first pass of the event loop with the main window shown, over a
// private configuration and a port list that sees no ports.  Goal: < 500 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <string>

#include "app/shell/program.h"

namespace {

using namespace tavrilon;

std::string TempFolder() {
  char tmpl[] = "/tmp/bench_startup_XXXXXX";
  const char* d = ::mkdtemp(tmpl);
  return d ? d : "/tmp";
}

void BM_StartupToFirstIdle(benchmark::State& state) {
  const std::string sysfs = TempFolder();
  for (auto _ : state) {
    TProgramOptions options;
    options.showSplash = false;
    options.watchDevices = false;
    options.comm.sysfsRoot = sysfs;
    options.comm.probe = [](const std::string&) { return TVESerialPortStatus::psPortRemoved; };
    options.releaseServices = [] {};
    TProgram program(options);

    const auto start = std::chrono::steady_clock::now();
    program.Start({});
    program.MainFrm()->show();
    QTimer::singleShot(0, [] { QCoreApplication::quit(); });
    QApplication::exec();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(std::chrono::duration<double>(elapsed).count());

    program.Stop();
  }
}
BENCHMARK(BM_StartupToFirstIdle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  const std::string home = TempFolder();
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  setenv("XDG_CONFIG_DIRS", (home + "/etc").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
