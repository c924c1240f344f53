// The request helpers of the local web server: path decoding, HTTP dates, the
// Host check and paths below a folder.
#include <gtest/gtest.h>

#include "views/web/web_request.h"

namespace tavrilon {
namespace {

TEST(WebRequest, DecodesRequestPaths) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"/a%20b/c.csv", "/a b/c.csv"},   {"/a+b", "/a+b"},          {"/x?q=%20", "/x"},
      {"/x#frag", "/x"},                {"/%41%6a", "/Aj"},        {"/bad%2", "/bad%2"},
      {"/bad%zz", "/bad%zz"},           {"/%", "/%"},              {"/nul%00", std::nullopt},
      {"/%23name.DAT/gpsdata.js", "/#name.DAT/gpsdata.js"},        {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(DecodeRequestPath(in), out) << in;
  EXPECT_EQ(EncodePathSegment("a b#%/ü.DAT"), "a%20b%23%25%2F%C3%BC.DAT");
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
  EXPECT_EQ(ParseHttpDate("Sunday, 06-Nov-94 08:49:37 GMT"), 784111777);
  EXPECT_EQ(ParseHttpDate("Sun Nov  6 08:49:37 1994"), 784111777);
  for (const char* bad : {"", "yesterday", "Sun, 06 Nov 1994 08:49:37", "Sun, 06 Foo 1994 08:49:37 GMT",
                          "Sun, 06 Nov 1994 25:00:00 GMT", "Sun, 06 Nov 1994 08:49:37 GMT x"})
    EXPECT_FALSE(ParseHttpDate(bad)) << bad;
}

TEST(WebRequest, HostCheck) {
  const std::tuple<const char*, int, bool> cases[] = {
      {"127.0.0.1:43210", 43210, true}, {"localhost:43210", 43210, true}, {"LOCALHOST:80", 80, true},
      {"127.0.0.1", 43210, false},      {"127.0.0.1:4321", 43210, false}, {"127.0.0.2:43210", 43210, false},
      {"evil:43210", 43210, false},     {"127.0.0.1:43210x", 43210, false}, {"", 43210, false},
      {"[::1]:43210", 43210, false},
  };
  for (const auto& [host, port, ok] : cases) EXPECT_EQ(HostIsOurs(host, port), ok) << host;
}

TEST(WebRequest, PathsStayBelowTheFolder) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"/functions.js", "www/functions.js"}, {"/sub/./a.js", "www/sub/a.js"}, {"//a.js", "www/a.js"},
      {"/../x", std::nullopt},              {"/a/../../x", std::nullopt},     {"/a/..", std::nullopt},
      {"/..\\x", std::nullopt},             {"/", std::nullopt},             {"", std::nullopt},
  };
  for (const auto& [path, out] : cases) EXPECT_EQ(PathBelowFolder("www", path), out) << path;
  EXPECT_EQ(MediaTypeOfFile("www/A.JS"), "application/javascript");
  EXPECT_EQ(MediaTypeOfFile("www/dir.x/file"), "application/octet-stream");
}

}  // namespace
}  // namespace tavrilon
