// The local web server under load and the browser documents of a large
// recording.  BM_Requests: 64 loopback clients send 20,000 mixed requests
// (front-end files, a recording's sensor table, missing paths) under a
// deadline; every answer is checked; the figure is requests per second (goal:
// 2,000 on the 2-core CI machine).  BM_Document: each document of the 16 MiB
// recording (goal: 50 MB/s of recording or more).  BM_ServerMemory: the
// program's resident memory after 1 and after 40 requests of the sensor
// table of a 4 MB recording (goal: within 50 MB of each other), and what a
// 256 MB request body does to it (goal: refused, nearly nothing read).
// BM_BesideSlowClients: the slowest of 20 normal requests while 64 clients
// send their requests a byte every 250 ms, or while 500 connections stay
// idle (goal: below 1 s).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <fstream>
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

double ResidentMB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / 1e6;
}

int ConnectLoopback(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(uint16_t(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void BM_ServerMemory(benchmark::State& state) {
  bench::EnsureApp();
  char tmpl[] = "/tmp/bench-web-mem-XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  const auto rec = recording::MakeRecording(4u << 20, 1);
  bench::WriteFile(dir + "/BENCH4.DAT", rec.dat);
  TTRDataDB db(dir + "/BENCH4.DAT", false, "", false);
  TTRWebServerModule server(0);
  if (!server.Start()) {
    state.SkipWithError(server.LastError().c_str());
    return;
  }
  const auto reader = RegisterExportResources("/BENCH4.DAT", db.Data(), server);
  double after1 = 0, after40 = 0, csvMB = 0, postStatus = 0, postSentMB = 0, postGrowth = 0;
  for (auto _ : state) {
    for (int i = 1; i <= 40; ++i) {
      httplib::Client client("127.0.0.1", server.Port());  // a new connection each time
      client.set_read_timeout(60, 0);
      auto res = client.Get("/BENCH4.DAT/sensordata.csv");
      if (!res || res->status != 200) {
        state.SkipWithError("the sensor table was not served");
        break;
      }
      csvMB = double(res->body.size()) / 1e6;
      if (i == 1) after1 = ResidentMB();
    }
    after40 = ResidentMB();
    // A body of 256 MB announced and sent until the server stops taking it.
    const double before = ResidentMB();
    const int fd = ConnectLoopback(server.Port());
    const std::string head = "POST / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.Port()) +
                             "\r\nContent-Length: 268435456\r\n\r\n";
    ::send(fd, head.data(), head.size(), MSG_NOSIGNAL);
    const std::string piece(1 << 20, 'b');
    size_t sent = 0;
    timeval tv{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    while (sent < (size_t(256) << 20)) {
      const ssize_t n = ::send(fd, piece.data(), piece.size(), MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += size_t(n);
    }
    char answer[256] = {};
    const ssize_t got = ::recv(fd, answer, sizeof answer - 1, 0);
    ::close(fd);
    postStatus = got > 12 ? std::atoi(answer + 9) : 0;
    postSentMB = double(sent) / 1e6;
    postGrowth = ResidentMB() - before;
  }
  state.counters["csv MB"] = csvMB;
  state.counters["RSS after 1 MB"] = after1;
  state.counters["RSS after 40 MB"] = after40;
  state.counters["RSS growth MB"] = after40 - after1;
  state.counters["POST status"] = postStatus;
  state.counters["POST body sent MB"] = postSentMB;
  state.counters["RSS growth by POST MB"] = postGrowth;
  UnregisterExportResources(reader, server);
}
BENCHMARK(BM_ServerMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_BesideSlowClients(benchmark::State& state) {
  bench::EnsureApp();
  const bool trickle = state.range(0) == 0;
  const int count = trickle ? 64 : 500;
  TTRWebServerModule server(0);
  if (!server.Start()) {
    state.SkipWithError(server.LastError().c_str());
    return;
  }
  std::vector<int> slow;
  for (int i = 0; i < count; ++i) slow.push_back(ConnectLoopback(server.Port()));
  std::atomic<bool> done{false};
  std::thread trickler;
  if (trickle)
    trickler = std::thread([&] {
      const std::string request = "GET /globals.js HTTP/1.1\r\nX-Filler: " + std::string(100000, 'x');
      for (size_t at = 0; !done && at < request.size(); ++at) {
        for (int fd : slow) ::send(fd, request.data() + at, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        for (int i = 0; i < 25 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    });
  double slowest = 0;
  for (auto _ : state) {
    for (int i = 0; i < 20; ++i) {
      const auto start = std::chrono::steady_clock::now();
      httplib::Client client("127.0.0.1", server.Port());
      client.set_read_timeout(30, 0);
      auto res = client.Get("/globals.js");
      const double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      if (!res || res->status != 200) state.SkipWithError("a normal request was not answered");
      slowest = std::max(slowest, ms);
    }
  }
  done = true;
  if (trickler.joinable()) trickler.join();
  for (int fd : slow)
    if (fd >= 0) ::close(fd);
  state.counters["slowest answer ms"] = slowest;
}
BENCHMARK(BM_BesideSlowClients)->Arg(0)->Arg(1)->ArgName("trickling64_idle500")->Unit(benchmark::kMillisecond)
    ->UseRealTime()->Iterations(1);

}  // namespace
}  // namespace tavrilon

BENCHMARK_MAIN();
