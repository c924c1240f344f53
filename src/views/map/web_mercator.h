// The arithmetic of a Web-Mercator tile map (the square 256-pixel tiles of
// OpenStreetMap and most tile servers), free of widgets: geographic positions
// to world pixels at a zoom level and back, the tiles that cover a viewport,
// the zoom that shows a given extent, and tile addresses from a URL template.
//
// World pixels: at zoom z the whole world is a square of 256 * 2^z pixels, x
// growing eastwards from longitude -180, y growing southwards from the
// northern latitude limit.  Tile (x, y) of zoom z covers the world pixels
// [256x, 256x + 256) x [256y, 256y + 256).
#pragma once

#include <QString>

#include <cstdint>

namespace tavrilon {

struct TGeoPoint {
  double lat = 0;  // decimal degrees, north positive
  double lon = 0;  // decimal degrees, east positive
  bool operator==(const TGeoPoint&) const = default;
};

// A latitude/longitude rectangle; it does not cross the 180th meridian.
struct TGeoBounds {
  TGeoPoint southWest;
  TGeoPoint northEast;
  // The rectangle spanned by two corners given in any order.
  static TGeoBounds FromCorners(const TGeoPoint& a, const TGeoPoint& b);
  TGeoPoint Center() const;
  bool operator==(const TGeoBounds&) const = default;
};

struct TWorldPoint {
  double x = 0;
  double y = 0;
};

struct TTileId {
  int z = 0;
  int x = 0;
  int y = 0;
  bool operator==(const TTileId&) const = default;
};

// Tiles x0..x1 by y0..y1 (inclusive) of zoom z.  x may run outside
// [0, 2^z) where the view shows the world more than once or across the 180th
// meridian (wrap it with WrapTileX to address the tile); y is always inside,
// and the range is empty (y1 < y0 or x1 < x0) when nothing is to be drawn.
struct TTileRange {
  int z = 0;
  int x0 = 0, x1 = -1;
  int y0 = 0, y1 = -1;
  bool Empty() const { return x1 < x0 || y1 < y0; }
  int Count() const { return Empty() ? 0 : (x1 - x0 + 1) * (y1 - y0 + 1); }
};

namespace mercator {

inline constexpr int kTileSize = 256;
inline constexpr int kMinZoom = 0;
inline constexpr int kMaxZoom = 19;
// The latitude at which the Mercator square ends: atan(sinh(pi)).
inline constexpr double kMaxLatitude = 85.05112877980659;

// Latitude limited to +-kMaxLatitude; NaN gives 0.
double ClampLatitude(double lat);
// Longitude brought into [-180, 180); NaN gives 0.
double WrapLongitude(double lon);
// Zoom limited to [kMinZoom, kMaxZoom].
int ClampZoom(int zoom);
// Side of the world square at `zoom`, in pixels.
double WorldSize(int zoom);

// The world pixel of a position (latitude clamped, longitude wrapped).
TWorldPoint ToWorld(const TGeoPoint& p, int zoom);
// The position of a world pixel; x outside the world wraps, y is clamped to it.
TGeoPoint FromWorld(const TWorldPoint& w, int zoom);

// The tile holding a position.
TTileId TileAt(const TGeoPoint& p, int zoom);
// A tile column brought into [0, 2^zoom).
int WrapTileX(int x, int zoom);

// The tiles a viewport of width x height pixels centred on world pixel
// `center` shows.
TTileRange VisibleTiles(const TWorldPoint& center, int zoom, int width, int height);

// The largest zoom in [minZoom, maxZoom] at which `bounds` fits a viewport of
// width x height pixels less `margin` pixels on each side; minZoom when even
// that is too small.  A single point gives maxZoom.
int FitZoom(const TGeoBounds& bounds, int width, int height, int margin = 0,
            int minZoom = kMinZoom, int maxZoom = kMaxZoom);

// The world y of the viewport centre kept so that the map fills the viewport's
// height where the world is tall enough, else the world's middle.
double ClampCenterY(double y, int zoom, int height);

// The address of a tile from a template with the placeholders {z}, {x}, {y}
// (also written ${z}, ${x}, ${y}) and {s}, which becomes one of "a", "b", "c"
// chosen by the tile so that one tile always has one address.  x is wrapped.
QString ExpandTileUrl(const QString& urlTemplate, const TTileId& tile);

// One number per tile for hash tables: zoom, wrapped x and y.
uint64_t TileKey(const TTileId& tile);

}  // namespace mercator
}  // namespace tavrilon
