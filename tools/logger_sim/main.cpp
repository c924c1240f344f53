// Runs a simulated logger on a pseudo-terminal until it is stopped; see
// --help (cli_options.cpp) for the options.  The port name to open is
// printed on the first line; with --profile the second line names the
// settings store that holds the program's profile on that port.
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "foundation/app_routines.h"
#include "tools/logger_sim/cli_options.h"
#include "tools/logger_sim/pty_logger.h"
#include "tools/logger_sim/sim_profile.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv) {
  tavrilon::IgnoreBrokenPipeSignal();
  using namespace tavrilon::sim;
  std::string error;
  const auto options = ParseCliOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::fprintf(stderr, "logger_sim: %s\n(logger_sim --help tells how to use it)\n", error.c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(CliHelpText(), stdout);
    return 0;
  }
  if (options->fill && !FillLoggerFolder(options->logger.folder)) {
    std::fprintf(stderr, "logger_sim: cannot write the logger's files into %s\n", options->logger.folder.c_str());
    return 1;
  }
  auto device = std::make_shared<TLoggerSim>(options->logger);
  for (const auto& fault : options->faults) device->InjectFault(fault);
  TPtyLogger logger(device, options->baud);
  if (!logger.Ok()) {
    std::fprintf(stderr, "cannot open a pseudo-terminal\n");
    return 1;
  }
  if (options->ber > 0) {
    TNoiseSettings noise;
    noise.bitErrorRate = options->ber;
    logger.SetNoise(std::make_shared<TLineNoise>(options->seed, noise, noise));
  }
  std::printf("%s\n", logger.PortName().c_str());
  if (!options->profile.empty()) {
    const std::string failure = StoreSimulatorProfile(options->profile, logger.PortName(), options->logger.protocol);
    if (!failure.empty()) {
      std::fprintf(stderr, "logger_sim: profile \"%s\" not stored: %s\n", options->profile.c_str(), failure.c_str());
      return 1;
    }
    std::printf("profile \"%s\" on this port is the current profile in %s\n", options->profile.c_str(),
                UserSettingsStoreFile().c_str());
  }
  std::fflush(stdout);
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  return 0;
}
