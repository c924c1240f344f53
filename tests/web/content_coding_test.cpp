// The codings of the local web server's answers: what is sent in gzip or br
// decodes to the document, and a document kept by its reader is compressed
// once per coding, whatever asks for it later, HEAD or GET, one client or
// many at once.
#include <brotli/decode.h>
#include <brotli/encode.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <QFile>

#include <atomic>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "export_fixture.h"
#include "views/web/content_coding.h"
#include "views/web/export_graph_data.h"
#include "views/web/web_request.h"
#include "web_test_support.h"

namespace tavrilon {
namespace {

// The bytes an answer of `coding` ("br", "gzip", "") decodes to; nullopt
// when they do not decode.
std::optional<std::string> Decode(const std::string& bytes, const std::string& coding) {
  if (coding.empty()) return bytes;
  std::string out;
  if (coding == "br") {
    std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> state(
        BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
    size_t availableIn = bytes.size();
    const uint8_t* nextIn = reinterpret_cast<const uint8_t*>(bytes.data());
    for (;;) {
      uint8_t piece[65536];
      size_t availableOut = sizeof piece;
      uint8_t* nextOut = piece;
      const BrotliDecoderResult r =
          BrotliDecoderDecompressStream(state.get(), &availableIn, &nextIn, &availableOut, &nextOut, nullptr);
      out.append(reinterpret_cast<char*>(piece), sizeof piece - availableOut);
      if (r == BROTLI_DECODER_RESULT_SUCCESS) return availableIn == 0 ? std::optional(out) : std::nullopt;
      if (r != BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) return std::nullopt;
    }
  }
  if (coding == "gzip") {
    z_stream z{};
    if (inflateInit2(&z, 15 + 16) != Z_OK) return std::nullopt;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = uInt(bytes.size());
    int r = Z_OK;
    while (r == Z_OK) {
      char piece[65536];
      z.next_out = reinterpret_cast<Bytef*>(piece);
      z.avail_out = sizeof piece;
      r = inflate(&z, Z_NO_FLUSH);
      out.append(piece, sizeof piece - z.avail_out);
    }
    const bool whole = r == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    return whole ? std::optional(out) : std::nullopt;
  }
  return std::nullopt;
}

const char* CodingName(TContentCoding coding) {
  return coding == TContentCoding::kBrotli ? "br" : coding == TContentCoding::kGzip ? "gzip" : "";
}

// Any text, compressed in either coding, decodes to itself: empty ones,
// ones of one repeated byte, random bytes and random words, of sizes around
// the coders' pieces.  TAVRILON_TEST_SEED repeats a run.
TEST(ContentCoding, AnyTextDecodesToItself) {
  const uint64_t seed = test::TestSeed();
  SCOPED_TRACE("TAVRILON_TEST_SEED=" + std::to_string(seed));
  std::mt19937_64 rng(seed);
  const size_t sizes[] = {0, 1, 2, 100, 65535, 65536, 65537, 200000};
  for (int round = 0; round < 24; ++round) {
    const size_t size = round < 8 ? sizes[round] : size_t(rng() % 300000);
    std::string text(size, '\0');
    const int kind = round % 3;
    for (size_t i = 0; i < size; ++i)
      text[i] = kind == 0 ? 'x' : kind == 1 ? char(rng()) : "0123456789,.;\r\nabc"[rng() % 17];
    for (const TContentCoding coding : {TContentCoding::kGzip, TContentCoding::kBrotli}) {
      SCOPED_TRACE(std::string(CodingName(coding)) + " of " + std::to_string(size) + " bytes, kind " +
                   std::to_string(kind));
      EXPECT_EQ(Decode(CompressText(text, coding), CodingName(coding)), text);
    }
  }
}

QByteArray StoredFile(const char* name) {
  QFile f(QStringLiteral(":/tavrilon_www/") + name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

std::string Table(size_t rows) {
  std::string text = "Time,Temperature\r\n";
  for (size_t i = 0; i < rows; ++i)
    text += std::to_string(1700000000 + i * 60) + "," + std::to_string(i % 97) + ".5\r\n";
  return text;
}

// An answer's head without its Date, which may have moved on.
std::string WithoutDate(std::string head) {
  const size_t at = head.find("\r\nDate: ");
  if (at != std::string::npos) head.erase(at, head.find("\r\n", at + 2) - at);
  return head;
}

// `text` in Brotli at `quality` and in gzip at `level`, made here by the
// libraries themselves, the window and mode as the server's.
std::string BrotliAt(const std::string& text, int quality) {
  size_t size = BrotliEncoderMaxCompressedSize(text.size());
  std::string out(size, '\0');
  EXPECT_TRUE(BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, text.size(),
                                    reinterpret_cast<const uint8_t*>(text.data()), &size,
                                    reinterpret_cast<uint8_t*>(out.data())));
  out.resize(size);
  return out;
}

std::string GzipAt(const std::string& text, int level) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::string out(deflateBound(&z, uLong(text.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = uInt(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = uInt(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// The settings a text is compressed at, chosen by its size, and what each
// buys.  Up to 1 MiB (the front-end's largest script is 0.92 MiB) Brotli
// quality 5 and gzip level 6: the script goes in 192,364 bytes of br, where
// the fast settings would send 219,868.  Above 1 MiB (a recording's sensor
// table) Brotli quality 3 and gzip level 1, whose gzip header says so (XFL
// 4: the fastest).
TEST(ContentCoding, SettingsChosenBySize) {
  const std::string script = StoredFile("www_openlayers").toStdString();
  ASSERT_GT(script.size(), 900000u);
  std::string mebibyte = Table(70000);
  ASSERT_GT(mebibyte.size(), size_t(1) << 20);
  mebibyte.resize(size_t(1) << 20);
  struct Case {
    const char* what;
    std::string text;
    int brotliQuality, gzipLevel;
  } const cases[] = {
      {"the front-end's largest script", script, 5, 6},
      {"a text of 1 MiB", mebibyte, 5, 6},
      {"a text of 1 MiB and a byte", mebibyte + "x", 3, 1},
      {"a sensor table of 3 MiB", Table(200000), 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string br = CompressText(c.text, TContentCoding::kBrotli);
    const std::string gz = CompressText(c.text, TContentCoding::kGzip);
    const std::string brWanted = BrotliAt(c.text, c.brotliQuality), gzWanted = GzipAt(c.text, c.gzipLevel);
    EXPECT_TRUE(br == brWanted) << br.size() << " bytes of br, where quality " << c.brotliQuality << " makes "
                                << brWanted.size();
    EXPECT_TRUE(gz == gzWanted) << gz.size() << " bytes of gzip, where level " << c.gzipLevel << " makes "
                                << gzWanted.size();
    ASSERT_GT(gz.size(), 9u);
    EXPECT_EQ(int(uint8_t(gz[8])), c.gzipLevel == 1 ? 4 : 0) << "the gzip header's XFL";
  }
  // What the settings for size buy on the script.
  const size_t br = CompressText(script, TContentCoding::kBrotli).size();
  EXPECT_LE(br, 195000u);
  EXPECT_LT(br * 10, BrotliAt(script, 3).size() * 9) << "the fast settings would do as well";
}

// A started server with a recording's document (kept by its reader, as
// the recordings' documents are) and a text its reader makes anew for each
// request.
class ServerCoding : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Start()) << server_.LastError();
    Register();
  }

  // The fixture's documents (again after a restart).
  void Register() {
    server_.RegisterResources({{"CSV", "/REC.DAT/sensordata.csv", "text/plain"}},
                              MakeResourceReader([this](const TResourceInfo& r, const TResourceCallbackInfo& info) {
                                info.Rsp.contentType = r.ContentType;
                                info.Rsp.sharedBody = table_;
                                return true;
                              }),
                              10);
    server_.RegisterResources({{"made", "/made.txt", "text/plain"}}, test::TextReader(made_), 10);
  }

  // One request on a connection of its own.
  test::RawAnswer Ask(const std::string& method, const std::string& path, const std::string& coding) {
    test::RawClient client(server_.Port());
    EXPECT_TRUE(client.Connected());
    client.Send(method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server_.Port()) +
                (coding.empty() ? "" : "\r\nAccept-Encoding: " + coding) + "\r\nConnection: close\r\n\r\n");
    return test::ParseAnswer(client.ReadToEnd(std::chrono::seconds(60)));
  }

  TTRWebServerModule server_{0};
  std::shared_ptr<const std::string> table_ = std::make_shared<const std::string>(Table(20000));
  std::string made_ = Table(300);
};

// What each document of the page is sent as, in each coding a browser takes:
// a text in that coding (saying so and that its coding depends on the
// request), which decodes to the document as a client taking no coding gets
// it, and to what a fresh compression of it decodes to; the same bytes
// again to a second request.  A picture as it is.
TEST_F(ServerCoding, EveryDocumentDecodesToItself) {
  struct Case {
    const char* path;
    std::string document;  // empty: as the answer without a coding has it
    bool text;
  };
  const auto stored = [](const char* name) { return StoredFile(name).toStdString(); };
  const Case cases[] = {
      {"/", stored("www_index"), true},
      {"/openlayers/theme/default/style.css", stored("www_ol_style"), true},
      {"/openlayers/openlayers.js", stored("www_openlayers"), true},
      {"/openlayers/lib/openlayers/lang/en.js", stored("www_ol_en"), true},
      {"/dygraph-combined.js", stored("www_dygraph"), true},
      {"/functions.js", stored("www_functions"), true},
      {"/globals.js", stored("www_globals"), true},
      {"/default.css", stored("www_css"), true},
      {"/tiles.js", "", true},
      {"/marker-icon.png", stored("www_marker_blue"), false},
      {"/REC.DAT/sensordata.csv", *table_, true},
      {"/made.txt", made_, true},
      {"/nothing", "Not Found", true},
  };
  for (const Case& c : cases) {
    const test::RawAnswer plain = Ask("GET", c.path, "");
    const std::string document = c.document.empty() ? plain.body : c.document;
    ASSERT_FALSE(document.empty()) << c.path;
    EXPECT_EQ(plain.body, document) << c.path;
    for (const TContentCoding coding : {TContentCoding::kBrotli, TContentCoding::kGzip}) {
      const std::string name = CodingName(coding);
      SCOPED_TRACE(std::string(c.path) + " in " + name);
      const test::RawAnswer first = Ask("GET", c.path, name), second = Ask("GET", c.path, name);
      EXPECT_EQ(first.status, plain.status);
      EXPECT_EQ(first.Header("Content-Encoding"), c.text ? name : "") << first.head;
      EXPECT_EQ(first.Header("Vary"), c.text ? "Accept-Encoding" : "") << first.head;
      EXPECT_EQ(first.Header("Content-Length"), std::to_string(first.body.size())) << first.head;
      const std::string coded = c.text ? name : "";
      EXPECT_EQ(Decode(first.body, coded), document);
      const TContentCoding fresh = c.text ? coding : TContentCoding::kIdentity;
      EXPECT_EQ(Decode(first.body, coded), Decode(CompressText(document, fresh), coded));
      EXPECT_EQ(WithoutDate(second.head), WithoutDate(first.head));
      EXPECT_EQ(second.body, first.body);
    }
  }
}

// A document kept by its reader (a stored file, the tile source, a
// recording's document, the server's own texts) is compressed at its first
// request in a coding, GET or HEAD, and never again for a later one: the
// kept bytes go out, and a HEAD says what a GET sends.  A text its reader
// makes for each request is compressed for each.
TEST_F(ServerCoding, AKeptDocumentIsCompressedOncePerCoding) {
  for (const char* path : {"/openlayers/openlayers.js", "/tiles.js", "/REC.DAT/sensordata.csv", "/nothing"}) {
    for (const char* first : {"GET", "HEAD"}) {
      SCOPED_TRACE(std::string(first) + " " + path + " first");
      server_.Stop();
      ASSERT_TRUE(server_.Start());
      Register();
      ASSERT_EQ(server_.Compressions(), 0u);
      const std::string second = std::string(first) == "GET" ? "HEAD" : "GET";
      const test::RawAnswer a = Ask(first, path, "br");
      EXPECT_EQ(server_.Compressions(), 1u) << "made at the first request";
      for (const std::string& method : {second, std::string("GET"), std::string("HEAD")}) {
        const test::RawAnswer b = Ask(method, path, "br");
        EXPECT_EQ(server_.Compressions(), 1u) << method << " again compressed it";
        EXPECT_EQ(b.Header("Content-Encoding"), "br");
        EXPECT_EQ(b.Header("Content-Length"), a.Header("Content-Length"));
      }
      Ask("GET", path, "gzip");
      EXPECT_EQ(server_.Compressions(), 2u) << "gzip is another coding";
      Ask("HEAD", path, "gzip");
      Ask("GET", path, "gzip");
      EXPECT_EQ(server_.Compressions(), 2u);
      Ask("GET", path, "");
      EXPECT_EQ(server_.Compressions(), 2u) << "a client that takes no coding";
      Ask("GET", path, "br");
      EXPECT_EQ(server_.Compressions(), 2u);
    }
  }
  const uint64_t before = server_.Compressions();
  Ask("GET", "/made.txt", "br");
  Ask("GET", "/made.txt", "br");
  EXPECT_EQ(server_.Compressions(), before + 2);
}

// A recording's documents keep their compressed forms while it is
// registered and lose them when it is withdrawn, though its window still
// holds the reader and no other document is compressed after: a closed
// recording's bytes do not wait in memory for the next one.  The front-end's
// and another recording's stay; a stop lets go of them all.
TEST_F(ServerCoding, AWithdrawnRecordingsCompressedFormsGo) {
  const std::string files[] = {"/sensordata.csv", "/gpsdata.kml", "/gpsdata.js"};
  Ask("GET", "/openlayers/openlayers.js", "br");
  Ask("GET", "/REC.DAT/sensordata.csv", "gzip");
  const size_t others = server_.KeptCompressedBytes();
  ASSERT_GT(others, 0u);
  const auto db = test::LoadExportFixture(true);
  const TResourceReadProc reader = RegisterExportResources("/ROUTE.DAT", db->Data(), server_);
  for (const std::string& file : files)
    for (const char* coding : {"br", "gzip"}) {
      const test::RawAnswer a = Ask("GET", "/ROUTE.DAT" + file, coding);
      ASSERT_EQ(a.status, 200) << file;
      EXPECT_EQ(a.Header("Content-Encoding"), coding) << file;
    }
  EXPECT_GT(server_.KeptCompressedBytes(), others) << "a registered recording's forms are kept";
  const uint64_t compressions = server_.Compressions();

  UnregisterExportResources(reader, server_);
  EXPECT_EQ(server_.KeptCompressedBytes(), others) << "the withdrawn recording's compressed forms are still kept";
  EXPECT_EQ(Ask("GET", "/ROUTE.DAT/sensordata.csv", "").status, 404);
  Ask("GET", "/openlayers/openlayers.js", "br");
  Ask("GET", "/REC.DAT/sensordata.csv", "gzip");
  EXPECT_EQ(server_.Compressions(), compressions) << "the others' forms were let go too";

  server_.Stop();
  EXPECT_EQ(server_.KeptCompressedBytes(), 0u);
}

// Sixteen clients ask at once for the largest script in br from a server
// just started: it is compressed once.  Each answer decodes to the script:
// the ones that came while it was being made are sent it as it is, and
// requests after it get the kept bytes.
TEST_F(ServerCoding, ManyClientsAtOnceCompressOnce) {
  const std::string script = StoredFile("www_openlayers").toStdString();
  ASSERT_FALSE(script.empty());
  std::vector<test::RawAnswer> answers(16);
  std::vector<std::thread> clients;
  std::atomic<int> ready{0};
  for (size_t i = 0; i < answers.size(); ++i)
    clients.emplace_back([&, i] {
      ++ready;
      while (ready < int(answers.size())) std::this_thread::yield();
      answers[i] = Ask("GET", "/openlayers/openlayers.js", "br");
    });
  for (std::thread& t : clients) t.join();
  EXPECT_EQ(server_.Compressions(), 1u);
  for (const test::RawAnswer& a : answers) {
    ASSERT_EQ(a.status, 200) << a.head;
    EXPECT_EQ(a.Header("Vary"), "Accept-Encoding");
    EXPECT_EQ(Decode(a.body, a.Header("Content-Encoding")), script) << a.head;
  }
  const test::RawAnswer after = Ask("GET", "/openlayers/openlayers.js", "br");
  EXPECT_EQ(after.Header("Content-Encoding"), "br");
  EXPECT_EQ(server_.Compressions(), 1u);
}

// Documents come and go (recordings registered and withdrawn), a new one
// often where an old one lay in memory: each is sent its own bytes, never
// the kept bytes of one gone.
TEST(ContentCoding, ADocumentGoneLeavesNoBytesForTheNext) {
  TCodingStore store;
  std::set<const void*> addresses;
  for (int i = 0; i < 40; ++i) {
    SCOPED_TRACE(i);
    // Made either way a reader may make it: the text beside its count, or
    // apart from it (freed while the store still knows of it).
    const std::shared_ptr<const std::string> document =
        i % 2 ? std::make_shared<const std::string>(Table(100 + size_t(i)))
              : std::shared_ptr<const std::string>(new std::string(Table(100 + size_t(i))));
    addresses.insert(document.get());
    const auto coded = store.Coded(document, TContentCoding::kBrotli);
    ASSERT_TRUE(coded);
    EXPECT_EQ(Decode(*coded, "br"), *document);
    EXPECT_EQ(store.Coded(document, TContentCoding::kBrotli), coded) << "kept while the document lives";
  }
  EXPECT_EQ(store.Compressions(), 40u);
  EXPECT_LT(addresses.size(), 40u) << "no document came where another had been: the case is not shown";
}

}  // namespace
}  // namespace tavrilon
