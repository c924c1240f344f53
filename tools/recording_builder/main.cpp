// make_recording [--journey] <base name> <size in bytes> [seed]: writes <base>.DAT,
// <base>.STA and <base>.REM for tests and benchmarks.  Without --journey the
// measurements are white noise (the worst case for drawing); with it they look
// like a shipment's trip (slow temperatures, sparse shocks, a GPS track).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "recording_builder.h"

namespace {
bool Write(const std::string& name, const recording::Bytes& b) {
  std::ofstream out(name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  return static_cast<bool>(out);
}
}  // namespace

int main(int argc, char** argv) {
  recording::Shape shape = recording::Shape::kNoise;
  if (argc > 1 && std::strcmp(argv[1], "--journey") == 0) {
    shape = recording::Shape::kJourney;
    --argc;
    ++argv;
  }
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_recording [--journey] <base name> <size in bytes> [seed]\n");
    return 2;
  }
  std::string base = argv[1];
  size_t size = std::strtoull(argv[2], nullptr, 10);
  uint32_t seed = argc > 3 ? static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 10)) : 1;
  auto r = recording::MakeRecording(size, seed, shape);
  if (!Write(base + ".DAT", r.dat) || !Write(base + ".STA", r.sta) || !Write(base + ".REM", r.rem)) {
    std::fprintf(stderr, "cannot write %s.*\n", base.c_str());
    return 1;
  }
  std::printf("%s.DAT: %zu bytes\n", base.c_str(), r.dat.size());
  return 0;
}
