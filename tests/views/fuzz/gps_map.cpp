// Fuzz target for positions from GPS lines and what the map makes of them: the
// decimal position of a line, the external map command formatted from the
// stored "GPSMapCommand", the Web-Mercator tile arithmetic and the stored tile
// URL template.  Beyond "no crash": a position survives world pixels and back
// (latitude clamped, longitude wrapped), tiles and tile ranges stay inside the
// world, a fitted zoom stays inside its limits, a map command keeps its
// program and has no "," and no empty or blank argument, a template without
// placeholders is its own address and one with them gets the tile's numbers.
#include <QString>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/exceptions.h"
#include "foundation/gps_text.h"
#include "fuzz_support.h"
#include "views/map/web_mercator.h"
#include "views/score/score_logic.h"

using namespace tavrilon;
using namespace tavrilon::fuzz;
namespace m = tavrilon::mercator;

namespace {

double LonDistance(double a, double b) {
  double d = std::fmod(std::fabs(a - b), 360.0);
  return std::min(d, 360.0 - d);
}

void MapOf(const TGeoPoint& p, const TGeoPoint& other, FuzzInput& in) {
  const int zoom = m::ClampZoom(in.Byte());
  const double size = m::WorldSize(zoom);
  const TWorldPoint w = m::ToWorld(p, zoom);
  const double slack = size * 1e-9;  // the latitude limit's rounding
  FUZZ_CHECK(w.x >= 0 && w.x <= size && w.y >= -slack && w.y <= size + slack);
  const TGeoPoint q = m::FromWorld(w, zoom);
  FUZZ_CHECK(std::fabs(q.lat - m::ClampLatitude(p.lat)) < 1e-6);
  FUZZ_CHECK(LonDistance(q.lon, m::WrapLongitude(p.lon)) < 1e-6);
  const TTileId t = m::TileAt(p, zoom);
  const int n = 1 << zoom;
  FUZZ_CHECK(t.z == zoom && t.x >= 0 && t.x < n && t.y >= 0 && t.y < n);
  FUZZ_CHECK(m::TileKey(t) == m::TileKey(TTileId{zoom, t.x + n, t.y}));

  // The viewport around the position, moved as far as a drag moves it.
  const int width = 1 + in.Word() % 4000, height = 1 + in.Word() % 4000;
  const TWorldPoint c{w.x + static_cast<int16_t>(in.Word()), m::ClampCenterY(w.y + static_cast<int16_t>(in.Word()), zoom, height)};
  const TTileRange r = m::VisibleTiles(c, zoom, width, height);
  FUZZ_CHECK(r.z == zoom);
  if (!r.Empty()) {
    FUZZ_CHECK(r.y0 >= 0 && r.y1 < n);
    FUZZ_CHECK(r.x1 - r.x0 + 1 <= width / m::kTileSize + 2 && r.y1 - r.y0 + 1 <= height / m::kTileSize + 2);
  }
  const int minZoom = in.Byte() % 25 - 2, maxZoom = in.Byte() % 25 - 2;
  const int margin = in.Byte();
  const int fit = m::FitZoom(TGeoBounds::FromCorners(p, other), width, height, margin, minZoom, maxZoom);
  FUZZ_CHECK(fit >= m::kMinZoom && fit <= m::kMaxZoom);

  // The stored tile URL template.
  const QString stored = QString::fromUtf8(in.PieceText().c_str());
  const QString url = m::ExpandTileUrl(stored, t);
  if (!stored.contains(QLatin1Char('{'))) FUZZ_CHECK(url == stored);
  QString plain = stored;
  plain.remove(QLatin1Char('{')).remove(QLatin1Char('}')).remove(QLatin1Char('$'));
  const QString numbered = m::ExpandTileUrl(plain + "/{z}/{x}/{y}.png", TTileId{zoom, t.x - n, t.y});
  FUZZ_CHECK(numbered == plain + QStringLiteral("/%1/%2/%3.png").arg(zoom).arg(t.x).arg(t.y));
}

void MapCommand(const std::string& command, double lat, double lon) {
  TGpsMapCommand c;
  try {
    c = GpsMapCommandLine(command, lat, lon);
  } catch (const EConvertError&) {
    return;  // a format that does not take two numbers
  }
  const size_t blank = command.find(' ');
  if (blank != std::string::npos) {
    FUZZ_CHECK(c.program == command.substr(0, blank));  // the program as it stands
  } else {
    FUZZ_CHECK(c.program.find(',') == std::string::npos && c.arguments.empty());
    if (command.find('%') == std::string::npos) {
      std::string program = command;
      for (char& ch : program)
        if (ch == ',') ch = '.';
      FUZZ_CHECK(c.program == program);
    }
  }
  for (const std::string& a : c.arguments) FUZZ_CHECK(!a.empty() && a.find(' ') == std::string::npos && a.find(',') == std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  const std::string line = in.PieceText(), otherLine = in.PieceText(), command = in.PieceText();
  (void)GpsPositionText(line, true);
  (void)GpsPositionText(line, false);
  (void)GpsSpeedText(line);
  double lat = 0, lon = 0, lat2 = 0, lon2 = 0;
  const bool read = GpsDecimalPosition(line, lat, lon);
  if (read) FUZZ_CHECK(std::isfinite(lat) && std::isfinite(lon));
  if (!GpsDecimalPosition(otherLine, lat2, lon2)) lat2 = lat, lon2 = lon;
  if (!read) {
    // Any position the arithmetic may meet.
    lat = static_cast<int32_t>(in.Long()) / 1e6;
    lon = static_cast<int32_t>(in.Long()) / 1e6;
  }
  MapCommand(command, lat, lon);
  MapOf(TGeoPoint{lat, lon}, TGeoPoint{lat2, lon2}, in);
  return 0;
}
