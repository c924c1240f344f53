// Rules of the parameter editor that need no window: row texts of scheduled
// periods, the guard against switching off a sensor a period uses, value
// corrections, the user-information capacity, the GSM pie, the pressure
// slope and alarm band, and the plan of the summary sheet.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "foundation/config/string_list.h"
#include "foundation/device_records.h"
#include "params/ggv_item.h"
#include "params/parameters_ex.h"

namespace tavrilon {

// Display name of a feature ordinal in the editor's messages; "??" for others.
std::string FeatureCaption(int ordinal);

// ---------------------------------------------------------------- periods

struct TGGVRowTexts {
  std::string begin, end, gsmOn, gps, alarms;
  bool operator==(const TGGVRowTexts&) const = default;
};
// The texts of one period's row; `gpsTicked`: the GPS Enabled box is ticked.
TGGVRowTexts FillGGVListItem(const TGGVItem& item, bool gpsTicked);

// Any alarm at all, for the GSM switch.
inline constexpr int kAnyAlarm = 255;

struct TGGVUse {
  bool used = false;      // the sensor may not be switched off
  bool modified = false;  // an alarm was taken out of a period
  std::string message;    // information to show, empty for none
};
// Whether a scheduled period uses `feature`.  `slotState` is the availability
// state of the guard's function (0 available, 2 not supported); a function
// the device lacks is taken out of the periods instead of being a use.
// `showTabMsg` asks for the message of a use.
TGGVUse CheckGGVUse(TGGVCollection& periods, int feature, std::optional<int> slotState, bool showTabMsg);

// ---------------------------------------------------------------- corrections

// The smallest acceleration level or limit: the larger of the options'
// minimum registration limit and the device's resolution, 0.3 read as 0.2.
double ClampAccLevel(double minRegLimit, double accRes);

// Characters of user information the logger keeps beside a switch
// description: the user-data size less the description and its separator,
// never below 0.
int UserInfoCapacity(int userDataSize, int descriptionLength);

// ---------------------------------------------------------------- sensor groups

enum class TTick { Unticked, Ticked, Grayed };
// The tick a sensor box of the GPS or GSM group takes when the focus leaves
// the group: while the group is switched off its ticked boxes turn grey (kept
// but not in use), and once it is on again its grey boxes are ticked.  A
// disabled box keeps its tick.
TTick GrayedTick(bool groupEnabled, bool boxEnabled, TTick tick);

// ---------------------------------------------------------------- GSM pie

struct TPieValues {
  double off = 0, on = 0;
  bool operator==(const TPieValues&) const = default;
};
// The "Off"/"On" slices: a disabled chart is all off, calls during the entire
// timespan all on, periodic calls the on-time against the rest of the period.
TPieValues GSMPieValues(bool chartEnabled, bool entireTimespan, double onDays, double periodDays);

// ---------------------------------------------------------------- pressure

// The slope through two temperature/pressure points; none for equal temperatures.
std::optional<double> UpdateSlope(double t1, double p1, double t2, double p2);
// The pressure at temperature `t2` on the line through (t, p) with `slope`.
inline double PressureAt(double p, double t, double t2, double slope) { return p + (t2 - t) * slope; }

struct TBandPoint {
  double x = 0, lower = 0, height = 0;
  bool operator==(const TBandPoint&) const = default;
};
struct TBandInput {
  double low = 0, high = 0, slope = 0, temp = 0;  // display units
  double xmin = 0, xmax = 0, ymin = 0;            // the chart's range
};
// The points of one edge of the band at temperature `x`, appended to `points`.
void AddBandEdge(const TBandInput& in, double x, std::vector<TBandPoint>& points);
// The band's lower boundary and height over the chart, sorted by temperature.
std::vector<TBandPoint> PressureBand(const TBandInput& in);

// ---------------------------------------------------------------- summary

enum class TSummaryId { DevDetail, Div, Acc, Temp, Rh, Angle, GPS, GSM, Tilt, Pressure, ExtSw, Security };

struct TSummaryRow {
  std::string label;
  std::vector<std::string> values;
};

struct TSummarySection {
  TSummaryId id = TSummaryId::DevDetail;
  std::string heading;
  std::vector<TSummaryRow> rows;
  bool notUsed = false;
  int height = 0;
};

// What the builder needs of the frame besides the parameter list.
struct TSummaryInput {
  // Feature keys the device has ("ACC", "TEMP", ...).
  std::vector<std::string> features;
  bool dvaSupport = false;
  // Enabled boxes ticked, by function: acc, temp, rh, angle, GPS, GSM, pressure, ext switch.
  bool acc = false, temp = false, rh = false, angle = false, gps = false, gsm = false, pressure = false, extSw = false;
  bool listOk = true;  // the parameter list could be made
};

// Value of a key of a key/value line list; "???" when absent.
std::string ParamListValue(const TVEStringList& list, const std::string& key);
// The sections of the summary sheet, top to bottom, with their rows and heights.
std::vector<TSummarySection> PlanSummary(const TVEStringList& list, const TSummaryInput& in);
// The sheet's height: each section placed one pixel below the one before.
int SummaryHeight(const std::vector<TSummarySection>& sections);

// ---------------------------------------------------------------- dates

// Where a set opened in the window comes from, as the texts name it.
enum class TSetSource {
  Unnamed,
  File,       // a parameter file, named by its path
  Recording,  // the parameters of a recording, named by its data file
  Template,   // the profile's parameter template
};

// What the user is told of an opened set whose dates a logger cannot hold:
// the set's source, each date the set held and the one the window shows
// instead.  When `loadable`, the window saves and loads what it shows; when
// not (the dates shown make no record period a load takes), the set needs a
// new record period.  `name` names a file or a recording (empty: unnamed).
// Empty when nothing was moved.
std::string DatesBroughtInText(const std::vector<TDateBroughtIn>& moved, TSetSource source, const std::string& name,
                               bool loadable);

}  // namespace tavrilon
