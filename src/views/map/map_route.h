// The data window's map of a recording, without its window: the track of the
// recording's GPS positions as a line, a marker on every position or, while an
// acceleration filter is active, on the first position reached within five
// minutes after each filtered event; and stepping through the markers.  It
// draws through IMapView, which the map window's TMapView serves and tests
// replace with a stand-in.
#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <vector>

#include "foundation/date_time.h"
#include "views/map/map_view.h"

namespace tavrilon {

class TAccFilterList;
class TTRDataDB;

// What the map window does with its map.
class IMapView {
 public:
  virtual ~IMapView() = default;
  virtual void AddMarker(const TGeoPoint& position, const QImage& icon) = 0;
  virtual void ClearMarkers() = 0;
  virtual int MarkerCount() const = 0;
  virtual TGeoPoint MarkerPosition(int index) const = 0;
  virtual void AddPolyline(const TMapPolyline& line) = 0;
  virtual void ClearPolylines() = 0;
  virtual void SetDefaultPosition(const TGeoPoint& p) = 0;
  virtual void ZoomToBounds(const TGeoBounds& bounds) = 0;
  virtual void PanTo(const TGeoPoint& p) = 0;
  virtual void SetWheelZoom(bool on) = 0;
  virtual void Launch() = 0;
};

// TMapView as an IMapView.
class TMapViewAdapter : public IMapView {
 public:
  explicit TMapViewAdapter(TMapView& view) : v_(view) {}
  void AddMarker(const TGeoPoint& p, const QImage& icon) override { v_.AddMarker(p, icon); }
  void ClearMarkers() override { v_.ClearMarkers(); }
  int MarkerCount() const override { return v_.MarkerCount(); }
  TGeoPoint MarkerPosition(int i) const override { return v_.Marker(i).position; }
  void AddPolyline(const TMapPolyline& line) override { v_.AddPolyline(line); }
  void ClearPolylines() override { v_.ClearPolylines(); }
  void SetDefaultPosition(const TGeoPoint& p) override { v_.SetDefaultPosition(p); }
  void ZoomToBounds(const TGeoBounds& b) override { v_.ZoomToBounds(b); }
  void PanTo(const TGeoPoint& p) override { v_.PanTo(p); }
  void SetWheelZoom(bool on) override { v_.SetWheelZoom(on); }
  void Launch() override { v_.Launch(); }

 private:
  TMapView& v_;
};

// One point of the track ('G') or one filtered acceleration event ('A').
struct TMapEntry {
  TDateTime TimeStamp = 0;
  char Kind = 'G';
  double Latitude = 0;
  double Longitude = 0;
};

class TMapEntryList {
 public:
  int Add(const TMapEntry& e);
  void Clear() { items_.clear(); }
  void Delete(int idx) { items_.erase(items_.begin() + idx); }
  // From `start` on, before the first entry with a later time (or at the end);
  // the entry's index.
  int InsertEntry(int start, const TMapEntry& e);
  int Count() const { return int(items_.size()); }
  const TMapEntry& operator[](int i) const { return items_.at(size_t(i)); }

 private:
  std::vector<TMapEntry> items_;
};

class TMapRoute {
 public:
  // Minutes after a filtered event within which a position gets its marker.
  static constexpr double kEventWindowMinutes = 5;

  TMapRoute(IMapView& map, TAccFilterList& filters);

  // Redraws from `db`: markers always, the route line and the view with
  // `drawRoute`.  Texts that do not read as positions are skipped.
  void RefreshMap(TTRDataDB* db, bool drawRoute);
  TTRDataDB* DB() const { return db_; }

  // Stepping through the markers (nothing happens without markers or past the
  // ends).  Next and previous fetch the tiles where the view then stands.
  void GotoFirst();
  void GotoLast();
  void GotoNext();
  void GotoPrevious();
  int MapIdx() const { return mapIdx_; }
  const TMapEntryList& Entries() const { return entries_; }

  // The picture of a marker named by the filters: a file beside the program,
  // else the program's own picture of that name, else the default pin.
  std::function<QImage(const std::string& name)> LoadIcon;

 private:
  void Goto(int idx, bool launch);

  IMapView& map_;
  TAccFilterList& filters_;
  TTRDataDB* db_ = nullptr;
  TMapEntryList entries_;
  int mapIdx_ = -1;
};

}  // namespace tavrilon
