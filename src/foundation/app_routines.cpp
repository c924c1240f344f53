/*
 * Holds small stand-alone helpers; none keeps state in this file, and the slope-graph and
 * environment helpers only forward to TTRSettings and TVEUtil. The one with real logic deletes a
 * group of files by scanning a folder and comparing folded base names and upper-cased extensions.
 * IgnoreBrokenPipeSignal changes the signal handling of the whole process.
 */
#include "foundation/app_routines.h"

#include <signal.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "foundation/settings_hive.h"
#include "foundation/tr_settings.h"
#include "foundation/util.h"

namespace tavrilon {
namespace {

// Changes ASCII letters only, whatever the locale; other bytes, such as those of UTF-8 characters,
// pass through.
std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// Entries must be upper case with the leading dot, because they are compared with the result of
// Upper on a file's extension.
constexpr const char* kDeviceFileExtensions[] = {".DAT", ".PAR", ".INI", ".STA",
                                                 ".REM", ".GGV", ".DBG"};

}  // namespace

TRect SlopeGraphRange() { return TTRSettings::SlopeRange; }
TPoint SlopeGraphSteps() { return TTRSettings::SlopeSteps; }

// With value 0x0005 and mask 0x0004, true gives 0x0005 and false gives 0x0001.
uint16_t SetWordBits(uint16_t value, uint16_t mask, bool state) {
  return state ? static_cast<uint16_t>(value | mask) : static_cast<uint16_t>(value & ~mask);
}

// The corners may come in any order: (5, 9) and (1, 2) give the rectangle 1, 2, 5, 9.
TRect RectFromPoints(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return TRect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

TRect RectFromPoints(const TPoint& p1, const TPoint& p2) {
  return RectFromPoints(p1.X, p1.Y, p2.X, p2.Y);
}

// A count of zero is equal without calling memcmp, which must not be given null pointers even for
// zero bytes.
bool SameBytes(const void* a, const void* b, size_t count) {
  return count == 0 || std::memcmp(a, b, count) == 0;
}

void DeleteFilesByBaseName(const std::string& fileName) {
  namespace fs = std::filesystem;
  const fs::path path(fileName);
  const std::string base = FoldName(path.stem().string());
  fs::path folder = path.parent_path();
  // A bare file name has no parent path, and an empty path cannot be opened as a directory.
  if (folder.empty()) folder = ".";
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeEc;
    // is_regular_file follows links, so a link to a regular file needs the second test to be
    // skipped.
    if (!it->is_regular_file(typeEc) || it->is_symlink(typeEc)) continue;
    const fs::path name = it->path().filename();
    if (FoldName(name.stem().string()) != base) continue;
    const std::string ext = Upper(name.extension().string());
    if (std::find(std::begin(kDeviceFileExtensions), std::end(kDeviceFileExtensions), ext) ==
        std::end(kDeviceFileExtensions))
      continue;
    // Kept apart from ec, which the loop condition tests: one file that cannot be removed must not
    // end the scan.
    std::error_code rmEc;
    fs::remove(it->path(), rmEc);
  }
}

std::string GetEnvironmentPath(const std::string& name) { return TVEUtil::GetEnv(name); }

std::string TempFilePath(const std::string& fileName) { return TVEUtil::TempFileName(fileName); }

void IgnoreBrokenPipeSignal() {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  sigaction(SIGPIPE, &action, nullptr);
}

}  // namespace tavrilon
