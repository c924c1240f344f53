// Parses a generated 16 MiB DATA.DAT into data items; reports the throughput
// (bytes per second) and the peak memory the parse added, also as a multiple of
// the file size.  Goals: 200 MB/s or more, peak memory at most 4x the file size.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include "datamodel/data_parser.h"
#include "recording_builder/recording_builder.h"

namespace {

// VmRSS or VmHWM of this process in bytes.
int64_t ProcStatus(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::stoll(line.substr(std::string(key).size())) * 1024;
  return 0;
}

// Returns freed heap to the system and starts a new peak at the current size.
double CpuSeconds(bool system) {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  const timeval& t = system ? u.ru_stime : u.ru_utime;
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

void ResetPeak() {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
}

const std::string& RecordingFile(size_t size) {
  static std::string path;
  if (path.empty()) {
    path = "/tmp/bench_datamodel_" + std::to_string(getpid()) + ".DAT";
    auto r = recording::MakeRecording(size);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(r.dat.data()), static_cast<std::streamsize>(r.dat.size()));
  }
  return path;
}

void BM_ParseDataFile(benchmark::State& state) {
  const size_t size = static_cast<size_t>(state.range(0)) << 20;
  // A fixed threshold keeps large blocks mapped, so freeing them shows in the RSS.
  // Cold: every parse gets fresh memory from the system (first-touch page faults
  // included); warm: the heap keeps what the previous parse freed.
  const bool cold = state.range(1) != 0;
  mallopt(M_MMAP_THRESHOLD, cold ? 128 * 1024 : 64 << 20);
  mallopt(M_TRIM_THRESHOLD, cold ? 128 * 1024 : 1 << 30);
  const std::string& path = RecordingFile(size);
  int64_t fileSize = 0;
  {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    fileSize = static_cast<int64_t>(in.tellg());
  }
  int64_t peak = 0, items = 0, storage = 0;
  double user = 0, sys = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (cold) ResetPeak();
    int64_t base = ProcStatus("VmRSS:");
    double u0 = CpuSeconds(false), s0 = CpuSeconds(true);
    state.ResumeTiming();
    auto data = tavrilon::TDataParser::LoadDataFromFile(path);
    state.PauseTiming();
    user += CpuSeconds(false) - u0;
    sys += CpuSeconds(true) - s0;
    if (cold) peak = std::max(peak, ProcStatus("VmHWM:") - base);
    items = data->Count();
    storage = static_cast<int64_t>(data->MemoryBytes());
    data.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * fileSize);
  // The goal is stated in decimal megabytes per second.
  state.counters["MB_per_s"] = benchmark::Counter(static_cast<double>(state.iterations() * fileSize) / 1e6,
                                                  benchmark::Counter::kIsRate);
  state.counters["file_MiB"] = static_cast<double>(fileSize) / (1 << 20);
  state.counters["items"] = static_cast<double>(items);
  if (cold) {
    state.counters["peak_MiB"] = static_cast<double>(peak) / (1 << 20);
    state.counters["peak_x_file"] = static_cast<double>(peak) / static_cast<double>(fileSize);
  }
  // Kernel time is mostly first-touch page faults of the item storage.
  state.counters["user_ms"] = user * 1000 / static_cast<double>(state.iterations());
  state.counters["sys_ms"] = sys * 1000 / static_cast<double>(state.iterations());
  state.counters["storage_MiB"] = static_cast<double>(storage) / (1 << 20);
}
BENCHMARK(BM_ParseDataFile)
    ->ArgNames({"MiB", "cold"})
    ->Args({16, 1})
    ->Args({16, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

struct Cleanup {
  ~Cleanup() {
    std::remove(("/tmp/bench_datamodel_" + std::to_string(getpid()) + ".DAT").c_str());
  }
} cleanup;

}  // namespace

BENCHMARK_MAIN();
