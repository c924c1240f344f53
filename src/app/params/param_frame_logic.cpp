/*
 * Works out the texts, numbers and row plans that a parameter window shows, and leaves the drawing
 * to its caller. The functions keep no state between calls: values come in as arguments and go
 * back as results, except that CheckGGVUse can also change the periods it is given. The summary
 * path starts from a flat key/value list, which PlanSummary reads through ParamListValue and turns
 * into sections of rows with a height each; SummaryHeight then adds those heights up. The pressure
 * path fits a slope and turns it into chart points. Texts are translated in one Qt context, as
 * std::string through Tr or as QString through TrFrame where placeholders must be filled.
 */
#include "app/params/param_frame_logic.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

#include "app/params/param_load_checks.h"
#include "foundation/feature_texts.h"

namespace tavrilon {

namespace {

std::string Tr(const char* text) { return QCoreApplication::translate("TParamFrameEx", text).toStdString(); }

void Join(std::string& text, const std::string& part) {
  if (!text.empty()) text += ", ";
  text += part;
}

bool HasFeature(const std::vector<std::string>& features, const std::string& key) {
  return std::find(features.begin(), features.end(), key) != features.end();
}

// Splits on '\n' and drops one '\r' from the end of each line, so both line-ending styles give the
// same result. Blank lines at the end are removed but blank lines in between stay: "a\r\n\r\n"
// gives just "a". The result holds at least one line, since empty text gives one empty line, and
// PlanSummary counts on that for its height.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t from = 0;
  // The test is <= so that a pass still runs when from equals the size. Without it empty text
  // would give no line at all.
  while (from <= text.size()) {
    size_t to = text.find('\n', from);
    if (to == std::string::npos) to = text.size();
    std::string line = text.substr(from, to - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
    from = to + 1;
  }
  while (out.size() > 1 && out.back().empty()) out.pop_back();
  return out;
}

}  // namespace

std::string FeatureCaption(int ordinal) {
  switch (ordinal) {
    case 0:
      return Tr("Acc");
    case 1:
      return Tr("Temperature");
    case 2:
      return Tr("Humidity");
    case 3:
      return Tr("Tilt");
    case 4:
      return Tr("Angle");
    case 5:
      return Tr("GPS");
    case 6:
      return Tr("GSM");
    case 7:
      return Tr("Ext. Switch");
    case 31:
      return Tr("Pressure");
    default:
      return "??";
  }
}

// ---------------------------------------------------------------- periods

TGGVRowTexts FillGGVListItem(const TGGVItem& item, bool gpsTicked) {
  TGGVRowTexts r;
  r.begin = item.StartString();
  r.end = item.StopString();
  // Items of the older classes carry no flight mode, GPS-on or periodic data.
  const bool full = dynamic_cast<const TGGVItem_v4*>(&item) != nullptr;
  // For an item that is not a TGGVItem_v4 the column stays empty, as the cast above gave null.
  if (full) r.gsmOn = item.FlightMode() ? Tr("Flight mode") : item.GSMModeString();
  if (item.GPSRequired()) r.gps = Tr("Required");
  // This assigns instead of joining, so flight mode replaces "Required" when GPS is ticked. The
  // next line appends, so a v4 item in flight mode with GPS on ends as "Flight mode, Always on".
  if (full && item.FlightMode() && gpsTicked) r.gps = Tr("Flight mode");
  if (full && item.GPSOn()) Join(r.gps, Tr("Always on"));
  r.alarms = FeaturesText(item.Alarms(), ", ", true);
  if (full && item.GSMNewData()) Join(r.alarms, Tr("Periodic"));
  return r;
}

// Tells whether a feature is still needed by the periods, and may drop its alarm on the way. With
// slotState empty or 0, the first period that has the alarm sets used and ends the search. With a
// nonzero slotState the alarm is taken out of the period instead and the search goes on. Both
// flags can come back set: period 0 loses its GPS alarm (modified), then period 1 requires GPS
// (used).
TGGVUse CheckGGVUse(TGGVCollection& periods, int feature, std::optional<int> slotState, bool showTabMsg) {
  TGGVUse use;
  // This value must be handled before the cast below, because it asks about alarms in general and
  // not about one feature. No periods means not used.
  if (feature == kAnyAlarm) {
    for (int i = 0; i < periods.Count(); ++i) use.used = use.used || !periods.Item(i)->NoAlarms();
    return use;
  }
  const auto f = static_cast<TFeature>(feature);
  const std::string refusal =
      Tr(" is used by GSM tab and can not be disabled. Disable use on GSM tab in order to disable.");
  for (int i = 0; i < periods.Count() && !use.used; ++i) {
    TGGVItem* item = periods.Item(i);
    TFeatures alarms = item->Alarms();
    if (alarms.Contains(f)) {
      if (slotState && *slotState != 0) {
        // The change is made on a local set, so it reaches the period only through SetAlarms.
        alarms.Exclude(f);
        item->SetAlarms(alarms);
        use.modified = true;
      } else {
        use.used = true;
        if (showTabMsg) use.message = FeatureCaption(feature) + refusal;
      }
    }
    // This runs even after the alarm was removed just above, because removing an alarm does not
    // end the period's own need for GPS.
    if (!use.used && f == TFeature::dfGPS && (item->GPSRequired() || item->GPSOn())) {
      use.used = true;
      // A period that needs the receiver uses GPS even without a GPS alarm.
      if (showTabMsg) use.message = FeatureCaption(feature) + refusal;
    }
  }
  return use;
}

// ---------------------------------------------------------------- corrections

double ClampAccLevel(double minRegLimit, double accRes) {
  const double minimum = std::max(minRegLimit, accRes);
  return minimum == 0.3 ? 0.2 : minimum;
}

// A description that is not empty costs one place more than its length. Size 100 with length 20
// leaves 79, with length 0 it leaves 100, and a description that fills the space gives 0, not -1.
int UserInfoCapacity(int userDataSize, int descriptionLength) {
  return std::max(0, userDataSize - descriptionLength - (descriptionLength > 0 ? 1 : 0));
}

// Keeps a tick visible but gray while its group is off, and brings it back when the group is on
// again. Ticked with the group off becomes Grayed, and Grayed with the group on becomes Ticked. An
// unticked box stays unticked either way, and a box that is itself disabled is left alone.
TTick GrayedTick(bool groupEnabled, bool boxEnabled, TTick tick) {
  if (!boxEnabled || (tick == TTick::Ticked) == groupEnabled) return tick;
  if (tick == TTick::Ticked) return TTick::Grayed;
  if (tick == TTick::Grayed) return TTick::Ticked;
  return tick;
}

TPieValues GSMPieValues(bool chartEnabled, bool entireTimespan, double onDays, double periodDays) {
  if (!chartEnabled) return {1, 0};
  if (entireTimespan) return {0, 1};
  TPieValues v{periodDays - onDays, onDays};
  // A period of 0 days would leave both slices at 0 and the pie with nothing to show, so it counts
  // as fully off.
  if (v.off == 0 && v.on == 0) v.off = 1;
  return v;
}

// ---------------------------------------------------------------- pressure

std::optional<double> UpdateSlope(double t1, double p1, double t2, double p2) {
  if (t1 == t2) return std::nullopt;
  return (p2 - p1) / (t2 - t1);
}

// Adds one to three points for the band at x. The lower edge is the line through (temp, low) with
// the given slope, and the band is high - low tall. With temp 20, slope 1, low 10, high 14, ymin 0
// and x 5, the lower edge is at -5 and the upper at -1. That gives (5, 0, 0), then (6, 0, 0) where
// the upper edge enters the chart, then (10, 0, 4) where the lower edge does.
void AddBandEdge(const TBandInput& in, double x, std::vector<TBandPoint>& points) {
  double lower = (x - in.temp) * in.slope + in.low;
  double height = in.high - in.low;
  // A flat band is not cut at the bottom, because the crossing points below divide by the slope.
  if (in.ymin > lower && in.slope != 0) {
    // The band leaves the chart at the bottom: the edge stands on the bottom
    // with what is left of the band, never less than nothing.
    height = height + lower - in.ymin;
    lower = in.ymin;
    points.push_back({x, lower, std::max(height, 0.0)});
    // A negative height means the whole band lies under the chart at x, so the band stays at zero
    // height until its upper edge reaches ymin.
    if (height < 0) points.push_back({(in.ymin - in.high) / in.slope + in.temp, in.ymin, 0});
    // The full height must be restored before the last point, which sits where the lower edge
    // crosses ymin and the band is whole again.
    height = in.high - in.low;
    x = (in.ymin - in.low) / in.slope + in.temp;
  }
  points.push_back({x, lower, height});
}

std::vector<TBandPoint> PressureBand(const TBandInput& in) {
  std::vector<TBandPoint> points;
  AddBandEdge(in, in.xmin, points);
  // With a falling slope the right side adds xmax first and then crossings to its left, so the
  // points can be out of order until they are sorted.
  AddBandEdge(in, in.xmax, points);
  // A chart draws its points in the order given: left to right.
  std::stable_sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
  return points;
}

// ---------------------------------------------------------------- summary

std::string ParamListValue(const TVEStringList& list, const std::string& key) {
  for (int i = 0; i + 1 < list.Count(); i += 2) {
    if (list[i] == key) return list[i + 1];
  }
  return "???";
}

namespace {

// One row of the section table in PlanSummary. The section appears if the device has the feature,
// and a missing firstKey turns it into a "Not used" section; height is the starting value that
// some sections later change.
struct TSectionSpec {
  TSummaryId id;
  const char* heading;
  const char* feature;
  const char* firstKey;
  int height;
};

}  // namespace

// Builds the sections in display order: device, current configuration, one per available and
// ticked feature, then security where it applies. Capabilities come from in.features while values
// come from the list, so the device section can be filled in without a usable list.
std::vector<TSummarySection> PlanSummary(const TVEStringList& list, const TSummaryInput& in) {
  std::vector<TSummarySection> out;
  const auto value = [&](const std::string& key) { return ParamListValue(list, key); };
  const auto has = [&](const std::string& key) { return value(key) != "???"; };
  const auto available = [&](const char* key) { return HasFeature(in.features, key); };

  TSummarySection dev{TSummaryId::DevDetail, Tr("Device capabilities:"), {}, false, 350};
  dev.rows.push_back({Tr("Name:"), {in.listOk ? value("DEV_NAME") : ""}});
  dev.rows.push_back({Tr("Serial No:"), {in.listOk ? value("DEV_SERIAL") : ""}});
  const std::pair<const char*, const char*> caps[] = {{"Acceleration:", "ACC"},
                                                      {"Temperature:", "TEMP"},
                                                      {"Humidity:", "RH"},
                                                      {"Angle:", "ANGLE"},
                                                      {"GPS:", "GPS"},
                                                      {"GSM:", "GSM"},
                                                      {"Pressure:", "PRESSURE"},
                                                      {"Tilt:", "TILT"},
                                                      {"Ext. Switch:", "EXTSW"},
                                                      {"Extended Temp:", "TEMP_DS620"},
                                                      {"Extended Time:", "EXT_INTERVAL"},
                                                      {"Bluetooth:", "BLUETOOTH"},
                                                      {"Scanner:", "SCANNER"}};
  const std::string yes = Tr("Available"), no = Tr("Not available for selected device");
  for (const auto& [label, key] : caps) dev.rows.push_back({Tr(label), {available(key) ? yes : no}});
  dev.rows.push_back({Tr("DVA:"), {in.dvaSupport ? yes : no}});
  out.push_back(dev);
  if (!in.listOk) return out;

  std::string user = value("DIV_USERINFO");
  user.erase(std::remove(user.begin(), user.end(), '\t'), user.end());
  // Each line adds 16 to a base of 134. Lines gives at least one, so the section is 150 high
  // without any text and 182 with three lines.
  const auto userLines = static_cast<int>(Lines(user).size());
  out.push_back({TSummaryId::Div,
                 Tr("Current parameter configuration:"),
                 {{Tr("Record period:"), {value("DIV_RECPERIOD")}}, {Tr("User information:"), Lines(user)}},
                 false,
                 16 * userLines + 134});

  const TSectionSpec specs[] = {
      {TSummaryId::Acc, "Acceleration:", "ACC", "ACC_RES", 230},
      {TSummaryId::Temp, "Temperature:", "TEMP", "TEMP_INT", 110},
      {TSummaryId::Rh, "Humidity:", "RH", "RH_INT", 110},
      {TSummaryId::Angle, "Angle:", "ANGLE", "ANG_INT", 150},
      {TSummaryId::GPS, "GPS:", "GPS", "GPS_INT", 90},
      {TSummaryId::GSM, "GSM:", "GSM", "GSM_ALNUM", 170},
      {TSummaryId::Tilt, "Tilt:", "TILT", "TILT_MODE", 50},
      {TSummaryId::Pressure, "Pressure:", "PRESSURE", "PRESS_INT", 110},
      {TSummaryId::ExtSw, "External Switch:", "EXTSW", "EXTSW_DESC", 70},
  };
  // Matched to specs by index, so the two arrays must be reordered or extended together. Tilt has
  // no tick of its own and gets true, which leaves its feature key to decide.
  const bool ticked[] = {in.acc, in.temp, in.rh, in.angle, in.gps, in.gsm, true, in.pressure, in.extSw};
  // A delay or count field whose key is missing stays empty.
  const auto delay = [&](const char* key) { return has(key) ? value(key) : std::string(); };
  for (size_t i = 0; i < std::size(specs); ++i) {
    const TSectionSpec& s = specs[i];
    if (!available(s.feature) || !ticked[i]) continue;
    TSummarySection sec{s.id, Tr(s.heading), {}, false, s.height};
    if (!has(s.firstKey)) {
      sec.notUsed = true;
      sec.rows.push_back({Tr("Not used"), {}});
      // Tilt already has a height of 50 in the table, so each "Not used" section ends up equally
      // high.
      if (s.id != TSummaryId::Tilt) sec.height = 50;
      out.push_back(sec);
      continue;
    }
    switch (s.id) {
      case TSummaryId::Acc:
        sec.rows = {{Tr("Acc Resolution:"), {value("ACC_RES")}},
                    {Tr("Sensors:"), {value("ACC_SENORS")}},
                    {Tr("Alarm level:"), {value("ACC_X_AL"), value("ACC_Y_AL"), value("ACC_Z_AL")}},
                    {Tr("Registration level:"), {value("ACC_X_REG"), value("ACC_Y_REG"), value("ACC_Z_REG")}},
                    {Tr("Store Angle:"), {value("ACC_STOREANG")}}};
        // The two DVA rows are optional and each adds 25: the height goes from 230 to 255, and to
        // 280 when a trigger level is present as well.
        if (has("ACC_DVASUPP")) {
          sec.rows.push_back({Tr("DVA in use:"), {value("ACC_DVAINUSE")}});
          sec.height += 25;
          if (has("ACC_DVATRIGGLEVEL")) {
            sec.rows.push_back({Tr("DVA Trigg level:"), {value("ACC_DVATRIGGLEVEL")}});
            sec.height += 25;
          }
        }
        break;
      case TSummaryId::Temp:
        sec.rows = {{Tr("Interval:"), {value("TEMP_INT")}},
                    {Tr("Alarm level:"), {value("TEMP_AL_LO"), value("TEMP_AL_HI"), delay("TEMP_AL_INT")}}};
        break;
      case TSummaryId::Rh:
        sec.rows = {{Tr("Interval:"), {value("RH_INT")}},
                    {Tr("Alarm level:"), {value("RH_AL_LO"), value("RH_AL_HI"), delay("RH_AL_INT")}}};
        break;
      case TSummaryId::Angle:
        sec.rows = {{Tr("Interval:"), {value("ANG_INT")}},
                    {Tr("Alarm level:"), {value("ANG_AL_X"), value("ANG_AL_Y"), delay("ANG_AL_INT")}},
                    {Tr("Horizon:"), {value("ANG_HOR_X"), value("ANG_HOR_Y")}}};
        break;
      case TSummaryId::GPS:
        sec.rows = {{Tr("Interval:"), {value("GPS_INT")}},
                    {Tr("Includes speed:"), {value("GPS_SPEED")}},
                    {Tr("Sensors:"), {value("GPS_SENS")}}};
        break;
      case TSummaryId::GSM: {
        std::vector<std::string> params;
        if (has("GSM_PARAMS")) {
          for (const std::string& line : Lines(value("GSM_PARAMS"))) {
            if (!line.empty()) params.push_back(line);
          }
        }
        sec.rows = {{Tr("Alarm number:"), {value("GSM_ALNUM")}},
                    {Tr("GPRS APN:"), {value("GSM_APN")}},
                    {Tr("Own GSM number:"), {value("GSM_OWNNUM")}},
                    {Tr("Alarm sensors:"), {value("GSM_SENS")}},
                    {Tr("Alarm parameters:"), params}};
        // Three parameters give 170, the same as the table height that is kept when there are
        // none; five give 210.
        if (!params.empty()) sec.height = 20 * static_cast<int>(params.size()) + 110;
        break;
      }
      case TSummaryId::Tilt:
        sec.rows = {{Tr("Tilt level:"), {value("TILT_MODE")}}};
        break;
      case TSummaryId::Pressure:
        sec.rows = {{Tr("Interval:"), {value("PRESS_INT")}},
                    {Tr("Alarm level:"), {value("PRESS_AL_LO"), value("PRESS_AL_HI"), delay("PRESS_AL_INT")}}};
        if (has("PRESS_SLOPE")) {
          sec.rows.push_back({Tr("Compensation:"), {value("PRESS_TEMP"), value("PRESS_SLOPE")}});
          sec.height = 150;
        }
        break;
      case TSummaryId::ExtSw:
        sec.rows = {{Tr("Description:"), {value("EXTSW_DESC")}}, {"", {delay("EXTSW_INT")}}};
        break;
      default:
        break;
    }
    out.push_back(sec);
  }
  // Depends on the device's features alone, not on a tick, and comes last.
  if (!available("TILT")) {
    out.push_back({TSummaryId::Security, Tr("Security:"), {{Tr("Password:"), {value("SEC_PASS")}}}, false, 70});
  }
  return out;
}

// Adds a gap of 1 between neighbours but none before the first: 350, 150 and 50 give 552. The
// first section is found by address, so equal sections are told apart. An empty vector gives 0,
// because front() is reached only inside the loop.
int SummaryHeight(const std::vector<TSummarySection>& sections) {
  int height = 0;
  for (const auto& s : sections) height += s.height + (&s == &sections.front() ? 0 : 1);
  return height;
}

// ---------------------------------------------------------------- dates

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Returns QString, unlike Tr, so that arg() can fill the placeholders before the text is
// converted.
QString TrFrame(const char* text) { return QCoreApplication::translate("TParamFrameEx", text); }

// The first sentence of the box: the set holds dates a logger cannot hold.
QString OutsideDatesText(TSetSource source, const std::string& name) {
  const QString first = Q(IsoDateTimeText(kFirstLoggerDateTime));
  const QString last = Q(IsoDateTimeText(kLastLoggerDateTime));
  switch (source) {
    case TSetSource::File:
      // One arg() call with several strings replaces the placeholders in a single pass, so a file
      // name that contains "%2" is not itself filled in.
      return TrFrame("The parameter file %1 holds dates outside the dates a Tavrilon device can hold (%2 to %3).")
          .arg(Q(name), first, last);
    case TSetSource::Recording:
      return TrFrame("The parameters of the recording %1 hold dates outside the dates a Tavrilon device can hold "
                     "(%2 to %3).")
          .arg(Q(name), first, last);
    // Without a name to show, the dates move up to %1 and %2, here and in the default text.
    case TSetSource::Template:
      return TrFrame("The parameter template holds dates outside the dates a Tavrilon device can hold (%1 to %2).")
          .arg(first, last);
    default:
      return TrFrame("This parameter set holds dates outside the dates a Tavrilon device can hold (%1 to %2).")
          .arg(first, last);
  }
}

// The first sentence of the box: the set's record period lasts longer than
// the longest.
QString PastLongestText(TSetSource source, const std::string& name) {
  const QString days = QString::number(static_cast<int>(kLongestRecordPeriod));
  switch (source) {
    case TSetSource::File:
      return TrFrame("The parameter file %1 holds a record period longer than a Tavrilon device records (%2 days "
                     "at most).")
          .arg(Q(name), days);
    case TSetSource::Recording:
      return TrFrame("The parameters of the recording %1 hold a record period longer than a Tavrilon device "
                     "records (%2 days at most).")
          .arg(Q(name), days);
    case TSetSource::Template:
      return TrFrame("The parameter template holds a record period longer than a Tavrilon device records (%1 days "
                     "at most).")
          .arg(days);
    default:
      return TrFrame("This parameter set holds a record period longer than a Tavrilon device records (%1 days at "
                     "most).")
          .arg(days);
  }
}

}  // namespace

// Builds the message in order: the reason, what the window does about it, one line per moved date,
// and a closing warning if the set is not loadable. Nothing moved gives an empty string, so there
// is nothing to show.
std::string DatesBroughtInText(const std::vector<TDateBroughtIn>& moved, TSetSource source, const std::string& name,
                               bool loadable) {
  if (moved.empty()) return {};
  // The file and recording sentences need a name, so a set without one falls back to the general
  // wording. The template sentence has no name in it and is kept.
  if (name.empty() && source != TSetSource::Template) source = TSetSource::Unnamed;
  // Why: dates a logger cannot hold, a record period past the longest, or both.
  const bool pastLongest = std::any_of(moved.begin(), moved.end(), [](const auto& m) { return m.pastLongest; });
  // A stop time moved only because the period was too long is not an outside date. Scheduled
  // periods are not counted here either.
  const bool outside = std::any_of(moved.begin(), moved.end(), [](const auto& m) {
    return m.which == TLoggerDate::Start || (m.which == TLoggerDate::Stop && !m.pastLongest);
  });
  QString text;
  // The second condition covers a list with nothing but scheduled periods: neither flag is set
  // then, and the message would otherwise have no reason. A moved start together with a too long
  // period gives both sentences.
  if (outside || !pastLongest) text = OutsideDatesText(source, name);
  if (pastLongest) text += (text.isEmpty() ? QString() : QStringLiteral("\r\n")) + PastLongestText(source, name);
  text += QStringLiteral("\r\n") +
          (loadable ? TrFrame("The window shows these dates instead, and saves and loads what it shows:")
                    : TrFrame("The window shows these dates instead:")) +
          QStringLiteral("\r\n");
  for (const TDateBroughtIn& m : moved) {
    const QString held = Q(IsoDateTimeText(m.held));
    const QString now = Q(IsoDateTimeText(m.now));
    switch (m.which) {
      case TLoggerDate::Start:
        text += TrFrame(" - start time %1, shown as %2").arg(held, now);
        break;
      case TLoggerDate::Stop:
        text += TrFrame(" - stop time %1, shown as %2").arg(held, now);
        break;
      default:
        // The period number is turned into a QString because the several-argument form of arg()
        // takes strings.
        text += TrFrame(" - scheduled period %1 stopping at %2, shown as %3").arg(QString::number(m.period), held, now);
        break;
    }
    text += QStringLiteral("\r\n");
  }
  if (!loadable)
    text += QStringLiteral("\r\n") +
            TrFrame("A Tavrilon device cannot record between these dates: the set needs a new record period before "
                    "it can be saved or loaded.") +
            QStringLiteral("\r\n");
  return text.toStdString();
}

}  // namespace tavrilon
