/*
 * Shows one position in a tool window around a map view and recovers from a map download that does
 * not end. UpdateMap moves the view and launches it; the view's download signals then set and
 * clear busy_, and UpdateMap returns at once while that flag is set. The watchdog timer runs
 * alongside the flag and, when it fires, launches the same centre again through UpdateMap.
 */
#include "views/score_map_frm.h"

#include <QEvent>
#include <QVBoxLayout>

#include "views/map/map_view.h"
#include "views/window_position.h"

namespace tavrilon {

TfrmScoreMap::TfrmScoreMap(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  RetranslateUi();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  map_ = new TMapView(this);
  map_->SetMousePositionVisible(true);
  layout->addWidget(map_);
  resize(640, 480);
  watchdog_.setInterval(kWatchdogMs);
  watchdog_.setSingleShot(false);
  connect(&watchdog_, &QTimer::timeout, this, &TfrmScoreMap::WatchdogFired);
  connect(map_, &TMapView::DownloadStarted, this, &TfrmScoreMap::DownloadStarted);
  connect(map_, &TMapView::DownloadFinished, this, &TfrmScoreMap::DownloadFinished);
  RestoreWindowPosition(*this, "ScoreMap");
}

TfrmScoreMap::~TfrmScoreMap() { SaveWindowPosition(*this, "ScoreMap"); }

void TfrmScoreMap::RetranslateUi() { setWindowTitle(tr("Tavrilon - Map")); }

void TfrmScoreMap::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) RetranslateUi();
  QWidget::changeEvent(event);
}

void TfrmScoreMap::UpdateMap(double alat, double along, bool setZoom, const QString& markerIcon) {
  if (busy_) return;
  if (alat == kHide && along == kHide) {
    hide();
    return;
  }
  const bool atDefault = alat == kDefaultCentre && along == kDefaultCentre;
  // A lone sentinel is ignored too: (-1000, 13.4) neither hides the window nor moves the map.
  if (!atDefault && !(alat > kHide && along > kHide)) return;
  show();
  // Set before every launch, so that the view goes there again.
  map_->SetDefaultPosition(atDefault ? map_->DefaultPosition() : TGeoPoint{alat, along});
  map_->SetKeyboardEnabled(false);
  ClearMarkers();
  if (!atDefault) map_->AddMarker({alat, along}, LoadMarkerIcon(markerIcon));
  if (setZoom) map_->SetZoom(kZoom);
  map_->Launch();
}

void TfrmScoreMap::ClearMarkers() {
  if (map_->MarkerCount() > 0) map_->ClearMarkers();
}

void TfrmScoreMap::DownloadStarted() {
  busy_ = true;
  // Starting a running QTimer restarts its interval, so a further start signal gives the download
  // a full 5 s again.
  watchdog_.start();
}

void TfrmScoreMap::DownloadFinished() {
  watchdog_.stop();
  busy_ = false;
}

void TfrmScoreMap::WatchdogFired() {
  // A download still runs after 5 s: start the map afresh at its centre.
  watchdog_.stop();
  // Must be cleared before UpdateMap, which would otherwise return on its first line.
  busy_ = false;
  const TGeoPoint centre = map_->DefaultPosition();
  UpdateMap(centre.lat, centre.lon, true, QString());
}

}  // namespace tavrilon
