// The report walks over small recordings built row by row: the dominant axis
// and the ranking of the top-10 list, the texts of the extreme-value rows, the
// extremes of a range, both histogram countings and the histogram page's scale.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"
#include "foundation/tr_settings.h"
#include "foundation/user_locale.h"
#include "graph_fixtures.h"
#include "views/reports/ex_value.h"
#include "views/reports/hi_acc.h"
#include "views/reports/report_walks.h"

namespace tavrilon {
namespace {

using test::AddAcc;
using test::AddRow;
using test::kMinute;
using test::kT0;

// Checks the calculations behind the reports on small stores filled row by row, so that each
// expected number can be worked out by hand. It goes from the parts to the whole: the dominant
// axis of one event, the ranked list, the row texts, then the walks that collect such values from
// a TTRDataDB. The acceleration tests get a TAccWalk from AccWalkOf for a store and a range and
// hand it to the functions that count or rank. Stores hold raw integers, such as hundredths of a g
// or tenths of a degree, while the items of the top list hold g.
TEST(HiAccTest, DominantAxisIsTheLargestShownAxisAndTheLongerOnATie) {
  struct Case {
    const char* name;
    double x, y, z;
    int xms, yms, zms;
    // Bit masks over the axes: 1 is X, 2 is Y, 4 is Z. An axis takes part when its bit is set in
    // vis and clear in ex, so ex 1 with vis 7 leaves Y and Z.
    uint8_t ex, vis;
    // The expected dominant axis as one of the same bits, or 0 when no axis takes part.
    uint8_t hiFlg;
  } cases[] = {
      {"x largest", 3, -2, 1, 5, 5, 5, 0, 7, 1},
      {"negative y largest by magnitude", 1, -4, 2, 5, 5, 5, 0, 7, 2},
      {"z beats y", 1, 2, 3, 5, 5, 5, 0, 7, 4},
      {"equal values: longer duration", 2, 2, 1, 5, 9, 5, 0, 7, 2},
      {"complete tie keeps the earlier axis", 2, 2, 2, 5, 5, 5, 0, 7, 1},
      {"excluded x gives way to y", 9, 2, 1, 5, 5, 5, 1, 7, 2},
      {"invisible x and y leave z", 9, 8, 1, 5, 5, 5, 0, 4, 4},
      {"visible axes all excluded: none", 9, 8, 7, 5, 5, 5, 3, 3, 0},
      {"nothing visible: none", 9, 8, 7, 5, 5, 5, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const THiAcc e(kT0, c.x, c.y, c.z, c.xms, c.yms, c.zms, c.ex, c.vis);
    EXPECT_EQ(e.HiFlg, c.hiFlg) << c.name;
  }
}

// Events as (value of X, duration of X), the only visible axis; time = order.
std::vector<std::pair<double, int>> Ranked(const std::vector<std::pair<double, int>>& added,
                                           std::vector<int>* results = nullptr) {
  THiAccList list;
  for (size_t i = 0; i < added.size(); ++i) {
    const int r = list.Add(kT0 + static_cast<double>(i), added[i].first, 0, 0, added[i].second, 0, 0, 0, 1);
    if (results) results->push_back(r);
  }
  std::vector<std::pair<double, int>> out;
  for (int i = 0; i < list.Count(); ++i) out.emplace_back(list.GetItem(i)->X, list.GetItem(i)->Xms);
  // Checked in the helper so that each ranked list is also asked for an item past its end and for
  // a negative index; both give null.
  EXPECT_EQ(list.GetItem(list.Count()), nullptr);
  EXPECT_EQ(list.GetItem(-1), nullptr);
  return out;
}

TEST(HiAccTest, ListKeepsTheTenHighestInRankOrder) {
  using V = std::vector<std::pair<double, int>>;
  // Duration decides between equal values.
  EXPECT_EQ(Ranked({{2, 5}, {-2, 9}, {3, 1}}), (V{{3, 1}, {-2, 9}, {2, 5}}));

  // Complete ties keep their order of arrival (told apart by time).
  {
    THiAccList list;
    for (int i = 0; i < 3; ++i) list.Add(kT0 + i, 2, 0, 0, 5, 0, 0, 0, 1);
    // Arrives last but ranks first, so the three equal events must move down one place without
    // changing their order.
    list.Add(kT0 + 9, 3, 0, 0, 5, 0, 0, 0, 1);
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.GetItem(0)->TimeStamp, kT0 + 9);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(list.GetItem(i)->TimeStamp, kT0 + i - 1) << i;
  }

  V ten;
  // Added in rising order, so each new event has to climb from the bottom to the top.
  for (int i = 1; i <= 10; ++i) ten.push_back({i, 10});
  V expectedTen;
  for (int i = 10; i >= 1; --i) expectedTen.push_back({i, 10});

  // The eleventh enters only above the tenth; equal value and duration do not
  // displace it; a longer duration does.
  struct Case {
    const char* name;
    std::pair<double, int> eleventh;
    // What the eleventh Add returns: -1 when it is refused, 10 when it is taken, whatever its
    // final rank. The 5.5 event ends at index 5, below 10 to 6, and still returns 10.
    int result;
    // The event in tenth place afterwards. When 5.5 enters, 1 drops out and 2 becomes the last.
    std::pair<double, int> last;
  } cases[] = {
      {"lower: refused", {0.5, 99}, -1, {1, 10}},
      {"equal: refused", {1, 10}, -1, {1, 10}},
      {"same value, longer: taken", {1, 11}, 10, {1, 11}},
      {"higher: taken and sorted up", {5.5, 1}, 10, {2, 10}},
  };
  for (const Case& c : cases) {
    V in = ten;
    in.push_back(c.eleventh);
    std::vector<int> results;
    const V out = Ranked(in, &results);
    ASSERT_EQ(out.size(), 10u) << c.name;
    EXPECT_EQ(results.back(), c.result) << c.name;
    EXPECT_EQ(out.back(), c.last) << c.name;
    EXPECT_EQ(out.front().first, 10) << c.name;
  }

  // An event without a dominant axis ranks below every other and never
  // displaces the tenth.
  THiAccList list;
  list.Add(kT0, 0, 0, 0, 0, 0, 0, 7, 7);  // all excluded
  // Even 0.01 g on an axis that counts outranks the earlier event without one.
  list.Add(kT0 + 1, 0.01, 0, 0, 1, 0, 0, 0, 1);
  EXPECT_EQ(list.GetItem(0)->HiFlg, 1);
  EXPECT_EQ(list.GetItem(1)->HiFlg, 0);
  // Eight more make ten, with the event without an axis at index 9.
  for (int i = 0; i < 8; ++i) list.Add(kT0 + 2 + i, 1, 0, 0, 1, 0, 0, 0, 1);
  // Values of 9 on every axis do not help, because all three are excluded. The event only equals
  // the tenth, and that is refused.
  EXPECT_EQ(list.Add(kT0 + 20, 9, 9, 9, 9, 9, 9, 7, 7), -1);
  EXPECT_EQ(list.GetItem(9)->HiFlg, 0);
  // This one has a dominant axis and pushes out the event without one, which leaves the 0.01 g
  // event in tenth place.
  EXPECT_EQ(list.Add(kT0 + 21, 0.02, 0, 0, 1, 0, 0, 0, 1), 10);
  EXPECT_NE(list.GetItem(9)->HiFlg, 0);
}

// The display units are static settings shared by the whole test program. The members copy them
// when the guard is built and the destructor puts them back, however the test is left.
struct UnitGuard {
  TTRSettings::TPressureUnit p = TTRSettings::PressureUnit;
  TTRSettings::TTemperatureUnit t = TTRSettings::TemperatureUnit;
  ~UnitGuard() {
    TTRSettings::PressureUnit = p;
    TTRSettings::TemperatureUnit = t;
  }
};

TEST(ExValueListTest, RowTextsFollowTheDisplayUnitsAndTheLocale) {
  UnitGuard guard;
  using P = TTRSettings::TPressureUnit;
  using T = TTRSettings::TTemperatureUnit;
  struct Case {
    const char* locale;
    P pressure;
    T temp;
    // The same 1013 mbar in each unit: divided by 68.95 it is 14.69 psi, divided by 10 it is 101.3
    // kPa.
    const char* pressureText;
    // 21.5 °C is 21.5 * 1.8 + 32 = 70.7 °F. The German locale changes only the decimal sign.
    const char* tempText;
    const char* rhText;
    const char* accText;
  } cases[] = {
      {"C", P::pumBar, T::tuCelsius, "1013 mbar", "21.5 °C", "45.3 %", "2.57 g"},
      {"C", P::puPSI, T::tuFarenheit, "14.69 psi", "70.7 °F", "45.3 %", "2.57 g"},
      {"C", P::pukPa, T::tuCelsius, "101.3 kPa", "21.5 °C", "45.3 %", "2.57 g"},
      {"de_DE.UTF-8", P::puPSI, T::tuFarenheit, "14,69 psi", "70,7 °F", "45,3 %", "2,57 g"},
      {"de_DE.UTF-8", P::pukPa, T::tuCelsius, "101,3 kPa", "21,5 °C", "45,3 %", "2,57 g"},
  };
  for (const Case& c : cases) {
    // Locale and units are set before the list is filled, since its rows hold finished texts and
    // not numbers.
    test::ScopedLocale locale(c.locale);
    TTRSettings::PressureUnit = c.pressure;
    TTRSettings::TemperatureUnit = c.temp;
    TExValueList list;
    list.AddPressure(kT0, 1013, kT0, 990);
    list.AddTemp(kT0, 21.5, kT0, -3);
    list.AddRh(kT0, 45.3, kT0, 10);
    list.AddAcc("Acc X", kT0, 2.57, 12);
    list.AddAngle("X", kT0, 45, kT0, -7);
    EXPECT_EQ(list.GetItem(0)->MaxV1, c.pressureText) << c.locale;
    EXPECT_EQ(list.GetItem(1)->MaxV1, c.tempText) << c.locale;
    EXPECT_EQ(list.GetItem(2)->MaxV1, c.rhText) << c.locale;
    EXPECT_EQ(list.GetItem(3)->MaxV1, c.accText) << c.locale;
    // Whole numbers are right-aligned to four characters, so 12, 45 and -7 each get two blanks in
    // front.
    EXPECT_EQ(list.GetItem(3)->MaxV2, "  12 ms") << c.locale;
    EXPECT_EQ(list.GetItem(3)->MinV1, "") << c.locale;
    EXPECT_EQ(list.GetItem(4)->Channel, "Angle X") << c.locale;
    EXPECT_EQ(list.GetItem(4)->MaxV1, "  45 °") << c.locale;
    EXPECT_EQ(list.GetItem(4)->MinV1, "  -7 °") << c.locale;
    EXPECT_EQ(list.GetItem(0)->MaxTimeStamp, DateTimeToStr(kT0)) << c.locale;
    EXPECT_TRUE(list.GetItem(0)->Visible);
  }
  TExValueList list;
  // With false only the maximum side gets dashes and the minimum side stays empty; with true both
  // sides get them.
  list.AddNoVal("Acc Y", false);
  list.AddNoVal("Temp", true);
  const TExValue* a = list.GetItem(0);
  const TExValue* t = list.GetItem(1);
  // Joining the six texts, with a bar between maximum and minimum, checks in one comparison that
  // the other fields are empty.
  EXPECT_EQ(a->MaxTimeStamp + a->MaxV1 + a->MaxV2 + "|" + a->MinTimeStamp + a->MinV1 + a->MinV2, "---|");
  EXPECT_EQ(t->MaxTimeStamp + t->MaxV1 + t->MaxV2 + "|" + t->MinTimeStamp + t->MinV1 + t->MinV2, "-- |-- ");
  EXPECT_EQ(list.GetItem(2), nullptr);
}

// A recording whose ARF is 100 (no maximum G stated): raw counts are hundredths.
struct Store {
  TTRDataDB db;
  TDataEntry Row(double minutes) { return AddRow(db, kT0 + minutes * kMinute); }
  TReportRange Range(double fromMin, double toMin) const {
    return {kT0 + fromMin * kMinute, kT0 + toMin * kMinute};
  }
};

// The extremes must start from the first value that counts and not from zero: for -5.0, -2.0 and
// -8.0 °C a start at zero would give a maximum of 0.0 instead of -2.0.
TEST(ReportWalksTest, SensorExtremesSeedFromTheFirstVisibleValueInTheRange) {
  struct Case {
    const char* name;
    std::vector<std::pair<double, int>> temps;  // minute, tenths
    std::vector<int> hidden;                    // indexes made invisible
    double from, to;
    bool found;
    int max, min;
    double maxMinute, minMinute;
  } cases[] = {
      {"sub-zero values", {{1, -50}, {2, -20}, {3, -80}}, {}, 0, 10, true, -20, -80, 2, 3},
      {"rising series: first is the minimum", {{1, 10}, {2, 20}, {3, 30}}, {}, 0, 10, true, 30, 10, 3, 1},
      {"value at the range start counts", {{1, 90}, {2, 20}, {3, 30}}, {}, 1, 10, true, 90, 20, 1, 2},
      {"hidden values do not count", {{1, 90}, {2, 20}, {3, 30}}, {0, 1}, 0, 10, true, 30, 30, 3, 3},
      {"all hidden: not found", {{1, 90}}, {0}, 0, 10, false, 0, 0, 0, 0},
      {"clock went back: rows in range anywhere", {{5, 40}, {2, 99}, {20, 120}, {3, -5}}, {}, 0, 10, true, 99,
       -5, 2, 3},
  };
  for (const Case& c : cases) {
    Store s;
    std::vector<TTemperatureEntry> entries;
    for (auto [minute, tenths] : c.temps) {
      entries.push_back(s.Row(minute).AddTemperatureEntry());
      entries.back().set_temp(static_cast<int16_t>(tenths));
    }
    for (int i : c.hidden) entries[static_cast<size_t>(i)].set_visible(false);
    // In the last case the row at minute 20 lies outside the range but is stored before the one at
    // minute 3, which holds the minimum. A walk that stopped at the first late row would miss it.
    const TScalarExtreme e = FindSensorExtremes(s.db, s.Range(c.from, c.to)).temp;
    // present tells that the sensor has entries at all, found that a visible one lies in the
    // range. With all values hidden the first is true and the second false.
    EXPECT_TRUE(e.present) << c.name;
    ASSERT_EQ(e.found, c.found) << c.name;
    if (!c.found) continue;
    EXPECT_EQ(e.max, c.max) << c.name;
    EXPECT_EQ(e.min, c.min) << c.name;
    EXPECT_DOUBLE_EQ(e.maxTime, kT0 + c.maxMinute * kMinute) << c.name;
    EXPECT_DOUBLE_EQ(e.minTime, kT0 + c.minMinute * kMinute) << c.name;
  }
  Store empty;
  const TSensorExtremes none = FindSensorExtremes(empty.db, empty.Range(0, 10));
  for (const TScalarExtreme* e : {&none.temp, &none.rh, &none.pressure, &none.angleX, &none.angleY}) {
    EXPECT_FALSE(e->present);
    EXPECT_FALSE(e->found);
  }

  // The two angles keep their own extremes and visibility.
  Store a;
  a.Row(1).AddAngleEntry().set_angles(10, -30, 0);
  a.Row(2).AddAngleEntry().set_angles(-5, 40, 0);
  TAngleEntry hiddenY = a.Row(3).AddAngleEntry();
  hiddenY.set_angles(3, 90, 0);
  // visible is a mask here: 1 keeps X and hides Y, so the 90 must not replace 40 as the maximum of
  // Y.
  a.db.Rows().Angle()[hiddenY.Index()].visible = 1;
  const TSensorExtremes ang = FindSensorExtremes(a.db, a.Range(0, 10));
  EXPECT_EQ(ang.angleX.max, 10);
  EXPECT_EQ(ang.angleX.min, -5);
  EXPECT_EQ(ang.angleY.max, 40);
  EXPECT_EQ(ang.angleY.min, -30);
}

TEST(ReportWalksTest, AccelerationExtremesTopTenAndHistogramsShareOneRange) {
  Store s;
  // Minute 1 is the range start: every walk includes it.
  AddAcc(s.Row(1), 500, -100, 0, 10);
  AddAcc(s.Row(2), -300, 250, 0, 20);
  AddAcc(s.Row(3), 300, 100, 0, 40);  // X ties minute 2's magnitude with a longer duration
  AddAcc(s.Row(30), 900, 900, 900, 5);  // after the range
  AddAcc(s.Row(0.5), 800, 0, 0, 5);     // before it, stored after the later rows
  const TAccWalk walk = AccWalkOf(s.db, s.Range(1, 10));
  // The divisor is the ARF over 100, so with an ARF of 100 the raw counts are already hundredths
  // of a g.
  EXPECT_EQ(walk.divisor, 1);

  const auto ex = FindAccExtremes(s.db, walk);
  EXPECT_TRUE(ex[0].found);
  EXPECT_EQ(ex[0].value, 500);
  EXPECT_DOUBLE_EQ(ex[0].time, kT0 + kMinute);
  EXPECT_EQ(ex[1].value, 250);
  EXPECT_EQ(ex[1].ms, 20);
  EXPECT_FALSE(ex[2].found) << "only 0.00 g on Z";

  THiAccList top;
  CollectTopEvents(s.db, walk, top);
  // The events of 9.00 g and 8.00 g lie outside the range; either would lead the list if it were
  // let in.
  ASSERT_EQ(top.Count(), 3);
  EXPECT_DOUBLE_EQ(top.GetItem(0)->X, 5.0);
  EXPECT_DOUBLE_EQ(top.GetItem(1)->X, 3.0) << "the longer of the two 3.00 g events";
  EXPECT_EQ(top.GetItem(1)->Xms, 40);
  // Minute 2: X at -3.00 g outweighs Y at 2.50 g, so X is the dominant axis.
  EXPECT_EQ(top.GetItem(2)->HiFlg, 1);

  // Ties on duration in the extremes: the longer one wins.
  Store t;
  AddAcc(t.Row(1), 300, 0, 0, 10);
  // The longest of the three stands in the middle, so neither the first nor the last can win by
  // its place. Magnitudes are compared, but the sign is kept in the result.
  AddAcc(t.Row(2), -300, 0, 0, 30);
  AddAcc(t.Row(3), 300, 0, 0, 20);
  const auto tie = FindAccExtremes(t.db, AccWalkOf(t.db, t.Range(0, 10)));
  EXPECT_EQ(tie[0].value, -300);
  EXPECT_EQ(tie[0].ms, 30);
}

TEST(ReportWalksTest, HistogramPageBinsAndSetupIntervals) {
  Store s;
  // maxG 10: bins of 1.00 g.
  AddAcc(s.Row(1), 100, 200, 0);     // exactly 1 and 2 bin widths: bins 0 and 1
  AddAcc(s.Row(2), 101, 1500, 0);    // just above 1 g: bin 1; above maxG: bin 9
  AddAcc(s.Row(3), -950, 0, 1);      // 9.50 g: bin 9; 0.01 g on Z: bin 0
  TAccEntry hidden = AddAcc(s.Row(4), 400, 400, 400);
  hidden.set_visible(1, false);      // Y invisible: not counted
  const TAccWalk walk = AccWalkOf(s.db, s.Range(0, 10));
  const TAxisBins10 bins = CountHistogramBins(s.db, walk, 10);
  // A bin includes its upper limit but not its lower one: 1.00 g is in bin 0 and 1.01 g in bin 1.
  // The row with Y hidden adds its 4.00 g to bin 3 of X and Z only. Readings of zero are not
  // counted.
  const TAxisBins10 expected = {{{1, 1, 0, 1, 0, 0, 0, 0, 0, 1},
                                 {0, 1, 0, 0, 0, 0, 0, 0, 0, 1},
                                 {1, 0, 0, 1, 0, 0, 0, 0, 0, 0}}};
  EXPECT_EQ(bins, expected);

  // Setup intervals 0-2-4-6-8-10 g: a peak on a shared limit counts twice.
  Store h;
  AddAcc(h.Row(1), 200, 0, 0);     // on H2: intervals 1 and 2
  AddAcc(h.Row(2), 1000, 350, 0);  // on H6: interval 5; Y in interval 2
  // 5.00 g would fall in the third interval, which stays at 0 on every axis because all three are
  // hidden.
  TAccEntry inv = AddAcc(h.Row(3), 500, 500, 500);
  inv.set_visible(0, false);
  inv.set_visible(1, false);
  inv.set_visible(2, false);
  // Six limits in raw counts make five intervals, each including both its ends. 1000 is the last
  // limit and so counts once.
  const TAxisBins5 iv = CountHistogramIntervals(h.db, AccWalkOf(h.db, h.Range(0, 10)), {0, 200, 400, 600, 800, 1000});
  // Unlike the bins above, zero counts here, as it lies on the first limit: Z has two zeros in
  // interval 1, and Y has one there beside its 3.50 g in interval 2.
  const TAxisBins5 ivExpected = {{{1, 1, 0, 0, 1}, {1, 1, 0, 0, 0}, {2, 0, 0, 0, 0}}};
  EXPECT_EQ(iv, ivExpected);
}

TEST(ReportWalksTest, ActiveFilterSkipsEventsThatDoNotPass) {
  Store s;
  AddAcc(s.Row(1), 50, 0, 0, 10);
  AddAcc(s.Row(2), 400, 0, 0, 10);
  TAccFilter f;
  f.SetValues(1000, 100, 0, 1000, 100, 0, 1000, 100, 0);  // 1.00 .. 10.00 g on every axis
  TAccWalk walk = AccWalkOf(s.db, s.Range(0, 10));
  // The walk holds only a pointer, so the filter must live as long as the walk is used.
  walk.filter = &f;
  THiAccList top;
  CollectTopEvents(s.db, walk, top);
  ASSERT_EQ(top.Count(), 1);
  // The 4.00 g event passes although its Y and Z are zero and lie below the lower limit.
  EXPECT_DOUBLE_EQ(top.GetItem(0)->X, 4.0);
  // Without the filter the 0.50 g event would be counted in bin 0, so the histogram must apply the
  // same filter as the list.
  EXPECT_EQ(CountHistogramBins(s.db, walk, 10)[0][0], 0);
}

TEST(ReportWalksTest, NoMaximumGStatedMeansTenG) {
  TTRDataDB db;
  EXPECT_EQ(ReportMaxG(db), 10);
  // An empty range will do, since only the divisor is looked at and that comes from the store.
  EXPECT_EQ(AccWalkOf(db, {}).divisor, db.GetARF() / 100.0);
}

TEST(ReportWalksTest, HistogramScaleSteps) {
  struct Case {
    int largest;
    // The scale ends at labelStep * steps, which must reach the largest count: 10000 still fits
    // 1000 * 10, while 10001 needs steps of 10000.
    int labelStep, steps;
    // The height of 290 pixels over the end of the scale: for 21 that is 5 * 10 = 50, so 5.8
    // pixels per count.
    double perCount;
    // Whole pixels between two labels, cut down: 14.5 becomes 14.
    int perStep;
  } cases[] = {
      {0, 1, 1, 290, 290},        // nothing counted: one step 0 .. 1, no bars
      {20, 1, 20, 14.5, 14},
      {21, 5, 10, 5.8, 29},
      {9999, 1000, 10, 0.029, 29},
      {10000, 1000, 10, 0.029, 29},
      {10001, 10000, 10, 0.0029, 29},
  };
  for (const Case& c : cases) {
    const THistogramScale s = HistogramScale(c.largest, 290);
    EXPECT_EQ(s.labelStep, c.labelStep) << c.largest;
    EXPECT_EQ(s.steps, c.steps) << c.largest;
    EXPECT_DOUBLE_EQ(s.pixelsPerCount, c.perCount) << c.largest;
    EXPECT_EQ(s.pixelsPerStep, c.perStep) << c.largest;
  }
}

}  // namespace
}  // namespace tavrilon
