// The map view on local tiles: signals, pixels of tiles, placeholders, markers
// and lines, and the view moved by mouse, wheel, buttons and keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <memory>

#include "foundation/settings_registry.h"
#include "map_test_support.h"
#include "test_support.h"
#include "views/map/map_view.h"

namespace tavrilon::test {
namespace {

const QColor kPlaceholderColor(0xcc, 0xcc, 0xcc);
const QColor kPinRed(0xd6, 0x3e, 0x2a);

class MapView : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = QString::fromStdString(MakeTempDir("tiles"));
    WriteTiles(folder_, 2);
    // Stored before the view exists, so that not even its first pass asks for
    // the default tile server.
    SettingsRegistry()->SetSettings(kTileUrlSetting, FileTemplate(folder_).toStdString(),
                                    kMapSettingsKey);
    MakeView();
  }
  void MakeView() {
    view_ = std::make_unique<TMapView>();
    view_->SetCacheDirectory(folder_ + QStringLiteral("/cache"));
    view_->resize(512, 384);
    view_->SetDefaultPosition({0, 0});
    view_->SetZoom(2);
  }
  void TearDown() override {
    view_.reset();
    SettingsRegistry()->DeleteValue(kTileUrlSetting, kMapSettingsKey);
  }

  // Launches and waits for every tile of the view.
  void LoadTiles() {
    SignalCount loaded(view_.get(), &TMapView::TilesLoaded);
    view_->Launch();
    ASSERT_TRUE(WaitForSignals(loaded));
  }
  QColor Pixel(int x, int y) { return view_->Screenshot().pixelColor(x, y); }

  QString folder_;
  std::unique_ptr<TMapView> view_;
};

TEST_F(MapView, TileSourceComesFromTheSettingsStore) {
  EXPECT_EQ(view_->TileUrlTemplate(), FileTemplate(folder_));
  EXPECT_EQ(view_->Attribution(), QString::fromUtf8("\u00A9 OpenStreetMap contributors"));

  auto store = SettingsRegistry();
  struct Case {
    const char* what;
    std::function<void()> store;
    QString url;
  } cases[] = {
      {"nothing stored: OpenStreetMap's standard tiles",
       [&] { store->DeleteValue(kTileUrlSetting, kMapSettingsKey); },
       QStringLiteral("https://tile.openstreetmap.org/{z}/{x}/{y}.png")},
      {"an empty text counts as none",
       [&] { store->SetSettings(kTileUrlSetting, "", kMapSettingsKey); }, kDefaultTileUrl},
      {"a number where a text belongs counts as none",
       [&] { store->SetSettings(kTileUrlSetting, int32_t(5), kMapSettingsKey); }, kDefaultTileUrl},
      {"a stored template",
       [&] { store->SetSettings(kTileUrlSetting, "https://t.example/{z}/{x}/{y}.png", kMapSettingsKey); },
       QStringLiteral("https://t.example/{z}/{x}/{y}.png")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.store();
    EXPECT_EQ(StoredTileUrlTemplate(), c.url);
  }
  store->SetSettings(kTileAttributionSetting, "Tiles by someone", kMapSettingsKey);
  EXPECT_EQ(StoredTileAttribution(), QStringLiteral("Tiles by someone"));
  store->DeleteValue(kTileAttributionSetting, kMapSettingsKey);
  EXPECT_EQ(StoredTileAttribution(), QString::fromUtf8(kDefaultTileAttribution));

  EXPECT_TRUE(MapUserAgent().startsWith(QStringLiteral("Tavrilon/5.9."))) << MapUserAgent().toStdString();
}

TEST_F(MapView, LaunchLoadsTheVisibleTilesAndSignalsOnce) {
  SignalCount started(view_.get(), &TMapView::DownloadStarted);
  SignalCount finished(view_.get(), &TMapView::DownloadFinished);
  SignalCount loaded(view_.get(), &TMapView::TilesLoaded);
  view_->Launch();
  EXPECT_EQ(started.count, 1);  // at once, so a caller can mark itself busy
  EXPECT_EQ(finished.count, 0);  // never from inside Launch
  EXPECT_TRUE(view_->IsDownloading());
  ASSERT_TRUE(WaitForSignals(finished));
  EXPECT_EQ(loaded.count, 1);
  EXPECT_EQ(started.count, 1);
  EXPECT_FALSE(view_->IsDownloading());
  EXPECT_TRUE(view_->TilesComplete());

  // Centre (0, 0) at zoom 2 in 512 x 384: world pixels 256..768 by 320..704.
  struct Probe {
    int x, y, tileX, tileY;
  } probes[] = {{10, 100, 1, 1}, {300, 100, 2, 1}, {100, 300, 1, 2}, {500, 250, 2, 2}};
  const QImage shot = view_->Screenshot();
  EXPECT_EQ(shot.size(), QSize(512, 384));
  for (const Probe& p : probes)
    EXPECT_EQ(shot.pixelColor(p.x, p.y), TileColor(2, p.tileX, p.tileY)) << p.x << "," << p.y;
  // The attribution sits on a light box in the lower right corner.
  EXPECT_GT(shot.pixelColor(508, 380).lightness(), 200);

  // Again from memory: the pair of signals comes again, the second one later.
  view_->Launch();
  EXPECT_EQ(started.count, 2);
  EXPECT_EQ(finished.count, 1);
  ASSERT_TRUE(WaitForSignals(finished, 2));
  EXPECT_EQ(loaded.count, 2);

  // A move within tiles in memory: complete again without a download.
  view_->SetCenter({5, 0});  // 14 pixels north: the same tiles
  EXPECT_FALSE(view_->TilesComplete());
  ASSERT_TRUE(WaitForSignals(loaded, 3));
  EXPECT_TRUE(view_->TilesComplete());
  EXPECT_EQ(started.count, 2);
  EXPECT_EQ(finished.count, 2);
}

// A launch centres on the default position the first time and after the
// default was set; otherwise it fetches where the view stands.
TEST_F(MapView, LaunchKeepsAPanUntilTheDefaultIsSetAgain) {
  struct Step {
    const char* what;
    std::function<void()> act;
    TGeoPoint centre;
  } steps[] = {
      {"first launch", [&] { view_->Launch(); }, {0, 0}},
      {"pan, then launch", [&] { view_->PanTo({10, 20}); view_->Launch(); }, {10, 20}},
      {"default set, then launch", [&] { view_->SetDefaultPosition({-5, 30}); view_->Launch(); }, {-5, 30}},
      {"pan, launch twice", [&] { view_->PanTo({1, 2}); view_->Launch(); view_->Launch(); }, {1, 2}},
      {"the same default again", [&] { view_->SetDefaultPosition({-5, 30}); view_->Launch(); }, {-5, 30}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    EXPECT_NEAR(view_->Center().lat, s.centre.lat, 1e-9);
    EXPECT_NEAR(view_->Center().lon, s.centre.lon, 1e-9);
    SignalCount finished(view_.get(), &TMapView::DownloadFinished);
    ASSERT_TRUE(WaitForSignals(finished));
  }
}

TEST_F(MapView, ABrokenTileIsAPlaceholderUntilTheNextLaunch) {
  struct Case {
    const char* what;
    std::function<void(const QString&)> spoil;
  } cases[] = {
      {"missing file", [](const QString& f) { QFile::remove(f); }},
      {"not a picture",
       [](const QString& f) {
         QFile file(f);
         file.open(QIODevice::WriteOnly);
         file.write("<html>Not found</html>");
       }},
      {"empty file",
       [](const QString& f) {
         QFile file(f);
         file.open(QIODevice::WriteOnly);
       }},
      {"cut-off picture",
       [](const QString& f) {
         QFile file(f);
         file.open(QIODevice::WriteOnly);
         file.write(TilePng(Qt::red).left(60));
       }},
  };
  const QString file = TileFile(folder_, 2, 1, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.spoil(file);
    MakeView();  // one that has not seen the good tile
    LoadTiles();
    EXPECT_EQ(Pixel(128, 100), kPlaceholderColor);
    EXPECT_EQ(Pixel(300, 100), TileColor(2, 2, 1));

    WriteTiles(folder_, 2);
    LoadTiles();
    EXPECT_EQ(Pixel(128, 100), TileColor(2, 1, 1));
  }
}

TEST_F(MapView, ATemplateThatIsNoAddressGivesPlaceholders) {
  view_->SetTileUrlTemplate(QStringLiteral("::no address::"));
  LoadTiles();
  EXPECT_EQ(Pixel(128, 100), kPlaceholderColor);
  EXPECT_EQ(Pixel(400, 300), kPlaceholderColor);
}

TEST_F(MapView, MarkersAndLinesAreDrawnWhereTheyBelong) {
  LoadTiles();
  // A marker picture from a file beside the program; none or a bad one: the pin.
  QImage magenta(10, 10, QImage::Format_ARGB32);
  magenta.fill(QColor(255, 0, 255));
  const QString iconFile = folder_ + QStringLiteral("/event.png");
  ASSERT_TRUE(magenta.save(iconFile));
  EXPECT_EQ(LoadMarkerIcon(iconFile), magenta);
  EXPECT_EQ(LoadMarkerIcon(QString()), DefaultMarkerIcon());
  EXPECT_EQ(LoadMarkerIcon(folder_ + QStringLiteral("/none.png")), DefaultMarkerIcon());
  QFile bad(folder_ + QStringLiteral("/bad.png"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("no picture");
  bad.close();
  EXPECT_EQ(LoadMarkerIcon(bad.fileName()), DefaultMarkerIcon());
  EXPECT_EQ(view_->AddMarker({0, 0}), 0);
  EXPECT_EQ(view_->AddMarker({20, 45}, LoadMarkerIcon(iconFile)), 1);
  TMapPolyline line;
  line.path = {{0, -90}, {0, 90}};
  line.color = QColor(0, 0, 255);
  line.width = 4;
  EXPECT_EQ(view_->AddPolyline(line), 0);
  TMapPolyline faint;  // half see-through, along the meridian of 45 degrees west
  faint.path = {{60, -45}, {-60, -45}};
  faint.color = QColor(255, 255, 255);
  faint.opacity = 0.5;
  EXPECT_EQ(view_->AddPolyline(faint), 1);
  ASSERT_EQ(view_->MarkerCount(), 2);
  EXPECT_EQ(view_->Marker(1).position, (TGeoPoint{20, 45}));

  const QImage shot = view_->Screenshot();
  // The pin's tip on the centre (256, 192): its red head and white eye above.
  EXPECT_EQ(shot.pixelColor(256, 156), kPinRed);
  EXPECT_EQ(shot.pixelColor(256, 164), QColor(Qt::white));
  EXPECT_EQ(shot.pixelColor(256, 130), TileColor(2, 2, 1));  // above the pin
  // An icon of our own stands on its position.
  const QPointF p = view_->ToPixel({20, 45});
  EXPECT_EQ(shot.pixelColor(int(p.x()), int(p.y()) - 5), QColor(255, 0, 255));
  // The line runs along the equator, 4 pixels wide.
  EXPECT_EQ(shot.pixelColor(100, 192), QColor(0, 0, 255));
  EXPECT_EQ(shot.pixelColor(400, 191), QColor(0, 0, 255));
  EXPECT_EQ(shot.pixelColor(100, 197), TileColor(2, 1, 2));
  EXPECT_EQ(shot.pixelColor(100, 186), TileColor(2, 1, 1));
  // Lon -45 is world x 384, view x 128: the tile's colour half-way to white.
  const QColor tile = TileColor(2, 1, 1), blend = shot.pixelColor(128, 100);
  EXPECT_NEAR(blend.red(), (tile.red() + 255) / 2, 2);
  EXPECT_NEAR(blend.green(), (tile.green() + 255) / 2, 2);
  EXPECT_NEAR(blend.blue(), (tile.blue() + 255) / 2, 2);

  view_->ClearMarkers();
  view_->ClearPolylines();
  EXPECT_EQ(view_->MarkerCount(), 0);
  EXPECT_EQ(view_->PolylineCount(), 0);
  const QImage clean = view_->Screenshot();
  EXPECT_EQ(clean.pixelColor(256, 156), TileColor(2, 2, 1));
  EXPECT_EQ(clean.pixelColor(100, 192), TileColor(2, 1, 2));
}

TEST_F(MapView, ALineAcrossThe180thMeridianTakesTheShortWay) {
  view_->SetDefaultPosition({0, 180});
  LoadTiles();
  TMapPolyline line;
  line.path = {{0, 170}, {0, -170}};  // 20 degrees: 57 pixels at zoom 2
  line.color = QColor(0, 0, 255);
  view_->AddPolyline(line);
  const QImage shot = view_->Screenshot();
  EXPECT_EQ(shot.pixelColor(256, 192), QColor(0, 0, 255));
  EXPECT_EQ(shot.pixelColor(276, 192), QColor(0, 0, 255));
  EXPECT_NE(shot.pixelColor(156, 192), QColor(0, 0, 255));
  EXPECT_NE(shot.pixelColor(356, 192), QColor(0, 0, 255));
}

TEST_F(MapView, FitsBoundsAndReportsWhatItShows) {
  view_->resize(640, 480);
  const TGeoBounds paris{{48.80, 2.20}, {48.90, 2.40}};
  view_->ZoomToBounds(paris);
  EXPECT_EQ(view_->Zoom(), 11);
  const TGeoBounds shown = view_->Bounds();
  EXPECT_LT(shown.southWest.lat, 48.80);
  EXPECT_LT(shown.southWest.lon, 2.20);
  EXPECT_GT(shown.northEast.lat, 48.90);
  EXPECT_GT(shown.northEast.lon, 2.40);
  // The extent sits in the middle of the view.
  const QPointF sw = view_->ToPixel(paris.southWest), ne = view_->ToPixel(paris.northEast);
  EXPECT_NEAR(sw.x() + ne.x(), 640, 1);
  EXPECT_NEAR(sw.y() + ne.y(), 480, 1);
  EXPECT_NEAR(shown.Center().lon, 2.30, 1e-9);

  // A view across the 180th meridian keeps its middle in the corners' mean.
  view_->SetCenterAndZoom({0, 179}, 3);
  EXPECT_NEAR(view_->Bounds().Center().lon, 179, 1e-9);
  EXPECT_GT(view_->Bounds().northEast.lon, 180);
}

TEST_F(MapView, MouseWheelButtonsAndKeysMoveTheView) {
  LoadTiles();
  auto mouse = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    const QPointF p(at);
    QMouseEvent e(type, p, view_->mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  buttons, Qt::NoModifier);
    QApplication::sendEvent(view_.get(), &e);
  };
  auto click = [&](QPoint at) {
    mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
  };
  auto key = [&](int k) {
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(view_.get(), &e);
  };

  // Dragging 100 pixels to the left shows what lies 100 pixels east.
  mouse(QEvent::MouseButtonPress, QPoint(300, 200), Qt::LeftButton);
  mouse(QEvent::MouseMove, QPoint(250, 200), Qt::LeftButton);
  mouse(QEvent::MouseMove, QPoint(200, 200), Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, QPoint(200, 200), Qt::NoButton);
  EXPECT_NEAR(view_->Center().lon, 100.0 / 1024 * 360, 1e-9);
  EXPECT_NEAR(view_->Center().lat, 0, 1e-9);

  // The wheel zooms around the mouse: the place under it stays under it.
  auto wheel = [&](QPointF at, int delta) {
    QWheelEvent e(at, view_->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view_.get(), &e);
  };
  const QPointF at(100, 100);
  const TGeoPoint under = view_->ToPosition(at);
  wheel(at, 120);
  EXPECT_EQ(view_->Zoom(), 3);
  EXPECT_NEAR(view_->ToPosition(at).lat, under.lat, 1e-9);
  EXPECT_NEAR(view_->ToPosition(at).lon, under.lon, 1e-9);
  wheel(at, 60);  // half a notch: nothing yet
  EXPECT_EQ(view_->Zoom(), 3);
  wheel(at, 60);
  EXPECT_EQ(view_->Zoom(), 4);
  view_->SetWheelZoom(false);
  wheel(at, -240);
  EXPECT_EQ(view_->Zoom(), 4);

  // The zoom buttons in the upper left corner.
  click(QPoint(23, 23));
  EXPECT_EQ(view_->Zoom(), 5);
  click(QPoint(23, 51));
  click(QPoint(23, 51));
  EXPECT_EQ(view_->Zoom(), 3);

  // Keys, unless switched off.
  key(Qt::Key_Plus);
  EXPECT_EQ(view_->Zoom(), 4);
  const double lon = view_->Center().lon;
  key(Qt::Key_Right);
  EXPECT_NEAR(view_->Center().lon, lon + 64.0 / 4096 * 360, 1e-9);
  view_->SetKeyboardEnabled(false);
  key(Qt::Key_Minus);
  EXPECT_EQ(view_->Zoom(), 4);

  // The zoom stays inside the tile servers' levels.
  view_->SetZoom(40);
  EXPECT_EQ(view_->Zoom(), mercator::kMaxZoom);
  view_->SetZoom(-3);
  EXPECT_EQ(view_->Zoom(), 0);
}

TEST_F(MapView, ACoarserTileStandsInWhileTheFinerOneIsMissing) {
  LoadTiles();
  // Zoom 3 has no tiles: its tiles become placeholders once they failed, but
  // before the first pass the stretched zoom 2 tiles are drawn.
  view_->SetZoom(3);
  const QImage stretched = view_->Screenshot();
  EXPECT_EQ(stretched.pixelColor(128, 100), TileColor(2, 1, 1));
  SignalCount loaded(view_.get(), &TMapView::TilesLoaded);
  ASSERT_TRUE(WaitForSignals(loaded));
  EXPECT_EQ(Pixel(128, 100), kPlaceholderColor);
}

}  // namespace
}  // namespace tavrilon::test
