// The option values: defaults, their way through the settings store, the
// fall-through of the default filters, shown and stored units, and what the
// options hand to the display settings.
#include <gtest/gtest.h>

#include <cmath>

#include "app/options/option_values.h"
#include "file_replacements.h"
#include "foundation/unit_converters.h"
#include "options_test_support.h"
#include "test_support.h"

namespace tavrilon {
namespace {

using test::EmptyStoreTest;

// Drives the option values along their whole path: defaults, the settings store, shown and stored
// units, the checks on the dialog's texts, and the display settings. The OptionStore tests put raw
// values into the store or call SaveOptions, then read them with LoadOptions, where an empty text
// means success. Their fixture empties the store and resets the display settings before and after
// each test. The OptionRules tests use no fixture, so the one that writes to TTRSettings, which is
// static state, has to reset it itself. Number texts depend on the locale, so tests that parse or
// compare them choose one first.
class OptionStore : public EmptyStoreTest {};

TEST_F(OptionStore, FirstStartShowsTheDefaultsWithTheLoadFallbacks) {
  TOptionValues v;  // the controls as the dialog is made
  // Without this the check for true after the load would prove nothing: clampRh has to start
  // false, so that the value can only have come from the load's fallback for a missing entry.
  ASSERT_FALSE(v.clampRh);
  EXPECT_EQ(LoadOptions(Store(), v), "");
  EXPECT_EQ(v, DefaultOptionValues());
  EXPECT_TRUE(v.clampRh);
  EXPECT_TRUE(v.gpsInternal);
  EXPECT_FALSE(v.gpsExternal);
  EXPECT_TRUE(v.utcGSM);
  EXPECT_TRUE(v.utcShowLocal);
  EXPECT_EQ(v.pressureUnit, 0);
  EXPECT_EQ(v.tempUnit, 0);
  EXPECT_EQ(v.timeScale, -1);
  EXPECT_EQ(v.filterActive, -1);
  // Accelerations in the filters are whole hundredths of the stored text's unit, so the default
  // maximum of 5000 corresponds to a stored text of 50. The duration is not scaled.
  for (const TAccFilter& f : v.filters) {
    for (TAccAxis a : {TAccAxis::X, TAccAxis::Y, TAccAxis::Z}) {
      EXPECT_EQ(f.Max(a), 5000);
      EXPECT_EQ(f.Min(a), 0);
      EXPECT_EQ(f.Ms(a), 0);
    }
  }
  EXPECT_EQ(v.graphFont.Name, "Liberation Sans Narrow");
  EXPECT_EQ(v.graphFont.Height, -9);
}

// Every stored option changed from its default comes back as it was written,
// under a point and a comma locale.
TEST_F(OptionStore, RoundTripsEveryStoredOption) {
  for (const char* locale : test::kTestLocales) {
    SCOPED_TRACE(locale);
    test::ScopedLocale scoped(locale);
    // Emptied for each locale, so that an option the second save failed to write cannot be
    // supplied by the first pass.
    ClearStore();
    TOptionValues v = DefaultOptionValues();
    v.pressureUnit = 2;
    v.tempUnit = 1;
    v.showNear = false;
    v.showGPSErrors = v.autoMap = true;
    v.autoAcc = v.autoTemp = v.autoRh = v.autoPressure = v.accCentered = false;
    v.accWidth = "7";
    v.maxAcc = "40", v.minAcc = "-40", v.stepAcc = "5";
    v.maxRh = "90", v.minRh = "10", v.stepRh = "20";
    // The fractions matter here: they are written with the locale's decimal sign, so a save and a
    // load that disagreed about point and comma would not bring back 42.5 and -12.5.
    v.maxTemp = 42.5, v.minTemp = -12.5, v.stepTemp = 4;
    v.maxPressure = 1100, v.minPressure = 900, v.stepPressure = 50;
    v.timeScale = 9;
    v.clampRh = false;
    v.filters[0].SetMax(TAccAxis::X, 250);
    v.filters[1].SetMin(TAccAxis::Y, 125);
    v.filters[2].SetMs(TAccAxis::Z, 40);
    v.filters[3].SetMax(TAccAxis::Z, 1000);
    v.filterActive = 2;
    // The font is written only while this flag is set; without it the three font fields below
    // would come back as the defaults and the comparison would fail.
    v.graphFontPicked = true;
    v.graphFont.Name = "Liberation Serif";
    v.graphFont.Height = -13;
    v.graphFont.Style.Include(TFontStyle::fsBold);
    v.gpsMapCommand = "/usr/bin/show-map %f %f";
    v.gpsInternal = false, v.gpsExternal = true;
    v.utcGSM = v.utcShowLocal = false;
    v.exclAccEnabled = false, v.exclAccTime = "1200";
    v.useDefaultAccLength = v.rawRh = true;
    v.minBatteryLevel = 3100, v.minBackupLevel = 2800;
    v.useNewDataParser = false;
    v.minAccRegLimit = "3", v.minAccRegLimit2 = "8";
    v.prnUseMargin = false;
    v.marginTop = "5", v.marginLeft = "6", v.marginRight = "7", v.marginBottom = "8";
    v.showPageBreaks = v.graphOptLegend = v.graphOptParams = v.graphOptMinMax = true;
    v.projRptEventSummary = v.projRptTop10Acc = v.projRptAccHistogram = false;
    v.projRptLegend = true, v.projRptSummaryGraph = v.projRptSensorGraphs = false;
    v.erEnabled = true, v.erHostname = "ftp://reports", v.erPort = "2121", v.erUsername = "u", v.erPassword = "p";
    SaveOptions(Store(), v);

    // Loaded into freshly constructed values, not into a copy of v, so an option that the load
    // skips shows up as a difference.
    TOptionValues back;
    EXPECT_EQ(LoadOptions(Store(), back), "");
    back.graphFontPicked = true;  // the flag tells of this run's choice only
    EXPECT_EQ(back, v);
  }
}

TEST_F(OptionStore, TheGraphFontIsWrittenOnlyWhenPickedAndIsReadBack) {
  TOptionValues v = DefaultOptionValues();
  SaveOptions(Store(), v);
  // Asks for the name in the list of stored values, since a save without a picked font must leave
  // no entry at all, not one holding the default name.
  EXPECT_FALSE(Has("Graph_Font.Name", kGraphKey));

  v.graphFontPicked = true;
  v.graphFont.Name = "DejaVu Sans";
  v.graphFont.Height = -15;
  SaveOptions(Store(), v);
  EXPECT_EQ(Text("Graph_Font.Name", kGraphKey), "DejaVu Sans");
  TOptionValues next;  // the next start
  ASSERT_EQ(LoadOptions(Store(), next), "");
  EXPECT_EQ(next.graphFont.Name, "DejaVu Sans");
  EXPECT_EQ(next.graphFont.Height, -15);
  // Reading a stored font does not count as picking one.
  EXPECT_FALSE(next.graphFontPicked);
}

// A value missing for one letter shows the letter before it; A starts from the
// filter defaults; a text that does not parse keeps what was there.
TEST_F(OptionStore, DefaultFiltersFallThroughFromLetterToLetter) {
  // The point in 1.5 below is a decimal sign only under a locale that uses it, so the locale is
  // fixed before the load parses the texts.
  test::ScopedLocale c("C");
  Store().SetSettings("FilterA_AccXMax", "10", kGraphKey);
  Store().SetSettings("FilterA_AccYMin", "1.5", kGraphKey);
  Store().SetSettings("FilterB_AccZms", "7", kGraphKey);
  Store().SetSettings("FilterC_AccXMax", "twenty", kGraphKey);
  Store().SetSettings("FilterC_AccYMin", "2", kGraphKey);
  Store().SetSettings("FilterD_AccXMax", "30", kGraphKey);
  TOptionValues v;
  v.filters[3].SetMax(TAccAxis::Y, 999);  // overwritten: D starts from C, not from its own state
  ASSERT_EQ(LoadOptions(Store(), v), "");

  // Expected values are in hundredths for accelerations and unscaled for durations. Following X
  // maximum: A reads 10 and gets 1000, B has no entry and takes 1000, C cannot parse its text and
  // keeps 1000, D reads 30 and gets 3000. Following Y minimum: 1.5 gives 150 for A and B, then 2
  // gives 200 for C and D. The Y maximum of 5000 in D also shows that the 999 set beforehand is
  // gone.
  struct Row {
    const char* what;
    int filter;
    int xMax, yMin, zMs, yMax;
  } rows[] = {
      {"A: its own values over the defaults", 0, 1000, 150, 0, 5000},
      {"B: A's values, its own duration", 1, 1000, 150, 7, 5000},
      {"C: a text that does not parse keeps B's", 2, 1000, 200, 7, 5000},
      {"D: C's values, its own maximum", 3, 3000, 200, 7, 5000},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const TAccFilter& f = v.filters[static_cast<size_t>(r.filter)];
    EXPECT_EQ(f.Max(TAccAxis::X), r.xMax);
    EXPECT_EQ(f.Min(TAccAxis::Y), r.yMin);
    EXPECT_EQ(f.Ms(TAccAxis::Z), r.zMs);
    EXPECT_EQ(f.Max(TAccAxis::Y), r.yMax);
    EXPECT_EQ(f.Min(TAccAxis::X), 0);
  }
}

// 30 °C stored, shown as 86 under °F, written back as 30.
TEST_F(OptionStore, ATemperatureIsShownInTheDisplayUnitAndStoredInCelsius) {
  for (const char* locale : test::kTestLocales) {
    SCOPED_TRACE(locale);
    test::ScopedLocale scoped(locale);
    ClearStore();
    Store().SetSettings("Init_TempUnit", 1, kGraphKey);
    Store().SetSettings("Init_Max_Temp", "30", kGraphKey);
    Store().SetSettings("Init_PressureUnit", 1, kGraphKey);
    Store().SetSettings("Init_Max_Pressure", "1000", kGraphKey);
    TOptionValues v;
    TOptionSteps steps;
    // Starts at a value no unit has, so the check can tell a step that was never called from one
    // that saw unit 0.
    int unitsSeen = -1;
    // This step must run after the units have been read: it is handed the values loaded so far and
    // has to find the temperature unit 1 in them already.
    steps.unitsLoaded = [&](const TOptionValues& u) { unitsSeen = u.tempUnit; };
    ASSERT_EQ(LoadOptions(Store(), v, steps), "");
    EXPECT_EQ(unitsSeen, 1);
    // The loaded values stay in the stored units although the display units are °F and psi; only
    // the converters' texts below change. 30 °C becomes 30 * 9 / 5 + 32 = 86, and 1000 hPa becomes
    // about 14.50 psi.
    EXPECT_EQ(v.maxTemp, 30);
    EXPECT_EQ(v.maxPressure, 1000);
    ApplyToTTRSettings(v, ShownScaleOf(v));
    const bool comma = std::string(locale) != "C";
    EXPECT_EQ(TempConverter()->ConvertNumberToStr(v.maxTemp), comma ? "86,0" : "86.0");
    EXPECT_EQ(PressureConverter()->ConvertNumberToStr(v.maxPressure), comma ? "14,50" : "14.50");
    SaveOptions(Store(), v);
    // Had the save written the shown number, 86 would stand here and be taken for Celsius at the
    // next load.
    EXPECT_EQ(Text("Init_Max_Temp", kGraphKey), "30");
    EXPECT_EQ(Text("Init_Max_Pressure", kGraphKey), "1000");
  }
}

TEST_F(OptionStore, StoredScaleTextsThatDoNotParseFallBack) {
  test::ScopedLocale c("C");
  for (const char* name : {"Init_Max_Temp", "Init_Min_Temp", "Init_Step_Temp", "Init_Max_Pressure",
                           "Init_Min_Pressure", "Init_Step_Pressure"}) {
    Store().SetSettings(name, "n/a", kGraphKey);
  }
  TOptionValues v;
  // An unreadable scale text is not an error of the load: the result stays empty and only the
  // value concerned is replaced. The replacements for temperature, 30, 10 and 2, are not the 80
  // and -80 that the default options carry.
  ASSERT_EQ(LoadOptions(Store(), v), "");
  EXPECT_EQ(v.maxTemp, 30);
  EXPECT_EQ(v.minTemp, 10);
  EXPECT_EQ(v.stepTemp, 2);
  EXPECT_EQ(v.maxPressure, 2000);
  EXPECT_EQ(v.minPressure, 0);
  EXPECT_EQ(v.stepPressure, 200);
  // Temperatures with a fraction are stored in the user's format.
  test::ScopedLocale german("de_DE.UTF-8");
  EXPECT_EQ(StoredTemperatureText(-12.5), "-12,5");
  EXPECT_EQ(ParseStoredTemperature("-12,5", 0), -12.5);
  // Pressures are stored as whole numbers, so the fraction is dropped here while the temperature
  // above keeps its own.
  EXPECT_EQ(StoredPressureText(1013.4), "1013");
}

// Stored temperatures whose slope range would leave the display settings'
// whole numbers fall back to their defaults; the largest allowed one is kept.
TEST_F(OptionStore, StoredTemperaturesOutOfRangeFallBack) {
  test::ScopedLocale c("C");
  // The limit is one million on either side and belongs to the allowed range: 1e6 is kept,
  // 1000000.5 is not. An expected maximum of 30 marks the rows that fall back, and the checks for
  // minimum and step below choose their expected value by it.
  const struct {
    const char* text;
    double maxTemp;
  } cases[] = {{"1e10", 30}, {"-1e10", 30}, {"1000000.5", 30}, {"1e6", 1e6}, {"-1e6", -1e6}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.text);
    // All three entries get the same text, so in the kept rows maximum, minimum and step are
    // equal. The load accepts that; it checks each value's size but does not compare maximum with
    // minimum.
    for (const char* name : {"Init_Max_Temp", "Init_Min_Temp", "Init_Step_Temp"}) Store().SetSettings(name, k.text, kGraphKey);
    TOptionValues v;
    ASSERT_EQ(LoadOptions(Store(), v), "");
    EXPECT_EQ(v.maxTemp, k.maxTemp);
    EXPECT_EQ(v.minTemp, k.maxTemp == 30 ? 10 : k.maxTemp);
    EXPECT_EQ(v.stepTemp, k.maxTemp == 30 ? 2 : k.maxTemp);
    // No result is compared; the point is that values at the limit can still be turned into the
    // display settings' whole numbers.
    ApplyToTTRSettings(v, ShownScaleOf(v));
  }
  TTRSettings::Reset();
  // A guard for callers with other values: the range saturates.
  EXPECT_EQ(SlopeRangeOf(1e300, -1e300, 1e20, -1e20), (TRect{INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN}));
  // NaN compares false with both limits and so needs its own result, which is 0.
  EXPECT_EQ(SlopeStepsOf(std::nan(""), -1e20), (TPoint{0, INT32_MIN}));
}

// A value of the wrong type ends the load at its step: what comes later stays.
TEST_F(OptionStore, AFailedStepEndsTheLoadAndLaterOptionsKeepTheirState) {
  Store().SetSettings("Init_Max_Acc", 5, kGraphKey);  // stored as a number, read as text
  Store().SetSettings("ShowGPSErrors", true, kGraphKey);
  Store().SetSettings("GPSMapCommand", "later", kMiscKey);
  TOptionValues v;
  const std::string error = LoadOptions(Store(), v);
  // The failure arrives as a returned text, not as an exception, and options read before the
  // failing step keep their loaded values.
  EXPECT_NE(error, "");
  EXPECT_TRUE(v.showGPSErrors);                               // before the failed step
  // A completed load would have made this true even with no stored entry, so false shows that its
  // step was not reached.
  EXPECT_FALSE(v.clampRh);                                    // after it: the form's state
  EXPECT_EQ(v.gpsMapCommand, TOptionValues{}.gpsMapCommand);  // after it
}

// One save of the options, the steps' writes included, is one write of the
// store; a step that raises leaves the store as it was.
TEST_F(OptionStore, ASaveOfTheOptionsIsOneWriteOfTheStore) {
  Store().SetSettings("GPSMapCommand", "/bin/map %f %f", kMiscKey);
  const std::string path = Store().Paths().user;
  const std::string before = ReadWhole(path);
  TOptionValues v = DefaultOptionValues();
  v.graphFontPicked = true;
  v.gpsMapCommand = "/usr/bin/show %f %f";
  TOptionSteps steps;
  // Both steps write to the same store while SaveOptions is running, and their entries must go out
  // in the same file replacement as the options.
  steps.params = [] { Store().SetSettings("Params", "template", kParametersKey); };
  steps.comm = [] { Store().SetSettings("ComPort", "ttyUSB0", kMiscKey); };
  {
    // Counts replacements of the user file during this block only; the block ends it before
    // another counter for the same path is made below.
    test::FileReplacements writes(path);
    EXPECT_TRUE(SaveOptions(Store(), v, steps));
    EXPECT_EQ(writes.Count(), 1);
  }
  EXPECT_EQ(Text("GPSMapCommand", kMiscKey), "/usr/bin/show %f %f");
  EXPECT_EQ(Text("Params", kParametersKey), "template");
  EXPECT_EQ(Text("ComPort", kMiscKey), "ttyUSB0");
  TOptionValues back = DefaultOptionValues();
  EXPECT_EQ(LoadOptions(Store(), back), "");
  EXPECT_EQ(back.gpsMapCommand, v.gpsMapCommand);
  EXPECT_EQ(back.graphFont.Name, v.graphFont.Name);

  ClearStore();
  Store().SetSettings("GPSMapCommand", "/bin/map %f %f", kMiscKey);
  const std::string kept = ReadWhole(path);
  // Only the comm step is exchanged. The params step still writes its entry, so the unchanged file
  // also shows that what a step wrote is discarded together with the options.
  steps.comm = [] { throw Exception("the profile could not be saved"); };
  test::FileReplacements writes(path);
  EXPECT_THROW(SaveOptions(Store(), v, steps), Exception);
  EXPECT_EQ(writes.Count(), 0);
  EXPECT_EQ(ReadWhole(path), kept);
  // Reading through the store as well as from the file makes sure that the new command does not
  // linger in the store after the failed save.
  EXPECT_EQ(Text("GPSMapCommand", kMiscKey), "/bin/map %f %f");
}

// The range holds minus half the temperature span, the maximum pressure, plus half the span and
// the minimum pressure, in that order. For 83 and -80 the span is 163, its half 81.5, and the
// edges become -82 and 82; for 81 and -80 the half is 80.5 and gives -80 and 80. Rounding halves
// to even keeps both edges symmetric about zero.
TEST(OptionRules, SlopeRangeAndStepsRoundHalvesToEven) {
  struct Case {
    const char* what;
    double tMax, tMin, pMax, pMin, tStep, pStep;
    TRect range;
    TPoint steps;
  } cases[] = {
      {"defaults", 80, -80, 2000, 0, 16, 200, {-80, 2000, 80, 0}, {16, 200}},
      {"half a degree down to even", 81, -80, 2000.5, 0.5, 16.5, 200.5, {-80, 2000, 80, 0}, {16, 200}},
      {"half a degree up to even", 83, -80, 2001.5, 1.5, 17.5, 201.5, {-82, 2002, 82, 2}, {18, 202}},
      {"shown in Fahrenheit and psi", 176, -112, 29.01, 0, 28.8, 2.9, {-144, 29, 144, 0}, {29, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SlopeRangeOf(c.tMax, c.tMin, c.pMax, c.pMin), c.range);
    EXPECT_EQ(SlopeStepsOf(c.tStep, c.pStep), c.steps);
  }
}

TEST(OptionRules, TheOptionsReachTheDisplaySettings) {
  // The settings are static and this test has no fixture, so it clears what an earlier test may
  // have left and resets them again at its end.
  TTRSettings::Reset();
  TOptionValues v = DefaultOptionValues();
  v.ignoreTimeErrors = v.skipTimeErrors = v.skipOutsideStartStop = true;
  v.dataSeparator = "\t";
  v.exclAccEnabled = false;
  v.exclAccTime = "ab";  // no number: 2500
  // The meaning is turned round on the way: using the default length switches UpdateAccLength off.
  v.useDefaultAccLength = true;
  v.clampRh = false;
  v.rawRh = true;
  v.useNewDataParser = false;
  v.pressureUnit = 2;
  v.tempUnit = 1;
  // Under °F and kPa the default scale shows 176 .. -112 °F and 200 .. 0 kPa.
  TTRSettings::PressureUnit = TTRSettings::TPressureUnit::pukPa;
  TTRSettings::TemperatureUnit = TTRSettings::TTemperatureUnit::tuFarenheit;
  ApplyToTTRSettings(v, ShownScaleOf(v));
  EXPECT_TRUE(TTRSettings::IgnoreTimeErrors);
  EXPECT_TRUE(TTRSettings::SkipTimeErrors);
  EXPECT_TRUE(TTRSettings::SkipOutsideStartStop);
  EXPECT_EQ(TTRSettings::DataSeparator.str(), "\t");
  EXPECT_FALSE(TTRSettings::ExcludeFirstAcc);
  EXPECT_EQ(TTRSettings::ExcludeFirstAccTime, 2500);
  EXPECT_FALSE(TTRSettings::UpdateAccLength);
  EXPECT_FALSE(TTRSettings::ClampRh);
  EXPECT_TRUE(TTRSettings::RawRh);
  EXPECT_FALSE(TTRSettings::UseNewDataParser);
  EXPECT_EQ(TTRSettings::PressureUnit, TTRSettings::TPressureUnit::pukPa);
  EXPECT_EQ(TTRSettings::TemperatureUnit, TTRSettings::TTemperatureUnit::tuFarenheit);
  // The span from -112 to 176 °F is 288, so the edges are -144 and 144; 2000 hPa are 200 kPa.
  EXPECT_EQ(TTRSettings::SlopeRange, (TRect{-144, 200, 144, 0}));
  EXPECT_EQ(TTRSettings::SlopeSteps, (TPoint{61, 20}));
  TTRSettings::Reset();
}

TEST(OptionRules, GettersOfTheStore) {
  TOptionValues v;
  // The first argument decides which text counts. Up to 2 it is the second limit in hundredths, so
  // 5 gives 0.05 and 12 gives 0.12; from 3 on it is the first limit in tenths, so 2 gives 0.2. If
  // the text that counts is no number or empty, the result is 0, even when the other one is valid.
  struct Limit {
    uint32_t maxG;
    const char* limit;
    const char* limit2;
    double g;
  } limits[] = {
      {2, "2", "5", 0.05}, {3, "2", "5", 0.2}, {0, "2", "12", 0.12}, {8, "x", "5", 0.0}, {1, "2", "", 0.0},
  };
  for (const Limit& l : limits) {
    v.minAccRegLimit = l.limit;
    v.minAccRegLimit2 = l.limit2;
    EXPECT_DOUBLE_EQ(MinAccRegLimit(v, l.maxG), l.g) << l.maxG << " " << l.limit << " " << l.limit2;
  }
  // Gives the index of the last marked entry, counted from 0, and -1 when none is marked.
  EXPECT_EQ(HighestMarked({false, true, false, true}), 3);
  EXPECT_EQ(HighestMarked({true, false, false, false}), 0);
  EXPECT_EQ(HighestMarked({false, false, false, false}), -1);
  TFontValue font = DefaultGraphFont();
  // The hint shows the font's size, not its height: the default height of -9 appears as 7. Styles
  // are appended only when set.
  EXPECT_EQ(GraphFontHint(font), "Graph Font: Liberation Sans Narrow, 7");
  font.Style = {TFontStyle::fsBold, TFontStyle::fsStrikeOut};
  font.SetSize(12);
  EXPECT_EQ(GraphFontHint(font), "Graph Font: Liberation Sans Narrow, 12, Bold, Strike out");
  EXPECT_EQ(EarlyAccTime("1200"), 1200);
  EXPECT_EQ(EarlyAccTime(""), 2500);
}

TEST(OptionRules, ChecksOfTheDialogsEdits) {
  // Under this locale the comma is the decimal sign, which is why 2.5 with a point is rejected
  // below while 14,5 is accepted.
  test::ScopedLocale german("de_DE.UTF-8");
  struct Range {
    const char* what;
    TScaleTexts texts;
    const char* error;
  } ranges[] = {
      // Columns: acc max, min; temp max, min; rh max, min; pressure max, min;
      // then the steps of acc, temp, rh and pressure.
      {"defaults pass", {"100", "-100", "80,0", "-80,0", "100", "0", "2000", "0", "20", "16", "10", "200"}, ""},
      {"acc maximum equal to its minimum", {"5", "5", "80", "-80", "100", "0", "2000", "0", "1", "1", "1", "1"},
       "Range check failed for Acc"},
      {"temperature upside down, rh too: the first fails",
       {"5", "1", "-1,5", "2", "0", "100", "2000", "0", "1", "1", "1", "1"}, "Range check failed for Temp"},
      {"rh", {"5", "1", "2", "1", "50", "50,5", "2000", "0", "1", "1", "1", "1"}, "Range check failed for Rh"},
      {"pressure maximum equal to its minimum", {"5", "1", "2", "1", "50", "0", "14,5", "14,5", "1", "1", "1", "1"},
       "Range check failed for Pressure"},
      {"pressure maximum below its minimum", {"5", "1", "2", "1", "50", "0", "0", "2000", "1", "1", "1", "1"},
       "Range check failed for Pressure"},
      {"acc step 0", {"5", "1", "2", "1", "50", "0", "2000", "0", "0", "1", "1", "1"},
       "Step must be greater than 0 for Acc"},
      {"temp step 0", {"5", "1", "2", "1", "50", "0", "2000", "0", "1", "0", "1", "1"},
       "Step must be greater than 0 for Temp"},
      {"rh step negative", {"5", "1", "2", "1", "50", "0", "2000", "0", "1", "1", "-10", "1"},
       "Step must be greater than 0 for Rh"},
      {"pressure step 0,0", {"5", "1", "2", "1", "50", "0", "2000", "0", "1", "1", "1", "0,0"},
       "Step must be greater than 0 for Pressure"},
      {"a fractional pressure step passes", {"5", "1", "2", "1", "50", "0", "30", "0", "1", "1", "1", "0,5"}, ""},
      {"a text that is no number", {"5", "1", "2.5", "1", "50", "0", "2000", "0", "1", "1", "1", "1"},
       "'2.5' is not a valid floating point value"},
      {"an empty step", {"5", "1", "2", "1", "50", "0", "2000", "0", "1", "1", "1", ""},
       "'' is not a valid floating point value"},
      {"temperature beyond the scale limit", {"5", "1", "1e10", "1", "50", "0", "2000", "0", "1", "1", "1", "1"},
       "Range check failed for Temp"},
      {"temperature below the scale limit", {"5", "1", "2", "-1000001", "50", "0", "2000", "0", "1", "1", "1", "1"},
       "Range check failed for Temp"},
  };
  // The function returns the message to show, or an empty text when the scales pass. A text that
  // cannot be converted also comes back as a message and does not escape as an exception.
  for (const Range& r : ranges) EXPECT_EQ(ScaleRangeError(r.texts), r.error) << r.what;

  // 100 itself is allowed, and only whole numbers are: 100,5 fails as an integer although its
  // comma is the locale's decimal sign.
  EXPECT_EQ(RhValueError("100"), "");
  EXPECT_EQ(RhValueError("101"), "Rh value must be less than or equal to 100");
  EXPECT_EQ(RhValueError("100,5"), "'100,5' is not a valid integer value");

  std::string text = "2", error;
  // The text is changed in place, so the three calls count from 2 through 1 and 0 to -1.
  EXPECT_TRUE(StepIntegerText(text, -1, error));
  EXPECT_TRUE(StepIntegerText(text, -1, error));
  EXPECT_TRUE(StepIntegerText(text, -1, error));
  EXPECT_EQ(text, "-1");  // no lower bound
  text = "two";
  // On failure the edit's text must stay as the user typed it; only the error text is filled in.
  EXPECT_FALSE(StepIntegerText(text, 1, error));
  EXPECT_EQ(text, "two");
  EXPECT_EQ(error, "'two' is not a valid integer value");
}

}  // namespace
}  // namespace tavrilon
