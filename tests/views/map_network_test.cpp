// The map view against a tile server of the test's own on the loopback address:
// how many requests run at once, that requests for tiles out of view end, the
// program's User-Agent, answers other than a picture, and the disk cache.
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>
#include <set>

#include "foundation/settings_registry.h"
#include "map_test_support.h"
#include "test_support.h"
#include "views/map/map_view.h"

namespace tavrilon::test {
namespace {

// Answers GET /z/x/y.png with the local tile's colour (cacheable for a day), or
// 404 for tiles in `missing`; with `hold` it reads requests and never answers.
class TileServer : public QObject {
 public:
  TileServer() {
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Serve(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
          ++closed;
          socket->deleteLater();
        });
      }
    });
  }
  QString Template() const {
    return QStringLiteral("http://127.0.0.1:%1/{z}/{x}/{y}.png").arg(server_.serverPort());
  }
  int CountPaths(const QString& prefix) const {
    int n = 0;
    for (const QString& p : paths) n += p.startsWith(prefix) ? 1 : 0;
    return n;
  }

  bool hold = false;
  std::set<QString> missing;
  QStringList paths;
  QStringList agents;
  int closed = 0;

 private:
  void Serve(QTcpSocket* socket) {
    QByteArray& buffer = buffers_[socket];
    buffer += socket->readAll();
    for (qsizetype end; (end = buffer.indexOf("\r\n\r\n")) >= 0;) {
      const QString head = QString::fromLatin1(buffer.left(end));
      buffer.remove(0, end + 4);
      const QStringList lines = head.split(QStringLiteral("\r\n"));
      const QString path = lines.value(0).section(QLatin1Char(' '), 1, 1);
      paths << path;
      for (const QString& line : lines)
        if (line.startsWith(QStringLiteral("User-Agent:"), Qt::CaseInsensitive))
          agents << line.section(QLatin1Char(':'), 1).trimmed();
      if (hold) continue;
      const QRegularExpressionMatch m =
          QRegularExpression(QStringLiteral("^/(\\d+)/(\\d+)/(\\d+)\\.png$")).match(path);
      if (!m.hasMatch() || missing.count(path)) {
        socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nNot found");
        continue;
      }
      const QByteArray png =
          TilePng(TileColor(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()));
      socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nCache-Control: max-age=86400\r\n"
                    "Content-Length: " + QByteArray::number(png.size()) + "\r\n\r\n" + png);
    }
  }

  QTcpServer server_;
  std::map<QTcpSocket*, QByteArray> buffers_;
};

class MapNetwork : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Template().contains(QStringLiteral("127.0.0.1:")));
    SettingsRegistry()->SetSettings(kTileUrlSetting, server_.Template().toStdString(),
                                    kMapSettingsKey);
    cache_ = QString::fromStdString(MakeTempDir("tilecache"));
  }
  void TearDown() override { SettingsRegistry()->DeleteValue(kTileUrlSetting, kMapSettingsKey); }

  // 640 x 480 at zoom 3 on (0, 0): tiles x 2..5, y 3..4, eight in all.
  std::unique_ptr<TMapView> MakeView() {
    auto view = std::make_unique<TMapView>();
    view->SetCacheDirectory(cache_);
    view->resize(640, 480);
    view->SetDefaultPosition({0, 0});
    view->SetZoom(3);
    return view;
  }

  TileServer server_;
  QString cache_;
};

TEST_F(MapNetwork, AtMostSixRequestsAndThoseOutOfViewEnd) {
  server_.hold = true;
  auto view = MakeView();
  SignalCount finished(view.get(), &TMapView::DownloadFinished);
  view->Launch();
  ASSERT_TRUE(WaitUntil([&] { return server_.paths.size() >= TMapView::kMaxRequests; }));
  EXPECT_EQ(view->RequestsRunning(), TMapView::kMaxRequests);
  EXPECT_TRUE(view->IsDownloading());
  // Nearest the centre first: the four tiles around (0, 0) lead.
  const QStringList first = server_.paths.mid(0, 4);
  for (const char* tile : {"/3/3/3.png", "/3/4/3.png", "/3/3/4.png", "/3/4/4.png"})
    EXPECT_TRUE(first.contains(QString::fromLatin1(tile))) << tile;
  ASSERT_FALSE(server_.agents.isEmpty());
  for (const QString& agent : server_.agents) EXPECT_EQ(agent, MapUserAgent());

  // Far away: the six requests of zoom 3 end, the new place's tiles are asked for.
  view->SetCenterAndZoom({48.85904, 2.294297}, 14);
  ASSERT_TRUE(WaitUntil([&] {
    return server_.closed >= TMapView::kMaxRequests &&
           server_.CountPaths(QStringLiteral("/14/")) >= TMapView::kMaxRequests;
  }));
  EXPECT_EQ(server_.CountPaths(QStringLiteral("/3/")), TMapView::kMaxRequests);
  EXPECT_EQ(view->RequestsRunning(), TMapView::kMaxRequests);
  EXPECT_EQ(finished.count, 0);

  // Closing the view with requests under way ends them quietly.
  view.reset();
  EXPECT_TRUE(WaitUntil([&] { return server_.closed >= 2 * TMapView::kMaxRequests; }));
}

TEST_F(MapNetwork, TilesComeOnceThroughTheDiskCache) {
  server_.missing.insert(QStringLiteral("/3/3/3.png"));
  {
    auto view = MakeView();
    SignalCount loaded(view.get(), &TMapView::TilesLoaded);
    view->Launch();
    ASSERT_TRUE(WaitForSignals(loaded));
    EXPECT_EQ(server_.paths.size(), 8);
    // Tile (3, 3) covers view pixels 64..319 by -16..239; (4, 3) the next column.
    const QImage shot = view->Screenshot();
    EXPECT_EQ(shot.pixelColor(200, 100), QColor(0xcc, 0xcc, 0xcc));  // the 404
    EXPECT_EQ(shot.pixelColor(400, 100), TileColor(3, 4, 3));
  }
  // A new view with the same cache asks only for what it could not get.
  auto view = MakeView();
  SignalCount loaded(view.get(), &TMapView::TilesLoaded);
  view->Launch();
  ASSERT_TRUE(WaitForSignals(loaded));
  EXPECT_EQ(server_.paths.size(), 9);
  EXPECT_EQ(server_.paths.last(), QStringLiteral("/3/3/3.png"));
  EXPECT_EQ(view->Screenshot().pixelColor(400, 100), TileColor(3, 4, 3));
}

// The Qt messages of a test's span, kept as they come (and passed on).
class QtMessages {
 public:
  QtMessages() {
    current_ = this;
    previous_ = qInstallMessageHandler(&QtMessages::Handle);
  }
  ~QtMessages() {
    qInstallMessageHandler(previous_);
    current_ = nullptr;
  }
  QStringList texts;

 private:
  static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (current_) current_->texts << text;
    if (current_ && current_->previous_) current_->previous_(type, context, text);
  }
  static inline QtMessages* current_ = nullptr;
  QtMessageHandler previous_ = nullptr;
};

// No tile server answers (a closed port on the loopback address): each tile
// request fails and ends once, also when the view lets go of it between its
// failure and its end (here: a new tile source while the failure is told).
TEST_F(MapNetwork, AFailedTileRequestEndsOnce) {
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
  const QString refused = QStringLiteral("http://127.0.0.1:%1/{z}/{x}/{y}.png").arg(closed.serverPort());
  closed.close();
  SettingsRegistry()->SetSettings(kTileUrlSetting, refused.toStdString(), kMapSettingsKey);
  QtMessages messages;
  auto view = MakeView();
  SignalCount finished(view.get(), &TMapView::DownloadFinished);
  view->Launch();
  ASSERT_TRUE(WaitUntil([&] { return view->RequestsRunning() > 0; }));
  int failures = 0;
  for (QNetworkReply* reply : view->findChildren<QNetworkReply*>()) {
    QObject::connect(reply, &QNetworkReply::errorOccurred, view.get(), [&, v = view.get()] {
      if (failures++ == 0) v->SetTileUrlTemplate(refused + QStringLiteral("?again"));
    });
  }
  ASSERT_TRUE(WaitForSignals(finished)) << "the failed requests never ended";
  EXPECT_GT(failures, 0);
  EXPECT_EQ(view->RequestsRunning(), 0);
  for (const QString& text : messages.texts)
    EXPECT_FALSE(text.contains(QStringLiteral("must only be called once"))) << text.toStdString();
}

}  // namespace
}  // namespace tavrilon::test
