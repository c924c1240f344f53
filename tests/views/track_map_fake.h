// A stand-in for the recording map window's map: keeps what the window put
// on it (markers, lines, default position, bounds zoomed to, pans, launches)
// and centres as the map view does: a launch goes to the default position
// the first time and after it was set, a pan moves the centre.
#pragma once

#include <QImage>

#include <optional>
#include <vector>

#include "views/map/track_map.h"

namespace tavrilon::test {

class FakeTrackMap : public ITrackMap {
 public:
  struct Marker {
    TGeoPoint position;
    QImage icon;  // empty: the standard marker
  };
  int AddMarker(const TGeoPoint& position, const QImage& icon) override {
    markers.push_back({position, icon});
    return int(markers.size()) - 1;
  }
  void ClearMarkers() override { markers.clear(); }
  int MarkerCount() const override { return int(markers.size()); }
  TGeoPoint MarkerPosition(int index) const override { return markers.at(size_t(index)).position; }
  void AddPolyline(const TMapPolyline& line) override { lines.push_back(line); }
  void ClearPolylines() override { lines.clear(); }
  void SetDefaultPosition(const TGeoPoint& position) override {
    defaultPosition = position;
    recentre = true;
  }
  void Launch() override {
    ++launches;
    if (recentre && defaultPosition) center = *defaultPosition;
    recentre = false;
  }
  void ZoomToBounds(const TGeoBounds& bounds) override {
    zoomedTo = bounds;
    center = bounds.Center();
  }
  TGeoBounds Bounds() const override { return shown; }
  void PanTo(const TGeoPoint& position) override {
    center = position;
    ++pans;
  }
  void SetWheelZoom(bool on) override { wheelZoom = on; }
  QImage Screenshot() override { return screenshot; }

  std::vector<Marker> markers;
  std::vector<TMapPolyline> lines;
  std::optional<TGeoPoint> defaultPosition;
  std::optional<TGeoBounds> zoomedTo;
  TGeoPoint center;
  TGeoBounds shown;
  QImage screenshot;
  bool recentre = true;
  bool wheelZoom = false;
  int launches = 0;
  int pans = 0;
};

}  // namespace tavrilon::test
