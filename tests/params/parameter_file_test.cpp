// The parameter file, against bytes written by hand from the file layout.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "foundation/config/atomic_file.h"
#include "datamodel/params/raw_blocks.h"
#include "foundation/config/component_stream.h"
#include "params/parameters_ex.h"
#include "params_test_support.h"
#include "test_support.h"

namespace tavrilon {
namespace {

using test::Cat;
using test::FixedClock;
using test::LE;
using test::Str;

// Value encodings, one helper per type byte.
Bytes Name(std::string_view n) { return Str(n); }
// The three integer helpers differ only in type byte and width. The expected files use the
// smallest signed width that holds the value: 100 fits in Int8, 200 is above 127 and needs Int16,
// and 40000 is above 32767 and needs Int32. A negative value wraps to two's complement, so -5
// becomes 0xFB.
Bytes Int8(int v) { return {0x02, static_cast<uint8_t>(v)}; }
Bytes Int16(int v) { return Cat({{0x03}, LE(static_cast<uint16_t>(v), 2)}); }
Bytes Int32(int64_t v) { return Cat({{0x04}, LE(static_cast<uint32_t>(v), 4)}); }
// An 80-bit extended: significand (explicit integer bit) and biased exponent.
Bytes Ext(uint64_t significand, uint16_t exponent) {
  // The value is significand / 2^63 times 2^(exponent - 0x3FFF). For kTwenty, 0xA0... is 1.25 and
  // 0x4003 - 0x3FFF is 4, so 1.25 * 16 = 20.
  return Cat({{0x05}, LE(significand, 8), LE(exponent, 2)});
}
Bytes Ident(std::string_view s) { return Cat({{0x07}, Str(s)}); }
// A Boolean has no payload; the type byte itself is the value.
Bytes False() { return {0x08}; }
Bytes True() { return {0x09}; }
// Member names follow one another without a count, so the closing zero byte is what ends the set.
// An empty set is just 0x0B 0x00.
Bytes Set(std::initializer_list<std::string_view> names) {
  Bytes b{0x0B};
  for (auto n : names) b = Cat({b, Str(n)});
  b.push_back(0x00);
  return b;
}
Bytes Ansi(std::string_view s) { return Cat({{0x06}, Str(s)}); }
// The four-byte length is for texts longer than the 255 characters a single length byte can count.
Bytes LongAnsi(std::string_view s) {
  return Cat({{0x0C}, LE(s.size(), 4), Bytes(s.begin(), s.end())});
}
// The length counts UTF-8 bytes, not characters.
Bytes Utf8(std::string_view s) { return Cat({{0x14}, LE(s.size(), 4), Bytes(s.begin(), s.end())}); }
// The length counts 16-bit units, so the payload is twice as many bytes as the length says.
Bytes Wide(std::initializer_list<uint16_t> units) {
  Bytes b = Cat({{0x12}, LE(units.size(), 4)});
  for (uint16_t u : units) b = Cat({b, LE(u, 2)});
  return b;
}
// The signature is followed by the class name, which decides the version a file is read as, and
// then by a zero byte where an object name would stand.
Bytes Header(std::string_view className) { return Cat({{'T', 'P', 'F', '0'}, Str(className), {0x00}}); }
// The root object ends with two zero bytes, while the nested objects built below end with one.
const Bytes kEnd = {0x00, 0x00};

// Values used below: 0.5, 0.25, 1.5, 20, 25.5, 365 and two date-times.
const Bytes kHalf = Ext(0x8000000000000000, 0x3FFE);        // 00 x7 80 FE 3F
const Bytes kQuarter = Ext(0x8000000000000000, 0x3FFD);
const Bytes kOneAndHalf = Ext(0xC000000000000000, 0x3FFF);
const Bytes kTwenty = Ext(0xA000000000000000, 0x4003);
// 0xCC / 0x80 is 1.59375, and times 2^4 that gives 25.5.
const Bytes kTwentyFiveHalf = Ext(0xCC00000000000000, 0x4003);
const Bytes k365 = Ext(0xB680000000000000, 0x4007);
// Exponent 0x400E means 2^15, so the top 16 bits of the significand are the whole days: 0xAFC8 is
// 45000 and 0xB135 is 45365. The next bit, 0x80, is the half day.
const Bytes kNowExt = Ext(0xAFC8800000000000, 0x400E);       // 45000.5
const Bytes kNowPlus365 = Ext(0xB135800000000000, 0x400E);   // 45365.5

// 300 characters do not fit a one-byte length, which forces the LongAnsi form in FullFile.
const std::string kLongUserData(300, 'u');
// The literal is split before the e because a hex escape takes in every hex digit after it, and e
// is one. FullFile expects this text as UTF-8, since 7 bytes are fewer than the 10 of its wide
// form; kNippon goes the other way, with 4 wide bytes against 6 in UTF-8.
const char kGruesse[] = "Gr\xC3\xBC\xC3\x9F" "e";   // 7 UTF-8 bytes, 5 UTF-16 units
const char kNippon[] = "\xE6\x97\xA5\xE6\x9C\xAC";  // 6 UTF-8 bytes, 2 UTF-16 units

// A full model: every kind of value and every text form, featured details.
void FillFull(TParametersEx9& p) {
  p.SetGSMEnabled(true);
  p.SetGSMAlarms(TFeatures{TFeature::dfTemp, TFeature::dfPressure});
  p.SetGSMNumber("+46701234567");
  TGGVItem* it = p.AddGGVItem();
  it->SetGPSRequired(true);
  it->SetAlarms(TFeatures{TFeature::dfAcc, TFeature::dfTemp});
  it->SetGSMMode(params::gmIntervall);
  it->SetGSMOn(60);
  it->SetGSMIntervall(3600);
  it->SetGPSOn(true);
  it->SetGSMNewData(true);
  it->SetExtInterval(false);
  // No start, stop or duration is set here, yet FullFile expects a start of 45000.5, a stop 365
  // days later and an item lasting 365 days. Those follow from the fixed clock, so a test must
  // create its FixedClock before the model.
  p.RebuildGGVTimes();
  p.SetAcc(true);
  p.SetAccAxes(params::Xaxis | params::Zaxis);
  p.SetAccAlarmLevel(0.5);
  // The common level and time come before the per-axis setters further down, so the per-axis
  // values have the last word. FullFile then expects levels 0.5, 1.5, 0.5 and times 100, 100, 200
  // for X, Y and Z.
  p.SetAccAlarmTime(100);
  p.SetAccRegLimitX(0.25);
  p.SetTiltLevel(params::tlVibration);
  p.SetTemp(true);
  p.SetTempI(200);
  p.SetTempHigh(25.5);
  // This value is above 32767, so it covers the four-byte integer form; the -5 after it covers the
  // sign.
  p.SetAngleI(40000);
  p.SetAngleX(-5);
  p.SetUserData(kLongUserData);
  p.SetExtSwDesc(kGruesse);
  p.SetExtSw(true);
  p.SetExtendedTime(true);
  p.SetGPS(true);
  p.SetGPSI(300);
  p.SetPinCode(1234);
  p.SetPassword("secret");
  p.SetAccAlarmLevelY(1.5);
  p.SetAccAlarmTimeZ(200);
  p.SetGSMBackupNumber(kNippon);
  p.SetPressure(true);
  p.SetPressureI(600);
  p.SetPressureLow(500);
  p.SetPressureHigh(1100);
  p.SetPressureTemp(20);
  p.SetTempAlarmInterval(3);
  p.SetFlightModeSupport(true);
  p.SetDVAInUse(true);
  p.SetDVASupport(true);
  // The details object carries its own features object, so saving it exercises two levels of
  // nested objects. The serial number 40123 again needs four bytes.
  TRDeviceDetailsPtr d = NewDeviceDetails();
  d->SetItems(TVEStringList{"Name=Truck 7", "APN=online.example"});
  d->SetLastSeen(FixedClock::kNow);
  d->SetSerialNumber(40123);
  d->GetFeatures()->SetItems(TVEStringList{"ACC=", "MaxG=10", "PARv=6"});
  p.SetDeviceDetails(d);
}

// Must stay in step with FillFull: each value set there has its bytes here, in the exact order the
// writer emits them, because the tests compare whole files. Values left at their default appear
// too, unless the writer omits them, as it does for a real 0 such as TempLow.
Bytes FullFile() {
  // 0x01 opens the item and the last 0x00 closes it. The collection around it adds 0x0E in front
  // and one more 0x00 after its last item.
  Bytes item = Cat({{0x01},
                    Name("Duration"), k365,
                    Name("GPSRequired"), True(),
                    Name("Alarms"), Set({"dfAcc", "dfTemp"}),
                    Name("GSMMode"), Ident("gmIntervall"),
                    Name("GSMOn"), Int8(60),
                    Name("GSMIntervall"), Int16(3600),
                    Name("GPSOn"), True(),
                    Name("ExtInterval"), False(),
                    Name("GSMNewData"), True(),
                    Name("FlightMode"), False(),
                    {0x00}});
  // A nested object is its class name, 0x01, its properties and 0x00. The string list inside is
  // framed by 0x01 and 0x00 as well, so two zeros meet at the end, each closing a different level.
  Bytes features = Cat({Str("TTRDeviceFeatures"), {0x01},
                        Name("Items.Strings"), {0x01}, Ansi("ACC="), Ansi("MaxG=10"), Ansi("PARv=6"), {0x00},
                        {0x00}});
  Bytes details = Cat({Str("TTRDeviceDetails"), {0x01},
                       Name("Items.Strings"), {0x01}, Ansi("Name=Truck 7"), Ansi("APN=online.example"), {0x00},
                       Name("LastSeen"), kNowExt,
                       Name("SerialNumber"), Int32(40123),
                       Name("Features"), features,
                       {0x00}});
  return Cat({Header("TParametersEx9"),
              Name("StartMode"), Ident("smTimestamp"),
              Name("StopMode"), Ident("smTimestamp"),
              Name("Start"), kNowExt,
              Name("Stop"), kNowPlus365,
              Name("GSMEnabled"), True(),
              Name("GSMAlarms"), Set({"dfTemp", "dfPressure"}),
              Name("GSMNumber"), Ansi("+46701234567"),
              Name("GGVs"), {0x0E}, item, {0x00},
              Name("Acc"), True(),
              Name("AccAxes"), Set({"Xaxis", "Zaxis"}),
              Name("AccAlarmLevel"), kHalf,
              Name("AccAlarmTime"), Int8(100),
              Name("AccRegLimitX"), kQuarter,
              Name("Tilt"), False(),
              Name("TiltLevel"), Ident("tlVibration"),
              Name("Temp"), True(),
              Name("TempI"), Int16(200),
              Name("TempHigh"), kTwentyFiveHalf,
              Name("Rh"), False(),
              Name("RhI"), Int8(0),
              Name("RhLow"), Int8(0),
              Name("RhHigh"), Int8(100),
              Name("Angle"), False(),
              Name("AngleI"), Int32(40000),
              Name("AngleAcc"), False(),
              Name("AngleX"), Int8(-5),
              Name("AngleY"), Int8(0),
              Name("AngleZ"), Int8(0),
              Name("AngleHorizonX"), Int8(0),
              Name("AngleHorizonY"), Int8(0),
              Name("UserData"), LongAnsi(kLongUserData),
              Name("ExtSwDesc"), Utf8(kGruesse),
              Name("ExtSw"), True(),
              Name("BlueTooth"), False(),
              Name("ExtendedTemp"), False(),
              Name("Scanner"), False(),
              Name("ExtendedTime"), True(),
              Name("GPS"), True(),
              Name("GPSI"), Int16(300),
              Name("GPSSpeed"), False(),
              Name("GPSSensors"), Set({}),
              Name("PinCode"), Int16(1234),
              Name("Password"), Ansi("secret"),
              Name("AccAlarmLevelX"), kHalf,
              Name("AccAlarmLevelY"), kOneAndHalf,
              Name("AccAlarmLevelZ"), kHalf,
              Name("AccAlarmTimeX"), Int8(100),
              Name("AccAlarmTimeY"), Int8(100),
              Name("AccAlarmTimeZ"), Int16(200),
              Name("GSMBackupNumber"), Wide({0x65E5, 0x672C}),
              Name("Pressure"), True(),
              Name("PressureI"), Int16(600),
              Name("PressureLow"), Int16(500),
              Name("PressureHigh"), Int16(1100),
              Name("PressureTemp"), kTwenty,
              Name("ExtSwAlarmInterval"), Int8(0),
              Name("TempAlarmInterval"), Int8(3),
              Name("RhAlarmInterval"), Int16(21600),
              Name("AngleAlarmInterval"), Int8(0),
              Name("PressureAlarmInterval"), Int8(0),
              Name("FlightModeSupport"), True(),
              Name("DVAInUse"), True(),
              Name("DVASupport"), True(),
              Name("DVATriggLevel"), kHalf,
              Name("DeviceDetails"), details,
              kEnd});
}

// The device support flags a loaded file does not change.
void SetSupportFlags(TParametersEx& p) {
  // FullFile holds these three as True, but loading does not take them over from the file. A model
  // that is to match a FillFull model in Snapshot or when saved again must have them set by hand
  // first.
  p.SetExtendedTime(true);
  p.SetFlightModeSupport(true);
  p.SetDVASupport(true);
}

// Takes a non-const reference because saving changes the model: it clears the modified flag and
// the message list. Check either of them before calling this.
Bytes Saved(TParametersEx& p) {
  Bytes b;
  p.SaveToStream(b);
  return b;
}

// Every published value of a model, its schedule and its details, as one text.
std::string Snapshot(TParametersEx& p) {
  // Writes the properties directly instead of through SaveToStream, so the modified flag survives.
  // DamagedFilesChangeNothing relies on that when it expects the flag still set after two
  // snapshots.
  Bytes b;
  TVEWriter w(b);
  WritePersistentProperties(w, p);
  std::string s(b.begin(), b.end());
  // Item modes and the displayed start and stop are added because two models could hold the same
  // stored durations and still show different period times.
  s += "|modes:";
  for (int i = 0; i < p.GGVs().Count(); ++i) {
    TGGVItem* it = p.GGVs().Item(i);
    s += std::to_string(it->StartMode()) + std::to_string(it->StopMode()) + it->StartString() +
         it->StopString();
  }
  s += "|" + std::to_string(p.ExtendedTime()) + std::to_string(p.FlightModeSupport()) +
       std::to_string(p.DVASupport()) + std::to_string(p.AccAlarmLevelX());
  // The details pointer can be null, in which case the text simply ends without that part.
  if (p.DeviceDetails()) s += "|" + p.DeviceDetails()->ToString();
  return s;
}

TEST(ParameterFileTest, FullModelGivesTheHandBuiltBytes) {
  FixedClock clock;
  TParametersEx9 p;
  FillFull(p);
  EXPECT_TRUE(p.IsModified());
  // The message is there only to show that saving empties the list.
  p.Messages().Add("old message");
  EXPECT_EQ(Saved(p), FullFile());
  EXPECT_FALSE(p.IsModified());
  EXPECT_TRUE(p.Messages().Empty());

  TParametersEx9 back;
  // Has to come before the comparison with p; without it both the snapshot and the re-saved bytes
  // would differ in the support flags.
  SetSupportFlags(back);
  back.LoadFromStream(FullFile());
  EXPECT_FALSE(back.IsModified());
  EXPECT_EQ(Snapshot(back), Snapshot(p));
  // Snapshot runs both models through the same writer, so an error there could cancel out. These
  // checks read single values through the getters instead.
  EXPECT_EQ(back.GSMAlarms(), (TFeatures{TFeature::dfTemp, TFeature::dfPressure}));
  EXPECT_EQ(back.ExtSwDesc(), kGruesse);
  EXPECT_EQ(back.GSMBackupNumber(), kNippon);
  EXPECT_EQ(back.DeviceDetails()->GetSerialNumber(), 40123);
  EXPECT_EQ(back.Features()->GetItems(), TVEStringList({"ACC=", "MaxG=10", "PARv=6"}));
  // ASSERT rather than EXPECT, because the lines below index item 0.
  ASSERT_EQ(back.GGVs().Count(), 1);
  EXPECT_EQ(back.GGVs().Item(0)->GSMIntervall(), 3600);
  EXPECT_EQ(back.GGVs().Item(0)->GetStop(), FixedClock::kNow + 365);
  EXPECT_EQ(Saved(back), FullFile());
}

TEST(ParameterFileTest, WhatIsWrittenAndWhatIsLeftOut) {
  FixedClock clock;
  TParametersEx9 p;
  p.SetStartMode(params::smButton);
  // The default is 0.5, as the v8 case in OlderVersionsLoad shows. If a 0 were left out like other
  // real zeros, loading would bring back 0.5 and the user's 0 would be lost.
  p.SetDVATriggLevel(0);
  Bytes b = Saved(p);
  std::string s(b.begin(), b.end());
  // Searches for a byte sequence anywhere in the file. Checks for presence include the encoded
  // value, while checks for absence use the name alone, so a property written with any value at
  // all would be caught.
  auto has = [&](const Bytes& part) {
    return std::search(b.begin(), b.end(), part.begin(), part.end()) != b.end();
  };
  EXPECT_TRUE(has(Cat({Name("GGVs"), {0x0E, 0x00}})));             // empty schedule
  EXPECT_TRUE(has(Cat({Name("StartMode"), Ident("smButton")})));
  // Ten zero bytes. No SetStart is called here; the start reads 0 once the mode is smButton.
  EXPECT_TRUE(has(Cat({Name("Start"), Ext(0, 0)})));              // start 0 is written
  EXPECT_TRUE(has(Cat({Name("GSMEnabled"), False()})));           // False is written
  EXPECT_TRUE(has(Cat({Name("AccAxes"), Set({})})));              // so is an empty set
  EXPECT_TRUE(has(Cat({Name("TempI"), Int8(0)})));                // and an integer 0
  EXPECT_FALSE(has(Name("TempLow")));                               // a real 0 is not
  EXPECT_FALSE(has(Name("UserData")));                              // nor an empty text
  EXPECT_TRUE(has(Cat({Name("DVATriggLevel"), Ext(0, 0)})));      // but DVATriggLevel always

  TParametersEx9 back;
  back.LoadFromStream(b);
  EXPECT_EQ(back.StartMode(), params::smButton);
  EXPECT_EQ(back.Start(), 0);
  EXPECT_EQ(back.DVATriggLevel(), 0);  // stored, so it stays 0
}

// Logger start and stop fields that are no valid date-times give a start and
// stop of 0 under either mode; the file keeps them.
TEST(ParameterFileTest, StartAndStopOfZeroSurviveTheFile) {
  FixedClock clock;
  for (const auto startMode : {params::smTimestamp, params::smButton, params::smStartOnDownload}) {
    for (const auto stopMode : {params::smTimestamp, params::smStopAfterDuration}) {
      TParametersEx9 p;
      p.SetStartMode(startMode);
      p.SetStopMode(stopMode);
      // The zeros are set after the modes, because choosing a mode can itself change the start, as
      // the smButton case in the test above shows.
      p.SetStart(0);
      p.SetStop(0);
      TParametersEx9 back;
      back.LoadFromStream(Saved(p));
      EXPECT_EQ(back.StartMode(), startMode);
      EXPECT_EQ(back.StopMode(), stopMode);
      EXPECT_EQ(back.Start(), 0) << startMode << stopMode;
      EXPECT_EQ(back.Stop(), 0) << startMode << stopMode;
    }
  }
}

// A schedule item cut at the record stop comes back from the file as its start
// plus a duration; after an item that stops long before it starts (a logger's
// negative duration) that sum rounds a little short of the stop.  It still ends
// at the stop, the last item stays empty, and the file saves the same again.
TEST(ParameterFileTest, ScheduleCutAtTheStopSurvivesTheFile) {
  FixedClock clock;
  TParametersEx9 p;
  p.SetStart(45000.5);
  // The extra second gives the stop a fraction that has no exact binary form. A stop of 45030.5
  // would be exact and no rounding would show.
  p.SetStop(45030.5 + 1.0 / kSecondsPerDay);
  // Item 0 runs from 45000.5 to -20505.5. Item 1 starts there and would last 100000 days, but is
  // cut at the stop, leaving just over 65536 days. That is past 2^16, where a double has one bit
  // less for the fraction than at 45030, so start plus duration can miss the stop. Item 2 starts
  // at the stop and its one day shrinks to 0.
  for (const double days : {-65506.0, 100000.0, 1.0}) p.AddGGVItem()->SetDuration(days);
  p.RebuildGGVTimes();
  // Makes sure the cut really happened and is exact before saving; otherwise the rest would prove
  // nothing.
  ASSERT_EQ(p.GGVs().Item(1)->GetStop(), p.Stop());

  TParametersEx9 back, twice;
  back.LoadFromStream(Saved(p));
  // The comparison is between the second and third generation of the file. It shows that repeated
  // loading and saving settles and does not drift a little each time.
  const Bytes file = Saved(back);
  twice.LoadFromStream(file);
  EXPECT_EQ(Saved(twice), file);
  for (TParametersEx9* m : {&back, &twice}) {
    EXPECT_EQ(m->GGVs().Item(1)->GetStop(), p.Stop());
    EXPECT_EQ(m->GGVs().Item(2)->Start(), p.Stop());
    EXPECT_EQ(m->GGVs().Item(2)->Duration(), 0);
  }
}

// Every kind of recording (start by date, by button or on download; stop at
// a date or after a duration) with one to three schedule periods: a saved and
// loaded set shows the same period times and sends the same period records.
TEST(ParameterFileTest, PeriodTimesOfEveryKindSurviveTheFile) {
  FixedClock clock;
  const TDateTime now = FixedClock::kNow;
  // Collects what the user sees and what the device receives for each period: the start and stop
  // texts, and the flags and time of the record made by Cast.
  auto periods = [](TParametersEx& p) {
    std::vector<std::string> shown;
    for (int i = 0; i < p.GGVs().Count(); ++i) {
      const TGGVItem& it = *p.GGVs().Item(i);
      const ggv_V1 r = it.Cast();
      shown.push_back(it.StartString() + " .. " + it.StopString() + " flags " + std::to_string(r.flags()) +
                      " time " + std::to_string(r.time()));
    }
    return shown;
  };
  for (const auto startMode : {params::smTimestamp, params::smButton, params::smStartOnDownload}) {
    for (const auto stopMode : {params::smTimestamp, params::smStopAfterDuration}) {
      for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(::testing::Message() << "start " << startMode << " stop " << stopMode << ", " << n);
        TParametersEx9 p;
        p.SetStartMode(startMode);
        p.SetStart(startMode == params::smTimestamp ? now + 1 : now);  // the editor leaves now in the field
        p.SetStopMode(stopMode);
        // Under smStopAfterDuration the stop is a number of days, not a date, so 100 here stands
        // for the same length that now + 100 gives as a date.
        p.SetStop(stopMode == params::smTimestamp ? now + 100 : 100);
        for (int i = 0; i < n; ++i) p.AddGGVItem()->SetAlarms(TFeatures{TFeature::dfTemp});
        p.RebuildGGVTimes();
        // Each period but the last stops 10 days after the one before.
        for (int i = 0; i + 1 < n; ++i) {
          // With n = 3 the first two periods stop at day 10 and day 20, and the last one is left
          // to end at the record stop, day 100. The rebuild after each step lets the next period
          // start from the new stop before its own is set.
          p.GGVs().Item(i)->SetStop(stopMode == params::smTimestamp ? now + 10.0 * (i + 1) : 10.0 * (i + 1));
          p.RebuildGGVTimes();
        }
        const std::vector<std::string> before = periods(p);
        if (stopMode == params::smTimestamp) {
          // The fixed now is 2023-03-15 12:00. A single period runs to the record stop 100 days
          // later, 2023-06-23; with more periods the first stops after 10 days, 2023-03-25.
          EXPECT_EQ(p.GGVs().Item(0)->StopString(), n == 1 ? "2023-06-23 12:00:00" : "2023-03-25 12:00:00");
        }
        TParametersEx9 back;
        back.LoadFromStream(Saved(p));
        EXPECT_EQ(periods(back), before);
      }
    }
  }
}

// A file of an older version: the header, the entries given, and the details.
Bytes OldFile(std::string_view cls, std::initializer_list<Bytes> entries, const Bytes& details = {}) {
  // Entries must already be encoded and are joined as they come, so a name and its value may be
  // separate elements. Details are appended without a type byte, because an old record follows its
  // property name directly. Empty details leave the property out, and the model then keeps its
  // defaults.
  Bytes b = Header(cls);
  for (const auto& e : entries) b = Cat({b, e});
  if (!details.empty()) b = Cat({b, Name("DeviceDetails"), details});
  return Cat({b, kEnd});
}

// An old details record of `size` bytes: version word (unless unversioned),
// name, serial, last seen, features and what `more` puts at its offsets.
Bytes OldRecord(int version, size_t size, const std::string& name, int32_t serial,
                uint32_t features, const std::function<void(Bytes&)>& more = {}) {
  // Builds in a zeroed buffer of the largest size, that of version 5, and cuts it at the end. The
  // name has a length byte at 4 and text from 5, and may be at most 64 characters, or the serial
  // number at 69 would overwrite its tail.
  Bytes r(438, 0);
  r[0] = static_cast<uint8_t>(version);
  r[4] = static_cast<uint8_t>(name.size());
  std::copy(name.begin(), name.end(), r.begin() + 5);
  Bytes s = LE(static_cast<uint32_t>(serial), 4);
  std::copy(s.begin(), s.end(), r.begin() + 69);
  Bytes t = LE(0x40E5F91000000000ull, 8);  // 45000.5 as a double
  std::copy(t.begin(), t.end(), r.begin() + 73);
  Bytes f = LE(features, 4);
  std::copy(f.begin(), f.end(), r.begin() + 81);
  // Runs after the common fields, when the buffer still has its full 438 bytes, so it can use any
  // offset. What it writes beyond `size` is cut off below.
  if (more) more(r);
  // Drops the four-byte version word. What remains is 65 bytes of name, 4 of serial number, 8 of
  // date and 4 of features, 81 in all; `size` is not used here.
  if (version == 0) return Bytes(r.begin() + 4, r.begin() + 4 + 81);  // unversioned
  return Bytes(r.begin(), r.begin() + static_cast<long>(size));
}

void PutText(Bytes& r, size_t at, const std::string& s) {
  // A length byte and the characters, with no terminator. The text must be at most 255 characters
  // and must end before the next field the caller fills, since neighbouring bytes are simply
  // overwritten.
  r[at] = static_cast<uint8_t>(s.size());
  std::copy(s.begin(), s.end(), r.begin() + static_cast<long>(at) + 1);
}

TEST(ParameterFileTest, OlderVersionsLoad) {
  FixedClock clock;
  const Bytes common = Cat({Name("StartMode"), Ident("smStartOnDownload"), Name("Temp"), True(),
                            Name("TempI"), Int16(600)});
  // `what` names the case in failure output, because the checks themselves do not. `check` runs on
  // a TParametersEx9 whatever version the file has, so each case also tests the conversion to the
  // newest model.
  struct Case {
    const char* what;
    Bytes file;
    std::function<void(TParametersEx9&)> check;
  };
  std::vector<Case> cases;
  cases.push_back({"v1 with the unversioned 81-byte record",
                   OldFile("TParametersEx", {common}, OldRecord(0, 81, "Truck 1", 4711, 0x207)),
                   [](TParametersEx9& p) {
                     EXPECT_EQ(p.StartMode(), params::smStartOnDownload);
                     EXPECT_EQ(p.TempI(), 600);
                     EXPECT_EQ(p.DeviceDetails()->GetSerialNumber(), 4711);
                     EXPECT_EQ(p.DeviceDetails()->GetDetail("Name"), "Truck 1");
                     EXPECT_EQ(p.DeviceDetails()->GetLastSeen(), 45000.5);
                     // 0x207 has bits 0, 1, 2 and 9 set, and four entries come out.
                     EXPECT_EQ(p.Features()->GetItems(), TVEStringList({"ACC=", "TEMP=", "RH=", "MaxG=10"}));
                     EXPECT_EQ(p.RhAlarmInterval(), 21600);  // the version's default
                   }});
  cases.push_back({"v1 with a version-1 record and a password",
                   OldFile("TParametersEx", {common}, OldRecord(1, 94, "T", 5, 1, [](Bytes& r) { PutText(r, 85, "pw"); })),
                   [](TParametersEx9& p) {
                     EXPECT_EQ(p.DeviceDetails()->GetDetail("Passwd"), "pw");
                     // The record has no such field, and asking for a missing detail gives an
                     // empty text.
                     EXPECT_EQ(p.DeviceDetails()->GetDetail("SN"), "");
                   }});
  cases.push_back({"v1 with a version-2 record",
                   OldFile("TParametersEx", {common},
                           OldRecord(2, 389, "T", 6, 1, [](Bytes& r) {
                             PutText(r, 94, "alarm@example.com");
                             PutText(r, 350, "+4670555");
                             // The PIN is stored low byte first.
                             r[383] = 0x39;  // PIN 1337 = 0x0539
                             r[384] = 0x05;
                             r[387] = 1;
                           })),
                   [](TParametersEx9& p) {
                     auto d = p.DeviceDetails();
                     EXPECT_EQ(d->GetDetail("E-Mail"), "alarm@example.com");
                     EXPECT_EQ(d->GetDetail("SN"), "+4670555");
                     EXPECT_EQ(d->GetDetail("SIMPIN"), "1337");
                     // Flags in the record turn into the texts -1 for set and 0 for clear.
                     EXPECT_EQ(d->GetDetail("ClearData"), "-1");
                     EXPECT_EQ(d->GetDetail("NewData"), "0");
                     EXPECT_EQ(d->GetDetail("APN"), "");
                   }});
  for (int v : {3, 4})
    cases.push_back({"v1 with a version-3/4 record",
                     OldFile("TParametersEx", {common},
                             OldRecord(v, 180, "T", 7, 1, [](Bytes& r) {
                               // Offset 94 held the e-mail address in version 2 and holds the SN
                               // text here, so a record cannot be read without looking at its
                               // version first.
                               PutText(r, 94, "+4670666");
                               r[127] = 42;
                               PutText(r, 131, "internet");
                             })),
                     [](TParametersEx9& p) {
                       auto d = p.DeviceDetails();
                       EXPECT_EQ(d->GetDetail("SN"), "+4670666");
                       EXPECT_EQ(d->GetDetail("SIMPIN"), "42");
                       EXPECT_EQ(d->GetDetail("APN"), "internet");
                       EXPECT_EQ(d->GetDetail("E-Mail"), "");
                     }});
  cases.push_back({"v1 with a version-5 record",
                   OldFile("TParametersEx", {common},
                           OldRecord(5, 438, "T", 8, 1, [](Bytes& r) {
                             PutText(r, 131, "internet");
                             // Version 5 keeps the version 3 and 4 layout and adds to its end:
                             // those records stop at byte 180, which is where the address begins
                             // here.
                             PutText(r, 180, "a@b.c");
                             r[437] = 1;
                           })),
                   [](TParametersEx9& p) {
                     auto d = p.DeviceDetails();
                     EXPECT_EQ(d->GetDetail("APN"), "internet");
                     EXPECT_EQ(d->GetDetail("E-Mail"), "a@b.c");
                     EXPECT_EQ(d->GetDetail("NewData"), "-1");
                   }});
  cases.push_back({"v2 per-axis alarms",
                   OldFile("TParametersEx2", {Name("AccAlarmLevel"), kHalf, Name("AccAlarmLevelY"), kOneAndHalf,
                                              Name("AccAlarmTimeZ"), Int16(200), Name("GSMBackupNumber"), Ansi("112")}),
                   [](TParametersEx9& p) {
                     // The file gives no level for X, so X takes the common 0.5, while Y keeps its
                     // own 1.5.
                     EXPECT_EQ(p.AccAlarmLevelX(), 0.5);
                     EXPECT_EQ(p.AccAlarmLevelY(), 1.5);
                     EXPECT_EQ(p.AccAlarmTimeZ(), 200);
                     EXPECT_EQ(p.GSMBackupNumber(), "112");
                     EXPECT_EQ(p.DeviceDetails()->GetDetail("Name"), "TQ52v2 GSM/GPS");  // default details
                   }});
  cases.push_back({"v3 GPSOn",
                   OldFile("TParametersEx3", {Name("GGVs"), {0x0E, 0x01}, Name("GPSOn"), True(), {0x00, 0x00}}),
                   [](TParametersEx9& p) {
                     // A failing ASSERT only leaves this lambda. The loop below then sees the
                     // failure and stops.
                     ASSERT_EQ(p.GGVs().Count(), 1);
                     EXPECT_TRUE(p.GGVs().Item(0)->GPSOn());
                     EXPECT_FALSE(p.GGVs().Item(0)->GetExtInterval());
                     // The items of an old file must arrive as the newer item class, not the one
                     // of the file's version, or the version 9 model could not store its later
                     // properties.
                     EXPECT_NE(qobject_cast<TGGVItem_v4*>(p.GGVs().Item(0)), nullptr);
                   }});
  cases.push_back({"v4 nested details and pressure",
                   OldFile("TParametersEx4", {Name("Pressure"), True(), Name("PressureHigh"), Int16(1100)},
                           Cat({Str("TTRDeviceDetails"), {0x01}, Name("SerialNumber"), Int16(999), {0x00}})),
                   [](TParametersEx9& p) {
                     EXPECT_TRUE(p.Pressure());
                     EXPECT_EQ(p.PressureHigh(), 1100);
                     EXPECT_EQ(p.DeviceDetails()->GetSerialNumber(), 999);
                     EXPECT_TRUE(p.Features()->GetItems().Empty());
                   }});
  cases.push_back({"v5 ExtInterval",
                   OldFile("TParametersEx5", {Name("GGVs"), {0x0E, 0x01}, Name("ExtInterval"), True(), {0x00, 0x00}}),
                   [](TParametersEx9& p) { EXPECT_TRUE(p.GGVs().Item(0)->GetExtInterval()); }});
  cases.push_back({"v6 GSMNewData",
                   OldFile("TParametersEx6", {Name("GGVs"), {0x0E, 0x01}, Name("GSMNewData"), True(), {0x00, 0x00}}),
                   [](TParametersEx9& p) { EXPECT_TRUE(p.GGVs().Item(0)->GSMNewData()); }});
  cases.push_back({"v7 FlightMode; support flags not copied",
                   OldFile("TParametersEx7", {Name("FlightModeSupport"), True(), Name("GGVs"), {0x0E, 0x01},
                                              Name("FlightMode"), True(), {0x00, 0x00}}),
                   [](TParametersEx9& p) {
                     EXPECT_TRUE(p.GGVs().Item(0)->FlightMode());
                     // The file says True, but the flag of the receiving model stays as it was,
                     // which is False here.
                     EXPECT_FALSE(p.FlightModeSupport());
                   }});
  cases.push_back({"v8 DVA; support flag not copied, trigger level default",
                   OldFile("TParametersEx8", {Name("DVAInUse"), True(), Name("DVASupport"), True()}),
                   [](TParametersEx9& p) {
                     EXPECT_TRUE(p.DVAInUse());
                     EXPECT_FALSE(p.DVASupport());
                     EXPECT_EQ(p.DVATriggLevel(), 0.5);
                   }});
  cases.push_back({"older value forms: doubles, integers for reals, 8-byte integers",
                   OldFile("TParametersEx9", {Name("TempHigh"), Cat({{0x15}, LE(0x4039800000000000ull, 8)}),
                                              Name("TempLow"), Int8(-3),
                                              Name("TempI"), Cat({{0x13}, LE(77, 8)}),
                                              Name("UserData"), Cat({{0x06, 0x02}, {'G', 0xE4}})}),
                   [](TParametersEx9& p) {
                     EXPECT_EQ(p.TempHigh(), 25.5);
                     EXPECT_EQ(p.TempLow(), -3);
                     EXPECT_EQ(p.TempI(), 77);
                     EXPECT_EQ(p.UserData(), "G\xC3\xA4");
                   }});
  cases.push_back({"a prefix byte with an integer before the class name",
                   Cat({{'T', 'P', 'F', '0', 0xF2}, Int8(3), Str("TParametersEx9"), {0x00},
                        Name("TempI"), Int8(9), kEnd}),
                   [](TParametersEx9& p) { EXPECT_EQ(p.TempI(), 9); }});
  for (auto& c : cases) {
    TParametersEx9 p;
    // None of these files mentions ExtendedTime, so a True that survives shows that loading does
    // not reset it to a default.
    p.SetExtendedTime(true);
    p.LoadFromStream(c.file);
    c.check(p);
    EXPECT_TRUE(p.ExtendedTime()) << c.what;
    EXPECT_FALSE(p.IsModified()) << c.what;
    // HasFailure looks at the whole test, so the first failing case ends the loop; going on would
    // put the blame on later cases too.
    if (::testing::Test::HasFailure()) {
      ADD_FAILURE() << c.what;
      break;
    }
  }
}

TEST(ParameterFileTest, DamagedFilesChangeNothing) {
  FixedClock clock;
  const Bytes good = FullFile();
  std::vector<std::pair<std::string, Bytes>> cases;
  // Tries every proper prefix, from the empty file to one lacking only its last zero byte. The
  // full length is left out because it loads.
  for (size_t n = 0; n < good.size(); ++n)
    cases.emplace_back("truncated at " + std::to_string(n), Bytes(good.begin(), good.begin() + static_cast<long>(n)));
  auto file = [](std::initializer_list<Bytes> entries) { return OldFile("TParametersEx9", entries); };
  cases.emplace_back("signature", Cat({{'T', 'P', 'F', '1'}, Str("TParametersEx9"), {0x00}, kEnd}));
  cases.emplace_back("unknown class", OldFile("TParametersEx10", {}));
  cases.emplace_back("unknown property", file({Name("Colour"), Int8(1)}));
  // Pressure is known to version 4 and later. The file must be judged by the class it names, even
  // though it is loaded into a version 9 model.
  cases.emplace_back("property of a later version", OldFile("TParametersEx3", {Name("Pressure"), True()}));
  cases.emplace_back("text for an integer", file({Name("TempI"), Ansi("7")}));
  cases.emplace_back("integer for a Boolean", file({Name("Temp"), Int8(2)}));
  cases.emplace_back("unknown identifier", file({Name("StartMode"), Ident("smNever")}));
  cases.emplace_back("unknown set member", file({Name("GSMAlarms"), Set({"dfCoffee"})}));
  cases.emplace_back("unknown value kind", file({Name("TempI"), {0x42}}));
  // The length says 65535, but only the x and the two closing zeros follow. The length has to be
  // checked against the bytes left before it is used.
  cases.emplace_back("text length past the end", file({Name("UserData"), {0x0C, 0xFF, 0xFF, 0x00, 0x00, 'x'}}));
  cases.emplace_back("UTF-8 length past the end", file({Name("UserData"), {0x14, 0x10, 0x00, 0x00, 0x00, 'x'}}));
  // The length 16 counts units, so 32 bytes are claimed and 4 remain.
  cases.emplace_back("wide length past the end", file({Name("UserData"), {0x12, 0x10, 0x00, 0x00, 0x00, 'x', 0}}));
  cases.emplace_back("schedule item with a wrong value",
                     file({Name("GGVs"), {0x0E, 0x01}, Name("GSMOn"), Ansi("x"), {0x00, 0x00}}));
  // This class exists but is the wrong one for the property; the next case names a class that does
  // not exist.
  cases.emplace_back("details naming a features class",
                     file({Name("DeviceDetails"), Str("TTRDeviceFeatures"), {0x01, 0x00}}));
  cases.emplace_back("details with an unknown class",
                     file({Name("DeviceDetails"), Str("TNothing"), {0x01, 0x00}}));
  // The first byte says version 5, whose record takes 438 bytes, and only a handful follow.
  cases.emplace_back("old details record cut short", OldFile("TParametersEx", {}, Bytes{5, 0, 0, 0, 1, 2}));
  cases.emplace_back("root object not a parameter model",
                     Cat({Header("TTRDeviceDetails"), Name("SerialNumber"), Int8(1), kEnd}));
  Bytes deep = Cat({Header("TParametersEx9"), Name("GGVs"), {0x0E}});
  // Opens sixty levels and closes none, so the reader has to give up with an exception.
  for (int i = 0; i < 60; ++i) deep = Cat({deep, {0x01}, Name("Alarms"), {0x01}});
  cases.emplace_back("deep nesting", deep);

  for (const auto& [what, bytes] : cases) {
    TParametersEx9 p;
    // A model full of non-default values makes a partly applied load show up in the snapshot.
    FillFull(p);
    p.Messages().Add("before");
    std::string before = Snapshot(p);
    // Accepts any exception, since the causes differ; ErrorsOfEachKind pins down the types.
    EXPECT_ANY_THROW(p.LoadFromStream(bytes)) << what;
    EXPECT_EQ(Snapshot(p), before) << what;
    EXPECT_TRUE(p.IsModified()) << what;
    // The message list is the one thing a failed load does change: it is emptied, while the values
    // and the modified flag stay.
    EXPECT_TRUE(p.Messages().Empty()) << what;
  }
}

TEST(ParameterFileTest, ErrorsOfEachKind) {
  FixedClock clock;
  TParametersEx9 p;
  EXPECT_THROW(p.LoadFromStream(OldFile("TParametersEx10", {})), EClassNotFound);
  EXPECT_THROW(p.LoadFromStream(Bytes{'T', 'P', 'F', '1'}), EReadError);
  // The class is known, so it is not reported as missing; it is refused because it is not a
  // parameter model.
  EXPECT_THROW(p.LoadFromStream(Cat({Header("TTRDeviceDetails"), kEnd})), EParametersExException);
}

TEST(ParameterFileTest, SaveReplacesTheFileWhole) {
  FixedClock clock;
  std::string dir = test::MakeTempDir("tpf");
  std::string path = dir + "/set.tpf";
  TParametersEx9 p;
  FillFull(p);
  p.SaveToFile(path);
  EXPECT_FALSE(p.IsModified());
  EXPECT_EQ(ReadWholeFile(path), FullFile());

  TParametersEx9 q;
  SetSupportFlags(q);
  q.LoadFromFile(path);
  EXPECT_EQ(Snapshot(q), Snapshot(p));
  EXPECT_THROW(q.LoadFromFile(dir + "/missing.tpf"), EFileError);

  // A save that cannot be written leaves the old file and the flag.
  p.SetTempI(1);
  std::filesystem::create_directory(dir + "/blocked.tpf");
  // The path names an existing directory, so no file can be put in its place.
  EXPECT_THROW(p.SaveToFile(dir + "/blocked.tpf/"), EFileError);
  EXPECT_TRUE(p.IsModified());
  // TempI is now 1 in the model but still 200 in these bytes, so nothing of the failed save
  // reached the earlier file.
  EXPECT_EQ(ReadWholeFile(path), FullFile());
}

template <typename T>
void ExpectRoundTrip(const char* cls) {
  // The same setters are called for every version, including values an early version has no
  // property for. Comparing saved bytes with saved bytes keeps the test valid, because only what
  // the version stores takes part.
  T p;
  p.SetStartMode(params::smStartOnDownload);
  p.SetStopMode(params::smStopAfterDuration);
  p.SetStop(30);
  p.SetGSMEnabled(true);
  TGGVItem* it = p.AddGGVItem();
  // As the only period it is also the last, so the rebuild stretches it from 1.5 days to the stop
  // at 30, which the final check expects.
  it->SetDuration(1.5);
  it->SetAlarms(TFeatures{TFeature::dfRh});
  it->SetGPSOn(true);
  it->SetGSMNewData(true);
  it->SetFlightMode(true);
  p.SetTemp(true);
  p.SetTempI(600);
  p.SetTempLow(-20.5);
  p.SetUserData("Customer");
  p.SetAccAlarmLevelX(1.25);
  p.SetPressureI(60);
  p.SetDVAInUse(true);
  p.SetDVATriggLevel(0.75);
  p.RebuildGGVTimes();
  Bytes b = Saved(p);
  // The header includes the zero byte after the class name, so a longer class name cannot pass as
  // a shorter one.
  Bytes head = Header(cls);
  ASSERT_TRUE(std::equal(head.begin(), head.end(), b.begin())) << cls;
  // Versions 1 to 3 never write their details; later ones nest them.
  Bytes details = Name("DeviceDetails");
  bool hasDetails = std::search(b.begin(), b.end(), details.begin(), details.end()) != b.end();
  // This is a text comparison. It works while the version is a single digit: TParametersEx sorts
  // before TParametersEx4, but a TParametersEx10 would too and would need another test.
  EXPECT_EQ(hasDetails, std::string(cls) >= "TParametersEx4") << cls;
  T back;
  back.LoadFromStream(b);
  EXPECT_EQ(Saved(back), b) << cls;
  EXPECT_EQ(back.GGVs().Item(0)->GetStop(), 30) << cls;  // the last period ends at the stop
}

TEST(ParameterFileTest, RoundTripOfEveryVersion) {
  // This clock also covers the models created inside ExpectRoundTrip, which makes none of its own.
  FixedClock clock;
  ExpectRoundTrip<TParametersEx>("TParametersEx");
  ExpectRoundTrip<TParametersEx2>("TParametersEx2");
  ExpectRoundTrip<TParametersEx3>("TParametersEx3");
  ExpectRoundTrip<TParametersEx4>("TParametersEx4");
  ExpectRoundTrip<TParametersEx5>("TParametersEx5");
  ExpectRoundTrip<TParametersEx6>("TParametersEx6");
  ExpectRoundTrip<TParametersEx7>("TParametersEx7");
  ExpectRoundTrip<TParametersEx8>("TParametersEx8");
  ExpectRoundTrip<TParametersEx9>("TParametersEx9");
}

}  // namespace
}  // namespace tavrilon
