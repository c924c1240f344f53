// Sets opened one after the other in the program's parameter window, loaded
// into the simulated logger: each set shows its own record period on the
// record-period page and in Summary, and the logger gets what was shown;
// what a set's file does not hold is a new set's, never the set's before;
// dates a logger cannot hold are brought within its dates on opening.
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <algorithm>

#include "app/options/apn_list.h"
#include "app/shell/data_window.h"
#include "datamodel/recording/tr_data_db.h"
#include "foundation/config/ini_file.h"
#include "foundation/tr_settings.h"
#include "param_window_road_support.h"
#include "params/device_features.h"
#include "recording_builder/recording_builder.h"
#include "shell_test_support.h"
#include "../editor/typing.h"

namespace tavrilon::test {
namespace {

using ParamWindowRoad = ParamWindowRoadFixture;

// Ctrl+L of a set after another one on which the user chose a record-period
// page and closed without saving: the second set shows its own dates and
// pages, Summary says the same, and the logger gets them.
TEST_F(ParamWindowRoad, ASecondSetShowsAndLoadsItsOwnRecordPeriod) {
  const TDateTime start = EncodeDateTime(2027, 1, 10, 8, 0, 0, 0);
  const TDateTime stop = EncodeDateTime(2027, 3, 15, 10, 30, 0, 0);
  struct Case {
    const char* name;
    std::function<void(TParametersEx&)> first;
    // What the user does with the first set before closing it.
    std::function<void(TParamFrameEx&)> choose;
  } cases[] = {
      // The start editor's minimum became the first set's stored start.
      {"start by date chosen for a set starting by button",
       [](TParametersEx& p) {
         p.SetStartMode(params::smButton);
         p.SetStart(EncodeDateTime(2030, 6, 1, 8, 0, 0, 0));
         p.SetStopMode(params::smTimestamp);
         p.SetStop(EncodeDateTime(2030, 9, 1, 8, 0, 0, 0));
       },
       [](TParamFrameEx& f) { ClickTab(f.pcStart, 0); }},
      // The start page lost its "Start by button" tab.
      {"stop after duration chosen",
       [](TParametersEx& p) {
         p.SetStartMode(params::smTimestamp);
         p.SetStart(EncodeDateTime(2030, 6, 1, 8, 0, 0, 0));
         p.SetStopMode(params::smTimestamp);
         p.SetStop(EncodeDateTime(2030, 9, 1, 8, 0, 0, 0));
       },
       [](TParamFrameEx& f) { ClickTab(f.pcStop, 1); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string first = SavedSet("first", c.first);
    const std::string second = SavedSet("second", [&](TParametersEx& p) {
      p.SetStartMode(params::smTimestamp);
      p.SetStart(start);
      p.SetStopMode(params::smTimestamp);
      p.SetStop(stop);
    });
    InWindow("ActionLoadParamTavriLon", first, [&](TParamFrmEx& w) {
      w.Frame().PageControl->setCurrentIndex(tabRecord);
      c.choose(w.Frame());
      dialogs_->AnswerModal(mrNo);  // "Save changes before closing?"
      w.btnClose->click();
    });
    Seen seen;
    InWindow("ActionLoadParamTavriLon", second, [&](TParamFrmEx& w) {
      seen = Look(w, "second_set_record_period");
      Load(w);
      // An earlier start can be given in this window.
      w.Frame().dtStart->SetDateTime(start - 5);
      EXPECT_EQ(IsoDateTimeText(w.Frame().dtStart->DateTime()), IsoDateTimeText(start - 5));
      Close(w);
    });
    EXPECT_EQ(seen.editors, Period(start, stop));
    EXPECT_EQ(seen.summary, Period(start, stop));
    EXPECT_TRUE(seen.startByButtonTab);
    EXPECT_TRUE(seen.stopAfterDurationTab);
    EXPECT_EQ(LoggerPeriod(), Period(start, stop));
    const auto texts = dialogs_->Texts();
    EXPECT_EQ(texts.back(), "Load completed successfully") << ::testing::PrintToString(texts);
    EXPECT_EQ(dialogs_->Unanswered(), 0) << ::testing::PrintToString(texts);
  }
}

// A set that stops after a duration, opened after one that stops at a date:
// the user chooses "Stop by date", and the stop editor offers a new set's
// record period from the set's start, not the stop of the set before.
TEST_F(ParamWindowRoad, AStopPageChosenOnASecondSetOffersANewSetsPeriod) {
  const TDateTime start = EncodeDateTime(2027, 1, 10, 8, 0, 0, 0);
  const std::string first = SavedSet("first", [](TParametersEx& p) {
    p.SetStartMode(params::smTimestamp);
    p.SetStart(EncodeDateTime(2030, 6, 1, 8, 0, 0, 0));
    p.SetStopMode(params::smTimestamp);
    p.SetStop(EncodeDateTime(2030, 9, 1, 8, 0, 0, 0));
  });
  const std::string second = SavedSet("second", [&](TParametersEx& p) {
    p.SetStartMode(params::smTimestamp);
    p.SetStart(start);
    p.SetStopMode(params::smStopAfterDuration);
    p.SetStop(30);
  });
  InWindow("ActionLoadParamTavriLon", first, [&](TParamFrmEx& w) { Close(w); });
  Seen seen;
  InWindow("ActionLoadParamTavriLon", second, [&](TParamFrmEx& w) {
    w.Frame().PageControl->setCurrentIndex(tabRecord);
    ClickTab(w.Frame().pcStop, 0);
    seen = Look(w, "stop_page_chosen_on_second_set");
    Load(w);
    Close(w);
  });
  EXPECT_EQ(seen.editors, Period(start, start + 365));
  EXPECT_EQ(seen.summary, Period(start, start + 365));
  EXPECT_EQ(LoggerPeriod(), Period(start, start + 365));
  const auto texts = dialogs_->Texts();
  EXPECT_EQ(texts.back(), "Load completed successfully") << ::testing::PrintToString(texts);

  // The other way round: "Stop after duration" chosen on a set that stops at
  // a date, after the set that stopped after 30 days, offers 365 days.
  InWindow("ActionLoadParamTavriLon", second, [&](TParamFrmEx& w) { Close(w); });
  InWindow("ActionLoadParamTavriLon", first, [&](TParamFrmEx& w) {
    w.Frame().PageControl->setCurrentIndex(tabRecord);
    ClickTab(w.Frame().pcStop, 1);
    EXPECT_DOUBLE_EQ(w.Frame().tsfRecDuration->DateTimeValue(), 365);
    EXPECT_DOUBLE_EQ(w.Params().Stop(), 365);
    Close(w);
  });
}

// Ctrl+V of a set, then of a copy of the logger's PAR.DAT without its start
// settings: the copy shows, and Ctrl+L loads, the record period of a new set
// (from now for the default 365 days), not the one viewed before.  The older
// data parser of the debug mode reads parameter blocks up to version 6 and
// takes a block without start settings as a set started by button, which it
// shows until the stop of a new set (a set it cannot load for want of them).
TEST_F(ParamWindowRoad, AParameterBlockViewedAloneHasTheRecordPeriodOfANewSet) {
  const struct {
    const char* name;
    bool newParser;
    int parVersion;      // of the copy
    std::string summary;  // Summary's record period
    bool loaded;
  } parsers[] = {
      {"default data parser", true, 8, Period(kNow, kNow + 365), true},
      {"older data parser", false, 6, "Button - " + IsoDateTimeText(kNow + 365), false},
  };
  const auto restore = qScopeGuard([] { TTRSettings::UseNewDataParser = true; });
  for (const auto& parser : parsers) {
    SCOPED_TRACE(parser.name);
    const std::string viewed = SavedSet("viewed", [](TParametersEx& p) {
      p.SetStartMode(params::smTimestamp);
      p.SetStart(EncodeDateTime(2030, 6, 1, 8, 0, 0, 0));
      p.SetStopMode(params::smTimestamp);
      p.SetStop(EncodeDateTime(2030, 9, 1, 8, 0, 0, 0));
    });
    // "Use new data parser" of the debug mode's Extras page.
    TTRSettings::UseNewDataParser = parser.newParser;
    const std::string alone = MakeTempDir("copy") + "/PAR.DAT";
    WriteBytes(alone, ParFile(123456, parser.parVersion));
    Seen first, second;
    InWindow("ViewParam", viewed, [&](TParamFrmEx& w) {
      first = Look(w, "viewed_set_record_period");
      w.btnClose->click();
    });
    ASSERT_EQ(first.editors, Period(EncodeDateTime(2030, 6, 1, 8, 0, 0, 0), EncodeDateTime(2030, 9, 1, 8, 0, 0, 0)));
    InWindow("ViewParam", alone, [&](TParamFrmEx& w) {
      second = Look(w, "par_dat_alone_record_period");
      if (parser.loaded) Load(w);
      Close(w);
    });
    EXPECT_EQ(second.editors, Period(kNow, kNow + 365));
    EXPECT_EQ(second.summary, parser.summary);
    if (!parser.loaded) continue;
    EXPECT_EQ(LoggerPeriod(), Period(kNow, kNow + 365));
    const auto texts = dialogs_->Texts();
    EXPECT_EQ(texts.back(), "Load completed successfully") << ::testing::PrintToString(texts);
  }
}

// Sets stored with dates a logger cannot hold, opened with Ctrl+L: the user
// is told once which dates the set held and what the window shows instead,
// and the record-period page, Summary, the GSM list, what Save writes, what
// Load checks and what reaches the logger all hold those dates.  Start and
// stop in 2044 both show as the last date a logger holds, an empty period
// that Save and Load refuse, and the user is told the set needs a new record
// period; a stop alone in 2044 shows, saves and loads as that last date.
TEST_F(ParamWindowRoad, ASetWithDatesALoggerCannotHoldShowsSavesAndLoadsTheDatesItIsBroughtTo) {
  const TDateTime start2027 = EncodeDateTime(2027, 1, 10, 8, 0, 0, 0);
  const TDateTime start2044 = EncodeDateTime(2044, 1, 10, 8, 0, 0, 0);
  const TDateTime stop2044 = EncodeDateTime(2044, 3, 15, 10, 30, 0, 0);
  const TDateTime last = EncodeDateTime(2043, 12, 31, 23, 59, 58, 0);
  // The logger and its entry in My Devices know GSM, so that the set's
  // scheduled period shows in the GSM list.
  recording::Parameters par;
  par.serialNumber = 123456;
  par.features = 0x0004;
  WriteBytes(loggerFolder_ + "/PAR.DAT", recording::Block("PAR", 8, recording::ParametersPayload(par, 8)));
  TRDeviceDetailsPtr known = program_->MyDevicesFrm()->Register().FindDeviceDetails(123456, false, false);
  ASSERT_TRUE(known);
  known->GetFeatures()->SetHasFeature(kFeatGSM, true);
  known->SetDetail(kDetAPN, kDefaultApn);
  // The access points the GSM load chooses from, in a settings ini that goes
  // with this test.
  ASSERT_FALSE(std::filesystem::exists(SettingsIniPath()));
  {
    std::filesystem::create_directories(std::filesystem::path(SettingsIniPath()).parent_path());
    TVEIniFile ini(SettingsIniPath());
    CompleteApnSection(ini);
    ini.UpdateFile();
  }
  const auto removeIni = qScopeGuard([] { std::filesystem::remove(SettingsIniPath()); });
  const std::string told = " holds dates outside the dates a Tavrilon device can hold (1980-01-01 00:00:00 to "
                           "2043-12-31 23:59:58).\r\nThe window shows these dates instead";
  const std::string loads = ", and saves and loads what it shows:\r\n";
  const std::string newPeriod = ":\r\n";
  const std::string newPeriodNeeded =
      "\r\nA Tavrilon device cannot record between these dates: the set needs a new record period before it can be "
      "saved or loaded.\r\n";
  const std::string emptyPeriod = "Not logical start and end time";
  struct Case {
    const char* name;
    TDateTime start, stop;
    TDateTime shownStart, shownStop;
    std::string moved;  // the lines naming the dates the set held
    bool saves;         // else Save and Load refuse the empty period
    std::string why = {};  // after the file's name, up to "instead" (none: dates outside)
  } cases[] = {
      {"start_and_stop_in_2044", start2044, stop2044, last, last,
       " - start time 2044-01-10 08:00:00, shown as 2043-12-31 23:59:58\r\n"
       " - stop time 2044-03-15 10:30:00, shown as 2043-12-31 23:59:58\r\n",
       false},
      {"stop_in_2044", start2027, stop2044, start2027, last,
       " - stop time 2044-03-15 10:30:00, shown as 2043-12-31 23:59:58\r\n", true},
      // A set longer than the longest record period stops at its latest stop.
      {"longer_than_the_longest", EncodeDateTime(2015, 1, 10, 8, 0, 0, 0), EncodeDateTime(2043, 6, 1, 10, 0, 0, 0),
       EncodeDateTime(2015, 1, 10, 8, 0, 0, 0), EncodeDateTime(2040, 1, 4, 8, 0, 0, 0),
       " - stop time 2043-06-01 10:00:00, shown as 2040-01-04 08:00:00\r\n", true,
       " holds a record period longer than a Tavrilon device records (9125 days at most).\r\nThe window shows these "
       "dates instead"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = SavedSet(c.name, [&](TParametersEx& p) {
      p.SetStartMode(params::smTimestamp);
      p.SetStart(c.start);
      p.SetStopMode(params::smTimestamp);
      p.SetStop(c.stop);
      p.SetTemp(true);
      p.SetGSMEnabled(true);
      p.SetGSMAlarms(TFeatures{TFeature::dfTemp});
      p.DeviceDetails()->SetDetail(kDetAPN, kDefaultApn);
      // One period of its own, whatever the logger got from a case before.
      while (p.GGVs().Count() > 0) p.GGVs().Delete(0);
      p.AddGGVItem()->SetAlarms(TFeatures{TFeature::dfTemp});
      p.RebuildGGVTimes();
    });
    const std::string saved = pc_ + "/saved_" + c.name + ".TPF";
    const std::string loggerBefore = LoggerPeriod();
    const size_t textsBefore = dialogs_->Texts().size();
    Seen seen;
    std::vector<std::string> gsmList;
    InWindow("ActionLoadParamTavriLon", file, [&](TParamFrmEx& w) {
      seen = Look(w, (std::string("dates_brought_in_") + c.name).c_str());
      const QAbstractItemModel* periods = w.Frame().lvGGV->model();
      for (int row = 0; row < periods->rowCount(); ++row)
        gsmList.push_back(periods->index(row, 0).data().toString().toStdString() + " - " +
                          periods->index(row, 1).data().toString().toStdString());
      if (c.saves) dialogs_->AnswerFile(saved);
      w.SaveClicked();
      w.LoadParametersAction->trigger();
      Close(w);
    });
    // The messages shown, without the file dialogs.
    const std::vector<std::string> all = dialogs_->Texts();
    std::vector<std::string> texts;
    std::copy_if(all.begin() + static_cast<std::ptrdiff_t>(textsBefore), all.end(), std::back_inserter(texts),
                 [](const std::string& t) { return !t.empty() && !t.ends_with(".TPF"); });
    const std::string shown = Period(c.shownStart, c.shownStop);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "The parameter file " + file + (c.why.empty() ? told : c.why) +
                                 (c.saves ? loads + c.moved : newPeriod + c.moved + newPeriodNeeded));
    EXPECT_EQ(std::count(texts.begin(), texts.end(), texts.front()), 1) << "told once";
    EXPECT_EQ(seen.editors, shown);
    EXPECT_EQ(seen.summary, shown);
    EXPECT_EQ(gsmList, std::vector<std::string>{shown});
    if (c.saves) {
      TParametersEx9 back;
      back.LoadFromFile(saved);
      EXPECT_EQ(Period(back.Start(), back.Stop()), shown);
      EXPECT_EQ(texts.back(), "Load completed successfully") << ::testing::PrintToString(texts);
      EXPECT_EQ(LoggerPeriod(), shown);
      auto logger = LoggerSet(loggerFolder_);
      ASSERT_EQ(logger->GGVs().Count(), 1);
      EXPECT_EQ(logger->GGVs().Item(0)->StopString(), IsoDateTimeText(c.shownStop));
    } else {
      EXPECT_EQ(texts, (std::vector<std::string>{texts.front(), "Failed to save parameters.\r\n" + emptyPeriod,
                                                 emptyPeriod}));
      EXPECT_EQ(LoggerPeriod(), loggerBefore) << "nothing reached the logger";
    }
  }
}


// Dates a logger cannot hold in a recording's parameters viewed from its
// data window, and in the profile's parameter template a new set starts
// from: the user is told where the set came from, which dates it held and
// what the window shows instead, and the window shows, saves and loads dates
// the logger holds.  A new set starts now and keeps the length of the period
// it was brought to (a period of no length gets a new set's): the warning
// names the dates the window shows then, which load.
TEST_F(ParamWindowRoad, ARecordingOrTemplateWithDatesALoggerCannotHoldIsBroughtWithinItsDates) {
  const TDateTime start2027 = EncodeDateTime(2027, 1, 10, 8, 0, 0, 0);
  const TDateTime start2044 = EncodeDateTime(2044, 1, 10, 8, 0, 0, 0);
  const TDateTime stop2044 = EncodeDateTime(2044, 3, 15, 10, 30, 0, 0);
  const TDateTime last = EncodeDateTime(2043, 12, 31, 23, 59, 58, 0);
  const std::string told = " outside the dates a Tavrilon device can hold (1980-01-01 00:00:00 to 2043-12-31 "
                           "23:59:58).\r\nThe window shows these dates instead, and saves and loads what it shows:\r\n";
  const auto startShown = [](TDateTime at) {
    return " - start time 2044-01-10 08:00:00, shown as " + IsoDateTimeText(at) + "\r\n";
  };
  const auto stopShown = [](TDateTime at) {
    return " - stop time 2044-03-15 10:30:00, shown as " + IsoDateTimeText(at) + "\r\n";
  };
  // The recording: the logger's blocks (a start by button), whose data set
  // holds a stop in 2044.
  const std::string trip = MakeTempDir("trip");
  std::filesystem::copy_file(loggerFolder_ + "/PAR.DAT", trip + "/TRIP.PAR");
  std::filesystem::copy_file(loggerFolder_ + "/INIT.DAT", trip + "/TRIP.INI");
  TTRDataDB recording(trip + "/TRIP.PAR", false, ".DAT .PAR .INI", true);
  ASSERT_TRUE(recording.Data());
  recording.Data()->AddDateTime(INI_Stop, stop2044);
  FakeDataWindowLog log;
  const TDataWindowFactory programs = DataWindowFactory();
  SetDataWindowFactory([&](QWidget*) { return new RecordingWindow(log, &recording, trip + "/TRIP.DAT"); });
  const auto restore = qScopeGuard([&] { SetDataWindowFactory(programs); });
  // The template: a set of the logger with the case's record period.
  Bytes stream;
  TParamCommandsHost host;
  host.window = program_->ParamFrm();
  host.templateStream = [&] { return QByteArray(reinterpret_cast<const char*>(stream.data()), std::ssize(stream)); };
  host.templateDb = [] { return nullptr; };
  program_->MainFrm()->SetParamCommands(std::move(host));

  const TDateTime lengthKept = kNow + (last - start2027);
  const struct {
    const char* name;
    TDateTime templateStart;  // 0: the recording, viewed
    std::string told;
    std::string shown;  // Summary's record period
  } cases[] = {
      {"recording", 0, "The parameters of the recording " + trip + "/TRIP.DAT hold dates" + told + stopShown(last),
       "Button - " + IsoDateTimeText(last)},
      {"template_stop_in_2044", start2027, "The parameter template holds dates" + told + stopShown(lengthKept),
       Period(kNow, lengthKept)},
      {"template_start_and_stop_in_2044", start2044,
       "The parameter template holds dates" + told + startShown(kNow) + stopShown(kNow + 365),
       Period(kNow, kNow + 365)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const bool viewed = c.templateStart == 0;
    if (viewed) {
      ASSERT_TRUE(program_->MainFrm()->OpenTQFile(trip + "/TRIP.DAT"));
      ASSERT_TRUE(program_->MainFrm()->ActiveDataWindow());
    } else {
      auto set = LoggerSet(loggerFolder_);
      set->SetGSMNumber(DefaultAlarmServer());
      ClampAccLimits(*set, true, std::nullopt);
      set->SetStartMode(params::smTimestamp);
      set->SetStart(c.templateStart);
      set->SetStopMode(params::smTimestamp);
      set->SetStop(stop2044);
      stream.clear();
      set->SaveToStream(stream);
    }
    const std::string saved = pc_ + "/saved_" + c.name + ".TPF";
    const size_t textsBefore = dialogs_->Texts().size();
    Seen seen;
    InWindow(viewed ? "ViewParam" : "NewParam", "", [&](TParamFrmEx& w) {
      seen = Look(w, (std::string("brought_in_") + c.name).c_str());
      dialogs_->AnswerFile(saved);
      w.SaveClicked();
      Load(w);
      Close(w);
    });
    const std::vector<std::string> all = dialogs_->Texts();
    const std::vector<std::string> texts(all.begin() + static_cast<std::ptrdiff_t>(textsBefore), all.end());
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), c.told);
    EXPECT_EQ(seen.summary, c.shown);
    TParametersEx9 back;
    back.LoadFromFile(saved);
    EXPECT_EQ(IsoDateTimeText(back.Stop()), c.shown.substr(c.shown.size() - 19));
    EXPECT_EQ(texts.back(), "Load completed successfully") << ::testing::PrintToString(texts);
    EXPECT_EQ(LoggerPeriod(), viewed ? "button" + c.shown.substr(6) : c.shown);
  }
}

}  // namespace
}  // namespace tavrilon::test

namespace tavrilon::test {
namespace {

// A record start typed more than the longest record period (25 years)
// before a stop at 31 Dec 2043 08:00: the start editor refuses it and says
// why, whichever end the user moved; the page, Summary, the saved file and
// the logger keep the period the set had.
TEST_F(ParamWindowRoad, AStartTooLongBeforeTheStopIsRefusedAndNeverReachesTheLogger) {
  ScopedLocale scoped("C");
  const TDateTime start = EncodeDateTime(2027, 1, 10, 8, 0, 0, 0);
  const TDateTime stop = EncodeDateTime(2043, 12, 31, 8, 0, 0, 0);
  const std::string set = SavedSet("longest", [&](TParametersEx& p) {
    p.SetStartMode(params::smTimestamp);
    p.SetStart(start);
    p.SetStopMode(params::smTimestamp);
    p.SetStop(stop);
  });
  const std::string earliest =
      QDate(2043, 12, 31).addDays(-static_cast<int>(kLongestRecordPeriod)).toString("d MMM yyyy").toStdString();
  for (const char* typed : {"1 Jan 1990", "1 Jan 2015"}) {
    SCOPED_TRACE(typed);
    Seen seen;
    std::string line;
    TDateTime savedStart = 0, savedStop = 0;
    InWindow("ActionLoadParamTavriLon", set, [&](TParamFrmEx& w) {
      TParamFrameEx& f = w.Frame();
      f.PageControl->setCurrentIndex(tabRecord);
      ClickSection(f.dtStart->DateEdit(), "10");
      TypeAsAKeyboard(f.dtStart->DateEdit(), QString::fromLatin1(typed));
      // A click into the stop ends the edit of the start.
      ClickSection(f.dtStop->DateEdit(), "31");
      line = f.dtStart->RefusalLabel()->isHidden() ? std::string() : f.dtStart->RefusalLabel()->text().toStdString();
      seen = Look(w, "record_start_past_the_longest_period");
      const std::string file = pc_ + "/saved.TPF";
      dialogs_->AnswerFile(file);
      w.btnSave->click();
      TParametersEx9 saved;
      saved.LoadFromFile(file);
      savedStart = saved.Start();
      savedStop = saved.Stop();
      Load(w);
      Close(w);
    });
    EXPECT_EQ(line, std::string(typed) + " 08:00:00 lies before the earliest date allowed here, " + earliest +
                        " 08:00:00.");
    EXPECT_EQ(seen.editors, Period(start, stop));
    EXPECT_EQ(seen.summary, Period(start, stop));
    EXPECT_EQ(Period(savedStart, savedStop), Period(start, stop));
    const auto texts = dialogs_->Texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "Load completed successfully") << ::testing::PrintToString(texts);
    EXPECT_EQ(LoggerPeriod(), Period(start, stop));
  }
}

// Enter in a date editor ends what was typed there and nothing more: the
// date is taken, and no button of the window is pressed (the device chooser
// once opened over the window).
TEST_F(ParamWindowRoad, EnterInADateEditorTakesTheDateAndPressesNoButton) {
  ScopedLocale scoped("C");
  const std::string set = SavedSet("enter", [&](TParametersEx& p) {
    p.SetStartMode(params::smTimestamp);
    p.SetStart(EncodeDateTime(2027, 1, 10, 8, 0, 0, 0));
    p.SetStopMode(params::smTimestamp);
    p.SetStop(EncodeDateTime(2027, 3, 31, 8, 0, 0, 0));
  });
  std::vector<std::string> pressed;
  TDateTime stop = 0;
  InWindow("ActionLoadParamTavriLon", set, [&](TParamFrmEx& w) {
    TParamFrameEx& f = w.Frame();
    f.PageControl->setCurrentIndex(tabRecord);
    // A dialog presses a button for Enter at once, and clicks it a moment
    // later: the press is what tells.
    for (QPushButton* b : w.findChildren<QPushButton*>())
      QObject::connect(b, &QPushButton::pressed, &w, [&pressed, b] { pressed.push_back(b->objectName().toStdString()); });
    QDateEdit* date = f.dtStop->DateEdit();
    ClickSection(date, "31");
    TypeAsAKeyboard(date, QStringLiteral("15 Apr 2030"));
    QTest::keyClick(date, Qt::Key_Return);
    stop = f.dtStop->DateTime();
    Close(w);
  });
  EXPECT_EQ(pressed, std::vector<std::string>{});
  EXPECT_EQ(IsoDateTimeText(stop), "2030-04-15 08:00:00");
}

}  // namespace
}  // namespace tavrilon::test
