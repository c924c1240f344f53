// Device transfers end to end: the session and its commands on the serial
// link, a simulated logger on a pseudo-terminal.
//  1. 1 MiB download in V2 over an unpaced line: request/reply round trips per second.
//  2. 64 KiB download in V2 over a line paced at 19200 baud: time the wire
//     needs for the frame bytes (10 bits a byte) divided by the time taken.
//  3. The same in V3 with compressible logger data: payload bytes per second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "comm/links/configuration.h"
#include "comm/session/basic_api.h"
#include "comm/session/session.h"
#include "tools/logger_sim/pty_logger.h"

namespace {

using namespace tavrilon;

std::string TempFolder() {
  char tmpl[] = "/tmp/bench_session_XXXXXX";
  const char* d = ::mkdtemp(tmpl);
  return d ? d : "/tmp";
}

// Records of a logger: a counter and slowly changing sensor values.
Bytes LoggerData(size_t size, bool compressible) {
  Bytes b(size);
  uint32_t x = 12345;
  for (size_t i = 0; i < size; ++i) {
    // Compressible data comes in 16-byte records: bytes 0 to 3 hold the record number, low byte
    // first, and the other 12 share one value from 20 to 22 that moves on every 64 records. Byte
    // 1030 is field 6 of record 64, so it gets 20 + 1 = 21.
    if (compressible) {
      size_t record = i / 16;
      size_t field = i % 16;
      b[i] = field < 4 ? static_cast<uint8_t>(record >> (8 * field)) : static_cast<uint8_t>(20 + (record / 64) % 3);
    } else {
      // A linear congruential step from a fixed start, so every run sends the same bytes. Bits 16
      // to 23 are taken because the lowest bits of such a generator repeat after very short
      // periods.
      x = x * 1103515245u + 12345u;
      b[i] = static_cast<uint8_t>(x >> 16);
    }
  }
  return b;
}

struct Rig {
  std::string folder = TempFolder();
  std::shared_ptr<sim::TLoggerSim> device;
  std::unique_ptr<sim::TPtyLogger> logger;
  std::unique_ptr<TBasicAPI> api;

  // The order matters: the temporary stream closes at the end of its statement, so the file is
  // complete before the logger exists, and the logger must exist before its port name can go into
  // the configuration. Waiting for the connection here keeps it out of the timed loops.
  Rig(int protocol, int baud, size_t size, bool compressible) {
    sim::TLoggerOptions o;
    o.protocol = protocol;
    o.versionReply = protocol >= 3 ? "V3" : "";
    o.folder = folder;
    device = std::make_shared<sim::TLoggerSim>(o);
    Bytes data = LoggerData(size, compressible);
    std::ofstream(folder + "/DATA.DAT", std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    logger = std::make_unique<sim::TPtyLogger>(device, baud);
    sim::RegisterSerialLink();
    api = std::make_unique<TBasicAPI>("Bench");
    api->CreateSession();
    auto config = std::make_shared<TConfiguration>();
    config->SetValue("Link", std::string("Serial Port"));
    config->SetValue("Protocol", std::string("V") + std::to_string(protocol));
    config->SetValue("Serial Port", logger->PortName());
    api->GetSession()->GetContext()->ApplyConfig(config);
    auto c = api->Connect();
    c->WaitForResult();
  }
  ~Rig() {
    auto d = api->Disconnect();
    // An exception leaving a destructor would end the program, so a failed disconnect is swallowed
    // and the teardown goes on.
    try {
      d->WaitForResult();
    } catch (...) {
    }
    // The session's side goes before the pseudo-terminal it talks over, and both before the folder
    // is deleted.
    api.reset();
    logger.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  // One download into memory; false on failure.
  bool Download(size_t expected) {
    auto stream = std::make_shared<std::stringstream>();
    auto get = std::make_shared<TGetFile>("DATA.DAT", stream);
    get->QueueCommand(api->GetSession());
    try {
      get->WaitForResult();
    } catch (const std::exception& e) {
      return false;
    }
    // Only the length is compared, not the content.
    return stream->str().size() == expected;
  }
};

void BM_Download1MiB_V2_Unpaced(benchmark::State& state) {
  const size_t size = 1 << 20;
  Rig rig(2, 0, size, false);
  size_t roundTrips = 0;
  double seconds = 0;
  for (auto _ : state) {
    // The request list already holds what connecting sent, so only its growth during the download
    // is counted.
    size_t before = rig.device->Requests().size();
    auto t0 = std::chrono::steady_clock::now();
    if (!rig.Download(size)) state.SkipWithError("download failed");
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    roundTrips += rig.device->Requests().size() - before;
  }
  state.counters["round_trips_per_s"] = static_cast<double>(roundTrips) / seconds;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}
BENCHMARK(BM_Download1MiB_V2_Unpaced)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void PacedDownload(benchmark::State& state, int protocol, bool compressible) {
  const size_t size = 64 << 10;
  const int baud = 19200;
  Rig rig(protocol, baud, size, compressible);
  double seconds = 0;
  uint64_t wireBytes = 0;
  for (auto _ : state) {
    // Both directions count, since requests and replies each take time on the line.
    uint64_t in0 = rig.device->BytesReceived(), out0 = rig.device->BytesSent();
    auto t0 = std::chrono::steady_clock::now();
    if (!rig.Download(size)) state.SkipWithError("download failed");
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    wireBytes += rig.device->BytesReceived() - in0 + rig.device->BytesSent() - out0;
  }
  // Ten bits a byte are the start bit, eight data bits and the stop bit. At 19200 baud that is
  // 1920 bytes a second, so 65536 bytes sent uncompressed need at least 34 s, which is why one
  // iteration has to do.
  const double wireSeconds = static_cast<double>(wireBytes) * 10.0 / baud;
  state.counters["wire_limit_ratio"] = wireSeconds / seconds;
  // Counts file bytes, not wire bytes, so compression can lift it above 1920.
  state.counters["payload_bytes_per_s"] = static_cast<double>(state.iterations() * size) / seconds;
  state.counters["wire_bytes"] = static_cast<double>(wireBytes) / static_cast<double>(state.iterations());
}

void BM_Download64KiB_V2_19200(benchmark::State& state) { PacedDownload(state, 2, false); }
BENCHMARK(BM_Download64KiB_V2_19200)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_Download64KiB_V3_19200_Compressible(benchmark::State& state) { PacedDownload(state, 3, true); }
BENCHMARK(BM_Download64KiB_V3_19200_Compressible)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
