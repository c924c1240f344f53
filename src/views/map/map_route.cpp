/*
 * Reads a recording's GPS texts and, with a filter active, its acceleration events, and turns them
 * into markers and a route line on an IMapView. RefreshMap rebuilds everything and keeps positions
 * and events in one list ordered by time, which is how an event finds the position that follows
 * it. The Goto methods share mapIdx_, the index of the current marker; a refresh with drawRoute
 * resets it, one without leaves it alone.
 */
#include "views/map/map_route.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "datamodel/recording/acc_filter.h"
#include "datamodel/recording/tr_data_db.h"
#include "views/score/score_logic.h"

namespace tavrilon {

namespace {

// The positions of the recording's GPS texts, in chain order, with the time of
// their rows; texts that do not read are skipped.
std::vector<TMapEntry> GpsEntries(TTRDataDB& db) {
  std::vector<TMapEntry> out;
  const TDataEntry first = db.FindFirst(DS(TValidTypes::dsEXTRA));
  if (!first) return out;
  for (TExtraEntry e = first.GetExtraEntry(0); e; e = TExtraEntry::From(e.GetNext())) {
    for (const std::string& line : e.Lines()) {
      double lat = 0, lon = 0;
      // Searching backwards from position 0 can only match at the very start, so this is a prefix
      // test.
      if (line.rfind("T", 0) != 0 || !GpsDecimalPosition(line, lat, lon)) continue;
      out.push_back({e.GetEntry().Time(), 'G', lat, lon});
    }
  }
  return out;
}

QImage MarkerIconOf(const std::string& name) {
  if (name.empty()) return {};
  const QString beside = QCoreApplication::applicationDirPath() + "/" + QString::fromStdString(name);
  if (QFileInfo(beside).isFile()) return LoadMarkerIcon(beside);
  return LoadMarkerIcon(":/tavrilon_markers/" + QString::fromStdString(name));
}

}  // namespace

int TMapEntryList::Add(const TMapEntry& e) {
  items_.push_back(e);
  return Count() - 1;
}

// An entry with an equal time goes after those already there: 20 put into 10, 20, 30 from index 0
// lands at index 2. A negative start counts as 0, and the entries before start are not looked at.
int TMapEntryList::InsertEntry(int start, const TMapEntry& e) {
  for (int i = std::max(start, 0); i < Count(); ++i)
    if (items_[size_t(i)].TimeStamp > e.TimeStamp) {
      items_.insert(items_.begin() + i, e);
      return i;
    }
  return Add(e);
}

TMapRoute::TMapRoute(IMapView& map, TAccFilterList& filters)
    : LoadIcon(MarkerIconOf), map_(map), filters_(filters) {}

void TMapRoute::RefreshMap(TTRDataDB* db, bool drawRoute) {
  db_ = db;
  entries_.Clear();
  map_.ClearMarkers();
  if (drawRoute) {
    map_.ClearPolylines();
    mapIdx_ = -1;
  }
  // Without a recording the old markers and entries are gone by now, and nothing is launched.
  if (!db) return;
  const std::vector<TMapEntry> gps = GpsEntries(*db);
  if (gps.empty()) {
    map_.SetDefaultPosition({0, 0});
    map_.Launch();
    return;
  }
  const bool filtered = filters_.ActiveFilterIndex() >= 0;
  if (gps.size() == 1) {
    map_.SetDefaultPosition({gps[0].Latitude, gps[0].Longitude});
  } else {
    TMapPolyline line;
    line.color = QColor(0x00, 0x00, 0x8B);
    line.width = 4;
    line.opacity = 1.0;
    // Stepping starts on the first marker, so GotoNext goes to index 1.
    if (drawRoute) mapIdx_ = 0;
    TGeoPoint lo{gps[0].Latitude, gps[0].Longitude}, hi = lo;
    for (const TMapEntry& e : gps) {
      entries_.Add(e);
      lo = {std::min(lo.lat, e.Latitude), std::min(lo.lon, e.Longitude)};
      hi = {std::max(hi.lat, e.Latitude), std::max(hi.lon, e.Longitude)};
      line.path.push_back({e.Latitude, e.Longitude});
      if (!filtered) map_.AddMarker({e.Latitude, e.Longitude}, {});
    }
    if (drawRoute) {
      map_.AddPolyline(line);
      const TGeoBounds bounds = TGeoBounds::FromCorners(lo, hi);
      map_.SetDefaultPosition(bounds.Center());
      map_.ZoomToBounds(bounds);
      map_.SetWheelZoom(true);
    }
  }
  if (filtered) {
    // The filtered events among the positions, in time order.
    const TAccFilter& filter = filters_.ActiveFilter();
    const int arf = db->GetARF();
    // Each search goes on from where the last event went in, which saves rescanning but needs the
    // events to come in time order.
    int at = 0;
    if (const TDataEntry first = db->FindFirst(DS(TValidTypes::dsACC)))
      for (TAccEntry a = first.GetAccEntry(0); a; a = TAccEntry::From(a.GetNext()))
        if (AccEventPasses(a, filter, arf)) at = entries_.InsertEntry(at, {a.GetEntry().Time(), 'A', 0, 0});
    const QImage icon = LoadIcon ? LoadIcon(filters_.MarkerIconName()) : QImage();
    // Time stamps count in days, so five minutes become 5 / 1440, about 0.00347.
    const double window = kEventWindowMinutes / (24 * 60);
    for (int i = 0; i < entries_.Count(); ++i) {
      if (entries_[i].Kind != 'A') continue;
      // Looks past other events to the next position. The break ends the search there even when
      // that position is too late, since those after it are later still.
      for (int j = i + 1; j < entries_.Count(); ++j) {
        if (entries_[j].Kind != 'G') continue;
        if (entries_[j].TimeStamp <= entries_[i].TimeStamp + window)
          map_.AddMarker({entries_[j].Latitude, entries_[j].Longitude}, icon);
        break;
      }
    }
  }
  // A refresh of the markers alone leaves the view where the user has put it.
  if (drawRoute) map_.Launch();
}

// The index must be that of an existing marker; the callers check it against MarkerCount.
void TMapRoute::Goto(int idx, bool launch) {
  mapIdx_ = idx;
  map_.PanTo(map_.MarkerPosition(idx));
  if (launch) map_.Launch();
}

void TMapRoute::GotoFirst() {
  // Without markers there is nothing to go to.
  if (mapIdx_ >= 0 && map_.MarkerCount() > 0) Goto(0, false);
}

void TMapRoute::GotoLast() {
  if (map_.MarkerCount() > 0 && mapIdx_ < map_.MarkerCount() - 1) Goto(map_.MarkerCount() - 1, false);
}

void TMapRoute::GotoNext() {
  if (mapIdx_ >= 0 && mapIdx_ + 1 <= map_.MarkerCount() - 1) Goto(mapIdx_ + 1, true);
}

// The upper check matters after a refresh that left fewer markers: at index 7 with 3 markers left,
// nothing happens.
void TMapRoute::GotoPrevious() {
  if (mapIdx_ - 1 >= 0 && mapIdx_ - 1 < map_.MarkerCount()) Goto(mapIdx_ - 1, true);
}

}  // namespace tavrilon
