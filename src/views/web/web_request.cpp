/*
 * Turns the raw text of an HTTP/1.x request into decisions a server can act on: where the head
 * ends, whether to refuse it, which host, path, byte range and content coding it asks for, and
 * whether its conditions hold. FindRequestHead measures the bytes received so far; the head it
 * delimits, taken after any leading blank line, goes to ReadRequestHead, which checks it strictly
 * and writes a normalised copy for the HTTP library. The later functions work on single values,
 * such as a Host, a Range or a date. They share no mutable state, so connection threads may call
 * them at once. Apart from UnixSecondsNow, which reads the clock, results follow from the
 * arguments alone.
 */
#include "views/web/web_request.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdio>

#include "foundation/date_time.h"

namespace tavrilon {

namespace {

// Gives -1 for anything but a hex digit, so callers test the sign before they combine two digits.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Indexed from Sunday = 0, as HttpDate computes the weekday; kMonths is indexed by month minus 1.
constexpr std::array<const char*, 7> kDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // January and February count as the end of the year before, which puts the leap day last in the
  // shifted year, where it disturbs no other month.
  y -= m <= 2;
  // A 400-year era has a fixed 146097 days. The adjustment rounds down for negative years, so that
  // yoe stays within 0 to 399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Day of the year counted from 1 March: 1 April has month index 1, and (153 + 2) / 5 = 31 days
  // precede it.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 is the distance from 0000-03-01 to 1970-01-01. For 1970-01-01 the shifted year is 1969:
  // era 4 gives 584388, doe is 135080, and the sum less 719468 is 0.
  return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil, by way of the same eras and years that start in March; day counts
// before 1970 are negative and work too.
void CivilFromDays(int64_t z, int64_t& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes the leap days out of doe before dividing, so that the last day of a leap year does not
  // spill into the next year.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = int(doy - (153 * mp + 2) / 5 + 1);
  m = int(mp < 10 ? mp + 3 : mp - 9);
  // Months 1 and 2 were counted with the year before, so the civil year is one more.
  y = yoe + era * 400 + (m <= 2);
}

// Rounds down where plain division rounds towards zero, for a positive `b`: one second before
// 1970, -1 / 86400, must be day -1 and not day 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - (a % b < 0 ? 1 : 0); }

// The casts to unsigned char matter: std::tolower is undefined for a negative char, and header
// bytes may be above 127.
bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Gives a view into the caller's text, which must outlive it; a text of blanks gives an empty
// view.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Calls `f` with each element of a comma-separated list (RFC 9110 section
// 5.6.1), without the blanks around it; empty elements count for nothing.
// `f` answers whether to go on; false when it stopped the walk.
template <typename F>
bool ForEachListElement(std::string_view list, F&& f) {
  for (;;) {
    // Without a comma this is npos, and substr(0, npos) takes the whole remainder as the last
    // element. "a, ,b" thus calls `f` with "a" and "b".
    const size_t comma = list.find(',');
    const std::string_view element = TrimBlanks(list.substr(0, comma));
    if (!element.empty() && !f(element)) return false;
    if (comma == std::string_view::npos) return true;
    list.remove_prefix(comma + 1);
  }
}

// A small cursor over an HTTP date.
struct TDateReader {
  std::string_view s;
  size_t p = 0;
  void Blanks() {
    while (p < s.size() && (s[p] == ' ' || s[p] == '\t')) ++p;
  }
  // Moves on only when the character matches, so a failed call can serve as a test between date
  // forms.
  bool Char(char c) {
    if (p < s.size() && s[p] == c) {
      ++p;
      return true;
    }
    return false;
  }
  // Stops after maxDigits even when more digits follow; the surplus stays unread for the next
  // check to trip over. At most 4 digits are asked for here, so `out` cannot overflow. On false,
  // digits may already have been consumed.
  bool Number(int minDigits, int maxDigits, int64_t& out) {
    size_t n = 0;
    out = 0;
    while (p < s.size() && n < size_t(maxDigits) && std::isdigit(static_cast<unsigned char>(s[p]))) {
      out = out * 10 + (s[p] - '0');
      ++p;
      ++n;
    }
    return n >= size_t(minDigits);
  }
  std::string_view Word() {
    const size_t b = p;
    while (p < s.size() && std::isalpha(static_cast<unsigned char>(s[p]))) ++p;
    return s.substr(b, p - b);
  }
  // Compares the whole run of letters, so "Nov" matches in any case and "November" does not.
  bool Month(int& m) {
    const std::string_view w = Word();
    for (size_t i = 0; i < kMonths.size(); ++i)
      if (EqualNoCase(w, kMonths[i])) {
        m = int(i) + 1;
        return true;
      }
    return false;
  }
  // A second of 60 is let through for leap seconds; the sum in ParseHttpDate then makes it the
  // first second of the next minute.
  bool Time(int64_t& h, int64_t& mi, int64_t& se) {
    return Number(1, 2, h) && Char(':') && Number(2, 2, mi) && Char(':') && Number(2, 2, se) && h < 24 &&
           mi < 60 && se < 61;
  }
};

}  // namespace

// Decodes once: "/a%20b?x=1" becomes "/a b", and "%2541" becomes "%41". A "+" stays as it is. The
// result may hold "..", so a file path must still go through PathBelowFolder.
std::optional<std::string> DecodeRequestPath(std::string_view target) {
  const size_t end = target.find_first_of("?#");
  if (end != std::string_view::npos) target = target.substr(0, end);
  std::string out;
  out.reserve(target.size());
  for (size_t i = 0; i < target.size(); ++i) {
    char c = target[i];
    // An escape that is cut short or has a non-hex digit is kept literally, beginning with its
    // "%".
    if (c == '%' && i + 2 < target.size()) {
      const int hi = HexValue(target[i + 1]), lo = HexValue(target[i + 2]);
      if (hi >= 0 && lo >= 0) {
        c = static_cast<char>(hi * 16 + lo);
        i += 2;
      }
    }
    // Tested after decoding, so a raw NUL and "%00" both end in nullopt; C functions would cut a
    // path at that byte.
    if (c == '\0') return std::nullopt;
    out.push_back(c);
  }
  return out;
}

// Escapes "/" as "%2F" too, so the text stays one segment; DecodeRequestPath restores it. Bytes
// are taken as unsigned, which keeps c >> 4 within the 16 hex digits.
std::string EncodePathSegment(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

std::string HttpDate(int64_t unixSeconds) {
  int64_t days = unixSeconds / 86400, rest = unixSeconds % 86400;
  // Division rounds towards zero, so a time before 1970 leaves a negative rest. For -1 the day
  // becomes -1 and the rest 86399: 31 Dec 1969 23:59:59.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  int64_t y = 0;
  int m = 0, d = 0;
  CivilFromDays(days, y, m, d);
  // days % 7 lies between -6 and 6; adding 11 makes it positive and shifts day 0 to 11 % 7 = 4,
  // "Thu".
  const int wd = int(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s, %02d %s %04lld %02d:%02d:%02d GMT", kDays[size_t(wd)], d,
                kMonths[size_t(m - 1)], static_cast<long long>(y), int(rest / 3600), int(rest / 60 % 60),
                int(rest % 60));
  return buf;
}

// Reads the three date forms HTTP allows. The character after the weekday tells them apart: a
// comma for the first two, then a "-" after the day for the RFC 850 form; no comma means asctime.
// The weekday must be there but is not compared with the date. `now` matters for two-digit years
// alone.
std::optional<int64_t> ParseHttpDate(std::string_view text, int64_t now) {
  TDateReader r{text};
  r.Blanks();
  const std::string_view day = r.Word();
  if (day.empty()) return std::nullopt;
  int64_t y = 0, d = 0, h = 0, mi = 0, se = 0;
  int m = 0;
  bool twoDigitYear = false;
  if (r.Char(',')) {
    r.Blanks();
    if (!r.Number(1, 2, d)) return std::nullopt;
    if (r.Char('-')) {  // RFC 850: Sunday, 06-Nov-94 08:49:37 GMT
      if (!r.Month(m) || !r.Char('-')) return std::nullopt;
      // Its year has two digits, no more, no fewer.
      if (!r.Number(2, 2, y) || (r.p < text.size() && std::isdigit(static_cast<unsigned char>(text[r.p]))))
        return std::nullopt;
      twoDigitYear = true;
    } else {  // RFC 1123: Sun, 06 Nov 1994 08:49:37 GMT
      r.Blanks();
      if (!r.Month(m)) return std::nullopt;
      r.Blanks();
      if (!r.Number(4, 4, y)) return std::nullopt;
    }
    r.Blanks();
    if (!r.Time(h, mi, se)) return std::nullopt;
    r.Blanks();
    if (!EqualNoCase(r.Word(), "GMT")) return std::nullopt;
  } else {  // asctime: Sun Nov  6 08:49:37 1994
    r.Blanks();
    if (!r.Month(m)) return std::nullopt;
    r.Blanks();
    if (!r.Number(1, 2, d)) return std::nullopt;
    r.Blanks();
    if (!r.Time(h, mi, se)) return std::nullopt;
    r.Blanks();
    if (!r.Number(4, 4, y)) return std::nullopt;
  }
  r.Blanks();
  // Anything left over, such as a fifth year digit, makes the text no date. The upper bound of the
  // day waits until the year is settled, because February depends on it.
  if (r.p != text.size() || d < 1) return std::nullopt;
  const auto seconds = [&](int64_t year) { return DaysFromCivil(year, m, int(d)) * 86400 + h * 3600 + mi * 60 + se; };
  if (twoDigitYear) {
    // The last year with these digits that is not more than 50 years ahead.
    int64_t nowYear = 0;
    int nowMonth = 0, nowDay = 0;
    // Rounded down like the civil conversion, so that now - nowDays * 86400 is a time of day even
    // before 1970.
    const int64_t nowDays = FloorDiv(now, 86400);
    CivilFromDays(nowDays, nowYear, nowMonth, nowDay);
    const int64_t latest = DaysFromCivil(nowYear + 50, nowMonth, nowDay) * 86400 + (now - nowDays * 86400);
    // Starts in the century of the year 50 ahead, so one step back is enough. With now in 2025 the
    // limit falls in 2075: "94" becomes 2094, is too late and ends as 1994, while "30" stays 2030.
    y += FloorDiv(nowYear + 50, 100) * 100;
    while (seconds(y) > latest) y -= 100;
  }
  // Refuses days such as 31 April or 29 February of a common year, which DaysFromCivil would
  // quietly carry into the next month.
  if (d > DaysInMonth(static_cast<int>(y), m)) return std::nullopt;
  return seconds(y);
}

int64_t UnixSecondsNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The port must be written out and equal: "localhost:43210" passes for 43210, while "localhost"
// alone, an empty host and "[::1]:43210" do not. Other names are refused even when they resolve to
// this machine.
bool HostIsOurs(std::string_view host, int port) {
  const size_t colon = host.rfind(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view name = host.substr(0, colon), portText = host.substr(colon + 1);
  int p = -1;
  const auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), p);
  // from_chars stops at the first non-digit without an error, so the end is compared as well;
  // otherwise "43210x" would pass.
  if (ec != std::errc() || end != portText.data() + portText.size() || p != port) return false;
  return name == "127.0.0.1" || EqualNoCase(name, "localhost");
}

// Joins a decoded request path to `folder` as text, without looking at the disk. Empty and "."
// segments are dropped: "//css/./a.css" below "www" gives "www/css/a.css". Any ".." refuses the
// path, even one that would stay below the folder.
std::optional<std::string> PathBelowFolder(const std::string& folder, std::string_view requestPath) {
  if (folder.empty() || requestPath.empty()) return std::nullopt;
  size_t i = 0;
  std::string joined = folder;
  // The `<=` lets `i` reach the end once, for the empty segment after a trailing slash; substr
  // accepts that position, and i = j + 1 then ends the loop.
  while (i <= requestPath.size()) {
    size_t j = requestPath.find('/', i);
    if (j == std::string_view::npos) j = requestPath.size();
    const std::string_view seg = requestPath.substr(i, j - i);
    if (seg == ".." || seg.find('\\') != std::string_view::npos || seg.find('\0') != std::string_view::npos)
      return std::nullopt;
    if (!seg.empty() && seg != ".") {
      joined += '/';
      joined += seg;
    }
    i = j + 1;
  }
  if (joined == folder) return std::nullopt;  // the folder itself is no file
  return joined;
}

namespace {

// One range-spec of a document of `length` bytes; nullopt when it is not one.
std::optional<TByteRange> ResolveOneRange(std::string_view s, size_t length) {
  // The first dash divides the spec: "0-99" has both ends, "100-" runs to the end, "-500" counts
  // from the end. A second dash lands in lastText and fails the digit check.
  const size_t dash = s.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  // Digits only.  A position beyond any document reads as the largest
  // number: it starts past the end, or reaches past it.
  const auto number = [](std::string_view digits, uint64_t& out) {
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return false;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
    // from_chars leaves `out` untouched on overflow; without this line a huge position would read
    // as 0.
    if (ec == std::errc::result_out_of_range) out = UINT64_MAX;
    return true;
  };
  const std::string_view firstText = s.substr(0, dash), lastText = s.substr(dash + 1);
  uint64_t first = 0, last = 0;
  const bool hasFirst = number(firstText, first), hasLast = number(lastText, last);
  // An end that is absent is fine, one that is present but not a number is not; hasFirst and
  // hasLast alone cannot tell these apart.
  if ((!firstText.empty() && !hasFirst) || (!lastText.empty() && !hasLast)) return std::nullopt;
  if (!hasFirst) {
    // The last `last` bytes.
    if (!hasLast) return std::nullopt;
    // "-0" asks for no bytes, and an empty document has none to give: well-formed, but
    // unsatisfiable.
    if (last == 0 || length == 0) return TByteRange{TByteRange::kUnsatisfiable};
    // "-500" of a 200-byte document gives all 200 bytes from position 0.
    const uint64_t count = std::min<uint64_t>(last, length);
    return TByteRange{TByteRange::kPart, size_t(length - count), size_t(count)};
  }
  // A reversed range such as "5-2" is invalid whatever the length, so it is tested before the
  // length is looked at.
  if (hasLast && last < first) return std::nullopt;
  // Also catches length 0, which would make length - 1 below wrap round.
  if (first >= length) return TByteRange{TByteRange::kUnsatisfiable};
  // `last` is inclusive: "0-999" of 200 bytes ends at 199, and 199 - 0 + 1 gives a count of 200.
  const uint64_t end = hasLast ? std::min<uint64_t>(last, length - 1) : length - 1;
  return TByteRange{TByteRange::kPart, size_t(first), size_t(end - first + 1)};
}

}  // namespace

// A default TByteRange means the header has no effect: another unit, an invalid element, no
// element at all, or several ranges of which at least one could be met.
TByteRange ResolveByteRange(std::string_view rangeHeader, size_t length) {
  std::string_view s = TrimBlanks(rangeHeader);
  constexpr std::string_view kUnit = "bytes=";
  if (s.size() < kUnit.size() || !EqualNoCase(s.substr(0, kUnit.size()), kUnit)) return {};
  s.remove_prefix(kUnit.size());
  int ranges = 0;
  bool satisfiable = false;
  TByteRange only;
  const bool valid = ForEachListElement(s, [&](std::string_view element) {
    const auto range = ResolveOneRange(element, length);
    if (!range) return false;  // one invalid range: the header is ignored
    ++ranges;
    satisfiable = satisfiable || range->kind == TByteRange::kPart;
    only = *range;
    return true;
  });
  if (!valid || ranges == 0) return {};
  if (ranges == 1) return only;
  // For a 10-byte document "bytes=0-1,5-6" has no effect, while "bytes=20-,30-" is unsatisfiable
  // as a whole.
  return satisfiable ? TByteRange{} : TByteRange{TByteRange::kUnsatisfiable};
}

// Asks for the exact time, not merely "no later", since a part must come from the very version the
// client holds. An entity tag does not parse as a date and so fails, as does a document without a
// time.
bool IfRangeHolds(std::string_view ifRange, int64_t lastModified) {
  if (lastModified == 0) return false;
  const auto date = ParseHttpDate(TrimBlanks(ifRange));
  return date && *date == lastModified;
}

std::string ContentRangeText(const TByteRange& range, size_t length) {
  if (range.kind == TByteRange::kPart)
    return "bytes " + std::to_string(range.first) + "-" + std::to_string(range.first + range.count - 1) + "/" +
           std::to_string(length);
  return "bytes */" + std::to_string(length);
}

namespace {

// A character of a token (a method, a header's name).
bool IsTokenChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) ||
         std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// The emptiness test is needed because all_of is true for an empty text.
bool IsToken(std::string_view s) { return !s.empty() && std::all_of(s.begin(), s.end(), IsTokenChar); }

// The HTTP library reads a line of at most this many bytes, its CR LF
// included.
constexpr size_t kLongestLine = 8192;

// "%" and ":" are left out on purpose: HostIsValid checks escapes itself, and a colon has its own
// meaning in a host.
bool UnreservedOrSubDelim(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) ||
         std::string_view("-._~!$&'()*+,;=").find(c) != std::string_view::npos;
}

// The inside of an IP literal's brackets (RFC 3986 section 3.2.2): an IPv6
// address, or "v", a version in hex digits, "." and address characters.
bool IpLiteralIsValid(std::string_view literal) {
  // No IPv6 address begins with "v", so this letter settles which form to check.
  if (!literal.empty() && (literal[0] == 'v' || literal[0] == 'V')) {
    const size_t dot = literal.find('.');
    // dot == 1 is an empty version, and a dot at the end leaves no address characters.
    if (dot == std::string_view::npos || dot == 1 || dot + 1 == literal.size()) return false;
    const std::string_view version = literal.substr(1, dot - 1), rest = literal.substr(dot + 1);
    return std::all_of(version.begin(), version.end(), [](char c) { return HexValue(c) >= 0; }) &&
           std::all_of(rest.begin(), rest.end(), [](char c) { return c == ':' || UnreservedOrSubDelim(c); });
  }
  // INET6_ADDRSTRLEN counts the closing NUL, so a text this long cannot be an address, and the
  // copy below stays small.
  if (literal.size() >= INET6_ADDRSTRLEN) return false;
  // inet_pton would stop at an embedded NUL; ReadRequestHead has refused lines with one before a
  // host gets here.
  const std::string text(literal);  // NUL-terminated
  in6_addr address;
  return inet_pton(AF_INET6, text.c_str(), &address) == 1;
}

// A Host value, or the authority of an "http" address without user
// information (RFC 9110 sections 4.2.1 and 7.2, RFC 3986 section 3.2.2): a
// registered name, an IPv4 address or a bracketed IP literal, then maybe ":"
// and a port of digits.  A value with a ":" names a host and its port: an
// empty name or an empty port is no host (an empty value is, for a target
// without an authority: RFC 9112 section 3.2).
bool HostIsValid(std::string_view host) {
  if (!host.empty() && host.back() == ':') return false;  // an empty port
  std::string_view port;
  if (!host.empty() && host.front() == '[') {
    const size_t close = host.find(']');
    if (close == std::string_view::npos || !IpLiteralIsValid(host.substr(1, close - 1))) return false;
    const std::string_view rest = host.substr(close + 1);
    if (!rest.empty() && rest.front() != ':') return false;
    port = rest.empty() ? rest : rest.substr(1);
  } else {
    // The first colon is used, so an unbracketed "::1" has an empty name and is refused, and
    // "a:b:1" leaves "b:1", which is no port.
    const size_t colon = host.find(':');
    const std::string_view name = host.substr(0, colon);
    for (size_t i = 0; i < name.size(); ++i) {
      if (name[i] == '%') {
        if (i + 2 >= name.size() || HexValue(name[i + 1]) < 0 || HexValue(name[i + 2]) < 0) return false;
        i += 2;
      } else if (!UnreservedOrSubDelim(name[i])) {
        return false;
      }
    }
    if (colon != std::string_view::npos && name.empty()) return false;
    port = colon == std::string_view::npos ? std::string_view() : host.substr(colon + 1);
  }
  // An absent port passes as well, since nothing in it is a non-digit. The port's size is not
  // judged here; HostIsOurs compares the value.
  return port.find_first_not_of("0123456789") == std::string_view::npos;
}

// A request target in absolute form (RFC 9112 section 3.2.2): its scheme,
// and, when it has one, its authority and the path and query after it.
struct TAbsoluteTarget {
  std::string_view scheme;
  std::optional<std::string_view> authority;
  std::string_view rest;  // the path (maybe empty) and query
};
std::optional<TAbsoluteTarget> ReadAbsoluteTarget(std::string_view target) {
  const size_t colon = target.find(':');
  if (colon == 0 || colon == std::string_view::npos || !std::isalpha(static_cast<unsigned char>(target[0])))
    return std::nullopt;
  TAbsoluteTarget out;
  out.scheme = target.substr(0, colon);
  if (!std::all_of(out.scheme.begin(), out.scheme.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
      }))
    return std::nullopt;
  out.rest = target.substr(colon + 1);
  if (out.rest.substr(0, 2) == "//") {
    out.rest.remove_prefix(2);
    // find_first_of gives npos when nothing follows the authority; min turns that into the full
    // length, as remove_prefix must not go past the end.
    const size_t end = std::min(out.rest.find_first_of("/?#"), out.rest.size());
    out.authority = out.rest.substr(0, end);
    out.rest.remove_prefix(end);
  }
  return out;
}

// The version of a request line as the library is told it: "HTTP/d.d" of
// major 1 is HTTP/1.0 or, of a later minor number, HTTP/1.1.  Any other is
// refused: empty, and `refusal` says how.
std::string_view LibraryVersion(std::string_view version, int& refusal) {
  // The length is tested first, which keeps the indexing in bounds. "HTTP/1.7" becomes "HTTP/1.1",
  // "HTTP/2.0" gives 505, and "http/1.1" gives 400.
  const bool valid = version.size() == 8 && version.substr(0, 5) == "HTTP/" && version[6] == '.' &&
                     std::isdigit(static_cast<unsigned char>(version[5])) &&
                     std::isdigit(static_cast<unsigned char>(version[7]));
  if (!valid) refusal = 400;
  else if (version[5] != '1') refusal = 505;
  else return version[7] == '0' ? "HTTP/1.0" : "HTTP/1.1";
  return {};
}

// The thousandths of a q-value ("0", "0.5", "1.000": RFC 9110 section
// 12.4.2); nullopt when the text is none.
std::optional<int> ReadQValue(std::string_view text) {
  // "0" or "1", then maybe "." and up to three digits (of 1: zeros).
  if (text.empty() || (text[0] != '0' && text[0] != '1') || (text.size() > 1 && text[1] != '.'))
    return std::nullopt;
  const std::string_view fraction = text.size() > 1 ? text.substr(2) : std::string_view();
  // After "1" only zeros may follow, so no weight exceeds 1000.
  if (fraction.size() > 3 || fraction.find_first_not_of(text[0] == '0' ? "0123456789" : "0") != std::string_view::npos)
    return std::nullopt;
  int q = text[0] == '1' ? 1000 : 0;
  // The digits weigh 100, 10 and 1: "0.25" gives 200 + 50 = 250.
  for (size_t i = 0, scale = 100; i < fraction.size(); ++i, scale /= 10) q += (fraction[i] - '0') * int(scale);
  return q;
}

}  // namespace

// May be called again as bytes arrive, and scans from the start each time. It answers one of three
// things: an empty result while more bytes are needed, a refusal status, or the position just
// after the head. The last value is where the request line starts.
THeadEnd FindRequestHead(std::string_view received, size_t maxHeadBytes) {
  // One blank line before the request line is skipped and not counted in the head's bound.
  // ReadRequestHead refuses such a line, so its text must start after it.
  const size_t begin = received.substr(0, 2) == "\r\n" ? 2 : 0;
  for (size_t at = begin;;) {
    // The line's LF must come before `limit`: the line, with its CR LF, at
    // most as long as the library takes, and the head within its bound.
    const size_t limit = std::min(at + kLongestLine, begin + maxHeadBytes);
    const size_t lf = received.find('\n', at);
    if (lf == std::string_view::npos || lf >= limit) {
      // An LF found at or past `limit` implies this size, so waiting happens only when no LF has
      // come. The first line too long gives 414, a later one 431.
      if (received.size() > limit) return {std::string_view::npos, at == begin ? 414 : 431, begin};
      return {};
    }
    // Ends the head here with no refusal of its own; ReadRequestHead meets the same bare LF and
    // answers 400.
    if (lf == at || received[lf - 1] != '\r') return {lf + 1, 0, begin};  // a bare LF
    if (lf == at + 1) return {lf + 1, 0, begin};                            // the blank line
    at = lf + 1;
  }
}

// Looks at the raw bytes, so it also answers for a head ReadRequestHead refuses; the method's case
// counts.
bool IsHeadRequest(std::string_view head) { return head.substr(0, 5) == "HEAD "; }

// Malformed heads return 400 at once. A wrong method (405) or a body (413) is only noted in
// out.refusal while the reading goes on, so a later malformed line still gives 400, and 413
// replaces 405.
TRequestHead ReadRequestHead(std::string_view head) {
  std::vector<std::string_view> lines;
  for (size_t at = 0; at < head.size();) {
    const size_t lf = head.find('\n', at);
    if (lf == std::string_view::npos || lf == at || head[lf - 1] != '\r') return TRequestHead::Refused(400);  // a bare LF
    const std::string_view line = head.substr(at, lf - 1 - at);
    // The length 2 is given because a plain literal would end at its NUL, and the NUL would go
    // unchecked.
    if (line.find_first_of(std::string_view("\r\0", 2)) != std::string_view::npos) return TRequestHead::Refused(400);
    lines.push_back(line);
    at = lf + 1;
  }
  // The least head is a request line and the closing blank line. A blank line further up has no
  // colon and is refused in the field loop.
  if (lines.size() < 2 || !lines.back().empty()) return TRequestHead::Refused(400);
  lines.pop_back();
  // METHOD SP target SP HTTP-version
  const std::string_view request = lines.front();
  const size_t sp1 = request.find(' ');
  // A missing first space is passed on as npos, so one test below covers both. A third space ends
  // up in the version text, which then fails its check.
  const size_t sp2 = sp1 == std::string_view::npos ? sp1 : request.find(' ', sp1 + 1);
  if (sp2 == std::string_view::npos) return TRequestHead::Refused(400);
  const std::string_view method = request.substr(0, sp1), target = request.substr(sp1 + 1, sp2 - sp1 - 1);
  const auto control = [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 127; };
  // A target never carries a fragment ("#...": RFC 9112 section 3.2).
  if (!IsToken(method) || target.empty() || std::any_of(target.begin(), target.end(), control) ||
      target.find('#') != std::string_view::npos)
    return TRequestHead::Refused(400);
  TRequestHead out;
  const std::string_view version = LibraryVersion(request.substr(sp2 + 1), out.refusal);
  if (out.refusal) return TRequestHead::Refused(out.refusal);
  out.refusal = method == "GET" || method == "HEAD" ? 0 : 405;
  // The target the library is given, and the host it names, if it does.
  std::string_view path = target;
  std::optional<std::string_view> targetHost;
  // Other methods are refused already, so their targets, such as the "*" of OPTIONS, are not taken
  // apart.
  if (out.refusal == 0 && target.front() != '/') {
    const auto absolute = ReadAbsoluteTarget(target);
    if (!absolute) return TRequestHead::Refused(400);
    const bool http = EqualNoCase(absolute->scheme, "http");
    if (http || EqualNoCase(absolute->scheme, "https")) {
      // An address of either scheme names a host, not merely a port (RFC
      // 9110 sections 4.2.1 and 4.2.2).
      const std::optional<std::string_view> authority = absolute->authority;
      if (!authority || authority->empty() || !HostIsValid(*authority)) return TRequestHead::Refused(400);
    }
    if (http) {
      targetHost = absolute->authority;
      path = absolute->rest;
    } else {
      // This empty host replaces the Host field below, and HostIsOurs refuses an empty host; the
      // target itself is passed on unchanged.
      targetHost = std::string_view();  // not this server's scheme
    }
  }
  out.forLibrary.append(method).append(" ");
  if (targetHost && !targetHost->empty() && (path.empty() || path.front() != '/')) out.forLibrary.append("/");
  out.forLibrary.append(path).append(" ").append(version).append("\r\n");
  // Set from the start for HTTP/1.0 and not cleared later, so a "keep-alive" option does not hold
  // such a connection open.
  out.close = version == "HTTP/1.0";
  int hosts = 0;
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    const size_t colon = line.find(':');
    // The token check also refuses a folded line, which starts with a blank, and a blank between
    // name and colon.
    if (colon == std::string_view::npos || !IsToken(line.substr(0, colon))) return TRequestHead::Refused(400);
    const std::string_view name = line.substr(0, colon), value = TrimBlanks(line.substr(colon + 1));
    out.fields.emplace_back(name, value);
    if (EqualNoCase(name, "Host")) {
      if (++hosts > 1 || !HostIsValid(value)) return TRequestHead::Refused(400);
      out.host = value;
    } else if (EqualNoCase(name, "Content-Length")) {
      // A length made of zeros announces no body and passes; anything else, an empty value or a
      // non-number included, is 413.
      if (value.empty() || value.find_first_not_of('0') != std::string_view::npos) out.refusal = 413;
    } else if (EqualNoCase(name, "Transfer-Encoding")) {
      out.refusal = 413;
    } else if (EqualNoCase(name, "Connection")) {
      ForEachListElement(value, [&](std::string_view option) {
        out.close = out.close || EqualNoCase(option, "close");
        return true;
      });
    } else if (EqualNoCase(name, "Range") || EqualNoCase(name, "If-Range")) {
      // These two are withheld from the library but are already in out.fields, so ranges can be
      // settled by ResolveByteRange and IfRangeHolds.
      continue;
    }
    out.forLibrary.append(line).append("\r\n");
  }
  // HTTP/1.0 did not require a Host, so there out.host may stay empty.
  if (hosts == 0 && version == "HTTP/1.1") return TRequestHead::Refused(400);
  // Must follow the loop: the host in the target takes precedence over the Host field, which would
  // otherwise overwrite it.
  if (targetHost) out.host = *targetHost;
  out.forLibrary.append("\r\n");
  return out;
}

// Gives 412, 304, or 0 to send the document. A tag condition that is present silences the date
// condition of its pair, even when the date would decide otherwise.
int EvaluatePreconditions(const TPreconditions& conditions, int64_t lastModified) {
  // "*" stops the walk, which ForEachListElement reports as false, hence the negation. No entity
  // tag is compared: a list of tags matches nothing, so it fails If-Match with 412 and lets
  // If-None-Match go on.
  const auto namesAny = [](std::string_view tags) {
    return !ForEachListElement(tags, [](std::string_view tag) { return tag != "*"; });
  };
  // The document's time against a date; nullopt: the condition is left out.
  const auto modifiedAfter = [lastModified](std::string_view date) -> std::optional<bool> {
    const auto since = ParseHttpDate(TrimBlanks(date));
    if (lastModified == 0 || !since) return std::nullopt;
    return lastModified > *since;
  };
  if (conditions.ifMatch) {
    if (!namesAny(*conditions.ifMatch)) return 412;
  } else if (conditions.ifUnmodifiedSince) {
    if (modifiedAfter(*conditions.ifUnmodifiedSince).value_or(false)) return 412;
  }
  if (conditions.ifNoneMatch) {
    if (namesAny(*conditions.ifNoneMatch)) return 304;
  } else if (conditions.ifModifiedSince) {
    // An unusable date falls to true here and to false above, so in both cases it stops nothing.
    // Equal times count as unmodified: a document of time 1000 asked for with 1000 gives 304.
    if (!modifiedAfter(*conditions.ifModifiedSince).value_or(true)) return 304;
  }
  return 0;
}

// Identity is the answer whenever nothing better is acceptable, even for "identity;q=0", so there
// is no refusal here. An empty header gives identity too.
TContentCoding ChooseContentCoding(std::string_view acceptEncoding) {
  // q-values in thousandths; -1: not named.
  int br = -1, gzip = -1, identity = -1, any = -1;
  ForEachListElement(acceptEncoding, [&](std::string_view element) {
    const size_t semicolon = element.find(';');
    const std::string_view coding = TrimBlanks(element.substr(0, semicolon));
    int q = 1000;
    for (size_t at = semicolon; at != std::string_view::npos;) {
      const size_t next = element.find(';', at + 1);
      const std::string_view parameter = TrimBlanks(element.substr(at + 1, next == std::string_view::npos
                                                                               ? std::string_view::npos
                                                                               : next - at - 1));
      // Advances before the `continue` and `return` below; otherwise a parameter that is not a
      // q-value would be read for ever.
      at = next;
      if (parameter.size() < 2 || (parameter[0] != 'q' && parameter[0] != 'Q') || parameter[1] != '=') continue;
      const auto weight = ReadQValue(parameter.substr(2));
      if (!weight) return true;  // no q-value: the element counts for nothing
      q = *weight;
    }
    // A coding named twice keeps its highest weight, so "gzip;q=0, x-gzip" leaves gzip at 1000.
    const auto take = [q](int& slot) { slot = std::max(slot, q); };
    if (EqualNoCase(coding, "br")) take(br);
    else if (EqualNoCase(coding, "gzip") || EqualNoCase(coding, "x-gzip")) take(gzip);
    else if (EqualNoCase(coding, "identity")) take(identity);
    else if (coding == "*") take(any);
    return true;
  });
  // A coding that is not named takes the weight of "*", or 0 without one; one named with q=0 stays
  // refused despite a "*".
  if (br < 0) br = std::max(any, 0);
  if (gzip < 0) gzip = std::max(any, 0);
  if (identity < 0) identity = any;  // not named: below any acceptable coding
  const int best = std::max(br, gzip);
  // "br;q=0.5, identity" gives identity, as 1000 is above 500. On equal weights compression wins,
  // and brotli wins over gzip: "*" alone gives brotli.
  if (best == 0 || identity > best) return TContentCoding::kIdentity;
  return br == best ? TContentCoding::kBrotli : TContentCoding::kGzip;
}

// Judges by the text after the last dot, in any case, and gives a bare type without a charset.
std::string MediaTypeOfFile(std::string_view fileName) {
  static const std::pair<const char*, const char*> kTypes[] = {
      {"html", "text/html"}, {"htm", "text/html"},          {"css", "text/css"},
      {"js", "application/javascript"},                     {"json", "application/json"},
      {"png", "image/png"},  {"jpg", "image/jpeg"},         {"jpeg", "image/jpeg"},
      {"gif", "image/gif"},  {"svg", "image/svg+xml"},      {"txt", "text/plain"},
      {"csv", "text/plain"}, {"kml", "application/xml"},    {"xml", "application/xml"},
      {"ico", "image/x-icon"}};
  const size_t slash = fileName.find_last_of('/');
  const size_t dot = fileName.find_last_of('.');
  // A dot before the last slash belongs to a folder: "v1.2/readme" has no extension.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
    return "application/octet-stream";
  const std::string_view ext = fileName.substr(dot + 1);
  for (const auto& [e, t] : kTypes)
    if (EqualNoCase(ext, e)) return t;
  return "application/octet-stream";
}

// Expects a lower-case type. Outside "text/" the match is exact, so "application/json;
// charset=utf-8" is not compressible. An event stream is left out because a compressor would hold
// events back.
bool MediaTypeIsCompressible(std::string_view mediaType) {
  if (mediaType.substr(0, 5) == "text/") return mediaType != "text/event-stream";
  return mediaType == "application/javascript" || mediaType == "application/json" ||
         mediaType == "application/xml" || mediaType == "application/xhtml+xml" || mediaType == "image/svg+xml";
}

}  // namespace tavrilon
