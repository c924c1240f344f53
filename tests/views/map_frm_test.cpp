// The recording's map window: what a redraw puts on the map (positions,
// route, extent, filter markers within five minutes after an event), stepping
// through the markers, the saved centre, the JPEG picture, the marker
// pictures, and the window on local tiles.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "datamodel/recording/acc_filter.h"
#include "datamodel/recording/tr_data_db.h"
#include "foundation/settings_registry.h"
#include "graph_fixtures.h"
#include "map_test_support.h"
#include "screenshot.h"
#include "scripted_user_interaction.h"
#include "test_support.h"
#include "track_map_fake.h"
#include "views/map/map_entry_list.h"
#include "views/map/map_frm.h"
#include "views/map/map_view.h"

namespace tavrilon::test {
namespace {

// Builds small recordings from rows given in minutes from 10:00, hands them to the map window and
// compares what arrives at the map with worked-out results. Fill writes the rows into a database,
// ActivateFilterA decides whether markers stand on positions or on events, and RefreshMap carries
// both to the map. Many tests look at a fake map that records calls, while the last fixture uses a
// real view fed from tiles on disk. Filters and rows have to be in place before RefreshMap, since
// markers are worked out during the redraw.
constexpr TDateTime kTen = kT0 + 600 * kMinute;  // 2024-03-01 10:00

// A logger's position line for decimal degrees (whole ten-thousandths of a minute).
std::string GpsText(double lat, double lon) {
  // Degrees are counted in ten-thousandths of a minute, 600000 to a degree, and split into
  // fixed-width fields. 57.5 gives 34500000, so 57 degrees with 300000 left, written "5730.0000";
  // 11.25 with three degree digits gives "01115.0000". The whole degrees must fit into
  // degreeDigits, as the padding length is unsigned. The sign is dropped here and comes back as
  // the hemisphere letter.
  const auto part = [](double v, int degreeDigits) {
    // Rounding, not truncating, keeps a product that lands just below a whole number from losing
    // one unit.
    const long long total = std::llround(std::abs(v) * 600000);
    const std::string deg = std::to_string(total / 600000);
    const long long rest = total % 600000;
    const std::string min = std::to_string(rest / 10000), frac = std::to_string(rest % 10000);
    return std::string(size_t(degreeDigits) - deg.size(), '0') + deg + std::string(2 - min.size(), '0') + min + "." +
           std::string(4 - frac.size(), '0') + frac;
  };
  // The clock in the text is the same for each row. The times the tests rely on are those given to
  // AddRow, so rows at different minutes still sort correctly.
  return "T2024-03-01 10:00:00  100000 " + part(lat, 2) + (lat < 0 ? "S," : "N,") + part(lon, 3) +
         (lon < 0 ? "W," : "E,") + "$S3.0;";
}

// One row of a recording: a position, an event of `g` G on every axis, a
// text that is no position, or a temperature alone.
struct Row {
  // Positions use both a and b, events only a, and the last two kinds neither.
  enum Kind { kPos, kEvent, kBadText, kTemp } kind;
  int minute;  // from 10:00
  double a = 0, b = 0;  // latitude and longitude, or G of an event
};
Row Pos(int minute, double lat, double lon) { return {Row::kPos, minute, lat, lon}; }
Row Event(int minute, double g = 5) { return {Row::kEvent, minute, g}; }

// Rows go in as listed, so a test lists them in time order. Rows of the same minute are allowed
// and stand for entries with equal time stamps.
void Fill(TTRDataDB& db, const std::vector<Row>& rows) {
  const int arf = db.GetARF();
  for (const Row& r : rows) {
    TDataEntry row = AddRow(db, kTen + r.minute * kMinute);
    switch (r.kind) {
      case Row::kPos: row.AddExtraEntry(GpsText(r.a, r.b)); break;
      case Row::kEvent: {
        // Acceleration is stored in counts, so G is multiplied by the recording's own factor: at
        // 100 counts per G, 5 G becomes 500. The cast cuts off any fraction, and the product must
        // fit into 16 bits.
        const auto v = static_cast<int16_t>(r.a * arf);
        AddAcc(row, v, v, v, 30);
        break;
      }
      case Row::kBadText: row.AddExtraEntry("Tgps fix lost"); break;
      case Row::kTemp: row.AddTemperatureEntry().set_temp(215); break;
    }
  }
}

// Filter A passes 2 G and more on any axis.
void ActivateFilterA(TAccFilterList& filters) {
  // The second number of each group of three is the axis limit in hundredths of G, hence 200 for 2
  // G. An event of 5 G from Fill passes and one of 1 G does not.
  filters.GetFilter(0).SetValues(1000, 200, 0, 1000, 200, 0, 1000, 200, 0);
  filters.SetActiveFilterIndex(0);
  filters.SetMarkerIcon("marker-a.png");
}

// The window owns the fake map; map is only a borrowed pointer for the checks and is valid as long
// as frm lives. The window also gets a pointer to filters, so frm is declared last and is
// destroyed before the filters and the database.
struct MapFixture {
  TTRDataDB db;
  TAccFilterList filters{4};
  FakeTrackMap* map = nullptr;
  std::unique_ptr<TfrmMap> frm;
  MapFixture() {
    auto fake = std::make_unique<FakeTrackMap>();
    // The pointer has to be taken before the move, which leaves fake empty.
    map = fake.get();
    frm = std::make_unique<TfrmMap>(&filters, nullptr, std::move(fake));
  }
};

// The tolerance is far finer than the step of the position text, about 0.0000017 degrees. Test
// positions must therefore be whole ten-thousandths of a minute, or rounding in GpsText would show
// up here.
void ExpectNear(const TGeoPoint& got, const TGeoPoint& want) {
  EXPECT_NEAR(got.lat, want.lat, 1e-9);
  EXPECT_NEAR(got.lon, want.lon, 1e-9);
}

TEST(MapWindow, RedrawPutsPositionsRouteAndFilterMarkersOnTheMap) {
  const TGeoPoint p1{57.5, 11.25}, p2{57.6, 11.5}, p3{57.4, 11.0};
  // Each case gives the rows and what one redraw must leave on the map. With a route, the default
  // position is the middle of the extent: 57.5 and 57.6 give 57.55, 11.25 and 11.5 give 11.375.
  // With a single position it is that position, and with none it is 0, 0. Damaged texts count
  // neither as route points nor as markers.
  struct Case {
    const char* what;
    std::vector<Row> rows;
    bool filter;
    std::vector<TGeoPoint> markers;
    TGeoPoint defaultPosition;
    size_t routePoints;  // 0: no route
    // The index is -1 without a route and 0 with one, even when the filter leaves no marker to
    // point at.
    int mapIdx;
  } cases[] = {
      {"no GPS text: the map at 0, 0", {{Row::kTemp, 0}}, false, {}, {0, 0}, 0, -1},
      {"one position (and a damaged text): centred there, no route, no marker",
       {Pos(0, 57.5, 11.25), {Row::kBadText, 5}},
       false,
       {},
       p1,
       0,
       -1},
      {"a route: a marker on every position",
       {Pos(0, 57.5, 11.25), {Row::kBadText, 5}, Pos(10, 57.6, 11.5), Pos(20, 57.4, 11.0)},
       false,
       {p1, p2, p3},
       {57.5, 11.25},
       3,
       0},
      {"south and west: negative latitude and longitude",
       {Pos(0, -33.5, -70.75), Pos(10, -33.25, -70.5)},
       false,
       {{-33.5, -70.75}, {-33.25, -70.5}},
       {-33.375, -70.625},
       2,
       0},
      {"event 10:00, next position 10:04: a marker there",
       {Pos(-60, 57.5, 11.25), Event(0), Pos(4, 57.6, 11.5)}, true, {p2}, {57.55, 11.375}, 2, 0},
      {"event 10:00, next position 10:06: none",
       {Pos(-60, 57.5, 11.25), Event(0), Pos(6, 57.6, 11.5)}, true, {}, {57.55, 11.375}, 2, 0},
      {"a position just five minutes after the event counts",
       {Pos(-60, 57.5, 11.25), Event(0), Pos(5, 57.6, 11.5)}, true, {p2}, {57.55, 11.375}, 2, 0},
      {"two events before one position: two markers on it",
       {Pos(-60, 57.5, 11.25), Event(0), Event(1), Pos(3, 57.6, 11.5), Pos(4, 57.4, 11.0)},
       true,
       {p2, p2},
       {57.5, 11.25},
       3,
       0},
      {"an event at a position's time marks the next position",
       {Pos(0, 57.5, 11.25), Event(0), Pos(2, 57.6, 11.5)}, true, {p2}, {57.55, 11.375}, 2, 0},
      {"an event below the filter: no marker",
       {Pos(-60, 57.5, 11.25), Event(0, 1), Pos(2, 57.6, 11.5)}, true, {}, {57.55, 11.375}, 2, 0},
      {"events, but one position only: no marker",
       {Event(0), Pos(2, 57.6, 11.5)}, true, {}, p2, 0, -1},
  };
  // A null picture stands for the standard marker in the checks below. If the resource failed to
  // load, iconA would be null too and the two kinds of marker could not be told apart.
  const QImage iconA(QStringLiteral(":/markers/marker-a.png"));
  ASSERT_FALSE(iconA.isNull());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh window for each case lets the launch count start at zero and keeps markers and lines
    // of the previous case out.
    MapFixture f;
    Fill(f.db, c.rows);
    if (c.filter) ActivateFilterA(f.filters);
    // The second argument asks for the route as well as the markers. The filter has to be active
    // by now, as it decides which markers this redraw makes.
    f.frm->RefreshMap(&f.db, true);
    FakeTrackMap& m = *f.map;
    EXPECT_EQ(m.launches, 1);
    ASSERT_TRUE(m.defaultPosition);
    ExpectNear(*m.defaultPosition, c.defaultPosition);
    ExpectNear(m.center, c.defaultPosition);
    // The sizes must agree before the loop, which indexes both lists.
    ASSERT_EQ(m.markers.size(), c.markers.size());
    for (size_t i = 0; i < c.markers.size(); ++i) {
      ExpectNear(m.markers[i].position, c.markers[i]);
      // The standard marker on positions, the filter's picture on events.
      EXPECT_EQ(m.markers[i].icon, c.filter ? iconA : QImage()) << i;
    }
    EXPECT_EQ(f.frm->MapIdx(), c.mapIdx);
    // Fewer than two positions make no line and no extent to zoom to, so the route checks are
    // skipped for these cases.
    if (c.routePoints == 0) {
      EXPECT_TRUE(m.lines.empty());
      EXPECT_FALSE(m.zoomedTo);
      continue;
    }
    ASSERT_EQ(m.lines.size(), 1u);
    EXPECT_EQ(m.lines[0].path.size(), c.routePoints);
    EXPECT_EQ(m.lines[0].color, QColor(0, 0, 0x8B));
    EXPECT_EQ(m.lines[0].width, 4);
    ASSERT_TRUE(m.zoomedTo);
    // The map is zoomed to the same extent the window reports, and its middle has to match the
    // default position, so launching and zooming agree on the place.
    EXPECT_EQ(*m.zoomedTo, f.frm->Extent());
    ExpectNear(m.zoomedTo->Center(), c.defaultPosition);
    EXPECT_TRUE(m.wheelZoom);
  }
}

// The events are placed among the positions by time; every redraw starts
// afresh, and one without the route leaves the line alone and launches nothing.
TEST(MapWindow, EntriesInTimeOrderAndRedrawWithoutRoute) {
  MapFixture f;
  // The event at 10:01 has a position one minute later and gets a marker. Both events at 10:03
  // have to wait until 10:09, which is past the five minutes, so they get none.
  Fill(f.db, {Pos(0, 57.5, 11.25), Event(1), Pos(2, 57.6, 11.5), Event(3), Event(3), Pos(9, 57.4, 11.0)});
  ActivateFilterA(f.filters);
  f.frm->RefreshMap(&f.db, true);
  std::string kinds;
  // Kind is a letter, G for a position and A for an event, so the joined string shows the merged
  // order at a glance. The two events of equal time both stay in the list.
  for (const TMapEntry& e : f.frm->Entries().Items()) kinds += e.Kind;
  EXPECT_EQ(kinds, "GAGAAG");
  EXPECT_EQ(f.map->markers.size(), 1u);  // 10:09 is six minutes after 10:03

  // With no active filter the markers go back to the positions. The entry count drops from six to
  // three because events are no longer taken in; a list that was not emptied first would hold
  // more.
  f.filters.SetActiveFilterIndex(-1);
  f.frm->RefreshMap(&f.db, false);
  EXPECT_EQ(f.map->launches, 1);
  EXPECT_EQ(f.map->lines.size(), 1u);
  EXPECT_EQ(f.map->markers.size(), 3u);
  EXPECT_EQ(f.frm->Entries().Count(), 3);
}

// The search begins at the given start and stops at the first entry with a later time, or at the
// end. With times 1, 5, 2, 6, start 2 and time 3, the 5 is passed over because it lies before the
// start, the 2 is not later, and the entry lands at index 3 before the 6. Equal times are passed
// too, so an inserted entry follows those already there.
TEST(MapWindow, InsertEntryGoesBeforeTheFirstLaterEntryFromItsStart) {
  // The entries are added just as listed, which lets a case hold times that are out of order.
  const auto list = [](std::vector<double> times) {
    TMapEntryList l;
    for (double t : times) l.Add({t, TMapEntry::kPosition, 0, 0});
    return l;
  };
  struct Case {
    const char* what;
    std::vector<double> times;
    int start;
    double time;
    int index;
  } cases[] = {
      {"into the middle", {1, 2, 3}, 0, 2.5, 2},
      {"after equal times", {1, 2, 2, 3}, 0, 2, 3},
      {"at the end when none is later", {1, 2}, 0, 5, 2},
      {"into an empty list", {}, 0, 1, 0},
      {"not before its start", {1, 5, 2, 6}, 2, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TMapEntryList l = list(c.times);
    EXPECT_EQ(l.InsertEntry(c.start, {c.time, TMapEntry::kEvent, 0, 0}), c.index);
    // The list was filled with positions only, so the kind shows that the new entry itself is at
    // the returned index, also among equal times.
    EXPECT_EQ(l[c.index].Kind, TMapEntry::kEvent);
    EXPECT_EQ(l.Count(), int(c.times.size()) + 1);
  }
  TMapEntryList l = list({1, 2});
  // An index past the end is ignored; only the second call removes an entry, leaving the one with
  // time 2.
  l.Delete(5);
  l.Delete(0);
  ASSERT_EQ(l.Count(), 1);
  EXPECT_EQ(l[0].TimeStamp, 2);
}

// Stepping through three markers, at both ends and in between; next and
// previous launch the map again and stay on their marker.
TEST(MapWindow, SteppingThroughTheMarkers) {
  MapFixture f;
  Fill(f.db, {Pos(0, 57.5, 11.25), Pos(10, 57.6, 11.5), Pos(20, 57.4, 11.0)});
  f.frm->RefreshMap(&f.db, true);
  ASSERT_EQ(f.map->markers.size(), 3u);
  // The steps run on one window, each starting from the index the previous one left. A move means
  // one pan of the map. The first and last buttons pan without a launch, while next and previous
  // do both, and at their ends do neither. The first button pans even when the index is already 0,
  // whereas the last button stays still on the last marker.
  struct Step {
    const char* button;
    int mapIdx;
    bool moves;
    bool launches;
  } steps[] = {
      {"btnPrev", 0, false, false},  {"btnFirst", 0, true, false},  {"btnNext", 1, true, true},
      {"btnNext", 2, true, true},    {"btnNext", 2, false, false},  {"btnLast", 2, false, false},
      {"btnPrev", 1, true, true},    {"btnFirst", 0, true, false},  {"btnLast", 2, true, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.button) + " to " + std::to_string(s.mapIdx));
    // The counts are read before the click, so each step is judged by its own change and not by
    // the totals.
    const int pans = f.map->pans, launches = f.map->launches;
    f.frm->Button(s.button)->click();
    EXPECT_EQ(f.frm->MapIdx(), s.mapIdx);
    EXPECT_EQ(f.map->pans, pans + (s.moves ? 1 : 0));
    EXPECT_EQ(f.map->launches, launches + (s.launches ? 1 : 0));
    if (s.moves) {
      ExpectNear(f.frm->Current(), f.map->markers[size_t(s.mapIdx)].position);
      // The map must still be centred on the marker after a launch, not back on the default
      // position.
      ExpectNear(f.map->center, f.frm->Current());
    }
  }
}

// A filter that marks nothing leaves a route without markers: no button
// reads a marker that is not there.
TEST(MapWindow, StepsWithoutMarkersDoNothing) {
  MapFixture f;
  Fill(f.db, {Pos(0, 57.5, 11.25), Pos(10, 57.6, 11.5)});
  // The recording holds no events, so the active filter yields no markers while the two positions
  // still make a route.
  ActivateFilterA(f.filters);
  f.frm->RefreshMap(&f.db, true);
  ASSERT_EQ(f.map->markers.size(), 0u);
  // An index of 0 does not mean there is a marker 0, so the buttons have to look at the number of
  // markers as well.
  ASSERT_EQ(f.frm->MapIdx(), 0);
  for (const char* b : {"btnFirst", "btnLast", "btnNext", "btnPrev"}) {
    f.frm->Button(b)->click();
    EXPECT_EQ(f.map->pans, 0) << b;
    EXPECT_EQ(f.frm->MapIdx(), 0) << b;
  }
}

TEST(MapWindow, SavedCentreAndTheStoreThatIsNotSet) {
  ScopedDialogs dialogs;
  // The window is never given the fixture's database, which is what the last two calls depend on.
  MapFixture f;
  f.frm->Button("btnGotoCenter")->click();
  // Saving takes the middle of the area the map shows: 57 to 58 and 11 to 12 give 57.5, 11.5.
  f.map->shown = {{57.0, 11.0}, {58.0, 12.0}};
  f.frm->Button("btnGetCenter")->click();
  ExpectNear(f.frm->SavedCenter(), {57.5, 11.5});
  f.frm->Button("btnGotoCenter")->click();
  ExpectNear(f.map->center, {57.5, 11.5});
  EXPECT_TRUE(f.map->wheelZoom);
  // Showing the window forgets the saved centre.
  f.frm->show();
  ExpectNear(f.frm->SavedCenter(), {0, 0});
  f.frm->Button("btnZoomAll")->click();
  f.frm->RefreshMap(nullptr, true);
  // The three messages come in order from going to a centre before one was saved, from zooming to
  // all, and from the redraw with a null database. None of them may launch the map.
  EXPECT_EQ(dialogs->Texts(), (std::vector<std::string>{"No location saved yet", "Database not set.",
                                                        "Database not set."}));
  EXPECT_EQ(f.map->launches, 0);
}

// The window's own texts, also after a language change.
TEST(MapWindow, CaptionAndButtonHints) {
  MapFixture f;
  const std::pair<const char*, const char*> hints[] = {
      {"btnFirst", "Goto first position"},    {"btnPrev", "Goto previous position"},
      {"btnNext", "Goto next position"},      {"btnLast", "Goto last position"},
      {"btnGetCenter", "Save center position"}, {"btnGotoCenter", "Return to saved position"},
      {"btnZoomAll", "Zoom all"},             {"btnSaveMap", "Save map"},
  };
  f.frm->setWindowTitle("x");
  // The texts are overwritten first, so the checks pass only if the language change sets the title
  // and each hint again.
  for (const auto& [button, hint] : hints) f.frm->Button(button)->setToolTip("x");
  QEvent change(QEvent::LanguageChange);
  // sendEvent delivers the event before it returns, so the results can be checked at once.
  QCoreApplication::sendEvent(f.frm.get(), &change);
  EXPECT_EQ(f.frm->windowTitle(), "Map");
  for (const auto& [button, hint] : hints) {
    ASSERT_TRUE(f.frm->Button(button)) << button;
    EXPECT_EQ(f.frm->Button(button)->toolTip(), hint);
    EXPECT_EQ(f.frm->Button(button)->size(), QSize(29, 29));
  }
  EXPECT_TRUE(f.frm->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST(MapWindow, SaveMapWritesAJpegOrTellsItCouldNot) {
  const std::string dir = MakeTempDir("mapjpg");
  struct Case {
    const char* what;
    std::string file;  // "": the dialog is cancelled
    bool written;
    std::string message;  // "": none
  } cases[] = {
      {"a picture", dir + "/route.jpg", true, ""},
      {"no such folder", dir + "/none/route.jpg", false,
       "The map could not be saved to file\nCannot write file \"" + dir + "/none/route.jpg\". No such file or directory"},
      {"cancelled", "", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedDialogs dialogs;
    MapFixture f;
    // One flat colour survives JPEG compression almost unchanged, which allows a tolerance of only
    // 6 in the middle of the picture.
    f.map->screenshot = QImage(320, 200, QImage::Format_RGB32);
    f.map->screenshot.fill(QColor(40, 120, 200));
    if (c.file.empty())
      dialogs->AnswerFile("", false);
    else
      dialogs->AnswerFile(c.file);
    f.frm->Button("btnSaveMap")->click();
    const std::vector<RecordedDialog> shown = dialogs->Dialogs();
    ASSERT_GE(shown.size(), 1u);
    EXPECT_EQ(shown[0].filter, "JPEG graphics |*.jpg");
    EXPECT_TRUE(shown[0].saveDialog);
    // The file dialog comes first and a failure adds a second one with the message. Success and
    // cancelling both stay silent.
    EXPECT_EQ(shown.size(), c.message.empty() ? 1u : 2u);
    if (!c.message.empty()) {
      EXPECT_EQ(shown.back().text, c.message);
    }
    if (!c.written) continue;
    QFile file(QString::fromStdString(c.file));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("\xFF\xD8\xFF"));  // a JPEG, whatever the name says
    QImage back;
    ASSERT_TRUE(back.loadFromData(bytes, "JPG"));
    EXPECT_EQ(back.size(), QSize(320, 200));
    const QColor mid = back.pixelColor(160, 100);
    EXPECT_NEAR(mid.red(), 40, 6);
    EXPECT_NEAR(mid.blue(), 200, 6);
  }
}

// The filters' marker pictures: a file of that name beside the program, else
// the program's own, else the pin.
TEST(MapWindow, MarkerPicturesBesideTheProgramThenOurOwnThenThePin) {
  // Holds the picture before the current one, so that neighbours in the list are shown to differ.
  QImage seen;
  for (const char* name : {"marker-a.png", "marker-b.png", "marker-c.png", "marker-d.png", "marker-red.png"}) {
    SCOPED_TRACE(name);
    const QImage own(QStringLiteral(":/markers/") + name);
    ASSERT_FALSE(own.isNull());
    EXPECT_EQ(own.size(), QSize(25, 41));
    EXPECT_EQ(LoadMarkerIcon(QString::fromLatin1(name)), own);
    EXPECT_NE(own, seen);
    seen = own;
  }
  EXPECT_EQ(LoadMarkerIcon(QStringLiteral("marker-x.png")), DefaultMarkerIcon());

  const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/marker-d.png");
  // The test writes to this path and later removes it, so it stops if such a file is already
  // there. The guard is set up only after this check and therefore cannot delete a file the test
  // did not make.
  ASSERT_FALSE(QFile::exists(beside));
  const auto removeBeside = qScopeGuard([&] { QFile::remove(beside); });
  QImage mine(9, 9, QImage::Format_ARGB32);
  mine.fill(Qt::cyan);
  ASSERT_TRUE(mine.save(beside));
  // The 9 by 9 picture cannot be mistaken for the built-in one of 25 by 41, so the file beside the
  // program has won.
  EXPECT_EQ(LoadMarkerIcon(QStringLiteral("marker-d.png")), mine);
  // A full path with a file prefix is accepted as well, whatever the case of its letters.
  EXPECT_EQ(LoadMarkerIcon(QStringLiteral("File://") + beside), mine);
}

// A recording whose factor is not 100 counts per G: the filter's hundredths
// of G are compared with the event's G.
TEST(MapWindow, FilterComparesGNotCounts) {
  using namespace recording;
  DatRecordBuilder dat(2);
  dat.Record(DosTime(2024, 3, 1, 9, 0, 0), {dat::Extra(GpsText(57.5, 11.25))});
  // Only the first axis carries a value; 300 counts at 50 per G are 6 G. The next position follows
  // two minutes later, within the time allowed for a marker.
  dat.Record(DosTime(2024, 3, 1, 10, 0, 0), {dat::Acc(300, 0, 0, 30, 30, 30)});
  dat.Record(DosTime(2024, 3, 1, 10, 2, 0), {dat::Extra(GpsText(57.6, 11.5))});
  Bytes file = Block("PAR", 8, ParametersPayload(Parameters{}, 8));
  for (const Bytes& b : {Block("INI", 10, StartSettingsPayload(StartSettings{}, 10)), dat.Blocks()})
    file.insert(file.end(), b.begin(), b.end());
  const std::string name = MakeTempDir("maparf") + "/ARF.DAT";
  // The stream is a temporary that is closed at the end of this statement, so the file is complete
  // before the database opens it.
  std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));

  // The event of 6 G passes a limit of 5.5 G and fails one of 6.5 G. Comparing the raw 300 counts
  // with 550 would give no marker in either case, so the first limit is the one that shows the
  // conversion.
  for (int minHundredths : {550, 650}) {
    SCOPED_TRACE(minHundredths);
    MapFixture f;
    TTRDataDB db(name, false, "", false);
    ASSERT_EQ(db.GetARF(), 50);  // 300 counts are 6 G
    ActivateFilterA(f.filters);
    // Replaces the limits set just before. The other two axes get 20 G, so the first axis alone
    // decides.
    f.filters.GetFilter(0).SetValues(1000, int16_t(minHundredths), 0, 1000, 2000, 0, 1000, 2000, 0);
    f.frm->RefreshMap(&db, true);
    EXPECT_EQ(f.map->markers.size(), minHundredths < 600 ? 1u : 0u);
  }
}

// The window on local tiles: the route with its pins, then the filter's
// markers; "Goto next position" stays on its marker once the map has loaded.
class MapWindowOnTiles : public ::testing::Test {
 protected:
  // The tile address is stored before the window is built, and the cache lies inside the new
  // temporary folder, which keeps tiles of earlier runs out.
  void SetUp() override {
    folder_ = QString::fromStdString(MakeTempDir("maptiles"));
    for (int z = 8; z <= 14; ++z) WriteTilesAround(folder_, {57.7, 12.3}, z, 4);
    SettingsRegistry()->SetSettings(kTileUrlSetting, FileTemplate(folder_).toStdString(), kMapSettingsKey);
    frm_ = std::make_unique<TfrmMap>(&filters_);
    frm_->MapView()->SetCacheDirectory(folder_ + QStringLiteral("/cache"));
  }
  // The window goes first, while the filters and database it was given still exist. The setting is
  // shared by the whole program and has to be removed, or later tests would find this folder's
  // address.
  void TearDown() override {
    frm_.reset();
    SettingsRegistry()->DeleteValue(kTileUrlSetting, kMapSettingsKey);
  }
  bool WaitForTiles() {
    // Both conditions are needed: a view that has not begun or has failed is not downloading
    // either, yet its tiles are not complete.
    return WaitUntil([&] { return !frm_->MapView()->IsDownloading() && frm_->MapView()->TilesComplete(); });
  }

  QString folder_;
  TTRDataDB db_;
  TAccFilterList filters_{4};
  std::unique_ptr<TfrmMap> frm_;
};

TEST_F(MapWindowOnTiles, RouteMarkersAndStepping) {
  Fill(db_, {Pos(-30, 57.70, 11.97), Pos(0, 57.72, 12.10), Event(1), Pos(3, 57.75, 12.30), Pos(20, 57.72, 12.60),
             Event(40), Pos(42, 57.65, 12.75), Pos(60, 57.60, 12.94)});
  frm_->RefreshMap(&db_, true);
  frm_->show();
  ASSERT_TRUE(WaitForTiles());
  TMapView& view = *frm_->MapView();
  EXPECT_EQ(frm_->windowTitle(), "Map");
  EXPECT_EQ(frm_->size(), QSize(888, 552));
  EXPECT_EQ(view.MarkerCount(), 6);
  EXPECT_EQ(view.PolylineCount(), 1);
  // The whole route in view, and filling it: fitted to the window's size
  // before the window first showed.
  const QRect inside = view.rect().adjusted(5, 5, -5, -5);
  // The start values lie beyond any pixel, so the first marker replaces both.
  double west = 1e9, east = -1e9;
  for (int i = 0; i < view.MarkerCount(); ++i) {
    const QPointF at = view.ToPixel(view.Marker(i).position);
    EXPECT_TRUE(inside.contains(at.toPoint())) << i;
    west = std::min(west, at.x());
    east = std::max(east, at.x());
  }
  // Markers inside the view would also pass at far too small a zoom; a spread over more than half
  // the width rules that out.
  EXPECT_GT(east - west, view.width() / 2);
  // The first position's tile and its pin.
  const QImage shot = view.Screenshot();
  const QPoint first = view.ToPixel(view.Marker(0).position).toPoint();
  // The pin stands above its position, so a point 20 pixels higher falls on its body.
  EXPECT_EQ(shot.pixelColor(first + QPoint(0, -20)), QColor(0xd6, 0x3e, 0x2a));
  SaveScreenshot(*frm_, "map_route");

  frm_->Button("btnNext")->click();
  // Loading is awaited before the centre is checked, because the launch made by the button must
  // not pull the map away from the marker when it finishes.
  ASSERT_TRUE(WaitForTiles());
  EXPECT_EQ(frm_->MapIdx(), 1);
  EXPECT_NEAR(view.Center().lat, view.Marker(1).position.lat, 1e-9);
  EXPECT_NEAR(view.Center().lon, view.Marker(1).position.lon, 1e-9);

  ActivateFilterA(filters_);
  frm_->RefreshMap(&db_, true);
  ASSERT_TRUE(WaitForTiles());
  ASSERT_EQ(view.MarkerCount(), 2);  // 10:03 after 10:01; 10:42 after 10:40
  EXPECT_EQ(view.Marker(0).icon, QImage(QStringLiteral(":/markers/marker-a.png")));
  SaveScreenshot(*frm_, "map_filter_a");
}

}  // namespace
}  // namespace tavrilon::test
