// Web-Mercator arithmetic of the map view: known points, tiles of a viewport,
// the zoom that fits an extent, and tile addresses.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "views/map/web_mercator.h"

namespace tavrilon {
namespace {

using namespace mercator;

// Checks the map arithmetic against values that can be worked out by hand. Positions become world
// pixels, where the world is a square of 256 times 2 to the power of the zoom, with x growing east
// from -180 and y growing south from the north limit. Tiles, viewport ranges and fitting zooms all
// build on that square. Longitude wraps around and latitude stops at the limit, and this
// difference returns throughout the cases.
TEST(MapMercator, KnownPointsToWorldPixels) {
  struct Case {
    const char* what;
    TGeoPoint p;
    int zoom;
    double x, y;
  } cases[] = {
      {"origin at zoom 0 is the middle of the only tile", {0, 0}, 0, 128, 128},
      {"origin at zoom 1", {0, 0}, 1, 256, 256},
      {"north-west corner of the world", {kMaxLatitude, -180}, 0, 0, 0},
      {"latitude past the limit is clamped", {89.9, 0}, 3, 1024, 0},
      {"south limit", {-90, 0}, 2, 512, 1024},
      {"+180 wraps onto -180", {0, 180}, 0, 0, 128},
      {"540 wraps onto -180", {0, 540}, 0, 0, 128},
      {"-190 wraps onto 170", {0, -190}, 0, 256.0 * 350 / 360, 128},
      {"NaN gives the origin", {std::nan(""), std::nan("")}, 0, 128, 128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TWorldPoint w = ToWorld(c.p, c.zoom);
    EXPECT_NEAR(w.x, c.x, 1e-6);
    EXPECT_NEAR(w.y, c.y, 1e-6);
  }
}

// A tile number is the world pixel divided by 256 and rounded down. The south pole needs care: at
// zoom 3 its y is 2048, which would give row 8, while the last of the eight rows is 7.
TEST(MapMercator, TilesOfKnownPlaces) {
  struct Case {
    const char* what;
    TGeoPoint p;
    TTileId tile;
  } cases[] = {
      {"Paris at zoom 14", {48.85904, 2.294297}, {14, 8296, 5636}},
      {"Sydney at zoom 10 (south-east)", {-33.8568, 151.2153}, {10, 942, 614}},
      {"Rio de Janeiro at zoom 12 (south-west)", {-22.9519, -43.2105}, {12, 1556, 2316}},
      {"the south pole lies in the last row", {-90, 0}, {3, 4, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(TileAt(c.p, c.tile.z), c.tile);
  }
  // A zoom above the largest is lowered to it. Position 0, 0 is the corner where the four middle
  // tiles meet and belongs to the one south-east of it, hence half the number of tiles in both
  // directions.
  const TTileId clamped{kMaxZoom, 1 << (kMaxZoom - 1), 1 << (kMaxZoom - 1)};
  EXPECT_EQ(TileAt({0, 0}, 25), clamped);
}

TEST(MapMercator, WorldPixelsBackToPositions) {
  // The points lie inside the limits, since a clamped latitude or a longitude of +180 would not
  // come back as it went in.
  const TGeoPoint points[] = {{48.85904, 2.294297}, {-33.8568, 151.2153}, {-22.9519, -43.2105},
                              {84.9, -179.9}, {0, 0}};
  for (int zoom : {0, 5, 14, 19}) {
    for (const TGeoPoint& p : points) {
      const TGeoPoint back = FromWorld(ToWorld(p, zoom), zoom);
      EXPECT_NEAR(back.lat, p.lat, 1e-9) << zoom;
      EXPECT_NEAR(back.lon, p.lon, 1e-9) << zoom;
    }
  }
  // Outside the world: x wraps, y stops at the edge.
  const TGeoPoint east = FromWorld({256 + 64, -50}, 0);
  // At zoom 0 the world is 256 wide, so x 320 wraps to 64, a quarter of the way from -180, which
  // is -90.
  EXPECT_NEAR(east.lon, -90, 1e-9);
  EXPECT_NEAR(east.lat, kMaxLatitude, 1e-9);
  EXPECT_NEAR(FromWorld({0, 1e9}, 0).lat, -kMaxLatitude, 1e-9);
}

// Zoom 2 has four columns, and the result must lie in 0 to 3 for negative columns too; a plain
// remainder of -9 would be -1 instead of 3. Keys use the wrapped column, so repeated copies of the
// world share a tile, while zoom, column and row each still make a difference.
TEST(MapMercator, WrapsTileColumns) {
  EXPECT_EQ(WrapTileX(-1, 2), 3);
  EXPECT_EQ(WrapTileX(4, 2), 0);
  EXPECT_EQ(WrapTileX(-9, 2), 3);
  EXPECT_EQ(WrapTileX(5, 0), 0);
  EXPECT_NE(TileKey({3, 1, 2}), TileKey({3, 2, 1}));
  EXPECT_EQ(TileKey({3, -1, 2}), TileKey({3, 7, 2}));
  EXPECT_NE(TileKey({2, 1, 1}), TileKey({3, 1, 1}));
}

// The range runs from the tile under the left or top edge to the last one the view reaches, both
// included. A width of 514 around 256 spans -1 to 513 and so touches columns -1 to 2. Columns are
// left unwrapped so that each keeps its place on the screen, while rows are cut off at the world's
// edge.
TEST(MapMercator, TilesOfAViewport) {
  struct Case {
    const char* what;
    TWorldPoint center;
    int zoom, width, height;
    int x0, x1, y0, y1;
  } cases[] = {
      {"the one tile of zoom 0", {128, 128}, 0, 256, 256, 0, 0, 0, 0},
      {"edges on tile borders take no extra tile", {256, 256}, 1, 512, 512, 0, 1, 0, 1},
      {"one pixel over a border takes the next", {256, 256}, 1, 514, 512, -1, 2, 0, 1},
      {"world narrower than the view repeats sideways, not up and down", {128, 128}, 0, 600, 300,
       -1, 1, 0, 0},
      {"across the 180th meridian", {0, 2048}, 4, 640, 480, -2, 1, 7, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TTileRange r = VisibleTiles(c.center, c.zoom, c.width, c.height);
    EXPECT_EQ(r.z, c.zoom);
    EXPECT_EQ(r.x0, c.x0);
    EXPECT_EQ(r.x1, c.x1);
    EXPECT_EQ(r.y0, c.y0);
    EXPECT_EQ(r.y1, c.y1);
  }
  // A view without width has no tiles, and the count must then be 0 rather than something worked
  // out from the bounds.
  EXPECT_TRUE(VisibleTiles({128, 128}, 0, 0, 100).Empty());
  EXPECT_EQ(VisibleTiles({128, 128}, 0, 0, 100).Count(), 0);
}

// The largest zoom is sought at which the extent fits into the view less the margin on each side.
// At zoom 12 the city measures about 583 by 443 pixels: it fits 640 by 480, but margins of 20
// leave only 440 in height, so zoom 11 is taken. An exact fit counts, and the result stays between
// the two zoom limits even if nothing fits.
TEST(MapMercator, ZoomThatFitsBounds) {
  const TGeoBounds paris{{48.80, 2.20}, {48.90, 2.40}};
  const TGeoBounds world{{-kMaxLatitude, -180}, {kMaxLatitude, 180}};
  struct Case {
    const char* what;
    TGeoBounds bounds;
    int width, height, margin, minZoom, maxZoom;
    int zoom;
  } cases[] = {
      {"a city with margins", paris, 640, 480, 20, kMinZoom, kMaxZoom, 11},
      {"the same without margins", paris, 640, 480, 0, kMinZoom, kMaxZoom, 12},
      {"corners in any order", {paris.northEast, paris.southWest}, 640, 480, 0, 0, 19, 12},
      {"a tall extent is limited by the height", {{0, 0}, {60, 10}}, 640, 480, 0, 0, 19, 3},
      {"the whole world in one tile", world, 256, 256, 0, 0, 19, 0},
      {"the whole world exactly in four", world, 512, 512, 0, 0, 19, 1},
      {"margins too large for the world in four", world, 512, 512, 1, 0, 19, 0},
      {"a single point gets the largest zoom", {{10, 10}, {10, 10}}, 640, 480, 0, 0, 17, 17},
      {"nothing fits: the smallest zoom", world, 100, 100, 0, 2, 19, 2},
      {"no room at all: the smallest zoom", paris, 30, 30, 20, 1, 19, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FitZoom(c.bounds, c.width, c.height, c.margin, c.minZoom, c.maxZoom), c.zoom);
  }
}

// At zoom 2 the world is 1024 high and half the view is 240, so the centre may lie between 240 and
// 784.
TEST(MapMercator, CentreKeepsTheMapFillingTheView) {
  EXPECT_EQ(ClampCenterY(10, 0, 480), 128);      // world lower than the view: its middle
  EXPECT_EQ(ClampCenterY(0, 2, 480), 240);       // no grey band above the north edge
  EXPECT_EQ(ClampCenterY(1000, 2, 480), 784);    // nor below the south edge
  EXPECT_EQ(ClampCenterY(500, 2, 480), 500);
}

// The column is wrapped before it is put in, so -1 at zoom 2 becomes 3. The subdomain depends on
// the tile alone, which gives a tile the same address each time.
TEST(MapMercator, ExpandsTileUrlTemplates) {
  struct Case {
    const char* what;
    const char* urlTemplate;
    TTileId tile;
    const char* url;
  } cases[] = {
      {"standard template", "https://tile.openstreetmap.org/{z}/{x}/{y}.png", {14, 8296, 5636},
       "https://tile.openstreetmap.org/14/8296/5636.png"},
      {"dollar placeholders", "https://t.example/${z}/${x}/${y}.png", {3, 1, 2},
       "https://t.example/3/1/2.png"},
      {"subdomain by tile: a", "https://{s}.t.example/{z}/{x}/{y}.png", {2, 0, 0},
       "https://a.t.example/2/0/0.png"},
      {"subdomain by tile: b", "https://{s}.t.example/{z}/{x}/{y}.png", {2, 1, 0},
       "https://b.t.example/2/1/0.png"},
      {"subdomain by tile: c", "https://{s}.t.example/{z}/{x}/{y}.png", {2, 1, 1},
       "https://c.t.example/2/1/1.png"},
      {"column wrapped", "file:///tiles/{z}/{x}/{y}.png", {2, -1, 3}, "file:///tiles/2/3/3.png"},
      {"placeholders repeated and reordered", "/{y}/{x}/{z}/{z}", {1, 0, 1}, "/1/0/1/1"},
      {"no placeholders", "file:///one.png", {5, 3, 4}, "file:///one.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ExpandTileUrl(QString::fromUtf8(c.urlTemplate), c.tile).toStdString(), c.url);
  }
}

// The corners are given north-east first and must come out sorted. The centre is the plain mean of
// the degrees, 45 between 40 and 50, not the middle in world pixels.
TEST(MapMercator, BoundsFromCornersAndCentre) {
  const TGeoBounds b = TGeoBounds::FromCorners({50, 10}, {40, -10});
  EXPECT_EQ(b.southWest, (TGeoPoint{40, -10}));
  EXPECT_EQ(b.northEast, (TGeoPoint{50, 10}));
  EXPECT_EQ(b.Center(), (TGeoPoint{45, 0}));
}

}  // namespace
}  // namespace tavrilon
