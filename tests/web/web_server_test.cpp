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
#include <condition_variable>
#include <mutex>
#include <memory>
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
    EXPECT_EQ(f.headers.count("Server"), 1u) << "the server is named once";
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

// Clients that never finish their request, or never send one, hold no
// worker: a normal request is answered while they all still hang on, that
// is, before their time-out could have made room for it.
TEST(WebServerClients, SlowAndIdleClientsDoNotHoldOffANormalRequest) {
  struct Case {
    const char* what;
    int clients;
    bool trickle;  // each sends a byte of its request now and then
  };
  const Case cases[] = {
      {"64 clients sending a request a byte at a time", 64, true},
      {"500 idle connections", 500, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TTRWebServerModule server(0);
    ASSERT_TRUE(server.Start());
    std::vector<std::unique_ptr<test::RawClient>> slow;
    for (int i = 0; i < c.clients; ++i) {
      slow.push_back(std::make_unique<test::RawClient>(server.Port()));
      ASSERT_TRUE(slow.back()->Connected()) << i;
    }
    // The server holds them (a peer may keep 128 waiting) before the request.
    ASSERT_TRUE(test::WaitUntil([&] { return server.WaitingConnections() >= std::min<size_t>(slow.size(), 128); }));
    std::mutex m;
    std::condition_variable cv;
    bool answered = false;
    std::thread trickler;
    if (c.trickle) {
      trickler = std::thread([&] {
        const std::string request = "GET /globals.js HTTP/1.1\r\nX-Filler: " + std::string(100000, 'x');
        std::unique_lock lock(m);
        for (size_t at = 0; !answered && at < request.size(); ++at) {
          for (auto& client : slow) client->Send(request.substr(at, 1));
          cv.wait_for(lock, std::chrono::milliseconds(250), [&] { return answered; });
        }
      });
    }
    const auto f = Get(server.Port(), "/globals.js");
    {
      std::lock_guard lock(m);
      answered = true;
    }
    cv.notify_all();
    if (trickler.joinable()) trickler.join();
    EXPECT_EQ(f.status, 200);
    EXPECT_EQ(QByteArray::fromStdString(f.body), StoredFile("www_globals"));
    // The newest of them are all still there: the answer did not wait for
    // their time-out.
    int closed = 0;
    for (size_t i = slow.size() > 100 ? slow.size() - 100 : 0; i < slow.size(); ++i)
      if (slow[i]->ClosedByServer()) ++closed;
    EXPECT_EQ(closed, 0);
  }
}

// A request head that trickles in is dropped when its time runs out, however
// often a byte comes.
TEST(WebServerClients, ARequestThatTricklesInIsDroppedAtItsTimeOut) {
  TTRWebServerModule server(0);
  const auto timeout = std::chrono::milliseconds(1500);
  server.SetRequestTimeout(timeout);
  ASSERT_TRUE(server.Start());
  const std::string request = "GET /globals.js HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.Port()) +
                              "\r\nX-Filler: " + std::string(400, 'x') + "\r\n\r\n";
  // Taken before the connection: the server's time runs from its accept.
  const auto start = std::chrono::steady_clock::now();
  test::RawClient client(server.Port());
  ASSERT_TRUE(client.Connected());
  size_t sent = 0;
  // A byte every 50 ms, far more often than any per-read time-out, until the
  // server ends the connection.
  while (sent < request.size() && !client.ClosedByServer(std::chrono::milliseconds(50))) {
    if (!client.Send(request.substr(sent, 1))) break;
    ++sent;
  }
  EXPECT_LT(sent, request.size()) << "the whole request came in and was answered";
  EXPECT_GE(std::chrono::steady_clock::now() - start, timeout);
  EXPECT_EQ(server.WaitingConnections(), 0u);
}

// What the browser view never sends is refused without being read; a client
// that half-closes after its request gets the answer; every answer names the
// server once.
TEST(WebServerClients, RequestsOnABareConnection) {
  TTRWebServerModule server(0);
  ASSERT_TRUE(server.Start());
  server.RegisterResources({{"d", "/digits", "text/plain"}}, TextReader("0123456789abcdefghij"), 10);
  const std::string host = "Host: 127.0.0.1:" + std::to_string(server.Port()) + "\r\n";
  struct Case {
    const char* what;
    std::string request;
    bool halfClose;
    int status;
    std::string bodyEnd;  // how the answer ends
  };
  const Case cases[] = {
      {"a plain request", "GET /digits HTTP/1.1\r\n" + host + "Connection: close\r\n\r\n", false, 200,
       "\r\n\r\n0123456789abcdefghij"},
      {"half-closed after the request", "GET /digits HTTP/1.1\r\n" + host + "\r\n", true, 200,
       "\r\n\r\n0123456789abcdefghij"},
      {"half-closed, unknown path", "GET /nothing HTTP/1.1\r\n" + host + "\r\n", true, 404, ""},
      {"a 256 MB body, 64 KiB of it sent",
       "POST /digits HTTP/1.1\r\n" + host + "Content-Length: 268435456\r\n\r\n" + std::string(65536, 'b'), false,
       413, ""},
      {"a body on a GET", "GET /digits HTTP/1.1\r\n" + host + "Content-Length: 5\r\n\r\nhello", false, 413, ""},
      {"a chunked body", "POST /digits HTTP/1.1\r\n" + host + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n",
       false, 413, ""},
      {"a body without a length, till the end of the connection",
       "POST /digits HTTP/1.1\r\n" + host + "\r\n" + std::string(65536, 'b'), false, 405, ""},
      {"an empty body is no body", "GET /digits HTTP/1.1\r\n" + host + "Content-Length: 0\r\nConnection: close\r\n\r\n",
       false, 200, "0123456789abcdefghij"},
      {"several ranges", "GET /digits HTTP/1.1\r\n" + host + "Range: bytes=0-1,4-5,8-9\r\n\r\n", false, 416, ""},
      {"one range", "GET /digits HTTP/1.1\r\n" + host + "Range: bytes=2-4\r\nConnection: close\r\n\r\n", false, 206,
       "\r\n\r\n234"},
      {"a range past the end", "GET /digits HTTP/1.1\r\n" + host + "Range: bytes=100-200\r\nConnection: close\r\n\r\n", false, 416,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::RawClient client(server.Port());
    ASSERT_TRUE(client.Connected());
    client.Send(c.request);
    if (c.halfClose) client.HalfClose();
    const std::string answer = client.ReadToEnd();
    EXPECT_EQ(test::StatusOf(answer), c.status) << answer.substr(0, 200);
    EXPECT_EQ(test::HeaderCount(answer, "Server"), 1) << answer.substr(0, 200);
    if (!c.bodyEnd.empty()) {
      EXPECT_TRUE(answer.size() >= c.bodyEnd.size() &&
                  answer.compare(answer.size() - c.bodyEnd.size(), c.bodyEnd.size(), c.bodyEnd) == 0)
          << answer;
    }
  }
  EXPECT_EQ(Get(server.Port(), "/digits").body, "0123456789abcdefghij");
}

}  // namespace
}  // namespace tavrilon
