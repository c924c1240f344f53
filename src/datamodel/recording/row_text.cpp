/*
 * Turns recorded entries into text: single values, export lines of separated columns, and a debug
 * listing. Both SaveTo forms walk rows of the store and let one TRowTextWriter append each row to
 * a buffer, which is written out in pieces of about 1 MiB. For the export the writer reads locale,
 * units and separator once, when it is made, and reuses date and time texts between rows. The
 * debug listing goes through TEntry::ToString instead, which reads the settings on each call. The
 * column order stands in both ExportHeaderLine and AppendExport, and the two must agree.
 */
#include "datamodel/recording/row_text.h"

#include <QDate>
#include <QLocale>
#include <QTime>

#include <charconv>
#include <cmath>
#include <ostream>
#include <unordered_map>

#include "datamodel/recording/acc_filter.h"
#include "foundation/config/user_file.h"
#include "foundation/debug_output.h"
#include "foundation/format.h"
#include "foundation/gps_text.h"
#include "foundation/tr_settings.h"
#include "foundation/unit_converters.h"
#include "foundation/user_locale.h"
#include "foundation/util.h"

namespace tavrilon {
namespace {

// ---- Small formatting helpers of the export (same output as the checked
// formatter's "%7.2f", "%5d", "%-11s" ...).

// The characters of a UTF-8 text (a column's width counts characters, not bytes).
int Characters(std::string_view s) {
  int n = 0;
  // Continuation bytes of UTF-8 have the form 10xxxxxx and are not counted, so a degree sign (C2
  // B0) counts as 1.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// A text wider than the column is kept whole, never cut; what follows it on the line then moves to
// the right.
void PadLeft(std::string& out, std::string_view s, int width) {
  for (int i = Characters(s); i < width; ++i) out += ' ';
  out += s;
}

void PadRight(std::string& out, std::string_view s, int width) {
  out += s;
  for (int i = Characters(s); i < width; ++i) out += ' ';
}

void Spaces(std::string& out, int n) { out.append(static_cast<size_t>(n), ' '); }

void Fixed(std::string& out, double v, int width, int prec) {
  if (!std::isfinite(v)) {
    PadLeft(out, std::isnan(v) ? "NAN" : (v < 0 ? "-INF" : "INF"), width);
    return;
  }
  // The largest double has 309 digits before the point; with the sign, the point and the two
  // decimals used here it still fits, so the result's error code is not looked at.
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, prec);
  PadLeft(out, std::string_view(buf, static_cast<size_t>(r.ptr - buf)), width);
}

void Int(std::string& out, long long v, int width) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  PadLeft(out, std::string_view(buf, static_cast<size_t>(r.ptr - buf)), width);
}

// Pure ASCII text is copied as it is; the first byte of 0x80 or above sends the whole text through
// AsciiOnly.
std::string Ascii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return AsciiOnly(s);
  return std::string(s);
}

bool Contains(std::string_view s, std::string_view what) { return s.find(what) != std::string_view::npos; }

// Lines of an extra entry without the position lines containing "$P".
std::vector<std::string_view> ShownLines(const TExtraRec& r) {
  // The views point into the strings of r, so the record must outlive the list and stay unchanged
  // while it is used.
  std::vector<std::string_view> lines;
  for (const auto& l : r.lines)
    if (!Contains(l, "$P")) lines.push_back(l);
  return lines;
}

// The list's comma text: items with blanks, control characters, commas or the
// quote character are quoted (the quote character of extra lines is the tab).
std::string CommaText(const std::vector<std::string_view>& lines, char quote) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) out += ',';
    std::string_view l = lines[i];
    bool needs = false;
    // Read as unsigned, because with a signed char the bytes of an accented letter would be
    // negative, compare below the blank and force quotes.
    for (unsigned char c : l)
      if (c <= ' ' || c == static_cast<unsigned char>(quote) || c == ',') needs = true;
    if (!needs) {
      out += l;
      continue;
    }
    out += quote;
    for (char c : l) {
      out += c;
      // A quote character inside the item is doubled, so a reader can tell it from the closing
      // one.
      if (c == quote) out += quote;
    }
    out += quote;
  }
  return out;
}

// Delimited text of the export: double quotes around lines with blanks, commas
// or quotes; tab characters removed.
std::string ExportExtraText(const std::vector<std::string_view>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) out += ',';
    // Tabs are dropped before the test for quoting, so an item whose only special character was a
    // tab comes out bare.
    std::string item;
    for (char c : lines[i])
      if (c != '\t') item += c;
    bool needs = item.find_first_of(" ,\"") != std::string::npos;
    if (!needs) {
      out += item;
      continue;
    }
    // The item a "b" comes out as "a ""b""".
    out += '"';
    for (char c : item) {
      out += c;
      if (c == '"') out += '"';
    }
    out += '"';
  }
  return out;
}

// An id of 0 means that no sensor is named, and adds nothing.
std::string SensorText(int32_t id) { return id != 0 ? Fmt(" [%d]", id) : std::string(); }

// Several bits may be set at once; the first match in this order wins, so a reset hides the other
// states. Each text is exactly 11 characters long, the width of its column, which is why callers
// add no padding.
const char* StateText(TDEStatusBits b) {
  if (b & DEBit(TDEStatusBit::DE_sbReset)) return "RESET      ";
  if (b & DEBit(TDEStatusBit::DE_sbUpsideDown)) return "Upside down";
  if (b & DEBit(TDEStatusBit::DE_sbVibration)) return "Vibration  ";
  if (b & DEBit(TDEStatusBit::DE_sbNormal)) return "Normal     ";
  return "           ";
}

// The set bit holds the state after a change, so the state before it is the opposite: set and
// changed together give "Open -> Closed". Without the valid bit the other two are ignored and the
// text is empty.
std::string SwitchText(TDEStatusBits b) {
  if (!(b & DEBit(TDEStatusBit::DE_ibValid))) return {};
  const bool closed = b & DEBit(TDEStatusBit::DE_ibSet);
  std::string state = closed ? "Closed" : "Open";
  if (b & DEBit(TDEStatusBit::DE_ibChanged)) return std::string(closed ? "Open" : "Closed") + " -> " + state;
  return state;
}

// Values are stored in tenths: 215 becomes 21.5 before the converter turns it into the user's
// unit.
double TempShown(int16_t tenths) { return TempConverter()->ConvertNumber(tenths / 10.0); }
// Raw mode shows the stored number itself; otherwise it counts tenths, so 455 is shown as 45.5.
double MoistShown(int16_t v) { return TTRSettings::RawRh ? static_cast<double>(v) : v / 10.0; }
double PressureShown(int16_t v) { return PressureConverter()->ConvertNumber(static_cast<double>(v)); }

}  // namespace

// ------------------------------------------------------------- text forms

std::string TEntry::ToString(TEntryStringFormat fmt) const {
  if (!*this) return {};
  const std::string& sep = TTRSettings::DataSeparator;
  switch (kind_) {
    case TValidTypes::dsACC: {
      const int32_t g = store_->GScaleFact;
      // The scale is the divisor for all three axes; without one there is no value to show.
      if (g == 0) return {};
      const TAccRec& a = store_->Acc()[index_];
      const double gd = g;
      // Argument 0 is the separator, named again after each value; the values count from 1. The
      // line thus ends with a separator, as the other export forms do, so that columns can simply
      // be joined.
      if (fmt == TEntryStringFormat::sfExport)
        return Fmt("%1:7.2f%0:s%2:5d%0:s%3:7.2f%0:s%4:5d%0:s%5:7.2f%0:s%6:5d%0:s", sep, a.x / gd, a.x_tid, a.y / gd,
                   a.y_tid, a.z / gd, a.z_tid);
      if (fmt == TEntryStringFormat::sfDebug)
        return Fmt("ACC: %d ms, Max %f (%f;%f;%f) G, Times: (%d,%d,%d) ms", a.length, a.max / gd, a.x / gd, a.y / gd,
                   a.z / gd, a.x_tid, a.y_tid, a.z_tid);
      // An entry of several numbers has no plain form, so its class name is given instead.
      return ClassName();
    }
    case TValidTypes::dsTEMP: {
      const TScalarRec& r = store_->Temp()[index_];
      const double v = TempShown(r.value);
      if (fmt == TEntryStringFormat::sfPlain) return LocalizeDecimalPoint(FloatToStr(v));
      if (fmt == TEntryStringFormat::sfExport) return Fmt("%6.2f%s", v, sep);
      return Fmt("TEMP%s: %f%s", SensorText(r.sensor), v, TemperatureUnitText(TTRSettings::TemperatureUnit));
    }
    case TValidTypes::dsMOIST: {
      const TScalarRec& r = store_->Moist()[index_];
      const double v = MoistShown(r.value);
      if (fmt == TEntryStringFormat::sfPlain) return LocalizeDecimalPoint(FloatToStr(v));
      if (fmt == TEntryStringFormat::sfExport) return Fmt("%6.2f%s", v, sep);
      return Fmt("HUMID%s: %f%%", SensorText(r.sensor), v);
    }
    case TValidTypes::dsPRESSURE: {
      const TScalarRec& r = store_->Pressure()[index_];
      const double v = PressureShown(r.value);
      auto conv = PressureConverter();
      if (fmt == TEntryStringFormat::sfPlain) return Fmt(conv->GetFormatString("1"), v);
      if (fmt == TEntryStringFormat::sfExport) return Fmt(conv->GetFormatString("6") + "%s", v, sep);
      return Fmt("PRESSURE: %f %s", v, PressureUnitText(TTRSettings::PressureUnit));
    }
    case TValidTypes::dsANGLE: {
      const TAngleRec& r = store_->Angle()[index_];
      if (fmt == TEntryStringFormat::sfExport) return Fmt("%1:5d%0:s%2:5d%0:s%3:5d%0:s", sep, r.x, r.y, r.z);
      if (fmt == TEntryStringFormat::sfDebug) return Fmt("ANGLE: %d°,%d°,%d°", r.x, r.y, r.z);
      return ClassName();
    }
    case TValidTypes::dsBITS: {
      const TDEStatusBits b = store_->Bits()[index_].bits;
      // StateText brings its own width, while the switch text is padded here to 11.
      if (fmt == TEntryStringFormat::sfExport)
        return std::string(StateText(b)) + sep + Fmt("%-11s%s", SwitchText(b), sep);
      if (fmt == TEntryStringFormat::sfDebug) {
        std::string s = "BITS:";
        for (int i = 0; i <= static_cast<int>(TDEStatusBit::DE_sbNormal); ++i)
          if (b & (1u << i)) s += " " + std::string(TVEEnum<TDEStatusBit>::ToStr(static_cast<TDEStatusBit>(i)));
        return s;
      }
      return ClassName();
    }
    case TValidTypes::dsEXTRA: {
      // Position lines are left out here; AppendExport shows them in the GPS columns.
      const auto lines = ShownLines(store_->Extra()[index_]);
      // With no line left to show, the text is five blanks, the width of the "Extra" column, and
      // the separator.
      if (lines.empty()) return Fmt("%1:5s%0:s", sep, "");
      if (fmt == TEntryStringFormat::sfPlain) return CommaText(lines, '\t');
      if (fmt == TEntryStringFormat::sfExport) return ExportExtraText(lines) + sep;
      return "EXTRA: " + CommaText(lines, '\t');
    }
    default:
      return ClassName();
  }
}

// ------------------------------------------------------------ header line

std::string ExportHeaderLine(const std::string& separator) {
  // The separator is part of the format: a "%" in it stands for itself.
  std::string sep;
  for (char c : separator) {
    sep += c;
    if (c == '%') sep += '%';
  }
  // Twenty fields stand here for the twenty titles below, in the same order; a new column needs
  // both, and its place in AppendExport. Date and time share one column, so only a blank stands
  // between them.
  const std::string fmt = "%-10s %-8s" + sep + "%-7s" + sep + "%-5s" + sep + "%-7s" + sep + "%-5s" + sep + "%-7s" +
                          sep + "%-5s" + sep + "%-6s" + sep + "%-6s" + sep + "%-11s" + sep + "%-11s" + sep + "%-5s" +
                          sep + "%-5s" + sep + "%-5s" + sep + "%-5s" + sep + "%-11s" + sep + "%-10s" + sep + "%-10s" +
                          sep + "%-5s" + sep + "\r\n";
  return Format(fmt, {"Date", "Time", "Acc X", "Len X", "Acc Y", "Len Y", "Acc Z", "Len Z", "Temp", "Humid",
                      "Tilt/Reset", "Ext. switch", "Ang X", "Ang Y", "Ang Z", "Extra", "Ext. sensor", "Gps",
                      "Gps speed", "Pressure"});
}

std::string EntryDateTimeText(TDateTime t) {
  const DateTimeParts p = DecodeDateTime(t);
  // Year 0 stands for a missing time and gives an empty text.
  if (p.year == 0) return {};
  const QLocale locale = UserTimeLocale();
  std::string s = locale.toString(QDate(p.year, p.month, p.day), QLocale::ShortFormat).toStdString();
  // A time of exactly midnight is shown as the date alone.
  if (p.hour == 0 && p.minute == 0 && p.second == 0 && p.msec == 0) return s;
  // The long time format carries the time zone as the letter t, which is taken out. Text between
  // apostrophes is literal, so a t in there stays; trimmed() then removes the blank that the zone
  // leaves at an end.
  QString f = locale.timeFormat(QLocale::LongFormat), tf;
  bool quoted = false;
  for (QChar c : f) {
    if (c == QLatin1Char('\'')) quoted = !quoted;
    if (!quoted && c == QLatin1Char('t')) continue;
    tf += c;
  }
  return s + " " + locale.toString(QTime(p.hour, p.minute, p.second, p.msec), tf.trimmed()).toStdString();
}

// --------------------------------------------------------- TRowTextWriter

struct TRowTextWriter::Caches {
  // Read once per writer: a change of the user's settings during an export does not reach the
  // lines still to come.
  QLocale locale = UserTimeLocale();
  QString timeFormat;
  // No real day has this number, so the first row always builds its date text.
  int day = INT32_MIN;
  std::string dateText;
  // One slot for each second of a day, filled when that second first occurs; an empty slot means
  // not yet formatted.
  std::vector<std::string> times = std::vector<std::string>(86400);
  std::string result;
  TTRSettings::TPressureUnit pressureUnit = TTRSettings::PressureUnit;
  std::shared_ptr<ITRConverter> temp = TempConverter();
  bool rawRh = TTRSettings::RawRh;
  // Only a placeholder; the constructor puts the store's own value here for the filter.
  int arf = 100;
};

TRowTextWriter::TRowTextWriter(const TEntryStore& store, const TAccFilter* accFilter)
    : store_(store), filter_(accFilter), sep_(TTRSettings::DataSeparator), caches_(new Caches) {
  // Drops the zone letter by the same rule as EntryDateTimeText; both must stay alike, or the same
  // time would read differently in the two places.
  QString f = caches_->locale.timeFormat(QLocale::LongFormat);
  bool quoted = false;
  for (QChar c : f) {
    if (c == QLatin1Char('\'')) quoted = !quoted;
    if (!quoted && c == QLatin1Char('t')) continue;
    caches_->timeFormat += c;
  }
  caches_->timeFormat = caches_->timeFormat.trimmed();
  caches_->arf = store.Arf;
}

// caches_ is a plain owning pointer, made in the constructor and freed here.
TRowTextWriter::~TRowTextWriter() { delete caches_; }

// The result refers to a string inside the caches, which the next call overwrites; a caller that
// needs two texts at once must copy the first.
const std::string& TRowTextWriter::DateTimeText(TDateTime t) {
  Caches& c = *caches_;
  const DateTimeParts p = DecodeDateTime(t);
  c.result.clear();
  if (p.year == 0) return c.result;
  // The small addend puts a time that lies up to 1e-9 day (about 0.09 ms) below midnight into the
  // following day, so rounding in the floating-point value does not pick the wrong day number.
  const int day = static_cast<int>(std::floor(t + 1e-9));
  if (day != c.day || c.dateText.empty()) {
    c.dateText = c.locale.toString(QDate(p.year, p.month, p.day), QLocale::ShortFormat).toStdString();
    c.day = day;
  }
  c.result = c.dateText;
  if (p.hour == 0 && p.minute == 0 && p.second == 0 && p.msec == 0) return c.result;
  c.result += ' ';
  // The table has room for whole seconds only, so a time with milliseconds is formatted afresh.
  if (p.msec != 0) {
    c.result += c.locale.toString(QTime(p.hour, p.minute, p.second, p.msec), c.timeFormat).toStdString();
    return c.result;
  }
  // 01:02:03 uses slot 3600 + 120 + 3 = 3723.
  std::string& tt = c.times[static_cast<size_t>(p.hour * 3600 + p.minute * 60 + p.second)];
  if (tt.empty()) tt = c.locale.toString(QTime(p.hour, p.minute, p.second), c.timeFormat).toStdString();
  c.result += tt;
  return c.result;
}

// Appends the lines of one row and returns whether anything was shown. A row can hold several
// values of one kind; the n-th line takes the n-th value of each kind and leaves blanks where a
// kind has fewer.
bool TRowTextWriter::AppendExport(int row, std::string& out) {
  const size_t start = out.size();
  const std::string& sep = sep_;
  const TEntryStore& s = store_;
  // A reference into the caches: it stays good because DateTimeText is not called again before the
  // row is finished.
  const std::string& dt = DateTimeText(s.Time(row));
  const int32_t g = s.GScaleFact;
  bool shown = false;
  const int firstAcc = s.First(TValidTypes::dsACC, row), firstTemp = s.First(TValidTypes::dsTEMP, row),
            firstMoist = s.First(TValidTypes::dsMOIST, row), firstBits = s.First(TValidTypes::dsBITS, row),
            firstAngle = s.First(TValidTypes::dsANGLE, row), firstExtra = s.First(TValidTypes::dsEXTRA, row),
            firstPressure = s.First(TValidTypes::dsPRESSURE, row);
  // The n-th value of a chain in this row, or -1.
  auto nth = [row](const auto& chain, int first, int n) {
    if (first < 0) return -1;
    // Values of one row stand next to each other in a chain. With the first at 10, n = 2 looks at
    // 12 and takes it only if that value still belongs to this row.
    const int i = first + n;
    return i < chain.Count() && chain[i].row == row ? i : -1;
  };
  std::string sensors;
  // Collects the ids of the sensors behind this line's values, as "3, 7"; an id used by two kinds
  // appears twice.
  auto addSensor = [&sensors](int32_t id) {
    if (id == 0) return;
    if (!sensors.empty()) sensors += ", ";
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, id);
    sensors.append(buf, r.ptr);
  };
  // Counts the lines beyond the first, so the loop runs once even for a row without repeated
  // values.
  const int maxD = s.MaxDoubles(row);
  for (int n = 0; n <= maxD; ++n) {
    sensors.clear();
    out += dt;
    out += sep;
    // Acceleration.
    const int a = nth(s.Acc(), firstAcc, n);
    if (a >= 0 && g != 0) {
      const TAccRec& r = s.Acc()[a];
      const int16_t v[3] = {r.x, r.y, r.z};
      const int32_t t[3] = {r.x_tid, r.y_tid, r.z_tid};
      for (int ax = 0; ax < 3; ++ax) {
        // The filter judges each axis by itself: one that fails is blanked in its own two columns,
        // and the others stay.
        if (filter_ == nullptr || filter_->Passes(static_cast<TAccAxis>(ax), v[ax], t[ax], caches_->arf)) {
          Fixed(out, v[ax] / static_cast<double>(g), 7, 2);
          out += sep;
          Int(out, t[ax], 5);
          out += sep;
          shown = true;
        } else {
          // The blanks are as wide as the number and its duration, so the columns after them keep
          // their place.
          Spaces(out, 7), out += sep, Spaces(out, 5), out += sep;
        }
      }
    } else {
      for (int ax = 0; ax < 3; ++ax) Spaces(out, 7), out += sep, Spaces(out, 5), out += sep;
    }
    // The sensor is listed even when the filter has blanked all three axes, but by itself it does
    // not make the row count as shown.
    if (a >= 0) addSensor(s.Acc()[a].sensor);
    // Temperature and humidity.
    const int te = nth(s.Temp(), firstTemp, n);
    if (te >= 0) {
      Fixed(out, caches_->temp->ConvertNumber(s.Temp()[te].value / 10.0), 6, 2);
      addSensor(s.Temp()[te].sensor);
      shown = true;
    } else {
      Spaces(out, 6);
    }
    out += sep;
    const int mo = nth(s.Moist(), firstMoist, n);
    if (mo >= 0) {
      const int16_t v = s.Moist()[mo].value;
      // The same rule as MoistShown, with the setting taken from the caches.
      Fixed(out, caches_->rawRh ? static_cast<double>(v) : v / 10.0, 6, 2);
      addSensor(s.Moist()[mo].sensor);
      shown = true;
    } else {
      Spaces(out, 6);
    }
    out += sep;
    // Status bits.
    const int bi = nth(s.Bits(), firstBits, n);
    if (bi >= 0) {
      const TDEStatusBits b = s.Bits()[bi].bits;
      out += StateText(b);
      out += sep;
      // "Open -> Closed" has 14 characters and runs past the 11 of the column.
      PadRight(out, SwitchText(b), 11);
      out += sep;
      addSensor(s.Bits()[bi].sensor);
      shown = true;
    } else {
      Spaces(out, 11), out += sep, Spaces(out, 11), out += sep;
    }
    // Angle.
    const int an = nth(s.Angle(), firstAngle, n);
    if (an >= 0) {
      const TAngleRec& r = s.Angle()[an];
      Int(out, r.x, 5), out += sep, Int(out, r.y, 5), out += sep, Int(out, r.z, 5), out += sep;
      addSensor(r.sensor);
      shown = true;
    } else {
      for (int i = 0; i < 3; ++i) Spaces(out, 5), out += sep;
    }
    // Extra lines.
    const int ex = nth(s.Extra(), firstExtra, n);
    // Set anew for each line, so a position never carries over from the line before it.
    const std::string* gpsLine = nullptr;
    if (ex >= 0) {
      const TExtraRec& r = s.Extra()[ex];
      const auto lines = ShownLines(r);
      if (lines.empty()) Spaces(out, 5);
      else out += ExportExtraText(lines);
      out += sep;
      addSensor(r.sensor);
      // Searches all lines of the record, since ShownLines has removed the one wanted here; the
      // first with "$P" is used.
      for (const auto& l : r.lines)
        if (Contains(l, "$P")) {
          gpsLine = &l;
          break;
        }
      // An extra record keeps the row even when it holds nothing but a position.
      shown = true;
    } else {
      Spaces(out, 5);
      out += sep;
    }
    // Sensors.
    PadRight(out, sensors, 11);
    out += sep;
    // GPS position and speed.
    if (gpsLine != nullptr) {
      // The position is set flush right in 30 characters.
      PadLeft(out, GpsPositionText(*gpsLine, true), 30);
      out += sep;
      const size_t sp = gpsLine->find("$S");
      if (sp != std::string::npos) {
        // The speed is what stands between "$S" and the last character of the line, which is left
        // out. With "$S" at 10 in a line of 15 characters, from is 12 and to is 14, so two
        // characters are copied.
        const size_t from = sp + 2, to = gpsLine->size() - 1;
        if (to > from) out += std::string_view(*gpsLine).substr(from, to - from);
        out += " km/h";
      } else {
        Spaces(out, 10);
      }
      out += sep;
    } else {
      Spaces(out, 7), out += sep, Spaces(out, 10), out += sep;
    }
    // Pressure.
    const int pr = nth(s.Pressure(), firstPressure, n);
    if (pr >= 0) {
      const int16_t v = s.Pressure()[pr].value;
      switch (caches_->pressureUnit) {
        case TTRSettings::TPressureUnit::puPSI:
          // The stored value is in millibar: 1013 gives 14.69 Psi, 101.30 kPa in the next case, or
          // 1013 as it is. Two decimals already need four characters, so the width of 3 never
          // pads.
          Fixed(out, v * 0.0145037738, 3, 2);
          out += " Psi";
          break;
        case TTRSettings::TPressureUnit::pukPa:
          Fixed(out, v / 10.0, 3, 2);
          out += " kPa";
          break;
        default:
          Int(out, v, 4);
          out += " mBar";
      }
      out += sep;
      shown = true;
    } else {
      Spaces(out, 10);
      out += sep;
    }
    out += "\r\n";
  }
  // With no value shown on any of its lines, the whole row is taken back; text of earlier rows in
  // out stays. One shown value is enough to keep all lines of the row.
  if (!shown) out.resize(start);
  return shown;
}

// Writes the time, the index and the kinds present, then one indented line per value; no filter
// applies here.
void TRowTextWriter::AppendDebug(int row, std::string& out) {
  const TEntryStore& s = store_;
  // TDataEntry takes a store that is not const; the entry is used only for reading here.
  TEntryStore* ms = const_cast<TEntryStore*>(&s);
  const TDataEntry entry(ms, row);
  const TDEVset valid = s.Valid(row);
  std::string kinds;
  for (int k = 0; k <= static_cast<int>(TValidTypes::dsPRESSURE); ++k)
    if (valid & (1u << k)) kinds += " " + std::string(TVEEnum<TValidTypes>::ToStr(static_cast<TValidTypes>(k)));
  out += Ascii(Fmt("%s\r\n\tIdx: %d, Valid:%s\r\n", DateTimeText(s.Time(row)), entry.Idx(), kinds));
  // Ordered by repetition first and kind second, so the first values of all kinds come before any
  // second value.
  for (int n = 0; n <= s.MaxDoubles(row); ++n)
    for (int k = 0; k <= static_cast<int>(TValidTypes::dsPRESSURE); ++k) {
      const auto kind = static_cast<TValidTypes>(k);
      // A kind may be marked valid without having a chain of values; it is then named in the
      // heading line only.
      if (!(valid & (1u << k)) || !TEntryStore::HasChain(kind)) continue;
      const TEntry e = entry.Exact(kind, n);
      // A kind with fewer values than the row's maximum yields an empty entry for the higher n,
      // which is skipped.
      if (e) out += Ascii("\t" + e.ToString(TEntryStringFormat::sfDebug) + "\r\n");
    }
}

// ------------------------------------------------------- TDataEntry export

void TDataEntry::WriteHeader(std::ostream& s) const {
  const std::string header = ExportHeaderLine(TTRSettings::DataSeparator);
  s.write(header.data(), static_cast<std::streamsize>(header.size()));
}

// Writes the entry's own row, or with all set every row from it to the end of the store. It adds
// no header; a caller that wants one calls WriteHeader first.
void TDataEntry::SaveTo(std::ostream& s, const TAccFilter* accFilter, bool dbg, bool all) const {
  if (!*this) return;
  TRowTextWriter writer(*store_, accFilter);
  std::string buf;
  const int last = all ? store_->RowCount() - 1 : row_;
  for (int r = row_; r <= last; ++r) {
    if (dbg) writer.AppendDebug(r, buf);
    else writer.AppendExport(r, buf);
    // Tested after a whole row, so a piece can be somewhat larger than 1 MiB but never ends inside
    // a row.
    if (buf.size() >= (1u << 20)) {
      s.write(buf.data(), static_cast<std::streamsize>(buf.size()));
      buf.clear();
    }
  }
  // The rest that did not fill a piece; without this the last rows would be missing.
  s.write(buf.data(), static_cast<std::streamsize>(buf.size()));
}

bool TDataEntry::SaveTo(const std::string& fileName, const TAccFilter* accFilter, bool dbg, bool all,
                        const RowProgressFn& progress) const {
  TVEDebug::OutputDebugStringFmt("save data to: %s [dbg: %s, all: %s]", fileName, dbg ? "yes" : "no",
                                 all ? "yes" : "no");
  // Written as any file the user names, piece by piece.
  TUserFileStream file(fileName);
  if (!dbg) file.Write(ExportHeaderLine(TTRSettings::DataSeparator));
  // An entry that refers to no row still gives a file, with just the header or, for the debug
  // form, empty.
  const int rows = *this ? (all ? store_->RowCount() - row_ : 1) : 0;
  if (rows > 0) {
    TRowTextWriter writer(*store_, accFilter);
    std::string buf;
    // Twice the size at which the buffer is emptied, so the row that crosses the limit rarely
    // makes it grow.
    buf.reserve(1u << 21);
    for (int r = row_; r < row_ + rows; ++r) {
      // Asked at the first row and every 25th after it, with the row about to be written counted
      // from 1. A false answer ends the export without Commit.
      if (progress && (r - row_) % 25 == 0 && !progress(r - row_ + 1, rows)) return false;
      if (dbg) writer.AppendDebug(r, buf);
      else writer.AppendExport(r, buf);
      if (buf.size() >= (1u << 20)) {
        file.Write(buf);
        buf.clear();
      }
    }
    file.Write(buf);
  }
  // A FIFO or a device takes the rows at its reader's pace; the progress's
  // cancel stops it there.
  return file.Commit(nullptr, progress ? std::function<bool()>([&] { return progress(rows, rows); })
                                       : std::function<bool()>());
}

}  // namespace tavrilon
