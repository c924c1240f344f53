#include <gtest/gtest.h>

#include <functional>

#include "foundation/interval_texts.h"
#include "foundation/settings_registry.h"
#include "datamodel/params/raw_blocks.h"
#include "datamodel/data_set.h"
#include "datamodel/params/device_params.h"
#include "params/parameters_ex.h"
#include "params_test_support.h"

namespace tavrilon {
namespace {

using test::FixedClock;
constexpr char kParametersKey[] = "\\Properties\\Parameters";

TEST(ParametersExTest, NewModelHasItsDefaults) {
  FixedClock clock;
  TParametersEx9 p;
  EXPECT_EQ(p.StartMode(), params::smTimestamp);
  EXPECT_EQ(p.StopMode(), params::smTimestamp);
  EXPECT_EQ(p.Start(), FixedClock::kNow);
  EXPECT_EQ(p.Stop(), FixedClock::kNow + 365);
  EXPECT_FALSE(p.IsModified());
  EXPECT_EQ(p.RhHigh(), 100);
  EXPECT_EQ(p.RhAlarmInterval(), 21600);
  EXPECT_EQ(p.DVATriggLevel(), 0.5);
  EXPECT_FALSE(p.DVASupport());
  EXPECT_FALSE(p.GSMEnabled());
  EXPECT_EQ(p.GGVs().Count(), 0);
  EXPECT_NE(qobject_cast<TGGVItem_v4*>(p.AddGGVItem()), nullptr);
  ASSERT_TRUE(p.DeviceDetails());
  EXPECT_EQ(p.DeviceDetails()->GetDetail("Name"), "TQ52v2 GSM/GPS");
  EXPECT_EQ(p.DeviceDetails()->GetLastSeen(), FixedClock::kNow);
  EXPECT_EQ(p.Features()->GetItems(),
            TVEStringList({"ACC=", "TEMP=", "RH=", "PRESSURE=", "ANGLE=", "GPS=", "GSM=", "EXTSW=",
                           "EXT_INTERVAL=", "BLUETOOTH=", "SCANNER=", "TEMP_DS620=", "FLIGHTMODE=",
                           "DVA=", "MaxG=2.5"}));
}

TEST(ParametersExTest, RecordPeriodFollowsTheSetting) {
  FixedClock clock;
  auto reg = SettingsRegistry();
  struct Case {
    const char* what;
    std::function<void()> store;
    double days;
    int32_t storedAfter;  // -1: still missing
  };
  const Case cases[] = {
      {"missing stays missing", [&] { reg->DeleteValue("DefaultRecordPeriodDuration", kParametersKey); }, 365, -1},
      {"an integer is used", [&] { reg->SetSettings("DefaultRecordPeriodDuration", int32_t{30}, kParametersKey); }, 30, 30},
      {"text is replaced by 365", [&] { reg->SetSettings("DefaultRecordPeriodDuration", std::string("30"), kParametersKey); }, 365, 365},
  };
  for (const auto& c : cases) {
    c.store();
    TParametersEx9 p;
    EXPECT_EQ(p.Stop(), FixedClock::kNow + c.days) << c.what;
    int32_t stored = -1;
    reg->GetSettings("DefaultRecordPeriodDuration", stored, kParametersKey);
    EXPECT_EQ(stored, c.storedAfter) << c.what;
  }
  reg->DeleteValue("DefaultRecordPeriodDuration", kParametersKey);
}

TEST(ParametersExTest, ModifiedFlag) {
  FixedClock clock;
  TParametersEx9 p;
  int changes = 0;
  QObject::connect(&p, &TParametersEx::Modified, [&] { ++changes; });
  p.SetTempI(p.TempI());  // same value: nothing
  EXPECT_FALSE(p.IsModified());
  p.SetIsModified(false);
  EXPECT_EQ(changes, 0);

  // Per-axis alarm values fall back to the common one.
  p.SetAccAlarmLevel(2.0);
  p.SetAccAlarmTime(10);
  EXPECT_TRUE(p.IsModified());
  EXPECT_EQ(changes, 1);  // signalled once, not per change
  TParametersEx9 q;
  q.SetAccAlarmLevel(2.0);
  q.Assign(q);  // copying onto itself changes nothing
  TParametersEx9 r;
  r.Assign(p);
  EXPECT_FALSE(r.IsModified());
  r.SetAccAlarmLevel(2.0);  // already 2 after the copy
  EXPECT_EQ(r.AccAlarmLevelY(), 2.0);
  r.SetAccAlarmLevelY(2.0);
  EXPECT_FALSE(r.IsModified());
  EXPECT_EQ(r.StoredAccAlarmLevel(1), 2.0);  // stored all the same
  EXPECT_EQ(r.AccAlarmTimeZ(), 10);
  TParametersEx9 copy;
  copy.Assign(p);
  EXPECT_EQ(copy.StoredAccAlarmLevel(1), 0.0);  // the stored 0, not the fall-back
  EXPECT_EQ(copy.AccAlarmLevelY(), 2.0);

  TParametersEx9 f;
  f.SetExtendedTime(true);
  EXPECT_TRUE(f.IsModified());

  // Start mode: a relative start has no start time; back to a time stamp takes now.
  TParametersEx9 s;
  s.SetStartMode(params::smButton);
  EXPECT_EQ(s.Start(), 0);
  s.SetStartMode(params::smTimestamp);
  EXPECT_EQ(s.Start(), FixedClock::kNow);
}

TEST(ParametersExTest, RebuildGivesConsecutivePeriods) {
  FixedClock clock;
  TParametersEx9 p;
  p.SetStart(45000.0);
  p.SetStop(45010.0);
  for (double d : {2.0, 3.0, 20.0}) {
    TGGVItem* it = p.AddGGVItem();
    it->SetDuration(d);
  }
  // Time-stamped items end where their durations say; the last one at the stop.
  p.RebuildGGVTimes();
  TGGVCollection& g = p.GGVs();
  EXPECT_EQ(g.Item(0)->Start(), 45000.0);
  EXPECT_EQ(g.Item(0)->GetStop(), 45002.0);
  EXPECT_EQ(g.Item(1)->Start(), 45002.0);
  EXPECT_EQ(g.Item(1)->GetStop(), 45005.0);
  EXPECT_EQ(g.Item(2)->Start(), 45005.0);
  EXPECT_EQ(g.Item(2)->GetStop(), 45010.0);
  EXPECT_EQ(g.Item(2)->Duration(), 5.0);
  EXPECT_EQ(g.Item(1)->StartString(), "2023-03-17 00:00:00");

  // A period that would end after the stop is cut to it.
  g.Item(1)->SetStop(45020.0);
  p.RebuildGGVTimes();
  EXPECT_EQ(g.Item(1)->GetStop(), 45010.0);
  EXPECT_EQ(g.Item(2)->Start(), 45010.0);

  // A recording that stops after a duration: offsets in days from the start.
  TParametersEx9 d;
  d.SetStartMode(params::smButton);
  d.SetStopMode(params::smStopAfterDuration);
  d.SetStop(10.0);
  for (double x : {2.0, 3.0}) d.AddGGVItem()->SetDuration(x);
  d.RebuildGGVTimes();
  TGGVCollection& h = d.GGVs();
  EXPECT_EQ(h.Item(0)->StartMode(), params::smButton);
  EXPECT_EQ(h.Item(0)->Start(), 0.0);
  EXPECT_EQ(h.Item(0)->GetStop(), 2.0);
  EXPECT_EQ(h.Item(1)->StartMode(), params::smStopAfterDuration);
  EXPECT_EQ(h.Item(1)->Start(), 2.0);
  EXPECT_EQ(h.Item(1)->GetStop(), 10.0);
  EXPECT_EQ(h.Item(1)->Duration(), 8.0);
  EXPECT_EQ(h.Item(0)->StartString(), "T+" + DurationText(0));
  EXPECT_EQ(h.Item(1)->StopString(), "T+" + DurationText(10.0));
}

// A relative start whose start field still holds a date (set before the
// mode, or by the window's date editor): the periods are offsets from the
// start all the same, the first one at T+0, the last one the whole duration.
TEST(ParametersExTest, RelativeStartIgnoresADateLeftInTheStartField) {
  for (auto mode : {params::smButton, params::smStartOnDownload}) {
    SCOPED_TRACE(static_cast<int>(mode));
    TParametersEx9 p;
    p.SetStartMode(mode);
    p.SetStart(46369.375);
    p.SetStopMode(params::smStopAfterDuration);
    p.SetStop(682.625);
    p.AddGGVItem();
    p.RebuildGGVTimes();
    const TGGVItem* item = p.GGVs().Item(0);
    EXPECT_EQ(item->Start(), 0.0);
    EXPECT_EQ(item->Duration(), 682.625);
    EXPECT_EQ(item->StartString(), "T+" + DurationText(0));
    EXPECT_EQ(item->StopString(), "T+" + DurationText(682.625));
    EXPECT_EQ(item->Cast().time(), 58978800);
  }
}

// The stop mode the user switches keeps every period's stop: dates become
// days after the record start and back again, also for a middle period, and
// a start without a date counts from now.
TEST(ParametersExTest, AChangedStopModeKeepsThePeriodStops) {
  FixedClock clock;
  const TDateTime start = 45000.25;
  const TDateTime now = FixedClock::kNow;
  TParametersEx9 p;
  p.SetStart(start);
  p.SetStop(start + 64);
  for (int i = 0; i < 3; ++i) p.AddGGVItem();
  p.RebuildGGVTimes();
  for (int i : {0, 1}) {
    p.GGVs().Item(i)->SetStop(start + 10 + 20 * i);
    p.RebuildGGVTimes();
  }
  const auto stops = [&] {
    std::vector<std::string> texts;
    for (int i = 0; i < p.GGVs().Count(); ++i) texts.push_back(p.GGVs().Item(i)->StopString());
    return texts;
  };
  const auto dates = [](TDateTime from) {
    return std::vector<std::string>{IsoDateTimeText(from + 10), IsoDateTimeText(from + 30), IsoDateTimeText(from + 64)};
  };
  const std::vector<std::string> days = {"T+" + DurationText(10), "T+" + DurationText(30), "T+" + DurationText(64)};
  ASSERT_EQ(stops(), dates(start));
  p.ChangeStopMode(params::smStopAfterDuration, now);
  p.SetStop(64);
  EXPECT_EQ(stops(), days);
  p.ChangeStopMode(params::smTimestamp, now);
  p.SetStop(start + 64);
  EXPECT_EQ(stops(), dates(start));
  // A recording that starts on download: the days count from now.
  p.ChangeStopMode(params::smStopAfterDuration, now);
  p.SetStop(64);
  p.SetStartMode(params::smStartOnDownload);
  EXPECT_EQ(stops(), days);
  p.ChangeStopMode(params::smTimestamp, now);
  p.SetStop(now + 64);
  EXPECT_EQ(stops(), dates(now));
  p.ChangeStopMode(params::smStopAfterDuration, now);
  p.SetStop(64);
  EXPECT_EQ(stops(), days);
}

// A recording without a start date whose stop mode is switched back and
// forth while the clock runs: every switch counts from the moment of the
// first one, so the periods' stops come back as the set had them, as dates
// and as days alike.  A set taken in afterwards counts from its own first
// switch.
TEST(ParametersExTest, StopModeSwitchesWithoutAStartDateGiveBackTheStops) {
  FixedClock clock;
  const TDateTime first = 46430.0 + (15 * 3600 + 10 * 60 + 44) / 86400.0;  // 2027-02-12 15:10:44
  const TDateTime recordStop = 46461.4375;                                 // 2027-03-15 10:30
  const auto fill = [&](TParametersEx& set) {
    set.SetStartMode(params::smStartOnDownload);
    set.SetStop(recordStop);
    for (int i = 0; i < 2; ++i) set.AddGGVItem();
    set.RebuildGGVTimes();
    set.GGVs().Item(0)->SetStop(first);
    set.RebuildGGVTimes();
  };
  TParametersEx9 p;
  fill(p);
  const auto stops = [&] {
    return std::vector<std::string>{p.GGVs().Item(0)->StopString(), p.GGVs().Item(1)->StopString()};
  };
  const std::vector<std::string> dates = {IsoDateTimeText(first), IsoDateTimeText(recordStop)};
  ASSERT_EQ(stops(), dates);
  // Each switch 21 seconds after the one before.
  TDateTime now = 46370.6;
  const auto later = [&] { return now += 21.0 / 86400; };
  const TDateTime base = later();
  const std::vector<std::string> days = {"T+" + DurationText(first - base), "T+" + DurationText(recordStop - base)};
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    p.ChangeStopMode(params::smStopAfterDuration, round == 0 ? base : later());
    EXPECT_EQ(stops(), days);
    EXPECT_EQ(p.GGVs().Item(0)->Cast().time(), static_cast<int32_t>(std::nearbyint((first - base) * 86400)));
    p.ChangeStopMode(params::smTimestamp, later());
    EXPECT_EQ(stops(), dates);
    EXPECT_EQ(p.GGVs().Item(0)->GetStop(), first);
  }
  // Another set taken in: its switch counts from its own moment.
  TParametersEx9 other;
  fill(other);
  p.Assign(other);
  const TDateTime otherBase = later();
  p.ChangeStopMode(params::smStopAfterDuration, otherBase);
  EXPECT_EQ(stops()[0], "T+" + DurationText(first - otherBase));
}

// The moment a set without a start date counts its first stop-mode switch
// from is forgotten when its start mode changes and when another set is taken
// in, from a recording's data or from a logger's blocks: the next switch
// counts from its own moment.
TEST(ParametersExTest, TheStopModeMomentGoesWithTheStartModeAndWithASetTakenIn) {
  FixedClock clock;
  const TDateTime first = 46430.0 + (15 * 3600 + 10 * 60 + 44) / 86400.0;  // 2027-02-12 15:10:44
  const TDateTime recordStop = 46461.4375;                                 // 2027-03-15 10:30
  const auto fill = [&](TParametersEx& set) {
    set.SetStartMode(params::smButton);  // a logger's blocks hold it as it is
    set.SetStop(recordStop);
    set.SetGSMEnabled(true);
    for (int i = 0; i < 2; ++i) set.AddGGVItem();
    set.RebuildGGVTimes();
    set.GGVs().Item(0)->SetStop(first);
    set.RebuildGGVTimes();
  };
  const struct {
    const char* what;
    std::function<void(TParametersEx9& p, TParametersEx9& other)> takeIn;
  } cases[] = {
      {"the start mode changed", [](TParametersEx9& p, TParametersEx9&) { p.SetStartMode(params::smStartOnDownload); }},
      {"a set taken in from a recording's data", [](TParametersEx9& p, TParametersEx9& other) { p.SetData(*other.Data()); }},
      {"a set taken in from a logger's blocks",
       [](TParametersEx9& p, TParametersEx9& other) { p.SetParameters(*other.Parameters()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TDateTime now = 46370.6;
    const auto later = [&] { return now += 21.0 / 86400; };
    TParametersEx9 p, other;
    fill(p);
    fill(other);
    p.ChangeStopMode(params::smStopAfterDuration, later());  // the moment is taken here
    p.ChangeStopMode(params::smTimestamp, later());
    c.takeIn(p, other);
    ASSERT_EQ(p.GGVs().Count(), 2);
    ASSERT_NE(p.StartMode(), params::smTimestamp);
    ASSERT_EQ(p.StopMode(), params::smTimestamp);
    const TDateTime stop = p.GGVs().Item(0)->GetStop();
    const TDateTime moment = later();
    p.ChangeStopMode(params::smStopAfterDuration, moment);
    EXPECT_EQ(p.GGVs().Item(0)->StopString(), "T+" + DurationText(stop - moment));
  }
}

TEST(ParametersExTest, OlderVersionCopiesIntoTheCurrentOne) {
  FixedClock clock;
  TParametersEx3 old;
  old.SetTemp(true);
  old.SetTempI(600);
  old.SetGSMEnabled(true);
  for (int i = 0; i < 2; ++i) {
    TGGVItem* it = old.AddGGVItem();
    it->SetGPSOn(true);
    it->SetGSMMode(params::gmOn);
    it->SetDuration(1 + i);
  }
  TParametersEx9 p;
  p.SetExtendedTime(true);
  p.SetDVASupport(true);
  int changes = 0;
  QObject::connect(&p, &TParametersEx::Modified, [&] { ++changes; });
  p.Assign(old);
  ASSERT_EQ(p.GGVs().Count(), 2);
  for (int i = 0; i < 2; ++i) {
    TGGVItem* it = p.GGVs().Item(i);
    EXPECT_NE(qobject_cast<TGGVItem_v4*>(it), nullptr);
    EXPECT_TRUE(it->GPSOn());
    EXPECT_EQ(it->GSMMode(), params::gmOn);
    EXPECT_FALSE(it->GetExtInterval());
    EXPECT_FALSE(it->GSMNewData());
    EXPECT_FALSE(it->FlightMode());
  }
  EXPECT_EQ(p.TempI(), 600);
  EXPECT_TRUE(p.GSMEnabled());
  EXPECT_TRUE(p.ExtendedTime());  // not copied
  EXPECT_TRUE(p.DVASupport());    // not copied
  EXPECT_EQ(p.DeviceDetails().get(), old.DeviceDetails().get());  // shared
  EXPECT_FALSE(p.IsModified());
  EXPECT_GE(changes, 1);

  QObject other;
  EXPECT_THROW(p.Assign(other), EConvertError);
}

// A set whose record start or stop a logger cannot hold gets the nearest
// date it holds; the periods follow, and each moved date is told with the
// one the set holds instead.  Durations, starts without a date and dates a
// logger holds stay as they are.
TEST(ParametersExTest, DatesALoggerCannotHoldAreBroughtWithinItsDates) {
  FixedClock clock;
  using M = params::TINI_RecordPeriodMode;
  const double first = EncodeDateTime(1980, 1, 1, 0, 0, 0, 0);
  const double last = EncodeDateTime(2043, 12, 31, 23, 59, 58, 0);
  const double y2027 = EncodeDateTime(2027, 1, 10, 8, 0, 0, 0);
  const double y2044 = EncodeDateTime(2044, 3, 15, 10, 30, 0, 0);
  const double y1975 = EncodeDateTime(1975, 6, 1, 0, 0, 0, 0);
  // "<which> <held> -> <now>" of each moved date, period stops as "period <n>".
  const auto told = [](const std::vector<TDateBroughtIn>& moved) {
    std::vector<std::string> out;
    for (const auto& m : moved) {
      const std::string which = m.which == TLoggerDate::Start  ? "start"
                                : m.which == TLoggerDate::Stop ? "stop"
                                                               : "period " + std::to_string(m.period);
      out.push_back(which + " " + IsoDateTimeText(m.held) + " -> " + IsoDateTimeText(m.now) +
                    (m.pastLongest ? " (longest)" : ""));
    }
    return out;
  };
  // The longest record period the window allows, and the moment a start
  // without a date counts from.
  const auto latest = [last](TDateTime start) { return std::min(start + 9125, last); };
  const double now = EncodeDateTime(2012, 1, 1, 9, 0, 0, 0);
  const double y2015 = EncodeDateTime(2015, 1, 10, 8, 0, 0, 0);
  struct Case {
    const char* what;
    M startMode, stopMode;
    double start, stop;
    double startAfter, stopAfter;
    std::vector<std::string> moved;
    // A period stopping at this date before the last one, 0 for none.
    double periodStop = 0;
    // The stop is kept within the longest record period too.
    bool longest = false;
  } cases[] = {
      {"a record period past the longest", M::smTimestamp, M::smTimestamp, y2015,
       EncodeDateTime(2043, 6, 1, 10, 0, 0, 0), y2015, EncodeDateTime(2040, 1, 4, 8, 0, 0, 0),
       {"stop 2043-06-01 10:00:00 -> 2040-01-04 08:00:00 (longest)",
        "period 1 2041-01-01 00:00:00 -> 2040-01-04 08:00:00"},
       EncodeDateTime(2041, 1, 1, 0, 0, 0, 0), true},
      {"the longest record period exactly", M::smTimestamp, M::smTimestamp, y2015, y2015 + 9125, y2015, y2015 + 9125,
       {}, 0, true},
      {"a start before 1980: the longest from the first date", M::smTimestamp, M::smTimestamp, y1975, y2015, first,
       first + 9125,
       {"start 1975-06-01 00:00:00 -> 1980-01-01 00:00:00", "stop 2015-01-10 08:00:00 -> 2004-12-25 00:00:00 (longest)"},
       0, true},
      {"a start by button: the longest from now", M::smButton, M::smTimestamp, 0, now + 9200, 0, now + 9125,
       {"stop 2037-03-10 09:00:00 -> 2036-12-25 09:00:00 (longest)"}, 0, true},
      {"a stop past the longest and the last date: the last", M::smTimestamp, M::smTimestamp, y2027, y2044, y2027,
       last, {"stop 2044-03-15 10:30:00 -> 2043-12-31 23:59:58"}, 0, true},
      {"dates a logger holds", M::smTimestamp, M::smTimestamp, first, last, first, last, {}},
      {"start and stop in 2044", M::smTimestamp, M::smTimestamp, y2044 - 60, y2044, last, last,
       {"start 2044-01-15 10:30:00 -> 2043-12-31 23:59:58", "stop 2044-03-15 10:30:00 -> 2043-12-31 23:59:58"}},
      {"only the stop in 2044", M::smTimestamp, M::smTimestamp, y2027, y2044, y2027, last,
       {"stop 2044-03-15 10:30:00 -> 2043-12-31 23:59:58"}},
      {"start in 1975", M::smTimestamp, M::smTimestamp, y1975, y2027, first, y2027,
       {"start 1975-06-01 00:00:00 -> 1980-01-01 00:00:00"}},
      {"start by button, stop in 2044", M::smButton, M::smTimestamp, 0, y2044, 0, last,
       {"stop 2044-03-15 10:30:00 -> 2043-12-31 23:59:58"}},
      {"a duration is no date", M::smTimestamp, M::smStopAfterDuration, y2027, 9000, y2027, 9000, {}},
      // A period of its own in 2044 ends with the recording, which ends earlier now.
      {"a period stopping in 2044 before the stop", M::smTimestamp, M::smTimestamp, y2027, y2044, y2027, last,
       {"stop 2044-03-15 10:30:00 -> 2043-12-31 23:59:58", "period 1 2044-02-01 00:00:00 -> 2043-12-31 23:59:58"},
       EncodeDateTime(2044, 2, 1, 0, 0, 0, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TParametersEx9 p;
    p.SetStartMode(c.startMode);
    p.SetStopMode(c.stopMode);
    if (c.startMode == M::smTimestamp) p.SetStart(c.start);
    p.SetStop(c.stop);
    p.AddGGVItem();
    if (c.periodStop != 0) p.AddGGVItem();
    p.RebuildGGVTimes();
    if (c.periodStop != 0) {
      p.GGVs().Item(0)->SetStop(c.periodStop);
      p.RebuildGGVTimes();
    }
    p.ClearModified();
    EXPECT_EQ(told(c.longest ? p.BringDatesWithinLoggers(latest, now) : p.BringDatesWithinLoggers()), c.moved);
    EXPECT_EQ(IsoDateTimeText(p.Start()), IsoDateTimeText(c.startAfter));
    EXPECT_EQ(p.Stop(), c.stopAfter);
    EXPECT_EQ(p.IsModified(), !c.moved.empty());
    // The last period ends with the recording.
    const TGGVCollection& periods = p.GGVs();
    if (c.stopMode == M::smTimestamp) {
      EXPECT_EQ(periods.Item(periods.Count() - 1)->GetStop(), c.stopAfter);
    }
  }
}

TEST(ParametersExTest, ValidateParams) {
  FixedClock clock;
  struct Case {
    const char* what;
    params::TINI_RecordPeriodMode start, stop;
    double startTime, stopTime;
    bool ok;
  };
  const Case cases[] = {
      {"future stop after the start", params::smTimestamp, params::smTimestamp, 45001, 45002, true},
      {"stop in the past", params::smTimestamp, params::smTimestamp, 44000, 45000, false},
      {"stop before the start", params::smTimestamp, params::smTimestamp, 45003, 45002, false},
      {"relative start, future stop", params::smButton, params::smTimestamp, 0, 45002, true},
      {"stop after a duration never fails", params::smTimestamp, params::smStopAfterDuration, 45003, 1, true},
  };
  for (const auto& c : cases) {
    TParametersEx9 p;
    p.SetStartMode(c.start);
    p.SetStopMode(c.stop);
    if (c.start == params::smTimestamp) p.SetStart(c.startTime);
    p.SetStop(c.stopTime);
    if (c.ok) {
      EXPECT_NO_THROW(p.ValidateParams()) << c.what;
    } else {
      try {
        p.ValidateParams();
        ADD_FAILURE() << c.what;
      } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Not logical start and end time") << c.what;
      }
    }
  }
}

}  // namespace
}  // namespace tavrilon
