/*
 * Converts text between Windows-1252 bytes and UTF-8, passing through a Unicode code point for
 * each character. Both directions share one table for the codes 0x80-0x9F: decoding indexes it,
 * encoding searches it from the start.
 */
#include "foundation/cp1252.h"

namespace tavrilon {
namespace {

// Unicode code points of the codes 0x80-0x9F; the others equal their code.
constexpr char32_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Three bytes are enough here, because the largest code point in the table is 0x2122. The euro
// sign 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

uint8_t ToCp1252(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<uint8_t>(c);
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == c) return static_cast<uint8_t>(0x80 + i);
  return '?';
}

}  // namespace

std::string Cp1252ToUtf8(ByteSpan bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (uint8_t b : bytes) AppendUtf8(out, b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : b);
  return out;
}

Bytes Utf8ToCp1252(std::string_view text) {
  Bytes out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<uint8_t>(text[i]);
    int extra = 0;
    char32_t c = 0;
    if (b < 0x80) {
      c = b;
    } else if ((b & 0xE0) == 0xC0) {
      extra = 1;
      c = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2;
      c = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3;
      c = b & 0x07;
    } else {
      out.push_back('?');
      ++i;
      continue;
    }
    // The index of the last byte must lie inside the text, so a sequence cut off by the end fails
    // before its missing bytes are read.
    bool ok = i + static_cast<size_t>(extra) < text.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const auto cb = static_cast<uint8_t>(text[i + k]);
      if ((cb & 0xC0) != 0x80) ok = false;
      else c = (c << 6) | (cb & 0x3F);
    }
    if (!ok) {
      out.push_back('?');
      // Skips the lead byte alone and tries again at the next one. A text ending in E2 82
      // therefore gives two question marks, not one.
      ++i;
      continue;
    }
    out.push_back(ToCp1252(c));
    i += 1 + static_cast<size_t>(extra);
  }
  return out;
}

}  // namespace tavrilon
