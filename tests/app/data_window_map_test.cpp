// The data window's map: "Map" makes the map window and shows the track; the
// filters A to D redraw a shown map with their own marker pictures, a hidden
// map is redrawn when it is shown again, and the map goes with the window.
#include <gtest/gtest.h>

#include <QAction>
#include <QPointer>

#include "data_test_support.h"
#include "foundation/settings_registry.h"
#include "scripted_user_interaction.h"
#include "views/dialogs/dlg_filter_settings.h"
#include "views/filter/acc_filter_frame.h"
#include "views/graph/tr_data_graph.h"
#include "views/map/map_frm.h"
#include "views/map/map_view.h"

namespace tavrilon {
namespace {

// Positions every 20 minutes from 10:00 (57.70 N, 12.00 E going east-north-east)
// and events of 6 G at 10:15 and 10:25: the first is followed by a position
// within 5 minutes, the second not.
std::string WriteRouteRecording(const std::string& dir) {
  using namespace recording;
  const char* texts[] = {
      "T2024-05-01 10:00:00  100000 5742.0000N,01200.0000E,$S3.0;",
      "T2024-05-01 10:20:00  102000 5742.6000N,01203.0000E,$S3.0;",
      "T2024-05-01 10:40:00  104000 5743.2000N,01206.0000E,$S3.0;",
      "T2024-05-01 11:00:00  110000 5743.8000N,01209.0000E,$S3.0;",
  };
  DatRecordBuilder dat(2);
  for (int i = 0; i < 4; ++i) {
    dat.Record(DosTime(2024, 5, 1, 10 + i / 3, (20 * i) % 60, 0), {dat::Temp(200), dat::Extra(texts[i])});
    if (i < 2) dat.Record(DosTime(2024, 5, 1, 10, 15 + 10 * i, 0), {dat::Acc(300, -200, 100, 10, 10, 10)});
  }
  Bytes file = Block("PAR", 8, ParametersPayload(Parameters{}, 8));
  for (const Bytes& b : {Block("INI", 10, StartSettingsPayload(StartSettings{}, 10)), dat.Blocks()})
    file.insert(file.end(), b.begin(), b.end());
  const std::string path = dir + "/ROUTE.DAT";
  test::WriteFile(path, file);
  return path;
}

TEST(DataWindowMap, MapShowsTheTrackAndFiltersRedrawItWithTheirPictures) {
  test::ScopedDialogs dialogs;
  const std::string dir = test::MakeTempDir("dwmap");
  // Local tiles only (none there: placeholders), never a tile server.
  SettingsRegistry()->SetSettings(kTileUrlSetting, "file://" + dir + "/{z}/{x}/{y}.png", kMapSettingsKey);
  test::FakeDataHost host;
  auto w = std::make_unique<TTqDataFrm>(host.Host());
  ASSERT_TRUE(w->LoadFile(WriteRouteRecording(dir))) << w->LastError();
  EXPECT_EQ(w->MapFrm(), nullptr);
  QAction* map = w->Action("ActionShowMap");
  ASSERT_TRUE(map->isEnabled());
  map->trigger();
  QPointer<TfrmMap> frm = w->MapFrm();
  ASSERT_TRUE(frm);
  EXPECT_TRUE(frm->isVisible());
  TMapView& view = *frm->MapView();
  const auto icons = [&] {
    std::vector<QImage> out;
    for (int i = 0; i < view.MarkerCount(); ++i) out.push_back(view.Marker(i).icon);
    return out;
  };
  EXPECT_EQ(icons(), std::vector<QImage>(4, DefaultMarkerIcon()));
  EXPECT_EQ(view.PolylineCount(), 1);

  // Filter D passes nothing.
  w->Graph().AccFilters().GetFilter(3).SetValues(5000, 1000, 0, 5000, 1000, 0, 5000, 1000, 0);
  struct Step {
    const char* action;
    const char* picture;  // nullptr: no filter, the pin on every position
    int markers;
  } steps[] = {
      {"ActionFilterA", "marker-a.png", 1}, {"ActionFilterB", "marker-b.png", 1},
      {"ActionFilterC", "marker-c.png", 1}, {"ActionFilterC", nullptr, 4},
      {"ActionFilterD", "marker-d.png", 0}, {"ActionFilterB", "marker-b.png", 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.action) + " " + (s.picture ? s.picture : "off"));
    w->Action(s.action)->trigger();
    const QImage picture = s.picture ? QImage(QStringLiteral(":/markers/") + s.picture) : DefaultMarkerIcon();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(icons(), std::vector<QImage>(size_t(s.markers), picture));
    if (s.markers == 1) {
      EXPECT_NEAR(view.Marker(0).position.lon, 12.05, 1e-9);
    }
  }

  // The filter editor's OK redraws the map with the active filter's new values.
  TAccFilter none;
  none.SetValues(5000, 1000, 0, 5000, 1000, 0, 5000, 1000, 0);
  w->ExecDialog = [&](QDialog& d) {
    dynamic_cast<TdlgFilterSettings&>(d).Frame(1)->SetFilterValues(none);
    return static_cast<int>(QDialog::Accepted);
  };
  w->Action("ActionEditFilter")->trigger();
  EXPECT_EQ(view.MarkerCount(), 0);
  w->Action("ActionFilterB")->trigger();
  ASSERT_EQ(w->Graph().ActiveAccFilterIndex(), -1);

  // A visible map is left as it is by "Map"; a hidden one is not redrawn by
  // the filters, but when "Map" shows it again.
  view.ClearMarkers();
  map->trigger();
  EXPECT_EQ(view.MarkerCount(), 0);
  frm->hide();
  w->Action("ActionFilterA")->trigger();
  EXPECT_EQ(view.MarkerCount(), 0);
  map->trigger();
  EXPECT_TRUE(frm->isVisible());
  EXPECT_EQ(icons(), std::vector<QImage>(1, QImage(QStringLiteral(":/markers/marker-a.png"))));

  w.reset();
  EXPECT_FALSE(frm);
  SettingsRegistry()->DeleteValue(kTileUrlSetting, kMapSettingsKey);
}

}  // namespace
}  // namespace tavrilon
