// The request helpers of the local web server: path decoding, HTTP dates, the
// Host check, paths below a folder, where a request head ends, what it says
// and the content coding a client accepts.
#include <gtest/gtest.h>

#include <ctime>

#include "views/web/web_request.h"

namespace tavrilon {
namespace {

TEST(WebRequest, DecodesRequestPaths) {
  // The query and fragment are cut off before the escapes are decoded, so %23 gives a # that stays
  // in the name. A plus stays a plus, an incomplete or non-hex escape is kept as it is, and a
  // decoded NUL refuses the path.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"/a%20b/c.csv", "/a b/c.csv"},   {"/a+b", "/a+b"},          {"/x?q=%20", "/x"},
      {"/x#frag", "/x"},                {"/%41%6a", "/Aj"},        {"/bad%2", "/bad%2"},
      {"/bad%zz", "/bad%zz"},           {"/%", "/%"},              {"/nul%00", std::nullopt},
      {"/%23name.DAT/gpsdata.js", "/#name.DAT/gpsdata.js"},        {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(DecodeRequestPath(in), out) << in;
  // A slash is escaped too, because the text is to be one segment; ü becomes its two UTF-8 bytes,
  // C3 and BC.
  EXPECT_EQ(EncodePathSegment("a b#%/ü.DAT"), "a%20b%23%25%2F%C3%BC.DAT");
  // A file name with #, % and ? must survive the way into a URL and back.
  EXPECT_EQ(DecodeRequestPath("/" + EncodePathSegment("x #%?.dat")), "/x #%?.dat");
}

TEST(WebRequest, HttpDatesAreGmt) {
  const std::pair<int64_t, const char*> dates[] = {
      {0, "Thu, 01 Jan 1970 00:00:00 GMT"},
      {784111777, "Sun, 06 Nov 1994 08:49:37 GMT"},
      {951782400, "Tue, 29 Feb 2000 00:00:00 GMT"},
      {4102444799, "Thu, 31 Dec 2099 23:59:59 GMT"},
  };
  for (const auto& [secs, text] : dates) {
    EXPECT_EQ(HttpDate(secs), text);
    EXPECT_EQ(ParseHttpDate(text), secs) << text;
  }
  // The two older forms give the same second as the one above; the asctime form pads a one-digit
  // day with a blank.
  EXPECT_EQ(ParseHttpDate("Sunday, 06-Nov-94 08:49:37 GMT"), 784111777);
  EXPECT_EQ(ParseHttpDate("Sun Nov  6 08:49:37 1994"), 784111777);
  for (const char* bad : {"", "yesterday", "Sun, 06 Nov 1994 08:49:37", "Sun, 06 Foo 1994 08:49:37 GMT",
                          "Sun, 06 Nov 1994 25:00:00 GMT", "Sun, 06 Nov 1994 08:49:37 GMT x",
                          // The RFC 850 form has a year of two digits.
                          "Sunday, 06-Nov-994 08:49:37 GMT", "Sunday, 06-Nov-1994 08:49:37 GMT",
                          "Sunday, 06-Nov-4 08:49:37 GMT", "Sunday, 06-Nov-94x 08:49:37 GMT"})
    EXPECT_FALSE(ParseHttpDate(bad)) << bad;
}

// A day the calendar has not is no date, in every form: it is not carried
// over into the next month.
TEST(WebRequest, HttpDatesOfDaysTheCalendarHasNot) {
  // Carried over, 30 February 2026 would silently become 2 March. 2000 is a leap year, being
  // divisible by 400, while 2100 is not. For the two-digit years, 20 means 2020, a leap year that
  // still has no 30 February.
  const std::pair<const char*, std::optional<int64_t>> cases[] = {
      {"Mon, 30 Feb 2026 10:00:00 GMT", std::nullopt},
      {"Sun, 29 Feb 2026 10:00:00 GMT", std::nullopt},
      {"Thu, 31 Apr 2026 10:00:00 GMT", std::nullopt},
      {"Mon, 29 Feb 2100 10:00:00 GMT", std::nullopt},
      {"Sat Feb 29 10:00:00 2026", std::nullopt},
      {"Sunday, 30-Feb-20 10:00:00 GMT", std::nullopt},
      {"Thu, 29 Feb 2024 10:00:00 GMT", 1709200800},
      {"Tue, 29 Feb 2000 00:00:00 GMT", 951782400},
      {"Thu Feb 29 10:00:00 2024", 1709200800},
      {"Thursday, 29-Feb-24 10:00:00 GMT", 1709200800},
      {"Fri, 31 Jul 2026 00:00:00 GMT", 1785456000},
  };
  // The present is passed in as a fixed time, so what 20 and 24 stand for does not depend on the
  // day the test runs.
  for (const auto& [text, secs] : cases) EXPECT_EQ(ParseHttpDate(text, 1797268135), secs) << text;
}

// The two-digit year of the RFC 850 form is the year with those digits that
// lies at most 50 years after now, to the second.
TEST(WebRequest, TwoDigitYearsLieAtMostFiftyYearsAhead) {
  // Now: Mon, 14 Dec 2026 17:08:55 GMT.
  const int64_t now = 1797268135;
  // Computes the expected seconds apart from the parser. timegm reads the fields as UTC, so the
  // machine's time zone plays no part; tm counts years from 1900 and months from 0.
  const auto at = [](int64_t year, int month, int day, int64_t secondOfDay) {
    std::tm t{};
    t.tm_year = int(year - 1900);
    t.tm_mon = month - 1;
    t.tm_mday = day;
    return int64_t(timegm(&t)) + secondOfDay;
  };
  // Seconds since midnight: 15:08:55 is 54535, 17:08:55 is 61735, and the last is one second more.
  const int64_t t150855 = 15 * 3600 + 8 * 60 + 55, t170855 = t150855 + 2 * 3600, t170856 = t170855 + 1;
  struct Case {
    const char* text;
    int64_t now;
    int64_t secs;
  };
  // With now at 14 Dec 2026 17:08:55, the same second of 76 is exactly 50 years ahead and stays
  // 2076, while one second later falls back to 1976. Both texts say Monday, which fits 2076 but
  // not 1976, so the weekday has no say. From June 2090, 05 is 2105, under 15 years ahead, but 45
  // would be 55 years ahead and so means 2045.
  const Case cases[] = {
      {"Friday, 14-Dec-70 15:08:55 GMT", now, at(2070, 12, 14, t150855)},
      {"Monday, 14-Dec-76 17:08:55 GMT", now, at(2076, 12, 14, t170855)},
      {"Monday, 14-Dec-76 17:08:56 GMT", now, at(1976, 12, 14, t170856)},
      {"Tuesday, 01-Jan-77 00:00:00 GMT", now, at(1977, 1, 1, 0)},
      {"Sunday, 06-Nov-94 08:49:37 GMT", now, 784111777},
      {"Friday, 31-Dec-99 23:59:59 GMT", now, at(1999, 12, 31, 86399)},
      {"Saturday, 01-Jan-00 00:00:00 GMT", now, at(2000, 1, 1, 0)},
      {"Monday, 14-Dec-26 15:08:55 GMT", now, at(2026, 12, 14, t150855)},
      // Late in the century, years just past its turn lie ahead.
      {"Friday, 01-Jan-05 00:00:00 GMT", at(2090, 6, 1, 0), at(2105, 1, 1, 0)},
      {"Friday, 01-Jan-45 00:00:00 GMT", at(2090, 6, 1, 0), at(2045, 1, 1, 0)},
      {"Sunday, 06-Nov-94 08:49:37 GMT", at(1970, 1, 1, 0), 784111777},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseHttpDate(c.text, c.now), c.secs) << c.text << " at " << c.now;
}

TEST(WebRequest, HostCheck) {
  // Name and port must both match in full: a missing port, a shortened one or one with a letter
  // behind it fails. Case does not matter in the name. The IPv6 loopback address is not among the
  // accepted names.
  const std::tuple<const char*, int, bool> cases[] = {
      {"127.0.0.1:43210", 43210, true}, {"localhost:43210", 43210, true}, {"LOCALHOST:80", 80, true},
      {"127.0.0.1", 43210, false},      {"127.0.0.1:4321", 43210, false}, {"127.0.0.2:43210", 43210, false},
      {"evil:43210", 43210, false},     {"127.0.0.1:43210x", 43210, false}, {"", 43210, false},
      {"[::1]:43210", 43210, false},
  };
  for (const auto& [host, port, ok] : cases) EXPECT_EQ(HostIsOurs(host, port), ok) << host;
}

TEST(WebRequest, PathsStayBelowTheFolder) {
  // Empty and "." segments are dropped. A ".." refuses the path even where it would not leave the
  // folder, as in "/a/..", and also before a backslash, which Windows takes as a separator. A path
  // that names nothing below the folder is refused as well.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"/functions.js", "www/functions.js"}, {"/sub/./a.js", "www/sub/a.js"}, {"//a.js", "www/a.js"},
      {"/../x", std::nullopt},              {"/a/../../x", std::nullopt},     {"/a/..", std::nullopt},
      {"/..\\x", std::nullopt},             {"/", std::nullopt},             {"", std::nullopt},
  };
  for (const auto& [path, out] : cases) EXPECT_EQ(PathBelowFolder("www", path), out) << path;
  EXPECT_EQ(MediaTypeOfFile("www/A.JS"), "application/javascript");
  // The dot belongs to the folder, not to the file, so there is no extension to go by and the
  // general type is given.
  EXPECT_EQ(MediaTypeOfFile("www/dir.x/file"), "application/octet-stream");
}


// Where a head ends, or why it never will, from the bytes so far: the same
// verdict for every way the bytes may be split into reads.
TEST(WebRequest, WhereARequestHeadEnds) {
  constexpr size_t npos = std::string_view::npos;
  const std::string get = "GET / HTTP/1.1\r\n";
  // size is the length of the whole line with its CR LF: 8 bytes of "X-Long: " and 2 of the line
  // end leave size - 10 to fill. It must be at least 10, or the unsigned subtraction wraps around.
  const auto line = [](size_t size) { return "X-Long: " + std::string(size - 10, 'x') + "\r\n"; };
  // Likewise with CR LF: "GET /" has 5 bytes and " HTTP/1.1" with its line end 11, so size must be
  // at least 16.
  const auto requestLine = [](size_t size) { return "GET /" + std::string(size - 16, 'q') + " HTTP/1.1\r\n"; };
  struct Case {
    const char* what;
    std::string bytes;
    size_t maxHead;
    // In the order end, refusal, begin. An empty verdict means that more bytes are needed; with a
    // refusal the end is npos.
    THeadEnd verdict;
  };
  // The end is the offset behind the head: 16 bytes of request line, 9 of Host and 2 of blank line
  // make get.size() + 11, and what follows is left alone. A bare LF stops the search right behind
  // itself, without a refusal. The limit of 8192 bytes counts a line's CR LF; a request line too
  // long gives 414, a header line or the head as a whole 431. The head's bound counts from begin:
  // with an empty line in front, a head of 58 bytes ends at 60 and still fits.
  const Case cases[] = {
      {"a whole head", get + "Host: a\r\n\r\nGET /next", 16384, {get.size() + 11}},
      {"not yet whole", get + "Host: a\r\n", 16384, {}},
      {"a bare LF", get + "Host: a\n\r\n", 16384, {get.size() + 8}},
      {"a bare LF blank line", get + "\n", 16384, {get.size() + 1}},
      {"a request line of 8192 bytes", requestLine(8192) + "\r\n", 16384, {8194}},
      {"a request line of 8193 bytes", requestLine(8193) + "\r\n", 16384, {npos, 414}},
      {"a request line of 8192 bytes without its LF", requestLine(8192).substr(0, 8191), 16384, {}},
      {"a request line longer than 8192 bytes, unfinished", requestLine(9000).substr(0, 8193), 16384, {npos, 414}},
      {"a header line of 8192 bytes", get + line(8192) + "\r\n", 16384, {get.size() + 8194}},
      {"a header line of 8193 bytes", get + line(8193) + "\r\n", 16384, {npos, 431}},
      {"a header line longer than 8192 bytes, unfinished", get + line(100000).substr(0, 8193), 16384,
       {npos, 431}},
      {"a head at its bound", get + line(40) + "\r\n", get.size() + 42, {get.size() + 42}},
      {"a head a byte beyond its bound", get + line(41) + "\r\n", get.size() + 42, {npos, 431}},
      {"a head beyond its bound, unfinished", get + line(41), get.size() + 40, {npos, 431}},
      {"a request line beyond the head's bound", get, 10, {npos, 414}},
      // One empty line before the request line is passed over, not two.
      {"an empty line, then a head", "\r\n" + get + "Host: a\r\n\r\n", 16384, {get.size() + 13, 0, 2}},
      {"two empty lines", "\r\n\r\n" + get, 16384, {4, 0, 2}},
      {"an empty line, then a request line of 8192 bytes", "\r\n" + requestLine(8192) + "\r\n", 16384,
       {8196, 0, 2}},
      {"an empty line, then a request line of 8193 bytes", "\r\n" + requestLine(8193) + "\r\n", 16384,
       {npos, 414, 2}},
      {"an empty line, then a head at its bound", "\r\n" + get + line(40) + "\r\n", get.size() + 42,
       {get.size() + 44, 0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const THeadEnd whole = FindRequestHead(c.bytes, c.maxHead);
    EXPECT_EQ(whole.end, c.verdict.end);
    EXPECT_EQ(whole.refusal, c.verdict.refusal);
    EXPECT_EQ(whole.begin, c.verdict.begin);
    // A verdict given on fewer bytes is the same.
    for (size_t n = 0; n <= c.bytes.size(); ++n) {
      const THeadEnd part = FindRequestHead(std::string_view(c.bytes).substr(0, n), c.maxHead);
      // A prefix may leave the question open, but once it gives an end or a refusal, later bytes
      // must not change it.
      if (part.end == npos && part.refusal == 0) continue;
      ASSERT_EQ(part.end, whole.end) << n;
      ASSERT_EQ(part.refusal, whole.refusal) << n;
    }
  }
}

// What a head says beside its refusals: "close" among the connection options
// (tokens of any case, in one line or several) or HTTP/1.0, a valid Host
// (RFC 9112 section 3.2; HTTP/1.0 may go without), and the fields as they
// came.
TEST(WebRequest, ReadsConnectionOptionsAndTheHost) {
  struct Case {
    std::string head;
    int refusal;
    bool close;
  };
  const std::string get = "GET / HTTP/1.1\r\nHost: 127.0.0.1:43210\r\n";
  // Options are compared as whole tokens, so "closed" and "x-close" do not close, while empty list
  // items and tabs are passed over. HTTP/1.0 closes even with keep-alive. It may leave Host out,
  // but a malformed one is refused there too. An empty Host field is accepted. In brackets there
  // must be a well-formed IPv6 address, without a zone, or a "v1." form with something behind the
  // dot. A refused head reports close as false.
  const Case cases[] = {
      {get + "Connection: close\r\n\r\n", 0, true},
      {get + "Connection: Close\r\n\r\n", 0, true},
      {get + "Connection: CLOSE\r\n\r\n", 0, true},
      {get + "Connection: keep-alive, close\r\n\r\n", 0, true},
      {get + "Connection: keep-alive,,\tclose ,\r\n\r\n", 0, true},
      {get + "Connection: keep-alive\r\nConnection: close\r\n\r\n", 0, true},
      {get + "Connection: keep-alive\r\n\r\n", 0, false},
      {get + "Connection: closed, x-close, close-x\r\n\r\n", 0, false},
      {get + "\r\n", 0, false},
      {"GET / HTTP/1.1\r\n\r\n", 400, false},
      {"GET / HTTP/1.0\r\n\r\n", 0, true},
      {"GET / HTTP/1.1\r\nHost: a b\r\n\r\n", 400, false},
      {"GET / HTTP/1.0\r\nHost: a b\r\n\r\n", 400, false},
      {"GET / HTTP/1.1\r\nHost: a:b\r\n\r\n", 400, false},
      {"GET / HTTP/1.1\r\nHost: a%zz\r\n\r\n", 400, false},
      {"GET / HTTP/1.1\r\nHost: [::1\r\n\r\n", 400, false},
      {"GET / HTTP/1.1\r\nHost: [zzz]:43210\r\n\r\n", 400, false},
      {"GET / HTTP/1.1\r\nHost: [::1::2]:43210\r\n\r\n", 400, false},
      {"GET / HTTP/1.1\r\nHost: []\r\n\r\n", 400, false},
      {"GET / HTTP/1.1\r\nHost: [v1.]\r\n\r\n", 400, false},
      {"GET / HTTP/1.1\r\nHost: [::1%25eth0]\r\n\r\n", 400, false},
      {"GET / HTTP/1.1\r\nHost: [::ffff:127.0.0.1]:43210\r\n\r\n", 0, false},
      {"GET / HTTP/1.1\r\nHost: [v1.fe80::a+b]\r\n\r\n", 0, false},
      {"GET / HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", 0, true},
      {"GET / HTTP/1.1\r\nHost: 127.0.0.1%3a43210\r\n\r\n", 0, false},
      {"GET / HTTP/1.1\r\nHost: [::1]:43210\r\n\r\n", 0, false},
      {"GET / HTTP/1.1\r\nHost: localhost\r\n\r\n", 0, false},
      {"GET / HTTP/1.1\r\nHost:\r\n\r\n", 0, false},
      // A port without a host, or a host with an empty port, names no host.
      {"GET / HTTP/1.1\r\nHost: :43210\r\n\r\n", 400, false},
      {"GET / HTTP/1.1\r\nHost: :\r\n\r\n", 400, false},
      {"GET / HTTP/1.1\r\nHost: 127.0.0.1:\r\n\r\n", 400, false},
      {"GET / HTTP/1.1\r\nHost: [::1]:\r\n\r\n", 400, false},
      {"GET / HTTP/1.0\r\nHost: :43210\r\n\r\n", 400, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.head);
    const TRequestHead head = ReadRequestHead(c.head);
    EXPECT_EQ(head.refusal, c.refusal);
    EXPECT_EQ(head.close, c.close);
  }
  // The fields come without the blanks around their values but with escapes undecoded. Range is
  // among the fields and yet left out of forLibrary, whose other lines stay byte for byte, the
  // blanks around the host included.
  const TRequestHead head = ReadRequestHead(
      "GET / HTTP/1.1\r\nHost:  127.0.0.1%3a43210 \r\nRange: bytes=0-1\r\nIf-Modified-Since: a%20b\r\n\r\n");
  const std::vector<std::pair<std::string, std::string>> fields = {
      {"Host", "127.0.0.1%3a43210"}, {"Range", "bytes=0-1"}, {"If-Modified-Since", "a%20b"}};
  EXPECT_EQ(head.fields, fields);
  EXPECT_EQ(head.forLibrary, "GET / HTTP/1.1\r\nHost:  127.0.0.1%3a43210 \r\nIf-Modified-Since: a%20b\r\n\r\n");
}

// The request line the library is given and the host the request is for:
// a later HTTP/1 version is read as HTTP/1.1, another major version refused;
// an absolute "http" target gives its path to the library and its authority
// as the host, whatever the Host field says; one of another scheme names no
// host of ours; a target of neither form, an "http" or "https" address that
// names no host and a target with a fragment are refused.
TEST(WebRequest, ReadsTheRequestLine) {
  struct Case {
    const char* line;
    int refusal;
    std::string forLibrary, host;  // the request line given; the host named
  };
  const Case cases[] = {
      {"GET /a?b HTTP/1.1", 0, "GET /a?b HTTP/1.1", "127.0.0.1:43210"},
      {"GET /a HTTP/1.2", 0, "GET /a HTTP/1.1", "127.0.0.1:43210"},
      {"GET /a HTTP/1.9", 0, "GET /a HTTP/1.1", "127.0.0.1:43210"},
      {"GET /a HTTP/1.0", 0, "GET /a HTTP/1.0", "127.0.0.1:43210"},
      {"GET /a HTTP/2.0", 505, "", ""},
      {"GET /a HTTP/0.9", 505, "", ""},
      {"GET /a HTTP/1.10", 400, "", ""},
      {"GET /a HTTP/1", 400, "", ""},
      {"GET /a http/1.1", 400, "", ""},
      {"GET http://localhost:80/a?b HTTP/1.1", 0, "GET /a?b HTTP/1.1", "localhost:80"},
      {"HEAD HTTP://[::1]:80 HTTP/1.1", 0, "HEAD / HTTP/1.1", "[::1]:80"},
      {"GET http://h?q HTTP/1.1", 0, "GET /?q HTTP/1.1", "h"},
      {"GET https://127.0.0.1:43210/a HTTP/1.1", 0, "GET https://127.0.0.1:43210/a HTTP/1.1", ""},
      {"GET http:///a HTTP/1.1", 400, "", ""},
      {"GET http://user@h/a HTTP/1.1", 400, "", ""},
      {"GET http://[zzz]/a HTTP/1.1", 400, "", ""},
      {"GET http://:43210/a HTTP/1.1", 400, "", ""},
      {"GET http://:/a HTTP/1.1", 400, "", ""},
      {"GET http://127.0.0.1:/a HTTP/1.1", 400, "", ""},
      {"GET https://:43210/a HTTP/1.1", 400, "", ""},
      {"GET https:///a HTTP/1.1", 400, "", ""},
      {"GET /a#x HTTP/1.1", 400, "", ""},
      {"GET /a?b#x HTTP/1.1", 400, "", ""},
      {"GET http://h/a#x HTTP/1.1", 400, "", ""},
      {"HEAD /# HTTP/1.1", 400, "", ""},
      {"GET http:/a HTTP/1.1", 400, "", ""},
      {"GET a.js HTTP/1.1", 400, "", ""},
      {"GET * HTTP/1.1", 400, "", ""},
      {"OPTIONS * HTTP/1.1", 405, "OPTIONS * HTTP/1.1", "127.0.0.1:43210"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const TRequestHead head = ReadRequestHead(std::string(c.line) + "\r\nHost: 127.0.0.1:43210\r\n\r\n");
    EXPECT_EQ(head.refusal, c.refusal);
    // After 400 or 505 the other members are not compared. A 405 goes on, because its head is
    // still expected to carry the request line and the host.
    if (head.refusal == 400 || head.refusal == 505) continue;
    EXPECT_EQ(head.forLibrary.substr(0, head.forLibrary.find("\r\n")), c.forLibrary);
    EXPECT_EQ(head.host, c.host);
  }
  // The host in an absolute target does not stand in for a missing Host field in HTTP/1.1; in
  // HTTP/1.0, where the field may be missing, the target's host is taken.
  EXPECT_EQ(ReadRequestHead("GET http://h/ HTTP/1.1\r\n\r\n").refusal, 400) << "Host is still required";
  EXPECT_EQ(ReadRequestHead("GET /a HTTP/1.2\r\n\r\n").refusal, 400) << "a later HTTP/1 needs Host too";
  EXPECT_EQ(ReadRequestHead("GET http://h/ HTTP/1.0\r\n\r\n").host, "h");
  EXPECT_EQ(ReadRequestHead("GET / HTTP/1.0\r\n\r\n").host, "");
}

TEST(WebRequest, ContentCodingByTokensAndQValues) {
  using C = TContentCoding;
  // Codings are whole tokens, so the "br" inside "abracadabra" does not count. The higher q wins,
  // and brotli wins a tie with gzip. A q that is empty, above 1 or has more than three decimals
  // drops its entry, while other parameters are ignored. The star stands for codings not named: in
  // "br;q=0, *" that leaves gzip. Identity wins over gzip;q=0.5 only when named, as it then has q
  // 1; unnamed, it loses even to q=0.001.
  const std::pair<const char*, C> cases[] = {
      {"", C::kIdentity},
      {"gzip", C::kGzip},
      {"br", C::kBrotli},
      {"gzip, deflate, br", C::kBrotli},
      {"gzip;q=0", C::kIdentity},
      {"br;q=0, gzip;q=0", C::kIdentity},
      {"abracadabra", C::kIdentity},
      {"abracadabra, gzip;q=0", C::kIdentity},
      {"br;q=0, gzip", C::kGzip},
      {"GZIP", C::kGzip},
      {"x-gzip", C::kGzip},
      {"gzip; Q=0.5", C::kGzip},
      {"gzip ; q=0.001", C::kGzip},
      {"gzip;q=0.000", C::kIdentity},
      {"gzip;q=0.", C::kIdentity},
      {"br;q=0.5, gzip;q=0.8", C::kGzip},
      {"br;q=0.8, gzip;q=0.5", C::kBrotli},
      {"gzip;q=0.5, br;q=0.5", C::kBrotli},
      {"gzip;q=1.5", C::kIdentity},
      {"gzip;q=1.000", C::kGzip},
      {"gzip;q=0.5000", C::kIdentity},
      {"gzip;q=", C::kIdentity},
      {"gzip;level=1", C::kGzip},
      {"*", C::kBrotli},
      {"*;q=0", C::kIdentity},
      {"br;q=0, *", C::kGzip},
      {"identity", C::kIdentity},
      {"gzip, identity", C::kGzip},
      {"gzip;q=0.5, identity", C::kIdentity},
      {"gzip;q=0.5, *;q=0.1", C::kGzip},
      {", ,gzip,", C::kGzip},
  };
  for (const auto& [accept, coding] : cases) EXPECT_EQ(ChooseContentCoding(accept), coding) << accept;
}

}  // namespace
}  // namespace tavrilon
