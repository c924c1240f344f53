// Downloads of a 64 KiB recording over a noisy line: how often each framing
// ends byte-exact, as a reported failure, or silently wrong, at bit error
// rates from 0 to 1e-3 in both directions.  The simulated logger sits on an
// unpaced pseudo-terminal; each exchange waits 100 ms for its reply (the
// commands' 15 s would make a cell take hours), so the times are those of a
// fast line, not of a 19200-baud one.
//
// Each cell runs up to 200 downloads, fewer when they would take over a
// minute (TAVRILON_NOISE_DOWNLOADS and TAVRILON_NOISE_BUDGET_S change both).
// A cell's seed is 1000 * framing + the exponent of its rate.  The noise is
// seeded, but where it falls depends on the retries the timing causes, so
// two runs agree in their figures, not byte for byte.  The table is printed
// at the end.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "recording_builder/recording_builder.h"
#include "tools/logger_sim/noise_soak.h"

namespace {

using namespace tavrilon;

struct Row {
  int protocol;
  double ber;
  uint64_t seed;
  sim::TSoakResult r;
};

std::mutex g_rowsMutex;
std::vector<Row> g_rows;

int EnvInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

const Bytes& Recording() {
  static const Bytes data = [] {
    Bytes d = recording::MakeRecording(64 << 10).dat;
    return d;
  }();
  return data;
}

void BM_NoisyDownload(benchmark::State& state, int protocol, double ber) {
  sim::TSoakSettings s;
  s.protocol = protocol;
  s.noise.bitErrorRate = ber;
  s.seed = static_cast<uint64_t>(1000 * protocol + (ber > 0 ? static_cast<int>(-std::log10(ber) + 0.5) : 0));
  s.downloads = EnvInt("TAVRILON_NOISE_DOWNLOADS", 200);
  s.budget = std::chrono::seconds(EnvInt("TAVRILON_NOISE_BUDGET_S", 60));
  s.replyTimeoutMs = 100;
  sim::TSoakResult r;
  for (auto _ : state) r = sim::RunDownloadSoak(s, Recording());
  if (!r.setupFailure.empty()) {
    state.SkipWithError(r.setupFailure.c_str());
    return;
  }
  const double n = r.downloads > 0 ? r.downloads : 1;
  state.counters["downloads"] = r.downloads;
  state.counters["exact"] = r.exact;
  state.counters["failed"] = r.failed;
  state.counters["silently_wrong"] = r.silentlyWrong;
  state.counters["mean_retries"] = static_cast<double>(r.retries) / n;
  state.counters["mean_s"] = r.seconds / n;
  state.counters["seed"] = static_cast<double>(s.seed);
  state.counters["reconnects"] = r.reconnects;
  std::lock_guard<std::mutex> l(g_rowsMutex);
  g_rows.push_back({protocol, ber, s.seed, r});
}

void PrintTable() {
  std::lock_guard<std::mutex> l(g_rowsMutex);
  if (g_rows.empty()) return;
  std::printf("\n%-4s %-7s %6s %9s %6s %7s %8s %8s %9s %7s %6s  %s\n", "", "BER", "seed", "downloads", "exact",
              "failed", "silently", "partial", "mean", "mean", "re-", "first failure");
  std::printf("%-4s %-7s %6s %9s %6s %7s %8s %8s %9s %7s %6s\n", "", "", "", "", "", "", "wrong", "left",
              "retries", "s", "conn.");
  for (const Row& row : g_rows) {
    const double n = row.r.downloads > 0 ? row.r.downloads : 1;
    std::string why = row.r.firstFailure.substr(0, row.r.firstFailure.find_first_of("\r\n"));
    std::printf("V%-3d %-7.0e %6llu %9d %6d %7d %8d %8d %9.1f %7.3f %6d  %s\n", row.protocol, row.ber,
                static_cast<unsigned long long>(row.seed), row.r.downloads, row.r.exact, row.r.failed,
                row.r.silentlyWrong, row.r.partialLeft, static_cast<double>(row.r.retries) / n, row.r.seconds / n,
                row.r.reconnects, why.c_str());
  }
}

const bool g_registered = [] {
  for (int protocol : {1, 2, 3})
    for (double ber : {0.0, 1e-6, 1e-5, 1e-4, 1e-3}) {
      char name[64];
      std::snprintf(name, sizeof name, "BM_NoisyDownload/V%d/BER:%.0e", protocol, ber);
      benchmark::RegisterBenchmark(name, [protocol, ber](benchmark::State& st) { BM_NoisyDownload(st, protocol, ber); })
          ->Unit(benchmark::kSecond)
          ->Iterations(1)
          ->UseRealTime();
    }
  return true;
}();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintTable();
  return 0;
}
