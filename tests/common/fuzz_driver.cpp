// Stand-alone driver for fuzz targets when libFuzzer is not in use: replays every
// file of the given corpus folders, then runs a bounded burst of inputs made by
// mutating the corpus entries with a fixed seed, so that a run is repeatable.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<uint8_t> ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Run(const std::vector<uint8_t>& input) {
  // Copy into an exactly-sized heap block so that a read past the end is caught
  // by a sanitizer build.
  std::unique_ptr<uint8_t[]> copy(new uint8_t[input.size() ? input.size() : 1]);
  if (!input.empty()) std::memcpy(copy.get(), input.data(), input.size());
  LLVMFuzzerTestOneInput(copy.get(), input.size());
}

std::vector<uint8_t> Mutate(std::vector<uint8_t> v, std::mt19937& rng) {
  std::uniform_int_distribution<int> op(0, 5), byte(0, 255);
  int steps = 1 + static_cast<int>(rng() % 8);
  for (int s = 0; s < steps; ++s) {
    size_t n = v.size();
    switch (op(rng)) {
      case 0:  // flip a bit
        if (n) v[rng() % n] ^= static_cast<uint8_t>(1u << (rng() % 8));
        break;
      case 1:  // random byte
        if (n) v[rng() % n] = static_cast<uint8_t>(byte(rng));
        break;
      case 2:  // insert bytes
        for (int k = static_cast<int>(rng() % 4); k >= 0; --k)
          v.insert(v.begin() + static_cast<long>(n ? rng() % (v.size() + 1) : 0),
                   static_cast<uint8_t>(byte(rng)));
        break;
      case 3:  // erase a range
        if (n) {
          size_t at = rng() % n, len = 1 + rng() % std::min<size_t>(n - at, 16);
          v.erase(v.begin() + static_cast<long>(at), v.begin() + static_cast<long>(at + len));
        }
        break;
      case 4:  // truncate
        if (n) v.resize(rng() % n);
        break;
      default: {  // interesting values
        static const uint8_t special[] = {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF};
        if (n) v[rng() % n] = special[rng() % sizeof special];
        break;
      }
    }
  }
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  long runs = 0;
  std::vector<std::vector<uint8_t>> corpus;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a.rfind("--runs=", 0) == 0) {
      runs = std::strtol(a.c_str() + 7, nullptr, 10);
      continue;
    }
    std::filesystem::path p(a);
    if (std::filesystem::is_directory(p)) {
      std::vector<std::filesystem::path> files;
      for (const auto& e : std::filesystem::directory_iterator(p))
        if (e.is_regular_file()) files.push_back(e.path());
      std::sort(files.begin(), files.end());
      for (const auto& f : files) corpus.push_back(ReadAll(f));
    } else if (std::filesystem::is_regular_file(p)) {
      corpus.push_back(ReadAll(p));
    }
  }
  for (const auto& c : corpus) Run(c);
  if (corpus.empty()) corpus.push_back({});
  std::mt19937 rng(20261212);
  for (long r = 0; r < runs; ++r) Run(Mutate(corpus[static_cast<size_t>(r) % corpus.size()], rng));
  std::printf("fuzz driver: %zu corpus inputs and %ld mutated inputs ran clean\n", corpus.size(), runs);
  return 0;
}
