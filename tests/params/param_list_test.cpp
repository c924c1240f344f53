// The keyed parameter list and the battery estimate.
#include <gtest/gtest.h>

#include "foundation/interval_texts.h"
#include "foundation/tr_settings.h"
#include "params/parameters_ex.h"
#include "params_test_support.h"
#include "test_support.h"

namespace tavrilon {
namespace {

using test::FixedClock;

// The units are global settings that the list reads while it formats. This guard puts the old
// values back at the end of the scope, even if the test leaves it early, so later tests see the
// units they expect.
class ScopedUnits {
 public:
  ScopedUnits(TTRSettings::TTemperatureUnit t, TTRSettings::TPressureUnit p)
      : t_(TTRSettings::TemperatureUnit), p_(TTRSettings::PressureUnit) {
    // The old values are already saved by the initializers at this point; assigning any earlier
    // would lose them.
    TTRSettings::TemperatureUnit = t;
    TTRSettings::PressureUnit = p;
  }
  ~ScopedUnits() {
    TTRSettings::TemperatureUnit = t_;
    TTRSettings::PressureUnit = p_;
  }

 private:
  TTRSettings::TTemperatureUnit t_;
  TTRSettings::TPressureUnit p_;
};

// Switches on every sensor and gives each setting a value that can be told apart in the output.
// Tests that need a variation call this first and then change single settings or features.
void FillFull(TParametersEx9& p) {
  TRDeviceDetailsPtr d = NewDeviceDetails();
  d->SetSerialNumber(40123);
  d->SetItems(TVEStringList{"Name=Truck 7", "SN=+46700000001", "APN=online"});
  // Features matter as much as settings: INIv decides which pairs exist, EXT_INTERVAL how interval
  // words are read, and MaxG with AccRes gives the resolution text.
  d->GetFeatures()->SetItems(TVEStringList{"ACC=", "TEMP=", "RH=", "ANGLE=", "GPS=", "GSM=", "EXTSW=", "PRESSURE=",
                                           "EXT_INTERVAL=", "INIv=10", "MaxG=2.5", "AccRes=0.01"});
  p.SetDeviceDetails(d);
  // Dates are day counts with the time as a fraction: 45001.5 is 2023-03-16 at noon, and the stop
  // 30 days later is 2023-04-15 at noon.
  p.SetStart(45001.5);
  p.SetStop(45031.5);
  p.SetUserData("Line 1\r\nLine 2");
  p.SetAcc(true);
  // Y is left out on purpose, so its alarm and registration limit must read "N/A" in the long form
  // and "-" in the short one.
  p.SetAccAxes(params::Xaxis | params::Zaxis);
  // This level is common to the axes. X gets its own level of 2 below and shows 2.00, while Z has
  // none and falls back to 1.50.
  p.SetAccAlarmLevel(1.5);
  p.SetAccAlarmTime(20);
  p.SetAccAlarmLevelX(2);
  p.SetAccRegLimitX(0.5);
  p.SetAccRegLimitZ(0.25);
  p.SetAngleAcc(true);
  p.SetDVASupport(true);
  p.SetDVAInUse(true);
  p.SetDVATriggLevel(0.75);
  p.SetTemp(true);
  // An extended interval word carries its unit in the top bits: 0x8005 is 5 minutes and 0xC001,
  // used further down, is 1 hour. A plain value such as 1200 is in seconds and shows as 20m.
  p.SetTempI(0x8005);
  p.SetTempLow(-10.5);
  p.SetTempHigh(30);
  p.SetTempAlarmInterval(2);
  p.SetRh(true);
  p.SetRhI(1200);
  p.SetRhLow(20);
  p.SetRhHigh(80);
  // Zero repetitions leave the RH_AL_INT pair out altogether; the expected lists go straight from
  // RH_AL_HI to the angle pairs.
  p.SetRhAlarmInterval(0);
  p.SetAngle(true);
  p.SetAngleI(300);
  p.SetAngleX(10);
  p.SetAngleY(20);
  p.SetAngleHorizonX(5);
  p.SetAngleHorizonY(-5);
  p.SetGPS(true);
  p.SetGPSI(0xC001);
  p.SetGPSSpeed(true);
  p.SetGPSSensors(TFeatures{TFeature::dfAcc, TFeature::dfPressure});
  p.SetGSMEnabled(true);
  p.SetGSMNumber("+46701234567");
  p.SetGSMBackupNumber("+46707654321");
  p.SetGSMAlarms(TFeatures{TFeature::dfTemp, TFeature::dfRh});
  TGGVItem* a = p.AddGGVItem();
  a->SetGSMMode(params::gmIntervall);
  a->SetGSMOn(0x8005);
  a->SetGSMIntervall(0xC001);
  a->SetGPSOn(true);
  a->SetGPSRequired(true);
  a->SetAlarms(TFeatures{TFeature::dfTemp});
  a->SetDuration(10);
  // Has no duration of its own, so it lasts from the end of the first period to the stop of the
  // recording.
  TGGVItem* b = p.AddGGVItem();
  b->SetFlightMode(true);
  b->SetAlarms(TFeatures{TFeature::dfAcc});
  // Works out when each period begins and ends, so it comes after the start, the stop and both
  // items are set: 10 days from 03-16 gives the change on 03-26.
  p.RebuildGGVTimes();
  p.SetTilt(true);
  p.SetTiltLevel(params::tlVibration);
  p.SetPressure(true);
  p.SetPressureI(60);
  p.SetPressureLow(900);
  p.SetPressureHigh(1100);
  p.SetPressureFact(1.5);
  p.SetPressureTemp(20);
  p.SetExtSw(true);
  p.SetExtSwDesc("Door");
  p.SetExtSwAlarmInterval(3);
  p.SetPinCode(12);
  p.SetPassword("secret");
}

// Turns the list into one text, so a failed comparison shows the differing lines side by side.
std::string Joined(const TVEStringList& l) {
  std::string s;
  for (const auto& line : l.Lines()) s += line + "\n";
  return s;
}

const char* const kDeg = "\u00B0";

// Compares every pair, in order, for the same model in the long report form and in the short one.
// The short form also runs with another locale and other units, which shows that numbers are
// converted and formatted when the list is built.
TEST(ParamListTest, FullModelInBothForms) {
  FixedClock clock;
  TParametersEx9 p;
  FillFull(p);
  const std::string schedule =
      "2023-03-16 12:00:00 - 2023-03-26 12:00:00 \nGSM On: 5m/1h  GPS-Req,On\nAlarms: Temp\n\n"
      "2023-03-26 12:00:00 - 2023-04-15 12:00:00 \nGSM-Flight mode \tGPS-Flight mode\nAlarms: Acc\n\n";
  // A std::string is needed here because + cannot join two string literals.
  const std::string deg = kDeg;
  const TVEStringList report{
      "DEV_NAME", "Truck 7", "DEV_SERIAL", "40123",
      "DIV_RECPERIOD", "2023-03-16 12:00:00 - 2023-04-15 12:00:00",
      "DIV_RECSTART", "2023-03-16 12:00:00", "DIV_RECEND", "2023-04-15 12:00:00",
      "DIV_USERINFO", "Line 1\r\n\tLine 2",
      "ACC_RES", "0.01 G (2.5 G Max)", "ACC_SENORS", "X Z", "ACC_STOREANG", "Yes",
      "ACC_X_AL", "2.00 g   20 ms", "ACC_Y_AL", "N/A", "ACC_Z_AL", "1.50 g   20 ms",
      "ACC_X_REG", "0.50 g", "ACC_Y_REG", "N/A", "ACC_Z_REG", "0.25 g",
      "ACC_DVASUPP", "Yes", "ACC_DVAINUSE", "Yes", "ACC_DVATRIGGLEVEL", "0.75g",
      "TEMP_INT", "5m", "TEMP_AL_LO", "-10.5 " + deg + "C", "TEMP_AL_HI", "30.0 " + deg + "C",
      "TEMP_AL_INT", "Ignore alarm 2 times",
      "RH_INT", "20m", "RH_AL_LO", "20 %", "RH_AL_HI", "80 %",
      "ANG_INT", "5m", "ANG_AL_X", "10 " + deg, "ANG_AL_Y", "20 " + deg, "ANG_HOR_X", "5 " + deg,
      "ANG_HOR_Y", "-5 " + deg,
      "GPS_INT", "1h", "GPS_SPEED", "Yes", "GPS_SENS", "Acc, Pressure",
      "GSM_ALNUM", "+46701234567", "GSM_BUNUM", "+46707654321", "GSM_APN", "online",
      "GSM_OWNNUM", "+46700000001", "GSM_SENS", "Temp, Rh", "GSM_PARAMS", schedule,
      "TILT_MODE", "Vibration",
      "PRESS_INT", "1m", "PRESS_AL_LO", "900 mbar", "PRESS_AL_HI", "1100 mbar",
      "PRESS_SLOPE", "Slope: 1.5 mbar/" + deg + "C", "PRESS_TEMP", "Temperature: 20.0 " + deg + "C",
      "EXTSW_DESC", "Door", "EXTSW_INT", "Ignore changes 3 times",
      "SEC_SIM", "0012", "SEC_PASS", "secret"};
  {
    // The decimal sign comes from the locale in force during GetParamList, so the guard must be
    // alive before the call; "C" gives the point that the report expects.
    test::ScopedLocale c("C");
    TVEStringList got;
    EXPECT_TRUE(p.GetParamList(got, true));
    EXPECT_EQ(Joined(got), Joined(report));
  }

  // The short form, in German with °F and psi.
  const TVEStringList summary{
      "DEV_NAME", "Truck 7", "DEV_SERIAL", "40123",
      "DIV_RECPERIOD", "2023-03-16 12:00:00 - 2023-04-15 12:00:00",
      "DIV_RECSTART", "2023-03-16 12:00:00", "DIV_RECEND", "2023-04-15 12:00:00",
      "DIV_USERINFO", "Line 1\r\n\tLine 2",
      "ACC_RES", "0,01 G (2,5 G Max)", "ACC_SENORS", "X Z", "ACC_STOREANG", "Yes",
      "ACC_X_AL", "X: 2,00g   20ms", "ACC_Y_AL", "Y: -", "ACC_Z_AL", "Z: 1,50g   20ms",
      "ACC_X_REG", "X: 0,50g", "ACC_Y_REG", "Y: -", "ACC_Z_REG", "Z: 0,25g",
      "ACC_DVASUPP", "Yes", "ACC_DVAINUSE", "Yes", "ACC_DVATRIGGLEVEL", "0,75g",
      "TEMP_INT", "5m", "TEMP_AL_LO", "Low: 13,1" + deg + "F", "TEMP_AL_HI", "High: 86,0" + deg + "F",
      "TEMP_AL_INT", "Ignore alarm 2 times",
      "RH_INT", "20m", "RH_AL_LO", "Low: 20% Rh", "RH_AL_HI", "High: 80% Rh",
      "ANG_INT", "5m", "ANG_AL_X", "X: 10" + deg, "ANG_AL_Y", "Y: 20" + deg, "ANG_HOR_X", "X: 5" + deg,
      "ANG_HOR_Y", "Y: -5" + deg,
      "GPS_INT", "1h", "GPS_SPEED", "Yes", "GPS_SENS", "Acc, Pressure",
      "GSM_ALNUM", "+46701234567", "GSM_BUNUM", "+46707654321", "GSM_APN", "online",
      "GSM_OWNNUM", "+46700000001", "GSM_SENS", "Temp, Rh", "GSM_PARAMS", schedule,
      "TILT_MODE", "Vibration",
      "PRESS_INT", "1m", "PRESS_AL_LO", "Low: 13,05 psi", "PRESS_AL_HI", "High: 15,95 psi",
      "PRESS_SLOPE", "Slope: 0,012 psi/" + deg + "F", "PRESS_TEMP", "Temperature: 68,0 " + deg + "F",
      "EXTSW_DESC", "Door", "EXTSW_INT", "Ignore changes 3 times",
      "SEC_SIM", "0012", "SEC_PASS", "secret"};
  {
    test::ScopedLocale de("de_DE.UTF-8");
    // The model keeps °C and mbar and only the texts change: -10.5 °C reads 13,1 °F and 900 mbar
    // reads 13,05 psi. The slope is converted on both sides: 1.5 mbar/°C times 0.0145 and divided
    // by 1.8 is 0,012 psi/°F.
    ScopedUnits u(TTRSettings::TTemperatureUnit::tuFarenheit, TTRSettings::TPressureUnit::puPSI);
    TVEStringList got;
    p.GetParamList(got, false);
    EXPECT_EQ(Joined(got), Joined(summary));
  }
}

// With every sensor off, only the device, period and security pairs remain, and they are the same
// in both forms.
TEST(ParamListTest, AllOffModel) {
  FixedClock clock;
  TParametersEx9 p;
  p.SetStartMode(params::smStartOnDownload);
  p.SetStopMode(params::smStopAfterDuration);
  // With this stop mode the value is a length of 30.5 days, not a date, so it is shown as a
  // duration.
  p.SetStop(30.5);
  for (bool form : {true, false}) {
    test::ScopedLocale locale(form ? "C" : "de_DE.UTF-8");
    TVEStringList l{"earlier line"};  // appended to, not cleared
    p.GetParamList(l, form);
    EXPECT_EQ(Joined(l), "earlier line\nDEV_NAME\nTQ52v2 GSM/GPS\nDEV_SERIAL\n0\n"
                         "DIV_RECPERIOD\nStart On Download - " + DurationText(30.5) +
                         "\nDIV_RECSTART\nStart On Download\nDIV_RECEND\n" + DurationText(30.5) +
                         "\nDIV_USERINFO\n\nSEC_SIM\n0000\nSEC_PASS\n\n");
  }
  // A logger with tilt sensing has no security pairs; a button start reads "Button".
  p.Features()->SetHasFeature("TILT", true);
  p.SetStartMode(params::smButton);
  TVEStringList l;
  p.GetParamList(l, true);
  // Six pairs remain once SEC_SIM and SEC_PASS are gone. Entry 7 is the value of the fourth pair,
  // DIV_RECSTART.
  EXPECT_EQ(l.Count(), 12);
  EXPECT_EQ(l[7], "Button");
}

// The value of `key`, walking the list in pairs; "???" when absent.
std::string ValueOf(const TVEStringList& l, const std::string& key) {
  // Steps by two so that a value that happens to equal a key is not taken for one, and stops
  // before a last entry without a partner. The first match wins, so a list that is filled twice
  // gives its older value.
  for (int i = 0; i + 1 < l.Count(); i += 2)
    if (l[i] == key) return l[i + 1];
  return "???";
}

// A reader walks the list in pairs, so one value without its key would shift everything after it.
// The variations take branches that build their pairs differently, and the keys checked are spread
// from the first pair to the last.
TEST(ParamListTest, PairWalkFindsEveryKey) {
  FixedClock clock;
  struct Case {
    const char* what;
    std::function<void(TParametersEx9&)> change;
  };
  const Case cases[] = {
      {"full", [](TParametersEx9&) {}},
      {"INI 5: common alarm for every axis", [](TParametersEx9& p) { p.Features()->SetFeature("INIv", "5"); }},
      {"server number without an APN",
       [](TParametersEx9& p) {
         p.SetGSMNumber("alarm.example.com");
         p.DeviceDetails()->SetDetail("APN", "");
       }},
  };
  for (const auto& c : cases) {
    TParametersEx9 p;
    FillFull(p);
    c.change(p);
    for (bool form : {true, false}) {
      TVEStringList l;
      p.GetParamList(l, form);
      // Fatal, since after an odd count the lookups below would report misleading misses.
      ASSERT_EQ(l.Count() % 2, 0) << c.what;
      for (const char* key : {"DEV_NAME", "ACC_X_AL", "ACC_Y_AL", "ACC_Z_AL", "ACC_Z_REG", "TEMP_INT", "GSM_APN",
                              "GSM_OWNNUM", "GSM_PARAMS", "TILT_MODE", "PRESS_TEMP", "EXTSW_INT", "SEC_PASS"})
        EXPECT_NE(ValueOf(l, key), "???") << c.what << " " << key;
    }
  }
  TParametersEx9 p;
  FillFull(p);
  p.Features()->SetFeature("INIv", "5");
  TVEStringList l;
  p.GetParamList(l, true);
  // Y is not among the chosen axes, yet INIv 5 has one alarm setting for all of them, so Y shows
  // the common level and time.
  EXPECT_EQ(ValueOf(l, "ACC_Y_AL"), "1.50 g   20 ms");  // the common values
  EXPECT_EQ(ValueOf(l, "GSM_BUNUM"), "");              // no backup number before INI 6
  EXPECT_EQ(ValueOf(l, "ACC_DVATRIGGLEVEL"), "???");
  p.SetGSMNumber("alarm.example.com");
  p.DeviceDetails()->SetDetail("APN", "");
  // GetParamList appends, so without clearing, ValueOf would find the pairs of the first call.
  l.Clear();
  p.GetParamList(l, false);
  // The number is a server name, which needs an APN; with none set, a warning takes the place of
  // the value.
  EXPECT_EQ(ValueOf(l, "GSM_APN"), "**** Warning: UNKNOWN APN *****");
  EXPECT_EQ(ValueOf(l, "GSM_OWNNUM"), "+46700000001");
}

// Alarm repetitions show what the logger gets: its byte holds at most 255.
TEST(ParamListTest, AlarmRepetitionsShowTheLoggersByte) {
  FixedClock clock;
  TParametersEx9 p;
  FillFull(p);
  struct Case {
    int count;
    // The counts sit around the limit. Cutting to the low byte instead of limiting would turn 256
    // into 0 and 21600 into 96, so both values tell the two apart.
    const char* shown;
  } cases[] = {{21600, "Ignore alarm 255 times"}, {256, "Ignore alarm 255 times"}, {255, "Ignore alarm 255 times"},
               {7, "Ignore alarm 7 times"}};
  for (const auto& c : cases) {
    p.SetRhAlarmInterval(c.count);
    p.SetExtSwAlarmInterval(c.count);
    TVEStringList l;
    p.GetParamList(l, false);
    EXPECT_EQ(ValueOf(l, "RH_AL_INT"), c.shown) << c.count;
    EXPECT_EQ(ValueOf(l, "EXTSW_INT").substr(0, 14), "Ignore changes") << c.count;
    // The spaces are part of the search, so that 7 or 255 inside a longer number does not count as
    // a match.
    EXPECT_NE(ValueOf(l, "EXTSW_INT").find(c.count >= 255 ? " 255 " : " 7 "), std::string::npos) << c.count;
  }
}

// The device feature decides how an interval word is read, not the model's extended-time flag: the
// flag is off in both halves, and the text changes only when the feature is removed.
TEST(ParamListTest, IntervalsFollowTheExtendedIntervalFeature) {
  FixedClock clock;
  TParametersEx9 p;
  FillFull(p);
  p.SetExtendedTime(false);  // as in a model loaded for a report
  TVEStringList l;
  p.GetParamList(l, true);
  EXPECT_EQ(ValueOf(l, "TEMP_INT"), "5m");
  EXPECT_EQ(ValueOf(l, "GPS_INT"), "1h");
  p.Features()->SetHasFeature("EXT_INTERVAL", false);
  l.Clear();
  p.GetParamList(l, true);
  // Without the feature, 0x8005 is the plain number 32773 and no longer 5 minutes.
  EXPECT_EQ(ValueOf(l, "TEMP_INT"), IntervalValueText(0x8005, false));
  std::string yes, no;
  TParametersEx::GetYesNo(yes, no);
  EXPECT_EQ(yes, "Yes");
  EXPECT_EQ(no, "No");
}

// Either feature may be missing, and each of the four combinations has its own text.
TEST(ParamListTest, AccResolutionTexts) {
  FixedClock clock;
  struct Case {
    std::initializer_list<std::string> features;
    const char* text;
  };
  const Case cases[] = {
      {{"AccRes=0.01", "MaxG=2.5"}, "0.01 G (2.5 G Max)"},
      {{"AccRes=0.01"}, "0.01 G (unknown max G)"},
      {{"MaxG=2.5"}, "Acc 2.5 G Max (unknown resolution)"},
      {{}, "Unknown Acc Resolution"},
  };
  for (const auto& c : cases) {
    TParametersEx9 p;
    // Replaces all items, so a default value of the model cannot fill in the feature that a case
    // leaves out.
    p.Features()->SetItems(TVEStringList(c.features));
    EXPECT_EQ(p.AccResString(), c.text);
  }
}

// ---- the estimate ----

// A model recording 90 minutes from the fixed now, every sensor off.
std::unique_ptr<TParametersEx9> Quiet(double minutes = 90) {
  auto p = std::make_unique<TParametersEx9>();
  p->SetStart(FixedClock::kNow);
  // Times are in days, so minutes are divided by 1440: the default 90 minutes are 0.0625 of a day,
  // or 5400 seconds.
  p->SetStop(FixedClock::kNow + minutes / 1440);
  return p;
}

// Each sensor costs a fixed amount per sample, and the number of samples is the recording time
// divided by the interval, rounded down. Sensors without an interval count one sample per whole
// hour, and the idle cost runs per second.
TEST(PowerUsageTest, SensorsByHoursAndSamples) {
  FixedClock clock;
  auto p = Quiet();
  EXPECT_EQ(p->RecordSeconds(), 5400);
  EXPECT_EQ(p->GetIdlePowerUsage(0), 5400u * 1100);
  EXPECT_EQ(p->GetAccPowerUsage(0), 0u);
  p->SetAcc(true);
  p->SetTilt(true);
  p->SetExtSw(true);
  // 5400 seconds hold one whole hour; the remaining half hour is not counted.
  EXPECT_EQ(p->GetAccPowerUsage(0), 1u * 40000);
  EXPECT_EQ(p->GetTiltPowerUsage(0), 1u * 40000);
  EXPECT_EQ(p->GetExtSwPowerUsage(0), 1u * 40000);
  p->SetTemp(true);
  p->SetTempI(600);
  // 5400 / 600 gives 9 samples.
  EXPECT_EQ(p->GetTempPowerUsage(0), 9u * 40000);
  p->SetTempI(0);
  // An interval of zero means no samples and must not be used as a divisor.
  EXPECT_EQ(p->GetTempPowerUsage(0), 0u);
  p->SetGPS(true);
  p->SetGPSI(1800);
  EXPECT_EQ(p->GetGPSPowerUsage(0), 3u * 2400000);
  // Extended interval words count in their unit: 0x8005 is 5 minutes.
  p->SetRh(true);
  p->SetRhI(0x8005);
  EXPECT_EQ(p->GetRhPowerUsage(0), 18u * 40000);
  p->SetPressure(true);
  p->SetPressureI(0xC001);  // one hour
  EXPECT_EQ(p->GetPressurePowerUsage(0), 1u * 40000);
  // Without the feature the word counts seconds.
  p->Features()->SetHasFeature("EXT_INTERVAL", false);
  // 0x8005 is now 32773 seconds, longer than the whole recording, so the division gives zero
  // samples.
  EXPECT_EQ(p->GetRhPowerUsage(0), (5400u / 0x8005) * 40000);
  p->SetAngle(true);
  p->SetAngleI(60);
  EXPECT_EQ(p->GetAnglePowerUsage(0), 90u * 40000);
  // The total must include each consumer exactly once; one that is added to the estimate belongs
  // in this sum too.
  EXPECT_EQ(p->GetTotalPowerUsage(0),
            p->GetIdlePowerUsage(0) + p->GetAccPowerUsage(0) + p->GetAnglePowerUsage(0) + p->GetExtSwPowerUsage(0) +
                p->GetGPSPowerUsage(0) + p->GetGSMPowerUsage(0) + p->GetPressurePowerUsage(0) +
                p->GetRhPowerUsage(0) + p->GetTempPowerUsage(0) + p->GetTiltPowerUsage(0));
  // The secondary battery has only the GSM cost.
  EXPECT_EQ(p->GetTotalPowerUsage(1), 0u);
  // A relative start counts from now; a stop before the start records nothing.
  auto r = Quiet();
  r->SetStartMode(params::smButton);
  r->SetStopMode(params::smStopAfterDuration);
  r->SetStop(0.5);
  // Half a day from the fixed now is 43200 seconds.
  EXPECT_EQ(r->RecordSeconds(), 43200);
  auto back = Quiet();
  back->SetStop(FixedClock::kNow - 1);
  // The length is held at zero; a negative one would spoil the unsigned sample counts.
  EXPECT_EQ(back->RecordSeconds(), 0);
}

// The cost is counted in units: 86400 for a day with the modem on, that is one per second, and
// 1920 for a whole day off. In interval mode each second of on-time counts 8 units: 60 seconds in
// each of 24 hours are 1440 seconds, or 11520 units.
TEST(PowerUsageTest, GSMBySchedule) {
  FixedClock clock;
  const uint64_t gsm = 9000;
  struct Case {
    const char* what;
    std::function<void(TParametersEx9&)> set;
    uint64_t units;  // times the GSM cost
  };
  const Case cases[] = {
      {"no schedule: idle modem per whole day", [](TParametersEx9&) {}, 3 * 1920},
      {"off for 2 days", [](TParametersEx9& p) { p.AddGGVItem()->SetDuration(2); p.AddGGVItem(); }, 2 * 1920 + 1 * 1920},
      {"on for a day",
       [](TParametersEx9& p) {
         TGGVItem* i = p.AddGGVItem();
         i->SetGSMMode(params::gmOn);
         i->SetDuration(1);
         p.AddGGVItem();
       },
       86400 + 2 * 1920},
      {"one minute per hour for a day",
       [](TParametersEx9& p) {
         TGGVItem* i = p.AddGGVItem();
         i->SetGSMMode(params::gmIntervall);
         i->SetGSMOn(60);
         i->SetGSMIntervall(3600);
         i->SetDuration(1);
         p.AddGGVItem();
       },
       1440 * 8 + 2 * 1920},
      {"extended words count in their units",
       [](TParametersEx9& p) {
         TGGVItem* i = p.AddGGVItem();
         i->SetGSMMode(params::gmIntervall);
         i->SetGSMOn(0x8001);       // a minute
         i->SetGSMIntervall(0xC001);  // an hour
         i->SetDuration(1);
         p.AddGGVItem();
       },
       1440 * 8 + 2 * 1920},
      {"no period adds nothing",
       [](TParametersEx9& p) {
         TGGVItem* i = p.AddGGVItem();
         i->SetGSMMode(params::gmIntervall);
         i->SetGSMOn(60);
         i->SetGSMIntervall(0);
         i->SetDuration(1);
         p.AddGGVItem();
       },
       2 * 1920},
  };
  for (const auto& c : cases) {
    // Three days in all, so a first period of one day leaves two for the last item, which has no
    // duration and stays at the idle cost.
    auto p = Quiet(3 * 1440);
    p->SetGSMEnabled(true);
    c.set(*p);
    // Needed after every change to the items, since the estimate works from the period times that
    // this call derives.
    p->RebuildGGVTimes();
    EXPECT_EQ(p->GetGSMPowerUsage(0), c.units * gsm) << c.what;
    p->SetGSMEnabled(false);
    // The schedule is still there, but a disabled modem costs nothing.
    EXPECT_EQ(p->GetGSMPowerUsage(0), 0u) << c.what;
  }
}

// A button start has no date, so the periods cannot be placed on the calendar. Their cost must
// then come from the durations, or from the time between now and a dated stop.
TEST(PowerUsageTest, SchedulesAfterARelativeStart) {
  FixedClock clock;
  // Button start, stop after 3 days: each period counts its own duration.
  auto p = Quiet();
  p->SetStartMode(params::smButton);
  p->SetStopMode(params::smStopAfterDuration);
  p->SetStop(3);
  p->SetGSMEnabled(true);
  for (int i = 0; i < 3; ++i) {
    TGGVItem* it = p->AddGGVItem();
    it->SetGSMMode(params::gmOn);
    it->SetDuration(1);
  }
  p->RebuildGGVTimes();
  // The unsigned factor comes first for a reason: the product is 2332800000, which is more than a
  // signed 32-bit int can hold.
  EXPECT_EQ(p->GetGSMPowerUsage(0), 3u * 86400 * 9000);
  // Button start with a time-stamped stop: from now to the stop.
  auto q = Quiet();
  q->SetStartMode(params::smButton);
  q->SetStop(FixedClock::kNow + 2);
  q->SetGSMEnabled(true);
  q->AddGGVItem()->SetGSMMode(params::gmOn);
  q->RebuildGGVTimes();
  // The only item has no duration, so it fills the two days up to the stop.
  EXPECT_EQ(q->GetGSMPowerUsage(0), 2u * 86400 * 9000);
}

// The argument of the usage methods is the battery: 0 for the main one, 1 for the secondary. Once
// the device has a secondary capacity (SBC), the whole GSM cost moves from battery 0 to battery 1.
TEST(PowerUsageTest, SecondaryBatteryTakesTheGSM) {
  FixedClock clock;
  auto p = Quiet(2 * 1440);
  p->SetGSMEnabled(true);
  p->DeviceDetails()->SetDetail("SBC", "1500");
  // Changing a detail in place is not enough; the details are handed over again so that the power
  // figures are set up from the new capacity.
  p->SetDeviceDetails(p->DeviceDetails());  // details changed: the profile follows
  EXPECT_EQ(p->GetGSMPowerUsage(0), 0u);
  EXPECT_EQ(p->GetGSMPowerUsage(1), 2u * 1920 * 9000);
  EXPECT_EQ(p->GetTotalPowerUsage(1), 2u * 1920 * 9000);
  // There are only two batteries, so index 2 is refused with an exception and does not return
  // zero.
  EXPECT_THROW(p->GetTotalPowerUsage(2), EListError);
}

}  // namespace
}  // namespace tavrilon
