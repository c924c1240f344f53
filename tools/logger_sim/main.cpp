// Runs a simulated logger on a pseudo-terminal until it is stopped:
//   logger_sim [--protocol 1|2|3] [--baud N] [--password P] [--version V3]
//              [--ber RATE] [--seed N] FOLDER
// --ber flips bits at that rate in both directions (seeded by --seed).
// The port name to open is printed on the first line.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "foundation/app_routines.h"
#include "tools/logger_sim/pty_logger.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv) {
  tavrilon::IgnoreBrokenPipeSignal();
  tavrilon::sim::TLoggerOptions options;
  int baud = 0;
  double ber = 0;
  unsigned long long seed = 1;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
    if (a == "--protocol")
      options.protocol = std::atoi(next().c_str());
    else if (a == "--baud")
      baud = std::atoi(next().c_str());
    else if (a == "--password")
      options.password = next();
    else if (a == "--ber")
      ber = std::strtod(next().c_str(), nullptr);
    else if (a == "--seed")
      seed = std::strtoull(next().c_str(), nullptr, 10);
    else if (a == "--version")
      options.versionReply = next();
    else
      options.folder = a;
  }
  auto device = std::make_shared<tavrilon::sim::TLoggerSim>(options);
  tavrilon::sim::TPtyLogger logger(device, baud);
  if (!logger.Ok()) {
    std::fprintf(stderr, "cannot open a pseudo-terminal\n");
    return 1;
  }
  if (ber > 0) {
    tavrilon::sim::TNoiseSettings noise;
    noise.bitErrorRate = ber;
    logger.SetNoise(std::make_shared<tavrilon::sim::TLineNoise>(seed, noise, noise));
  }
  std::printf("%s\n", logger.PortName().c_str());
  std::fflush(stdout);
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  return 0;
}
