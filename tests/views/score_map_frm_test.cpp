// The values window's map on local tiles: shown at a position with its marker,
// hidden and shown at the default centre, the download watchdog, its kept
// position.
#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>

#include <memory>

#include "dialogs_test_support.h"
#include "foundation/settings_registry.h"
#include "map_test_support.h"
#include "test_support.h"
#include "views/map/map_view.h"
#include "views/map/web_mercator.h"
#include "views/score_map_frm.h"

namespace tavrilon::test {
namespace {

const TGeoPoint kHarbour{59.3293, 18.0686};
const QColor kPinRed(0xd6, 0x3e, 0x2a);

class ScoreMap : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = QString::fromStdString(MakeTempDir("scoremap"));
    WriteTiles(folder_, 2);
    WriteTilesAround(folder_, kHarbour, TfrmScoreMap::kZoom, 3);
    SettingsRegistry()->SetSettings(kTileUrlSetting, FileTemplate(folder_).toStdString(), kMapSettingsKey);
    SettingsRegistry()->DeleteValue("ScoreMap", "Wnds");
    frm_ = std::make_unique<TfrmScoreMap>();
    frm_->Map()->SetCacheDirectory(folder_ + QStringLiteral("/cache"));
  }
  void TearDown() override {
    frm_.reset();
    SettingsRegistry()->DeleteValue(kTileUrlSetting, kMapSettingsKey);
  }
  bool WaitForDownload() {
    return WaitUntil([&] { return !frm_->Busy() && frm_->Map()->TilesComplete(); });
  }

  QString folder_;
  std::unique_ptr<TfrmScoreMap> frm_;
};

TEST_F(ScoreMap, ShowsThePositionWithItsMarker) {
  EXPECT_EQ(frm_->windowTitle(), "Tavrilon - Map");
  EXPECT_TRUE(frm_->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(frm_->isVisible());
  frm_->UpdateMap(kHarbour.lat, kHarbour.lon, true, QString());
  EXPECT_TRUE(frm_->isVisible());
  EXPECT_EQ(frm_->size(), QSize(640, 480));
  EXPECT_TRUE(frm_->Busy());
  EXPECT_TRUE(frm_->Watchdog()->isActive());
  EXPECT_EQ(frm_->Watchdog()->interval(), 5000);
  EXPECT_EQ(frm_->Map()->Zoom(), 14);
  EXPECT_FALSE(frm_->Map()->KeyboardEnabled());
  ASSERT_EQ(frm_->Map()->MarkerCount(), 1);
  EXPECT_EQ(frm_->Map()->Marker(0).position, kHarbour);

  // While the map downloads, nothing changes it.
  frm_->UpdateMap(IScoreMap::kHide, IScoreMap::kHide, false, QString());
  EXPECT_TRUE(frm_->isVisible());

  ASSERT_TRUE(WaitForDownload());
  EXPECT_FALSE(frm_->Watchdog()->isActive());
  const QImage shot = frm_->grab().toImage();
  SaveScreenshot(*frm_, "score_map");
  // The tile under the centre, and the pin just above the position.
  const QPointF at = frm_->Map()->ToPixel(kHarbour);
  const TTileId tile = mercator::TileAt(kHarbour, 14);
  EXPECT_EQ(shot.pixelColor(at.toPoint() + QPoint(40, 40)), TileColor(14, tile.x, tile.y));
  EXPECT_EQ(shot.pixelColor(at.toPoint() + QPoint(0, -20)), kPinRed);

  // Another position moves the one marker; without SetZoom the zoom stays.
  frm_->Map()->SetZoom(12);
  frm_->UpdateMap(kHarbour.lat + 0.01, kHarbour.lon, false, QString());
  ASSERT_EQ(frm_->Map()->MarkerCount(), 1);
  EXPECT_EQ(frm_->Map()->Zoom(), 12);
  ASSERT_TRUE(WaitForDownload());

  frm_->UpdateMap(IScoreMap::kHide, IScoreMap::kHide, false, QString());
  EXPECT_FALSE(frm_->isVisible());
}

// -2000: the map's default centre, shown, without a marker; a pair that is
// neither a position nor one of the two signals does nothing.
TEST_F(ScoreMap, DefaultCentreWithoutMarker) {
  frm_->UpdateMap(IScoreMap::kHide, 5, false, QString());
  EXPECT_FALSE(frm_->isVisible());
  EXPECT_FALSE(frm_->Busy());
  const TGeoPoint centre = frm_->Map()->DefaultPosition();
  frm_->UpdateMap(IScoreMap::kDefaultCentre, IScoreMap::kDefaultCentre, false, QString());
  EXPECT_TRUE(frm_->isVisible());
  EXPECT_EQ(frm_->Map()->MarkerCount(), 0);
  EXPECT_EQ(frm_->Map()->DefaultPosition(), centre);
  EXPECT_NEAR(frm_->Map()->Center().lon, centre.lon, 1e-9);
  ASSERT_TRUE(WaitForDownload());
  SaveScreenshot(*frm_, "score_map_default");
}

// A marker picture named by a file address; an unreadable one gives the
// default pin.
TEST_F(ScoreMap, MarkerIconFromAFile) {
  const QString icon = folder_ + QStringLiteral("/marker.png");
  QImage img(11, 17, QImage::Format_ARGB32);
  img.fill(Qt::blue);
  ASSERT_TRUE(img.save(icon));
  frm_->UpdateMap(kHarbour.lat, kHarbour.lon, true, QStringLiteral("File://") + icon);
  ASSERT_EQ(frm_->Map()->MarkerCount(), 1);
  EXPECT_EQ(frm_->Map()->Marker(0).icon.size(), QSize(11, 17));
  ASSERT_TRUE(WaitForDownload());
  frm_->UpdateMap(kHarbour.lat, kHarbour.lon, true, folder_ + QStringLiteral("/none.png"));
  EXPECT_EQ(frm_->Map()->Marker(0).icon.size(), DefaultMarkerIcon().size());
  ASSERT_TRUE(WaitForDownload());
}

// A download still running when the watchdog fires: the window is no longer
// busy and starts the map afresh at its centre with zoom; later calls work.
TEST_F(ScoreMap, WatchdogEndsAHangingDownload) {
  frm_->UpdateMap(kHarbour.lat, kHarbour.lon, false, QString());
  ASSERT_TRUE(frm_->Busy());
  frm_->Map()->SetZoom(9);
  ASSERT_TRUE(QMetaObject::invokeMethod(frm_->Watchdog(), "timeout"));
  EXPECT_FALSE(frm_->Busy());
  EXPECT_EQ(frm_->Map()->Zoom(), 14);
  ASSERT_EQ(frm_->Map()->MarkerCount(), 1);
  EXPECT_EQ(frm_->Map()->Marker(0).position, kHarbour);
  // The view's own fetches may still run; the window takes calls again.
  frm_->UpdateMap(IScoreMap::kHide, IScoreMap::kHide, false, QString());
  EXPECT_FALSE(frm_->isVisible());
  EXPECT_TRUE(WaitUntil([&] { return !frm_->Map()->IsDownloading(); }));
}

TEST_F(ScoreMap, PositionIsKept) {
  frm_->UpdateMap(IScoreMap::kDefaultCentre, IScoreMap::kDefaultCentre, false, QString());
  frm_->move(120, 130);
  frm_.reset();
  EXPECT_EQ(SettingsRegistry()->GetWindowSettings("ScoreMap", TRect{-1, -1, -1, -1}), (TRect{120, 130, 120, 130}));
  TfrmScoreMap again;
  EXPECT_EQ(again.pos(), QPoint(120, 130));
}

}  // namespace
}  // namespace tavrilon::test
