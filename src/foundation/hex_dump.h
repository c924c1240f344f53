// Hex dump rows: "0000: 41 42 0D ...  \t<AB.>", used by debug lines and by the
// reader of raw dump files.
#pragma once

#include <cstdint>
#include <istream>
#include <span>
#include <string>

namespace tavrilon {

class TVEHexDump {
 public:
  explicit TVEHexDump(int maxWidth) : maxWidth_(maxWidth > 0 ? maxWidth : 1) {}

  // One row of `len` bytes: hex ("00 01-...") or ASCII (bytes below 32 as ".").
  std::string Dump(std::span<const uint8_t> bytes, int len, bool ascii) const;
  std::string Dump(std::span<const uint8_t> bytes, bool ascii) const {
    return Dump(bytes, static_cast<int>(bytes.size()), ascii);
  }
  // Rows of the whole array, at most `maxRows` rows (-1: no limit).
  std::string DumpRows(std::span<const uint8_t> bytes, int maxRows, bool ascii) const;

  static std::string DumpBytes(std::span<const uint8_t> bytes, int maxRows, int maxWidth, bool ascii);
  // Reads maxRows * maxWidth bytes (all when maxRows is -1) from the stream's
  // position and dumps them; bytes the stream did not deliver are zero.
  static std::string DumpStream(std::istream& stream, int maxRows, int maxWidth, bool ascii);

 private:
  int maxWidth_;
};

}  // namespace tavrilon
