// ITrackMap: what the recording's map window asks of its map, so that its
// tests can put a recording stand-in in place of the program's map view.
#pragma once

#include <QImage>

#include "views/map/map_view.h"
#include "views/map/web_mercator.h"

namespace tavrilon {

class ITrackMap {
 public:
  virtual ~ITrackMap() = default;
  // An empty icon: the map's standard marker.
  virtual int AddMarker(const TGeoPoint& position, const QImage& icon) = 0;
  virtual void ClearMarkers() = 0;
  virtual int MarkerCount() const = 0;
  virtual TGeoPoint MarkerPosition(int index) const = 0;
  virtual void AddPolyline(const TMapPolyline& line) = 0;
  virtual void ClearPolylines() = 0;
  // Where the next Launch centres (the first launch, and the first after this).
  virtual void SetDefaultPosition(const TGeoPoint& position) = 0;
  // Fetches the map's tiles afresh.
  virtual void Launch() = 0;
  virtual void ZoomToBounds(const TGeoBounds& bounds) = 0;
  // The extent shown now.
  virtual TGeoBounds Bounds() const = 0;
  virtual void PanTo(const TGeoPoint& position) = 0;
  virtual void SetWheelZoom(bool on) = 0;
  virtual QImage Screenshot() = 0;
};

}  // namespace tavrilon
