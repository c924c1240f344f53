/*
 * Formats bytes as hex text, either as one run or as rows with offset, hex column and optional
 * character column. The row dump cuts the data into pieces of the row width and calls the
 * single-run dump once for hex and, if wanted, once for characters. The static helpers build a
 * temporary dumper, and the stream variant first reads its input into memory.
 */
#include "foundation/hex_dump.h"

#include <vector>

namespace tavrilon {
namespace {

const char kHex[] = "0123456789ABCDEF";

void AppendLatin1(std::string& out, uint8_t b) {
  if (b < 0x80) {
    out += static_cast<char>(b);
  } else {
    // Bytes from 0x80 up become two UTF-8 bytes: 0xE9 turns into C3 A9.
    out += static_cast<char>(0xC0 | (b >> 6));
    out += static_cast<char>(0x80 | (b & 0x3F));
  }
}

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  size_t b = s.find_last_not_of(' ');
  return s.substr(a, b - a + 1);
}

}  // namespace

std::string TVEHexDump::Dump(std::span<const uint8_t> bytes, int len, bool ascii) const {
  std::string out;
  if (len > static_cast<int>(bytes.size())) len = static_cast<int>(bytes.size());
  for (int i = 0; i < len; ++i) {
    uint8_t b = bytes[static_cast<size_t>(i)];
    if (ascii) {
      if (b < 32)
        out += '.';
      else
        AppendLatin1(out, b);
    } else {
      // The separator comes before each byte, with a dash at every eighth; Trim removes the one
      // before the first.
      out += (i > 0 && i % 8 == 0) ? '-' : ' ';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
    // The end is tested before the width, so data that exactly fills the width gets no dots. With
    // a width of 4, four bytes print plainly and a fifth gives four bytes and "...".
    if (i + 1 >= len) break;
    if (i + 1 >= maxWidth_) {
      out += "...";
      break;
    }
  }
  return ascii ? out : Trim(out);
}

std::string TVEHexDump::DumpRows(std::span<const uint8_t> bytes, int maxRows, bool ascii) const {
  std::string out;
  size_t offset = 0;
  const size_t width = static_cast<size_t>(maxWidth_);
  while (offset < bytes.size() && maxRows != 0) {
    if (offset > 0) out += "\r\n";
    size_t n = std::min(width, bytes.size() - offset);
    std::vector<uint8_t> row(bytes.begin() + static_cast<long>(offset),
                             bytes.begin() + static_cast<long>(offset + n));
    std::string num = std::to_string(offset);
    while (num.size() < 4) num.insert(num.begin(), '0');
    out += num + ": " + Dump(row, false);
    if (n < width) {
      // Each absent byte would take three columns, so 10 bytes in a width of 16 need 18 spaces to
      // keep the character column aligned.
      out.append(3 * (width - n), ' ');
      // The row is filled up only after its hex text was made, so the filler shows in the
      // character column alone.
      if (ascii) row.resize(width, 32);
    }
    if (ascii) out += " \t<" + Dump(row, true) + ">";
    offset += width;
    // Only a positive limit counts down; a negative one never reaches zero and lets all rows
    // through.
    if (maxRows > 0) --maxRows;
  }
  return out;
}

std::string TVEHexDump::DumpBytes(std::span<const uint8_t> bytes, int maxRows, int maxWidth, bool ascii) {
  return TVEHexDump(maxWidth).DumpRows(bytes, maxRows, ascii);
}

std::string TVEHexDump::DumpStream(std::istream& stream, int maxRows, int maxWidth, bool ascii) {
  std::vector<uint8_t> buf;
  // A negative row count means no limit, so the stream is read to its end.
  if (maxRows < 0) {
    char c;
    while (stream.get(c)) buf.push_back(static_cast<uint8_t>(c));
  } else {
    buf.assign(static_cast<size_t>(maxRows) * static_cast<size_t>(maxWidth > 0 ? maxWidth : 1), 0);
    stream.read(reinterpret_cast<char*>(buf.data()), static_cast<std::streamsize>(buf.size()));
  }
  return DumpBytes(buf, maxRows, maxWidth, ascii);
}

}  // namespace tavrilon
