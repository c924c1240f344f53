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

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <memory>
#include <chrono>
#include <cstring>
#include <set>
#include <optional>
#include <span>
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

// A document of each media type the server knows comes compressed to a
// client that takes gzip exactly when the server says that its coding
// depends on the request: in its whole answer, and in a part of it.
TEST_F(WebServerTest, CompressedExactlyWhenTheCodingIsSaidToVary) {
  const std::string text(300, 'a');
  const char* extensions[] = {"html", "htm", "css", "js", "json", "png", "jpg", "jpeg",
                              "gif",  "svg", "txt", "csv", "kml", "xml", "ico", "bin"};
  for (const char* extension : extensions) {
    const std::string name = std::string("probe.") + extension;
    WriteFile(root_ + "/www/" + QString::fromStdString(name), QByteArray::fromStdString(text));
    const bool compressible = MediaTypeIsCompressible(MediaTypeOfFile(name));
    for (const bool part : {false, true}) {
      SCOPED_TRACE(name + (part ? ", a part" : ""));
      test::RawClient client(port_);
      ASSERT_TRUE(client.Connected());
      client.Send("GET /" + name + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) +
                  "\r\nAccept-Encoding: gzip\r\n" + (part ? "Range: bytes=0-9\r\n" : "") +
                  "Connection: close\r\n\r\n");
      const test::RawAnswer a = test::ParseAnswer(client.ReadToEnd());
      ASSERT_EQ(a.status, part ? 206 : 200) << a.head;
      EXPECT_EQ(a.Header("Content-Type"), MediaTypeOfFile(name));
      EXPECT_EQ(a.Header("Vary"), compressible ? "Accept-Encoding" : "") << a.head;
      EXPECT_EQ(a.Header("Content-Encoding"), compressible && !part ? "gzip" : "") << a.head;
    }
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
  // The gate counts its connections after it has closed one: the count may
  // come a moment after the client saw the end.
  EXPECT_TRUE(test::WaitUntil([&] { return server.WaitingConnections() == 0; }, std::chrono::seconds(60)))
      << server.WaitingConnections();
}

// What the browser view never sends is refused without being read; a client
// that half-closes after its request gets the answer; every answer names the
// server once.
TEST(WebServerClients, RequestsOnABareConnection) {
  TTRWebServerModule server(0);
  ASSERT_TRUE(server.Start());
  server.RegisterResources({{"d", "/digits", "text/plain"}}, TextReader("0123456789abcdefghij"), 10);
  const std::string host = "Host: 127.0.0.1:" + std::to_string(server.Port()) + "\r\n";
  const std::string second = "GET /digits HTTP/1.1\r\n" + host + "\r\n";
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
      {"one range", "GET /digits HTTP/1.1\r\n" + host + "Range: bytes=2-4\r\nConnection: close\r\n\r\n", false, 206,
       "\r\n\r\n234"},
      {"a range past the end", "GET /digits HTTP/1.1\r\n" + host + "Range: bytes=100-200\r\nConnection: close\r\n\r\n", false, 416,
       ""},
      {"HEAD: the head without the body", "HEAD /digits HTTP/1.1\r\n" + host + "Connection: close\r\n\r\n", false,
       200, "\r\n\r\n"},
      {"a head ended by a bare LF", "GET /digits HTTP/1.1\n" + host.substr(0, host.size() - 2) + "\n\n", false, 400,
       ""},
      // The library reads on past the bare-LF blank line to the CR LF one: the
      // rest would be a header to it and the request after it a second one.
      {"a bare-LF blank line, a body after it, refused once",
       "GET /digits HTTP/1.1\r\n" + host + "\nContent-Length: " + std::to_string(second.size()) + "\r\n\r\n" + second,
       false, 400, ""},
      // The library takes lines of at most 8 KiB: it would stop at a longer
      // one and read what follows it as a request of its own.
      {"a header line longer than 8 KiB, a request after it, refused once",
       "GET /digits HTTP/1.1\r\n" + host + "X-Long: " + std::string(8200, 'x') + "\r\n" + second, false, 431, ""},
      {"a request line longer than 8 KiB", "GET /digits?" + std::string(8200, 'q') + " HTTP/1.1\r\n" + host + "\r\n",
       false, 414, ""},
      // The library reads no header of a request line it cannot read.
      {"a request line of four words, a request after it, refused once", "GET /digits HTTP/1.1 x\r\n" + second,
       false, 400, ""},
      {"a blank before a header's colon", "GET /digits HTTP/1.1\r\n" + host + "Range : bytes=0-1\r\n\r\n", false,
       400, ""},
      {"a header folded onto a second line", "GET /digits HTTP/1.1\r\n" + host + "X-A: a\r\n b\r\n\r\n", false,
       400, ""},
      {"two Host headers, ours first", "GET /digits HTTP/1.1\r\n" + host + "Host: evil.example\r\n\r\n", false,
       400, ""},
      {"two Host headers, both ours", "GET /digits HTTP/1.1\r\n" + host + host + "\r\n", false, 400, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::RawClient client(server.Port());
    ASSERT_TRUE(client.Connected());
    client.Send(c.request);
    if (c.halfClose) client.HalfClose();
    const std::string answer = client.ReadToEnd();
    EXPECT_EQ(test::StatusOf(answer), c.status) << answer.substr(0, 200);
    EXPECT_EQ(test::AnswerCount(answer), 1) << answer;
    EXPECT_EQ(test::HeaderCount(answer, "Server"), 1) << answer.substr(0, 200);
    if (!c.bodyEnd.empty()) {
      EXPECT_TRUE(answer.size() >= c.bodyEnd.size() &&
                  answer.compare(answer.size() - c.bodyEnd.size(), c.bodyEnd.size(), c.bodyEnd) == 0)
          << answer;
    }
  }
  EXPECT_EQ(Get(server.Port(), "/digits").body, "0123456789abcdefghij");
}


// A reader that answers with one shared text, as the recordings' documents
// are answered.
TResourceReadProc SharedReader(std::shared_ptr<const std::string> text) {
  return MakeResourceReader([text](const TResourceInfo&, const TResourceCallbackInfo& info) {
    info.Rsp.contentType = "text/plain";
    info.Rsp.sharedBody = text;
    return true;
  });
}

std::string Document(size_t size) {
  std::string text(size, ' ');
  for (size_t i = 0; i < size; ++i) text[i] = char('a' + i * 7 % 26);
  return text;
}

// One range of a document of 643,598 bytes, as a recording's sensor table is
// sent (shared) and as a stored file is (a text of its own): a range that
// reaches past the end is cut to the document, one that starts at or past
// the end or an empty suffix is refused with the document's length.  A Range
// header that is no valid range of bytes is ignored (the whole document); a
// list of several ranges is answered with the whole document, or refused
// when none of them can be given; empty elements of the list count for
// nothing.  The length sent is the length of what comes, and a part is a part
// of the document's own bytes, also for a client that takes compressed
// answers.
TEST(WebServerClients, OneRangeOfADocument) {
  TTRWebServerModule server(0);
  ASSERT_TRUE(server.Start());
  const size_t n = 643598;
  const auto text = std::make_shared<const std::string>(Document(n));
  server.RegisterResources({{"s", "/shared.csv", "text/plain"}}, SharedReader(text), 10);
  server.RegisterResources({{"p", "/plain.csv", "text/plain"}}, test::TextReader(*text), 10);
  const std::string N = std::to_string(n);
  const std::string huge = "99999999999999999999";  // 20 digits: beyond any position
  struct Case {
    const char* what;
    std::string range;  // empty: none asked
    int status;
    std::string contentRange;
    size_t first, count;  // the part sent
  };
  const Case cases[] = {
      {"no range", "", 200, "", 0, n},
      {"from far past the end", "bytes=100643598-", 416, "bytes */" + N, 0, 0},
      {"to far past the end", "bytes=0-100643597", 206, "bytes 0-643597/" + N, 0, n},
      {"from the end", "bytes=643598-", 416, "bytes */" + N, 0, 0},
      {"an empty suffix", "bytes=-0", 416, "bytes */" + N, 0, 0},
      {"the last byte", "bytes=643597-", 206, "bytes 643597-643597/" + N, n - 1, 1},
      {"the last ten bytes", "bytes=-10", 206, "bytes 643588-643597/" + N, n - 10, 10},
      {"a suffix longer than the document", "bytes=-1000000", 206, "bytes 0-643597/" + N, 0, n},
      {"a part inside", "bytes=5-9", 206, "bytes 5-9/" + N, 5, 5},
      {"a part reaching past the end", "bytes=643590-643600", 206, "bytes 643590-643597/" + N, 643590, 8},
      {"the unit in capitals", "BYTES=5-9", 206, "bytes 5-9/" + N, 5, 5},
      {"no numbers", "bytes=abc", 200, "", 0, n},
      {"the last before the first", "bytes=5-3", 200, "", 0, n},
      {"two dashes", "bytes=--5", 200, "", 0, n},
      {"a hexadecimal number", "bytes=0x10-", 200, "", 0, n},
      {"a signed number", "bytes=+5-", 200, "", 0, n},
      {"another unit", "items=0-5", 200, "", 0, n},
      {"a first of 20 digits", "bytes=" + huge + "-", 416, "bytes */" + N, 0, 0},
      {"a last of 20 digits", "bytes=0-" + huge, 206, "bytes 0-643597/" + N, 0, n},
      {"a suffix of 20 digits", "bytes=-" + huge, 206, "bytes 0-643597/" + N, 0, n},
      {"two ranges", "bytes=0-9,20-29", 200, "", 0, n},
      {"two ranges, one past the end", "bytes=0-9, 700000-", 200, "", 0, n},
      {"two ranges, both past the end", "bytes=700000-, 800000-800009", 416, "bytes */" + N, 0, 0},
      {"two ranges, one of them invalid", "bytes=0-9,x", 200, "", 0, n},
      {"a range and an empty element after it", "bytes=10-19,", 206, "bytes 10-19/" + N, 10, 10},
      {"empty elements around a range", "bytes=, ,10-19 , ", 206, "bytes 10-19/" + N, 10, 10},
      {"only empty elements", "bytes=,", 200, "", 0, n},
  };
  for (const bool gzip : {false, true}) {
    for (const char* path : {"/shared.csv", "/plain.csv"}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(path) + ": " + c.what + (gzip ? ", gzip taken" : ""));
        test::RawClient client(server.Port());
        ASSERT_TRUE(client.Connected());
        client.Send(std::string("GET ") + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.Port()) +
                    "\r\n" + (c.range.empty() ? "" : "Range: " + c.range + "\r\n") +
                    (gzip ? "Accept-Encoding: gzip, deflate\r\n" : "") + "Connection: close\r\n\r\n");
        const std::string answer = client.ReadToEnd();
        const test::RawAnswer a = test::ParseAnswer(answer);
        EXPECT_EQ(a.status, c.status) << a.head;
        EXPECT_EQ(test::AnswerCount(answer), 1);
        EXPECT_EQ(a.Header("Content-Range"), c.contentRange) << a.head;
        EXPECT_EQ(a.Header("Content-Length"), std::to_string(a.body.size())) << a.head;
        // A whole document may come compressed; a part is of the bytes the
        // Content-Range names.
        if (c.status != 200) { EXPECT_EQ(a.Header("Content-Encoding"), "") << a.head; }
        if (c.status == 206 || a.Header("Content-Encoding").empty()) {
          if (c.status != 416) {
            EXPECT_EQ(a.body.size(), c.count);
            EXPECT_TRUE(a.body == text->substr(c.first, c.count)) << "another part of the document";
          }
        }
      }
    }
  }
}

// "If-Range": a range is given only while the document is the one the client
// names, by the date the server sent as its Last-Modified (the stored
// front-end files); an entity tag, another date, or a document sent without a
// date gives the whole document.  Without "Range", "If-Range" is ignored.
TEST(WebServerClients, IfRange) {
  TTRWebServerModule server(0);
  ASSERT_TRUE(server.Start());
  server.RegisterResources({{"p", "/plain.csv", "text/plain"}}, test::TextReader(Document(1000)), 10);
  const std::string js = StoredFile("www_functions").toStdString();
  const std::string stamp = HttpDate(ProgramTime());
  struct Case {
    const char* what;
    std::string path, range, ifRange;
    int status;
    std::string contentRange;
  };
  const std::string L = std::to_string(js.size());
  const Case cases[] = {
      {"the date sent", "/functions.js", "bytes=0-9", stamp, 206, "bytes 0-9/" + L},
      {"another date", "/functions.js", "bytes=0-9", HttpDate(ProgramTime() - 1), 200, ""},
      {"an unreadable date", "/functions.js", "bytes=0-9", "yesterday", 200, ""},
      {"an entity tag", "/functions.js", "bytes=0-9", "\"nope\"", 200, ""},
      {"a weak entity tag", "/functions.js", "bytes=0-9", "W/\"nope\"", 200, ""},
      {"a range past the end, another date", "/functions.js", "bytes=99999999-", "\"nope\"", 200, ""},
      {"a range past the end, the date sent", "/functions.js", "bytes=99999999-", stamp, 416, "bytes */" + L},
      {"no range", "/functions.js", "", "\"nope\"", 200, ""},
      {"a document sent without a date", "/plain.csv", "bytes=0-9", stamp, 200, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::pair<std::string, std::string>> headers = {{"If-Range", c.ifRange}};
    if (!c.range.empty()) headers.emplace_back("Range", c.range);
    const auto f = Get(server.Port(), c.path, headers);
    EXPECT_EQ(f.status, c.status);
    EXPECT_EQ(f.Header("Content-Range"), c.contentRange);
    if (c.path == "/functions.js") {
      EXPECT_EQ(f.Header("Last-Modified"), stamp);
      if (c.status == 200) { EXPECT_TRUE(f.body == js) << f.body.size(); }
      if (c.status == 206) { EXPECT_EQ(f.body, js.substr(0, 10)); }
    }
  }
}

// Whether every one of `clients` has begun to receive its answer, which it
// does not read (waited for at most 60 s).
bool EachIsBeingAnswered(const std::vector<std::unique_ptr<test::RawClient>>& clients) {
  return test::WaitUntil(
      [&] {
        for (const auto& c : clients)
          if (c->Pending() == 0) return false;
        return true;
      },
      std::chrono::seconds(60));
}

// Clients that hold a worker's place elsewhere: heads ended by a bare LF (the
// HTTP library reads on past them), and clients that do not read a long
// answer.  With 16 of them, twice the workers, a normal request is answered
// all the same, and long before the request and write time-outs (120 s)
// could have freed a worker: the clients that do not read are all still
// connected and their answers unfinished when it comes.
TEST(WebServerClients, BareLineFeedsAndClientsThatDoNotReadHoldNoWorker) {
  TTRWebServerModule server(0);
  server.SetRequestTimeout(std::chrono::seconds(120));
  server.SetWriteTimeout(std::chrono::seconds(120));
  ASSERT_TRUE(server.Start());
  // Larger than what the sockets between them hold.
  const auto big = std::make_shared<const std::string>(Document(12 << 20));
  server.RegisterResources({{"big", "/big.csv", "text/plain"}}, SharedReader(big), 10);
  const std::string host = "Host: 127.0.0.1:" + std::to_string(server.Port()) + "\r\n";
  for (const bool bareLineFeeds : {true, false}) {
    SCOPED_TRACE(bareLineFeeds ? "16 heads ended by a bare LF" : "16 clients that do not read");
    std::vector<std::unique_ptr<test::RawClient>> others;
    for (int i = 0; i < 16; ++i) {
      others.push_back(std::make_unique<test::RawClient>(server.Port(), nullptr, bareLineFeeds ? 0 : 4096));
      ASSERT_TRUE(others.back()->Connected());
      others.back()->Send(bareLineFeeds ? "GET /globals.js HTTP/1.1\r\n" + host + "\n"
                                        : "GET /big.csv HTTP/1.1\r\n" + host + "\r\n");
    }
    if (!bareLineFeeds) {
      // Every one of them is being answered, and no more goes into its socket.
      ASSERT_TRUE(EachIsBeingAnswered(others));
    }
    test::RawClient normal(server.Port());
    ASSERT_TRUE(normal.Connected());
    normal.Send("GET /globals.js HTTP/1.1\r\n" + host + "Connection: close\r\n\r\n");
    const test::RawAnswer a = test::ParseAnswer(normal.ReadToEnd(std::chrono::seconds(40)));
    EXPECT_EQ(a.status, 200) << a.head;
    EXPECT_EQ(QByteArray::fromStdString(a.body), StoredFile("www_globals"));
    if (bareLineFeeds) {
      for (auto& c : others) EXPECT_EQ(test::StatusOf(c->ReadToEnd()), 400) << "refused by the server itself";
    } else {
      int ended = 0;
      for (auto& c : others)
        if (c->ClosedByServer()) ++ended;
      EXPECT_EQ(ended, 0) << "an answer waiting for its client was given up";
    }
  }
}

// Clients that do not read a long answer, as many as the answers that may
// wait for their client at once (64, far more than the workers): a normal
// request is answered while they hold their places, and each of them is
// ended once the write time-out has passed, long before the answer's
// deadline (60 s), whose half bounds the wait.
TEST(WebServerClients, AnswersThatWaitForTheirClientEndAtTheWriteTimeOut) {
  TTRWebServerModule server(0);
  server.SetWriteTimeout(std::chrono::seconds(3));
  ASSERT_TRUE(server.Start());
  const auto big = std::make_shared<const std::string>(Document(12 << 20));
  server.RegisterResources({{"big", "/big.csv", "text/plain"}}, SharedReader(big), 10);
  const std::string host = "Host: 127.0.0.1:" + std::to_string(server.Port()) + "\r\n";
  constexpr size_t kWaiting = 64;
  std::vector<std::unique_ptr<test::RawClient>> others;
  for (size_t i = 0; i < kWaiting; ++i) {
    others.push_back(std::make_unique<test::RawClient>(server.Port(), nullptr, 4096));
    ASSERT_TRUE(others.back()->Connected());
    others.back()->Send("GET /big.csv HTTP/1.1\r\n" + host + "\r\n");
  }
  // Every one of them is being answered.
  ASSERT_TRUE(EachIsBeingAnswered(others));
  EXPECT_GT(server.StalledAnswers(), 0u);
  const auto f = Get(server.Port(), "/globals.js");
  EXPECT_EQ(f.status, 200);
  EXPECT_EQ(QByteArray::fromStdString(f.body), StoredFile("www_globals"));
  ASSERT_TRUE(test::WaitUntil([&] { return server.StalledAnswers() == 0; }, std::chrono::seconds(30)))
      << server.StalledAnswers() << " answers still wait for their client";
  // They were given up, not finished: each has less than the document.
  for (auto& c : others) {
    const std::string answer = c->ReadToEnd();
    EXPECT_EQ(test::StatusOf(answer), 200);
    EXPECT_LT(answer.size(), big->size());
  }
}

// The waiting connections a peer holds, and all of them: beyond 128 of a
// peer its longest-waiting one is dropped for a new one, beyond 512 in all
// the longest-waiting of all.  Connections come from loopback addresses of
// their own (127.0.0.2 ... : peers of their own).  The request time-out is
// far away: only the limits drop a connection here.
TEST(WebServerClients, WaitingConnectionsAreBoundedPerPeerAndInAll) {
  struct Case {
    const char* what;
    std::vector<const char*> peers;  // nullptr: 127.0.0.1
    int perPeer;
    size_t kept;
  };
  const Case cases[] = {
      {"200 of one peer", {nullptr}, 200, 128},
      {"5 peers of 110", {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5", "127.0.0.6"}, 110, 512},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TTRWebServerModule server(0);
    server.SetRequestTimeout(std::chrono::minutes(10));
    ASSERT_TRUE(server.Start());
    std::vector<std::unique_ptr<test::RawClient>> clients;
    for (const char* peer : c.peers)
      for (int i = 0; i < c.perPeer; ++i) {
        clients.push_back(std::make_unique<test::RawClient>(server.Port(), peer));
        ASSERT_TRUE(clients.back()->Connected()) << peer << " " << i;
      }
    const size_t dropped = clients.size() - c.kept;
    // The oldest are dropped, in the order they came.
    EXPECT_TRUE(test::WaitUntil(
        [&] {
          for (size_t i = 0; i < dropped; ++i)
            if (!clients[i]->ClosedByServer()) return false;
          return server.WaitingConnections() == c.kept;
        },
        std::chrono::seconds(60)))
        << server.WaitingConnections() << " waiting";
    size_t open = 0;
    for (size_t i = dropped; i < clients.size(); ++i)
      if (!clients[i]->ClosedByServer()) ++open;
    EXPECT_EQ(open, c.kept) << "the newest are kept";
  }
}

// A flood of connections that send nothing, from the browser's own address:
// beside it, requests sent whole at once and requests whose head comes in
// two parts, the flood arriving between them, are all answered.  The
// connections given up for room are the silent ones, those silent longest
// first: a connection whose request has begun to arrive is never one of them.
TEST(WebServerClients, RequestsBesideAFloodOfSilentConnectionsAreAnswered) {
  TTRWebServerModule server(0);
  server.SetRequestTimeout(std::chrono::minutes(10));
  ASSERT_TRUE(server.Start());
  const std::string host = "Host: 127.0.0.1:" + std::to_string(server.Port()) + "\r\n";
  const std::string start = "GET /globals.js HTTP/1.1\r\n", rest = host + "Connection: close\r\n\r\n";
  constexpr size_t kKept = 128;  // the waiting connections a peer may hold
  std::vector<std::unique_ptr<test::RawClient>> silent;
  size_t closedBefore = 0;  // the oldest silent ones, already seen closed and dropped
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    test::RawClient whole(server.Port()), inParts(server.Port());
    ASSERT_TRUE(whole.Connected() && inParts.Connected());
    ASSERT_TRUE(whole.Send(start + rest));
    ASSERT_TRUE(inParts.Send(start));
    // More than a peer may hold: each of the two would be the first to go if
    // the oldest connection were given up.
    for (size_t i = 0; i < kKept + 40; ++i) {
      silent.push_back(std::make_unique<test::RawClient>(server.Port()));
      ASSERT_TRUE(silent.back()->Connected());
    }
    // The server has taken them and made room: no more than it holds are open.
    ASSERT_TRUE(test::WaitUntil(
        [&] {
          return size_t(std::count_if(silent.begin(), silent.end(), [](auto& c) { return !c->ClosedByServer(); })) <=
                 kKept;
        },
        std::chrono::seconds(60)));
    inParts.Send(rest);
    for (test::RawClient* c : {&whole, &inParts}) {
      const test::RawAnswer a = test::ParseAnswer(c->ReadToEnd(std::chrono::seconds(60)));
      EXPECT_EQ(a.status, 200) << (c == &whole ? "sent whole" : "sent in two parts");
      EXPECT_EQ(QByteArray::fromStdString(a.body), StoredFile("www_globals"));
    }
    // The silent ones given up are the oldest: once the server has taken
    // them all, those still open are the newest, as many as it holds (the two
    // requests held places for a while).
    size_t open = 0, firstOpen = 0;
    const auto count = [&] {
      open = 0;
      firstOpen = silent.size();
      for (size_t i = 0; i < silent.size(); ++i) {
        if (silent[i]->ClosedByServer()) continue;
        ++open;
        firstOpen = std::min(firstOpen, i);
      }
      return open == server.WaitingConnections() && open == silent.size() - firstOpen;
    };
    EXPECT_TRUE(test::WaitUntil(count, std::chrono::seconds(60)))
        << open << " open, " << server.WaitingConnections() << " waiting, the oldest open is " << firstOpen << " of "
        << silent.size();
    EXPECT_GE(open, kKept - 2);
    EXPECT_LE(open, kKept);
    // The given-up ones are done with: the test holds about as many sockets
    // as the server.
    closedBefore += firstOpen;
    silent.erase(silent.begin(), silent.begin() + std::ptrdiff_t(firstOpen));
  }
  EXPECT_GT(closedBefore, 0u);
}

// A request head is taken up to 16 KiB, counted over all its reads: one that
// grows beyond without its end is refused (431) as soon as it does, long
// before its time-out, one a little shorter is answered.
TEST(WebServerClients, ARequestHeadIsTakenUpTo16KiB) {
  TTRWebServerModule server(0);
  server.SetRequestTimeout(std::chrono::minutes(10));
  ASSERT_TRUE(server.Start());
  const std::string start = "GET /globals.js HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.Port()) + "\r\n";
  {
    SCOPED_TRACE("16 KiB and a byte without the end");
    test::RawClient client(server.Port());
    ASSERT_TRUE(client.Connected());
    client.Send(start + "X-Filler: " + std::string(16384 - start.size() - 10 + 1, 'x'));
    EXPECT_EQ(test::StatusOf(client.ReadToEnd(std::chrono::seconds(60))), 431);
    EXPECT_TRUE(client.ClosedByServer());
  }
  {
    SCOPED_TRACE("a whole head of 15,900 bytes");
    test::RawClient client(server.Port());
    ASSERT_TRUE(client.Connected());
    std::string head = start + "Connection: close\r\n";
    // Lines the library takes (at most 8 KiB each).
    head += "X-One: " + std::string(7900, 'x') + "\r\nX-Two: " + std::string(15900 - head.size() - 7900 - 20, 'y') +
            "\r\n\r\n";
    EXPECT_EQ(head.size(), 15900u);
    client.Send(head);
    EXPECT_EQ(test::StatusOf(client.ReadToEnd()), 200);
  }
}

using Headers = std::vector<std::pair<std::string, std::string>>;

// A request on a bare connection and what its answer must be: the status,
// the headers named (empty: absent), whether the connection ends after the
// answer, and, when given, the bytes that follow the answer's head.
struct RawCase {
  const char* what;
  std::string request;
  std::string rest;  // sent once the answer has begun to come
  int status;
  Headers headers;
  bool ends;
  std::optional<std::string> content;
};

// Each request is followed at once by the next one on the same connection,
// which is answered only when the connection is kept.  Every answer is
// dated.
void ExpectAnswers(int port, std::span<const RawCase> cases) {
  const std::string next = "GET /next HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                           "\r\nConnection: close\r\n\r\n";
  const std::string nextAnswer = "\r\n\r\nthe next answer";
  for (const RawCase& c : cases) {
    SCOPED_TRACE(c.what);
    test::RawClient client(port);
    ASSERT_TRUE(client.Connected());
    client.Send(c.request);
    if (!c.rest.empty()) {
      test::WaitUntil([&] { return client.Pending() > 0 || client.ClosedByServer(); }, std::chrono::seconds(60));
      client.Send(c.rest);
    }
    // Taken only by a connection still open.
    client.Send(next);
    const std::string answers = client.ReadToEnd(std::chrono::seconds(60));
    const test::RawAnswer a = test::ParseAnswer(answers);
    EXPECT_EQ(a.status, c.status) << a.head;
    for (const auto& [name, value] : c.headers) EXPECT_EQ(a.Header(name), value) << name << " in\n" << a.head;
    EXPECT_TRUE(ParseHttpDate(a.Header("Date"))) << a.head;
    const bool kept = answers.size() >= nextAnswer.size() &&
                      answers.compare(answers.size() - nextAnswer.size(), nextAnswer.size(), nextAnswer) == 0;
    EXPECT_EQ(kept, !c.ends) << (c.ends ? "the connection was kept" : "it ended");
    if (c.content) {
      // Up to the next answer, when there is one.
      const std::string content = kept ? a.body.substr(0, a.body.rfind("HTTP/1.1 ")) : a.body;
      EXPECT_EQ(content, *c.content) << a.head;
    }
    EXPECT_TRUE(client.ClosedByServer());
  }
}

// A server for requests on bare connections, with a recording's document of
// 643,598 bytes (shared) at /REC.DAT/sensordata.csv and the answer that
// ExpectAnswers asks for next.  Its request time-out is far away: only the
// server's answer ends a connection.
std::unique_ptr<TTRWebServerModule> StartForBareConnections() {
  auto server = std::make_unique<TTRWebServerModule>(0);
  server->SetRequestTimeout(std::chrono::minutes(10));
  if (!server->Start()) return server;
  server->RegisterResources({{"s", "/REC.DAT/sensordata.csv", "text/plain"}},
                            SharedReader(std::make_shared<const std::string>(Document(643598))), 10);
  server->RegisterResources({{"n", "/next", "text/plain"}}, TextReader("the next answer"), 10);
  return server;
}

// What a client meets, request by request, on a bare connection.
//  - Connection options are tokens of a list, of any case: "close" among
//    them ends the connection.
//  - A Range on anything but GET is ignored.
//  - A text is sent compressed in the coding the client accepts by its
//    tokens and q-values, and says that its coding depends on the request.
//  - A line or a head longer than taken is refused, however its bytes come:
//    414 while it is the request line, else 431.  A line of 8192 bytes with
//    its CR LF is taken, as the HTTP library takes it, and a head of 16 KiB.
//  - An HTTP/1.1 request without Host or with one that is no host name is
//    malformed (400); a Host that is not ours, as it was sent, is refused.
//  - A 304 sends no Content-Length (it would be that of the document); an
//    HTTP/1.0 client is sent no "100 Continue".
TEST(WebServerClients, AnswersRequestByRequest) {
  const auto started = StartForBareConnections();
  TTRWebServerModule& server = *started;
  ASSERT_TRUE(server.Active());
  const std::string port = std::to_string(server.Port());
  server.RegisterResources({{"d", "/digits", "text/plain"}}, TextReader("0123456789abcdefghij"), 10);
  const std::string js = std::to_string(StoredFile("www_functions").size());
  const std::string host = "Host: 127.0.0.1:" + port + "\r\n";
  const std::string get = "GET /globals.js HTTP/1.1\r\n" + host;
  const auto functions = [&](const std::string& acceptEncoding) {
    return "GET /functions.js HTTP/1.1\r\n" + host + "Accept-Encoding: " + acceptEncoding + "\r\n\r\n";
  };
  // Header lines of 100 bytes, as many as make `size` bytes.
  const auto lines = [](size_t size) {
    std::string out;
    for (int i = 0; out.size() + 110 <= size; ++i) {
      const std::string name = "X-F" + std::to_string(1000 + i) + ": ";
      out += name + std::string(100 - name.size() - 2, 'f') + "\r\n";
    }
    return out + "X-Last: " + std::string(size - out.size() - 10, 'l') + "\r\n";
  };
  // A request line or header line of `size` bytes with its CR LF.
  const auto requestLine = [](size_t size) {
    return "GET /digits?" + std::string(size - 23, 'q') + " HTTP/1.1\r\n";
  };
  const auto headerLine = [](size_t size) { return "X-Long: " + std::string(size - 10, 'x') + "\r\n"; };
  const std::string lastModified = HttpDate(ProgramTime());
  const Headers close = {{"Connection", "close"}};
  const Headers identity = {{"Content-Encoding", ""}, {"Vary", "Accept-Encoding"}, {"Content-Length", js}};
  const Headers gzip = {{"Content-Encoding", "gzip"}, {"Vary", "Accept-Encoding"}};
  const Headers br = {{"Content-Encoding", "br"}, {"Vary", "Accept-Encoding"}};
  const RawCase cases[] = {
      {"Connection: close", get + "Connection: close\r\n\r\n", "", 200, close, true},
      {"Connection: Close", get + "Connection: Close\r\n\r\n", "", 200, close, true},
      {"Connection: CLOSE", get + "Connection: CLOSE\r\n\r\n", "", 200, close, true},
      {"Connection: keep-alive, close", get + "Connection: keep-alive, close\r\n\r\n", "", 200, close, true},
      {"close in a second Connection line", get + "Connection: keep-alive\r\nConnection: Close\r\n\r\n", "", 200,
       close, true},
      {"Connection: keep-alive", get + "Connection: keep-alive\r\n\r\n", "", 200, {{"Connection", ""}}, false},
      {"Connection: keep-alive, x-close", get + "Connection: keep-alive, x-close\r\n\r\n", "", 200,
       {{"Connection", ""}}, false},

      {"HEAD of a recording's document with a range",
       "HEAD /REC.DAT/sensordata.csv HTTP/1.1\r\n" + host + "Range: bytes=0-9\r\n\r\n", "", 200,
       {{"Content-Range", ""}, {"Content-Length", "643598"}}, false},
      {"HEAD of a stored file with a range", "HEAD /functions.js HTTP/1.1\r\n" + host + "Range: bytes=0-9\r\n\r\n",
       "", 200, {{"Content-Range", ""}, {"Content-Length", js}}, false},
      {"GET of a recording's document with a range",
       "GET /REC.DAT/sensordata.csv HTTP/1.1\r\n" + host + "Range: bytes=0-9\r\n\r\n", "", 206,
       {{"Content-Range", "bytes 0-9/643598"}, {"Content-Length", "10"}}, false},

      {"no Accept-Encoding", "GET /functions.js HTTP/1.1\r\n" + host + "\r\n", "", 200, identity, false},
      {"gzip", functions("gzip"), "", 200, gzip, false},
      {"br", functions("br"), "", 200, br, false},
      {"gzip;q=0", functions("gzip;q=0"), "", 200, identity, false},
      {"br;q=0, gzip;q=0", functions("br;q=0, gzip;q=0"), "", 200, identity, false},
      {"abracadabra", functions("abracadabra"), "", 200, identity, false},
      {"br;q=0, gzip", functions("br;q=0, gzip"), "", 200, gzip, false},
      {"GZIP; Q=0.5", functions("GZIP; Q=0.5"), "", 200, gzip, false},
      {"br;q=0.5, gzip;q=0.8", functions("br;q=0.5, gzip;q=0.8"), "", 200, gzip, false},
      {"*;q=0", functions("*;q=0"), "", 200, identity, false},
      {"identity", functions("identity"), "", 200, identity, false},
      {"a picture is not compressed", "GET /marker-icon.png HTTP/1.1\r\n" + host + "Accept-Encoding: gzip\r\n\r\n",
       "", 200, {{"Content-Encoding", ""}, {"Vary", ""}}, false},
      {"a recording's document is compressed",
       "GET /REC.DAT/sensordata.csv HTTP/1.1\r\n" + host + "Accept-Encoding: gzip\r\n\r\n", "", 200, gzip, false},
      {"a recording's document in br",
       "GET /REC.DAT/sensordata.csv HTTP/1.1\r\n" + host + "Accept-Encoding: br\r\n\r\n", "", 200, br, false},
      {"a recording's document to a client that takes no coding",
       "GET /REC.DAT/sensordata.csv HTTP/1.1\r\n" + host + "\r\n", "", 200,
       {{"Content-Encoding", ""}, {"Vary", "Accept-Encoding"}, {"Content-Length", "643598"}}, false},
      {"304", "GET /functions.js HTTP/1.1\r\n" + host + "If-Modified-Since: " + lastModified + "\r\n\r\n", "", 304,
       {{"Content-Length", ""}, {"Vary", "Accept-Encoding"}}, false},

      {"a request line of 100 KB", requestLine(100000) + host + "\r\n", "", 414, close, true},
      {"a header line of 100 KB", get + headerLine(100000) + "\r\n", "", 431, close, true},
      {"a head of 18 KB in one write", get + lines(18000) + "\r\n", "", 431, close, true},
      {"a head of 18 KB, refused on its first 17 KB", get + lines(17000), lines(1000) + "\r\n", 431, close, true},
      {"a head of 16 KiB", get + lines(16384 - get.size() - 2) + "\r\n", "", 200, {}, false},
      {"a head of 16 KiB and a byte", get + lines(16385 - get.size() - 2) + "\r\n", "", 431, close, true},
      {"a request line of 8192 bytes", requestLine(8192) + host + "\r\n", "", 200, {}, false},
      {"a request line of 8193 bytes", requestLine(8193) + host + "\r\n", "", 414, close, true},
      {"a header line of 8192 bytes", get + headerLine(8192) + "\r\n", "", 200, {}, false},
      {"a header line of 8193 bytes", get + headerLine(8193) + "\r\n", "", 431, close, true},

      {"HTTP/1.1 without Host", "GET /globals.js HTTP/1.1\r\n\r\n", "", 400, close, true},
      {"Host: a b", "GET /globals.js HTTP/1.1\r\nHost: a b\r\n\r\n", "", 400, close, true},
      {"Host: 127.0.0.1%3a<port>", "GET /globals.js HTTP/1.1\r\nHost: 127.0.0.1%3a" + port + "\r\n\r\n", "", 403,
       {}, false},
      {"Host: evil.example:<port>", "GET /globals.js HTTP/1.1\r\nHost: evil.example:" + port + "\r\n\r\n", "", 403,
       {}, false},
      {"HTTP/1.0 without Host", "GET /globals.js HTTP/1.0\r\n\r\n", "", 403, {}, true},
      {"HTTP/1.0 with Expect: 100-continue", "GET /globals.js HTTP/1.0\r\n" + host + "Expect: 100-continue\r\n\r\n",
       "", 200, {}, true},

      {"a request line of four words", "GET /globals.js HTTP/1.1 x\r\n" + host + "\r\n", "", 400, close, true},
      {"POST", "POST /globals.js HTTP/1.1\r\n" + host + "\r\n", "", 405, close, true},
      {"a body", get + "Content-Length: 5\r\n\r\nhello", "", 413, close, true},
  };
  ExpectAnswers(server.Port(), cases);
}

// What a client meets on a bare connection where HTTP/1.1 leaves the server
// no choice, or one choice (RFC 9110, RFC 9112):
//  - A part (206) of a document whose whole answer says that its coding
//    depends on the request says so too.
//  - A Host that is no host, an IP literal that is no address included, is
//    malformed (400).
//  - An absolute address of this server is served: its authority stands for
//    the Host field; one of another authority or scheme is refused, and one
//    that names no host, only a port, is malformed; so is a target with a
//    fragment.
//  - A refusal of a HEAD carries no content, as no answer to HEAD does.
//  - An HTTP/1.0 connection ends after its answer, which says so.
//  - One empty line before the request line is passed over.
//  - A later HTTP/1 version is served as HTTP/1.1; another major one is not.
//  - HEAD gets the fields GET gets: a document's answers, a range of it that
//    cannot be given included, say that ranges of it are taken, others say
//    nothing of ranges.
//  - The conditions on a document, in their order: If-Match (no entity tag
//    of ours matches, only "*"), If-Unmodified-Since (without If-Match),
//    If-None-Match ("*" matches any document), If-Modified-Since (without
//    If-None-Match, to the second); none of them holds back a missing
//    document, and a date the document has not is no condition, nor is one
//    of a day the calendar has not.  A two-digit year lies at most 50 years
//    ahead.
TEST(WebServerClients, AnswersAsHttp11Asks) {
  const auto started = StartForBareConnections();
  TTRWebServerModule& server = *started;
  ASSERT_TRUE(server.Active());
  const std::string port = std::to_string(server.Port());
  const std::string host = "Host: 127.0.0.1:" + port + "\r\n";
  const auto request = [&](const std::string& line, const std::string& fields = "") {
    return line + "\r\n" + host + fields + "\r\n";
  };
  const auto withHost = [](const std::string& line, const std::string& hostValue) {
    return line + "\r\nHost: " + hostValue + "\r\n\r\n";
  };
  const std::string tiles = "var tileUrl = ";  // how /tiles.js begins
  const std::string index = std::to_string(StoredFile("www_index").size());
  const std::string js = std::to_string(StoredFile("www_functions").size());
  const std::string L = HttpDate(ProgramTime()), before = HttpDate(ProgramTime() - 1),
                    after = HttpDate(ProgramTime() + 1);
  const Headers close = {{"Connection", "close"}};
  const Headers varies = {{"Vary", "Accept-Encoding"}};
  const Headers ranges = {{"Accept-Ranges", "bytes"}};
  const Headers noRanges = {{"Accept-Ranges", ""}};
  const auto range = [&](const char* path) { return request(std::string("GET ") + path + " HTTP/1.1", "Range: bytes=0-9\r\n"); };
  const auto ifs = [&](const char* path, const std::string& fields) {
    return request(std::string("GET ") + path + " HTTP/1.1", fields);
  };
  const RawCase cases[] = {
      {"a part of /", range("/"), "", 206, {{"Vary", "Accept-Encoding"}, {"Content-Range", "bytes 0-9/" + index}}, false},
      {"a part of /functions.js", range("/functions.js"), "", 206,
       {{"Vary", "Accept-Encoding"}, {"Content-Range", "bytes 0-9/" + js}}, false},
      {"a part of /tiles.js", range("/tiles.js"), "", 206, varies, false, tiles.substr(0, 10)},
      {"a part of a recording's document", range("/REC.DAT/sensordata.csv"), "", 206,
       {{"Vary", "Accept-Encoding"}, {"Content-Encoding", ""}, {"Content-Range", "bytes 0-9/643598"}}, false},
      {"a part of a recording's document to a client that takes br",
       request("GET /REC.DAT/sensordata.csv HTTP/1.1", "Range: bytes=0-9\r\nAccept-Encoding: br\r\n"), "", 206,
       {{"Vary", "Accept-Encoding"}, {"Content-Encoding", ""}, {"Content-Range", "bytes 0-9/643598"}}, false,
       Document(643598).substr(0, 10)},

      {"Host: [zzz]:<port>", withHost("GET /globals.js HTTP/1.1", "[zzz]:" + port), "", 400, close, true},
      {"Host: [::1::2]:<port>", withHost("GET /globals.js HTTP/1.1", "[::1::2]:" + port), "", 400, close, true},
      {"Host: [::1]:<port>, no name of ours", withHost("GET /globals.js HTTP/1.1", "[::1]:" + port), "", 403, {},
       false},
      {"Host: :<port>, a port without a host", withHost("GET /globals.js HTTP/1.1", ":" + port), "", 400, close,
       true},
      {"Host: 127.0.0.1:, a host with an empty port", withHost("GET /globals.js HTTP/1.1", "127.0.0.1:"), "", 400,
       close, true},

      {"an absolute address of ours", request("GET http://127.0.0.1:" + port + "/tiles.js HTTP/1.1"), "", 200,
       {{"Content-Type", "application/javascript"}}, false},
      {"an absolute address of ours, in capitals", request("GET HTTP://LOCALHOST:" + port + "/tiles.js HTTP/1.1"),
       "", 200, {}, false},
      {"an absolute address of ours, another Host field",
       withHost("GET http://127.0.0.1:" + port + "/tiles.js HTTP/1.1", "evil.example"), "", 200, {}, false},
      {"an absolute address of ours without a path", request("GET http://127.0.0.1:" + port + " HTTP/1.1"), "",
       200, {{"Content-Type", "text/html"}}, false},
      {"an absolute address of another authority", request("GET http://evil.example:" + port + "/tiles.js HTTP/1.1"),
       "", 403, {}, false},
      {"an absolute address of another scheme", request("GET https://127.0.0.1:" + port + "/tiles.js HTTP/1.1"),
       "", 403, {}, false},
      {"an absolute address with user information",
       request("GET http://me@127.0.0.1:" + port + "/tiles.js HTTP/1.1"), "", 400, close, true},
      {"a target of neither form", request("GET tiles.js HTTP/1.1"), "", 400, close, true},
      {"an absolute address without a host", request("GET http://:" + port + "/tiles.js HTTP/1.1"), "", 400, close,
       true},
      {"an absolute address of another scheme without a host",
       request("GET https://:" + port + "/tiles.js HTTP/1.1"), "", 400, close, true},
      {"a target with a fragment", request("GET /tiles.js#x HTTP/1.1"), "", 400, close, true},
      {"an absolute address with a fragment", request("GET http://127.0.0.1:" + port + "/tiles.js#x HTTP/1.1"), "",
       400, close, true},

      {"HEAD without Host", "HEAD /globals.js HTTP/1.1\r\n\r\n", "", 400, {{"Content-Length", "11"}}, true, ""},
      {"HEAD with a body", request("HEAD /globals.js HTTP/1.1", "Content-Length: 5\r\n") + "hello", "", 413,
       {{"Content-Length", "17"}}, true, ""},
      {"HEAD with a request line of 8193 bytes",
       "HEAD /globals.js?" + std::string(8193 - 28, 'q') + " HTTP/1.1\r\n" + host + "\r\n", "", 414, close, true,
       ""},
      {"GET without Host", "GET /globals.js HTTP/1.1\r\n\r\n", "", 400, {{"Content-Length", "11"}}, true,
       "Bad Request"},
      {"HEAD of a missing document", request("HEAD /nothing HTTP/1.1"), "", 404, {}, false, ""},

      {"HTTP/1.0", request("GET /globals.js HTTP/1.0"), "", 200, {{"Keep-Alive", ""}, {"Connection", "close"}}, true},
      {"HTTP/1.0 with keep-alive", request("GET /globals.js HTTP/1.0", "Connection: keep-alive\r\n"), "", 200,
       {{"Keep-Alive", ""}, {"Connection", "close"}}, true},

      {"an empty line first", "\r\n" + request("GET /tiles.js HTTP/1.1"), "", 200, {}, false},
      {"two empty lines first", "\r\n\r\n" + request("GET /tiles.js HTTP/1.1"), "", 400, close, true},

      {"HTTP/1.2", request("GET /tiles.js HTTP/1.2"), "", 200, {}, false},
      {"HTTP/1.2 without Host", "GET /tiles.js HTTP/1.2\r\n\r\n", "", 400, close, true},
      {"HTTP/2.0", request("GET /tiles.js HTTP/2.0"), "", 505, close, true},

      {"GET of a document", request("GET /globals.js HTTP/1.1"), "", 200, ranges, false},
      {"HEAD of a document", request("HEAD /globals.js HTTP/1.1"), "", 200, ranges, false, ""},
      {"GET of a recording's document", request("GET /REC.DAT/sensordata.csv HTTP/1.1"), "", 200, ranges, false},
      {"HEAD of a recording's document", request("HEAD /REC.DAT/sensordata.csv HTTP/1.1"), "", 200, ranges, false,
       ""},
      {"GET of a missing document", request("GET /nothing HTTP/1.1"), "", 404, noRanges, false},
      {"HEAD of a missing document says nothing of ranges", request("HEAD /nothing HTTP/1.1"), "", 404, noRanges,
       false},
      {"a 304 says nothing of ranges", ifs("/globals.js", "If-Modified-Since: " + L + "\r\n"), "", 304, noRanges,
       false},
      {"a range past the end of a document, refused, says that ranges are taken",
       ifs("/globals.js", "Range: bytes=100000000-\r\n"), "", 416, ranges, false},
      {"a range past the end of a recording's document, refused, says that ranges are taken",
       ifs("/REC.DAT/sensordata.csv", "Range: bytes=643598-\r\n"), "", 416, ranges, false},

      {"If-Modified-Since a second before", ifs("/globals.js", "If-Modified-Since: " + before + "\r\n"), "", 200,
       {}, false},
      {"If-Modified-Since the time", ifs("/globals.js", "If-Modified-Since: " + L + "\r\n"), "", 304, {}, false},
      {"If-Modified-Since a second after", ifs("/globals.js", "If-Modified-Since: " + after + "\r\n"), "", 304, {},
       false},
      {"If-Modified-Since, unreadable", ifs("/globals.js", "If-Modified-Since: yesterday\r\n"), "", 200, {}, false},
      {"If-Modified-Since of a document without a date", ifs("/tiles.js", "If-Modified-Since: " + after + "\r\n"),
       "", 200, {}, false},
      {"If-Modified-Since with a two-digit year, 70 ahead of us",
       ifs("/globals.js", "If-Modified-Since: Friday, 14-Dec-70 15:08:55 GMT\r\n"), "", 304, {}, false},
      {"If-Unmodified-Since with a two-digit year, 70 ahead of us",
       ifs("/globals.js", "If-Unmodified-Since: Friday, 14-Dec-70 15:08:55 GMT\r\n"), "", 200, {}, false},
      {"If-Unmodified-Since in the RFC 850 form with a year of three digits, no date",
       ifs("/globals.js", "If-Unmodified-Since: Sunday, 06-Nov-994 08:49:37 GMT\r\n"), "", 200, {}, false},
      {"If-Modified-Since in the RFC 850 form with a year of four digits, no date",
       ifs("/globals.js", "If-Modified-Since: Sunday, 06-Nov-2094 08:49:37 GMT\r\n"), "", 200, {}, false},
      {"If-Modified-Since 30 February, no day",
       ifs("/globals.js", "If-Modified-Since: Mon, 30 Feb 2099 10:00:00 GMT\r\n"), "", 200, {}, false},
      {"If-Unmodified-Since 30 February, no day",
       ifs("/globals.js", "If-Unmodified-Since: Mon, 30 Feb 2026 10:00:00 GMT\r\n"), "", 200, {}, false},
      {"If-None-Match \"x\" with If-Modified-Since",
       ifs("/globals.js", "If-None-Match: \"x\"\r\nIf-Modified-Since: " + L + "\r\n"), "", 200, {}, false},
      {"If-None-Match: *", ifs("/globals.js", "If-None-Match: *\r\n"), "", 304, {}, false},
      {"If-None-Match: * of a document without a date", ifs("/tiles.js", "If-None-Match: *\r\n"), "", 304, {},
       false},
      {"If-None-Match: * on HEAD", request("HEAD /globals.js HTTP/1.1", "If-None-Match: *\r\n"), "", 304, {}, false,
       ""},
      {"If-None-Match: * of a missing document", ifs("/nothing", "If-None-Match: *\r\n"), "", 404, {}, false},
      {"If-Match: \"nope\"", ifs("/globals.js", "If-Match: \"nope\"\r\n"), "", 412, {}, false},
      {"If-Match: *", ifs("/globals.js", "If-Match: *\r\n"), "", 200, {}, false},
      {"If-Match: \"nope\" of a missing document", ifs("/nothing", "If-Match: \"nope\"\r\n"), "", 404, {}, false},
      {"If-Unmodified-Since a second before", ifs("/globals.js", "If-Unmodified-Since: " + before + "\r\n"), "",
       412, {}, false},
      {"If-Unmodified-Since the time", ifs("/globals.js", "If-Unmodified-Since: " + L + "\r\n"), "", 200, {},
       false},
      {"If-Unmodified-Since a second before, with If-Match: *",
       ifs("/globals.js", "If-Match: *\r\nIf-Unmodified-Since: " + before + "\r\n"), "", 200, {}, false},
      {"If-Match: * and If-None-Match: *", ifs("/globals.js", "If-Match: *\r\nIf-None-Match: *\r\n"), "", 304, {},
       false},
      {"If-Match: \"nope\" before If-None-Match: *",
       ifs("/globals.js", "If-Match: \"nope\"\r\nIf-None-Match: *\r\n"), "", 412, {}, false},
      {"If-None-Match \"x\" and a range",
       request("GET /functions.js HTTP/1.1", "If-None-Match: \"x\"\r\nRange: bytes=0-9\r\n"), "", 206, {}, false},
  };
  ExpectAnswers(server.Port(), cases);
}

// HEAD is answered with the fields GET is, each as often and with the same
// value (the date may have moved on): only the content is left out.  For
// every document, a missing one too, over HTTP/1.1 and HTTP/1.0, to a client
// that takes no coding, br or gzip.
TEST(WebServerClients, HeadAndGetCarryTheSameFields) {
  const auto started = StartForBareConnections();
  TTRWebServerModule& server = *started;
  ASSERT_TRUE(server.Active());
  const std::string host = "Host: 127.0.0.1:" + std::to_string(server.Port()) + "\r\n";
  // The fields of an answer's head, the date's value left out.
  const auto fieldsOf = [](const std::string& head) {
    std::multiset<std::pair<std::string, std::string>> fields;
    for (size_t at = head.find("\r\n") + 2, end; (end = head.find("\r\n", at)) != std::string::npos; at = end + 2) {
      const std::string line = head.substr(at, end - at);
      const size_t colon = line.find(':');
      const std::string name = line.substr(0, colon);
      fields.emplace(name, name == "Date" ? std::string() : line.substr(colon + 1));
    }
    return fields;
  };
  const char* documents[] = {"/",
                             "/openlayers/theme/default/style.css",
                             "/openlayers/openlayers.js",
                             "/openlayers/lib/openlayers/lang/en.js",
                             "/dygraph-combined.js",
                             "/functions.js",
                             "/globals.js",
                             "/marker-icon-red.png",
                             "/marker-icon-blue.png",
                             "/marker-icon.png",
                             "/default.css",
                             "/tiles.js",
                             "/REC.DAT/sensordata.csv",
                             "/nothing"};
  for (const char* document : documents) {
    for (const char* version : {"HTTP/1.1", "HTTP/1.0"}) {
      for (const std::string coding : {"", "br", "gzip"}) {
        SCOPED_TRACE(std::string(document) + " " + version + " " + coding);
        // answers[0] to GET, answers[1] to HEAD.  In a coding HEAD asks
        // first, so that it does not find the compressed bytes GET made.
        test::RawAnswer answers[2];
        for (const bool get : {coding.empty(), !coding.empty()}) {
          test::RawClient client(server.Port());
          ASSERT_TRUE(client.Connected());
          client.Send(std::string(get ? "GET " : "HEAD ") + document + " " + version + "\r\n" + host +
                      (coding.empty() ? "" : "Accept-Encoding: " + coding + "\r\n") + "Connection: close\r\n\r\n");
          answers[get ? 0 : 1] = test::ParseAnswer(client.ReadToEnd(std::chrono::seconds(60)));
        }
        const auto& [get, head] = answers;
        EXPECT_EQ(get.status, std::strcmp(document, "/nothing") == 0 ? 404 : 200) << get.head;
        EXPECT_EQ(head.status, get.status) << head.head;
        EXPECT_EQ(fieldsOf(head.head), fieldsOf(get.head)) << "HEAD:\n" << head.head << "GET:\n" << get.head;
        EXPECT_EQ(head.body, "");
      }
    }
  }
}

// A peer beyond its share of waiting connections gives up its own silent
// connection that waited longest, never the older one of another peer.
TEST(WebServerClients, APeerBeyondItsShareGivesUpItsOwnSilentConnection) {
  TTRWebServerModule server(0);
  server.SetRequestTimeout(std::chrono::minutes(10));
  ASSERT_TRUE(server.Start());
  constexpr size_t kShare = 128;  // the waiting connections a peer may hold
  test::RawClient other(server.Port(), "127.0.0.2");
  ASSERT_TRUE(other.Connected());
  ASSERT_TRUE(test::WaitUntil([&] { return server.WaitingConnections() == 1; }));
  std::vector<std::unique_ptr<test::RawClient>> peer;
  for (size_t i = 0; i < kShare + 1; ++i) {
    peer.push_back(std::make_unique<test::RawClient>(server.Port()));
    ASSERT_TRUE(peer.back()->Connected()) << i;
  }
  ASSERT_TRUE(test::WaitUntil([&] { return peer.front()->ClosedByServer() || other.ClosedByServer(); },
                              std::chrono::seconds(60)));
  EXPECT_FALSE(other.ClosedByServer()) << "the other peer's connection was given up";
  EXPECT_TRUE(peer.front()->ClosedByServer());
  EXPECT_TRUE(test::WaitUntil([&] { return server.WaitingConnections() == kShare + 1; }, std::chrono::seconds(60)))
      << server.WaitingConnections();
  other.Send("GET /globals.js HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.Port()) +
             "\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(test::StatusOf(other.ReadToEnd(std::chrono::seconds(60))), 200);
}

// With every one of the 512 waiting connections begun on its request, each
// newcomer that begins its own at once is turned away: the requests begun
// first are all still answered.
TEST(WebServerClients, WhenEveryWaitingConnectionHasBegunNewcomersAreTurnedAway) {
  TTRWebServerModule server(0);
  server.SetRequestTimeout(std::chrono::minutes(10));
  ASSERT_TRUE(server.Start());
  server.RegisterResources({{"d", "/digits", "text/plain"}}, TextReader("0123456789abcdefghij"), 10);
  const std::string start = "GET /digits HTTP/1.1\r\n";
  const std::string rest = "Host: 127.0.0.1:" + std::to_string(server.Port()) + "\r\nConnection: close\r\n\r\n";
  constexpr size_t kAll = 512, kShare = 128;  // waiting connections in all, and of one peer
  std::vector<std::unique_ptr<test::RawClient>> begun;
  for (const char* peer : {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"})
    for (size_t i = 0; i < kShare; ++i) {
      begun.push_back(std::make_unique<test::RawClient>(server.Port(), peer));
      ASSERT_TRUE(begun.back()->Connected() && begun.back()->Send(start)) << peer << " " << i;
    }
  ASSERT_TRUE(test::WaitUntil([&] { return server.WaitingConnections() == kAll; }, std::chrono::seconds(60)))
      << server.WaitingConnections();
  std::vector<std::unique_ptr<test::RawClient>> newcomers;
  for (int i = 0; i < 8; ++i) {
    newcomers.push_back(std::make_unique<test::RawClient>(server.Port(), "127.0.0.6"));
    ASSERT_TRUE(newcomers.back()->Connected()) << i;
    newcomers.back()->Send(start);
  }
  const auto closed = [](const std::vector<std::unique_ptr<test::RawClient>>& clients) {
    return size_t(std::count_if(clients.begin(), clients.end(), [](auto& c) { return c->ClosedByServer(); }));
  };
  // Every newcomer is turned away, or a waiting one given up for it.
  EXPECT_TRUE(test::WaitUntil([&] { return closed(newcomers) == newcomers.size() || closed(begun) > 0; },
                              std::chrono::seconds(60)));
  EXPECT_EQ(closed(newcomers), newcomers.size());
  EXPECT_EQ(closed(begun), 0u) << "waiting connections that had begun were given up";
  EXPECT_TRUE(test::WaitUntil([&] { return server.WaitingConnections() == kAll; }, std::chrono::seconds(60)))
      << server.WaitingConnections();
  // The oldest are answered.
  for (size_t i = 0; i < 4; ++i) {
    begun[i]->Send(rest);
    EXPECT_EQ(test::StatusOf(begun[i]->ReadToEnd(std::chrono::seconds(60))), 200) << i;
  }
}

}  // namespace
}  // namespace tavrilon
