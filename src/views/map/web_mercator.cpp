/*
 * Converts positions to world pixels and back, and builds on that to find the tiles a viewport
 * shows, the zoom that fits an extent, and a tile's address and hash key. The functions share no
 * state and need no call order. WorldSize and TileCount clamp the zoom themselves, so both
 * directions agree even for a zoom out of range. Longitudes and tile columns wrap, while latitudes
 * and rows stop at the edge.
 */
#include "views/map/web_mercator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavrilon {

TGeoBounds TGeoBounds::FromCorners(const TGeoPoint& a, const TGeoPoint& b) {
  return {{std::min(a.lat, b.lat), std::min(a.lon, b.lon)},
          {std::max(a.lat, b.lat), std::max(a.lon, b.lon)}};
}

TGeoPoint TGeoBounds::Center() const {
  return {(southWest.lat + northEast.lat) / 2, (southWest.lon + northEast.lon) / 2};
}

namespace mercator {
namespace {

constexpr double kPi = std::numbers::pi;

// World x of a longitude in [-180, 180] without wrapping 180 onto -180, so that
// an extent reaching the meridian keeps its width.
double UnwrappedX(double lon, int zoom) {
  if (std::isnan(lon)) lon = 0;
  lon = std::clamp(lon, -180.0, 180.0);
  return (lon + 180.0) / 360.0 * WorldSize(zoom);
}

double WorldY(double lat, int zoom) {
  const double s = std::sin(ClampLatitude(lat) * kPi / 180.0);
  // The equator gives log 1 = 0, the middle of the world; at kMaxLatitude the log is 2 pi, so y is
  // 0. The clamp also keeps s off 1 and -1, where the quotient breaks down.
  return (0.5 - std::log((1 + s) / (1 - s)) / (4 * kPi)) * WorldSize(zoom);
}

int TileCount(int zoom) { return 1 << ClampZoom(zoom); }

}  // namespace

double ClampLatitude(double lat) {
  if (std::isnan(lat)) return 0;
  return std::clamp(lat, -kMaxLatitude, kMaxLatitude);
}

double WrapLongitude(double lon) {
  if (!std::isfinite(lon)) return 0;
  double w = std::fmod(lon + 180.0, 360.0);
  if (w < 0) w += 360.0;
  // A tiny negative remainder plus 360 can round to exactly 360, which would return 180, outside
  // the half-open range.
  if (w >= 360.0) w -= 360.0;
  return w - 180.0;
}

int ClampZoom(int zoom) { return std::clamp(zoom, kMinZoom, kMaxZoom); }

double WorldSize(int zoom) { return double(kTileSize) * TileCount(zoom); }

TWorldPoint ToWorld(const TGeoPoint& p, int zoom) {
  return {(WrapLongitude(p.lon) + 180.0) / 360.0 * WorldSize(zoom), WorldY(p.lat, zoom)};
}

TGeoPoint FromWorld(const TWorldPoint& w, int zoom) {
  const double size = WorldSize(zoom);
  const double y = std::isnan(w.y) ? size / 2 : std::clamp(w.y, 0.0, size);
  const double n = kPi - 2 * kPi * y / size;
  return {ClampLatitude(std::atan(std::sinh(n)) * 180.0 / kPi),
          WrapLongitude(w.x / size * 360.0 - 180.0)};
}

int WrapTileX(int x, int zoom) {
  const int n = TileCount(zoom);
  // The remainder keeps the sign of x: at zoom 2, column -1 gives -1 and then 3.
  const int w = x % n;
  return w < 0 ? w + n : w;
}

TTileId TileAt(const TGeoPoint& p, int zoom) {
  zoom = ClampZoom(zoom);
  const TWorldPoint w = ToWorld(p, zoom);
  const int n = TileCount(zoom);
  // At the southern limit w.y can equal the world's size, which floors to row n; the clamp puts it
  // back in the last row.
  return {zoom, WrapTileX(int(std::floor(w.x / kTileSize)), zoom),
          std::clamp(int(std::floor(w.y / kTileSize)), 0, n - 1)};
}

TTileRange VisibleTiles(const TWorldPoint& center, int zoom, int width, int height) {
  zoom = ClampZoom(zoom);
  TTileRange r;
  r.z = zoom;
  if (width <= 0 || height <= 0 || !std::isfinite(center.x) || !std::isfinite(center.y)) return r;
  const double left = center.x - width / 2.0, right = center.x + width / 2.0;
  const double top = center.y - height / 2.0, bottom = center.y + height / 2.0;
  r.x0 = int(std::floor(left / kTileSize));
  // Ceil less one leaves out a tile that only touches the edge: right = 512 gives column 1, not 2.
  r.x1 = int(std::ceil(right / kTileSize)) - 1;
  r.y0 = std::max(0, int(std::floor(top / kTileSize)));
  r.y1 = std::min(TileCount(zoom) - 1, int(std::ceil(bottom / kTileSize)) - 1);
  return r;
}

int FitZoom(const TGeoBounds& bounds, int width, int height, int margin, int minZoom,
            int maxZoom) {
  minZoom = ClampZoom(minZoom);
  maxZoom = std::max(minZoom, ClampZoom(maxZoom));
  const double w = width - 2.0 * margin, h = height - 2.0 * margin;
  if (w <= 0 || h <= 0) return minZoom;
  const TGeoBounds b = TGeoBounds::FromCorners(bounds.southWest, bounds.northEast);
  // Goes from the closest zoom outwards, so the first fit is the largest; minZoom is the fallback
  // and is not tested.
  for (int z = maxZoom; z > minZoom; --z) {
    const double dx = UnwrappedX(b.northEast.lon, z) - UnwrappedX(b.southWest.lon, z);
    const double dy = WorldY(b.southWest.lat, z) - WorldY(b.northEast.lat, z);
    if (dx <= w + 1e-6 && dy <= h + 1e-6) return z;  // rounding of the log at the poles
  }
  return minZoom;
}

double ClampCenterY(double y, int zoom, int height) {
  const double size = WorldSize(zoom);
  // Returning here also keeps the clamp's limits in order. At zoom 2 (1024 pixels) a height of 600
  // allows 300 to 724.
  if (size <= height || std::isnan(y)) return size / 2;
  return std::clamp(y, height / 2.0, size - height / 2.0);
}

QString ExpandTileUrl(const QString& urlTemplate, const TTileId& tile) {
  const int x = WrapTileX(tile.x, tile.z);
  const QString z = QString::number(tile.z), xs = QString::number(x), ys = QString::number(tile.y);
  QString url = urlTemplate;
  // The dollar forms go first, since replacing {z} inside ${z} would leave a stray dollar sign.
  url.replace(QLatin1String("${z}"), z).replace(QLatin1String("${x}"), xs);
  url.replace(QLatin1String("${y}"), ys);
  url.replace(QLatin1String("{z}"), z).replace(QLatin1String("{x}"), xs);
  url.replace(QLatin1String("{y}"), ys);
  static const char kSubdomains[] = {'a', 'b', 'c'};
  const QString s(QChar::fromLatin1(kSubdomains[unsigned(x + std::max(tile.y, 0)) % 3]));
  url.replace(QLatin1String("${s}"), s).replace(QLatin1String("{s}"), s);
  return url;
}

uint64_t TileKey(const TTileId& tile) {
  const int z = ClampZoom(tile.z);
  // Rows inside the world stay below 2^19, clear of x at bit 29, and x ends below the zoom at bit
  // 58. Wrapping x gives repeated copies of the world one key.
  return (uint64_t(z) << 58) | (uint64_t(WrapTileX(tile.x, z)) << 29) | uint64_t(uint32_t(tile.y));
}

}  // namespace mercator
}  // namespace tavrilon
