// TfrmScoreMap: the values window's map, "Tavrilon - Map", a stay-on-top
// window around the program's map view that shows where the logger was at the
// cursor.  A watchdog restarts a download that has not ended after 5 s.
//
// IScoreMap is what the values window calls, so that its tests can put a
// recording stand-in in place of the window.
#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>

namespace tavrilon {

class TMapView;

class IScoreMap {
 public:
  // UpdateMap's coordinates that mean "hide the map" and "the map's default
  // centre without a marker".
  static constexpr double kHide = -1000;
  static constexpr double kDefaultCentre = -2000;

  virtual ~IScoreMap() = default;
  // Shows the position (decimal degrees) with a marker of `markerIcon` (as
  // LoadMarkerIcon reads it; the default marker when empty),
  // at zoom 14 when `setZoom`.  kHide for both hides the window; kDefaultCentre
  // for both shows the default centre without a marker.  Nothing happens while
  // the map downloads.
  virtual void UpdateMap(double alat, double along, bool setZoom, const QString& markerIcon) = 0;
  virtual void ClearMarkers() = 0;
};

class TfrmScoreMap : public QWidget, public IScoreMap {
  Q_OBJECT

 public:
  static constexpr int kWatchdogMs = 5000;
  static constexpr int kZoom = 14;

  explicit TfrmScoreMap(QWidget* parent = nullptr);
  // Stores the window's position under "ScoreMap".
  ~TfrmScoreMap() override;

  void UpdateMap(double alat, double along, bool setZoom, const QString& markerIcon) override;
  void ClearMarkers() override;

  TMapView* Map() const { return map_; }
  QTimer* Watchdog() { return &watchdog_; }
  // A download of the map runs (from its start until it ends or the watchdog
  // gives up on it).
  bool Busy() const { return busy_; }
  void RetranslateUi();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void DownloadStarted();
  void DownloadFinished();
  void WatchdogFired();

  TMapView* map_ = nullptr;
  QTimer watchdog_;
  bool busy_ = false;
};

}  // namespace tavrilon
