// TfrmMap: the data window's map of the recording's GPS track, "Map", a
// stay-on-top window.  It draws the route as a line, puts a marker on every
// position or, while an acceleration filter is active, on the positions
// reached within five minutes after a filtered event, steps through the
// markers, remembers a centre and saves a picture of the map as JPEG.
#pragma once

#include <QWidget>

#include <memory>

#include "views/map/map_entry_list.h"
#include "views/map/track_map.h"
#include "views/map/web_mercator.h"

class QToolButton;

namespace tavrilon {

class TAccFilterList;
class TMapView;
class TTRDataDB;

class TfrmMap : public QWidget {
  Q_OBJECT

 public:
  // A filter marker stands on the first position at most this long after its event.
  static constexpr double kEventWindow = 5.0 / 1440;
  // Where the map starts before a recording is shown.
  static constexpr TGeoPoint kInitialPosition{48.85904, 2.294297};

  // `filters` is the data window graph's filter list (shared, not owned).
  // `map` stands in for the program's map view (tests); without one the
  // window shows a map view of its own.
  explicit TfrmMap(TAccFilterList* filters, QWidget* parent = nullptr, std::unique_ptr<ITrackMap> map = nullptr);
  ~TfrmMap() override;

  // Redraws from `db`: markers always; with `drawRoute` also the route, the
  // extent and the launch of the map.  Without a store: "Database not set.".
  void RefreshMap(TTRDataDB* db, bool drawRoute);
  // The store shown; none shows "Database not set.".
  TTRDataDB* DB() const;
  // The data window detaches the store before it frees it.
  void SetDB(TTRDataDB* db) { db_ = db; }

  // The buttons' commands.
  void GotoFirst();
  void GotoPrevious();
  void GotoNext();
  void GotoLast();
  void SaveCenter();
  void GotoCenter();
  void ZoomAll();
  void SaveMap();

  ITrackMap* Map() const { return map_.get(); }
  // The map view (none with a stand-in).
  TMapView* MapView() const { return view_; }
  const TMapEntryList& Entries() const { return entries_; }
  // The current marker (-1 none) and its position.
  int MapIdx() const { return mapIdx_; }
  TGeoPoint Current() const { return current_; }
  TGeoPoint SavedCenter() const { return saved_; }
  TGeoBounds Extent() const { return extent_; }
  QToolButton* Button(const char* name) const;

  void RetranslateUi();

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Step(int index, bool launch);
  // Adds the route's positions to the entries and the map (two or more positions).
  void DrawPositions(bool drawRoute);
  void DrawEventMarkers();

  TAccFilterList* filters_;
  TTRDataDB* db_ = nullptr;
  std::unique_ptr<ITrackMap> map_;
  TMapView* view_ = nullptr;
  TMapEntryList entries_;
  TGeoBounds extent_;
  TGeoPoint current_;
  TGeoPoint saved_;
  int mapIdx_ = -1;
  bool placed_ = false;
};

}  // namespace tavrilon
