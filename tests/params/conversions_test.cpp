// The model to and from device parameter sets, data sets and logger files.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "datamodel/data_set.h"
#include "datamodel/ggv_value.h"
#include "datamodel/params/device_params.h"
#include "datamodel/writers/data_compiler.h"
#include "foundation/format.h"
#include "foundation/tr_settings.h"
#include "params/device_register.h"
#include "params/parameters_ex.h"
#include "params/recording_params.h"
#include "params_test_support.h"
#include "recording_builder/recording_builder.h"
#include "scripted_user_interaction.h"
#include "test_support.h"

namespace tavrilon {
namespace {

using test::FixedClock;

// A register of known devices that answers from a map.
class FakeRegister : public ITRDeviceRegister {
 public:
  // Hands out the stored pointer itself and not a copy, so a model that changed the details it got
  // would change the register's entry too. KnownDevicesAreCopied depends on this to show that
  // models work on a copy. An unknown serial number gives an empty pointer.
  TRDeviceDetailsPtr FindDeviceDetails(int32_t serial) override {
    auto it = devices.find(serial);
    return it == devices.end() ? TRDeviceDetailsPtr() : it->second;
  }
  std::map<int32_t, TRDeviceDetailsPtr> devices;
};

// Installs a register for the length of a scope. The destructor leaves no register at all rather
// than the one before, so two of these must not be nested: the end of the inner one would leave
// the outer scope without any.
class ScopedRegister {
 public:
  explicit ScopedRegister(std::shared_ptr<ITRDeviceRegister> r) { SetDeviceRegister(std::move(r)); }
  ~ScopedRegister() { SetDeviceRegister(nullptr); }
};

// Picks the loader through the global setting and puts the earlier value back at the end of the
// scope, also when a failed ASSERT leaves the test early. Because it remembers the old value, it
// can be nested, unlike ScopedRegister.
class ScopedParser {
 public:
  explicit ScopedParser(bool useNew) : old_(TTRSettings::UseNewDataParser) { TTRSettings::UseNewDataParser = useNew; }
  ~ScopedParser() { TTRSettings::UseNewDataParser = old_; }

 private:
  bool old_;
};

// A logger's features: INI and PAR versions, MaxG and the user data size.
void SetLogger(TParametersEx& p, const std::string& iniv, int parv, double maxG, int udSize = 50) {
  // The details are built afresh and replace the model's at the end, so whatever was set on the
  // old ones is lost, the APN and changed features included. Callers that need an APN set it after
  // this call.
  TRDeviceDetailsPtr d = NewDeviceDetails();
  d->SetSerialNumber(4711);
  d->SetDetail("Name", "Logger");
  TRDeviceFeaturesPtr f = d->GetFeatures();
  // EXT_INTERVAL is in the list, so a test of a logger without it has to take it away again after
  // the call.
  f->AddFeatures({"ACC", "TEMP", "RH", "ANGLE", "GPS", "GSM", "EXTSW", "EXT_INTERVAL"});
  f->SetFeature("INIv", iniv);
  f->SetFeatureAsInteger("PARv", parv);
  f->SetFeatureAsFloat("MaxG", maxG);
  f->SetFeatureAsInteger("UD_SIZE", udSize);
  p.SetDeviceDetails(d);
}

// Each case sets properties on a fresh model and compares two words of the init record, then reads
// that record into a second model and writes it again. Bit 0x0040 is in sens_enable even when
// nothing is set, so the other expected values include it: the X and Z axes give 0x0040 + 0x0005 =
// 0x0045.
TEST(ConversionsTest, InitRecordBits) {
  FixedClock clock;
  struct Case {
    const char* what;
    std::function<void(TParametersEx9&)> set;
    uint16_t flags, sens;
  };
  const Case cases[] = {
      {"nothing", [](TParametersEx9&) {}, 0, 0x0040},
      {"GPS sensors and speed",
       [](TParametersEx9& p) {
         p.SetGPS(true);
         p.SetGPSSpeed(true);
         // Sensor bits reach the flags only while GPS itself is on; the next case sets a sensor
         // alone and expects 0. GPS adds 0x0200 to the sensors word, which gives 0x0240.
         p.SetGPSSensors(TFeatures{TFeature::dfAcc, TFeature::dfTemp, TFeature::dfRh, TFeature::dfAngle,
                                   TFeature::dfExtSw, TFeature::dfPressure});
       },
       0x01CE, 0x0240},
      {"GPS sensors without GPS are not written",
       [](TParametersEx9& p) { p.SetGPSSensors(TFeatures{TFeature::dfAcc}); }, 0, 0x0040},
      {"GSM alarms",
       [](TParametersEx9& p) {
         p.SetGSMEnabled(true);
         // Six kinds of alarm are set below, but 0x3E00 has only five bits, so not every kind has
         // a bit of its own in this word. The schedule record in the next test has six.
         p.AddGGVItem()->SetAlarms(TFeatures{TFeature::dfTemp});
         p.SetGSMAlarms(TFeatures{TFeature::dfAcc, TFeature::dfTemp, TFeature::dfRh, TFeature::dfAngle,
                                  TFeature::dfExtSw, TFeature::dfPressure});
       },
       0x3E00, 0x0040},
      {"angle with acceleration", [](TParametersEx9& p) { p.SetAngleAcc(true); }, 0x0020, 0x0040},
      {"axes",
       [](TParametersEx9& p) {
         p.SetAcc(true);
         p.SetAccAxes(params::Xaxis | params::Zaxis);
       },
       0, 0x0045},
      {"axes without Acc are not written", [](TParametersEx9& p) { p.SetAccAxes(params::Yaxis); }, 0, 0x0040},
      {"temperature, humidity, tilt", [](TParametersEx9& p) { p.SetTemp(true); p.SetRh(true); p.SetTilt(true); }, 0, 0x0078},
      {"angle, GPS, switch", [](TParametersEx9& p) { p.SetAngle(true); p.SetGPS(true); p.SetExtSw(true); }, 0, 0x0740},
      {"written-only device bits",
       [](TParametersEx9& p) { p.SetExtendedTemp(true); p.SetExtendedTime(true); p.SetBlueTooth(true); p.SetScanner(true); },
       0, 0x7840},
      {"vibration analysis needs support", [](TParametersEx9& p) { p.SetDVAInUse(true); }, 0, 0x0040},
      {"vibration analysis", [](TParametersEx9& p) { p.SetDVAInUse(true); p.SetDVASupport(true); }, 0, 0x8040},
  };
  for (const auto& c : cases) {
    TParametersEx9 p;
    c.set(p);
    auto params = p.Parameters();
    EXPECT_EQ(static_cast<uint16_t>(params->ib.flags), c.flags) << c.what;
    EXPECT_EQ(params->ib.sens_enable, c.sens) << c.what;
    // And back (the written-only bits are not read).
    TParametersEx9 back;
    back.SetParameters(*params);
    auto again = back.Parameters();
    // The flags word has to come back whole, whereas the sensors word below is compared under a
    // mask.
    EXPECT_EQ(again->ib.flags, params->ib.flags) << c.what;
    // The mask 0x87FF takes out 0x7800, the four bits for extended temperature, extended time,
    // Bluetooth and scanner. Bit 0x8000 is expected again only if the reading model reports
    // DVASupport; otherwise 0x7FFF removes it. For the case 0x7840 both sides come down to 0x0040.
    EXPECT_EQ(again->ib.sens_enable & 0x87FF, c.sens & 0x87FF & (back.DVASupport() ? 0xFFFF : 0x7FFF)) << c.what;
  }
}

// An item is read back in two ways, from its record and from a data item value, and both must give
// the same flags. Bit 0x2000 is set in all cases, so the mode "on" shows as 0x2000 + 0x10000 =
// 0x12000, and the six alarm kinds add 0x5F00 to make 0x7F00.
TEST(ConversionsTest, ScheduleRecordBits) {
  FixedClock clock;
  struct Case {
    const char* what;
    std::function<void(TGGVItem&)> set;
    uint32_t flags;
  };
  const Case cases[] = {
      {"interval mode", [](TGGVItem& i) { i.SetGSMMode(params::gmIntervall); i.SetGSMOn(60); i.SetGSMIntervall(3600); }, 0x22000},
      {"on", [](TGGVItem& i) { i.SetGSMMode(params::gmOn); }, 0x12000},
      {"GPS required", [](TGGVItem& i) { i.SetGPSRequired(true); }, 0x2002},
      {"alarms", [](TGGVItem& i) { i.SetAlarms(TFeatures{TFeature::dfAcc, TFeature::dfTemp, TFeature::dfRh, TFeature::dfAngle, TFeature::dfExtSw, TFeature::dfPressure}); }, 0x7F00},
      {"after a duration", [](TGGVItem& i) { i.SetStopMode(params::smStopAfterDuration); i.SetDuration(1.5); }, 0x2001},
      {"GPS on, new data, flight mode", [](TGGVItem& i) { i.SetGPSOn(true); i.SetGSMNewData(true); i.SetFlightMode(true); }, 0x1C2000},
  };
  for (const auto& c : cases) {
    TGGVItem_v4 item;
    // With a stop date in place, time() has something other than 0 to carry through the round
    // trip. The item after the loop shows that no stop writes 0.
    item.SetStop(45010.25);
    c.set(item);
    ggv_V1 r = item.Cast();
    EXPECT_EQ(static_cast<uint32_t>(r.flags()), c.flags) << c.what;
    TGGVItem_v4 back;
    back.AssignGGV(r);
    EXPECT_EQ(static_cast<uint32_t>(back.Cast().flags()), c.flags) << c.what;
    EXPECT_EQ(back.Cast().time(), r.time()) << c.what;
    // And through the data item value.
    TGGV_DataValue v;
    item.AssignTo(v);
    TGGVItem_v4 viaValue;
    viaValue.AssignGGV(v);
    EXPECT_EQ(static_cast<uint32_t>(viaValue.Cast().flags()), c.flags) << c.what;
    // 0x20 is the flag 0x2000 moved down by eight bits, so it is expected here even in the cases
    // that set no alarm.
    EXPECT_EQ(v.AlarmSensors() & 0x20, 0x20) << c.what;
  }
  TGGVItem_v4 i;
  i.SetGSMMode(params::gmIntervall);
  i.SetGSMOn(60);
  i.SetGSMIntervall(3600);
  ggv_V1 r = i.Cast();
  EXPECT_EQ(r.win_time(), 60);
  EXPECT_EQ(r.win_intervall(), 3600);
  EXPECT_EQ(r.time(), 0);  // no stop: DOS date-time 0
  // A version-1 item has no GPS-on bit to write.
  TGGVItem old;
  // Setting the property on the base class is no error; it is just not written. TGGVItem_v4 does
  // write it, as part of the 0x1C2000 above.
  old.SetGPSOn(true);
  EXPECT_EQ(static_cast<uint32_t>(old.Cast().flags()), 0x2000u);
}

// A schedule item's duration in days far beyond the 32-bit seconds field (a
// button start leaves Start at 0, so the item runs from day 0 to the stop)
// is written as the largest field value, both into the data set and the record.
TEST(ConversionsTest, ScheduleDurationsBeyondTheSecondsField) {
  FixedClock clock;
  struct Case {
    const char* what;
    params::TINI_RecordPeriodMode stopMode;
    double duration;  // days, for a relative stop
    int32_t seconds;
  };
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
  // Days become seconds by a factor of 86400. A stop at 45010.25 days is 3888885600 seconds, more
  // than the 2147483647 that fit, so the value is capped and must not wrap round to a negative
  // one. Not-a-number has no nearer limit and gives 0. The last row, about 24855.13 days, must hit
  // the limit exactly, although the division leaves a fraction that a plain cut could turn into
  // one second less.
  const Case cases[] = {
      {"a stop date after a button start", params::smTimestamp, 0, kMax},
      {"a huge relative stop", params::smStopAfterDuration, 1e7, kMax},
      {"a huge negative relative stop", params::smStopAfterDuration, -1e7, kMin},
      {"not a number", params::smStopAfterDuration, std::nan(""), 0},
      {"the last second that fits", params::smStopAfterDuration, kMax / 86400.0, kMax},
  };
  for (const auto& c : cases) {
    TParametersEx9 p;
    p.SetStartMode(params::smButton);
    p.SetStopMode(c.stopMode);
    // The same setter takes a date in timestamp mode and a number of days in the relative mode.
    p.SetStop(c.stopMode == params::smTimestamp ? 45010.25 : c.duration);
    p.SetGSMEnabled(true);
    p.AddGGVItem()->SetGSMMode(params::gmOn);
    // The item gets no times of its own here. This call works them out from the model's start and
    // stop, so it has to come after those are set.
    p.RebuildGGVTimes();
    auto data = p.Data();
    std::shared_ptr<TGGV_DataValue> v;
    ASSERT_TRUE(data->FindDataItemValue(GGV_Data, v)) << c.what;
    EXPECT_EQ(v->Duration(), c.seconds) << c.what;
    // For a stop date the record's time field holds a DOS date-time and not seconds, so only the
    // relative stops can be compared with the same number.
    if (c.stopMode != params::smTimestamp) {
      EXPECT_EQ(p.GGVs().Item(0)->Cast().time(), c.seconds) << c.what;
    }
  }
}

TEST(ConversionsTest, ParameterRecordFields) {
  FixedClock clock;
  TParametersEx9 p;
  // The last argument gives 20 bytes for the user text and the switch description together.
  // "Customer", one zero byte and "Door" need 8 + 1 + 4 = 13, so nothing is cut in this first
  // part.
  SetLogger(p, "7", 6, 2.5, 20);
  p.SetPinCode(1234);
  p.SetPassword("abcdefgh");
  p.SetUserData("Customer");
  p.SetExtSwDesc("Door");
  auto params = p.Parameters();
  EXPECT_EQ(params->pb.serie_nummer, 4711);
  EXPECT_EQ(params->pb.max_g, 1);
  EXPECT_EQ(params->pb.pinkod, 1234);
  EXPECT_EQ(params->pb.features, 2 | 4 | 512);
  // Eight characters fill the field completely and leave no terminator, so the text is built from
  // a fixed length. A shorter password is filled up with zeros, as "abc" shows at the end of the
  // test.
  EXPECT_EQ(std::string(params->pb.passwd.begin(), params->pb.passwd.begin() + 8), "abcdefgh");
  const auto& kd = params->pb.kund_data;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(kd.data())), "Customer");
  // The description starts right behind the zero that ends the user text: 8 characters and the
  // zero put it at byte 9.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(kd.data()) + 9), "Door");

  TParametersEx9 back;
  back.SetParameters(*params);
  EXPECT_EQ(back.Password(), "abcdefgh");
  EXPECT_EQ(back.UserData(), "Customer");
  EXPECT_EQ(back.ExtSwDesc(), "Door");
  EXPECT_EQ(back.PinCode(), 1234);

  struct Case {
    const char* what;
    std::string user, ext;
    int udSize;
    std::string userOut, extOut;
  };
  // The description has first claim on the room and the user text gets what is left. With 20
  // bytes, "Door" and the zero between the texts take 5, which leaves 15 for the user text. A
  // description of 30 characters is cut to 19, because the zero still needs its byte, and no user
  // text remains.
  const Case texts[] = {
      {"user text cut to make room", std::string(30, 'u'), "Door", 20, std::string(15, 'u'), "Door"},
      {"description longer than the room: cut, no user text", "User", std::string(30, 'd'), 20, "", std::string(19, 'd')},
      {"no size: nothing", "User", "Door", 0, "", ""},
      {"a size above 63 counts as 63", std::string(70, 'u'), "", 80, std::string(63, 'u'), ""},
  };
  for (const auto& c : texts) {
    TParametersEx9 m;
    SetLogger(m, "7", 6, 2.5, c.udSize);
    m.SetUserData(c.user);
    m.SetExtSwDesc(c.ext);
    auto pr = m.Parameters();
    TParametersEx9 b;
    b.SetParameters(*pr);
    EXPECT_EQ(b.UserData(), c.userOut) << c.what;
    EXPECT_EQ(b.ExtSwDesc(), c.extOut) << c.what;
  }

  TParametersEx9 shortPw;
  shortPw.SetPassword("abc");
  auto sp = shortPw.Parameters();
  EXPECT_EQ(Bytes(sp->pb.passwd.begin(), sp->pb.passwd.begin() + 8), (Bytes{'a', 'b', 'c', 0, 0, 0, 0, 0}));
}

TEST(ConversionsTest, StartAndStop) {
  FixedClock clock;
  TParametersEx9 p;
  p.SetStartMode(params::smButton);
  p.SetStopMode(params::smStopAfterDuration);
  p.SetStop(30);
  try {
    // A button start has no date from which 30 days could be counted. The setters above accept the
    // pair; it is refused only when the record is built.
    p.Parameters();
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Invalid start/stop mode combination");
  }
  p.SetStartMode(params::smStartOnDownload);
  auto params = p.Parameters();
  uint32_t now = DateTimeToDosDateTime(FixedClock::kNow);
  EXPECT_EQ(static_cast<uint32_t>(params->ib.start_tid), now);
  // DOS date-times go in steps of two seconds, so the start in the record can be a little earlier
  // than the clock. The 30 days are counted from that stored start, which is why the expected
  // value converts it back before adding.
  EXPECT_EQ(static_cast<uint32_t>(params->ib.slut_tid), DateTimeToDosDateTime(DosDateTimeToDateTime(now) + 30));

  // Reading: a start of 0 is a button start.
  TParametersEx9 b;
  params->ib.start_tid = 0;
  b.SetParameters(*params);
  EXPECT_EQ(b.StartMode(), params::smButton);
  // The record keeps an end date and not the duration it came from, so a relative stop is read
  // back as a date.
  EXPECT_EQ(b.StopMode(), params::smTimestamp);
  EXPECT_EQ(b.Stop(), DosDateTimeToDateTime(now) + 30);
}

// Acceleration levels are written in the counts a recording of the logger
// reads them in, and read back from the logger's own init block the same way:
// hundredths of G in init blocks 0 to 3 (the oldest are 25 G loggers), counts
// at the range's resolution from version 4 on.
TEST(ConversionsTest, AccelerationLevelsAndTilt) {
  FixedClock clock;
  struct Case {
    const char* what;
    std::string iniv;
    double maxG;
    uint16_t counts;  // 2 G as written
  };
  // The expected count is 2 G times the counts per G: 2 x 50 = 100 for INI 4 at 16 G and 2 x 10 =
  // 20 at 25 G. INI 3 writes 200 for the same 25 G range, so a level can be read only if both the
  // block version and the range are known.
  const Case cases[] = {
      {"INI 0 logger at 25 G: hundredths of G", "0", 25, 200},
      {"INI 1.3 logger at 25 G", "1.3", 25, 200},
      {"INI 2 logger at 16 G", "2", 16, 200},
      {"INI 3 logger at 2.5 G", "3", 2.5, 200},
      {"INI 3 logger at 16 G", "3", 16, 200},
      {"INI 3 logger at 25 G", "3", 25, 200},
      {"INI 7 logger at 2.5 G", "7", 2.5, 200},
      // INI 4 on: 100 counts per G at 10 G, 50 at 16 G, 10 at 25 G.
      {"INI 4 logger at 10 G", "4", 10, 200},
      {"INI 4 logger at 16 G", "4", 16, 100},
      {"INI 4 logger at 25 G", "4", 25, 20},
      {"INI 5 logger at 10 G", "5", 10, 200},
      {"INI 5 logger at 16 G", "5", 16, 100},
      {"INI 5 logger at 25 G", "5", 25, 20},
      {"INI 6 logger at 16 G", "6", 16, 100},
      {"INI 6 logger at 25 G", "6", 25, 20},
      {"INI 7 logger at 10 G", "7", 10, 200},
      {"INI 7 logger at 16 G", "7", 16, 100},
      {"INI 7 logger at 25 G", "7", 25, 20},
      {"INI 8 logger at 25 G", "8", 25, 20},
      {"INI 10 logger at 16 G", "10", 16, 100},
  };
  for (const auto& c : cases) {
    TParametersEx9 p;
    SetLogger(p, c.iniv, 6, c.maxG);
    p.SetAcc(true);
    p.SetAccAxes(params::Xaxis);
    p.SetAccRegLimitX(2.0);
    p.SetAccAlarmLevel(2.0);
    p.SetAccAlarmLevelY(2.0);
    auto params = p.Parameters();
    EXPECT_EQ(params->ib.acc_level_x, c.counts) << c.what;
    EXPECT_EQ(params->ib.diod_level_acc, c.counts) << c.what;
    EXPECT_EQ(params->ib.diod_level_accY, c.counts) << c.what;
    // The logger's own blocks of its version, where there are such blocks.
    const double version = std::stod(c.iniv);
    // Records for versions above 7 are read back just as they were built. For "1.3", 1.3 x 10 is
    // rounded to 13 and 13 % 10 gives the minor version 3; without the rounding a product slightly
    // below 13 would be cut to 12. Versions other than 1 pass -1 as the minor.
    if (version <= 7) {
      const int ini = static_cast<int>(version);
      params->Apply(ini, 6, ini == 1 ? static_cast<int>(std::lround(version * 10)) % 10 : -1);
    }
    TParametersEx9 b;
    b.SetParameters(*params);
    EXPECT_EQ(b.AccRegLimitX(), 2.0) << c.what;
    EXPECT_EQ(b.AccAlarmLevel(), 2.0) << c.what;
    if (version >= 7) {
      EXPECT_EQ(b.AccAlarmLevelY(), 2.0) << c.what;  // per axis from INI 7 on
    }
  }
  TParametersEx9 p;
  p.SetAcc(true);
  p.SetAccAxes(params::Xaxis);
  p.SetAccRegLimitX(0.25);
  auto params = p.Parameters();
  EXPECT_EQ(params->ib.acc_level_x, 25);
  // This model was given no logger, so the range is put into the record by hand. Code 1 is the 2.5
  // G range with 100 counts per G, which turns the 25 counts back into 0.25 G.
  params->pb.max_g = 1;
  TParametersEx9 b;
  b.SetParameters(*params);
  EXPECT_EQ(b.AccRegLimitX(), 0.25);

  // No tilt level is written as 4 and not as 0, because a 0 is read as the normal level further
  // down.
  for (auto [level, code] : {std::pair{params::tlNone, 4}, {params::tlNormal, 1}, {params::tlVibration, 2},
                             {params::tlUpsideDown, 3}}) {
    TParametersEx9 t;
    t.SetTilt(true);
    t.SetTiltLevel(level);
    auto tp = t.Parameters();
    EXPECT_EQ(tp->ib.tilt_level, code);
    TParametersEx9 tb;
    tb.SetParameters(*tp);
    EXPECT_EQ(tb.TiltLevel(), level);
  }
  params->ib.tilt_level = 0;
  b.SetParameters(*params);
  EXPECT_EQ(b.TiltLevel(), params::tlNormal);
  // The level is moved away from normal first. Otherwise a reader that fell back to normal on an
  // unknown code would look the same as one that left the level alone.
  b.SetTiltLevel(params::tlVibration);
  params->ib.tilt_level = 9;  // unknown: unchanged
  b.SetParameters(*params);
  EXPECT_EQ(b.TiltLevel(), params::tlVibration);
}

TEST(ConversionsTest, GSMChecksAndTheGPSQuestion) {
  FixedClock clock;
  TParametersEx9 server;
  server.SetGSMEnabled(true);
  server.SetGSMNumber("alarm.example.com");
  // With a host name in place of a phone number the record needs an APN, and an empty one is
  // refused while the record is built. The same model is accepted once the APN is filled in.
  server.DeviceDetails()->SetDetail("APN", "");
  EXPECT_THROW(server.Parameters(), EParametersExException);
  server.DeviceDetails()->SetDetail("APN", "online");
  auto sp = server.Parameters();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(sp->ib.apn.data())), "online");

  // Builds a model whose two alarm items both require a GPS position while GPS is off, which is
  // the conflict that brings up the question.
  auto make = [] {
    auto p = std::make_unique<TParametersEx9>();
    p->SetGSMEnabled(true);
    p->SetGSMNumber("+46700000000");
    for (int i = 0; i < 2; ++i) {
      TGGVItem* it = p->AddGGVItem();
      it->SetGPSRequired(true);
      it->SetAlarms(TFeatures{TFeature::dfTemp});
    }
    p->RebuildGGVTimes();
    // Assigning a model to itself has to leave it whole: the cases below still find both items
    // with their requirement.
    p->Assign(*p);
    return p;
  };
  {
    // A dialogs object for each block keeps the scripted answers and the recorded dialogs of one
    // case out of the next.
    test::ScopedDialogs dialogs;
    dialogs->AnswerModal(mrYesToAll);
    auto p = make();
    auto params = p->Parameters();
    ASSERT_EQ(dialogs->Dialogs().size(), 1u);  // asked once for both items
    EXPECT_EQ(dialogs->Texts()[0],
              "GPS position required for GSM Alarm, but GPS is disabled.\r\nRemove GPS position requirement from GSM Alarms?");
    EXPECT_EQ(dialogs->Dialogs()[0].type, TMsgDlgType::mtWarning);
    EXPECT_EQ(dialogs->Dialogs()[0].buttons, (TMsgDlgButtons{TMsgDlgBtn::mbNo, TMsgDlgBtn::mbYesToAll}));
    // The answer changes the model itself and not just the record being written, so the model also
    // counts as modified afterwards.
    EXPECT_FALSE(p->GGVs().Item(0)->GPSRequired());
    EXPECT_FALSE(p->GGVs().Item(1)->GPSRequired());
    EXPECT_TRUE(p->IsModified());
    ASSERT_EQ(params->ggv().Count(), 2);
    // Bit 2 is the GPS requirement, as in the schedule record test.
    EXPECT_EQ(params->ggv().GetGgv(0).flags() & 2, 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(params->ib.tfnnr.data())), "+46700000000");
  }
  {
    test::ScopedDialogs dialogs;
    dialogs->AnswerModal(mrNo);
    auto p = make();
    try {
      p->Parameters();
      ADD_FAILURE();
    } catch (const EParametersExException& e) {
      EXPECT_EQ(e.Message(), "Can not have GPS position requirement on GSM alarm with GPS disabled.");
    }
    // Refusing leaves the model as it was, so the caller can correct it and try again.
    EXPECT_TRUE(p->GGVs().Item(0)->GPSRequired());
  }
  {
    // With GPS on nobody is asked.
    test::ScopedDialogs dialogs;
    auto p = make();
    p->SetGPS(true);
    p->Parameters();
    EXPECT_TRUE(dialogs->Dialogs().empty());
    EXPECT_TRUE(p->GGVs().Item(0)->GPSRequired());
  }
  // Fixed fields: a text that fills its field has no terminator, nothing beyond.
  TParametersEx9 full;
  full.SetGSMEnabled(true);
  // The field holds 64 bytes, so 6 of the 70 digits are dropped and no zero follows the rest.
  full.SetGSMNumber(std::string(70, '1'));
  auto fp = full.Parameters();
  EXPECT_EQ(Bytes(fp->ib.tfnnr.begin(), fp->ib.tfnnr.end()), Bytes(64, '1'));
}

TEST(ConversionsTest, ScheduleFromConditions) {
  FixedClock clock;
  TTRDeviceParams params;
  ggv_V1 empty;
  // A blank record on its own counts as no schedule at all and leaves GSM off.
  params.ggv().Add(empty);
  TParametersEx9 p;
  p.SetParameters(params);
  EXPECT_EQ(p.GGVs().Count(), 0);
  EXPECT_FALSE(p.GSMEnabled());
  ggv_V1 c;
  // 0x2201 is the standing bit 0x2000, an alarm bit 0x0200 and the bit 0x0001 for a stop after a
  // duration, so the 3600 set next means seconds, one hour.
  c.set_flags(0x2201);
  c.set_time(3600);
  params.ggv().Add(c);
  p.SetParameters(params);
  // The blank record counts as an item now that one with an alarm follows it.
  EXPECT_EQ(p.GGVs().Count(), 2);
  EXPECT_TRUE(p.GSMEnabled());
}

TEST(ConversionsTest, KnownDevicesAreCopied) {
  FixedClock clock;
  auto reg = std::make_shared<FakeRegister>();
  TRDeviceDetailsPtr known = NewDeviceDetails();
  known->SetSerialNumber(777);
  known->SetItems(TVEStringList{"Name=Truck 7", "APN=register.apn", "SBC=1500"});
  reg->devices[777] = known;
  ScopedRegister scoped(reg);

  // From a parameter set: the device's name, the logger's APN on a copy.
  TParametersEx9 p;
  // This zero is the starting point for the 9000 expected further down: the profile has to be
  // worked out again when SetParameters brings in the register's details.
  EXPECT_EQ(p.DevicePowerProfile().GetBatProfile(1).GSMPowerCost, 0u);
  TParametersEx9 src;
  src.SetGSMEnabled(true);
  src.SetGSMNumber("+4670");
  src.DeviceDetails()->SetSerialNumber(777);
  src.DeviceDetails()->SetDetail("APN", "logger.apn");
  auto params = src.Parameters();
  p.SetParameters(*params);
  EXPECT_EQ(p.DeviceDetails()->GetDetail("Name"), "Truck 7");
  EXPECT_EQ(p.DeviceDetails()->GetDetail("APN"), "logger.apn");
  EXPECT_EQ(known->GetDetail("APN"), "register.apn");  // the register's own is untouched
  EXPECT_NE(p.DeviceDetails().get(), known.get());
  // The profile follows the new details (secondary battery).
  EXPECT_EQ(p.DevicePowerProfile().GetBatProfile(1).GSMPowerCost, 9000u);

  // Unknown serial numbers make a new device.
  src.DeviceDetails()->SetSerialNumber(778);
  src.SetPassword("pw");
  p.SetParameters(*src.Parameters());
  // Without an entry in the register the name is made from the serial number, and the password
  // from the record is kept in the new details.
  EXPECT_EQ(p.DeviceDetails()->GetDetail("Name"), "Unit#778");
  EXPECT_EQ(p.DeviceDetails()->GetDetail("Passwd"), "pw");
  EXPECT_EQ(p.DeviceDetails()->GetLastSeen(), 0);
  EXPECT_TRUE(p.Features()->GetHasFeature("ACC"));

  // From a data set the same.
  src.DeviceDetails()->SetSerialNumber(777);
  auto data = src.Data();
  TParametersEx9 q;
  q.SetData(*data);
  EXPECT_EQ(q.DeviceDetails()->GetDetail("Name"), "Truck 7");
  EXPECT_EQ(q.DeviceDetails()->GetDetail("APN"), "logger.apn");
  EXPECT_EQ(known->GetDetail("APN"), "register.apn");
  // Taking over a data set is not counted as an edit, so a model just loaded does not look
  // changed.
  EXPECT_FALSE(q.IsModified());
}

TEST(ConversionsTest, DataSetOfANewModel) {
  FixedClock clock;
  TParametersEx9 p;
  auto d = p.Data();
  std::vector<TDataItemType> kinds;
  for (TDataItem item : *d) kinds.push_back(item.GetItemType());
  ASSERT_GT(kinds.size(), 10u);
  EXPECT_EQ(kinds[0], DIT_BlockHeader);
  EXPECT_EQ(kinds[1], PAR_SerialNumber);
  auto ini = std::find(kinds.begin(), kinds.end(), INI_BlockVersion);
  // This has to be an ASSERT, since the next lines step back from the iterator and read through
  // it.
  ASSERT_NE(ini, kinds.end());
  EXPECT_EQ(*(ini - 1), DIT_BlockHeader);
  EXPECT_EQ(*(ini - 2), PAR_MaxG);  // the new model's features have no AccRes
  EXPECT_EQ(kinds.back(), DIT_BlockHeader);  // GGV header, no items
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), INI_NewAcc), 0);
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), DIT_BlockHeader), 3);

  // One schedule item without alarms means no GSM alarms at all.
  p.SetGSMEnabled(true);
  p.AddGGVItem();
  auto one = p.Data();
  TParametersEx9 q;
  // GSM is switched on in the reading model beforehand, so the false below shows that SetData
  // cleared it and is not merely a default.
  q.SetGSMEnabled(true);
  q.SetData(*one);
  EXPECT_FALSE(q.GSMEnabled());
  EXPECT_EQ(q.GGVs().Count(), 0);
}

TEST(ConversionsTest, DataWithAWrongValueChangesNothing) {
  FixedClock clock;
  TParametersEx9 p;
  p.SetTempI(600);
  p.AddGGVItem()->SetAlarms(TFeatures{TFeature::dfTemp});
  TDataSet d;
  d.Add(DIT_Warning, TValue::Text("odd block"));
  // The good interval comes before the bad text. A reader that stored values as it met them would
  // already have 60 in the model when "sixty" throws. That TempI is still 600 and the warning is
  // not in the messages shows that nothing is taken over until the whole set has been read.
  d.Add(INI_TempI, TValue::Ordinal(60, TOrdinalType::Word));
  d.Add(INI_RhI, TValue::Text("sixty"));
  EXPECT_THROW(p.SetData(d), EInvalidCast);
  EXPECT_EQ(p.TempI(), 600);
  EXPECT_EQ(p.GGVs().Count(), 1);
  EXPECT_TRUE(p.Messages().Empty());

  TDataSet ok;
  ok.Add(DIT_Text, TValue::Text("note"));
  ok.Add(DIT_Warning, TValue::Text("odd block"));
  ok.Add(DIT_Error, TValue::Text("bad"));
  ok.Add(INI_TempI, TValue::Ordinal(60, TOrdinalType::Word));
  p.SetData(ok);
  EXPECT_EQ(p.TempI(), 60);
  // The messages keep the order of the data set, and each kind gets its own prefix.
  EXPECT_EQ(p.Messages(), TVEStringList({"   Info: note", "-- Warning: odd block", "## ERROR: bad"}));
}

// A model that uses what the newest blocks hold.
void FillForDevice(TParametersEx9& p) {
  // Has to come first, because it replaces the device details and would drop the APN set below.
  SetLogger(p, "7", 6, 2.5, 50);
  p.SetStart(45001.5);
  p.SetStop(45031.5);
  p.SetGSMEnabled(true);
  p.SetGSMAlarms(TFeatures{TFeature::dfTemp, TFeature::dfAcc});
  p.SetGSMNumber("+46701234567");
  p.SetGSMBackupNumber("+46707654321");
  p.DeviceDetails()->SetDetail("APN", "online.example");
  TGGVItem* a = p.AddGGVItem();
  a->SetAlarms(TFeatures{TFeature::dfTemp});
  a->SetGSMMode(params::gmIntervall);
  a->SetGSMOn(60);
  a->SetGSMIntervall(3600);
  a->SetGPSOn(true);
  a->SetDuration(10);
  TGGVItem* b = p.AddGGVItem();
  b->SetAlarms(TFeatures{TFeature::dfAcc});
  b->SetGSMMode(params::gmOn);
  b->SetFlightMode(true);
  // Runs after the period and the durations are set, since the items' start and stop times are
  // worked out from them.
  p.RebuildGGVTimes();
  p.SetAcc(true);
  p.SetAccAxes(params::Xaxis | params::Yaxis | params::Zaxis);
  // The levels here are whole hundredths of G and the temperatures whole tenths of a degree, so
  // they pass through the integer fields unchanged and can be compared exactly afterwards.
  p.SetAccAlarmLevel(1.5);
  p.SetAccAlarmTime(20);
  p.SetAccAlarmLevelX(2);
  p.SetAccAlarmTimeY(30);
  p.SetAccRegLimitX(0.5);
  p.SetAccRegLimitY(0.5);
  p.SetAccRegLimitZ(0.75);
  p.SetTemp(true);
  p.SetTempI(600);
  p.SetTempLow(-10.5);
  p.SetTempHigh(30);
  p.SetRh(true);
  p.SetRhI(1200);
  p.SetRhLow(20);
  p.SetRhHigh(80);
  p.SetAngle(true);
  p.SetAngleI(300);
  p.SetAngleX(10);
  p.SetAngleY(20);
  p.SetGPS(true);
  p.SetGPSI(900);
  p.SetGPSSensors(TFeatures{TFeature::dfAcc});
  p.SetPinCode(1234);
  p.SetPassword("secret");
  p.SetUserData("Customer");
}

// The values both ways keep, as one text (the per-axis alarms only where the
// blocks hold them).
std::string Essentials(TParametersEx& p, bool perAxis = true) {
  // The stream prints doubles with its default of six significant digits. The start 45001.5 just
  // fits, but 45001.53 would print the same, so smaller differences in the dates do not show in
  // this text. The items' StartString and StopString are printed as well.
  std::ostringstream s;
  s << p.StartMode() << ' ' << p.StopMode() << ' ' << p.Start() << ' ' << p.Stop() << ' ' << p.GSMEnabled() << '|'
    << p.GSMNumber() << '|' << p.GSMBackupNumber() << '|' << p.DeviceDetails()->GetDetail("APN") << '|'
    << p.Acc() << ' ' << p.AccAxes().toInt() << ' ' << p.AccAlarmLevel() << ' ' << p.AccAlarmTime() << ' '
    << p.AccRegLimitX() << ' ' << p.AccRegLimitZ() << '|';
  if (perAxis) s << p.AccAlarmLevelX() << ' ' << p.AccAlarmLevelY() << ' ' << p.AccAlarmTimeY() << '|';
  s << p.Temp() << ' ' << p.TempI() << ' ' << p.TempLow() << ' '
    << p.TempHigh() << '|' << p.Rh() << ' ' << p.RhI() << ' ' << p.RhLow() << ' ' << p.RhHigh() << '|'
    << p.Angle() << ' ' << p.AngleI() << ' ' << p.AngleX() << ' ' << p.AngleY() << '|' << p.GPS() << ' '
    << p.GPSI() << ' ' << p.GPSSensors().Bits() << '|' << p.PinCode() << ' ' << p.Password() << ' '
    << p.UserData() << '|' << p.GSMAlarms().Bits() << '|';
  for (int i = 0; i < p.GGVs().Count(); ++i) {
    TGGVItem* it = p.GGVs().Item(i);
    s << '[' << it->Alarms().Bits() << ' ' << it->GSMMode() << ' ' << it->GSMOn() << ' ' << it->GSMIntervall()
      << ' ' << it->GPSOn() << ' ' << it->FlightMode() << ' ' << it->StartString() << ' ' << it->StopString() << ']';
  }
  return s.str();
}

TEST(ConversionsTest, ThroughLoggerFilesOfEachVersion) {
  FixedClock clock;
  ScopedParser oldLoader(false);
  std::string dir = test::MakeTempDir("blocks");
  TParametersEx9 model;
  FillForDevice(model);
  auto params = model.Parameters();
  struct Version {
    int ini, par, minor;
  };
  for (Version v : {Version{0, 0, -1}, Version{1, 1, 3}, Version{2, 2, -1}, Version{3, 3, -1}, Version{4, 4, -1},
                    Version{5, 5, -1}, Version{6, 6, -1}}) {
    std::string what = Fmt("INI %d PAR %d", v.ini, v.par);
    // Works on a copy, because Apply changes the blocks to the layout of one version and the next
    // round needs the full ones again.
    TTRDeviceParams blocks(*params);
    blocks.ggv() = params->ggv();
    blocks.pb = params->pb;
    blocks.ib = params->ib;
    blocks.Apply(v.ini, v.par, v.minor);
    std::string base = dir + "/" + std::to_string(v.ini);
    blocks.SaveIb(base + ".INI", Tfile_type::ftNew);
    blocks.SavePb(base + ".PAR", Tfile_type::ftNew);
    TParametersEx9 back;
    // The file was saved with an upper-case extension, so the loader must not depend on the case
    // of the name. One name is enough to bring in both the PAR and the INI block.
    back.LoadFromFile(base + ".par");
    // The logger's blocks read back are the ones written.
    auto again = back.Parameters();
    again->Apply(v.ini, v.par, v.minor);
    WithLoggerFileParameters(base + ".PAR", false, [&](TTRDataDB& db) {
      const TTRDeviceParams* loaded = RecordingDeviceParams(db);
      // A failed ASSERT inside the lambda leaves only the lambda, not the test, but it does keep
      // the null pointer from being used below.
      ASSERT_NE(loaded, nullptr) << what;
      EXPECT_EQ(ToString(loaded->IbBytes()), ToString(blocks.IbBytes())) << what;
      EXPECT_EQ(ToString(loaded->PbBytes()), ToString(blocks.PbBytes())) << what;
    });
    // Only version 6 is compared value by value; the older versions are held to equal bytes. The
    // per-axis alarms are left out because they are kept from INI 7 on.
    if (v.ini == 6) {
      EXPECT_EQ(Essentials(back, false), Essentials(model, false)) << what;
    }
  }
}

// A schedule read from a logger reads its interval words as the logger's
// features say (extended words when it has EXT_INTERVAL), under either loader
// and from a data set, as it does when a parameter file sets the details.
TEST(ConversionsTest, ScheduleIntervalsFollowTheLoggersFeatures) {
  FixedClock clock;
  const std::string dir = test::MakeTempDir("extinterval");
  for (bool extended : {true, false}) {
    TParametersEx9 model;
    FillForDevice(model);
    SetLogger(model, "9", 8, 2.5);
    // SetLogger has just switched the feature on, so the case without it has to clear it here,
    // before any data is written.
    model.Features()->SetHasFeature("EXT_INTERVAL", extended);
    model.DeviceDetails()->SetDetail("APN", "online.example");
    // 0x85A0 is 0x8000 + 0x5A0, and 0x5A0 is 1440. The word is stored unchanged in both rounds;
    // what differs is whether the reading item treats it as an extended one.
    model.GGVs().Item(0)->SetGSMIntervall(0x85A0);  // 1440 minutes as an extended word
    TParametersEx9 direct;
    direct.SetData(*model.Data());
    {
      ScopedParser newParser(true);
      SaveData(dir + "/N.PAR", 100, model.Data(), "PAR");
      SaveData(dir + "/N.INI", 100, model.Data(), "INI,GGV");
    }
    // The older blocks need a logger of version 6. This replaces the details once more, so the
    // feature is set again on the next line.
    SetLogger(model, "6", 6, 2.5);
    model.Features()->SetHasFeature("EXT_INTERVAL", extended);
    auto blocks = model.Parameters();
    blocks->Apply(6, 6, -1);
    blocks->SaveIb(dir + "/O.INI", Tfile_type::ftNew);
    blocks->SavePb(dir + "/O.PAR", Tfile_type::ftNew);
    TParametersEx9 fromNew, fromOld, fromFile;
    {
      ScopedParser newParser(true);
      fromNew.LoadFromFile(dir + "/N.PAR");
    }
    {
      ScopedParser olderLoader(false);
      fromOld.LoadFromFile(dir + "/O.PAR");
    }
    // The fourth way goes through a parameter file in memory, made from the model that the new
    // parser read, so the feature has to survive that step too.
    Bytes tpf;
    fromNew.SaveToStream(tpf);
    fromFile.LoadFromStream(tpf);
    for (auto [what, m] : {std::pair{"data set", &direct}, {"new parser", &fromNew}, {"older loader", &fromOld},
                           {"parameter file", &fromFile}}) {
      SCOPED_TRACE(Fmt("%s, EXT_INTERVAL %s", what, extended ? "on" : "off"));
      ASSERT_EQ(m->GGVs().Count(), 2);
      EXPECT_EQ(m->GGVs().Item(0)->GetExtInterval(), extended);
      EXPECT_EQ(m->GGVs().Item(0)->GSMIntervall(), 0x85A0);
    }
  }
}

TEST(ConversionsTest, ThroughDataSetsAndTheNewParser) {
  FixedClock clock;
  ScopedParser newParser(true);
  // The model's default of 21600 alarm repetitions reaches the logger's byte
  // as 255, for every block version that keeps the count.
  for (const char* iniv : {"8", "9", "10"}) {
    SCOPED_TRACE(iniv);
    std::string dir = test::MakeTempDir("data");
    TParametersEx9 model;
    FillForDevice(model);
    // Replaces the details from FillForDevice, which is why the APN is set a second time.
    SetLogger(model, iniv, 8, 2.5);
    model.DeviceDetails()->SetDetail("APN", "online.example");
    model.SetPinCode(0);  // the PIN of a data set is the SIM's, from the details
    ASSERT_EQ(model.RhAlarmInterval(), 21600);
    auto data = model.Data();
    TParametersEx9 direct;
    direct.SetData(*data);
    EXPECT_EQ(direct.RhAlarmInterval(), 255);

    ASSERT_NO_THROW(SaveData(dir + "/X.PAR", 100, data, "PAR"));
    ASSERT_NO_THROW(SaveData(dir + "/X.INI", 100, data, "INI,GGV"));
    TParametersEx9 back;
    // Names the INI file in lower case, yet the user text and password, which are in the PAR file,
    // are compared as well, so the loader has to find its partner.
    back.LoadFromFile(dir + "/x.ini");
    EXPECT_EQ(back.RhAlarmInterval(), 255);
    model.SetRhAlarmInterval(255);
    EXPECT_EQ(Essentials(direct), Essentials(model));
    EXPECT_EQ(Essentials(back), Essentials(model));
  }
}

}  // namespace
}  // namespace tavrilon

namespace tavrilon {
namespace {

void WriteFile(const std::string& path, const Bytes& b) {
  // The stream is a temporary that is closed at the end of the statement, so the file is complete
  // before a test loads it. Binary mode keeps bytes that look like line ends unchanged.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<long>(b.size()));
}

TEST(ConversionsTest, LoggerFilesOfEachRangeReadIntoModels) {
  FixedClock clock;
  struct Case {
    const char* what;
    int16_t maxGCode;
    double arf;
    bool newParser;
    int ini, par;
  };
  // The range code and the counts per G go together: code 1 with 100, 16 with 50 and 0 with 10.
  // The field arf is the divisor used in the expectations below.
  const Case cases[] = {
      {"2.5 G, older loader", 1, 100, false, 6, 6},   {"16 G, older loader", 16, 50, false, 6, 6},
      {"25 G, older loader", 0, 10, false, 6, 6},     {"2.5 G, new parser", 1, 100, true, 9, 7},
      {"16 G, new parser", 16, 50, true, 9, 7},       {"25 G, new parser", 0, 10, true, 9, 7},
  };
  for (const auto& c : cases) {
    ScopedParser parser(c.newParser);
    std::string dir = test::MakeTempDir("rec");
    // The blocks come from the recording builder and not from a model, so an error made alike in
    // writing and reading cannot cancel itself out here.
    recording::Parameters par;
    par.serialNumber = 5150;
    par.maxGCode = c.maxGCode;
    par.customText = "Cargo";
    par.password = "pw";
    recording::StartSettings ini;
    ini.start = recording::DosTime(2023, 3, 16, 8, 0, 0);
    ini.stop = recording::DosTime(2023, 4, 16, 8, 0, 0);
    // 0x0007 stands for the three axes and 0x0008 for temperature; 0x0040 is the bit that models
    // also write when nothing is set.
    ini.sensors = 0x0007 | 0x0008 | 0x0040;
    ini.tempInterval = 600;
    // Temperatures are stored in tenths of a degree, so 250 is read as 25.0 and -50 as -5.0.
    ini.tempHigh = 250;
    ini.tempLow = -50;
    ini.accLevelX = 50;
    ini.accAlarmLevel = 100;
    ini.accAlarmTime = 20;
    ini.gsmNumber = "+4670";
    WriteFile(dir + "/L.PAR", recording::Block("PAR", static_cast<uint8_t>(c.par), recording::ParametersPayload(par, c.par)));
    WriteFile(dir + "/L.INI", recording::Block("INI", static_cast<uint8_t>(c.ini), recording::StartSettingsPayload(ini, c.ini)));
    TParametersEx9 p;
    p.LoadFromFile(dir + "/L.PAR");
    EXPECT_EQ(p.DeviceDetails()->GetSerialNumber(), 5150) << c.what;
    EXPECT_EQ(p.DeviceDetails()->GetDetail("Name"), "Unit#5150") << c.what;
    EXPECT_EQ(p.UserData(), "Cargo") << c.what;
    EXPECT_EQ(p.Password(), "pw") << c.what;
    EXPECT_EQ(p.StartString(), "2023-03-16 08:00:00") << c.what;
    EXPECT_EQ(p.StopString(), "2023-04-16 08:00:00") << c.what;
    EXPECT_TRUE(p.Acc()) << c.what;
    EXPECT_EQ(p.AccAxes().toInt(), 7) << c.what;
    EXPECT_TRUE(p.Temp()) << c.what;
    EXPECT_EQ(p.TempI(), 600) << c.what;
    EXPECT_EQ(p.TempHigh(), 25.0) << c.what;
    EXPECT_EQ(p.TempLow(), -5.0) << c.what;
    // The same 50 counts mean 0.5 G in the 2.5 G range, 1 G at 16 G and 5 G at 25 G. A loader that
    // ignored the range code would fail in at least two of the three.
    EXPECT_DOUBLE_EQ(p.AccRegLimitX(), 50 / c.arf) << c.what;
    EXPECT_DOUBLE_EQ(p.AccAlarmLevel(), 100 / c.arf) << c.what;
    EXPECT_EQ(p.AccAlarmTime(), 20) << c.what;
    EXPECT_EQ(p.GSMNumber(), "+4670") << c.what;
    EXPECT_FALSE(p.IsModified()) << c.what;
  }
}

}  // namespace
}  // namespace tavrilon
namespace tavrilon {
namespace {

// The customer text and the switch description with characters beyond ASCII
// keep them through the logger's blocks of every parameter block version,
// read by either loader, and through data sets written as blocks 7 and 8.
TEST(ConversionsTest, TextsBeyondAsciiThroughLoggerFiles) {
  FixedClock clock;
  // The literal is split after \x9F because a hex escape takes in as many hex digits as follow,
  // and the letter e is one of them.
  const std::string user = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC";  // "Gruesse" with umlauts, the euro sign
  const std::string desc = "T\xC3\xBCr \xC5\xA0";              // a 1252 code beyond Latin-1
  const std::string dir = test::MakeTempDir("texts");
  auto fill = [&](TParametersEx9& p, const char* iniv, int parv) {
    SetLogger(p, iniv, parv, 2.5, 50);
    p.SetUserData(user);
    p.SetExtSw(true);
    p.SetExtSwDesc(desc);
  };
  for (int par = 0; par <= 6; ++par) {
    // The same files are read by both loaders, with the INI version fixed at 6, so only the
    // parameter block changes from round to round.
    for (bool useNew : {false, true}) {
      SCOPED_TRACE(Fmt("PAR %d, %s", par, useNew ? "new parser" : "older loader"));
      ScopedParser parser(useNew);
      TParametersEx9 p;
      fill(p, "6", par);
      auto blocks = p.Parameters();
      blocks->Apply(6, par, -1);
      const std::string base = dir + "/" + std::to_string(par);
      blocks->SaveIb(base + ".INI", Tfile_type::ftNew);
      blocks->SavePb(base + ".PAR", Tfile_type::ftNew);
      TParametersEx9 back;
      back.LoadFromFile(base + ".PAR");
      EXPECT_EQ(back.UserData(), user);
      // The oldest block has no description; the new parser reads none there.
      EXPECT_EQ(back.ExtSwDesc(), par == 0 && useNew ? "" : desc);
    }
  }
  // These versions are written from a data set through SaveData and not with Apply and SavePb, and
  // they are read with the new parser only.
  for (int par : {7, 8}) {
    SCOPED_TRACE(Fmt("data set, PAR %d", par));
    ScopedParser parser(true);
    TParametersEx9 p;
    fill(p, "9", par);
    auto data = p.Data();
    ASSERT_NO_THROW(SaveData(dir + "/D.PAR", 100, data, "PAR"));
    ASSERT_NO_THROW(SaveData(dir + "/D.INI", 100, data, "INI,GGV"));
    TParametersEx9 back;
    back.LoadFromFile(dir + "/D.PAR");
    EXPECT_EQ(back.UserData(), user);
    EXPECT_EQ(back.ExtSwDesc(), desc);
  }
}

}  // namespace
}  // namespace tavrilon
