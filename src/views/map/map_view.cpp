/*
 * Draws a pannable, zoomable map from image tiles fetched over the network, with lines, markers,
 * zoom buttons and corner texts on top. A change of view goes through ScheduleTiles to a timer and
 * on to UpdateTiles, which queues the tiles the view lacks; StartRequests sends them a few at a
 * time, TileReplied stores each result and CheckDone emits the progress signals. Painting starts
 * no fetches: it reads tiles_ and failed_ and shows what is there. Positions are turned into world
 * pixels at the current zoom, with y growing southwards, and the world repeats sideways.
 */
#include "views/map/map_view.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <exception>

#include "foundation/settings_registry.h"

#ifndef TAVRILON_VERSION
#define TAVRILON_VERSION "0"
#endif

namespace tavrilon {
namespace {

constexpr int kTileSize = mercator::kTileSize;
constexpr qint64 kDiskCacheBytes = 200LL * 1024 * 1024;
// A floor for the memory cache; UpdateTiles raises the limit for large views.
constexpr int kMinMemoryTiles = 384;
// Room around fitted bounds, so that a pin on the northern edge shows whole.
constexpr int kFitMargin = 45;
constexpr int kKeyPanPixels = 64;
// How many zoom levels up a missing tile looks for a coarser one to stretch.
constexpr int kFallbackLevels = 4;

const QColor kBackground(0xe4, 0xe2, 0xde);
const QColor kPlaceholder(0xcc, 0xcc, 0xcc);
const QColor kPlaceholderEdge(0xb4, 0xb4, 0xb4);

// Each reply carries the key of its tile in this property, so a finished or unwanted reply can be
// matched to its entry in inFlight_.
const char* const kTileKeyProperty = "tavrilonTileKey";

// Lets go of a tile request no longer wanted: nothing of it reaches `view`
// any more, and deleting it ends its transfer.  It is not aborted: a failure
// already on its way to it (a refused connection, a name not found) would end
// it a second time ("this method must only be called once").
void DropRequest(QNetworkReply* reply, QObject* view) {
  reply->disconnect(view);
  reply->deleteLater();
}

// A missing settings store, a missing value and an empty value all give the fallback.
QString StoredText(const char* name, const char* fallback) {
  try {
    if (auto store = SettingsRegistry()) {
      std::string value;
      if (store->GetSettings(name, value, kMapSettingsKey) && !value.empty())
        return QString::fromStdString(value);
    }
  } catch (const std::exception&) {
    // A value of the wrong type counts as none.
  }
  return QString::fromUtf8(fallback);
}

// Shifts of whole world widths that bring the span [lo, hi] (view pixels) into
// the view's [0, width]; several when the world is narrower than the view.
std::vector<double> WorldCopies(double lo, double hi, double worldSize, int width) {
  std::vector<double> shifts;
  // With a world of 256 pixels and a view of 600, the span 100 to 110 gives k from 0 to 1, so
  // shifts 0 and 256. With a world of 1000 the span 700 to 710 gives first 0 and last -1, so no
  // copy is drawn. The cap of 64 bounds the loop.
  const long first = long(std::ceil((0 - hi) / worldSize));
  const long last = long(std::floor((width - lo) / worldSize));
  for (long k = first; k <= last && shifts.size() < 64; ++k) shifts.push_back(k * worldSize);
  return shifts;
}

}  // namespace

QString StoredTileUrlTemplate() { return StoredText(kTileUrlSetting, kDefaultTileUrl); }

QString StoredTileAttribution() {
  return StoredText(kTileAttributionSetting, kDefaultTileAttribution);
}

QString MapUserAgent() { return QStringLiteral("Tavrilon/") + QStringLiteral(TAVRILON_VERSION); }

QImage DefaultMarkerIcon() {
  // Drawn once, on the first call; later calls share the same picture.
  static const QImage icon = [] {
    // A pin 25 x 41 pixels: a round head on a point at the bottom centre.
    QImage img(25, 41, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(12.5, 12.5), tip(12.5, 40.0);
    const double r = 11.5;
    const double d = tip.y() - c.y();
    // The sides of the point touch the head as tangents. Here d is 27.5, so cosA is about 0.418
    // and sinA about 0.908, which puts the touching points near (2.05, 17.31) and (22.95, 17.31).
    const double cosA = r / d, sinA = std::sqrt(1 - cosA * cosA);
    QPainterPath head;
    head.addEllipse(c, r, r);
    QPainterPath point;
    point.moveTo(tip);
    point.lineTo(c.x() - r * sinA, c.y() + r * cosA);
    point.lineTo(c);
    point.lineTo(c.x() + r * sinA, c.y() + r * cosA);
    point.closeSubpath();
    // Joined into one outline, so that the pen does not draw the edges inside the pin.
    const QPainterPath pin = head.united(point);
    p.setPen(QPen(QColor(0x8a, 0x22, 0x16), 1.2));
    p.setBrush(QColor(0xd6, 0x3e, 0x2a));
    p.drawPath(pin);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(c, 4.5, 4.5);
    return img;
  }();
  return icon;
}

// Tries the named file, then a built-in picture with the same file name, then the default pin, so
// a name that cannot be loaded still gives a visible marker.
QImage LoadMarkerIcon(const QString& name) {
  if (name.isEmpty()) return DefaultMarkerIcon();
  QString file = name;
  // Qt counts paths starting with a colon as absolute, so names of built-in resources pass through
  // unchanged.
  if (file.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive))
    file = QUrl(file).toLocalFile();
  else if (QFileInfo(file).isRelative())
    file = QCoreApplication::applicationDirPath() + QLatin1Char('/') + file;
  QImage img;
  if (!file.isEmpty() && img.load(file) && !img.isNull()) return img;
  // Only the last part of the name counts here: icons/red.png is looked up as :/markers/red.png.
  const QString own = QStringLiteral(":/markers/") + QFileInfo(name).fileName();
  if (img.load(own) && !img.isNull()) return img;
  return DefaultMarkerIcon();
}

TMapView::TMapView(QWidget* parent)
    : QWidget(parent),
      urlTemplate_(StoredTileUrlTemplate()),
      attribution_(StoredTileAttribution()),
      network_(new QNetworkAccessManager(this)),
      diskCache_(new QNetworkDiskCache(this)) {
  center_ = defaultPosition_;
  diskCache_->setMaximumCacheSize(kDiskCacheBytes);
  const QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  diskCache_->setCacheDirectory((base.isEmpty() ? QDir::tempPath() : base) + QStringLiteral("/tiles"));
  // The manager takes ownership of the cache; diskCache_ stays usable only as long as the manager
  // keeps it.
  network_->setCache(diskCache_);
  network_->setTransferTimeout(kTransferTimeoutMs);
  tiles_.setMaxCost(kMinMemoryTiles);
  tileTimer_.setSingleShot(true);
  // A single shot at interval 0 fires once control is back in the event loop, so several view
  // changes in one handler cost one pass of UpdateTiles.
  tileTimer_.setInterval(0);
  connect(&tileTimer_, &QTimer::timeout, this, &TMapView::UpdateTiles);
  // Tells Qt not to clear the background first; paintEvent must therefore cover the whole widget,
  // which its first fill does.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::OpenHandCursor);
  ScheduleTiles();
}

TMapView::~TMapView() {
  // Set before the requests are dropped, so that the tile methods return early from here on.
  dying_ = true;
  AbortAll();
}

void TMapView::SetTileUrlTemplate(const QString& urlTemplate) {
  if (urlTemplate == urlTemplate_) return;
  urlTemplate_ = urlTemplate;
  // While this is set, CheckDone emits nothing and TileReplied starts nothing new.
  updating_ = true;
  AbortAll();
  updating_ = false;
  // Tile keys hold no trace of the template, so pictures and failures from the old source would
  // otherwise pass for those of the new one.
  tiles_.clear();
  failed_.clear();
  ScheduleTiles();
  update();
}

void TMapView::SetAttribution(const QString& text) {
  attribution_ = text;
  update();
}

void TMapView::SetCacheDirectory(const QString& folder) { diskCache_->setCacheDirectory(folder); }

QString TMapView::CacheDirectory() const { return diskCache_->cacheDirectory(); }

// The clamp is applied on each reading because it depends on the height, which a resize can change
// after center_ was stored.
TWorldPoint TMapView::CenterWorld() const {
  TWorldPoint w = mercator::ToWorld(center_, zoom_);
  w.y = mercator::ClampCenterY(w.y, zoom_, height());
  return w;
}

void TMapView::SetCenterWorld(const TWorldPoint& w) {
  center_ = mercator::FromWorld({w.x, mercator::ClampCenterY(w.y, zoom_, height())}, zoom_);
  ViewMoved();
}

void TMapView::SetCenter(const TGeoPoint& center) {
  center_ = {mercator::ClampLatitude(center.lat), mercator::WrapLongitude(center.lon)};
  ViewMoved();
}

void TMapView::SetZoom(int zoom) {
  zoom = mercator::ClampZoom(zoom);
  if (zoom == zoom_) return;
  zoom_ = zoom;
  ViewMoved();
}

void TMapView::SetCenterAndZoom(const TGeoPoint& center, int zoom) {
  // The zoom is set first and silently, so that listeners get one ViewChanged with both values in
  // place.
  zoom_ = mercator::ClampZoom(zoom);
  SetCenter(center);
}

void TMapView::ZoomToBounds(const TGeoBounds& bounds) {
  const TGeoBounds b = TGeoBounds::FromCorners(bounds.southWest, bounds.northEast);
  const int z = mercator::FitZoom(b, width(), height(), kFitMargin);
  // The middle in world pixels, so that the extent sits in the middle of the view.
  const TWorldPoint sw = mercator::ToWorld(b.southWest, z);
  const TWorldPoint ne = mercator::ToWorld(b.northEast, z);
  double east = ne.x;
  // With a world of 1024, a western edge at 900 and an eastern one at 0, east becomes 1024 and the
  // middle 962; without this the middle would be 450, far outside the extent.
  if (east < sw.x) east += mercator::WorldSize(z);  // the eastern edge at +180
  zoom_ = z;
  center_ = mercator::FromWorld({(sw.x + east) / 2, (sw.y + ne.y) / 2}, z);
  ViewMoved();
}

TGeoBounds TMapView::Bounds() const {
  const TWorldPoint c = CenterWorld();
  const double size = mercator::WorldSize(zoom_);
  const double left = c.x - width() / 2.0, right = c.x + width() / 2.0;
  const TGeoPoint sw = mercator::FromWorld({c.x, c.y + height() / 2.0}, zoom_);
  const TGeoPoint ne = mercator::FromWorld({c.x, c.y - height() / 2.0}, zoom_);
  // Longitudes from the unwrapped x: past +-180 where the view crosses the 180th
  // meridian, so that the middle of the corners stays the view's middle.
  return {{sw.lat, left / size * 360.0 - 180.0}, {ne.lat, right / size * 360.0 - 180.0}};
}

void TMapView::Launch() {
  // The move to the default position happens once per request for it, so a later launch keeps the
  // view the user has moved to.
  if (recentre_) {
    center_ = {mercator::ClampLatitude(defaultPosition_.lat),
               mercator::WrapLongitude(defaultPosition_.lon)};
    recentre_ = false;
  }
  // Failed tiles are not asked for again while they are listed here, so a launch is also the way
  // to retry them.
  failed_.clear();
  ViewMoved();
  // Announced at once, even if all tiles turn out to be in memory; the coming pass then finds
  // busy_ set and emits the matching DownloadFinished.
  if (!busy_) {
    busy_ = true;
    emit DownloadStarted();
  }
}

void TMapView::SetKeyboardEnabled(bool on) {
  keyboard_ = on;
  setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus);
}

void TMapView::SetMousePositionVisible(bool on) {
  showMouse_ = on;
  // Without tracking, Qt sends move events only while a button is held, and the position text
  // would stand still.
  setMouseTracking(on);
  update();
}

int TMapView::AddMarker(const TGeoPoint& position, const QImage& icon) {
  // A null icon becomes the default pin here, so drawing can rely on the icon's size.
  markers_.push_back({position, icon.isNull() ? DefaultMarkerIcon() : icon});
  update();
  return int(markers_.size()) - 1;
}

void TMapView::ClearMarkers() {
  markers_.clear();
  update();
}

int TMapView::AddPolyline(const TMapPolyline& line) {
  polylines_.push_back(line);
  update();
  return int(polylines_.size()) - 1;
}

void TMapView::ClearPolylines() {
  polylines_.clear();
  update();
}

QPointF TMapView::ToPixel(const TGeoPoint& p) const {
  const TWorldPoint c = CenterWorld();
  const TWorldPoint w = mercator::ToWorld(p, zoom_);
  const double size = mercator::WorldSize(zoom_);
  // The copy of the world nearest the centre.
  const double dx = w.x - c.x - size * std::nearbyint((w.x - c.x) / size);
  return {width() / 2.0 + dx, height() / 2.0 + (w.y - c.y)};
}

TGeoPoint TMapView::ToPosition(const QPointF& pixel) const {
  const TWorldPoint c = CenterWorld();
  return mercator::FromWorld({c.x + pixel.x() - width() / 2.0, c.y + pixel.y() - height() / 2.0},
                             zoom_);
}

// Keeps the place under the anchor where it is on screen: in a view 400 wide with the anchor at x
// 300, the new centre lies 100 pixels left of that place at the new zoom. Near the top and bottom
// of the world the clamp in SetCenterWorld can still shift it vertically.
void TMapView::ZoomAround(int steps, const QPointF& anchor) {
  const int z = mercator::ClampZoom(zoom_ + steps);
  if (z == zoom_) return;
  const TGeoPoint under = ToPosition(anchor);
  zoom_ = z;
  const TWorldPoint w = mercator::ToWorld(under, z);
  SetCenterWorld({w.x - (anchor.x() - width() / 2.0), w.y - (anchor.y() - height() / 2.0)});
}

void TMapView::ViewMoved() {
  ScheduleTiles();
  update();
  emit ViewChanged();
}

void TMapView::ScheduleTiles() {
  if (dying_) return;
  // Whether the new view lacks tiles is known after the next pass.
  complete_ = false;
  tileTimer_.start();
}

// Fetches what the view lacks, nearest the centre first, and drops the fetches
// of tiles it no longer shows.
void TMapView::UpdateTiles() {
  if (dying_) return;
  const TWorldPoint c = CenterWorld();
  const TTileRange range = mercator::VisibleTiles(c, zoom_, width(), height());
  // Each tile costs 1, so the limit is a number of tiles: 20 visible ones leave it at 384, 300
  // raise it to 600. Staying above the visible count keeps the tiles of one view from pushing each
  // other out.
  tiles_.setMaxCost(std::max(kMinMemoryTiles, 2 * range.Count()));

  struct Wanted {
    TTileId tile;
    double distance;
  };
  std::vector<Wanted> wanted;
  QSet<uint64_t> visible;
  for (int y = range.y0; y <= range.y1; ++y) {
    for (int x = range.x0; x <= range.x1; ++x) {
      const TTileId t{range.z, mercator::WrapTileX(x, range.z), y};
      const uint64_t key = mercator::TileKey(t);
      // When the world is narrower than the view, several columns wrap to the same tile; it is
      // fetched once.
      if (visible.contains(key)) continue;
      visible.insert(key);
      if (tiles_.contains(key) || failed_.contains(key)) continue;
      // Uses the unwrapped column, so the distance is the one seen on screen. Squared distances
      // are enough for sorting.
      const double dx = (x + 0.5) * kTileSize - c.x, dy = (y + 0.5) * kTileSize - c.y;
      wanted.push_back({t, dx * dx + dy * dy});
    }
  }
  std::stable_sort(wanted.begin(), wanted.end(),
                   [](const Wanted& a, const Wanted& b) { return a.distance < b.distance; });

  // A reply that finishes during the pass only stores its result; starting requests and reporting
  // wait for the end of the pass.
  updating_ = true;
  // A copy of the list, since the loop removes entries from inFlight_.
  const QList<QNetworkReply*> running = inFlight_.values();
  for (QNetworkReply* reply : running) {
    const uint64_t key = reply->property(kTileKeyProperty).toULongLong();
    if (visible.contains(key)) continue;
    inFlight_.remove(key);
    DropRequest(reply, this);
  }
  // Rebuilt in full, because the old order was by distance from the old centre.
  queue_.clear();
  for (const Wanted& w : wanted)
    if (!inFlight_.contains(mercator::TileKey(w.tile))) queue_.push_back(w.tile);
  StartRequests();
  updating_ = false;
  // Must come after updating_ is cleared, or it would return at once and a view with nothing to
  // fetch would never report completion.
  CheckDone();
}

void TMapView::StartRequests() {
  while (inFlight_.size() < kMaxRequests && !queue_.empty()) {
    const TTileId tile = queue_.front();
    queue_.pop_front();
    const uint64_t key = mercator::TileKey(tile);
    if (tiles_.contains(key) || failed_.contains(key) || inFlight_.contains(key)) continue;
    const QUrl url(mercator::ExpandTileUrl(urlTemplate_, tile));
    // An address that cannot be used counts as a failed tile, so it shows as a placeholder and is
    // not tried again on every pass.
    if (!url.isValid() || url.scheme().isEmpty()) {
      failed_.insert(key);
      update();
      continue;
    }
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, MapUserAgent());
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::PreferCache);
    request.setTransferTimeout(kTransferTimeoutMs);
    QNetworkReply* reply = network_->get(request);
    reply->setProperty(kTileKeyProperty, QVariant::fromValue<qulonglong>(key));
    inFlight_.insert(key, reply);
    // Both connections name the view as their context, which is what lets DropRequest cut them
    // with one disconnect.
    connect(reply, &QNetworkReply::finished, this, [this, reply] { TileReplied(reply); });
    connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64) {
      // Aborting makes the reply finish with an error, so TileReplied takes an oversized tile as
      // failed.
      if (received > kMaxTileBytes) reply->abort();
    });
  }
}

void TMapView::TileReplied(QNetworkReply* reply) {
  const uint64_t key = reply->property(kTileKeyProperty).toULongLong();
  // The entry is removed only if it still belongs to this reply, so that another request under the
  // same key is left alone.
  if (inFlight_.value(key) == reply) inFlight_.remove(key);
  // Deferred, because this runs inside a signal of the reply itself.
  reply->deleteLater();
  if (dying_) return;
  QImage image;
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  // Replies that do not come over HTTP, such as local files, have no status code and are judged by
  // the error alone.
  const bool ok = reply->error() == QNetworkReply::NoError && (!status.isValid() || status.toInt() == 200);
  if (ok) {
    // Reading one byte past the limit tells a tile of exactly the limit, which is accepted, from a
    // larger one, which is not.
    const QByteArray data = reply->read(kMaxTileBytes + 1);
    if (data.size() <= kMaxTileBytes && image.loadFromData(data))
      image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    else
      image = QImage();
  }
  // A failure is remembered as well, so the same tile is not asked for in an endless loop. The
  // cache owns the stored picture and deletes it when it is pushed out.
  if (image.isNull())
    failed_.insert(key);
  else
    tiles_.insert(key, new QImage(std::move(image)));
  update();
  if (updating_) return;
  StartRequests();
  CheckDone();
}

void TMapView::CheckDone() {
  if (updating_ || dying_) return;
  // Work is still open, so the view is not complete; DownloadStarted goes out only on the change
  // from idle to busy.
  if (!queue_.empty() || !inFlight_.empty()) {
    complete_ = false;
    if (!busy_) {
      busy_ = true;
      emit DownloadStarted();
    }
    return;
  }
  // Another pass is due: the view moved since the last one.
  if (tileTimer_.isActive()) return;
  // ScheduleTiles clears complete_, so TilesLoaded comes once per scheduled view, even if nothing
  // had to be fetched, while DownloadFinished needs an earlier DownloadStarted. The flags are
  // updated before the signals, so a slot that moves the view finds a consistent state.
  const bool loaded = !complete_, finished = busy_;
  complete_ = true;
  busy_ = false;
  if (loaded) emit TilesLoaded();
  if (finished) emit DownloadFinished();
}

// Drops the requests without marking their tiles as failed and without a signal; a later pass can
// ask for them again.
void TMapView::AbortAll() {
  queue_.clear();
  const QList<QNetworkReply*> running = inFlight_.values();
  for (QNetworkReply* reply : running) {
    DropRequest(reply, this);
  }
  inFlight_.clear();
}

// --- drawing ----------------------------------------------------------------

void TMapView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), kBackground);
  const TWorldPoint c = CenterWorld();
  // Whole pixels, so that tiles meet without seams.
  const TWorldPoint topLeft{std::floor(c.x - width() / 2.0), std::floor(c.y - height() / 2.0)};
  DrawTiles(p, topLeft);
  p.setRenderHint(QPainter::Antialiasing);
  DrawPolylines(p, topLeft);
  DrawMarkers(p, topLeft);
  // Smoothing is off for the controls, so that their straight edges stay sharp.
  p.setRenderHint(QPainter::Antialiasing, false);
  DrawControls(p);
}

void TMapView::DrawTiles(QPainter& p, const TWorldPoint& topLeft) {
  // The centre is worked out again from the rounded corner, so the range fits the pixels really
  // drawn.
  const TTileRange range = mercator::VisibleTiles(
      {topLeft.x + width() / 2.0, topLeft.y + height() / 2.0}, zoom_, width(), height());
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  for (int y = range.y0; y <= range.y1; ++y) {
    for (int x = range.x0; x <= range.x1; ++x) {
      // The wrapped column picks the picture, the unwrapped one below picks the place on screen.
      const TTileId t{range.z, mercator::WrapTileX(x, range.z), y};
      const uint64_t key = mercator::TileKey(t);
      const QRect target(int(x * double(kTileSize) - topLeft.x),
                         int(y * double(kTileSize) - topLeft.y), kTileSize, kTileSize);
      if (const QImage* img = tiles_.object(key)) {
        p.drawImage(target, *img);
      } else if (failed_.contains(key)) {
        p.fillRect(target, kPlaceholder);
        p.setPen(kPlaceholderEdge);
        p.drawRect(target.adjusted(0, 0, -1, -1));
      } else {
        // Still coming: a coarser tile stretched over the place, when there is one.
        for (int up = 1; up <= kFallbackLevels && up <= t.z; ++up) {
          // The nearest coarser level is tried first, as it is the least blurred.
          const TTileId parent{t.z - up, t.x >> up, t.y >> up};
          const QImage* img = tiles_.object(mercator::TileKey(parent));
          if (!img) continue;
          // With tiles of 256 pixels, tile (13, 6) seen from two levels up has the parent (3, 1);
          // each part is 64 pixels, and the source starts at (64, 128).
          const int part = kTileSize >> up;
          const QRect source((t.x - (parent.x << up)) * part, (t.y - (parent.y << up)) * part,
                             part, part);
          p.drawImage(target, *img, source);
          break;
        }
      }
    }
  }
}

void TMapView::DrawPolylines(QPainter& p, const TWorldPoint& topLeft) {
  const double size = mercator::WorldSize(zoom_);
  for (const TMapPolyline& line : polylines_) {
    // A single point makes no line.
    if (line.path.size() < 2 || line.width <= 0) continue;
    // Each step takes the shorter way round, so a line across the 180th
    // meridian does not run across the whole world.
    QPolygonF points;
    double prevX = 0;
    for (const TGeoPoint& g : line.path) {
      TWorldPoint w = mercator::ToWorld(g, zoom_);
      // With a world of 1024, a step from 1000 to 20 becomes one from 1000 to 1044. Comparing with
      // the already shifted prevX keeps the whole line connected.
      if (!points.isEmpty()) w.x -= size * std::nearbyint((w.x - prevX) / size);
      prevX = w.x;
      points << QPointF(w.x - topLeft.x, w.y - topLeft.y);
    }
    const QRectF box = points.boundingRect();
    QColor color = line.color;
    color.setAlphaF(float(std::clamp(line.opacity, 0.0, 1.0)));
    p.setPen(QPen(color, line.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // The span is widened by the line's width, so that a copy whose stroke alone reaches into the
    // view is drawn too.
    for (double shift : WorldCopies(box.left() - line.width, box.right() + line.width, size, width()))
      p.drawPolyline(points.translated(shift, 0));
  }
}

void TMapView::DrawMarkers(QPainter& p, const TWorldPoint& topLeft) {
  const double size = mercator::WorldSize(zoom_);
  for (const TMapMarker& m : markers_) {
    const TWorldPoint w = mercator::ToWorld(m.position, zoom_);
    const double px = w.x - topLeft.x, py = w.y - topLeft.y;
    // The bottom centre of the icon marks the position: a 25 x 41 pin for the pixel (100, 200) is
    // drawn from (88, 159). Later markers cover earlier ones.
    const double half = m.icon.width() / 2.0;
    for (double shift : WorldCopies(px - half, px + half, size, width()))
      p.drawImage(QPointF(std::round(px + shift - half), std::round(py - m.icon.height())), m.icon);
  }
}

// Used for drawing and for hit tests alike, so the two cannot drift apart. The buttons sit one
// above the other with two pixels between them.
QRect TMapView::ZoomButton(bool in) const { return QRect(10, in ? 10 : 38, 26, 26); }

void TMapView::DrawControls(QPainter& p) {
  // Zoom buttons.
  for (bool in : {true, false}) {
    const QRect r = ZoomButton(in);
    // A button at the end of the range is only greyed; a click on it still arrives, and ZoomAround
    // finds the zoom unchanged.
    const bool enabled = in ? zoom_ < mercator::kMaxZoom : zoom_ > mercator::kMinZoom;
    p.setPen(QColor(0x99, 0x99, 0x99));
    p.setBrush(QColor(255, 255, 255, 230));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(QPen(enabled ? QColor(0x33, 0x33, 0x33) : QColor(0xbb, 0xbb, 0xbb), 2));
    const QPoint m = r.center();
    p.drawLine(m.x() - 6, m.y(), m.x() + 6, m.y());
    if (in) p.drawLine(m.x(), m.y() - 6, m.x(), m.y() + 6);
  }

  QFont small = font();
  // A font sized in pixels reports a point size of -1; the lower bound turns that into 7.
  small.setPointSizeF(std::max(7.0, small.pointSizeF() * 0.85));
  p.setFont(small);
  const QFontMetrics fm(small);
  auto corner = [&](const QString& text, bool right) {
    const int w = fm.horizontalAdvance(text) + 8, h = fm.height() + 2;
    const QRect box(right ? width() - w : 0, height() - h, w, h);
    p.fillRect(box, QColor(255, 255, 255, 200));
    p.setPen(QColor(0x33, 0x33, 0x33));
    p.drawText(box, Qt::AlignCenter, text);
  };
  if (!attribution_.isEmpty()) corner(attribution_, true);
  // leaveEvent puts the mouse at (-1, -1), outside the widget, which hides this text.
  if (showMouse_ && rect().contains(mousePos_)) {
    const TGeoPoint g = ToPosition(mousePos_);
    corner(QStringLiteral("lon/lat: %1, %2")
               .arg(QLocale::c().toString(g.lon, 'f', 5), QLocale::c().toString(g.lat, 'f', 5)),
           false);
  }
}

// --- input ------------------------------------------------------------------

void TMapView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A larger view can show tiles that were not needed before.
  ScheduleTiles();
}

void TMapView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  const QPoint pos = event->position().toPoint();
  // The buttons are checked before a drag can begin. They zoom around the middle of the view,
  // since the place under the button is not what the user is aiming at.
  for (bool in : {true, false}) {
    if (ZoomButton(in).contains(pos)) {
      ZoomAround(in ? 1 : -1, QPointF(width() / 2.0, height() / 2.0));
      return;
    }
  }
  dragging_ = true;
  dragStart_ = event->position();
  // The drag is measured from this fixed start, not from move to move, so rounding does not add
  // up, and a map held at its northern or southern limit meets the cursor again on the way back.
  dragCenter_ = CenterWorld();
  setCursor(Qt::ClosedHandCursor);
}

void TMapView::mouseMoveEvent(QMouseEvent* event) {
  mousePos_ = event->position().toPoint();
  if (dragging_) {
    const QPointF d = event->position() - dragStart_;
    SetCenterWorld({dragCenter_.x - d.x(), dragCenter_.y - d.y()});
  } else if (showMouse_) {
    update();
  }
}

void TMapView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && dragging_) {
    dragging_ = false;
    setCursor(Qt::OpenHandCursor);
  }
}

void TMapView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // The first press has already used the button; the double-click must not zoom the map beneath it
  // as well.
  for (bool in : {true, false})
    if (ZoomButton(in).contains(event->position().toPoint())) return;
  ZoomAround(1, event->position());
}

void TMapView::wheelEvent(QWheelEvent* event) {
  // Ignored events go on to the parent widget, which may scroll with them.
  if (!wheelZoom_) return event->ignore();
  // Touch pads send fractions of a notch.
  wheelRest_ += event->angleDelta().y();
  // A notch is 120 units. Three events of 50 give no step at 50 and 100, then one step at 150 with
  // 30 left over. Division towards zero keeps the sign, so -150 gives -1 and leaves -30.
  const int steps = wheelRest_ / 120;
  wheelRest_ -= steps * 120;
  if (steps != 0) ZoomAround(steps, event->position());
  event->accept();
}

void TMapView::keyPressEvent(QKeyEvent* event) {
  if (!keyboard_) return QWidget::keyPressEvent(event);
  const TWorldPoint c = CenterWorld();
  switch (event->key()) {
    case Qt::Key_Left: SetCenterWorld({c.x - kKeyPanPixels, c.y}); break;
    case Qt::Key_Right: SetCenterWorld({c.x + kKeyPanPixels, c.y}); break;
    case Qt::Key_Up: SetCenterWorld({c.x, c.y - kKeyPanPixels}); break;
    case Qt::Key_Down: SetCenterWorld({c.x, c.y + kKeyPanPixels}); break;
    case Qt::Key_Plus:
    // The equals key is accepted because many keyboards have plus on it with Shift.
    case Qt::Key_Equal: ZoomAround(1, QPointF(width() / 2.0, height() / 2.0)); break;
    case Qt::Key_Minus: ZoomAround(-1, QPointF(width() / 2.0, height() / 2.0)); break;
    // Keys not used here go to the base class, so that the parent can handle them.
    default: return QWidget::keyPressEvent(event);
  }
}

void TMapView::leaveEvent(QEvent* event) {
  mousePos_ = {-1, -1};
  if (showMouse_) update();
  QWidget::leaveEvent(event);
}

}  // namespace tavrilon
