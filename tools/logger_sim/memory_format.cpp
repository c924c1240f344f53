/*
 * Rewrites a logger folder as if its memory had just been formatted: recordings that exist are cut
 * to zero length, then the status file is replaced by a fresh block. The old status is read before
 * it is overwritten, since three of its values carry over.
 */
#include "tools/logger_sim/memory_format.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "recording_builder/recording_builder.h"

namespace tavrilon::sim {

namespace fs = std::filesystem;

namespace {

std::string Upper(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The folder's file of that name in any case; a new one in upper case.
fs::path FileOf(const std::string& folder, const std::string& name) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (e.is_regular_file() && Upper(e.path().filename().string()) == name) return e.path();
  return fs::path(folder) / name;
}

Bytes ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& path, const Bytes& data) {
  std::ofstream o(path, std::ios::binary | std::ios::trunc);
  o.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

}  // namespace

void FormatMemory(const std::string& folder) {
  for (const char* name : {"DATA.DAT", "NEWDATA.DAT"}) {
    const fs::path path = FileOf(folder, name);
    if (fs::exists(path)) WriteAll(path, {});
  }
  // The new status keeps the batteries and memory size the old one reported.
  recording::Status status;
  const fs::path statusPath = FileOf(folder, "STATUS.DAT");
  const Bytes old = ReadAll(statusPath);
  constexpr size_t kPayload = 6;
  // The last field read is two bytes at payload offset 12, so 6 + 14 = 20 bytes are needed. A
  // shorter file or one without the STA mark leaves the defaults of Status in place.
  if (old.size() >= kPayload + 14 && old[0] == 'S' && old[1] == 'T' && old[2] == 'A') {
    const uint8_t* p = old.data() + kPayload;
    status.mainBatteryMv = static_cast<int16_t>(GetLE16(p + 4));
    status.memSize = static_cast<int32_t>(GetLE32(p + 6));
    status.backupBatteryMv = static_cast<int16_t>(GetLE16(p + 12));
  }
  status.checkRun = 2;  // memory initialised and empty
  status.readFlag = 0;
  status.usedSize = 0;
  // Unlike the recordings, the status file is created when it is missing.
  WriteAll(statusPath, recording::Block("STA", 2, recording::StatusPayload(status, 2)));
}

}  // namespace tavrilon::sim
