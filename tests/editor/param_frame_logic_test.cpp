/*
 * Checks the rules behind the parameter frame as plain function calls, without a window or a
 * logger. Each test keeps a table of inputs with the results expected, builds fresh periods or
 * inputs for a row where the rule needs them, and compares what comes back. The rules range from
 * the texts of a period's row, through the guard that keeps a used sensor on, to the shape of the
 * pressure band and the plan of the summary. Rows share no state, so a new case can be added
 * anywhere in its table.
 */
#include "app/params/param_frame_logic.h"

#include <gtest/gtest.h>

#include <functional>

#include "foundation/date_time.h"

namespace tavrilon {
namespace {

using params::gmIntervall;
using params::gmOff;
using params::gmOn;

// The texts stand in the order begin, end, GSM, GPS, alarms. Flight mode takes over the GSM
// column; in the GPS column it replaces "Required" only while GPS is ticked, and "Always on" stays
// beside it.
TEST(PeriodRows, TextsOfEachColumn) {
  const TDateTime start = EncodeDateTime(2024, 1, 2, 3, 4, 5, 0);
  struct Case {
    const char* name;
    std::function<void(TGGVItem&)> set;
    bool gpsTicked;
    TGGVRowTexts expected;  // begin and end are filled below
  } cases[] = {
      {"plain period", [](TGGVItem&) {}, true, {"", "", "", "", ""}},
      {"calls all the time", [](TGGVItem& i) { i.SetGSMMode(gmOn); }, true, {"", "", "Yes", "", ""}},
      {"periodic calls",
       [](TGGVItem& i) {
         // 0x85A0 is 0x8000 + 1440, and 1440 minutes make the "1d" expected below. Read as plain
         // seconds the value would be about nine and a half hours, so the top bit must not be
         // lost. The time on is in seconds: 900 gives "15m".
         i.SetGSMMode(gmIntervall), i.SetGSMOn(900), i.SetGSMIntervall(0x85A0), i.SetExtInterval(true);
       },
       true,
       {"", "", "15m/1d", "", ""}},
      {"flight mode replaces the GSM text",
       [](TGGVItem& i) { i.SetGSMMode(gmOn), i.SetFlightMode(true); },
       false,
       {"", "", "Flight mode", "", ""}},
      {"required and always on",
       [](TGGVItem& i) { i.SetGPSRequired(true), i.SetGPSOn(true); },
       true,
       {"", "", "", "Required, Always on", ""}},
      {"flight mode with GPS ticked",
       [](TGGVItem& i) { i.SetGPSRequired(true), i.SetGPSOn(true), i.SetFlightMode(true); },
       true,
       {"", "", "Flight mode", "Flight mode, Always on", ""}},
      {"flight mode with GPS off keeps Required",
       [](TGGVItem& i) { i.SetGPSRequired(true), i.SetFlightMode(true); },
       false,
       {"", "", "Flight mode", "Required", ""}},
      {"alarms and periodic data",
       [](TGGVItem& i) {
         // Sensor names come first and "Periodic" last, joined by commas; with no sensor set,
         // "Periodic" stands without a leading comma.
         i.SetAlarms(TFeatures{TFeature::dfAcc, TFeature::dfTemp}), i.SetGSMNewData(true);
       },
       true,
       {"", "", "", "", "Acc, Temp, Periodic"}},
      {"periodic data alone", [](TGGVItem& i) { i.SetGSMNewData(true); }, true, {"", "", "", "", "Periodic"}},
  };
  // Begin and end are the same for the whole table, so they are set here: a TDateTime counts days,
  // and 1.5 days after 2 January 03:04:05 is 3 January 15:04:05.
  for (const auto& c : cases) {
    TGGVItem_v4 item;
    item.SetStart(start);
    item.SetStop(start + 1.5);
    c.set(item);
    TGGVRowTexts expected = c.expected;
    expected.begin = "2024-01-02 03:04:05";
    expected.end = "2024-01-03 15:04:05";
    EXPECT_EQ(FillGGVListItem(item, c.gpsTicked), expected) << c.name;
  }
  // An item of an older class has no flight mode, GPS-on or periodic columns.
  TGGVItem_v2 old;
  old.SetGSMMode(gmOn);
  old.SetFlightMode(true);
  old.SetGPSOn(true);
  old.SetGSMNewData(true);
  const TGGVRowTexts r = FillGGVListItem(old, true);
  EXPECT_EQ(r.gsmOn, "");
  EXPECT_EQ(r.gps, "");
  EXPECT_EQ(r.alarms, "");
}

TEST(PeriodGuard, SensorsAPeriodUsesStayOn) {
  // Begins with a space because the sensor's caption is put in front of it.
  const std::string refusal =
      " is used by GSM tab and can not be disabled. Disable use on GSM tab in order to disable.";
  struct Case {
    const char* name;
    TFeatures alarms;  // of the second period
    bool gpsRequired;
    int feature;
    // Decides the name in the message: feature 1 with slot 0 is refused as "Temperature", feature
    // 0 without a slot as "Acc".
    std::optional<int> slot;
    // False empties the message but not the refusal: `used` is still true, and the caller must go
    // by that. The any-alarm query gives no message even when this is true.
    bool showMsg;
    bool used, modified;
    std::string message;
    TFeatures alarmsAfter;
  } cases[] = {
      {"acc alarm refuses",
       {TFeature::dfAcc},
       false,
       0,
       std::nullopt,
       true,
       true,
       false,
       "Acc" + refusal,
       {TFeature::dfAcc}},
      {"quietly without tab messages",
       {TFeature::dfAcc},
       false,
       0,
       std::nullopt,
       false,
       true,
       false,
       "",
       {TFeature::dfAcc}},
      {"temperature by its caption",
       {TFeature::dfTemp},
       false,
       1,
       0,
       true,
       true,
       false,
       "Temperature" + refusal,
       {TFeature::dfTemp}},
      {"unsupported angle leaves the period",
       {TFeature::dfAngle, TFeature::dfAcc},
       false,
       4,
       2,
       true,
       false,
       true,
       "",
       {TFeature::dfAcc}},
      {"unused sensor", {TFeature::dfAcc}, false, 2, std::nullopt, true, false, false, "", {TFeature::dfAcc}},
      {"GPS required", {}, true, 5, std::nullopt, true, true, false, "GPS" + refusal, {}},
      {"any alarm", {TFeature::dfRh}, false, kAnyAlarm, std::nullopt, true, true, false, "", {TFeature::dfRh}},
      {"no alarm at all", {}, false, kAnyAlarm, std::nullopt, true, false, false, "", {}},
  };
  // The first period is left as added and only the second gets the alarms, so a check that stopped
  // at the first period would fail here.
  for (const auto& c : cases) {
    auto periods = TGGVCollection::Of<TGGVItem_v4>();
    periods->Add();
    TGGVItem* second = periods->Add();
    second->SetAlarms(c.alarms);
    second->SetGPSRequired(c.gpsRequired);
    // The call may edit the periods it is given. With angle and acceleration alarms and an
    // unsupported angle, it removes the angle alarm, keeps acceleration, and reports `modified`
    // instead of `used`. `second` points into the collection, so the change is visible through it.
    const TGGVUse use = CheckGGVUse(*periods, c.feature, c.slot, c.showMsg);
    EXPECT_EQ(use.used, c.used) << c.name;
    EXPECT_EQ(use.modified, c.modified) << c.name;
    EXPECT_EQ(use.message, c.message) << c.name;
    EXPECT_EQ(second->Alarms(), c.alarmsAfter) << c.name;
  }
}

TEST(ValueRules, AccMinimumCapacityAndPie) {
  // The minimum is the larger of the two inputs, except that 0.3 counts as 0.2, whichever input it
  // comes from: 0.3 with 0.1 and 0.1 with 0.3 both give 0.2, while 0.5 with 0.25 stays 0.5.
  struct Acc {
    double regLimit, res, minimum;
  } acc[] = {{0.1, 0.0, 0.1}, {0.3, 0.1, 0.2}, {0.1, 0.3, 0.2}, {0.5, 0.25, 0.5}, {0.01, 0.04, 0.04}};
  for (const auto& c : acc) EXPECT_DOUBLE_EQ(ClampAccLevel(c.regLimit, c.res), c.minimum) << c.regLimit << " " << c.res;

  // A description costs its length plus one character: 63 - 15 - 1 = 47. An empty one costs
  // nothing, so all 63 remain, and a description longer than the space gives 0 rather than a
  // negative count.
  struct Capacity {
    int size, description, capacity;
  } caps[] = {{63, 15, 47}, {63, 0, 63}, {63, 62, 0}, {10, 30, 0}, {0, 0, 0}};
  for (const auto& c : caps) EXPECT_EQ(UserInfoCapacity(c.size, c.description), c.capacity) << c.description;

  const double hour = 1.0 / 24;
  // The expected pair is the time off, then the time on. One hour in two gives an hour of each. A
  // period of zero would leave both parts empty, so it counts as entirely off, {1, 0}.
  struct Pie {
    const char* name;
    bool enabled, entire;
    double on, period;
    TPieValues expected;
  } pies[] = {
      {"calls off", false, false, hour, 2 * hour, {1, 0}},
      {"entire timespan", true, true, hour, 2 * hour, {0, 1}},
      {"one hour in two", true, false, hour, 2 * hour, {hour, hour}},
      {"nothing at all", true, false, 0, 0, {1, 0}},
      {"never on", true, false, 0, hour, {hour, 0}},
  };
  for (const auto& c : pies) EXPECT_EQ(GSMPieValues(c.enabled, c.entire, c.on, c.period), c.expected) << c.name;
}

// Every combination: only an enabled box whose full tick disagrees with its
// group's switch changes, ticked to grey or grey to ticked.
TEST(SensorGroupTicks, GreyWhileTheGroupIsOff) {
  using T = TTick;
  // Applying the rule to its own result changes nothing: grey stays grey while the group is off,
  // ticked stays ticked while it is on. A disabled box keeps its tick even where it disagrees with
  // the group.
  struct Case {
    bool groupOn, boxOn;
    TTick tick, expected;
  } cases[] = {
      {false, true, T::Ticked, T::Grayed},    {false, true, T::Grayed, T::Grayed},
      {false, true, T::Unticked, T::Unticked}, {true, true, T::Grayed, T::Ticked},
      {true, true, T::Ticked, T::Ticked},     {true, true, T::Unticked, T::Unticked},
      {false, false, T::Ticked, T::Ticked},   {true, false, T::Grayed, T::Grayed},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GrayedTick(c.groupOn, c.boxOn, c.tick), c.expected)
        << c.groupOn << c.boxOn << static_cast<int>(c.tick);
}

TEST(PressureRules, SlopeAndBand) {
  // The slope is pressure per degree from the reference point: 1000 + 2 * (0 - 20) = 960.
  EXPECT_DOUBLE_EQ(PressureAt(1000, 20, 0, 2), 960);
  // The inverse of the line above: (1000 - 960) / (20 - 0) = 2.
  EXPECT_EQ(UpdateSlope(20, 1000, 0, 960), 2.0);
  // Two points at the same temperature would mean dividing by zero, so there is no slope to
  // return.
  EXPECT_EQ(UpdateSlope(20, 1000, 20, 960), std::nullopt);

  struct Case {
    const char* name;
    double slope;
    // Each point is temperature, lower edge and height. Points are needed at both ends and where
    // an edge crosses the bottom of 800. With slope 10 the upper edge crosses at 20 - 300 / 10 =
    // -10 and the lower at 20 - 100 / 10 = 10, which gives four points. With slope 5 the upper
    // edge meets the bottom exactly at -40, the left end, so three are enough.
    std::vector<TBandPoint> points;
  } cases[] = {
      {"no compensation: flat band", 0, {{-40, 900, 200}, {80, 900, 200}}},
      {"left edge below the bottom, band thinner there", 5, {{-40, 800, 0}, {0, 800, 200}, {80, 1200, 200}}},
      {"whole band below at the left: height 0, not negative",
       10,
       {{-40, 800, 0}, {-10, 800, 0}, {10, 800, 200}, {80, 1500, 200}}},
      {"falling band leaves at the right, points in x order",
       -10,
       {{-40, 1500, 200}, {30, 800, 200}, {50, 800, 0}, {80, 800, 0}}},
  };
  for (const auto& c : cases) {
    // In order: low and high limit, slope, the temperature they hold at, the temperature range
    // drawn, and the lowest pressure drawn.
    const TBandInput in{900, 1100, c.slope, 20, -40, 80, 800};
    EXPECT_EQ(PressureBand(in), c.points) << c.name;
  }
}

// A parameter list as the model gives it: key and value lines in turn.
TVEStringList List(std::initializer_list<std::pair<const char*, std::string>> pairs) {
  TVEStringList l;
  for (const auto& [k, v] : pairs) {
    l.Add(k);
    l.Add(v);
  }
  return l;
}

TEST(SummaryPlan, SectionsAndHeights) {
  // TILT is left out on purpose: the full plan has no tilt section, and the capabilities must call
  // tilt not available.
  const std::vector<std::string> all = {"ACC", "TEMP", "RH", "ANGLE", "GPS", "GSM", "PRESSURE", "EXTSW"};
  TSummaryInput on{all, true, true, true, true, true, true, true, true, true};
  const TVEStringList full = List({{"DEV_NAME", "Crate 7"},
                                   {"DEV_SERIAL", "4711"},
                                   {"DIV_RECPERIOD", "a - b"},
                                   {"DIV_USERINFO", "Line\tone\nline two"},
                                   {"ACC_RES", "0.1 g"},
                                   {"ACC_DVASUPP", "Yes"},
                                   {"ACC_DVAINUSE", "Yes"},
                                   {"ACC_DVATRIGGLEVEL", "0.50g"},
                                   {"TEMP_INT", "5m"},
                                   {"RH_INT", "5m"},
                                   {"RH_AL_INT", "Ignore alarm 255 times"},
                                   {"ANG_INT", "1m"},
                                   {"GPS_INT", "1h"},
                                   {"GSM_ALNUM", "srv"},
                                   {"GSM_PARAMS", "a\nb\nc\n\n"},
                                   {"PRESS_INT", "1m"},
                                   {"PRESS_SLOPE", "Slope: 2"},
                                   {"EXTSW_DESC", "Door"}});
  using S = TSummaryId;
  // Heights depend on content as well as on the section, so a row checks both the order of the
  // sections and the height of each.
  struct Case {
    const char* name;
    TVEStringList list;
    std::function<void(TSummaryInput&)> change;
    std::vector<std::pair<TSummaryId, int>> sections;
  } cases[] = {
      {"everything",
       full,
       [](TSummaryInput&) {},
       {{S::DevDetail, 350},
        {S::Div, 166},
        {S::Acc, 280},
        {S::Temp, 110},
        {S::Rh, 110},
        {S::Angle, 150},
        {S::GPS, 90},
        {S::GSM, 170},
        {S::Pressure, 150},
        {S::ExtSw, 70},
        {S::Security, 70}}},
      {"no GPS on the device, whatever is ticked",
       full,
       [](TSummaryInput& in) { std::erase(in.features, "GPS"); },
       {{S::DevDetail, 350},
        {S::Div, 166},
        {S::Acc, 280},
        {S::Temp, 110},
        {S::Rh, 110},
        {S::Angle, 150},
        {S::GSM, 170},
        {S::Pressure, 150},
        {S::ExtSw, 70},
        {S::Security, 70}}},
      {"ticked but not in the list: not used",
       List({{"DIV_USERINFO", ""}}),
       [](TSummaryInput& in) {
         // The functions stay ticked, but the list has none of their values, so the sections for
         // these three features shrink to 50; temperature is 110 when its values are there. The
         // second section is 150 here against 166 above, where the user information has a second
         // line.
         in.features = {"TEMP", "PRESSURE", "TILT"};
       },
       {{S::DevDetail, 350}, {S::Div, 150}, {S::Temp, 50}, {S::Tilt, 50}, {S::Pressure, 50}}},
      {"unticked functions leave their sections out",
       full,
       [](TSummaryInput& in) { in.acc = in.gsm = in.pressure = false; },
       {{S::DevDetail, 350},
        {S::Div, 166},
        {S::Temp, 110},
        {S::Rh, 110},
        {S::Angle, 150},
        {S::GPS, 90},
        {S::ExtSw, 70},
        {S::Security, 70}}},
      {"no list: capabilities only", full, [](TSummaryInput& in) { in.listOk = false; }, {{S::DevDetail, 350}}},
  };
  for (const auto& c : cases) {
    // A fresh copy for each row, since `change` alters it and the next row must start from the
    // full input.
    TSummaryInput in = on;
    c.change(in);
    const auto plan = PlanSummary(c.list, in);
    std::vector<std::pair<TSummaryId, int>> got;
    for (const auto& s : plan) got.emplace_back(s.id, s.height);
    EXPECT_EQ(got, c.sections) << c.name;
  }

  // The indexes below follow the section order of the "everything" row: 0 capabilities, 1 record
  // period and user information, 3 temperature, 4 humidity, 7 GSM. A section added or moved shifts
  // them.
  const auto plan = PlanSummary(full, on);
  // Capabilities read what the device has.
  EXPECT_EQ(plan[0].rows[0].values[0], "Crate 7");
  EXPECT_EQ(plan[0].rows[2].values[0], "Available");
  EXPECT_EQ(plan[0].rows[9].label, "Tilt:");
  EXPECT_EQ(plan[0].rows[9].values[0], "Not available for selected device");
  // User information without tabs, one value per line.
  EXPECT_EQ(plan[1].rows[1].values, (std::vector<std::string>{"Lineone", "line two"}));
  // A delay without its key stays empty; with it, it shows.
  EXPECT_EQ(plan[3].rows[1].values[2], "");
  EXPECT_EQ(plan[4].rows[1].values[2], "Ignore alarm 255 times");
  // Three lines of alarm parameters.
  EXPECT_EQ(plan[7].rows[4].values, (std::vector<std::string>{"a", "b", "c"}));
  // The sections add up to 1716; the final 10 is added once for the whole sheet, not for each
  // section.
  EXPECT_EQ(SummaryHeight(plan), 350 + 166 + 280 + 110 + 110 + 150 + 90 + 170 + 150 + 70 + 70 + 10);
  // A key that is not in the list gives this marker instead of an empty text, so it differs from a
  // key whose value is empty.
  EXPECT_EQ(ParamListValue(full, "NOPE"), "???");
}

}  // namespace
}  // namespace tavrilon
