// A slippy tile map drawn by the program itself: Web-Mercator tiles from a tile
// server (URL template in the settings store, OpenStreetMap's standard tiles by
// default) fetched through a disk cache, with markers, polylines, drag pan,
// wheel zoom and the tile server's attribution drawn in a corner.
//
// Tiles arrive asynchronously; nothing waits on the window thread.  At most
// kMaxRequests tiles are fetched at once, nearest to the centre first; a tile
// that leaves the view before it arrives is no longer fetched.  A tile that
// cannot be fetched or decoded is drawn as a grey placeholder until the next
// Launch().
//
// Signals: DownloadStarted when the view starts fetching while it fetched
// nothing, DownloadFinished when the last fetch has ended, TilesLoaded once
// after every change of the view (Launch, centre, zoom, size, tile source) as
// soon as every tile of the view is drawn (or a placeholder).  Every Launch()
// emits DownloadStarted at once (unless a download already runs) and
// DownloadFinished later, never from inside Launch() itself.  Slots must not
// delete the view directly (deleteLater() is fine).
#pragma once

#include <QCache>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QPoint>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <deque>
#include <vector>

#include "views/map/web_mercator.h"

class QNetworkAccessManager;
class QNetworkDiskCache;
class QNetworkReply;

namespace tavrilon {

struct TMapMarker {
  TGeoPoint position;
  QImage icon;  // drawn with its bottom centre on the position
};

struct TMapPolyline {
  std::vector<TGeoPoint> path;
  QColor color = QColor(0, 0, 139);
  int width = 4;
  double opacity = 1.0;  // 0..1
};

// Where the tile address template and attribution are kept.
inline constexpr const char* kMapSettingsKey = "\\Properties\\Map";
inline constexpr const char* kTileUrlSetting = "TileUrl";
inline constexpr const char* kTileAttributionSetting = "TileAttribution";
inline constexpr const char* kDefaultTileUrl = "https://tile.openstreetmap.org/{z}/{x}/{y}.png";
inline constexpr const char* kDefaultTileAttribution = "\u00A9 OpenStreetMap contributors";

// The stored template (kDefaultTileUrl when none or unreadable) and attribution.
QString StoredTileUrlTemplate();
QString StoredTileAttribution();
// "Tavrilon/<version>", sent with every tile request.
QString MapUserAgent();
// The program's own marker: a red pin, its tip at the bottom centre.
QImage DefaultMarkerIcon();
// A marker picture by name ("marker-a.png"), path or file address
// ("File:///..."): the file (a bare name beside the program), else the
// program's own picture of that name, else the default marker.
QImage LoadMarkerIcon(const QString& name);

class TMapView : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMaxRequests = 6;
  // A tile larger than this is refused.
  static constexpr qint64 kMaxTileBytes = 2 * 1024 * 1024;
  // A tile request that transfers nothing for this long fails.
  static constexpr int kTransferTimeoutMs = 15000;

  explicit TMapView(QWidget* parent = nullptr);
  ~TMapView() override;

  // Tile source.  Both are read from the settings store at construction.
  void SetTileUrlTemplate(const QString& urlTemplate);
  QString TileUrlTemplate() const { return urlTemplate_; }
  void SetAttribution(const QString& text);
  QString Attribution() const { return attribution_; }
  // The disk cache's folder; by default "tiles" below the user's cache folder.
  void SetCacheDirectory(const QString& folder);
  QString CacheDirectory() const;

  // The view.  The centre's latitude is kept where the map fills the view.
  void SetCenter(const TGeoPoint& center);
  TGeoPoint Center() const { return center_; }
  void SetZoom(int zoom);
  int Zoom() const { return zoom_; }
  void SetCenterAndZoom(const TGeoPoint& center, int zoom);
  // Centres on `p` at the current zoom.
  void PanTo(const TGeoPoint& p) { SetCenter(p); }
  // Centres on the bounds at the largest zoom that shows them whole.
  void ZoomToBounds(const TGeoBounds& bounds);
  // The extent the view shows now.
  TGeoBounds Bounds() const;

  // The position the next Launch() centres on.
  void SetDefaultPosition(const TGeoPoint& p) {
    defaultPosition_ = p;
    recentre_ = true;
  }
  TGeoPoint DefaultPosition() const { return defaultPosition_; }
  // Fetches the view's tiles afresh (from the disk cache where it holds them);
  // placeholders get another try.  The first launch and the first after
  // SetDefaultPosition centre on the default position; any other stays where
  // the view stands, so that a pan followed by a launch keeps the pan.
  void Launch();
  // A fetch runs or a Launch() has not finished yet.
  bool IsDownloading() const { return busy_; }
  // Every tile of the view is drawn or a placeholder.
  bool TilesComplete() const { return complete_; }
  // Tile requests under way (at most kMaxRequests).
  int RequestsRunning() const { return int(inFlight_.size()); }

  // Input options.
  void SetWheelZoom(bool on) { wheelZoom_ = on; }
  bool WheelZoom() const { return wheelZoom_; }
  void SetKeyboardEnabled(bool on);
  bool KeyboardEnabled() const { return keyboard_; }
  // Shows "lon/lat: <lon>, <lat>" of the mouse in the lower left corner.
  void SetMousePositionVisible(bool on);

  // Markers, drawn in the order added.  An empty icon means DefaultMarkerIcon().
  int AddMarker(const TGeoPoint& position, const QImage& icon = {});
  void ClearMarkers();
  int MarkerCount() const { return int(markers_.size()); }
  const TMapMarker& Marker(int index) const { return markers_.at(size_t(index)); }

  int AddPolyline(const TMapPolyline& line);
  void ClearPolylines();
  int PolylineCount() const { return int(polylines_.size()); }

  // Widget pixel <-> position for the current view.
  QPointF ToPixel(const TGeoPoint& p) const;
  TGeoPoint ToPosition(const QPointF& pixel) const;

  // The map as the user sees it.
  QImage Screenshot() { return grab().toImage(); }

  QSize sizeHint() const override { return {640, 480}; }

 signals:
  void DownloadStarted();
  void DownloadFinished();
  void TilesLoaded();
  void ViewChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  TWorldPoint CenterWorld() const;
  void SetCenterWorld(const TWorldPoint& w);
  // Zooms by `steps` keeping the position under `anchor` (a widget pixel) still.
  void ZoomAround(int steps, const QPointF& anchor);
  void ViewMoved();
  void ScheduleTiles();
  void UpdateTiles();
  void StartRequests();
  void TileReplied(QNetworkReply* reply);
  void CheckDone();
  void AbortAll();
  QRect ZoomButton(bool in) const;
  void DrawTiles(class QPainter& p, const TWorldPoint& topLeft);
  void DrawPolylines(class QPainter& p, const TWorldPoint& topLeft);
  void DrawMarkers(class QPainter& p, const TWorldPoint& topLeft);
  void DrawControls(class QPainter& p);

  QString urlTemplate_;
  QString attribution_;
  QNetworkAccessManager* network_ = nullptr;
  QNetworkDiskCache* diskCache_ = nullptr;

  TGeoPoint center_;
  int zoom_ = 2;
  TGeoPoint defaultPosition_{48.85904, 2.294297};
  bool recentre_ = true;
  bool wheelZoom_ = true;
  bool keyboard_ = true;
  bool showMouse_ = false;

  std::vector<TMapMarker> markers_;
  std::vector<TMapPolyline> polylines_;

  QCache<uint64_t, QImage> tiles_;
  QSet<uint64_t> failed_;
  QHash<uint64_t, QNetworkReply*> inFlight_;
  std::deque<TTileId> queue_;
  QTimer tileTimer_;
  bool busy_ = false;
  bool complete_ = true;
  bool updating_ = false;
  bool dying_ = false;

  bool dragging_ = false;
  QPointF dragStart_;
  TWorldPoint dragCenter_;
  QPoint mousePos_{-1, -1};
  int wheelRest_ = 0;
};

}  // namespace tavrilon
