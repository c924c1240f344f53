// Scheduled GSM periods in the program's parameter window while the user
// moves the record period and switches its start and stop modes: the GSM
// list, Summary, the saved file and the logger's schedule block all hold
// periods that lie within the record period, stop where they stopped before
// (as a date or as days after the start, whichever the stop mode asks for),
// and a load that would give the logger a period stopping before it starts
// is refused with the period named.
#include <gtest/gtest.h>

#include <fstream>

#include "app/options/apn_list.h"
#include "app/params/date_time_frm.h"
#include "foundation/interval_texts.h"
#include "param_window_road_support.h"

namespace tavrilon::test {
namespace {

// The record period of the sets below and the stop of their first period.
const TDateTime kStart = EncodeDateTime(2027, 1, 10, 8, 0, 0, 0);
const TDateTime kStop = EncodeDateTime(2027, 3, 15, 10, 30, 0, 0);
const TDateTime kFirstStop = EncodeDateTime(2027, 2, 12, 15, 10, 44, 0);

// "<begin> -> <end>" of each period.
using Periods = std::vector<std::string>;

// What the window showed of the record period and its periods.
struct PeriodsSeen {
  std::string editors;  // the record-period page's start and stop editors
  std::string summary;  // Summary's "Record period:"
  Periods list;         // the GSM list's "Begin Date" and "End Date"
  Periods summaryLines; // Summary's alarm parameter lines with times
};

class ParamPeriodsRoad : public ParamWindowRoadFixture {
 protected:
  // A GSM logger.
  Bytes LoggerParFile() const override {
    recording::Parameters par;
    par.serialNumber = 123456;
    par.features = 4;  // GSM
    return recording::Block("PAR", 8, recording::ParametersPayload(par, 8));
  }

  void SetUp() override {
    ParamWindowRoadFixture::SetUp();
    // The access point the sets name, offered on the GSM page.
    const std::string ini = SettingsIniPath();
    ownIni_ = !std::filesystem::exists(ini);
    if (!ownIni_) return;
    std::filesystem::create_directories(std::filesystem::path(ini).parent_path());
    std::ofstream(ini) << "[APN]\n" << kDefaultApnName << "=" << kDefaultApn << "\n";
  }

  // The settings ini goes with the test that made it.
  void TearDown() override {
    ParamWindowRoadFixture::TearDown();
    if (ownIni_) std::filesystem::remove(SettingsIniPath());
  }
  bool ownIni_ = false;

  // The set: record 2027-01-10 08:00 -> 2027-03-15 10:30, GSM with two
  // periods of acceleration alarms, the first stopping 2027-02-12 15:10:44;
  // `fill` changes it further.
  std::string PeriodsSet(const std::function<void(TParametersEx&)>& fill = {}) {
    return SavedSet("periods", [&](TParametersEx& p) {
      p.SetStartMode(params::smTimestamp);
      p.SetStart(kStart);
      p.SetStopMode(params::smTimestamp);
      p.SetStop(kStop);
      p.SetGSMEnabled(true);
      p.SetGSMAlarms(TFeatures{TFeature::dfAcc});
      p.DeviceDetails()->SetDetail(kDetAPN, kDefaultApn);
      for (int i = 0; i < 2; ++i) p.AddGGVItem()->SetAlarms(TFeatures{TFeature::dfAcc});
      p.RebuildGGVTimes();
      p.GGVs().Item(0)->SetStop(kFirstStop);
      p.RebuildGGVTimes();
      if (fill) fill(p);
    });
  }

  // The GSM page's access point chosen as the user does when the set's is
  // not offered.
  static void ChooseApn(TParamFrameEx& f) {
    if (f.cbAPN->currentIndex() < 0 && f.cbAPN->count() > 0) f.cbAPN->setCurrentIndex(0);
    ASSERT_GE(f.cbAPN->currentIndex(), 0);
  }

  // A date and time picked in one of the record-period editors.
  static void Pick(TDateTimeFrm* editor, TDateTime value) {
    const QDateTime dt = ToQDateTime(value);
    editor->DateEdit()->setDate(dt.date());
    editor->TimeEdit()->setTime(dt.time());
    ASSERT_EQ(IsoDateTimeText(editor->DateTime()), IsoDateTimeText(value));
  }

  static Periods Rows(const TGGVCollection& periods) {
    Periods rows;
    for (int i = 0; i < periods.Count(); ++i)
      rows.push_back(periods.Item(i)->StartString() + " -> " + periods.Item(i)->StopString());
    return rows;
  }

  // The record-period page, the GSM list and Summary as the user looks at them.
  static PeriodsSeen LookAtPeriods(TParamFrmEx& w, const char* shot) {
    TParamFrameEx& f = w.Frame();
    PeriodsSeen seen;
    f.PageControl->setCurrentIndex(tabRecord);
    seen.editors = Period(f.dtStart->DateTime(), f.dtStop->DateTime());
    f.PageControl->setCurrentIndex(tabGSM);
    SaveScreenshot(w, shot);
    const QAbstractItemModel* list = f.lvGGV->model();
    for (int r = 0; r < list->rowCount(); ++r)
      seen.list.push_back(list->index(r, 0).data().toString().toStdString() + " -> " +
                          list->index(r, 1).data().toString().toStdString());
    f.PageControl->setCurrentIndex(tabSummary);
    for (const auto& section : f.SummaryPlan())
      for (const auto& row : section.rows) {
        if (row.label == "Record period:" && !row.values.empty()) seen.summary = row.values[0];
        if (row.label != "Alarm parameters:") continue;
        for (const std::string& line : row.values) {
          const size_t dash = line.find(" - ");
          if (dash != std::string::npos) seen.summaryLines.push_back(line.substr(0, dash) + " -> " + line.substr(dash + 3));
        }
      }
    for (std::string& line : seen.summaryLines)
      while (!line.empty() && line.back() == ' ') line.pop_back();
    return seen;
  }

  // The set saved from the window and read back.
  Periods SaveAndReadBack(TParamFrmEx& w) {
    const std::string file = pc_ + "/saved.TPF";
    dialogs_->AnswerFile(file);
    w.btnSave->click();
    TParametersEx9 saved;
    saved.LoadFromFile(file);
    return Rows(saved.GGVs());
  }

  // The stops of the logger's schedule block: a date, or "T+<seconds>s"
  // for a stop after a duration.
  Periods LoggerStops() const {
    const BlockFields ini = FileFields(ReadBytes(loggerFolder_ + "/INIT.DAT"));
    Periods stops;
    for (int i = 0; ini.count("GGV" + std::to_string(i) + ".time"); ++i) {
      const std::string at = "GGV" + std::to_string(i) + ".";
      const int32_t time = std::stoi(ini.at(at + "time"));
      stops.push_back(std::stoi(ini.at(at + "flags")) & 1
                          ? "T+" + std::to_string(time) + "s"
                          : IsoDateTimeText(DosDateTimeToDateTime(static_cast<uint32_t>(time))));
    }
    return stops;
  }
};

// A record start typed past the first period's stop: the period stops where
// the recording now starts (as a period after a record stop moved before it
// stops at the record stop), and the window, the file and the logger say so.
TEST_F(ParamPeriodsRoad, APeriodFollowsTheRecordStartMovedPastItsStop) {
  const TDateTime start = EncodeDateTime(2043, 12, 30, 8, 0, 0, 0);
  const TDateTime stop = EncodeDateTime(2043, 12, 31, 23, 59, 58, 0);
  const std::string set = PeriodsSet();
  PeriodsSeen seen;
  Periods saved;
  InWindow("ActionLoadParamTavriLon", set, [&](TParamFrmEx& w) {
    TParamFrameEx& f = w.Frame();
    ChooseApn(f);
    f.PageControl->setCurrentIndex(tabRecord);
    Pick(f.dtStart, start);
    Pick(f.dtStop, stop);
    seen = LookAtPeriods(w, "period_follows_record_start");
    saved = SaveAndReadBack(w);
    Load(w);
    Close(w);
  });
  const Periods periods = {"2043-12-30 08:00:00 -> 2043-12-30 08:00:00",
                           "2043-12-30 08:00:00 -> 2043-12-31 23:59:58"};
  EXPECT_EQ(seen.editors, Period(start, stop));
  EXPECT_EQ(seen.summary, Period(start, stop));
  EXPECT_EQ(seen.list, periods);
  EXPECT_EQ(seen.summaryLines, periods);
  EXPECT_EQ(saved, periods);
  const auto texts = dialogs_->Texts();
  ASSERT_EQ(texts.back(), "Load completed successfully") << ::testing::PrintToString(texts);
  EXPECT_EQ(LoggerPeriod(), Period(start, stop));
  EXPECT_EQ(LoggerStops(), (Periods{"2043-12-30 08:00:00", "2043-12-31 23:59:58"}));
  EXPECT_EQ(dialogs_->Unanswered(), 0) << ::testing::PrintToString(texts);
}

// The stop mode switched to a duration and back to a date, with the start
// switched to one without a date between: each period keeps its stop, as
// days after the start while the recording stops after a duration and as a
// date otherwise (counted from now while the start has no date), never a
// count of days read as a date.
TEST_F(ParamPeriodsRoad, SwitchedModesTurnPeriodStopsIntoDatesAndBack) {
  const TDateTime typedStop = EncodeDateTime(2027, 6, 30, 12, 0, 0, 0);
  const std::string set = PeriodsSet();
  std::vector<PeriodsSeen> seen;
  Periods saved;
  InWindow("ActionLoadParamTavriLon", set, [&](TParamFrmEx& w) {
    TParamFrameEx& f = w.Frame();
    ChooseApn(f);
    f.PageControl->setCurrentIndex(tabRecord);
    ClickTab(f.pcStop, 1);  // "Stop after duration": 365 days offered
    seen.push_back(LookAtPeriods(w, "periods_stop_after_duration"));
    f.PageControl->setCurrentIndex(tabRecord);
    ClickTab(f.pcStart, 2);  // "Start on download"
    seen.push_back(LookAtPeriods(w, "periods_start_on_download"));
    f.PageControl->setCurrentIndex(tabRecord);
    ClickTab(f.pcStop, 0);  // "Stop by date"
    Pick(f.dtStop, typedStop);
    seen.push_back(LookAtPeriods(w, "periods_stop_by_date"));
    f.PageControl->setCurrentIndex(tabRecord);
    ClickTab(f.pcStart, 0);  // "Start by date": now
    seen.push_back(LookAtPeriods(w, "periods_start_by_date"));
    saved = SaveAndReadBack(w);
    Load(w);
    Close(w);
  });
  ASSERT_EQ(seen.size(), 4u);
  const std::string firstOffset = "T+" + DurationText(kFirstStop - kStart);
  const std::string yearOffset = "T+" + DurationText(365);
  // The first period stops as many days after the start as before.
  const std::string firstStop = IsoDateTimeText(kNow + (kFirstStop - kStart));
  EXPECT_EQ(seen[0].list, (Periods{"2027-01-10 08:00:00 -> " + firstOffset, firstOffset + " -> " + yearOffset}));
  EXPECT_EQ(seen[1].list, (Periods{"T+" + DurationText(0) + " -> " + firstOffset, firstOffset + " -> " + yearOffset}));
  EXPECT_EQ(seen[2].list, (Periods{"T+" + DurationText(0) + " -> " + firstStop,
                                   firstStop + " -> " + IsoDateTimeText(typedStop)}));
  const Periods last = {IsoDateTimeText(kNow) + " -> " + firstStop, firstStop + " -> " + IsoDateTimeText(typedStop)};
  EXPECT_EQ(seen[3].list, last);
  for (const PeriodsSeen& s : seen) EXPECT_EQ(s.summaryLines, s.list);
  EXPECT_EQ(seen[3].editors, Period(kNow, typedStop));
  EXPECT_EQ(seen[3].summary, Period(kNow, typedStop));
  EXPECT_EQ(saved, last);
  const auto texts = dialogs_->Texts();
  ASSERT_EQ(texts.back(), "Load completed successfully") << ::testing::PrintToString(texts);
  EXPECT_EQ(LoggerPeriod(), Period(kNow, typedStop));
  EXPECT_EQ(LoggerStops(), (Periods{firstStop, IsoDateTimeText(typedStop)}));
  EXPECT_EQ(dialogs_->Unanswered(), 0) << ::testing::PrintToString(texts);
}

// "Start on download" chosen, then the stop mode switched back and forth
// while the clock runs: every switch counts from the moment of the first one,
// so the first period stops as many days after the start, or at the date, the
// set had, on the GSM list, in Summary, in the saved file and in the logger's
// schedule block after each load.
TEST_F(ParamPeriodsRoad, StopModeSwitchesUnderAStartOnDownloadKeepThePeriodStops) {
  const auto clock = std::make_shared<TDateTime>(kNow);
  SetNowSource([clock] { return *clock; });
  const std::string set = PeriodsSet();
  std::vector<PeriodsSeen> seen;
  std::vector<Periods> saved;
  std::vector<Periods> logger;
  TDateTime firstSwitch = 0;
  InWindow("ActionLoadParamTavriLon", set, [&](TParamFrmEx& w) {
    TParamFrameEx& f = w.Frame();
    ChooseApn(f);
    f.PageControl->setCurrentIndex(tabRecord);
    ClickTab(f.pcStart, 2);  // "Start on download"
    *clock += 15.0 / 1440;
    firstSwitch = *clock;
    for (int stopPage : {1, 0, 1, 0}) {  // after duration, by date, after duration, by date
      f.PageControl->setCurrentIndex(tabRecord);
      ClickTab(f.pcStop, stopPage);
      seen.push_back(LookAtPeriods(w, stopPage == 1 ? "periods_on_download_duration" : "periods_on_download_date"));
      saved.push_back(SaveAndReadBack(w));
      Load(w);
      logger.push_back(LoggerStops());
      *clock += 21.0 / 86400;
    }
    Close(w);
  });
  ASSERT_EQ(seen.size(), 4u);
  const std::string zero = "T+" + DurationText(0);
  const std::string firstDays = "T+" + DurationText(kFirstStop - firstSwitch);
  const Periods asDays = {zero + " -> " + firstDays, firstDays + " -> T+" + DurationText(365)};
  const Periods asDates = {zero + " -> " + IsoDateTimeText(kFirstStop),
                           IsoDateTimeText(kFirstStop) + " -> " + IsoDateTimeText(kStop)};
  const std::string firstSeconds = "T+" + std::to_string(std::lround((kFirstStop - firstSwitch) * 86400)) + "s";
  for (size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    const bool days = i % 2 == 0;
    EXPECT_EQ(seen[i].list, days ? asDays : asDates);
    EXPECT_EQ(seen[i].summaryLines, seen[i].list);
    EXPECT_EQ(saved[i], seen[i].list);
    ASSERT_FALSE(logger[i].empty());
    EXPECT_EQ(logger[i].front(), days ? firstSeconds : IsoDateTimeText(kFirstStop));
  }
  const auto texts = dialogs_->Texts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Load completed successfully"), 4)
      << ::testing::PrintToString(texts);
  EXPECT_EQ(dialogs_->Unanswered(), 0) << ::testing::PrintToString(texts);
}

// A set that starts by button with a first period stopping before now: the
// recording cannot start before the load, so the period would stop before
// it starts.  The load refuses it naming the period, before a word goes to
// the logger.
TEST_F(ParamPeriodsRoad, ALoadRefusesAPeriodStoppingBeforeTheRecordingStarts) {
  const std::string set = PeriodsSet([](TParametersEx& p) {
    p.SetStartMode(params::smButton);
    p.GGVs().Item(0)->SetStop(EncodeDateTime(2026, 12, 1, 12, 0, 0, 0));
    p.RebuildGGVTimes();
  });
  const Bytes before = ReadBytes(loggerFolder_ + "/INIT.DAT");
  Periods list;
  InWindow("ActionLoadParamTavriLon", set, [&](TParamFrmEx& w) {
    ChooseApn(w.Frame());
    list = LookAtPeriods(w, "period_before_button_start").list;
    dialogs_->AnswerModal(mrAbort);
    w.LoadParametersAction->trigger();
    Close(w);
  });
  const Periods periods = {"T+" + DurationText(0) + " -> 2026-12-01 12:00:00",
                           "2026-12-01 12:00:00 -> 2027-03-15 10:30:00"};
  EXPECT_EQ(list, periods);
  const auto texts = dialogs_->Texts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back(), "Scheduled period 1 (T+" + DurationText(0) + " to 2026-12-01 12:00:00) stops before it starts.")
      << ::testing::PrintToString(texts);
  EXPECT_EQ(ReadBytes(loggerFolder_ + "/INIT.DAT"), before);
  EXPECT_EQ(dialogs_->Unanswered(), 0) << ::testing::PrintToString(texts);
}

}  // namespace
}  // namespace tavrilon::test
