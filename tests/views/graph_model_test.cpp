/*
 * Tests the numbers behind a recording's graph: stored value to pixel and back, the time page
 * shown, the fitted axes, hit tests and event visibility. A test builds a small recording row by
 * row or from a written file, binds it to a graph with SetDb, changes a setting and reads back
 * axes, scroll bar or row flags. SetGeometry supplies the pixel layout by hand, so no picture is
 * painted. The display units are static settings shared by the whole process, and the local time
 * tests also depend on the TZ variable. Order matters: several steps set a mode, unit or binding
 * just before the call whose effect is measured.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <iterator>
#include <random>

#include "datamodel/recording/acc_filter.h"
#include "foundation/tr_settings.h"
#include "foundation/user_locale.h"
#include "graph_fixtures.h"
#include "scripted_user_interaction.h"
#include "test_support.h"
#include "views/graph/graph_scale_extremes.h"
#include "views/graph/max_page_extremes.h"
#include "views/graph/recording_local_time.h"
#include "datamodel/dbg_rem_values.h"
#include "views/graph/tr_data_graph.h"

namespace tavrilon {
namespace {

using test::kMinute;
using test::kT0;

// The units in TTRSettings are static, so a test that switches to Fahrenheit or psi would change
// what later tests read. Resetting before and after keeps every test here on the defaults and
// leaves them behind for other suites.
class GraphModel : public ::testing::Test {
 protected:
  void SetUp() override { TTRSettings::Reset(); }
  void TearDown() override { TTRSettings::Reset(); }
};

TEST_F(GraphModel, DefaultsAndUnboundRecording) {
  TTRDataGraph g;
  EXPECT_EQ(g.ScaleAcc().Max, 20);
  EXPECT_EQ(g.ScaleAcc().Min, -20);
  EXPECT_EQ(g.ScaleRh().Step, 10);
  EXPECT_EQ(g.ScaleTemp().Min, -40);
  EXPECT_EQ(g.ScalePressure().Max, 2000);
  EXPECT_EQ(g.ScaleMode(), TScaleMode::smAll);
  // One page is ten scroll steps, positions 0 to 9, so a graph without data already counts as a
  // single page.
  EXPECT_EQ(g.ScrollBar().Max(), 9);
  EXPECT_EQ(g.PageCount(), 1);
  EXPECT_EQ(g.GScaleFact(), 10);
  EXPECT_EQ(g.ActiveAccFilterIndex(), -1);
  EXPECT_EQ(g.AccFilters().Count(), 4);
  EXPECT_TRUE(g.Scales().Contains(TScaleItem::fsExtSw));
  // Access without a bound recording has to throw. FAIL() catches the case where Db() returns
  // normally, which would otherwise pass unnoticed.
  try {
    g.Db();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Can't access DB - not set!");
  }
}

// Stored values to pixels in every display unit, and back.
TEST_F(GraphModel, MappingInEveryUnit) {
  // Expected pixels for one stored reading per unit, with Zero at 500 and 100 pixels per displayed
  // unit. The stored 250 is 25.0 °C, or 77 °F, so y is 500 - 7700. The stored 1000 mbar is 14.50
  // psi, so y is 500 - 1450, or 100 kPa, so 500 - 10000.
  struct Case {
    const char* name;
    TTRSettings::TTemperatureUnit temp;
    TTRSettings::TPressureUnit pressure;
    int tempY;      // 25.0 °C
    int pressureY;  // 1000 mbar
  };
  const Case cases[] = {
      {"celsius and mbar", TTRSettings::TTemperatureUnit::tuCelsius, TTRSettings::TPressureUnit::pumBar, 500 - 2500,
       500 - 100000},
      {"fahrenheit", TTRSettings::TTemperatureUnit::tuFarenheit, TTRSettings::TPressureUnit::pumBar, 500 - 7700,
       500 - 100000},
      {"psi", TTRSettings::TTemperatureUnit::tuCelsius, TTRSettings::TPressureUnit::puPSI, 500 - 2500, 500 - 1450},
      {"kPa", TTRSettings::TTemperatureUnit::tuCelsius, TTRSettings::TPressureUnit::pukPa, 500 - 2500,
       500 - 10000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTRSettings::TemperatureUnit = c.temp;
    TTRSettings::PressureUnit = c.pressure;
    TTRDataGraph g;
    test::SetGeometry(g);
    EXPECT_EQ(g.TempScaleToY(250), c.tempY);
    EXPECT_EQ(g.PressureScaleToY(1000), c.pressureY);
    // The way back ends in the displayed unit, not in stored tenths of a degree: in the Fahrenheit
    // case y is -7200 and (500 + 7200) / 100 gives 77.
    EXPECT_DOUBLE_EQ(g.YToTempScale(c.tempY), (500.0 - c.tempY) / 100);
    EXPECT_EQ(g.RhScaleToY(455), 500 - 4550);
    EXPECT_DOUBLE_EQ(g.YToRhScale(400), 1.0);
  }
  TTRDataGraph g;
  test::SetGeometry(g);
  g.SetGScaleFact(100);
  // The argument type picks the overload. An int16_t is a raw count divided by the g factor, so
  // 250 counts at 100 per G are 2.5 G and y is 500 - 250. A double is already in G, so -1.5 lands
  // at 500 + 150.
  EXPECT_EQ(g.AccScaleToY(int16_t{250}), 250);
  EXPECT_EQ(g.AccScaleToY(-1.5), 650);
  EXPECT_DOUBLE_EQ(g.YToAccScale(300), 2.0);
  g.SetGScaleFact(0);
  // A factor of 0 leaves counts without a meaning in G; the result is then 0 instead of a division
  // by zero.
  EXPECT_EQ(g.AccScaleToY(int16_t{250}), 0);
  // Time: 1000 pixels per day from x 100.
  EXPECT_EQ(g.TimeScaleToX(kT0 + 0.5), 600);
  EXPECT_DOUBLE_EQ(g.XToTimeScale(350), kT0 + 0.25);
  // A row ten thousand years of pages away stays a usable coordinate.
  EXPECT_EQ(g.TimeScaleToX(kT0 + 3.0e6), kCoordLimit);
  EXPECT_EQ(g.TimeScaleToX(kT0 - 3.0e6), -kCoordLimit);
  // The 64-bit form is not limited: 3,000,000 days at 1000 pixels a day, plus the 100 of Zero, is
  // more than a 32-bit int can hold. TimeScaleToX cuts the same time to the coordinate limit.
  EXPECT_EQ(g.TimeToX64(kT0 + 3.0e6), int64_t{3000000000} + 100);
}

TEST_F(GraphModel, OptimalScaleModeForPageLength) {
  // The chosen mode is the shortest whose page is strictly longer than the given days. A length
  // equal to a page moves on to the next mode: 0.04 days is below 1/24 and gives one hour, while
  // exactly 1/24 gives twelve hours. From 40 days on the whole recording is shown.
  const struct {
    double days;
    TScaleMode mode;
  } cases[] = {
      {0.5 / 1440, TScaleMode::sm1min},   {1.0 / 1440, TScaleMode::sm10min}, {1.0 / 144, TScaleMode::sm1hour},
      {0.04, TScaleMode::sm1hour},        {1.0 / 24, TScaleMode::sm12hours}, {0.49, TScaleMode::sm12hours},
      {0.5, TScaleMode::sm24hours},       {1, TScaleMode::sm5days},         {4.9, TScaleMode::sm5days},
      {5, TScaleMode::sm10days},          {10, TScaleMode::sm20days},       {39.9, TScaleMode::sm40days},
      {40, TScaleMode::smAll},            {400, TScaleMode::smAll},
  };
  for (const auto& c : cases) {
    TTRDataGraph g;
    g.SetScaleMode(TScaleMode::sm24hours);
    // The starting mode must differ from the expected one, or a call that changed nothing would
    // pass the 24-hour case.
    if (c.mode == TScaleMode::sm24hours) g.SetScaleMode(TScaleMode::sm1hour);
    g.SetOptimalScaleMode(c.days);
    EXPECT_EQ(g.ScaleMode(), c.mode) << c.days;
  }
}

// Ten days of rows, the cursor at day 5.
struct TenDays {
  // The recording is declared before the graph that holds its address. Members are destroyed in
  // reverse order, so the graph goes first and does not outlive its data.
  TTRDataDB db;
  TTRDataGraph g;
  TenDays() {
    for (int i = 0; i <= 240; ++i) test::AddRow(db, kT0 + i / 24.0).AddTemperatureEntry().set_temp(200);
    g.SetDb(&db);
    g.SetVerticalLine(kT0 + 5);
  }
};

TEST_F(GraphModel, FixedModesCentreTheCursorWithTenStepsPerPage) {
  TenDays f;
  TTRDataGraph& g = f.g;
  EXPECT_DOUBLE_EQ(g.ScaleTime().Min, kT0);
  EXPECT_DOUBLE_EQ(g.ScaleTime().Max, kT0 + 10);
  // Ten days of one-day pages: the tenth ends with the last row.
  g.SetScaleMode(TScaleMode::sm24hours);
  // Nine pages can be scrolled past at ten steps each, hence 90. The cursor at day 5 in the middle
  // of a one-day page puts the page start at day 4.5, which is step 45 and, divided by ten, page
  // 4.
  EXPECT_EQ(g.ScrollBar().Max(), 90);
  EXPECT_EQ(g.ScrollBar().Position(), 45);
  EXPECT_EQ(g.PageCount(), 10);
  EXPECT_EQ(g.CurrentPage(), 4);
  EXPECT_NEAR(g.ScaleTime().PageTimeMin, kT0 + 4.5, 1e-9);
  EXPECT_NEAR(g.ScaleTime().PageTimeMax, kT0 + 5.5, 1e-9);
  // Pages out of range change nothing.
  g.SetCurrentPage(-1);
  EXPECT_EQ(g.ScrollBar().Position(), 45);
  g.SetCurrentPage(g.PageCount());
  EXPECT_EQ(g.ScrollBar().Position(), 45);
  g.SetCurrentPage(9);
  EXPECT_EQ(g.ScrollBar().Position(), 90);
  EXPECT_NEAR(g.ScaleTime().PageTimeMax, kT0 + 10, 1e-9);
  // The scroll model clamps as a scroll bar does.
  g.ScrollBar().SetPosition(500);
  EXPECT_EQ(g.ScrollBar().Position(), 90);
  g.ScrollBar().SetMax(20);
  // Lowering the maximum below the current position pulls the position down with it, from 90 to
  // 20.
  EXPECT_EQ(g.ScrollBar().Position(), 20);
  // The cursor near the start: the position cannot go below 0.
  g.SetVerticalLine(kT0);
  g.SetScaleMode(TScaleMode::sm1hour);
  // Centring on the first row would start the page half an hour before the data, so the position
  // stops at 0.
  EXPECT_EQ(g.ScrollBar().Position(), 0);
  EXPECT_EQ(g.GetTimeFormat(), "tt");
  // The whole recording is one page.
  g.SetScaleMode(TScaleMode::smAll);
  EXPECT_EQ(g.ScrollBar().Max(), 9);
  EXPECT_EQ(g.PageCount(), 1);
  EXPECT_EQ(g.GetTimeFormat(), "dd t");
}

TEST_F(GraphModel, OneRowGivesOneMinuteAndOnePageAtScaleAll) {
  TTRDataDB db;
  test::AddRow(db, kT0 + 0.25).AddTemperatureEntry().set_temp(1);
  TTRDataGraph g;
  g.SetDb(&db);
  EXPECT_DOUBLE_EQ(g.ScaleTime().Min, kT0 + 0.25);
  // With a single row the first and last times are equal, which would leave a time axis of no
  // length. Max is therefore set one minute after Min.
  EXPECT_DOUBLE_EQ(g.ScaleTime().Max, kT0 + 0.25 + kMinute);
  // smAll is the default mode, so the detour through one hour makes the next call a real change of
  // mode.
  g.SetScaleMode(TScaleMode::sm1hour);
  g.SetScaleMode(TScaleMode::smAll);
  EXPECT_EQ(g.ScrollBar().Max(), 9);
  EXPECT_EQ(g.PageCount(), 1);
  // Wherever the scroll bar stands, the page is the recording.
  g.ScrollBar().SetPosition(9);
  EXPECT_DOUBLE_EQ(g.ScaleTime().PageTimeMin, kT0 + 0.25);
  EXPECT_DOUBLE_EQ(g.ScaleTime().PageTimeMax, kT0 + 0.25 + kMinute);
}

// Paging step by step ends on the page that holds the last data, the page a
// printed report of that number shows; the scroll bar's end shows that page
// too, never a page that starts at the last sample.
TEST_F(GraphModel, TheScrollBarsEndIsTheLastPageOfData) {
  // The page count is the span divided by the page length, rounded up: 163.3 days make 164 one-day
  // pages, and one second past two days makes a third. An exact multiple adds no page, so ten days
  // stay at 10. A span shorter than a page still gives one.
  struct Case {
    const char* name;
    double days;  // from the first row to the last
    TScaleMode mode;
    int pages;
  };
  const Case cases[] = {
      {"163.3 days at 24 hours", 163.3, TScaleMode::sm24hours, 164},
      {"ten days at 24 hours: the tenth page ends with the last row", 10, TScaleMode::sm24hours, 10},
      {"a second past a page", 2 + 1.0 / 86400, TScaleMode::sm24hours, 3},
      {"three days at 5 days", 3, TScaleMode::sm5days, 1},
      {"26 hours at 1 hour", 26.0 / 24, TScaleMode::sm1hour, 26},
      {"all", 163.3, TScaleMode::smAll, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTRDataDB db;
    // The first row lies off midnight, so pages counted from calendar days instead of from the
    // first row would fail the checks below.
    test::AddRow(db, kT0 + 0.35).AddTemperatureEntry().set_temp(200);
    test::AddRow(db, kT0 + 0.35 + c.days).AddTemperatureEntry().set_temp(210);
    TTRDataGraph g;
    g.SetDb(&db);
    g.SetVerticalLine(kT0 + 0.35);
    if (c.mode == TScaleMode::smAll) g.SetScaleMode(TScaleMode::sm1hour);
    g.SetScaleMode(c.mode);
    const TDateTime first = kT0 + 0.35, last = first + c.days;
    const double length = g.GetTimeScaleStep();
    EXPECT_EQ(g.PageCount(), c.pages);
    // The last page step by step.
    g.SetCurrentPage(g.PageCount() - 1);
    // This has to be a copy, because moving the scroll bar below rewrites the graph's own time
    // axis before the two are compared.
    const TScale byStep = g.ScaleTime();
    // For 163.3 days the last page starts 163 days after the first row and holds the remaining 0.3
    // days of data.
    EXPECT_NEAR(byStep.PageTimeMin, first + (c.pages - 1) * length, 1e-9);
    EXPECT_LT(byStep.PageTimeMin, last) << "a page that starts at the last sample or after it";
    EXPECT_GE(byStep.PageTimeMax, last - 1e-9) << "the last data lies after the last page";
    // The scroll bar dragged to its end.
    g.ScrollBar().SetPosition(g.ScrollBar().Max());
    EXPECT_EQ(g.CurrentPage() + 1, g.PageCount());
    EXPECT_DOUBLE_EQ(g.ScaleTime().PageTimeMin, byStep.PageTimeMin);
    EXPECT_DOUBLE_EQ(g.ScaleTime().PageTimeMax, byStep.PageTimeMax);
  }
}

// For any recording span and fixed page length: every scroll position shows a
// page that starts a whole number of tenths of a page after the first row,
// no later than the page that holds the last row, and that last page ends
// less than a page after the last row.  TAVRILON_TEST_SEED repeats a run.
TEST_F(GraphModel, EveryScrollPositionShowsAPageWithData) {
  const uint64_t seed = test::TestSeed();
  SCOPED_TRACE("TAVRILON_TEST_SEED=" + std::to_string(seed));
  std::mt19937_64 random(seed);
  const TScaleMode modes[] = {TScaleMode::sm1min,   TScaleMode::sm10min, TScaleMode::sm1hour,
                              TScaleMode::sm12hours, TScaleMode::sm24hours, TScaleMode::sm5days,
                              TScaleMode::sm10days, TScaleMode::sm20days, TScaleMode::sm40days};
  for (int round = 0; round < 200; ++round) {
    const TScaleMode mode = modes[random() % std::size(modes)];
    // The mode is set before a recording is bound, only to learn its page length. The span of the
    // recording is then built as a multiple of that length.
    TTRDataGraph g;
    g.SetScaleMode(mode);
    const double length = g.GetTimeScaleStep();
    // Spans of up to 300 pages, often a whole number of them.
    const double pages = (random() % 3 == 0) ? static_cast<double>(random() % 300 + 1)
                                              : std::uniform_real_distribution<double>(0.01, 300)(random);
    TTRDataDB db;
    test::AddRow(db, kT0).AddTemperatureEntry().set_temp(200);
    test::AddRow(db, kT0 + pages * length).AddTemperatureEntry().set_temp(210);
    g.SetDb(&db);
    g.SetScaleMode(mode == TScaleMode::sm1min ? TScaleMode::sm10min : TScaleMode::sm1min);
    g.SetScaleMode(mode);
    const TDateTime first = g.ScaleTime().Min, last = g.ScaleTime().Max;
    SCOPED_TRACE("span " + std::to_string(pages) + " pages of " + std::to_string(length) + " days");
    const int max = g.ScrollBar().Max();
    // Both ends, their neighbours, the middle and the position one page before the end are tried.
    // In a short recording max - 10 is below zero and is skipped.
    for (int pos : {0, 1, max / 2, max - 10, max - 1, max}) {
      if (pos < 0) continue;
      g.ScrollBar().SetPosition(pos);
      const TScale t = g.ScaleTime();
      // The distance from the first row in tenths of a page should be a whole number. The
      // tolerance allows for rounding: near 45352 a double resolves about 7e-12 days, and a tenth
      // of a one-minute page is only about 7e-5 days.
      const double tenths = (t.PageTimeMin - first) / (length / 10);
      EXPECT_NEAR(tenths, std::nearbyint(tenths), 1e-4) << pos;
      EXPECT_LT(t.PageTimeMin, last) << pos;
    }
    g.ScrollBar().SetPosition(max);
    EXPECT_GE(g.ScaleTime().PageTimeMax, last - 1e-9);
    // Together with the check above this pins the last page: it reaches the last row but runs past
    // it by less than one page, so there is no empty page at the end.
    EXPECT_LT(g.ScaleTime().PageTimeMax, last + length);
  }
}

// The free time frame: both bounds or none.
TEST_F(GraphModel, FreeTimeFrameAppliesBothBoundsOrNothing) {
  // `applied` says whether the entered frame is taken over, `message` whether a second dialog
  // reports a failure. Cancelling gives neither, which tells it apart from bad input.
  struct Case {
    const char* name;
    bool confirmed;
    std::string text;
    bool applied;
    bool message;
  };
  const std::string from = DateTimeToStr(kT0 + 2), to = DateTimeToStr(kT0 + 3);
  const Case cases[] = {
      {"ok", true, from + "," + to, true, false},
      {"cancel", false, from + "," + to, false, false},
      {"bad second bound", true, from + ",yesterday", false, true},
      {"bad first bound", true, "soon," + to, false, true},
      {"no comma", true, from, false, true},
      {"to before from", true, to + "," + from, false, true},
      {"equal bounds", true, from + "," + from, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TenDays f;
    TTRDataGraph& g = f.g;
    g.SetScaleMode(TScaleMode::sm24hours);
    // Copied before the prompt, so that a refused frame can be compared with the complete earlier
    // axis. A first bound that was accepted before the second failed would show up here.
    const TScale before = g.ScaleTime();
    test::ScopedDialogs dialogs;
    // The answer must be waiting before the mode is set, because setting smFree opens the prompt
    // within that same call.
    dialogs->AnswerText(c.text, c.confirmed);
    g.SetScaleMode(TScaleMode::smFree);
    const auto shown = dialogs->Dialogs();
    ASSERT_GE(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Set time frame");
    // Pre-filled with the page start and the cursor time.
    EXPECT_EQ(shown[0].text,
              "Enter From and To|" + DateTimeToStr(kT0 + 4.5) + "," + DateTimeToStr(kT0 + 5));
    if (c.applied) {
      EXPECT_EQ(g.ScaleMode(), TScaleMode::smFree);
      // The bounds have passed through text, which holds less than a double does, so the tolerance
      // is 1e-6 days, just under a tenth of a second.
      EXPECT_NEAR(g.ScaleTime().Min, kT0 + 2, 1e-6);
      EXPECT_NEAR(g.ScaleTime().Max, kT0 + 3, 1e-6);
      EXPECT_EQ(g.ScrollBar().Max(), 9);
      EXPECT_EQ(g.ScrollBar().Position(), 0);
      EXPECT_EQ(g.PageCount(), 1);
    } else {
      EXPECT_EQ(g.ScaleMode(), TScaleMode::sm24hours);
      EXPECT_EQ(g.ScaleTime(), before);
    }
    EXPECT_EQ(shown.size(), c.message ? 2u : 1u);
    // The failed EXPECT above does not end the test, so the size is tested again before the second
    // dialog is read.
    if (c.message && shown.size() == 2) {
      EXPECT_EQ(shown[1].text.rfind("Set time frame failed: ", 0), 0u);
    }
  }
}

TEST_F(GraphModel, ZoomInPerMode) {
  TenDays f;
  TTRDataGraph& g = f.g;
  g.SetScaleMode(TScaleMode::sm24hours);
  test::SetGeometry(g);
  TScale acc = g.ScaleAcc(), rh = g.ScaleRh(), temp = g.ScaleTemp();
  // Acceleration only: y 300..600 is 2 .. -1 G.
  g.ZoomIn(TRect{200, 300, 400, 600}, {TZoomMode::zmAcc});
  EXPECT_DOUBLE_EQ(g.ScaleAcc().Max, 2);
  EXPECT_DOUBLE_EQ(g.ScaleAcc().Min, -1);
  // The new step is a tenth of the new range: from -1 to 2 is 3 G, so 0.3.
  EXPECT_DOUBLE_EQ(g.ScaleAcc().Step, 0.3);
  EXPECT_EQ(g.ScaleTemp(), temp);
  EXPECT_EQ(g.ScaleMode(), TScaleMode::sm24hours);
  // Humidity is capped at 100 %: a rectangle wholly above gives no range, so
  // the axis stays as it was; one reaching below keeps Max at 100.
  test::SetGeometry(g);
  rh = g.ScaleRh();
  // At one pixel per percent, y 0 to 300 stands for 500 to 200 %, both of which the cap turns into
  // 100. The second rectangle, y 300 to 460, stands for 200 to 40 % and becomes 100 to 40.
  rh.PixStep = -1;
  g.MutableScaleRh() = rh;
  g.ZoomIn(TRect{200, 0, 400, 300}, {TZoomMode::zmRh});
  EXPECT_EQ(g.ScaleRh(), rh);
  g.ZoomIn(TRect{200, 300, 400, 460}, {TZoomMode::zmRh});
  EXPECT_DOUBLE_EQ(g.ScaleRh().Max, 100);
  EXPECT_DOUBLE_EQ(g.ScaleRh().Min, 40);
  // A rectangle without height leaves every axis alone.
  test::SetGeometry(g);
  acc = g.ScaleAcc();
  temp = g.ScaleTemp();
  g.ZoomIn(TRect{200, 300, 400, 300}, {TZoomMode::zmAll});
  EXPECT_EQ(g.ScaleAcc(), acc);
  EXPECT_EQ(g.ScaleTemp(), temp);
  // zmAll zooms every vertical axis but not the time.
  g.ZoomIn(TRect{200, 400, 400, 500}, {TZoomMode::zmAll});
  EXPECT_DOUBLE_EQ(g.ScalePressure().Max, 1);
  EXPECT_DOUBLE_EQ(g.ScaleTemp().Min, 0);
  EXPECT_EQ(g.ScaleMode(), TScaleMode::sm24hours);
  // Time: 200 pixels of a one-day page are 0.2 days: a 12-hour page at that time.
  test::SetGeometry(g);
  // The page now starts at day 4, so x 300 is day 4.2. The width of 0.2 days lies between one hour
  // and half a day and selects twelve hours, whose tenth is 0.05 days: 4.2 / 0.05 is position 84.
  g.MutableScaleTime().PageTimeMin = kT0 + 4;
  g.ZoomIn(TRect{300, 0, 500, 10}, {TZoomMode::zmTime});
  EXPECT_EQ(g.ScaleMode(), TScaleMode::sm12hours);
  // The page starts at the rectangle's left edge, in tenths of a page.
  EXPECT_EQ(g.ScrollBar().Position(), 84);
  EXPECT_NEAR(g.ScaleTime().PageTimeMin, kT0 + 4.2, 1e-9);
  // A free time frame from the rectangle, one page.
  test::SetGeometry(g);
  g.ZoomIn(TRect{300, 0, 500, 10}, {TZoomMode::zmFreeTime});
  EXPECT_EQ(g.ScaleMode(), TScaleMode::smFree);
  EXPECT_NEAR(g.ScaleTime().Min, kT0 + 0.2, 1e-9);
  EXPECT_NEAR(g.ScaleTime().Max, kT0 + 0.4, 1e-9);
  EXPECT_EQ(g.PageCount(), 1);
  // A free frame of no width changes nothing.
  const TScale time = g.ScaleTime();
  test::SetGeometry(g);
  g.ZoomIn(TRect{300, 0, 300, 10}, {TZoomMode::zmFreeTime});
  // Only Min and Max are compared, since SetGeometry has just overwritten the page times and pixel
  // step of this axis.
  EXPECT_DOUBLE_EQ(g.ScaleTime().Min, time.Min);
  EXPECT_DOUBLE_EQ(g.ScaleTime().Max, time.Max);
}

// A recording with every kind the auto-scale fits.
struct FitFixture {
  // Three rows carry temperature, humidity and pressure, and two later ones carry events, so no
  // row holds all kinds and each axis has to find its own extremes. At 100 counts per G the event
  // peaks run from 3 G down to -5 G.
  TTRDataDB db;
  TTRDataGraph g;
  FitFixture() {
    const int16_t pressures[] = {1000, 1013, 990};
    for (int i = 0; i < 3; ++i) {
      TDataEntry row = test::AddRow(db, kT0 + i * kMinute);
      row.AddTemperatureEntry().set_temp(static_cast<int16_t>(-55 + 100 * i));  // -5.5 .. 14.5 °C
      row.AddMoistEntry().SetMoist(static_cast<int16_t>(300 + 200 * i));       // 30 .. 70 %
      row.AddPressureEntry().SetPressure(pressures[i]);
    }
    test::AddAcc(test::AddRow(db, kT0 + 4 * kMinute), 300, -150, 20);
    test::AddAcc(test::AddRow(db, kT0 + 5 * kMinute), -80, 120, -500);
    g.SetGScaleFact(100);
    g.SetDb(&db);
  }
};

TEST_F(GraphModel, OptimalScalesFitEveryAxis) {
  FitFixture f;
  TTRDataGraph& g = f.g;
  g.SetOptimalScales();
  // Acceleration 3 G .. -5 G, widened by 1 G and centred on zero.
  EXPECT_DOUBLE_EQ(g.ScaleAcc().Max, 6);
  // Widening gives 4 and -6; centring then takes the larger distance from zero for both ends, and
  // a tenth of the range of 12 is the step.
  EXPECT_DOUBLE_EQ(g.ScaleAcc().Min, -6);
  EXPECT_DOUBLE_EQ(g.ScaleAcc().Step, 1.2);
  // Humidity from 30 to 70 % gets 1.5 above and 1 below. Temperature gets one degree on either
  // side, pressure ten millibars.
  EXPECT_DOUBLE_EQ(g.ScaleRh().Max, 71.5);
  EXPECT_DOUBLE_EQ(g.ScaleRh().Min, 29);
  EXPECT_DOUBLE_EQ(g.ScaleTemp().Max, 15.5);
  EXPECT_DOUBLE_EQ(g.ScaleTemp().Min, -6.5);
  EXPECT_DOUBLE_EQ(g.ScalePressure().Max, 1023);
  EXPECT_DOUBLE_EQ(g.ScalePressure().Min, 980);
  // Without centring the acceleration axis keeps its own ends.
  g.SetAccZeroCentered(false);
  g.SetOptimalScales();
  EXPECT_DOUBLE_EQ(g.ScaleAcc().Max, 4);
  EXPECT_DOUBLE_EQ(g.ScaleAcc().Min, -6);
}

TEST_F(GraphModel, OptimalScalesInPsiWidenByTenMillibars) {
  TTRSettings::PressureUnit = TTRSettings::TPressureUnit::puPSI;
  FitFixture f;
  // Only the pressure axis may be fitted here, so the acceleration axis saved on the next line
  // must come out unchanged.
  f.g.SetAutoScale({TAutoScaleItem::scPressure});
  const TScale acc = f.g.ScaleAcc();
  f.g.SetOptimalScales();
  const TMaxPageExtremes ext = ComputeMaxPageExtremes(f.db);
  ASSERT_TRUE(ext.pressureMax.parsed);
  // The page's texts ("14.69", "14.36") and ten millibars in psi.
  EXPECT_NEAR(ext.pressureMax.value, 14.69, 1e-9);
  // The fit starts from the value rounded for display: 1013 mbar is 14.6923 psi but counts as
  // 14.69. The tight tolerance would expose a fit from the unrounded value.
  EXPECT_NEAR(f.g.ScalePressure().Max, 14.69 + 0.145037738, 1e-9);
  EXPECT_NEAR(f.g.ScalePressure().Min, 14.36 - 0.145037738, 1e-9);
  EXPECT_EQ(f.g.ScaleAcc(), acc);
}

// The window finds the extremes on the loader's worker, before the options set
// the units, the g factor and the fitted axes; the fit from them must equal the
// fit that searches the recording itself, for UTC recordings shown in local
// time too.
TEST_F(GraphModel, OptimalScalesFromExtremesFoundBeforehandMatchTheDirectFit) {
  test::ScopedEnv tz("TZ", "Europe/Stockholm");
  tzset();
  // Rows across the spring clock change, with every fitted kind.
  const auto build = [](TTRDataDB& db) {
    const TDateTime t0 = EncodeDateTime(2024, 3, 30, 22, 0, 0, 0);
    // The rows run from 22:00 to 04:30, and Stockholm's clocks change at 01:00 UTC. Read as UTC,
    // rows 0 to 17 move by one hour and rows 18 to 39 by two, so one offset for the whole
    // recording would not do.
    for (int i = 0; i < 40; ++i) {
      TDataEntry row = test::AddRow(db, t0 + i * 10 * kMinute);
      row.AddTemperatureEntry().set_temp(static_cast<int16_t>((i * 37) % 90 - 30));
      row.AddMoistEntry().SetMoist(static_cast<int16_t>(200 + (i * 53) % 500));
      row.AddPressureEntry().SetPressure(static_cast<int16_t>(980 + (i * 7) % 40));
      if (i % 3 == 0) test::AddAcc(row, static_cast<int16_t>(i * 11 - 200), static_cast<int16_t>(150 - i * 9),
                                   static_cast<int16_t>((i % 2 ? 1 : -1) * i * 5));
    }
  };
  using A = TAutoScaleItem;
  const struct {
    const char* name;
    TAutoScale autoScale;
    bool zeroCentered;
    int gScaleFact;
    TTRSettings::TTemperatureUnit temp;
    TTRSettings::TPressureUnit pressure;
  } cases[] = {
      {"every axis", {A::scAcc, A::scRh, A::scTemp, A::scPressure}, true, 100,
       TTRSettings::TTemperatureUnit::tuCelsius, TTRSettings::TPressureUnit::pumBar},
      {"own acceleration ends", {A::scAcc, A::scTemp}, false, 50, TTRSettings::TTemperatureUnit::tuCelsius,
       TTRSettings::TPressureUnit::pumBar},
      {"fahrenheit and psi", {A::scTemp, A::scPressure, A::scRh}, true, 10,
       TTRSettings::TTemperatureUnit::tuFarenheit, TTRSettings::TPressureUnit::puPSI},
      {"no g factor", {A::scAcc, A::scPressure}, true, 0, TTRSettings::TTemperatureUnit::tuCelsius,
       TTRSettings::TPressureUnit::pumBar},
  };
  for (const bool utc : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (utc ? ", UTC" : ""));
      // The case before left its own units in the static settings. They must be back at the
      // defaults here, because the extremes are searched before the case's units are set.
      TTRSettings::Reset();
      // Two equal recordings are needed because the change to local time rewrites the row times in
      // place; sharing one would shift it twice.
      TTRDataDB direct, prepared;
      build(direct);
      build(prepared);
      // The worker's part, in the default units.
      const TGraphScaleExtremes found = PrepareGraphRecording(prepared, utc);
      // The result remembers which recording it was found in. The fit relies on this to turn down
      // extremes that belong to another one.
      ASSERT_EQ(found.db, &prepared);
      // `timesLocal` tells SetDb that the rows were already moved to local time. The direct graph
      // passes false and has them moved on binding; the prepared one must not move them again.
      const auto setUp = [&](TTRDataGraph& g, TTRDataDB& db, bool timesLocal) {
        g.SetShowUTCTimeZone(utc);
        g.SetDb(&db, timesLocal);
        g.SetAutoScale(c.autoScale);
        g.SetAccZeroCentered(c.zeroCentered);
        g.SetGScaleFact(c.gScaleFact);
      };
      TTRDataGraph a, b;
      setUp(a, direct, false);
      setUp(b, prepared, utc);
      // The units change only after the extremes were found, so the fit has to convert them
      // instead of using values fixed in the default units.
      TTRSettings::TemperatureUnit = c.temp;
      TTRSettings::PressureUnit = c.pressure;
      a.SetOptimalScales();
      b.SetOptimalScales(found);
      for (int r = 0; r < direct.Count(); ++r) ASSERT_EQ(prepared.Rows().Time(r), direct.Rows().Time(r)) << r;
      EXPECT_EQ(b.ScaleTime(), a.ScaleTime());
      EXPECT_EQ(b.ScaleAcc(), a.ScaleAcc());
      EXPECT_EQ(b.ScaleRh(), a.ScaleRh());
      EXPECT_EQ(b.ScaleTemp(), a.ScaleTemp());
      EXPECT_EQ(b.ScalePressure(), a.ScalePressure());
      // The fit really moved an axis from its default.
      const TTRDataGraph untouched;
      // Two graphs that both did nothing would also agree, so at least one axis must differ from a
      // fresh graph.
      EXPECT_TRUE(a.ScaleAcc() != untouched.ScaleAcc() || a.ScaleTemp() != untouched.ScaleTemp() ||
                  a.ScalePressure() != untouched.ScalePressure());
      // Extremes of another recording are not used: the fit searches itself.
      TTRDataDB other;
      TDataEntry big = test::AddRow(other, kT0);
      big.AddTemperatureEntry().set_temp(900);
      test::AddAcc(big, 3000, -3000, 3000);
      TTRDataGraph d;
      // The prepared rows are being bound a second time and are already local, hence true in the
      // UTC run as well.
      setUp(d, prepared, true);
      d.SetOptimalScales(FindGraphScaleExtremes(other));
      EXPECT_EQ(d.ScaleAcc(), a.ScaleAcc());
      EXPECT_EQ(d.ScaleTemp(), a.ScaleTemp());
    }
  }
}

TEST_F(GraphModel, UnitChangeRefitsOnce) {
  FitFixture f;
  f.g.SetOptimalScales();
  const TScale temp = f.g.ScaleTemp();
  f.g.UpdateGraphUnits();
  // No unit has changed since the fit, so the axis keeps its values.
  EXPECT_EQ(f.g.ScaleTemp(), temp);
  TTRSettings::TemperatureUnit = TTRSettings::TTemperatureUnit::tuFarenheit;
  f.g.UpdateGraphUnits();
  // The highest reading, 14.5 °C, is 58.1 °F. The margin is one degree of the displayed unit, not
  // one Celsius degree converted to 1.8.
  EXPECT_NEAR(f.g.ScaleTemp().Max, 58.1 + 1, 1e-9);
}

TEST_F(GraphModel, HitTestsAtFiveAndSixPixels) {
  TTRDataDB db;
  test::AddRow(db, kT0).AddTemperatureEntry().set_temp(1);
  // This remark has the same position and comes first in the list, but it is not marked as in
  // view, so the hit tests must pass over it.
  TCommentEntry* hidden = db.AddCommentEntry();
  hidden->SetPos(TPoint{100, 100});
  TCommentEntry* c = db.AddCommentEntry();
  c->SetInView(true);
  c->SetPos(TPoint{100, 100});
  c->SetDPos(TPoint{150, 50});
  c->SetWidth(40);
  c->SetHeight(12);
  TTRDataGraph g;
  g.SetDb(&db);
  // The target is hit up to 5 pixels away on each axis and missed at 6. The box includes its far
  // edges: from 150 with a width of 40, x 190 still hits and 191 does not.
  const struct {
    int x, y;
    bool target, box;
  } cases[] = {
      {100, 100, true, false}, {105, 95, true, false}, {95, 105, true, false}, {106, 100, false, false},
      {100, 94, false, false}, {150, 50, false, true},  {190, 62, false, true}, {191, 62, false, false},
      {170, 63, false, false},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(g.FindRemarkTarget(k.x, k.y), k.target ? c : nullptr) << k.x << "," << k.y;
    EXPECT_EQ(g.FindRemark(k.x, k.y), k.box ? c : nullptr) << k.x << "," << k.y;
  }
}

TEST_F(GraphModel, ClosestRulerTiesGoToTheLowerIndex) {
  TTRDataGraph g;
  test::SetGeometry(g);
  THorizRulers& r = g.Rulers();
  for (int y : {90, 110, 300, 300}) r.SetPosition(r.AddRuler(), y);
  ASSERT_EQ(r.GetPosition(0), 90);
  ASSERT_EQ(r.GetPosition(3), 300);
  // A ruler is caught at less than 20 pixels: y 71 is 19 away from the one at 90 and finds it, y
  // 70 is 20 away and finds none. At y 100 both rulers are 10 away and index 0 wins; of the two at
  // 300 it is index 2.
  const struct {
    int y, ruler;
  } cases[] = {{100, 0}, {95, 0}, {105, 1}, {71, 0}, {70, -1}, {129, 1}, {130, -1}, {300, 2}, {310, 2}, {200, -1}};
  for (const auto& k : cases) EXPECT_EQ(g.FindClosestRuler(k.y), k.ruler) << k.y;
}

// The visibility flags hold for every event, follow the filter and the axes
// shown, and compare the filter's hundredths of G with the recording's factor.
TEST_F(GraphModel, AccVisibilityForEveryEventThroughTheFilter) {
  TTRDataDB db;
  for (int i = 0; i < 100; ++i) test::AddAcc(test::AddRow(db, kT0 + i), 150, 0, -400, 10);
  TTRDataGraph g;
  g.SetDb(&db);
  // Packs the three flags into one number: X is 1, Y is 2, Z is 4. The events have a Y peak of 0,
  // which does not count as visible, so 5 is the full result.
  auto flags = [&](int i) {
    const TAccEntry e = db.GetEntry(i).GetAccEntry();
    return (e.x_visible() ? 1 : 0) | (e.y_visible() ? 2 : 0) | (e.z_visible() ? 4 : 0);
  };
  EXPECT_EQ(flags(0), 5);
  EXPECT_EQ(flags(99), 5);  // far beyond any drawn page
  TAccFilter f;
  f.SetAccXMin(200);  // 2.00 G: the X peak of 1.5 G fails
  TAccFilterList list(4);
  list.SetFilter(1, f);
  g.SetAccFilters(list);
  EXPECT_EQ(flags(99), 5);  // no active filter yet
  g.SetActiveAccFilterIndex(1);
  // Each axis is judged on its own: X falls below its limit and loses its flag, while Z, which was
  // given no limit, keeps its 4.
  EXPECT_EQ(flags(99), 4);
  g.SetActiveAccFilterIndex(-1);
  EXPECT_EQ(flags(50), 5);
  TScales s = g.Scales();
  s.Exclude(TScaleItem::fsAccZ);
  g.SetScales(s);
  EXPECT_EQ(flags(50), 1);
}

// The filter's hundredths of G against the events of a recording whose factor
// is not 100 counts per G.
TEST_F(GraphModel, FilterComparesGNotCounts) {
  TTRDataDB db(test::WriteTwoDayRecording(test::MakeTempDir("arf")), false, "", false);
  const int arf = db.GetARF();
  // At 100 counts per G, counts and hundredths of G are the same number, and the test could not
  // tell which of them the filter compares.
  ASSERT_NE(arf, 100);
  const TAccEntry e = TAccEntry::From(db.FindFirst(DS(TValidTypes::dsACC)).Entry(DS(TValidTypes::dsACC)));
  ASSERT_TRUE(e);
  // The peak in the filter's unit. With 50 counts per G, for example, 200 counts would be 4 G, or
  // 400 hundredths.
  const int hundredths = e.x() * 100 / arf;
  ASSERT_GT(hundredths, 20);
  TTRDataGraph g;
  g.SetGScaleFact(arf);
  g.SetDb(&db);
  for (int delta : {-10, 10}) {
    TAccFilterList list(4);
    TAccFilter f;
    f.SetAccXMin(static_cast<int16_t>(hundredths + delta));
    list.SetFilter(0, f);
    g.SetAccFilters(list);
    g.SetActiveAccFilterIndex(0);
    // A limit 10 hundredths below the peak lets the event through, one 10 above hides it. The peak
    // was required to exceed 20, so the lower limit stays above zero.
    EXPECT_EQ(e.x_visible(), delta < 0) << delta;
  }
}

TEST_F(GraphModel, UtcRecordingShowsLocalTimes) {
  test::ScopedEnv tz("TZ", "Europe/Stockholm");
  // The C library reads TZ again only when told to, so the changed variable needs this call before
  // any time is converted.
  tzset();
  // One date on each side of the clock change: Stockholm is two hours ahead of UTC in July and one
  // in January, so each row needs the offset of its own date.
  const TDateTime summer = EncodeDateTime(2024, 7, 1, 12, 0, 0, 0), winter = EncodeDateTime(2025, 1, 15, 12, 0, 0, 0);
  TTRDataDB db;
  test::AddRow(db, summer).AddTemperatureEntry().set_temp(1);
  test::AddRow(db, winter).AddTemperatureEntry().set_temp(2);
  TTRDataGraph g;
  g.SetShowUTCTimeZone(true);
  g.SetDb(&db);
  EXPECT_NEAR(db.Rows().Time(0), EncodeDateTime(2024, 7, 1, 14, 0, 0, 0), 1e-9);
  EXPECT_NEAR(db.Rows().Time(1), EncodeDateTime(2025, 1, 15, 13, 0, 0, 0), 1e-9);
  EXPECT_DOUBLE_EQ(g.ScaleTime().Min, db.Rows().Time(0));
  EXPECT_DOUBLE_EQ(g.ScaleTime().Max, db.Rows().Time(1));
  // Shock-wave series of a loaded recording move with its rows.
  using namespace recording;
  Bytes file = Block("PAR", 8, ParametersPayload(Parameters(), 8));
  for (const Bytes& b : {Block("INI", 10, StartSettingsPayload(StartSettings(), 10)),
                         Block("DBG", 0, DebugPayload({{static_cast<int32_t>(DosTime(2024, 7, 1, 12, 0, 0)), {1, 2, 3}}}))})
    file.insert(file.end(), b.begin(), b.end());
  DatRecordBuilder dat(2);
  dat.Record(DosTime(2024, 7, 1, 12, 0, 0), {dat::Temp(200)});
  const Bytes blocks = dat.Blocks();
  file.insert(file.end(), blocks.begin(), blocks.end());
  const std::string name = test::MakeTempDir("utc") + "/WAVE.DAT";
  // The unnamed stream is destroyed at the end of this statement, which closes the file, so all
  // bytes are written before the recording is loaded from it.
  std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                static_cast<std::streamsize>(file.size()));
  TTRDataDB loaded(name, false, "", false);
  ASSERT_TRUE(loaded.Data());
  std::shared_ptr<TDBG_ACDValue> wave;
  ASSERT_TRUE(loaded.Data()->FindDataItemValue(DBG_ACD, wave));
  // Confirms that loading alone leaves the series in UTC. The two-hour move seen through the same
  // pointer further down therefore comes from binding to the graph.
  ASSERT_NEAR(wave->GetTimestamp(), summer, 1e-9);
  TTRDataGraph g2;
  g2.SetShowUTCTimeZone(true);
  g2.SetDb(&loaded);
  EXPECT_NEAR(wave->GetTimestamp(), EncodeDateTime(2024, 7, 1, 14, 0, 0, 0), 1e-9);
  EXPECT_NEAR(loaded.Rows().Time(0), EncodeDateTime(2024, 7, 1, 14, 0, 0, 0), 1e-9);
}

TEST_F(GraphModel, SensorChoiceFollowsAcrossKinds) {
  TTRDataDB db;
  test::AddRow(db, kT0).AddTemperatureEntry().set_temp(1);
  // Sensor 7 measures both kinds, sensor 9 only temperature. Choosing 7 for one kind therefore
  // takes the other along, choosing 9 leaves humidity on 7, and 0 carries over although neither
  // list holds it.
  db.TempSensors() = {7, 9};
  db.RhSensors() = {7};
  TTRDataGraph g;
  g.SetDb(&db);
  g.SetShowRhSensor(7);
  EXPECT_EQ(g.ShowTempSensor(), 7);
  g.SetShowTempSensor(9);
  EXPECT_EQ(g.ShowRhSensor(), 7);
  g.SetShowTempSensor(0);
  EXPECT_EQ(g.ShowRhSensor(), 0);
}

TEST_F(GraphModel, CursorScrollsToItsPageAndTellsTheValuesWindow) {
  struct Window : IGraphValuesWindow {
    TDateTime time = 0;
    int subPos = -1;
    TTRDataDB* db = nullptr;
    void SetDb(TTRDataDB* d) override { db = d; }
    void SetScales(TScales) override {}
    void SetCurrentTime(TDateTime t) override { time = t; }
    void SetGScaleFact(int) override {}
    void SetShowUTCTimezone(bool) override {}
    void SetShowGPSErrors(bool) override {}
    void SetCurrLogSubPos(int p) override { subPos = p; }
    void RefreshMaxAndValues() override {}
  };
  TenDays f;
  TTRDataGraph& g = f.g;
  auto w = std::make_unique<Window>();
  // The graph takes ownership on the next line, so the plain pointer must be fetched first. It
  // stays usable only while the graph keeps the window.
  Window* window = w.get();
  g.SetValuesWindow(std::move(w));
  // The window is attached after the recording was bound and still has to receive it.
  EXPECT_EQ(window->db, &f.db);
  g.SetScaleMode(TScaleMode::sm24hours);
  test::SetGeometry(g);
  g.LayoutPageTimes();
  int changes = 0;
  g.OnVerticalLineChange = [&] { ++changes; };
  g.SetVerticalLine(kT0 + 8.2);
  EXPECT_EQ(changes, 1);
  EXPECT_DOUBLE_EQ(window->time, kT0 + 8.2);
  EXPECT_EQ(g.CurrentPage(), 7);  // 7.7 .. 8.7
  g.SetVerticalLine(kT0 + 8.2);
  // Setting the same time again must not call the handler a second time.
  EXPECT_EQ(changes, 1);
  test::ScopedDialogs dialogs;
  g.LocateTime("not a time", 3);
  ASSERT_EQ(dialogs->Texts().size(), 1u);
  EXPECT_EQ(dialogs->Texts()[0].rfind("Failed to locate time: not a time\r\nError: ", 0), 0u);
  g.LocateTime(DateTimeToStr(kT0 + 2), 3);
  EXPECT_EQ(window->subPos, 3);
  EXPECT_NEAR(g.VerticalLine(), kT0 + 2, 1e-6);
  // The page centred on day 2 starts at day 1.5, which is step 15 and so page 1.
  EXPECT_EQ(g.CurrentPage(), 1);
}

}  // namespace
}  // namespace tavrilon
