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
// BM_FirstPageLoad: a browser's first load of the page of a 10 MB journey
// recording from a server just started (every document the page asks for,
// six connections at once; the recording's documents made already), uncompressed, in gzip and in br (goal: br within
// 1.5 times gzip).  BM_BesideEightLoads: eight such first loads in br at once
// and, all the while, a plain GET / on a connection of its own (goal: the
// slowest within 50 ms).  BM_MemoryOverBrLoads: the program's resident
// memory before the first page load in br, after the first and the 40th,
// and its peak meanwhile (goal: growth and peak within 50 MB of before).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <malloc.h>
#include <mutex>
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

// What a browser's first load of the page asks for, in the order the page
// asks for it (the scripts and style sheets, then the recording's documents
// and the markers its scripts ask for).
std::vector<std::string> PageDocuments(const std::string& prefix) {
  return {"/",
          "/openlayers/theme/default/style.css",
          "/openlayers/OpenLayers.js",
          "/openlayers/lib/OpenLayers/Lang/en.js",
          "/dygraph-combined.js",
          "/tiles.js",
          "/globals.js",
          "/functions.js",
          "/default.css",
          prefix + "/gpsdata.js",
          prefix + "/gpsdata.kml",
          prefix + "/sensordata.csv",
          "/marker-icon.png",
          "/marker-icon-red.png",
          "/marker-icon-blue.png"};
}

// The 10 MB recording of a journey, loaded once.
TTRDataDB& JourneyRecording() {
  static std::unique_ptr<TTRDataDB> db = [] {
    SetUserInteraction(std::make_shared<bench::QuietDialogs>());
    char tmpl[] = "/tmp/bench-web-page-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    const auto rec = recording::MakeRecording(10u << 20, 1, recording::Shape::kJourney);
    bench::WriteFile(dir + "/BENCH10.DAT", rec.dat);
    return std::make_unique<TTRDataDB>(dir + "/BENCH10.DAT", false, "", false);
  }();
  return *db;
}

const char* const kCodings[] = {"", "gzip", "br"};

// One load of the page in `coding` ("" for none) over `connections`
// connections at once, as a browser takes them; the bytes received, or -1
// when a document was not served.
int64_t LoadPage(int port, const std::string& coding, int connections, const std::string& prefix) {
  const std::vector<std::string> documents = PageDocuments(prefix);
  std::atomic<size_t> next{0};
  std::atomic<int64_t> bytes{0};
  std::atomic<bool> failed{false};
  std::vector<std::thread> threads;
  for (int c = 0; c < connections; ++c)
    threads.emplace_back([&] {
      httplib::Client client("127.0.0.1", port);
      client.set_read_timeout(120, 0);
      client.set_decompress(false);  // the server's work is measured, not the client's
      httplib::Headers headers;
      if (!coding.empty()) headers.emplace("Accept-Encoding", coding);
      for (size_t i = next++; i < documents.size(); i = next++) {
        auto res = client.Get(documents[i], headers);
        if (!res || res->status != 200 || res->body.empty()) failed = true;
        else bytes += int64_t(res->body.size());
      }
    });
  for (auto& t : threads) t.join();
  return failed ? -1 : bytes.load();
}

// The reader of the journey recording's documents, made once: its documents
// are made at their first request and kept, as a data window keeps them.
TResourceReadProc JourneyReader() {
  static TResourceReadProc reader = MakeReader(JourneyRecording().Data());
  return reader;
}

// A server just started, with the journey recording's documents registered
// (made already, so that the figures hold the server's work, not the
// generators'; BM_Document measures those).
struct PageServer {
  TTRWebServerModule server{0};
  bool started = false;
  PageServer() {
    started = server.Start();
    if (started)
      server.RegisterResources({{"CSV", "/BENCH10.DAT/sensordata.csv", "text/plain"},
                                {"KML", "/BENCH10.DAT/gpsdata.kml", "application/xml"},
                                {"JS", "/BENCH10.DAT/gpsdata.js", "application/javascript"}},
                               JourneyReader(), TTRWebServerModule::kBuiltinPrio);
  }
};

// The journey recording's documents made (once in the program).
bool DocumentsMade() {
  static const bool made = [] {
    PageServer page;
    return page.started && LoadPage(page.server.Port(), "", 1, "/BENCH10.DAT") >= 0;
  }();
  return made;
}

double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_FirstPageLoad(benchmark::State& state) {
  bench::EnsureApp();
  if (!DocumentsMade()) {
    state.SkipWithError("the recording's documents were not served");
    return;
  }
  const std::string coding = kCodings[state.range(0)];
  int64_t bytes = 0;
  double total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto page = std::make_unique<PageServer>();
    if (!page->started) {
      state.SkipWithError(page->server.LastError().c_str());
      break;
    }
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    bytes = LoadPage(page->server.Port(), coding, 6, "/BENCH10.DAT");
    total += MsSince(start);
    if (bytes < 0) state.SkipWithError("a document was not served");
    state.PauseTiming();
    page.reset();
    state.ResumeTiming();
  }
  state.counters["page ms"] = total / double(std::max<int64_t>(1, state.iterations()));
  state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_FirstPageLoad)->Arg(0)->Arg(1)->Arg(2)->ArgName("none_gzip_br")->Unit(benchmark::kMillisecond)
    ->UseRealTime()->Iterations(3);

void BM_BesideEightLoads(benchmark::State& state) {
  bench::EnsureApp();
  if (!DocumentsMade()) {
    state.SkipWithError("the recording's documents were not served");
    return;
  }
  double slowest = 0, loadsMs = 0;
  int asked = 0;
  for (auto _ : state) {
    PageServer page;
    if (!page.started) {
      state.SkipWithError(page.server.LastError().c_str());
      break;
    }
    std::atomic<int> running{8};
    std::atomic<bool> failed{false};
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> loads;
    for (int i = 0; i < 8; ++i)
      loads.emplace_back([&] {
        if (LoadPage(page.server.Port(), "br", 1, "/BENCH10.DAT") < 0) failed = true;
        --running;
      });
    // A plain GET / on a new connection, again and again while they load.
    while (running > 0) {
      const auto asking = std::chrono::steady_clock::now();
      httplib::Client client("127.0.0.1", page.server.Port());
      client.set_read_timeout(120, 0);
      auto res = client.Get("/");
      if (!res || res->status != 200) failed = true;
      slowest = std::max(slowest, MsSince(asking));
      ++asked;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (auto& t : loads) t.join();
    loadsMs = MsSince(start);
    if (failed) state.SkipWithError("a request was not answered");
  }
  state.counters["slowest GET / ms"] = slowest;
  state.counters["GET / asked"] = asked;
  state.counters["eight loads ms"] = loadsMs;
}
BENCHMARK(BM_BesideEightLoads)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

double PeakResidentMB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) * 1024 / 1e6;  // kB
  return 0;
}

void BM_MemoryOverBrLoads(benchmark::State& state) {
  bench::EnsureApp();
  if (!DocumentsMade()) {
    state.SkipWithError("the recording's documents were not served");
    return;
  }
  double before = 0, after1 = 0, after40 = 0, peak = 0, ms = 0;
  for (auto _ : state) {
    PageServer page;
    if (!page.started) {
      state.SkipWithError(page.server.LastError().c_str());
      break;
    }
    // What the benchmarks before left behind goes back to the system, and
    // the peak counts from here.
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    before = ResidentMB();
    // The browser is a process of its own, so that only the server's memory
    // is counted: it says when it has loaded the page once, and 40 times.
    int said[2];
    if (::pipe(said) != 0) {
      state.SkipWithError("no pipe");
      break;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t browser = ::fork();
    if (browser == 0) {
      ::close(said[0]);
      for (int i = 1; i <= 40; ++i) {
        const char verdict = LoadPage(page.server.Port(), "br", 6, "/BENCH10.DAT") < 0 ? 'x' : 'o';
        if ((i == 1 || i == 40 || verdict == 'x') && ::write(said[1], &verdict, 1) != 1) _exit(1);
        if (verdict == 'x') _exit(1);
      }
      _exit(0);
    }
    ::close(said[1]);
    char verdict = 'x';
    if (browser > 0 && ::read(said[0], &verdict, 1) == 1 && verdict == 'o') {
      after1 = ResidentMB();
      if (::read(said[0], &verdict, 1) != 1) verdict = 'x';
    }
    ms = MsSince(start);
    after40 = ResidentMB();
    peak = PeakResidentMB();
    ::close(said[0]);
    int status = 0;
    if (browser > 0) ::waitpid(browser, &status, 0);
    if (browser < 0 || verdict != 'o' || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      state.SkipWithError("a document was not served");
  }
  state.counters["RSS before MB"] = before;
  state.counters["RSS after 1 MB"] = after1;
  state.counters["RSS after 40 MB"] = after40;
  state.counters["RSS growth MB"] = after40 - before;
  state.counters["RSS peak MB"] = peak;
  state.counters["RSS peak growth MB"] = peak - before;
  state.counters["40 loads ms"] = ms;
}
BENCHMARK(BM_MemoryOverBrLoads)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
}  // namespace tavrilon

BENCHMARK_MAIN();
