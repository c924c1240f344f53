// Sets opened one after the other in the program's parameter window, loaded
// into the simulated logger: each set shows its own record period on the
// record-period page and in Summary, and the logger gets what was shown;
// what a set's file does not hold is a new set's, never the set's before.
#include <gtest/gtest.h>

#include <QScopeGuard>

#include "foundation/tr_settings.h"
#include "param_window_road_support.h"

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

}  // namespace
}  // namespace tavrilon::test
