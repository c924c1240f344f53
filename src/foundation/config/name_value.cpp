/*
 * Converts numbers to and from text without the locale, and builds the name=value list routines on
 * that. The getters parse a list's value text and fall back to 0, and the setters format the
 * number and store it by name. The remaining routines compare, search, merge and shorten lists
 * through TVEStringList's own name lookup. No state is kept between calls.
 */
#include "foundation/config/name_value.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace tavrilon {

namespace {

// Cuts control characters as well as spaces; the unsigned cast keeps bytes from 0x80 up, as in
// UTF-8 text, from counting as negative and being cut.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

std::string FixedText(double v, int decimals) {
  // Ample for the one caller, which passes values below 1E17 in size with at most 21 decimals.
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  return std::string(buf, r.ptr);
}

std::string StripZeros(std::string m) {
  // Without a point the zeros belong to the number: "100" stays, while "1.500" becomes "1.5" and
  // "2.00" becomes "2".
  if (m.find('.') != std::string::npos) {
    while (!m.empty() && m.back() == '0') m.pop_back();
    if (!m.empty() && m.back() == '.') m.pop_back();
  }
  return m;
}

}  // namespace

std::optional<double> ParseFloatText(std::string_view text) {
  text = Trim(text);
  bool neg = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    neg = text[0] == '-';
    text.remove_prefix(1);
  }
  // from_chars would take a minus itself, so "--5" has to be refused here.
  if (text.empty() || text[0] == '+' || text[0] == '-') return std::nullopt;
  // Only plain decimal forms: no "inf", "nan" or hexadecimal floats.
  for (char c : text)
    if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-'))
      return std::nullopt;
  double v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
  // Fails on a number out of range and on text left over, as in "1.5.2".
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
  return neg ? -v : v;
}

std::optional<int64_t> ParseIntegerText(std::string_view text) {
  text = Trim(text);
  bool neg = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    neg = text[0] == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (!text.empty() && text[0] == '$') {
    base = 16;
    text.remove_prefix(1);
  } else if (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty() || text[0] == '+' || text[0] == '-') return std::nullopt;
  uint64_t v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v, base);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
  // The magnitude may be one larger for a negative number: 9223372036854775808 is accepted only
  // with a minus, giving the lowest int64_t.
  if (v > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + (neg ? 1u : 0u))
    return std::nullopt;
  return neg ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
}

std::string FloatToGeneralText(double v, int precision) {
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v > 0 ? "INF" : "-INF";
  if (precision < 1 || precision > 17) precision = 15;
  // Negative zero also ends here and loses its sign.
  if (v == 0) return "0";
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, precision - 1);
  std::string s(buf, r.ptr);
  auto e = s.find('e');
  // The exponent is taken after rounding: 999.9 with precision 3 reads "1.00e+03", so 3 >= 3 gives
  // "1E3".
  int exp = std::atoi(s.c_str() + e + 1);
  std::string mant = s.substr(0, e);
  if (exp >= precision || exp < -5)
    return StripZeros(mant) + "E" + (exp < 0 ? "-" : "") + std::to_string(std::abs(exp));
  // Leaves `precision` significant digits: 1234.5 with precision 10 has exponent 3, so 6 decimals,
  // "1234.500000", stripped to "1234.5".
  int decimals = precision - 1 - exp;
  return StripZeros(FixedText(v, decimals < 0 ? 0 : decimals));
}

void StringsDiff(const TVEStringList& a, const TVEStringList& b, TVEStringList& result) {
  // Emptied before `a` and `b` are read, so `result` must be neither of them.
  result.Clear();
  for (int i = 0; i < a.Count(); ++i) {
    std::string name = a.Names(i);
    int j = b.IndexOfName(name);
    if (j < 0 || b.ValueFromIndex(j) != a.ValueFromIndex(i)) result.Add(a[i]);
  }
}

double StringsGetFloat(const TVEStringList& list, std::string_view name) {
  return ParseFloatText(list.Values(name)).value_or(0.0);
}

int32_t StringsGetInteger(const TVEStringList& list, std::string_view name) {
  auto v = ParseIntegerText(list.Values(name));
  // A number outside 32 bits counts as missing rather than being cut down.
  if (!v || *v < std::numeric_limits<int32_t>::min() || *v > std::numeric_limits<int32_t>::max())
    return 0;
  return static_cast<int32_t>(*v);
}

void StringsSetFloat(TVEStringList& list, std::string_view name, double value) {
  list.SetValue(name, FloatToGeneralText(value, 10));
}

void StringsSetInteger(TVEStringList& list, std::string_view name, int32_t value) {
  list.SetValue(name, std::to_string(value));
}

int StringsIndexOfValue(const TVEStringList& list, std::string_view value) {
  for (int i = 0; i < list.Count(); ++i)
    if (list.HasName(i) && list.ValueFromIndex(i) == value) return i;
  return -1;
}

std::string StringsNameOfValue(const TVEStringList& list, std::string_view value) {
  int i = StringsIndexOfValue(list, value);
  return i < 0 ? std::string() : list.Names(i);
}

void StringsMergePrefixed(TVEStringList& dest, const TVEStringList& source,
                          std::string_view prefix) {
  for (int i = 0; i < source.Count(); ++i) {
    if (!source.HasName(i))
      dest.Add(source[i]);
    else
      dest.SetValue(std::string(prefix) + source.Names(i), source.ValueFromIndex(i));
  }
}

void StringsKeepLast(TVEStringList& list, int count) {
  if (count < 0) count = 0;
  while (list.Count() > count) list.Delete(0);
}

}  // namespace tavrilon
