/*
 * Parses hardware-id texts into comparable items and builds such texts for USB devices.
 * ParseHardwareId upper-cases the text and cuts it into lines, and each line becomes an item split
 * at its separators. FindId parses both texts this way, so letter case does not affect a match.
 */
#include "foundation/devices/hardware_id.h"

#include <charconv>

namespace tavrilon {

namespace {

// Keeps empty parts: "A&&B" gives "A", "" and "B", while an empty text gives no parts at all.
std::vector<std::string> SplitStrict(std::string_view s, char sep) {
  std::vector<std::string> out;
  if (s.empty()) return out;
  size_t start = 0;
  for (;;) {
    size_t p = s.find(sep, start);
    if (p == std::string_view::npos) {
      out.emplace_back(s.substr(start));
      return out;
    }
    out.emplace_back(s.substr(start, p - start));
    start = p + 1;
  }
}

// The mask limits the value to four digits, so the padding count cannot drop below zero; 0x403
// becomes "403" and then "0403".
std::string Hex4(unsigned v) {
  char buf[8];
  auto r = std::to_chars(buf, buf + sizeof buf, v & 0xFFFFu, 16);
  std::string s(buf, r.ptr);
  for (auto& c : s) {
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  }
  return std::string(4 - s.size(), '0') + s;
}

}  // namespace

void TVEHardwareIdItem::SetFromLine(std::string_view line) {
  auto parts = SplitStrict(line, '\\');
  enumerator_ = parts.empty() ? std::string() : parts[0];
  if (parts.size() >= 2) {
    properties_ = SplitStrict(parts[1], '&');
  } else {
    properties_.clear();
  }
}

void TVEHardwareId::ParseHardwareId(std::string_view hardwareId) {
  items_.clear();
  std::string text(hardwareId);
  for (auto& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  size_t i = 0;
  while (i < text.size()) {
    size_t end = text.find_first_of("\r\n", i);
    if (end == std::string::npos) end = text.size();
    if (end > i) items_.emplace_back(std::string_view(text).substr(i, end - i));
    i = end;
    // CR LF is passed as one line end, and a lone CR or LF passes just one of these tests.
    if (i < text.size() && text[i] == '\r') ++i;
    if (i < text.size() && text[i] == '\n') ++i;
  }
}

bool TVEHardwareId::FindId(std::string_view a, std::string_view b) {
  TVEHardwareId ia, ib;
  ia.ParseHardwareId(a);
  ib.ParseHardwareId(b);
  for (const auto& x : ia) {
    for (const auto& y : ib) {
      if (x.Equals(y)) return true;
    }
  }
  return false;
}

std::string UsbHardwareIdText(uint16_t vendorId, uint16_t productId, int revision) {
  std::string base = "USB\\VID_" + Hex4(vendorId) + "&PID_" + Hex4(productId);
  std::string out;
  // Revision 0 is a real revision and gives "&REV_0000"; only negative values leave this line out.
  if (revision >= 0) out += base + "&REV_" + Hex4(static_cast<unsigned>(revision)) + "\r\n";
  out += base + "\r\n";
  return out;
}

}  // namespace tavrilon
