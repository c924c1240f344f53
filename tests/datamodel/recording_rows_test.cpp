// Rows and row values: attaching values, per-row value lookups, the humidity
// setter, the winner rules of the extreme-value searches and the discarding of
// rows the store does not accept.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "datamodel/recording/data_entry.h"
#include "datamodel/recording/tr_data_db.h"
#include <algorithm>

#include "recording_fixture.h"

namespace tavrilon::test {
namespace {

// TDateTime counts days, so a whole number is midnight and a time of day is added as a fraction.
constexpr TDateTime kT0 = 45352.0;  // 2024-03-01
constexpr TDateTime kMinute = 1.0 / 1440;

// Rows come into being through FindEntry, values through the row's Add calls. The first value of a
// kind in a row counts how many more follow it; each further one holds its own place as a negative
// number. With two values that gives 1 and -1, with three 2, -1 and -2.
TEST(RecordingRows, FurtherValuesOfAKindAreCountedAsDoubles) {
  ScopedSettings settings;
  TTRDataDB db;
  TDataEntry row = db.FindEntry(kT0, true, 0);
  TTemperatureEntry a = row.AddTemperatureEntry();
  TTemperatureEntry b = row.AddTemperatureEntry();
  a.set_temp(215);
  b.set_temp(240);
  row.AddMoistEntry().SetMoist(455);
  EXPECT_EQ(a.Doubles(), 1);
  EXPECT_EQ(b.Doubles(), -1);
  EXPECT_EQ(row.MaxDoubles(), 1);
  // Valid is a set of kinds, so the second temperature adds nothing to it.
  EXPECT_EQ(row.Valid(), DS(TValidTypes::dsTEMP, TValidTypes::dsMOIST));
  // The sub-th value, clamped to the row's last one; nil for an absent kind.
  EXPECT_EQ(row.GetTemperatureEntry(0).temp(), 215);
  // The row's last temperature has index 1, so asking for 5 is answered with that one.
  EXPECT_EQ(row.GetTemperatureEntry(5).temp(), 240);
  EXPECT_FALSE(row.GetAccEntry(0));
  // A third one is -2; the chain runs across rows.
  TTemperatureEntry c = row.AddTemperatureEntry();
  EXPECT_EQ(c.Doubles(), -2);
  EXPECT_EQ(a.Doubles(), 2);
  TDataEntry next = db.FindEntry(kT0 + kMinute, true, 0);
  TTemperatureEntry d = next.AddTemperatureEntry();
  // Each kind has its own chain: the humidity value added between b and c does not show up in it,
  // and the last temperature of one row is linked directly to the first of the next.
  EXPECT_EQ(c.GetNext(), TEntry(d));
  EXPECT_EQ(d.GetPrev(), TEntry(c));
  EXPECT_EQ(d.GetEntry(), next);
  EXPECT_EQ(row.Next(), next);
  EXPECT_FALSE(next.Next());
}

// Records of one time stamp all go to one row, however many there are.
TEST(RecordingRows, ManyValuesAtOneTime) {
  ScopedSettings settings;
  TTRDataDB db;
  TDataEntry row = db.FindEntry(kT0, true, 0);
  // 300 is more than a byte can count, so a counter that narrow would wrap here.
  for (int i = 0; i < 300; ++i) row.AddTemperatureEntry().set_temp(static_cast<int16_t>(i));
  EXPECT_EQ(row.MaxDoubles(), 299);
  EXPECT_EQ(row.GetTemperatureEntry(0).Doubles(), 299);
  EXPECT_EQ(row.GetTemperatureEntry(299).Doubles(), -299);
  EXPECT_EQ(row.GetTemperatureEntry(299).temp(), 299);
  std::string csv;
  TRowTextWriter writer(db.Rows(), nullptr);
  writer.AppendExport(0, csv);
  // The export writes one line per value, not per row: MaxDoubles() is 299, so the single row
  // gives 299 + 1 lines.
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 300);
}

TEST(RecordingRows, AValueAddedToAnEarlierRowStaysWithThatRow) {
  ScopedSettings settings;
  TTRDataDB db;
  TDataEntry r0 = db.FindEntry(kT0, true, 0);
  r0.AddTemperatureEntry().set_temp(1);
  db.FindEntry(kT0 + kMinute, true, 0).AddTemperatureEntry().set_temp(2);
  // The temperatures are added in the order 1, 2, 3, with 2 in the later row. The 3 must still be
  // placed directly behind the 1, otherwise the lookups by position in either row would find the
  // wrong value.
  db.FindEntry(kT0, true, 0).AddTemperatureEntry().set_temp(3);
  EXPECT_EQ(r0.MaxDoubles(), 1);
  EXPECT_EQ(r0.GetTemperatureEntry(1).temp(), 3);
  EXPECT_EQ(r0.GetTemperatureEntry(1).Doubles(), -1);
  EXPECT_EQ(db.GetEntry(1).GetTemperatureEntry(0).temp(), 2);
}

TEST(RecordingRows, EntryAnswersTheFirstKindByPriorityWhenAllArePresent) {
  ScopedSettings settings;
  TTRDataDB db;
  TDataEntry row = db.FindEntry(kT0, true, 0);
  row.AddTemperatureEntry();
  row.AddPressureEntry();
  row.AddExtraEntry("Ehello");
  // The temperature was added first, yet the pressure is answered: the order comes from the kinds,
  // not from the order of the Add calls.
  EXPECT_EQ(row.Entry(DS(TValidTypes::dsTEMP, TValidTypes::dsPRESSURE)).Kind(), TValidTypes::dsPRESSURE);
  EXPECT_EQ(row.Entry(DS(TValidTypes::dsEXTRA)).Kind(), TValidTypes::dsEXTRA);
  // The row does hold a temperature, but one missing kind is enough for nil.
  EXPECT_FALSE(row.Entry(DS(TValidTypes::dsTEMP, TValidTypes::dsACC)));
  EXPECT_FALSE(row.Entry(DS(TValidTypes::dsERROR)));  // present, but no values of its own
  EXPECT_TRUE(row.Valid() & DS(TValidTypes::dsERROR));
  // Error() and Pos() keep these values although the row carries the error mark, so the mark has
  // to be read from Valid().
  EXPECT_EQ(row.GetExtraEntry().Error(), 0);
  EXPECT_EQ(row.GetExtraEntry().Pos(), -1);
}

// A full reading is 1000. With clamping on and raw values off, values are brought into 0..1000,
// and a full reading whose predecessor is exactly 0 becomes 0. After a 10 the 1000 stays. 1200
// after 0 also ends as 0, not 1000. Raw mode keeps the full reading even after 0, and without
// clamping 1200 passes unchanged.
TEST(RecordingRows, HumiditySetterClampsAndDropsAFullReadingAfterZero) {
  struct Case {
    bool clamp, raw;
    int16_t previous, value, expected;
  };
  const Case cases[] = {
      {true, false, 0, 1000, 0},     {true, false, 10, 1000, 1000}, {true, false, 500, 1200, 1000},
      {true, false, 0, 1200, 0},     {true, false, 500, -5, 0},     {true, true, 0, 1000, 1000},
      {false, false, 0, 1000, 1000}, {false, false, 0, 1200, 1200},
  };
  for (const Case& c : cases) {
    ScopedSettings settings;
    TTRSettings::ClampRh = c.clamp;
    TTRSettings::RawRh = c.raw;
    // A new store for each case, so that the previous value in the chain is the one set on the
    // next line and not a leftover of the case before.
    TTRDataDB db;
    db.FindEntry(kT0, true, 0).AddMoistEntry().SetMoist(c.previous);
    // The predecessor lies in another row, so the setter has to look back along the humidity
    // chain, not just within its own row.
    TMoistEntry m = db.FindEntry(kT0 + kMinute, true, 0).AddMoistEntry();
    m.SetMoist(c.value);
    EXPECT_EQ(m.Moist(), c.expected) << c.clamp << c.raw << " " << c.previous << " " << c.value;
  }
}

// Winner rules of FindMax/FindMin for each kind.
TEST(RecordingRows, WinnerRules) {
  ScopedSettings settings;
  TTRDataDB db;
  TDataEntry r0 = db.FindEntry(kT0, true, 0), r1 = db.FindEntry(kT0 + kMinute, true, 0);
  TTemperatureEntry t0 = r0.AddTemperatureEntry(), t1 = r1.AddTemperatureEntry();
  TEntryCompare opt;
  auto temps = [&](int16_t a, int16_t b) { t0.set_temp(a), t1.set_temp(b); };
  // t0 is in the earlier row and t1 in the later one; the entry GetMax or GetMin is called on
  // defends its place against the one passed in.
  temps(20, 20);
  EXPECT_EQ(t0.GetMax(t1, &opt), TEntry(t0)) << "equal values: the entry asked";
  temps(20, -30);
  EXPECT_EQ(t0.GetMax(t1, &opt), TEntry(t0));
  EXPECT_EQ(t0.GetMin(t1, &opt), TEntry(t1));
  opt.abs = true;
  EXPECT_EQ(t0.GetMax(t1, &opt), TEntry(t1)) << "-30 beats 20 by absolute value";
  EXPECT_EQ(t0.GetMax(t1, nullptr), TEntry(t0)) << "without a filter the entry asked";
  // Needed for the range checks below: by absolute value -30 beats 20 anyway, and t1 would win
  // even if the range were ignored.
  opt.abs = false;
  opt.ranged = true;
  // This is exactly the time of r1, so the lower bound has to be inclusive for t1 to count; r0
  // lies one minute before it.
  opt.range_from = kT0 + kMinute;
  opt.range_to = kT0 + 2 * kMinute;
  EXPECT_EQ(t0.GetMin(t1, &opt), TEntry(t1));
  EXPECT_EQ(t1.GetMax(t0, &opt), TEntry(t1)) << "out of range: not offered";
  EXPECT_FALSE(t0.GetMax(t0, &opt)) << "out of range itself: nil";

  // Acceleration: axis by `what`, durations below `exclude` do not count.
  TAccEntry a0 = r0.AddAccEntry(), a1 = r1.AddAccEntry();
  // Sets value and duration of X and Y and the length of the whole event; Z is left alone.
  auto acc = [](TAccEntry& a, int16_t x, int32_t xt, int16_t y, int32_t yt, int32_t len) {
    a.set_x(x), a.set_x_tid(xt), a.set_y(y), a.set_y_tid(yt), a.set_length(len);
  };
  acc(a0, 100, 20, 500, 20, 20);
  acc(a1, 300, 20, 50, 5, 20);
  TEntryCompare ax;
  // The values of `what` used here and in the store tests are 1 for X, 2 for Y and 4 for Z, which
  // is why 3 further down matches no axis and leaves the entry asked as the answer.
  ax.what = 1;
  EXPECT_EQ(a0.GetMax(a1, &ax), TEntry(a1));
  ax.what = 2;
  EXPECT_EQ(a0.GetMax(a1, &ax), TEntry(a0));
  EXPECT_EQ(a0.GetMin(a1, &ax), TEntry(a1));
  ax.exclude = 10;
  EXPECT_EQ(a0.GetMin(a1, &ax), TEntry(a0)) << "Y of a1 lasts 5 ms";
  ax.what = 3;
  EXPECT_EQ(a0.GetMax(a1, &ax), TEntry(a0)) << "no such axis";
  ax.what = 1;
  // Both events have a length of 20, so 21 rules them out as a whole, before the duration of an
  // axis matters.
  ax.exclude = 21;
  EXPECT_FALSE(a0.GetMax(a1, &ax)) << "both events shorter than exclude";
  acc(a0, 100, 5, 0, 0, 40);
  acc(a1, 50, 30, 0, 0, 40);
  // The X of a0 lasts 5 and may not win, but its value 100 still has to be beaten. For the maximum
  // the 50 of a1 does not beat it, so nobody wins; for the minimum 50 is below 100 and a1 wins.
  ax.exclude = 10;
  EXPECT_FALSE(a0.GetMax(a1, &ax)) << "own axis too short, the other smaller";
  EXPECT_EQ(a0.GetMin(a1, &ax), TEntry(a1));

  // Angles: 4384 compares X, 4640 Y, no range check.
  TAngleEntry g0 = r0.AddAngleEntry(), g1 = r1.AddAngleEntry();
  // X and Y are ordered in opposite ways in the two entries, so comparing the wrong axis would
  // turn each result around.
  g0.set_angles(10, 50, 0);
  g1.set_angles(20, 40, 0);
  TEntryCompare an;
  an.what = 4384;
  EXPECT_EQ(g0.GetMax(g1, &an), TEntry(g1));
  an.what = 4640;
  EXPECT_EQ(g0.GetMax(g1, &an), TEntry(g0));
  EXPECT_EQ(g0.GetMin(g1, &an), TEntry(g1));

  // Extra lines: the later one wins when its row holds the marks of this one.
  r0.AddExtraEntry("Tposition");
  r1.AddExtraEntry("info");
  TExtraEntry e0 = r0.GetExtraEntry(), e1 = r1.GetExtraEntry();
  EXPECT_EQ(e0.GetMax(e1, nullptr), TEntry(e0));
  // The winner here is in the earlier row: what counts is which entry is offered, not which row
  // comes later in time.
  EXPECT_EQ(e1.GetMax(e0, nullptr), TEntry(e0));
}

TEST(RecordingRows, ARejectedRowIsDiscardedWithAllItsValues) {
  ScopedSettings settings;
  TTRSettings::SkipTimeErrors = true;
  TTRDataDB db;
  db.FindEntry(kT0, true, 0).AddTemperatureEntry().set_temp(1);
  // Three days ahead of the clock. The row is refused, yet the caller gets a usable entry that
  // takes values like any other; Idx() of -1 is the sign that it is not among the stored rows.
  TDataEntry future = db.FindEntry(Now() + 3, true, 0);
  EXPECT_EQ(future.Idx(), -1);
  future.AddTemperatureEntry().set_temp(99);
  future.AddAccEntry();
  // The 99 is in the chain for the time being, next to the 1 of the first row.
  EXPECT_EQ(db.Rows().Temp().Count(), 2);
  // The next row search drops it: nothing of it stays in the chains.
  TDataEntry next = db.FindEntry(kT0 + kMinute, true, 0);
  next.AddTemperatureEntry().set_temp(2);
  EXPECT_EQ(db.Count(), 2);
  EXPECT_EQ(db.Rows().Temp().Count(), 2);
  EXPECT_EQ(db.Rows().Acc().Count(), 0);
  // The link must lead from the first row straight to the new one, as if the 99 had never been
  // between them.
  EXPECT_EQ(db.GetEntry(0).GetTemperatureEntry().GetNext(), TEntry(next.GetTemperatureEntry()));
  EXPECT_FALSE(next.GetTemperatureEntry().GetNext());
}

// A search over the whole recording picks what the pairwise offers pick (a
// range over everything takes their road): the first of equal extremes, by
// absolute value when asked, from the first row that holds the kind.
TEST(RecordingRows, WholeRecordingExtremesMatchTheOffers) {
  ScopedSettings settings;
  TTRDataDB db;
  // The search therefore cannot take its first candidate from row 0.
  db.FindEntry(kT0, true, db.Count()).AddAngleEntry();  // no scalars in the first row
  const int16_t values[] = {5, -40, 40, 12, -40, 40, 0, 7};
  for (int i = 0; i < 8; ++i) {
    TDataEntry r = db.FindEntry(kT0 + (i + 1) * kMinute, true, db.Count());
    r.AddTemperatureEntry().set_temp(values[i]);
    // Only every second row gets a pressure, here -40, 0, 5 and 40, so the chain has fewer values
    // than there are rows, and by absolute value the maximum is a tie.
    if (i % 2) r.AddPressureEntry().SetPressure(values[(i + 3) % 8]);
    // The humidities run from 260 to 340, well inside the limits of the setter, and both extremes
    // occur twice.
    r.AddMoistEntry().SetMoist(static_cast<int16_t>(300 + values[(i + 5) % 8]));
  }
  for (const TValidTypes kind : {TValidTypes::dsTEMP, TValidTypes::dsMOIST, TValidTypes::dsPRESSURE})
    for (const bool useAbs : {false, true})
      for (const bool max : {false, true}) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(kind) << " abs " << useAbs << " max " << max);
        TEntryCompare whole;
        whole.abs = useAbs;
        TEntryCompare everything = whole;
        everything.ranged = true;
        // One day to either side of kT0 covers all rows, which span eight minutes. The range
        // excludes nothing and serves only to force the pairwise comparison.
        everything.range_from = kT0 - 1;
        everything.range_to = kT0 + 1;
        const TEntry found = max ? db.FindMax(DS(kind), &whole) : db.FindMin(DS(kind), &whole);
        const TEntry offered = max ? db.FindMax(DS(kind), &everything) : db.FindMin(DS(kind), &everything);
        // Two nil answers would be equal as well, so the comparison below means something only
        // once a value was found.
        ASSERT_TRUE(found);
        EXPECT_EQ(found, offered);
      }
  TEntryCompare absolute;
  absolute.abs = true;
  // Index() counts within the temperatures: the value is the second temperature, though it sits in
  // row 2.
  EXPECT_EQ(db.FindMax(DS(TValidTypes::dsTEMP), &absolute).Index(), 1) << "-40, the first of four at 40";
  EXPECT_EQ(db.FindMin(DS(TValidTypes::dsTEMP), &absolute).Index(), 6);
}

TEST(RecordingRows, AccelerationDurationsDoNotWrap) {
  ScopedSettings settings;
  TTRDataDB db;
  TAccEntry a = db.FindEntry(kT0, true, 0).AddAccEntry();
  // In a signed 16-bit field 40000 would come back as -25536, and the 65535 below as -1.
  a.set_length(40000);
  a.set_z_tid(65535);
  EXPECT_EQ(a.length(), 40000);
  EXPECT_EQ(a.z_tid(), 65535);
}

TEST(RecordingRows, InvalidTimestampIsAnError) {
  ScopedSettings settings;
  TTRDataDB db;
  EXPECT_THROW(db.FindEntry(0, true, 0), EAssertionFailed);
  // The same call with time 0 is now accepted and gives a row.
  TTRSettings::IgnoreTimeErrors = true;
  EXPECT_TRUE(db.FindEntry(0, true, 0));
}

TEST(RecordingRows, CommentEntryGeometry) {
  TCommentEntry c;
  EXPECT_DOUBLE_EQ(c.rX(), 0.1);
  EXPECT_DOUBLE_EQ(c.rY(), -0.1);
  c.SetPos({100, 100});
  // The offset is kept as a share of the print area: 200 / 800 and -150 / 600 are 0.25 and -0.25,
  // which become 2.5 and -2.5 pixels once the area is 10 by 10.
  c.SetdX(200);  // of 800
  c.SetdY(-150);  // of 600
  c.SetPrintArea({10, 10});
  EXPECT_EQ(c.DPos(), (TPoint{102, 98}));  // 2.5 rounds to 2, -2.5 to -2
  EXPECT_EQ(c.ToString(), "COMMENT: ");
  // Offsets read from a remark file may be anything: the label stays a pixel
  // within +-kCoordLimit.
  const struct {
    double rX, rY;
    TPoint dpos;
  } offsets[] = {
      {1e300, -1e300, {kCoordLimit, 100 - kCoordLimit}},
      {3e6, -3e6, {kCoordLimit, 100 - kCoordLimit}},
      {std::nan(""), std::numeric_limits<double>::infinity(), {100, kCoordLimit}},
      {0.5, -0.25, {100 + 400, 100 - 150}},
  };
  // The offset is limited first and the sum with the position 100 again: 100 + kCoordLimit is cut
  // to kCoordLimit, while 100 - kCoordLimit is within bounds and stays. 3e6 of 800 is 2.4e9, too
  // much for a 32-bit int. NaN counts as no offset.
  for (const auto& o : offsets) {
    c.SetrX(o.rX);
    c.SetrY(o.rY);
    c.SetPrintArea({800, 600});
    EXPECT_EQ(c.DPos(), o.dpos) << o.rX << " " << o.rY;
  }
}

}  // namespace
}  // namespace tavrilon::test
