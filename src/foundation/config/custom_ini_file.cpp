/*
 * Gives an ini store its typed values: each write formats the value as text that does not depend
 * on the locale and hands it to WriteString, and each read parses what ReadString returns. Reads
 * ask for an empty default and give back the caller's own when the text is empty or does not
 * parse, so an empty value reads like a missing one; binary data comes back empty instead. The
 * section and key queries filter the listings of the derived store, and nothing is cached here.
 */
#include "foundation/config/custom_ini_file.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "foundation/config/name_value.h"

namespace tavrilon {

namespace {

std::string Two(int v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", v);
  return b;
}

// Takes exactly `digits` decimal digits at p. Position and value change only on success, so "7:"
// with two digits asked for fails and leaves p where it was.
bool ParseFixed(std::string_view s, size_t& p, size_t digits, int& v) {
  if (p + digits > s.size()) return false;
  int r = 0;
  for (size_t i = 0; i < digits; ++i) {
    char c = s[p + i];
    if (c < '0' || c > '9') return false;
    r = r * 10 + (c - '0');
  }
  p += digits;
  v = r;
  return true;
}

bool ParseDatePart(std::string_view s, size_t& p, TDateTime& d) {
  int y, m, day;
  if (!ParseFixed(s, p, 4, y) || p >= s.size() || s[p++] != '-' || !ParseFixed(s, p, 2, m) ||
      p >= s.size() || s[p++] != '-' || !ParseFixed(s, p, 2, day))
    return false;
  return TryEncodeDate(y, m, day, d);
}

// Hours and minutes are required, seconds optional, and milliseconds need exactly three digits:
// "08:05" and "08:05:09.250" pass, "08:05:09.5" fails. Text after the time is left for the caller
// to detect through p.
bool ParseTimePart(std::string_view s, size_t& p, TDateTime& t) {
  int h, n, sec = 0, ms = 0;
  if (!ParseFixed(s, p, 2, h) || p >= s.size() || s[p++] != ':' || !ParseFixed(s, p, 2, n))
    return false;
  if (p < s.size() && s[p] == ':') {
    ++p;
    if (!ParseFixed(s, p, 2, sec)) return false;
    if (p < s.size() && s[p] == '.') {
      ++p;
      if (!ParseFixed(s, p, 3, ms)) return false;
    }
  }
  return TryEncodeTime(h, n, sec, ms, t);
}

}  // namespace

std::string IniFloatText(double value) {
  if (!std::isfinite(value)) return FloatToGeneralText(value, 15);
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, value);  // shortest exact form
  std::string s(buf, r.ptr);
  auto e = s.find('e');
  if (e == std::string::npos) return s;
  std::string mant = s.substr(0, e);
  // to_chars signs and pads the exponent; atoi and to_string drop the plus and the leading zero,
  // so 1e+20 becomes 1E20 and 1.5e-07 becomes 1.5E-7.
  int exp = std::atoi(s.c_str() + e + 1);
  return mant + "E" + (exp < 0 ? "-" : "") + std::to_string(std::abs(exp));
}

std::string IniDateText(TDateTime value) {
  DateTimeParts d = DecodeDateTime(value);
  char b[32];
  std::snprintf(b, sizeof b, "%04d-%02d-%02d", d.year, d.month, d.day);
  return b;
}

std::string IniTimeText(TDateTime value) {
  DateTimeParts d = DecodeDateTime(value);
  std::string s = Two(d.hour) + ":" + Two(d.minute) + ":" + Two(d.second);
  // Left out when zero, otherwise padded to the three digits ParseTimePart demands: 7 ms gives
  // ".007".
  if (d.msec) {
    char b[8];
    std::snprintf(b, sizeof b, ".%03d", d.msec);
    s += b;
  }
  return s;
}

std::string IniDateTimeText(TDateTime value) { return IniDateText(value) + " " + IniTimeText(value); }

// The first separator's position picks the form: '-' at index 4 means a date, ':' at index 2 a
// time, anything else a plain number. Once picked, no other form is tried, and `value` is set only
// on success.
bool ParseIniDateTime(const std::string& text, TDateTime& value) {
  std::string_view s = text;
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  size_t p = 0;
  TDateTime d = 0, t = 0;
  if (s.size() >= 10 && s[4] == '-') {
    if (!ParseDatePart(s, p, d)) return false;
    if (p < s.size()) {
      if (s[p] != ' ' && s[p] != 'T') return false;
      ++p;
      if (!ParseTimePart(s, p, t) || p != s.size()) return false;
    }
    value = ComposeDateTime(d, t);
    return true;
  }
  if (s.size() >= 5 && s[2] == ':') {
    if (!ParseTimePart(s, p, t) || p != s.size()) return false;
    value = t;
    return true;
  }
  // A number counts days, so "1.5" is noon on 1899-12-31.
  auto f = ParseFloatText(s);
  if (!f) return false;
  value = *f;
  return true;
}

void TVECustomIniFile::ReadSections(const std::string& section, TVEStringList& strings) {
  TVEStringList all;
  ReadSections(all);
  strings.Clear();
  std::string prefix = section + "\\";
  for (const auto& s : all.Lines())
    if (s.size() > prefix.size() && SameText(std::string_view(s).substr(0, prefix.size()), prefix))
      strings.Add(s);
}

// With "A\B\C" and "A\D" stored, the plain call for "A" lists B and D, the recursive one "B\C" and
// D. A level is listed even without a section of its own, and the IndexOf test keeps B single when
// several sections lie under it.
void TVECustomIniFile::ReadSubSections(const std::string& section, TVEStringList& strings,
                                       bool recurse) {
  TVEStringList all;
  ReadSections(all);
  strings.Clear();
  // An empty section needs an empty prefix; a lone backslash would match no top-level name.
  std::string prefix = section.empty() ? std::string() : section + "\\";
  for (const auto& s : all.Lines()) {
    if (s.size() <= prefix.size() || !SameText(std::string_view(s).substr(0, prefix.size()), prefix))
      continue;
    std::string rest = s.substr(prefix.size());
    if (!recurse) rest = rest.substr(0, rest.find('\\'));
    if (!rest.empty() && strings.IndexOf(rest) < 0) strings.Add(rest);
  }
}

bool TVECustomIniFile::SectionExists(const std::string& section) {
  TVEStringList keys;
  ReadSection(section, keys);
  return keys.Count() > 0;
}

bool TVECustomIniFile::ValueExists(const std::string& section, const std::string& ident) {
  TVEStringList keys;
  ReadSection(section, keys);
  return keys.IndexOf(ident) >= 0;
}

int32_t TVECustomIniFile::ReadInteger(const std::string& section, const std::string& ident,
                                      int32_t defaultValue) {
  auto v = ParseIntegerText(ReadString(section, ident, ""));
  // The upper limit is the unsigned maximum, so 32-bit patterns written without a sign fit:
  // 2147483648 comes out as -2147483648, while 4294967296 gives the default.
  if (!v || *v < std::numeric_limits<int32_t>::min() || *v > std::numeric_limits<uint32_t>::max())
    return defaultValue;
  return static_cast<int32_t>(static_cast<uint32_t>(*v));  // "$FFFFFFFF" reads as -1
}

void TVECustomIniFile::WriteInteger(const std::string& section, const std::string& ident,
                                    int32_t value) {
  WriteString(section, ident, std::to_string(value));
}

bool TVECustomIniFile::ReadBool(const std::string& section, const std::string& ident,
                                bool defaultValue) {
  return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TVECustomIniFile::WriteBool(const std::string& section, const std::string& ident, bool value) {
  WriteString(section, ident, value ? "1" : "0");
}

double TVECustomIniFile::ReadFloat(const std::string& section, const std::string& ident,
                                   double defaultValue) {
  std::string s = ReadString(section, ident, "");
  if (s.empty()) return defaultValue;
  // "3,14" becomes "3.14"; text that also holds a point is passed on unchanged, since there the
  // comma need not be the decimal sign.
  if (s.find(',') != std::string::npos && s.find('.') == std::string::npos)
    s[s.find(',')] = '.';  // files written under a decimal-comma locale
  return ParseFloatText(s).value_or(defaultValue);
}

void TVECustomIniFile::WriteFloat(const std::string& section, const std::string& ident,
                                  double value) {
  WriteString(section, ident, IniFloatText(value));
}

TDateTime TVECustomIniFile::ReadDate(const std::string& section, const std::string& ident,
                                     TDateTime defaultValue) {
  // A time part is not cut off: "2024-03-05 06:00:00" read as a date keeps its quarter of a day.
  return ReadDateTime(section, ident, defaultValue);
}

TDateTime TVECustomIniFile::ReadTime(const std::string& section, const std::string& ident,
                                     TDateTime defaultValue) {
  return ReadDateTime(section, ident, defaultValue);
}

TDateTime TVECustomIniFile::ReadDateTime(const std::string& section, const std::string& ident,
                                         TDateTime defaultValue) {
  std::string s = ReadString(section, ident, "");
  TDateTime v;
  if (s.empty() || !ParseIniDateTime(s, v)) return defaultValue;
  return v;
}

void TVECustomIniFile::WriteDate(const std::string& section, const std::string& ident,
                                 TDateTime value) {
  // Only the date is written; a time of day in `value` is dropped.
  WriteString(section, ident, IniDateText(value));
}

void TVECustomIniFile::WriteDateTime(const std::string& section, const std::string& ident,
                                     TDateTime value) {
  WriteString(section, ident, IniDateTimeText(value));
}

void TVECustomIniFile::WriteTime(const std::string& section, const std::string& ident,
                                 TDateTime value) {
  WriteString(section, ident, IniTimeText(value));
}

Bytes TVECustomIniFile::ReadBinaryStream(const std::string& section, const std::string& ident) {
  std::string s = ReadString(section, ident, "");
  Bytes out;
  if (s.size() % 2) return out;
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  for (size_t i = 0; i < s.size(); i += 2) {
    int h = hex(s[i]), l = hex(s[i + 1]);
    // One bad digit discards the bytes decoded so far, so the caller gets all of the data or none.
    if (h < 0 || l < 0) return Bytes();
    out.push_back(static_cast<uint8_t>(h * 16 + l));
  }
  return out;
}

void TVECustomIniFile::WriteBinaryStream(const std::string& section, const std::string& ident,
                                         ByteSpan data) {
  static const char* digits = "0123456789ABCDEF";
  std::string s;
  // The high half goes first, matching h * 16 + l in the reader: byte 10 is written as "0A".
  for (uint8_t b : data) {
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  WriteString(section, ident, s);
}

}  // namespace tavrilon
