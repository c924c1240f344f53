// The local web server under load and the browser documents of a large
// recording.  BM_Requests: 64 loopback clients send 20,000 mixed requests
// (front-end files, a recording's sensor table, missing paths) under a
// deadline; every answer is checked; the figure is requests per second (goal:
// 2,000 on the 2-core CI machine).  BM_Document: each document of the 16 MiB
// recording (goal: 50 MB/s of recording or more).
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <stdlib.h>

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "datamodel/recording/tr_data_db.h"
#include "recording_builder/recording_builder.h"
#include "views/web/export_graph_data.h"

namespace tavrilon {
namespace {

struct TheRecording {
  std::unique_ptr<TTRDataDB> db;
  size_t bytes = 0;
};

const TheRecording& Recording(size_t size) {
  static TheRecording r = [size] {
    SetUserInteraction(std::make_shared<bench::QuietDialogs>());
    char tmpl[] = "/tmp/bench-web-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    const auto rec = recording::MakeRecording(size, 1);
    bench::WriteFile(dir + "/BENCH.DAT", rec.dat);
    TheRecording out;
    out.db = std::make_unique<TTRDataDB>(dir + "/BENCH.DAT", false, "", false);
    out.bytes = rec.dat.size();
    return out;
  }();
  return r;
}

void BM_Requests(benchmark::State& state) {
  bench::EnsureApp();
  const TheRecording& rec = Recording(16u << 20);
  TTRWebServerModule server(0);
  if (!server.Start()) {
    state.SkipWithError(server.LastError().c_str());
    return;
  }
  // A small recording's documents (the large one measures the generators).
  auto small = std::make_shared<TDataSet>();
  for (int i = 0; i < 200; ++i) small->AddDatTenths(DAT_TempData, recording::DosTime(2024, 3, 1, 10, i / 30, i % 30 * 2), 200 + i);
  const auto reader = RegisterExportResources("/SMALL.DAT", small, server);
  const std::string csv = SensorTableText(*small);
  (void)rec;
  constexpr int kClients = 64, kRequests = 20000;
  const char* paths[] = {"/globals.js", "/marker-icon.png", "/SMALL.DAT/sensordata.csv", "/nothing/here",
                         "/OpenLayers/OpenLayers.js"};
  for (auto _ : state) {
    std::atomic<int> next{0}, bad{0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
      clients.emplace_back([&] {
        httplib::Client client("127.0.0.1", server.Port());
        client.set_read_timeout(30, 0);
        for (int i = next++; i < kRequests && std::chrono::steady_clock::now() < deadline; i = next++) {
          const int kind = i % 10 == 9 ? 4 : i % 4;  // the big library file now and then
          auto res = client.Get(paths[kind]);
          const int want = kind == 3 ? 404 : 200;
          if (!res || res->status != want || (kind == 2 && res->body != csv) || (want == 200 && res->body.empty()))
            ++bad;
        }
      });
    for (auto& t : clients) t.join();
    if (next < kRequests) state.SkipWithError("deadline passed");
    if (bad > 0) state.SkipWithError((std::to_string(bad.load()) + " bad answers").c_str());
  }
  state.counters["requests/s"] = benchmark::Counter(double(kRequests) * double(state.iterations()),
                                                     benchmark::Counter::kIsRate);
  UnregisterExportResources(reader, server);
}
BENCHMARK(BM_Requests)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_Document(benchmark::State& state) {
  bench::EnsureApp();
  const TheRecording& rec = Recording(16u << 20);
  TDataSet& data = *rec.db->Data();
  size_t out = 0;
  for (auto _ : state) {
    std::string text = state.range(0) == 0   ? SensorTableText(data)
                       : state.range(0) == 1 ? RouteKmlText(data)
                                             : PointArrayText(data);
    out = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(int64_t(rec.bytes) * state.iterations());
  state.counters["output MB"] = double(out) / 1e6;
}
BENCHMARK(BM_Document)->Arg(0)->Arg(1)->Arg(2)->ArgName("csv_kml_js")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tavrilon

BENCHMARK_MAIN();
