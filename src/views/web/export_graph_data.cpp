#include "views/web/export_graph_data.h"

#include <optional>
#include <QString>
#include <QXmlStreamWriter>

#include <sys/mman.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "foundation/debug_output.h"
#include "foundation/user_locale.h"
#include "views/web/web_request.h"

namespace tavrilon {

namespace {

// "%.2f" of a measurement: its hundredths as an integer (the values are
// tenths, so nothing is lost); other magnitudes go the general way.
char* PutHundredths(char* p, char* end, double v) {
  const double h = std::nearbyint(v * 100.0);
  if (!(std::abs(h) < 1e15)) return std::to_chars(p, end, v, std::chars_format::fixed, 2).ptr;
  auto n = static_cast<long long>(h);
  if (n < 0) {
    *p++ = '-';
    n = -n;
  }
  p = std::to_chars(p, end, n / 100).ptr;
  *p++ = '.';
  *p++ = char('0' + n % 100 / 10);
  *p++ = char('0' + n % 10);
  return p;
}

// A number in C format: "%.<decimals>f" without the locale.
void AppendFixed(std::string& out, double v, int decimals) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  out.append(buf, r.ptr);
}

bool ReadNumber(std::string_view text, double& out) {
  if (text.empty()) return false;
  if (text.front() == '+') text.remove_prefix(1);
  const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  return r.ec == std::errc() && r.ptr == text.data() + text.size() && std::isfinite(out);
}

bool ReadDigits(std::string_view text, int& out) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  std::from_chars(text.data(), text.data() + text.size(), out);
  return true;
}

// "yyyy-mm-dd hh:nn:ss".
bool ReadGpsDateTime(std::string_view s, TDateTime& out) {
  if (s.size() != 19 || s[4] != '-' || s[7] != '-' || s[10] != ' ' || s[13] != ':' || s[16] != ':') return false;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
  if (!ReadDigits(s.substr(0, 4), y) || !ReadDigits(s.substr(5, 2), mo) || !ReadDigits(s.substr(8, 2), d) ||
      !ReadDigits(s.substr(11, 2), h) || !ReadDigits(s.substr(14, 2), mi) || !ReadDigits(s.substr(17, 2), se))
    return false;
  TDateTime date = 0, time = 0;
  if (!TryEncodeDate(y, mo, d, date) || !TryEncodeTime(h, mi, se, 0, time)) return false;
  out = date + time;
  return true;
}

// A text of many megabytes is written once into memory fresh from the system:
// in pages of 4 KiB every 4 KiB costs a page fault, which takes longer than
// writing the lines.  The reserved room is offered for large pages, where the
// system has them on request (the text itself is unchanged).
void AskForLargePages(std::string& out) {
#ifdef MADV_HUGEPAGE
  constexpr uintptr_t kLarge = uintptr_t(2) << 20;
  if (out.capacity() < 2 * kLarge) return;
  const uintptr_t from = (reinterpret_cast<uintptr_t>(out.data()) + kLarge - 1) & ~(kLarge - 1);
  const uintptr_t to = (reinterpret_cast<uintptr_t>(out.data()) + out.capacity()) & ~(kLarge - 1);
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
  (void)out;
#endif
}

void AppendDigits(std::string& out, int v, int width) {
  char buf[12];
  for (int i = width - 1; i >= 0; --i, v /= 10) buf[i] = char('0' + v % 10);
  out.append(buf, size_t(width));
}

// "yyyy-mm-dd hh:nn:ss", or the date alone at midnight.  Rows come in runs of
// one time: the last text is kept.
class TSensorTimeText {
 public:
  const std::string& Of(TDateTime t) {
    if (t == last_ && !text_.empty()) return text_;
    last_ = t;
    const DateTimeParts p = DecodeDateTime(t);
    text_.clear();
    AppendDigits(text_, p.year, 4);
    text_ += '-';
    AppendDigits(text_, p.month, 2);
    text_ += '-';
    AppendDigits(text_, p.day, 2);
    if (p.hour == 0 && p.minute == 0 && p.second == 0 && p.msec == 0) return text_;
    text_ += ' ';
    AppendDigits(text_, p.hour, 2);
    text_ += ':';
    AppendDigits(text_, p.minute, 2);
    text_ += ':';
    AppendDigits(text_, p.second, 2);
    return text_;
  }

 private:
  TDateTime last_ = 0;
  std::string text_;
};

struct TPosition {
  TGPSRecord gps;
  TDateTime itemTime = 0;
};

// The readable positions of the data set, in order.
std::vector<TPosition> Positions(TDataSet& data) {
  std::vector<TPosition> out;
  for (TDataSet::TReader r(data, 0); !r.AtEnd(); r.Next()) {
    if (r.Type() != DAT_PositionData) continue;
    TPosition pos;
    if (!ParseGPSText(pos.gps, r.Item().Data().ToString())) continue;
    pos.itemTime = r.Timestamp();
    out.push_back(pos);
  }
  return out;
}

std::string Tuple(const TGPSRecord& g) {
  std::string s;
  AppendFixed(s, g.Longitude, 8);
  s += ',';
  AppendFixed(s, g.Latitude, 8);
  return s;
}

void WritePlacemark(QXmlStreamWriter& w, const char* name, const TPosition* pos) {
  if (!pos) {
    w.writeEmptyElement("Placemark");
    return;
  }
  w.writeStartElement("Placemark");
  w.writeTextElement("name", name);
  w.writeTextElement("description", QString::fromStdString(DateTimeToStr(pos->itemTime)));
  w.writeStartElement("Timestamp");
  const DateTimeParts p = DecodeDateTime(pos->gps.Time);
  char when[40];
  std::snprintf(when, sizeof when, "%04d-%02d-%02dT%02d:%02d:%02dZ", p.year, p.month, p.day, p.hour, p.minute,
                p.second);
  w.writeTextElement("when", when);
  w.writeEndElement();
  w.writeStartElement("Point");
  w.writeTextElement("coordinates", QString::fromStdString(Tuple(pos->gps)));
  w.writeEndElement();
  w.writeEndElement();
}

bool HasPrefix(const TTRWebServerModule& server, const std::string& prefix) {
  const std::string lower = QString::fromStdString(prefix + "/").toLower().toStdString();
  for (const TResourceReg& reg : *server.Registry())
    for (const TResourceInfo& r : reg.Resources)
      if (QString::fromStdString(r.URI).toLower().toStdString().rfind(lower, 0) == 0) return true;
  return false;
}

}  // namespace

std::optional<double> ParseGPSCoordinate(std::string_view text, size_t& p) {
  const size_t c = text.find(',', p);
  if (c == std::string_view::npos || c == p) return std::nullopt;
  const char h = text[c - 1];
  const int sign = h == 'N' || h == 'E' ? 1 : h == 'S' || h == 'W' ? -1 : 0;
  const size_t degreeDigits = h == 'E' || h == 'W' ? 3 : 2;
  const size_t start = p;
  p = c + 1;
  if (sign == 0 || c - 1 < start + degreeDigits) return std::nullopt;
  int degrees = 0;
  double minutes = 0;
  if (!ReadDigits(text.substr(start, degreeDigits), degrees) ||
      !ReadNumber(text.substr(start + degreeDigits, c - 1 - start - degreeDigits), minutes) || minutes < 0 ||
      minutes >= 60)
    return std::nullopt;
  return (degrees + minutes / 60.0) * sign;
}

bool ParseGPSText(TGPSRecord& record, std::string_view text) {
  bool position = false;
  size_t p = 0;
  while (p + 1 < text.size()) {
    if (text[p] == '$') {
      ++p;
      if (text[p] == 'P') {
        p += 8;
        if (p >= text.size()) return false;
        const auto lat = ParseGPSCoordinate(text, p);
        if (!lat) return false;
        const auto lon = ParseGPSCoordinate(text, p);
        if (!lon || std::abs(*lat) > 90 || std::abs(*lon) > 180) return false;
        record.Latitude = *lat;
        record.Longitude = *lon;
        position = true;
      } else if (text[p] == 'S') {
        double speed = 0;
        if (!ReadNumber(text.substr(p + 1, text.size() - p - 2), speed)) return false;
        record.Speed = speed;
        break;
      }
    } else if (text[p] == 'T') {
      if (!ReadGpsDateTime(text.substr(p + 1, 19), record.Time)) return false;
      p += 20;
    } else {
      ++p;
    }
  }
  return position;
}

namespace {

// Whose a temperature or humidity item is, read as the data window reads it:
// a value that follows a sensor id is that external sensor's (the id holds
// for the next value; a temperature of a sensor that was never defined is
// dropped and leaves the id for the next one), any other value the logger's
// own.
class TSensorOwner {
 public:
  // -1 for the logger's own sensor, else the external sensor's index; nothing
  // for other items and dropped values.
  std::optional<int> Of(TDataSet::TReader& r, TDataItemType type) {
    if (type == DAT_SensorID) {
      int64_t id = -1;
      r.Integer(id);
      sensor_ = int(id);
      return std::nullopt;
    }
    if (type == DAT_SensorDef) {
      if (sensor_ >= 0) defined_ = std::max<int64_t>(defined_, int64_t(sensor_) + 1);
      return std::nullopt;
    }
    if (type != DAT_TempData && type != DAT_HumidData) return std::nullopt;
    if (sensor_ < 0) return -1;
    if (type == DAT_TempData && sensor_ >= defined_) return std::nullopt;
    const int of = sensor_;
    sensor_ = -1;
    return of;
  }

 private:
  int sensor_ = -1;      // the external sensor the next value belongs to
  int64_t defined_ = 0;  // external sensors 0 .. defined_ - 1 are defined
};

}  // namespace

std::string SensorTableText(TDataSet& data) {
  std::string out = "Date,Temp,Humidity\r\n";
  // About one line of 30 characters per measurement item: grown once.
  out.reserve(size_t(data.Count()) * 16);
  AskForLargePages(out);
  TSensorTimeText times;
  struct TPending {
    bool set = false;
    TDateTime time = 0;
    double value = 0;
  } temp, humid;
  // One line is put together in a buffer and appended whole.
  const auto line = [&out, &times](TDateTime t, const double* temperature, const double* humidity) {
    char buf[160];
    const std::string& time = times.Of(t);
    char* p = std::copy(time.begin(), time.end(), buf);
    char* const end = buf + sizeof buf - 4;
    *p++ = ',';
    if (temperature) p = PutHundredths(p, end, *temperature);
    *p++ = ',';
    if (humidity) p = PutHundredths(p, end, *humidity);
    *p++ = '\r';
    *p++ = '\n';
    out.append(buf, size_t(p - buf));
  };
  const auto flush = [&] {
    if (temp.set && humid.set && temp.time == humid.time) {
      line(temp.time, &temp.value, &humid.value);
    } else if (temp.set && humid.set && humid.time < temp.time) {
      line(humid.time, nullptr, &humid.value);
      line(temp.time, &temp.value, nullptr);
    } else {
      if (temp.set) line(temp.time, &temp.value, nullptr);
      if (humid.set) line(humid.time, nullptr, &humid.value);
    }
    temp.set = humid.set = false;
  };
  // The table holds one sensor: the logger's own where the recording has its
  // values, else the first external one that has a temperature (a logger with
  // external sensors only).  Several sensors in the table's two series would
  // make a comb of them.
  // -1: the logger's own (also when no sensor has a value).
  int chosen = -1;
  {
    TSensorOwner owner;
    for (TDataSet::TReader r(data, 0); !r.AtEnd(); r.Next()) {
      const TDataItemType type = r.Type();
      const std::optional<int> of = owner.Of(r, type);
      if (!of) continue;
      if (*of < 0) {
        chosen = -1;
        break;
      }
      if (chosen < 0 && type == DAT_TempData) chosen = *of;
    }
  }
  TSensorOwner owner;
  for (TDataSet::TReader r(data, 0); !r.AtEnd(); r.Next()) {
    const TDataItemType type = r.Type();
    const std::optional<int> of = owner.Of(r, type);
    if (!of || *of != chosen) continue;
    TPending& pending = type == DAT_TempData ? temp : humid;
    if (pending.set) flush();
    double v = 0;
    if (!r.Number(v)) continue;
    pending = {true, r.Timestamp(), v};
  }
  flush();
  return out;
}

std::string RouteKmlText(TDataSet& data) {
  const std::vector<TPosition> positions = Positions(data);
  QByteArray text;
  QXmlStreamWriter w(&text);
  w.setAutoFormatting(true);
  w.setAutoFormattingIndent(2);
  w.writeStartDocument();
  w.writeStartElement("kml");
  w.writeAttribute("xmlns", "http://www.opengis.net/kml/2.2");
  w.writeStartElement("Document");
  w.writeTextElement("name", "Paths");
  w.writeTextElement("description", "Routedata");
  w.writeStartElement("Style");
  w.writeAttribute("id", "redFatLine");
  w.writeStartElement("LineStyle");
  w.writeTextElement("color", "ff0000ff");
  w.writeTextElement("width", "4");
  w.writeEndElement();
  w.writeStartElement("PolyStyle");
  w.writeTextElement("color", "ff0000ff");
  w.writeEndElement();
  w.writeEndElement();
  WritePlacemark(w, "Start", positions.empty() ? nullptr : &positions.front());
  WritePlacemark(w, "Stop", positions.empty() ? nullptr : &positions.back());
  w.writeStartElement("Placemark");
  w.writeTextElement("name", "Route");
  w.writeTextElement("description", "Route");
  w.writeTextElement("styleUrl", "#redFatLine");
  w.writeStartElement("LineString");
  w.writeTextElement("extrude", "1");
  w.writeTextElement("tessellate", "1");
  w.writeTextElement("altitudemode", "clampToGround");
  std::string coordinates;
  for (const TPosition& p : positions) {
    if (!coordinates.empty()) coordinates += '\n';
    coordinates += Tuple(p.gps);
  }
  w.writeTextElement("coordinates", QString::fromStdString(coordinates));
  w.writeEndElement();
  w.writeEndElement();
  w.writeEndElement();
  w.writeEndElement();
  w.writeEndDocument();
  return text.toStdString();
}

std::string PointArrayText(TDataSet& data) {
  std::string out = "var gpsarr = [\r\n";
  for (const TPosition& p : Positions(data)) {
    out += '[';
    const double seconds = std::nearbyint((p.gps.Time - 25569.0) * 86400.0);
    out += std::to_string(static_cast<long long>(seconds));
    out += ',';
    out += Tuple(p.gps);
    out += "],\r\n";
  }
  out += "];\r\n";
  return out;
}

TResourceReadProc MakeReader(IDataInterface data) {
  // Each document is made at its first request and then sent to every later
  // one without a copy: a page load or a reload asks for the same texts, and
  // the recording's items do not change while it is registered.
  struct Documents {
    std::mutex mutex[3];
    std::shared_ptr<const std::string> text[3];
  };
  auto documents = std::make_shared<Documents>();
  return MakeResourceReader([data, documents](const TResourceInfo& r, const TResourceCallbackInfo& info) {
    DebugOutputFmt("read exported: %s", r.Name);
    const int which = r.Name == "CSV" ? 0 : r.Name == "KML" ? 1 : r.Name == "JS" ? 2 : -1;
    if (which < 0) return false;
    info.Rsp.contentType = r.ContentType;
    // Requests for a document not yet made wait for the one making it.
    std::lock_guard lock(documents->mutex[which]);
    std::shared_ptr<const std::string>& text = documents->text[which];
    if (!text)
      text = std::make_shared<const std::string>(which == 0   ? SensorTableText(*data)
                                                 : which == 1 ? RouteKmlText(*data)
                                                              : PointArrayText(*data));
    info.Rsp.sharedBody = text;
    return true;
  });
}

TResourceReadProc RegisterExportResources(const std::string& prefix, IDataInterface data,
                                          TTRWebServerModule& server) {
  const TResourceList list = {{"CSV", prefix + "/sensordata.csv", "text/plain"},
                              {"KML", prefix + "/gpsdata.kml", "application/xml"},
                              {"JS", prefix + "/gpsdata.js", "application/javascript"}};
  return server.RegisterResources(list, MakeReader(std::move(data)), TTRWebServerModule::kBuiltinPrio);
}

void UnregisterExportResources(const TResourceReadProc& reader, TTRWebServerModule& server) {
  server.UnregisterResources(reader);
}

std::string FreeExportPrefix(const std::string& fileName, const TTRWebServerModule& server) {
  const size_t slash = fileName.find_last_of("/\\");
  const std::string name = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
  std::string prefix = "/" + name;
  for (int n = 2; HasPrefix(server, prefix); ++n) prefix = "/" + name + " (" + std::to_string(n) + ")";
  return prefix;
}

std::string ExportPageUrl(const std::string& prefix, const TTRWebServerModule& server) {
  return server.BaseUrl() + "/?" + EncodePathSegment(prefix.substr(prefix.empty() ? 0 : 1));
}

}  // namespace tavrilon
