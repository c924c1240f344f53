// The checks before a load, the offer to save, and the interval lengthening,
// with scripted answers.
#include <gtest/gtest.h>

#include "app/params/param_load_checks.h"
#include "foundation/exceptions.h"
#include "foundation/interval_texts.h"
#include "mydevices_test_support.h"
#include "params/device_details.h"
#include "params/ggv_item.h"
#include "params/parameters_ex.h"
#include "scripted_user_interaction.h"
#include "test_support.h"

namespace tavrilon::test {
namespace {

// The checks compare with the time they are given, the validation with the clock.
const TDateTime kNow = Now();

// A set that passes the checks as it stands: both ends are timestamps, a day and 30 days ahead of
// kNow. A case then changes just what it is about, so a refusal can be traced to that change. The
// setters also leave the set modified, which the test of the offer to save counts on.
std::unique_ptr<TParametersEx9> Set() {
  static ScopedParamClasses classes;
  auto p = std::make_unique<TParametersEx9>();
  p->SetDeviceDetails(NewDeviceDetails());
  p->SetStartMode(params::smTimestamp);
  p->SetStart(kNow + 1);
  p->SetStopMode(params::smTimestamp);
  p->SetStop(kNow + 30);
  return p;
}

TEST(ParamLoadChecks, CheckBeforeLoad) {
  // Dates in the messages as the date editors show them in this locale.
  ScopedLocale c("C");
  const std::string gsmErrors = "GSM Alarm configuration errors:\r\n\r\n";
  const std::string notSent = "\r\nAlarms will NOT be sent!\r\n";
  const std::string sure = "Alarms will NOT be sent. Are you sure you want to continue?";
  // An empty APN is not written at all, so the missing-APN cases rest on new device details that
  // carry none.
  auto gsm = [](TParametersEx& p, const std::string& number, const std::string& apn) {
    p.SetGSMEnabled(true);
    p.SetGSMAlarms(TFeatures{TFeature::dfTemp});
    p.SetGSMNumber(number);
    if (!apn.empty()) p.DeviceDetails()->SetDetail(kDetAPN, apn);
  };
  // The answers go to the dialogs in order, and their count is also the number of dialogs
  // expected. An empty `texts` skips the comparison of the wording: a passing case then relies on
  // the count of 0, a refused one on its single answer and the result.
  struct Case {
    const char* name;
    std::function<void(TParametersEx&)> set;
    TLoadSwitches boxes;
    std::vector<int> answers;
    bool result;
    std::vector<std::string> texts;
  } cases[] = {
      {"consistent times", [](TParametersEx&) {}, {}, {}, true, {}},
      {"duration 0",
       [](TParametersEx& p) {
         // With this stop mode the stop holds a length in days rather than a date, so 0 asks for a
         // recording that ends as it starts.
         p.SetStartMode(params::smButton);
         p.SetStopMode(params::smStopAfterDuration);
         p.SetStop(0);
       },
       {}, {mrAbort}, false, {"Not logical start and end time"}},
      {"stop in the past", [](TParametersEx& p) { p.SetStop(kNow - 1); }, {}, {mrAbort}, false,
       {"Not logical start and end time"}},
      {"start equal to stop, both to come", [](TParametersEx& p) { p.SetStop(p.Start()); }, {}, {mrAbort}, false,
       {"Not logical start and end time"}},
      // The longest record period: 25 years of 365 days, whichever end moved.
      {"a record period of 54 years",
       [](TParametersEx& p) {
         // The limit is counted in days, 25 * 365 = 9125, without leap days. From 1 Jan 1990 that
         // reaches 26 Dec 2014, six days short of 1 Jan 2015 because of the leap days of 1992 to
         // 2012. Both dates are ones a logger can hold, so it is the length that is refused.
         p.SetStart(EncodeDateTime(1990, 1, 1, 8, 0, 0, 0));
         p.SetStop(EncodeDateTime(2043, 12, 31, 8, 0, 0, 0));
       },
       {}, {mrAbort}, false,
       {"The record period from 1 Jan 1990 08:00:00 to 31 Dec 2043 08:00:00 is too long: the latest stop allowed is "
        "26 Dec 2014 08:00:00."}},
      {"a record period of 25 years to the day",
       [](TParametersEx& p) {
         // Exactly 9125 days still passes. The start works out as 6 Jan 2019 08:00; that it has
         // gone by is no reason to refuse while the stop is still to come.
         p.SetStart(EncodeDateTime(2043, 12, 31, 8, 0, 0, 0) - 9125);
         p.SetStop(EncodeDateTime(2043, 12, 31, 8, 0, 0, 0));
       },
       {}, {}, true, {}},
      // A logger keeps its times as signed DOS date-times: the dates it holds
      // end at 2043-12-31 23:59:58, a later one would read as a start by button.
      {"unset start with a timestamp start", [](TParametersEx& p) { p.SetStart(0); }, {}, {mrAbort}, false,
       {"The start time 1899-12-30 00:00:00 is outside the dates a Tavrilon device can hold (1980-01-01 00:00:00 to "
        "2043-12-31 23:59:58)."}},
      {"stop at the latest date a logger holds",
       [](TParametersEx& p) { p.SetStop(EncodeDateTime(2043, 12, 31, 23, 59, 58, 0)); }, {}, {}, true, {}},
      {"stop on 2044-01-01", [](TParametersEx& p) { p.SetStop(EncodeDateTime(2044, 1, 1, 0, 0, 0, 0)); }, {},
       {mrAbort}, false,
       {"The stop time 2044-01-01 00:00:00 is outside the dates a Tavrilon device can hold (1980-01-01 00:00:00 to "
        "2043-12-31 23:59:58)."}},
      {"stop in 2108", [](TParametersEx& p) { p.SetStop(EncodeDateTime(2108, 1, 1, 0, 0, 0, 0)); }, {}, {mrAbort},
       false,
       {"The stop time 2108-01-01 00:00:00 is outside the dates a Tavrilon device can hold (1980-01-01 00:00:00 to "
        "2043-12-31 23:59:58)."}},
      {"duration past 2107", [](TParametersEx& p) {
         // 40000 days is over 109 years. The end date moves with the day the test runs, so the
         // text is left unchecked; one dialog and a refusal are expected.
         p.SetStopMode(params::smStopAfterDuration);
         p.SetStop(40000);
       },
       {}, {mrAbort}, false, {}},
      {"start and stop in 2044",
       [](TParametersEx& p) {
         // Both ends are out of range, yet the one message expected names the start: the start is
         // looked at before the stop, and the first problem found ends the check.
         p.SetStart(EncodeDateTime(2044, 1, 1, 0, 0, 0, 0));
         p.SetStop(EncodeDateTime(2044, 1, 2, 0, 0, 0, 0));
       },
       {}, {mrAbort}, false,
       {"The start time 2044-01-01 00:00:00 is outside the dates a Tavrilon device can hold (1980-01-01 00:00:00 to "
        "2043-12-31 23:59:58)."}},
      {"a duration ending at the latest date",
       [](TParametersEx& p) {
         p.SetStart(EncodeDateTime(2043, 12, 1, 23, 59, 58, 0));
         p.SetStopMode(params::smStopAfterDuration);
         p.SetStop(30);
       },
       {}, {}, true, {}},
      {"a duration ending on 2044-01-01",
       [](TParametersEx& p) {
         // 1 Dec plus 31 days is midnight of 1 Jan 2044, two seconds past the range, where the 30
         // days of the case above end exactly on the last date allowed.
         p.SetStart(EncodeDateTime(2043, 12, 1, 0, 0, 0, 0));
         p.SetStopMode(params::smStopAfterDuration);
         p.SetStop(31);
       },
       {}, {mrAbort}, false,
       {"The recording duration ends at 2044-01-01 00:00:00, outside the dates a Tavrilon device can hold "
        "(1980-01-01 00:00:00 to 2043-12-31 23:59:58)."}},
      // A period's stop that reads as a date before 1980 would reach the
      // logger as DOS date-time 0.
      {"a period stopping in 1900", [](TParametersEx& p) {
         // 33.5 days after the zero date 1899-12-30 is 1900-02-01 at noon, the date in the
         // message.
         p.SetStartMode(params::smButton);
         p.AddGGVItem();
         p.AddGGVItem();
         p.RebuildGGVTimes();
         p.GGVs().Item(0)->SetStop(33.5);
       },
       {}, {mrAbort}, false,
       {"Scheduled period 1 stops at 1900-02-01 12:00:00, outside the dates a Tavrilon device can hold (1980-01-01 "
        "00:00:00 to 2043-12-31 23:59:58)."}},
      {"a period stopping on 2044-01-01", [](TParametersEx& p) {
         // This stop also lies after the record stop, kNow + 30, but the message expected is the
         // one about dates: the range a logger can hold is tested before the period is compared
         // with the recording.
         p.AddGGVItem();
         p.AddGGVItem();
         p.RebuildGGVTimes();
         p.GGVs().Item(0)->SetStop(EncodeDateTime(2044, 1, 1, 0, 0, 0, 0));
       },
       {}, {mrAbort}, false,
       {"Scheduled period 1 stops at 2044-01-01 00:00:00, outside the dates a Tavrilon device can hold (1980-01-01 "
        "00:00:00 to 2043-12-31 23:59:58)."}},
      {"periods stopping at dates after a start by button",
       [](TParametersEx& p) {
         // A start by button has no date to compare with, so a stop that is ten days ahead and
         // before the record stop is accepted.
         p.SetStartMode(params::smButton);
         p.AddGGVItem();
         p.AddGGVItem();
         p.RebuildGGVTimes();
         p.GGVs().Item(0)->SetStop(kNow + 10);
         p.RebuildGGVTimes();
       },
       {}, {}, true, {}},
      // A period reaches the logger only within the record period and
      // stopping no earlier than it starts.
      {"a period stopping before it starts",
       [](TParametersEx& p) {
         // After the rebuild period 2 starts at the record start, kNow + 1, as the expected text
         // shows. The stop set here is twelve hours earlier but still ahead of kNow, so the
         // refusal comes from the period's own start and not from the clock.
         p.AddGGVItem();
         p.AddGGVItem();
         p.RebuildGGVTimes();
         p.GGVs().Item(1)->SetStop(kNow + 0.5);
       },
       {}, {mrAbort}, false,
       {"Scheduled period 2 (" + IsoDateTimeText(kNow + 1) + " to " + IsoDateTimeText(kNow + 0.5) +
        ") stops before it starts."}},
      {"a period stopping after the record stop",
       [](TParametersEx& p) {
         p.AddGGVItem();
         p.AddGGVItem();
         p.RebuildGGVTimes();
         p.GGVs().Item(0)->SetStop(kNow + 40);
       },
       {}, {mrAbort}, false,
       {"Scheduled period 1 (" + IsoDateTimeText(kNow + 1) + " to " + IsoDateTimeText(kNow + 40) +
        ") lies outside the record period (" + IsoDateTimeText(kNow + 1) + " to " + IsoDateTimeText(kNow + 30) +
        ")."}},
      {"a period stopping before now after a start by button",
       [](TParametersEx& p) {
         // The button can't be pressed before the check is made, so a stop a day earlier comes
         // before whatever start there will be. With no start date known, the text gives the start
         // as an offset, T+ a duration of 0.
         p.SetStartMode(params::smButton);
         p.AddGGVItem();
         p.AddGGVItem();
         p.RebuildGGVTimes();
         p.GGVs().Item(0)->SetStop(kNow - 1);
         p.RebuildGGVTimes();
       },
       {}, {mrAbort}, false,
       {"Scheduled period 1 (T+" + DurationText(0) + " to " + IsoDateTimeText(kNow - 1) + ") stops before it starts."}},
      {"a period lasting past the recording's duration",
       [](TParametersEx& p) {
         // The period has a duration here, so the text prints its end as T+ 40 days. The record
         // period is turned into dates: start kNow + 1 plus 30 days gives kNow + 31.
         p.SetStopMode(params::smStopAfterDuration);
         p.SetStop(30);
         p.AddGGVItem();
         p.AddGGVItem();
         p.RebuildGGVTimes();
         p.GGVs().Item(0)->SetDuration(40);
       },
       {}, {mrAbort}, false,
       {"Scheduled period 1 (" + IsoDateTimeText(kNow + 1) + " to T+" + DurationText(40) +
        ") lies outside the record period (" + IsoDateTimeText(kNow + 1) + " to " + IsoDateTimeText(kNow + 31) +
        ")."}},
      {"GPS interval 0 with GPS ticked", [](TParametersEx& p) { p.SetGPSI(0); }, {.gps = true}, {mrAbort}, false,
       {"Invalid GPS interval"}},
      {"GPS interval 0, GPS not ticked", [](TParametersEx& p) { p.SetGPSI(0); }, {}, {}, true, {}},
      {"GSM complete", [&](TParametersEx& p) { gsm(p, "host:1", "online"); }, {}, {}, true, {}},
      {"GSM without number and APN: Abort", [&](TParametersEx& p) { gsm(p, "", ""); }, {}, {mrAbort}, false,
       {gsmErrors + " - Missing Alarm number.\r\n - Missing APN\r\n" + notSent}},
      {"GSM without APN: Ignore, Abort", [&](TParametersEx& p) { gsm(p, "host:1", ""); }, {}, {mrIgnore, mrAbort},
       false, {gsmErrors + " - Missing APN\r\n" + notSent, sure}},
      {"GSM without APN: Ignore, Ignore", [&](TParametersEx& p) { gsm(p, "host:1", ""); }, {}, {mrIgnore, mrIgnore},
       true, {gsmErrors + " - Missing APN\r\n" + notSent, sure}},
  };
  for (const auto& c : cases) {
    ScopedDialogs dialogs;
    for (int a : c.answers) dialogs->AnswerModal(a);
    auto p = Set();
    c.set(*p);
    EXPECT_EQ(CheckBeforeLoad(*p, c.boxes, kNow), c.result) << c.name;
    if (!c.texts.empty()) {
      EXPECT_EQ(dialogs->Texts(), c.texts) << c.name;
    }
    // The two counts work together: this one fails on a dialog that was not scripted or did not
    // come, the next on an answer that was never used.
    EXPECT_EQ(dialogs->Dialogs().size(), c.answers.size()) << c.name;
    EXPECT_EQ(dialogs->Unanswered(), 0) << c.name;
  }
}

// A start on download is written as the load's clock: a clock outside the
// dates a logger holds refuses the load naming that date, also when the
// stop would have refused it for another reason (a clock past the stop).
TEST(ParamLoadChecks, AStartOnDownloadIsCheckedAtTheClock) {
  const std::string range = " the dates a Tavrilon device can hold (1980-01-01 00:00:00 to 2043-12-31 23:59:58).";
  const TDateTime stop = EncodeDateTime(2027, 3, 15, 10, 30, 0, 0);
  struct Case {
    const char* name;
    TDateTime clock;
    params::TINI_RecordPeriodMode stopMode;
    std::string refusal;  // empty: the load may go on
    TDateTime stopAt = 0;  // the stop, when not `stop`
  } cases[] = {
      {"clock in 1975", EncodeDateTime(1975, 6, 1, 12, 0, 0, 0), params::smTimestamp,
       "The start on download, 1975-06-01 12:00:00 by the computer's clock, is outside" + range},
      {"clock in 2044, past the stop", EncodeDateTime(2044, 1, 10, 8, 0, 0, 0), params::smTimestamp,
       "The start on download, 2044-01-10 08:00:00 by the computer's clock, is outside" + range},
      {"clock in 2044, stop after a duration", EncodeDateTime(2044, 1, 10, 8, 0, 0, 0),
       params::smStopAfterDuration,
       "The start on download, 2044-01-10 08:00:00 by the computer's clock, is outside" + range},
      // (with a stop within the longest record period after it)
      {"clock on the first date a logger holds", EncodeDateTime(1980, 1, 1, 0, 0, 0, 0), params::smTimestamp, "",
       EncodeDateTime(2004, 1, 1, 0, 0, 0, 0)},
      {"a duration to the last date a logger holds", EncodeDateTime(2043, 12, 1, 23, 59, 58, 0),
       params::smStopAfterDuration, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedDialogs dialogs;
    auto p = Set();
    p->SetStartMode(params::smStartOnDownload);
    p->SetStopMode(c.stopMode);
    // In timestamp mode a `stopAt` of 0 stands for the common stop in 2027; a duration is 30 days
    // throughout. The 1980 case brings its own stop in 2004, 24 years on, because 2027 would break
    // the limit of 9125 days.
    p->SetStop(c.stopMode == params::smTimestamp ? (c.stopAt ? c.stopAt : stop) : 30);
    // Returns the text without showing it; CheckBeforeLoad below puts the same text into the
    // dialog. The start that Set() left at kNow + 1 must not count in this start mode.
    EXPECT_EQ(LoggerDateProblem(*p, c.clock), c.refusal);
    if (!c.refusal.empty()) dialogs->AnswerModal(mrAbort);
    EXPECT_EQ(CheckBeforeLoad(*p, {}, c.clock), c.refusal.empty());
    EXPECT_EQ(dialogs->Texts(), c.refusal.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.refusal});
  }
}

TEST(ParamLoadChecks, SaveBeforeLoad) {
  const std::string question = "Save changes before loading parameters into Tavrilon device?";
  // `file` is what the file chooser returns, nullopt for a cancelled one; `saved` lists the files
  // whose save went through. In the read-only row the set is modified too, and still no question
  // is asked.
  struct Case {
    const char* name;
    bool readOnly, modified;
    std::vector<int> answers;
    std::optional<std::string> file;
    bool saveFails;
    bool result;
    std::vector<std::string> texts;
    std::vector<std::string> saved;
  } cases[] = {
      {"unmodified", false, false, {}, "a.tpf", false, true, {}, {}},
      {"read only", true, true, {}, "a.tpf", false, true, {}, {}},
      {"No", false, true, {mrNo}, "a.tpf", false, true, {question}, {}},
      {"Abort", false, true, {mrAbort}, "a.tpf", false, false, {question}, {}},
      {"Yes, saved", false, true, {mrYes}, "a.tpf", false, true, {question}, {"a.tpf"}},
      {"Yes, file dialog cancelled", false, true, {mrYes}, std::nullopt, false, false, {question}, {}},
      {"Yes, save fails, Ignore", false, true, {mrYes, mrIgnore}, "a.tpf", true, true,
       {question, "Failed to save parameters.\r\ndisk full"}, {}},
      {"Yes, save fails, Abort", false, true, {mrYes, mrAbort}, "a.tpf", true, false,
       {question, "Failed to save parameters.\r\ndisk full"}, {}},
  };
  for (const auto& c : cases) {
    ScopedDialogs dialogs;
    for (int a : c.answers) dialogs->AnswerModal(a);
    // A new model is unmodified; the set's setters mark it modified.
    auto p = c.modified ? Set() : std::make_unique<TParametersEx9>();
    ASSERT_EQ(p->IsModified(), c.modified) << c.name;
    std::vector<std::string> saved;
    TSaveBeforeLoad how;
    how.readOnly = c.readOnly;
    how.chooseFile = [&] { return c.file; };
    how.save = [&](const std::string& f) {
      // Throws before the name is recorded, so a failed save leaves `saved` empty. The exception's
      // words become the second line of the dialog, after which Ignore lets the load go on and
      // Abort stops it.
      if (c.saveFails) throw Exception("disk full");
      saved.push_back(f);
    };
    EXPECT_EQ(SaveBeforeLoad(*p, how), c.result) << c.name;
    EXPECT_EQ(dialogs->Texts(), c.texts) << c.name;
    EXPECT_EQ(saved, c.saved) << c.name;
  }
}

TEST(ParamLoadChecks, OffsetInterval) {
  // How the codes read in these rows: a plain interval is 16 bits of seconds and stops at 65535.
  // An extended one with the top bit clear is 15 bits of seconds, so 0x4000 there is part of the
  // number. Top bits 10 mean minutes in the low 14 bits, at most 16383, and 11 mean hours, which a
  // few minutes leave as they are.
  struct Case {
    const char* name;
    uint16_t code;
    int minutes;
    bool extended;
    uint16_t expected;
  } cases[] = {
      {"600 s plain + 1 minute", 600, 1, false, 660},
      {"plain top", 65500, 1, false, 65535},
      {"extended seconds + 1 minute", 600, 1, true, 660},
      {"extended seconds with bit 14", 0x4000 | 10, 1, true, 0x4000 | 70},
      // Past the 15 bits of seconds the same time goes as minutes, rounded up.
      {"9 h 6 min as seconds + 1 minute", 32760, 1, true, 0x8000 | 547},
      {"extended seconds to exactly the top", 32707, 1, true, 32767},
      {"extended seconds past the top", 32700, 5, true, 0x8000 | 550},
      {"extended seconds top, not whole minutes", 32767, 1, true, 0x8000 | 548},
      {"10 h as minutes + 1 minute", 0x8000 | 600, 1, true, 0x8000 | 601},
      {"20 days as hours", 0xC000 | 480, 2, true, 0xC000 | 480},
      {"30 minutes + 2", 0x8000 | 30, 2, true, 0x8000 | 32},
      {"minutes top", 0x8000 | 16380, 5, true, 0x8000 | 16383},
      {"hours kept", 0xC000 | 5, 3, true, 0xC000 | 5},
  };
  // For example 32767 s + 60 s = 32827 s no longer fits 15 bits; 547 minutes would be 32820 s, too
  // short, so it becomes 548 minutes.
  for (const auto& c : cases) EXPECT_EQ(OffsetInterval(c.code, c.minutes, c.extended), c.expected) << c.name;
}

// The load lengthens the intervals of the set it writes; the window's set keeps
// its 600 s, so a second load writes 660 again, not 720.
TEST(ParamLoadChecks, OffsetsApplyOnlyToTheLoadedCopy) {
  auto window = Set();
  window->SetTempI(600);
  window->SetRhI(0x8000 | 30);
  window->SetAngleI(0xC000 | 2);
  window->SetGPSI(300);
  for (int load = 0; load < 2; ++load) {
    TParametersEx9 copy;
    window->AssignTo(copy);
    // Chooses how the codes are read, so it has to come before the intervals are lengthened.
    copy.SetExtendedTime(false);
    OffsetLoadIntervals(copy, {.gsm = true, .temp = true});
    EXPECT_EQ(copy.TempI(), 660) << load;
    EXPECT_EQ(copy.GPSI(), 300) << "GPS box not ticked";
    EXPECT_EQ(window->TempI(), 600);
  }
  TParametersEx9 copy;
  window->AssignTo(copy);
  copy.SetExtendedTime(true);
  // With GPS ticked the offsets differ: temperature gains one minute (600 to 660 s), humidity two
  // (30 to 32 minutes), and the GPS interval goes from 300 to 600 s. The angle is in hours and
  // stays.
  OffsetLoadIntervals(copy, {.gps = true, .temp = true, .rh = true, .angle = true});
  EXPECT_EQ(copy.TempI(), 660);
  EXPECT_EQ(copy.RhI(), 0x8000 | 32);
  EXPECT_EQ(copy.AngleI(), 0xC000 | 2);
  EXPECT_EQ(copy.GPSI(), 600);
  // Neither GPS nor GSM ticked: nothing changes.
  TParametersEx9 quiet;
  window->AssignTo(quiet);
  // The sensor boxes alone do nothing; they select which intervals grow once GPS or GSM is ticked.
  OffsetLoadIntervals(quiet, {.temp = true, .rh = true});
  EXPECT_EQ(quiet.TempI(), 600);
}

}  // namespace
}  // namespace tavrilon::test
