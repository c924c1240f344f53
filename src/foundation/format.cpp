/*
 * Turns a format string and a list of typed arguments into text. The main loop copies literal runs
 * and parses each specifier from left to right, with one argument position shared by widths,
 * precisions and values. The value is then checked against the type letter, converted by a helper
 * built on std::to_chars, and padded last. Because to_chars ignores the locale, the decimal
 * separator stays a point. Format errors leave as EConvertError through two helpers that do not
 * return.
 */
#include "foundation/format.h"

#include <QString>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/exceptions.h"

namespace tavrilon {

FormatArg::FormatArg(const QString& s) : kind_(Kind::String), s_(s.toStdString()) {}

uint64_t FormatArg::AsUInt64() const {
  switch (kind_) {
    // Narrowing to 32 bits first keeps the sign extension out: -1 held as Int32 gives FFFFFFFF
    // with "%x", not sixteen F digits.
    case Kind::Int32: return static_cast<uint32_t>(static_cast<int32_t>(i_));
    case Kind::Int64: return static_cast<uint64_t>(i_);
    default: return u_;
  }
}

namespace {

[[noreturn]] void InvalidFormat(std::string_view fmt) {
  throw EConvertError("Format '" + std::string(fmt) + "' invalid or incompatible with argument");
}

[[noreturn]] void MissingArgument(std::string_view fmt) {
  throw EConvertError("No argument for format '" + std::string(fmt) + "'");
}

std::string Digits(uint64_t v, int base) {
  // 32 characters are enough for the bases used here: a 64-bit value needs at most 20 decimal or
  // 16 hex digits.
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v, base);
  std::string s(buf, r.ptr);
  for (char& c : s)
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string Fixed(double v, int prec) {
  // The largest double has 309 integer digits; with sign, point and the 18 decimals that callers
  // ask for at most, that is 329 characters.
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, prec);
  if (r.ec != std::errc()) return "0";
  return std::string(buf, r.ptr);
}

std::string NonFinite(double v) {
  if (std::isnan(v)) return "NAN";
  return v < 0 ? "-INF" : "INF";
}

// "d.dddE+ddd" with `prec` significant digits and an exponent of at least
// `expDigits` digits.
std::string Scientific(double v, int prec, int expDigits) {
  if (!std::isfinite(v)) return NonFinite(v);
  if (prec < 1) prec = 1;
  // The cap also keeps the longest result within the 64-byte buffer below.
  if (prec > 18) prec = 18;
  char buf[64];
  // to_chars counts digits after the point, hence prec - 1. For 1234.5 with 3 digits it writes
  // "1.23e+03", which becomes "1.23E+003" when expDigits is 3.
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, prec - 1);
  std::string s(buf, r.ptr);
  auto e = s.find('e');
  std::string mant = s.substr(0, e);
  int exp = std::atoi(s.c_str() + e + 1);
  std::string ed = std::to_string(std::abs(exp));
  while (static_cast<int>(ed.size()) < expDigits) ed.insert(ed.begin(), '0');
  return mant + "E" + (exp < 0 ? "-" : "+") + ed;
}

// General format: the shorter of fixed and scientific with `prec` significant
// digits and no trailing zeros.
std::string General(double v, int prec, bool plusSignAndPad) {
  if (!std::isfinite(v)) return NonFinite(v);
  if (prec < 1 || prec > 15) prec = 15;
  if (v == 0) return "0";
  char buf[64];
  // The exponent is read from the rounded text, so rounding can change the form: 9999.96 with 4
  // digits becomes "1.000e+04", and exponent 4 then selects the scientific form.
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, prec - 1);
  std::string s(buf, r.ptr);
  auto e = s.find('e');
  int exp = std::atoi(s.c_str() + e + 1);
  std::string mant = s.substr(0, e);
  auto strip = [](std::string m) {
    // Only zeros behind a point may go; without this test "100" would shrink to "1".
    if (m.find('.') != std::string::npos) {
      while (!m.empty() && m.back() == '0') m.pop_back();
      if (!m.empty() && m.back() == '.') m.pop_back();
    }
    return m;
  };
  if (exp >= prec || exp < -4) {
    std::string ed = std::to_string(std::abs(exp));
    if (plusSignAndPad) {
      while (ed.size() < 2) ed.insert(ed.begin(), '0');
      return strip(mant) + "E" + (exp < 0 ? "-" : "+") + ed;
    }
    return strip(mant) + "E" + (exp < 0 ? "-" : "") + ed;
  }
  // Decimals that leave prec significant digits in total. For 0.00012 and 15 digits the exponent
  // is -4, giving 18 decimals, and strip shortens the result to "0.00012".
  int decimals = prec - 1 - exp;
  if (decimals < 0) decimals = 0;
  return strip(Fixed(v, decimals));
}

std::string Grouped(double v, int prec) {
  if (!std::isfinite(v)) return NonFinite(v);
  std::string s = Fixed(v, prec);
  bool neg = !s.empty() && s[0] == '-';
  // The sign must not be counted as a digit, or -123 would become "-,123".
  if (neg) s.erase(0, 1);
  auto dot = s.find('.');
  std::string ip = s.substr(0, dot), fp = dot == std::string::npos ? "" : s.substr(dot);
  std::string out;
  for (size_t i = 0; i < ip.size(); ++i) {
    // A comma goes in where the number of digits still to come is a multiple of three: "1234567"
    // gets one before the 2 and one before the 5.
    if (i > 0 && (ip.size() - i) % 3 == 0) out += ',';
    out += ip[i];
  }
  return (neg ? "-" : "") + out + fp;
}

}  // namespace

std::string FormatArgs(std::string_view fmt, std::span<const FormatArg> args) {
  std::string out;
  out.reserve(fmt.size() + 16);
  size_t argIndex = 0;
  size_t i = 0;
  auto nextArg = [&]() -> const FormatArg& {
    if (argIndex >= args.size()) MissingArgument(fmt);
    return args[argIndex++];
  };
  auto number = [&](int& target) -> bool {
    // Reads digits or "*" at fmt[i]; true when something was read.
    if (i < fmt.size() && fmt[i] == '*') {
      // The "*" uses up an argument of its own, ahead of the value it applies to: "%*.*f" takes
      // width, precision, then value.
      const FormatArg& a = nextArg();
      if (!a.IsInteger()) InvalidFormat(fmt);
      target = static_cast<int>(a.AsInt64());
      ++i;
      return true;
    }
    bool any = false;
    int v = 0;
    while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') {
      v = v * 10 + (fmt[i] - '0');
      // The limit is tested after every digit, so v cannot overflow however long the digit run is.
      if (v > 100000) InvalidFormat(fmt);
      ++i;
      any = true;
    }
    // With nothing read the target keeps its value, so width and precision stay at -1, meaning not
    // given.
    if (any) target = v;
    return any;
  };

  while (i < fmt.size()) {
    char c = fmt[i];
    if (c != '%') {
      size_t next = fmt.find('%', i);
      if (next == std::string_view::npos) next = fmt.size();
      out.append(fmt.substr(i, next - i));
      i = next;
      continue;
    }
    ++i;
    if (i >= fmt.size()) InvalidFormat(fmt);
    if (fmt[i] == '%') {
      out += '%';
      ++i;
      continue;
    }
    // Index (digits followed by ':'), or the start of the width.
    int first = -1;
    // A leading number is ambiguous until the next character is seen. In "%1:8d" the colon makes 1
    // the index and 8 is read as the width; in "%8d" the 8 itself is the width.
    bool haveFirst = number(first);
    if (i < fmt.size() && fmt[i] == ':') {
      if (!haveFirst || first < 0) InvalidFormat(fmt);
      argIndex = static_cast<size_t>(first);
      ++i;
      haveFirst = false;
      first = -1;
    }
    bool left = false;
    int width = -1, prec = -1;
    if (haveFirst) {
      width = first;
    } else {
      if (i < fmt.size() && fmt[i] == '-') {
        left = true;
        ++i;
      }
      number(width);
    }
    if (i < fmt.size() && fmt[i] == '.') {
      ++i;
      // A point without digits means precision 0, not the default: "%.f" prints no decimals and
      // "%.s" gives an empty text.
      if (!number(prec)) prec = 0;
    }
    if (i >= fmt.size()) InvalidFormat(fmt);
    char type = static_cast<char>(fmt[i] | 0x20);  // letters are case-insensitive
    ++i;
    const FormatArg& a = nextArg();
    std::string s;
    switch (type) {
      case 'd':
      case 'u': {
        if (!a.IsInteger()) InvalidFormat(fmt);
        bool neg = false;
        uint64_t mag;
        if (type == 'u') {
          mag = a.AsUInt64();
        } else if (a.kind() == FormatArg::Kind::UInt32 || a.kind() == FormatArg::Kind::UInt64) {
          mag = a.AsUInt64();
        } else {
          int64_t v = a.AsInt64();
          neg = v < 0;
          // Negating in unsigned arithmetic also works for the smallest int64_t, whose magnitude
          // of 2^63 does not fit a signed value.
          mag = neg ? (~static_cast<uint64_t>(v) + 1) : static_cast<uint64_t>(v);
        }
        s = Digits(mag, 10);
        // For integers the precision is a minimum digit count. Zeros go in before the sign, so
        // "%.3d" of -5 gives "-005".
        if (prec > 0) while (static_cast<int>(s.size()) < prec) s.insert(s.begin(), '0');
        if (neg) s.insert(s.begin(), '-');
        break;
      }
      case 'x': {
        if (!a.IsInteger()) InvalidFormat(fmt);
        s = Digits(a.AsUInt64(), 16);
        if (prec > 0) while (static_cast<int>(s.size()) < prec) s.insert(s.begin(), '0');
        break;
      }
      case 'e':
        if (a.kind() != FormatArg::Kind::Float) InvalidFormat(fmt);
        s = Scientific(a.AsDouble(), prec < 0 ? 15 : prec, 3);
        break;
      case 'f':
        if (a.kind() != FormatArg::Kind::Float) InvalidFormat(fmt);
        s = std::isfinite(a.AsDouble()) ? Fixed(a.AsDouble(), prec < 0 ? 2 : std::min(prec, 18))
                                        : NonFinite(a.AsDouble());
        break;
      case 'g':
        if (a.kind() != FormatArg::Kind::Float) InvalidFormat(fmt);
        s = General(a.AsDouble(), prec < 0 ? 15 : prec, true);
        break;
      case 'n':
      case 'm':
        if (a.kind() != FormatArg::Kind::Float) InvalidFormat(fmt);
        s = Grouped(a.AsDouble(), prec < 0 ? 2 : std::min(prec, 18));
        break;
      case 'p': {
        if (a.kind() != FormatArg::Kind::Pointer) InvalidFormat(fmt);
        s = Digits(a.AsPointer(), 16);
        while (s.size() < sizeof(void*) * 2) s.insert(s.begin(), '0');
        break;
      }
      case 's':
        if (a.kind() != FormatArg::Kind::String) InvalidFormat(fmt);
        s = a.AsString();
        // For strings the precision is a maximum length: "%.3s" cuts "abcdef" to "abc", and the
        // width below then pads the cut text.
        if (prec >= 0 && static_cast<size_t>(prec) < s.size()) s.resize(static_cast<size_t>(prec));
        break;
      default:
        InvalidFormat(fmt);
    }
    // Width only ever adds spaces; a longer text stays whole. A zero or negative width, which "*"
    // can supply, pads nothing.
    if (width > 0 && static_cast<int>(s.size()) < width) {
      std::string pad(static_cast<size_t>(width) - s.size(), ' ');
      s = left ? s + pad : pad + s;
    }
    out += s;
  }
  return out;
}

// Passing false drops the plus sign and the exponent padding: "1E20" and "1E-5", where "%g" gives
// "1E+20" and "1E-05".
std::string FloatToStr(double v) { return General(v, 15, false); }

}  // namespace tavrilon
