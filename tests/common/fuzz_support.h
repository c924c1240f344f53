// Helpers shared by the fuzz targets: cutting an input into the pieces a target
// needs, a private folder for the files a target writes, and a dialog service
// that answers without a window.
#pragma once

#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/bytes.h"
#include "foundation/user_interaction.h"

namespace tavrilon::fuzz {

// A property of a target that does not hold: says which, then aborts (the
// finding libFuzzer saves).
inline void CheckAt(bool ok, const char* what, const char* file, int line) {
  if (ok) return;
  std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what);
  std::abort();
}
#define FUZZ_CHECK(ok) ::tavrilon::fuzz::CheckAt((ok), #ok, __FILE__, __LINE__)

// Reads an input front to back; past the end every read gives zero or nothing.
class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool Empty() const { return pos_ >= size_; }
  size_t Left() const { return size_ - pos_; }

  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  uint16_t Word() { return static_cast<uint16_t>(Byte() | Byte() << 8); }
  uint32_t Long() { return static_cast<uint32_t>(Word() | static_cast<uint32_t>(Word()) << 16); }

  ByteSpan Take(size_t n) {
    n = std::min(n, Left());
    ByteSpan out(data_ + pos_, n);
    pos_ += n;
    return out;
  }
  // A piece with a one-byte length in front.
  ByteSpan Piece() { return Take(Byte()); }
  std::string Text(size_t n) {
    ByteSpan b = Take(n);
    return std::string(reinterpret_cast<const char*>(b.data()), b.size());
  }
  std::string PieceText() { return Text(Byte()); }
  // Everything up to `separator` (or the end); the separator is taken off.
  ByteSpan Until(std::string_view separator) {
    const std::string_view rest(reinterpret_cast<const char*>(data_ + pos_), Left());
    const size_t at = rest.find(separator);
    if (at == std::string_view::npos) return Rest();
    ByteSpan out(data_ + pos_, at);
    pos_ += at + separator.size();
    return out;
  }
  ByteSpan Rest() { return Take(Left()); }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// One private folder per process (made with mkdtemp, removed at exit): below
// $TMPDIR, else in memory (/dev/shm) where there is one, so that the stores'
// synced writes do not wait for a disk.
inline const std::string& FuzzFolder() {
  static const std::string folder = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = tmp && *tmp ? tmp : ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string tmpl = base + "/tavrilon-fuzz-XXXXXX";
    if (!mkdtemp(tmpl.data())) std::abort();
    static const std::string keep = tmpl;
    std::atexit([] {
      const std::string cmd = "rm -rf '" + keep + "'";
      if (std::system(cmd.c_str()) != 0) {
      }
    });
    return tmpl;
  }();
  return folder;
}

// Four time zones (0-3): UTC, two with summer time, and one a quarter of an
// hour off with its summer on the southern half of the year.
inline void UseFuzzZone(int zone) {
  static const char* const kZones[] = {"UTC0", "CET-1CEST,M3.5.0,M10.5.0/3", "EST5EDT,M3.2.0,M11.1.0",
                                       "<+1245>-12:45<+1345>,M9.5.0/2:45,M4.1.0/3:45"};
  static int current = -1;
  if (zone == current) return;
  current = zone;
  setenv("TZ", kZones[zone & 3], 1);
  tzset();
}

inline void WriteFuzzFile(const std::string& path, ByteSpan bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
  std::fclose(f);
}

inline void RemoveFuzzFile(const std::string& path) { ::unlink(path.c_str()); }

// Answers every message with `answer` and every other dialog with "cancelled".
class TAnsweringUserInteraction : public TVECustomUserInteraction {
 public:
  int answer = mrNo;
  int DoMessageDlg(const TMessageDlgArgs&) override { return answer; }
  void DoShowMessage(const std::string&, int, int) override {}
  std::string DoInputBox(const std::string&, const std::string&, const std::string& def) override { return def; }
  bool DoInputQuery(const std::string&, const std::string&, std::string&) override { return false; }
  bool DoPromptForFileName(std::string&, const std::string&, const std::string&, const std::string&,
                           const std::string&, bool, int&) override {
    return false;
  }
};

// Installs one answering dialog service for the process and returns it.
inline TAnsweringUserInteraction& AnsweringDialogs() {
  static std::shared_ptr<TAnsweringUserInteraction> service = [] {
    auto s = std::make_shared<TAnsweringUserInteraction>();
    SetUserInteraction(s);
    return s;
  }();
  return *service;
}

}  // namespace tavrilon::fuzz
