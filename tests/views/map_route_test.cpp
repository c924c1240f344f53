// The data window's map, drawn on a stand-in map: which markers, line, view
// and launches a recording gives, with and without an active filter, and the
// stepping through the markers.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "datamodel/recording/acc_filter.h"
#include "datamodel/recording/tr_data_db.h"
#include "graph_fixtures.h"
#include "map_test_support.h"
#include "screenshot.h"
#include "scripted_user_interaction.h"
#include "views/map/map_frm.h"
#include "views/map/map_route.h"
#include "views/map/web_mercator.h"

#include <QImageReader>
#include <QToolButton>

namespace tavrilon {
namespace {

using test::AddAcc;
using test::AddRow;
using test::kMinute;
using test::kT0;

// Checks how TMapRoute turns a recording into markers, a line, a default position and launches,
// and how TfrmMap shows the same in a real window. Recording builds a database from minutes and
// GPS texts, Filters supplies the filter list, and RefreshMap then drives the map the route was
// given. The route tests give it this class, which records what it is told for the assertions and
// answers MarkerCount and MarkerPosition from the recorded markers. The window test runs on a real
// TMapView instead, so its tiles must be on disk before the window is shown.
class FakeMapView : public IMapView {
 public:
  void AddMarker(const TGeoPoint& p, const QImage& icon) override { markers.push_back({p, icon}); }
  void ClearMarkers() override { markers.clear(); }
  int MarkerCount() const override { return int(markers.size()); }
  // at() throws for an index without a marker, so asking for a position past either end fails the
  // test instead of reading stray memory.
  TGeoPoint MarkerPosition(int i) const override { return markers.at(size_t(i)).position; }
  void AddPolyline(const TMapPolyline& line) override { lines.push_back(line); }
  void ClearPolylines() override { lines.clear(); }
  void SetDefaultPosition(const TGeoPoint& p) override { defaultPosition = p; }
  void ZoomToBounds(const TGeoBounds& b) override { bounds = b; }
  void PanTo(const TGeoPoint& p) override { pannedTo.push_back(p); }
  void SetWheelZoom(bool on) override { wheel = on; }
  void Launch() override { ++launches; }

  std::vector<TMapMarker> markers;
  std::vector<TMapPolyline> lines;
  // Starts at a value no case expects, so the {0, 0} wanted for a recording without positions
  // proves that RefreshMap set it.
  TGeoPoint defaultPosition{-1, -1};
  TGeoBounds bounds;
  std::vector<TGeoPoint> pannedTo;
  bool wheel = false;
  int launches = 0;
};

// A GPS line at `minutes` after 10:00 with "ddmm.mmmmH" / "dddmm.mmmmH".
std::string Gps(const char* lat, const char* lon) {
  char buf[96];
  // "5730.0000N" stands for 57 + 30/60 = 57.5 degrees and "01115.0000E" for 11 + 15/60 = 11.25; S
  // and W make the value negative. The clock in the text stays at 10:00:00 whatever the position's
  // minute, so the times the cases depend on are those of the rows.
  std::snprintf(buf, sizeof buf, "T2024-03-01 10:00:00  100000 %s,%s,$S3.0;", lat, lon);
  return buf;
}

// Minutes may be negative (-10 is 9:50), and neither list has to be sorted, because Recording
// orders the rows.
struct Track {
  std::vector<std::pair<int, std::string>> positions;  // minutes after 10:00, GPS line
  std::vector<int> events;                              // minutes after 10:00 (1.5 G on X)
};

std::unique_ptr<TTRDataDB> Recording(const Track& t) {
  auto db = std::make_unique<TTRDataDB>();
  // Rows in time order, as a load makes them.
  std::vector<std::pair<int, int>> rows;  // minute, -1 event or index of the position
  // -1 can mark an event because positions carry their index, which starts at 0. Events go in
  // first and the sort is stable, so an event comes before a position of the same minute.
  for (int e : t.events) rows.push_back({e, -1});
  for (size_t i = 0; i < t.positions.size(); ++i) rows.push_back({t.positions[i].first, int(i)});
  std::stable_sort(rows.begin(), rows.end(), [](auto& a, auto& b) { return a.first < b.first; });
  for (const auto& [minute, what] : rows) {
    // Times are in days, hence 10.0 / 24 for ten o'clock.
    TDataEntry row = AddRow(*db, kT0 + 10.0 / 24 + minute * kMinute);
    if (what < 0) AddAcc(row, 150, 0, 0, 20);
    else row.AddExtraEntry(t.positions[size_t(what)].second);
  }
  return db;
}

TAccFilterList Filters(bool active) {
  TAccFilterList list(4);
  TAccFilter f;
  for (TAccAxis a : {TAccAxis::X, TAccAxis::Y, TAccAxis::Z}) {
    // Limits are in hundredths of a G. Recording's events have 150 on X, inside 100 to 2000, but 0
    // on Y and Z; the cases still expect markers for them, so one axis in range has to be enough.
    f.SetMin(a, 100);  // 1.00 G
    f.SetMax(a, 2000);
    f.SetMs(a, 0);
  }
  list.SetFilter(0, f);
  // Index -1 means no active filter: the markers then come from the positions themselves, not from
  // events.
  list.SetActiveFilterIndex(active ? 0 : -1);
  list.SetMarkerIcon("marker-a.png");
  return list;
}

TEST(MapRoute, RefreshMapTable) {
  const std::string north = Gps("5730.0000N", "01115.0000E"), north2 = Gps("5800.0000N", "01200.0000E");
  struct Case {
    const char* what;
    Track track;
    bool filter;
    int markers;
    int lines;
    // The middle of the extent, not the mean of the positions: longitudes 11.25, 12 and 13 give
    // (11.25 + 13) / 2 = 12.125, where a mean would give 12.083.
    TGeoPoint centre;  // the default position
    // Left empty where only the number of markers matters.
    std::vector<TGeoPoint> markerAt = {};
  };
  // With a filter, an event takes the next position after it, if that comes soon enough: 4 minutes
  // later gives a marker, 6 minutes later none. Two events may share one position and still give
  // two markers. A single position gives neither markers nor a line, with or without a filter.
  const Case cases[] = {
      {"no positions", {{}, {0}}, false, 0, 0, {0, 0}},
      {"one position: centred, no line", {{{1, north}}, {}}, false, 0, 0, {57.5, 11.25}},
      {"three positions, no filter", {{{0, north}, {1, north2}, {2, Gps("5830.0000N", "01300.0000E")}}, {}},
       false, 3, 1, {58.0, 12.125}},
      {"south and west", {{{0, Gps("5730.0000S", "01115.0000W")}, {1, Gps("5830.0000S", "01215.0000W")}}, {}},
       false, 2, 1, {-58.0, -11.75}},
      {"event 10:00, position 10:04", {{{-10, north}, {4, north2}}, {0}}, true, 1, 1, {57.75, 11.625},
       {{58.0, 12.0}}},
      {"event 10:00, position 10:06", {{{-10, north}, {6, north2}}, {0}}, true, 0, 1, {57.75, 11.625}},
      {"two events, one position after them", {{{-10, north}, {3, north2}}, {0, 1}}, true, 2, 1,
       {57.75, 11.625}, {{58.0, 12.0}, {58.0, 12.0}}},
      {"two events, a single position", {{{3, north2}}, {0, 1}}, true, 0, 0, {58.0, 12.0}},
      {"unreadable texts are skipped", {{{0, "Tgps fix lost"}, {1, north}, {2, north2}}, {}}, false, 2, 1,
       {57.75, 11.625}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto db = Recording(c.track);
    TAccFilterList filters = Filters(c.filter);
    FakeMapView map;
    TMapRoute route(map, filters);
    std::vector<std::string> icons;
    // Replaces the picture loading, so the case sees which names are asked for and needs no
    // picture files.
    route.LoadIcon = [&](const std::string& n) {
      icons.push_back(n);
      return QImage();
    };
    route.RefreshMap(db.get(), true);
    EXPECT_EQ(map.MarkerCount(), c.markers);
    EXPECT_EQ(int(map.lines.size()), c.lines);
    EXPECT_NEAR(map.defaultPosition.lat, c.centre.lat, 1e-9);
    EXPECT_NEAR(map.defaultPosition.lon, c.centre.lon, 1e-9);
    EXPECT_EQ(map.launches, 1);
    // Also bounded by the markers present, so a missing one is reported by the count above and not
    // by an index out of range.
    for (size_t i = 0; i < c.markerAt.size() && i < map.markers.size(); ++i) {
      EXPECT_NEAR(map.markers[i].position.lat, c.markerAt[i].lat, 1e-9);
      EXPECT_NEAR(map.markers[i].position.lon, c.markerAt[i].lon, 1e-9);
    }
    // One entry even for two markers: the picture is loaded once per refresh.
    if (c.filter && c.markers > 0) EXPECT_EQ(icons, std::vector<std::string>{"marker-a.png"});
    if (c.lines > 0) {
      EXPECT_EQ(map.lines[0].width, 4);
      EXPECT_EQ(map.lines[0].color, QColor(0, 0, 0x8B));
      EXPECT_TRUE(map.wheel);
    }
  }
}

TEST(MapRoute, SteppingStaysOnItsMarkers) {
  auto db = Recording({{{0, Gps("5730.0000N", "01115.0000E")}, {1, Gps("5800.0000N", "01200.0000E")},
                        {2, Gps("5830.0000N", "01300.0000E")}},
                       {}});
  TAccFilterList filters = Filters(false);
  FakeMapView map;
  TMapRoute route(map, filters);
  route.RefreshMap(db.get(), true);
  ASSERT_EQ(route.MapIdx(), 0);
  struct Step {
    void (TMapRoute::*go)();
    int idx;
    int launches;  // after the step
  };
  // The refresh has already launched once. Next and Previous launch only when the index changes,
  // so Next on the last marker stays at 3 launches; First and Last move without launching.
  const Step steps[] = {{&TMapRoute::GotoNext, 1, 2},     {&TMapRoute::GotoNext, 2, 3},
                        {&TMapRoute::GotoNext, 2, 3},     {&TMapRoute::GotoPrevious, 1, 4},
                        {&TMapRoute::GotoFirst, 0, 4},    {&TMapRoute::GotoPrevious, 0, 4},
                        {&TMapRoute::GotoLast, 2, 4},     {&TMapRoute::GotoLast, 2, 4}};
  for (const Step& s : steps) {
    (route.*s.go)();
    EXPECT_EQ(route.MapIdx(), s.idx);
    EXPECT_EQ(map.launches, s.launches);
    ASSERT_FALSE(map.pannedTo.empty());
    // pannedTo is not cleared between steps, so after a step that goes nowhere this may compare an
    // earlier pan, which must still match.
    EXPECT_EQ(map.pannedTo.back(), map.MarkerPosition(s.idx)) << "the view stays on its marker";
  }

  // A filter that no event passes: no markers, and going to the first does nothing.
  TAccFilterList none = Filters(true);
  FakeMapView empty;
  TMapRoute filtered(empty, none);
  filtered.RefreshMap(db.get(), true);
  ASSERT_EQ(empty.MarkerCount(), 0);
  // The index is 0 without markers too, so it doesn't prove that there is a marker to go to.
  ASSERT_EQ(filtered.MapIdx(), 0);
  filtered.GotoFirst();
  filtered.GotoNext();
  filtered.GotoLast();
  EXPECT_TRUE(empty.pannedTo.empty());
}

// Local tiles around a view, each zoom level's tiles that cover `b` and a
// margin.
void WriteTilesAround(const QString& folder, const TGeoBounds& b, int zoom) {
  // Tile rows count from north to south, so the lowest numbers belong to the north-west corner and
  // the highest to the south-east one; the other way round the loops would write nothing. Bounds
  // of 57.5 to 58 N and 11.25 to 12 E are covered from 60 N, 8.25 E to 55.5 N, 15 E.
  const TTileId lo = mercator::TileAt({b.northEast.lat + 2, b.southWest.lon - 3}, zoom);
  const TTileId hi = mercator::TileAt({b.southWest.lat - 2, b.northEast.lon + 3}, zoom);
  for (int x = lo.x; x <= hi.x; ++x)
    for (int y = lo.y; y <= hi.y; ++y) {
      // Opening a QFile for writing doesn't create missing folders.
      QDir().mkpath(QStringLiteral("%1/%2/%3").arg(folder).arg(zoom).arg(x));
      QFile f(test::TileFile(folder, zoom, x, y));
      f.open(QIODevice::WriteOnly);
      f.write(test::TilePng(test::TileColor(zoom, x, y)));
    }
}

// The map window on local tiles: the track, its markers, stepping, the saved
// centre and "Save map" as a JPEG that decodes.
TEST(MapWindow, ShowsTheTrackAndSavesAPicture) {
  auto db = Recording({{{0, Gps("5730.0000N", "01115.0000E")}, {10, Gps("5745.0000N", "01140.0000E")},
                        {20, Gps("5800.0000N", "01200.0000E")}},
                       {}});
  TAccFilterList filters = Filters(false);
  const std::string dir = test::MakeTempDir("map");
  const QString tiles = QString::fromStdString(dir + "/tiles");
  TfrmMap frm(filters);
  frm.Map()->SetCacheDirectory(QString::fromStdString(dir + "/cache"));
  frm.Map()->SetTileUrlTemplate(test::FileTemplate(tiles));
  frm.Map()->SetAttribution("Local test tiles");
  frm.resize(888, 552);
  // The window picks its own zoom to fit the track, so a range of levels is prepared.
  for (int z = 4; z <= 9; ++z) WriteTilesAround(tiles, TGeoBounds::FromCorners({57.5, 11.25}, {58, 12}), z);
  // Connected before the window is shown, so that no early signal is missed.
  test::SignalCount loaded(frm.Map(), &TMapView::TilesLoaded);
  frm.ShowMap();
  frm.RefreshMap(db.get(), true);
  ASSERT_TRUE(test::WaitForSignals(loaded));
  // The signal tells only that one pass has ended; this waits until the view as it now stands is
  // complete.
  ASSERT_TRUE(test::WaitUntil([&] { return frm.Map()->TilesComplete() && !frm.Map()->IsDownloading(); }));
  EXPECT_EQ(frm.Map()->MarkerCount(), 3);
  EXPECT_EQ(frm.Map()->PolylineCount(), 1);
  test::SaveScreenshot(frm, "map_window");

  frm.Button("btnNext")->click();
  EXPECT_EQ(frm.Route().MapIdx(), 1);
  EXPECT_NEAR(frm.Map()->Center().lat, 57.75, 1e-6) << "next position stays on its marker after the launch";
  // The longitude is the telling check: the middle of the track is 57.75, 11.625, so its latitude
  // equals that of the second position, and only 11.667 shows that the view left the default
  // position.
  EXPECT_NEAR(frm.Map()->Center().lon, 11 + 40.0 / 60, 1e-6);

  test::ScopedDialogs dialogs;
  frm.Button("btnGotoCenter")->click();
  ASSERT_EQ(dialogs->Texts().size(), 1u);
  EXPECT_EQ(dialogs->Texts()[0], "No location saved yet");
  frm.Button("btnGetCenter")->click();
  EXPECT_NEAR(frm.SavedCenter().lat, 57.75, 0.01);
  // Moves away first, so that coming back can only be the work of the saved centre.
  frm.Map()->PanTo({50, 5});
  frm.Button("btnGotoCenter")->click();
  EXPECT_NEAR(frm.Map()->Center().lat, 57.75, 0.01);

  const std::string jpg = dir + "/map.jpg";
  // The answer has to be in place before the click, which asks for the file name.
  dialogs->AnswerFile(jpg, true);
  frm.Button("btnSaveMap")->click();
  QImageReader reader(QString::fromStdString(jpg));
  const QImage saved = reader.read();
  EXPECT_FALSE(saved.isNull()) << reader.errorString().toStdString();
  EXPECT_EQ(saved.size(), frm.Map()->size());
  EXPECT_FALSE(frm.SaveMap(dir + "/no/such/folder/map.jpg"));
  EXPECT_EQ(dialogs->Texts().back(), "The map could not be saved to file");
}

// Every filter's marker is its own picture, not the default pin; an unknown
// name gives the pin.
TEST(MapRoute, FilterMarkerPictures) {
  // The event at 10:00 takes the position at 10:03; the one at 9:50 is there because a single
  // position gives no marker.
  auto db = Recording({{{-10, Gps("5730.0000N", "01115.0000E")}, {3, Gps("5800.0000N", "01200.0000E")}}, {0}});
  std::vector<QImage> seen;
  for (const char* name : {"marker-a.png", "marker-b.png", "marker-c.png", "marker-d.png", "marker-red.png"}) {
    SCOPED_TRACE(name);
    TAccFilterList filters = Filters(true);
    filters.SetMarkerIcon(name);
    FakeMapView map;
    // LoadIcon is left as it is here, so the pictures come from the route's own loading.
    TMapRoute route(map, filters);
    route.RefreshMap(db.get(), true);
    ASSERT_EQ(map.MarkerCount(), 1);
    const QImage icon = map.markers[0].icon;
    EXPECT_EQ(icon.size(), QSize(25, 41));
    EXPECT_NE(icon, DefaultMarkerIcon());
    // Compares with each earlier picture, so two names sharing one picture fail; QImage compares
    // contents.
    for (const QImage& other : seen) EXPECT_NE(icon, other);
    seen.push_back(icon);
  }
  TAccFilterList filters = Filters(true);
  filters.SetMarkerIcon("no-such-marker.png");
  FakeMapView map;
  TMapRoute route(map, filters);
  route.RefreshMap(db.get(), true);
  ASSERT_EQ(map.MarkerCount(), 1);
  EXPECT_EQ(map.markers[0].icon, DefaultMarkerIcon());
}

}  // namespace
}  // namespace tavrilon
