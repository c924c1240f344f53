// The local web server: which reader answers which request, freshness, the
// debug front-end folder, withdrawal, headers, the Host check and the
// loopback-only listening socket; and answers while the registry changes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "test_support.h"
#include "views/web/web_request.h"
#include "web_test_support.h"

namespace tavrilon {
namespace {

using test::Get;
using test::TextReader;

int64_t ProgramTime() {
  return QFileInfo(QCoreApplication::applicationFilePath()).lastModified().toSecsSinceEpoch();
}

void WriteFile(const QString& name, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(name).path());
  QFile f(name);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

QByteArray StoredFile(const char* name) {
  QFile f(QStringLiteral(":/tavrilon_www/") + name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A server in debug mode on a free port, its "www" folder in a temporary
// folder, with readers of every kind registered.
class WebServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test::MakeTempDir();
    root_ = QString::fromStdString(dir_);
    WriteFile(root_ + "/www/index.html", "<html>debug page</html>");
    WriteFile(root_ + "/www/sub/extra.js", "var extra;");
    WriteFile(root_ + "/secret.txt", "secret");
    server_.SetDebugFolder((root_ + "/www").toStdString());
    server_.SetTileSource("http://tiles.invalid/{z}/{x}/{y}.png", "Tiles \"here\"");
    ASSERT_TRUE(server_.Start()) << server_.LastError();
    port_ = server_.Port();
  }

  std::string dir_;
  QString root_;
  TTRWebServerModule server_{0, true};
  int port_ = 0;
};

TEST_F(WebServerTest, RequestTable) {
  const auto declining = MakeResourceReader([](const TResourceInfo&, const TResourceCallbackInfo&) { return false; });
  const auto throwing = MakeResourceReader(
      [](const TResourceInfo&, const TResourceCallbackInfo&) -> bool { throw std::runtime_error("broken"); });
  const std::string longPath = "/" + std::string(60, 'n') + ".DAT/sensordata.csv";
  server_.RegisterResources({{"a", "/my file/sensordata.csv", "text/plain"}}, TextReader("blank"), 10);
  server_.RegisterResources({{"d", "/declined", "text/plain"}}, declining, 10);
  server_.RegisterResources({{"d", "/declined", "text/plain"}}, TextReader("after decline"), 20);
  server_.RegisterResources({{"t", "/throws", "text/plain"}}, throwing, 10);
  server_.RegisterResources({{"l", longPath, "text/plain"}}, TextReader("long"), 10);
  // Equal priorities keep their order; a lower priority goes first.
  server_.RegisterResources({{"o", "/order", "text/plain"}}, TextReader("first"), 10);
  server_.RegisterResources({{"o", "/order", "text/plain"}}, TextReader("second"), 10);
  server_.RegisterResources({{"p", "/prio", "text/plain"}}, TextReader("prio 10"), 10);
  server_.RegisterResources({{"p", "/prio", "text/plain"}}, TextReader("prio 7"), 7);

  const std::string program = HttpDate(ProgramTime());
  struct Case {
    const char* what;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;
    int status;
    QByteArray body;  // empty: not compared
    std::string type;
  };
  const Case cases[] = {
      {"case-blind path", "/OpenLayers/OpenLayers.js", {}, 200, StoredFile("www_openlayers"), "application/javascript"},
      {"chart library under its old name", "/dygraph-combined.js", {}, 200, StoredFile("www_dygraph"), ""},
      {"marker-icon.png", "/marker-icon.png", {}, 200, StoredFile("www_marker_blue"), "image/png"},
      {"marker-icon-blue.png", "/marker-icon-blue.png", {}, 200, StoredFile("www_marker_blue"), "image/png"},
      {"If-Modified-Since 1 s away", "/globals.js",
       {{"If-Modified-Since", HttpDate(ProgramTime() + 1)}}, 304, {}, ""},
      {"If-Modified-Since 3 s away", "/globals.js",
       {{"If-Modified-Since", HttpDate(ProgramTime() - 3)}}, 200, StoredFile("www_globals"), ""},
      {"unreadable If-Modified-Since", "/globals.js", {{"If-Modified-Since", "yesterday"}}, 200, {}, ""},
      {"encoded blank", "/my%20file/sensordata.csv", {}, 200, "blank", "text/plain"},
      {"query ignored", "/my%20file/sensordata.csv?x=1", {}, 200, "blank", ""},
      {"unknown path", "/nothing/here", {}, 404, {}, ""},
      {"declining reader falls through", "/declined", {}, 200, "after decline", ""},
      {"throwing reader", "/throws", {}, 500, {}, ""},
      {"server still serves after a throw", "/my%20file/sensordata.csv", {}, 200, "blank", ""},
      {"long path is not cut", longPath, {}, 200, "long", ""},
      {"equal priorities keep their order", "/order", {}, 200, "first", ""},
      {"lower priority first", "/prio", {}, 200, "prio 7", ""},
      {"debug folder overrides /", "/", {}, 200, "<html>debug page</html>", "text/html"},
      {"debug folder file", "/sub/extra.js", {}, 200, "var extra;", "application/javascript"},
      {"missing debug file falls through", "/functions.js", {}, 200, StoredFile("www_functions"), ""},
      {"traversal ..", "/../secret.txt", {}, 404, {}, ""},
      {"traversal encoded", "/%2e%2e/secret.txt", {}, 404, {}, ""},
      {"traversal encoded slash", "/..%2fsecret.txt", {}, 404, {}, ""},
      {"traversal inside", "/sub/../../secret.txt", {}, 404, {}, ""},
      {"traversal backslash", "/..%5csecret.txt", {}, 404, {}, ""},
      {"encoded NUL", "/index.html%00.js", {}, 400, {}, ""},
      {"tile source for the page", "/tiles.js", {}, 200,
       "var tileUrl = \"http://tiles.invalid/${z}/${x}/${y}.png\";\r\n"
       "var tileAttribution = \"Tiles \\\"here\\\"\";\r\n",
       "application/javascript"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto f = Get(port_, c.target, c.headers);
    EXPECT_EQ(f.status, c.status);
    if (!c.body.isEmpty()) { EXPECT_EQ(QByteArray::fromStdString(f.body), c.body); }
    if (c.status == 304) { EXPECT_TRUE(f.body.empty()); }
    if (!c.type.empty()) { EXPECT_EQ(f.Header("Content-Type"), c.type); }
    EXPECT_EQ(f.Header("Server"), "Tavrilon");
  }
  EXPECT_FALSE(StoredFile("www_openlayers").isEmpty());
  EXPECT_NE(StoredFile("www_marker_red"), StoredFile("www_marker_blue"));
}

TEST_F(WebServerTest, DateAndLastModifiedInGmt) {
  const auto before = std::chrono::duration_cast<std::chrono::seconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  for (const char* tz : {"UTC", "Europe/Stockholm", "EST5EDT,M3.2.0,M11.1.0"}) {
    SCOPED_TRACE(tz);
    test::ScopedEnv zone("TZ", tz);
    tzset();
    const auto f = Get(port_, "/default.css");
    ASSERT_EQ(f.status, 200);
    const auto date = ParseHttpDate(f.Header("Date"));
    ASSERT_TRUE(date) << f.Header("Date");
    EXPECT_NEAR(double(*date), double(before), 5);
    EXPECT_EQ(f.Header("Last-Modified"), HttpDate(ProgramTime()));
    EXPECT_NE(f.Header("Date").find(" GMT"), std::string::npos);
  }
  tzset();
}

TEST_F(WebServerTest, WithdrawingTakesTheFirstRegistrationOfThatReader) {
  const auto reader = TextReader("twice");
  EXPECT_EQ(server_.RegisterResources({{"x", "/twice", "text/plain"}}, reader, 10), reader);
  server_.RegisterResources({{"x", "/twice", "text/plain"}}, reader, 10);
  server_.UnregisterResources(reader);
  EXPECT_EQ(Get(port_, "/twice").status, 200) << "the second registration still answers";
  server_.UnregisterResources(reader);
  EXPECT_EQ(Get(port_, "/twice").status, 404);
  server_.UnregisterResources(reader);  // not registered: nothing changes
  server_.UnregisterResources(TextReader("other"));
  EXPECT_EQ(Get(port_, "/globals.js").status, 200);
}

TEST_F(WebServerTest, OnlyOurHostNamesAreAnswered) {
  const std::string p = std::to_string(port_);
  const std::pair<std::string, int> cases[] = {
      {"127.0.0.1:" + p, 200}, {"localhost:" + p, 200},     {"LocalHost:" + p, 200},
      {"evil.example:" + p, 403}, {"127.0.0.1:1", 403},     {"127.0.0.1", 403},
      {"localhost.evil.example:" + p, 403},
  };
  for (const auto& [host, status] : cases) {
    SCOPED_TRACE(host);
    EXPECT_EQ(Get(port_, "/globals.js", {}, host).status, status);
  }
}

TEST_F(WebServerTest, ListensOnLoopbackOnly) {
  std::string other;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) == 0) {
    for (ifaddrs* a = list; a; a = a->ifa_next) {
      if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
      const auto* in = reinterpret_cast<sockaddr_in*>(a->ifa_addr);
      if ((ntohl(in->sin_addr.s_addr) >> 24) == 127) continue;
      char text[INET_ADDRSTRLEN];
      inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
      other = text;
      break;
    }
    freeifaddrs(list);
  }
  if (other.empty()) GTEST_SKIP() << "this machine has no address besides the loopback";
  EXPECT_EQ(Get(port_, "/globals.js", {}, "127.0.0.1:" + std::to_string(port_), other).status, -1)
      << "reachable on " << other;
  EXPECT_EQ(Get(port_, "/globals.js").status, 200);
}

TEST(WebServer, ABusyPortIsReportedAndStopEmptiesTheRegistry) {
  TTRWebServerModule first(0);
  ASSERT_TRUE(first.Start());
  TTRWebServerModule second(first.Port());
  EXPECT_FALSE(second.Start());
  EXPECT_FALSE(second.Active());
  EXPECT_NE(second.LastError().find(std::to_string(first.Port())), std::string::npos) << second.LastError();
  EXPECT_FALSE(first.Registry()->empty());
  first.Stop();
  EXPECT_TRUE(first.Registry()->empty());
  EXPECT_FALSE(first.Active());
  ASSERT_TRUE(first.Start()) << "a second start registers the built-ins again";
  EXPECT_EQ(Get(first.Port(), "/globals.js").status, 200);
}

// Clients fetch while the main thread registers and withdraws: every answer is
// a whole 200 of the right text or a 404.
TEST(WebServer, AnswersWholeWhileTheRegistryChanges) {
  TTRWebServerModule server(0);
  ASSERT_TRUE(server.Start());
  const int port = server.Port();
  const std::string stable(5000, 's'), changing(20000, 'c');
  server.RegisterResources({{"s", "/stable", "text/plain"}}, TextReader(stable), 10);
  std::atomic<bool> stop{false};
  std::atomic<int> bad{0}, fetched{0}, seenChanging{0}, seenMissing{0};
  std::vector<std::thread> clients;
  for (int c = 0; c < 6; ++c)
    clients.emplace_back([&, c] {
      httplib::Client client("127.0.0.1", port);
      client.set_read_timeout(10, 0);
      for (int i = 0; !stop && i < 400; ++i) {
        const bool wantStable = (i + c) % 3 == 0;
        auto res = client.Get(wantStable ? "/stable" : "/changing");
        ++fetched;
        if (!res) {
          ++bad;
          continue;
        }
        if (wantStable) {
          if (res->status != 200 || res->body != stable) ++bad;
        } else if (res->status == 200) {
          ++seenChanging;
          if (res->body != changing) ++bad;
        } else if (res->status == 404) {
          ++seenMissing;
        } else {
          ++bad;
        }
      }
    });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (fetched < 6 * 400 && std::chrono::steady_clock::now() < deadline) {
    const auto reader = server.RegisterResources({{"c", "/changing", "text/plain"}}, TextReader(changing), 10);
    server.RegisterResources({{"n", "/noise", "text/plain"}}, reader, 20);
    server.UnregisterResources(reader);
    server.UnregisterResources(reader);
  }
  stop = true;
  for (auto& t : clients) t.join();
  EXPECT_EQ(bad.load(), 0);
  EXPECT_GT(seenChanging.load() + seenMissing.load(), 0);
}

}  // namespace
}  // namespace tavrilon
