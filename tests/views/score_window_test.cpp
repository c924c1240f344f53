// The values window: values at the cursor, filtered key steps, exclusion
// level, GPS texts, the map and the external map command, extremes and the
// time labels that locate the cursor.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "foundation/date_time.h"
#include "foundation/settings_registry.h"
#include "dialogs_test_support.h"
#include "graph_fixtures.h"
#include "score_map_fake.h"
#include "scripted_user_interaction.h"
#include "test_support.h"
#include "views/score/score_logic.h"
#include "views/score/tr_score_frm.h"

namespace tavrilon {
namespace {

using test::AddAcc;
using test::AddRow;
using test::kMinute;
using test::kT0;

// One set of scales serves the whole fixture: the tests read temperature, humidity, acceleration
// and GPS texts, and none of them sets scales of its own.
constexpr TScales kAll{TScaleItem::fsRh,   TScaleItem::fsTemp,  TScaleItem::fsAccX,  TScaleItem::fsAccY,
                       TScaleItem::fsAccZ, TScaleItem::fsTilt,  TScaleItem::fsGPS,   TScaleItem::fsAngle,
                       TScaleItem::fsExtSw, TScaleItem::fsPressure};

// Each test gets an empty recording, a filter list and a window that uses both. A test adds its
// rows to db_, calls Bind() and then moves the cursor; what the window asks of its map is read
// back through map_.
class ScoreWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    frm_ = std::make_unique<TTRScoreFrm>(&filters_);
    // The raw pointer is taken before the move, because the unique_ptr is empty afterwards. The
    // window then owns the fake, so map_ may be used only while frm_ lives and keeps this map.
    auto map = std::make_unique<test::FakeScoreMap>();
    map_ = map.get();
    frm_->SetScoreMap(std::move(map));
    frm_->SetScales(kAll);
  }
  // Passes the recording's own factor along with it, so that a raw value of 5 * GetARF() reads "5
  // G" in the labels.
  void Bind() {
    frm_->SetDb(&db_);
    frm_->SetGScaleFact(db_.GetARF());
  }
  QString Text(const char* label) const { return frm_->Label(label)->text(); }

  // The order of these members matters: they are destroyed from the last to the first, so the
  // window goes before the filters and the recording it was given pointers to.
  TTRDataDB db_;
  TAccFilterList filters_{4};
  std::unique_ptr<TTRScoreFrm> frm_;
  test::FakeScoreMap* map_ = nullptr;
};

TEST_F(ScoreWindow, FilteredStepsLandOnTheNextPassingEvent) {
  const int arf = db_.GetARF();
  // Events of 1 G, 1 G, 5 G, 1 G, 6 G; the filter passes 2 G and more.
  const double g[] = {1, 1, 5, 1, 6};
  for (int i = 0; i < 5; ++i) {
    TDataEntry row = AddRow(db_, kT0 + i * kMinute);
    // The product must fit in 16 bits: with 6 G as the largest event, the factor may be at most
    // 5461.
    const auto v = static_cast<int16_t>(g[i] * arf);
    AddAcc(row, v, v, v, 30);
  }
  Bind();
  // The same three numbers are given three times, matching the events, which carry one value on
  // all three axes.
  filters_.GetFilter(0).SetValues(1000, 200, 0, 1000, 200, 0, 1000, 200, 0);
  filters_.SetActiveFilterIndex(0);
  std::vector<TDateTime> cursor;
  frm_->SetVerticalLine = [&](TDateTime t) { cursor.push_back(t); };
  // Starts on the 5 G event at minute 2. Right passes over minute 3 (1 G) and lands on minute 4 (6
  // G); Left passes over it again on the way back.
  frm_->SetCurrentTime(kT0 + 2 * kMinute);
  QTest::keyClick(frm_->Pages(), Qt::Key_Right);
  EXPECT_DOUBLE_EQ(frm_->CurrentTime(), kT0 + 4 * kMinute) << "the 1 G event is skipped";
  QTest::keyClick(frm_->Pages(), Qt::Key_Down);  // Down is Right
  EXPECT_DOUBLE_EQ(frm_->CurrentTime(), kT0 + 4 * kMinute) << "no row after the last";
  QTest::keyClick(frm_->Pages(), Qt::Key_Left);
  EXPECT_DOUBLE_EQ(frm_->CurrentTime(), kT0 + 2 * kMinute);
  // The two calls come from Right and Left. SetCurrentTime, although the callback was already in
  // place, and the Down that found no row add none.
  ASSERT_EQ(cursor.size(), 2u);
  EXPECT_DOUBLE_EQ(cursor.back(), kT0 + 2 * kMinute) << "the graph cursor follows";
  EXPECT_EQ(Text("AccX"), "5 G");
  test::SaveScreenshot(*frm_, "score_values_page");
  // Without the filter every row is a step.
  filters_.SetActiveFilterIndex(-1);
  // From minute 2 this reaches minute 3, the very event that Right skipped while the filter was
  // active.
  frm_->StepForward();
  EXPECT_DOUBLE_EQ(frm_->CurrentTime(), kT0 + 3 * kMinute);
}

// The 15 ms event is shown first, so the empty texts can only come from the level of 20. The
// cursor is not set again: changing the level must refresh the labels by itself.
TEST_F(ScoreWindow, EventsShorterThanTheExclusionLevelShowNoValues) {
  TDataEntry row = AddRow(db_, kT0);
  AddAcc(row, 300, 300, 300, 15);
  Bind();
  frm_->SetCurrentTime(kT0);
  EXPECT_EQ(Text("DurationLbl"), "15 ms");
  frm_->SetExclusionLevel(20);
  EXPECT_EQ(Text("DurationLbl"), "");
  EXPECT_EQ(Text("AccX"), "");
}

TEST_F(ScoreWindow, ErrorLinesAndGpsPositions) {
  // The last two lines differ only in the comma after N. Without it the line gives no position, so
  // the map button stays disabled, yet no error is shown either.
  struct Case {
    const char* line;
    const char* errors;
    bool mapButton;
  } cases[] = {
      {"EGPSlock$", "GPS failed to acquire a valid position", false},
      {"EGPSnofix", "GPS Error: EGPSnofix", false},
      {"EGSMnet", "GSM Error: EGSMnet", false},
      {"T2024-03-01 08:00:00  080000 5740.1234N,01158.5678E,$S12.5;", "", true},
      {"T2024-03-01 08:00:00  080000 5740.1234N 01158.5678E,$S12.5;", "", false},  // no "N,"
  };
  for (const Case& c : cases) {
    TTRDataDB db;
    AddRow(db, kT0).AddExtraEntry(c.line);
    frm_->SetDb(&db);
    // Goes to another time first, so that setting kT0 is a change even if the previous case left
    // the cursor there.
    frm_->SetCurrentTime(kT0 + 1);
    frm_->SetCurrentTime(kT0);
    EXPECT_EQ(Text("lblGGErrors").toStdString(), c.errors) << c.line;
    EXPECT_EQ(frm_->ShowMapButton()->isEnabled(), c.mapButton) << c.line;
    // The recording lives only for this turn of the loop while the window lives on, so it is
    // detached before it is destroyed.
    frm_->SetDb(nullptr);
  }
}

// Positions are degrees and minutes: 5730.0000S is 57 + 30/60 = 57.5, negative for south, and
// 01115.0000W is 11 + 15/60 = 11.25, negative for west.
TEST_F(ScoreWindow, MapPositionsAndTheExternalCommand) {
  TDataEntry row = AddRow(db_, kT0);
  row.AddExtraEntry("T2024-03-01 08:00:00  080000 5730.0000S,01115.0000W,$S3.0;");
  // Has the marks of a position but no numbers. This must hide the map, unlike the next row, which
  // has no GPS text at all and gives the default centre.
  AddRow(db_, kT0 + kMinute).AddExtraEntry("TbadN,E,");
  AddRow(db_, kT0 + 2 * kMinute).AddTemperatureEntry().set_temp(100);
  Bind();
  frm_->SetCurrentTime(kT0);
  frm_->UpdateMap(true);
  ASSERT_FALSE(map_->calls.empty());
  EXPECT_NEAR(map_->calls.back().lat, -57.5, 1e-9);
  EXPECT_NEAR(map_->calls.back().lon, -11.25, 1e-9);
  EXPECT_TRUE(map_->calls.back().setZoom);
  frm_->SetCurrentTime(kT0 + kMinute);  // a text that does not read
  frm_->UpdateMap(false);
  EXPECT_TRUE(map_->LastHides());
  frm_->SetCurrentTime(kT0 + 2 * kMinute);  // no position
  frm_->UpdateMap(false);
  EXPECT_TRUE(map_->LastAtDefaultCentre());

  // "Position on map" with the external program: split arguments, "." decimals.
  auto reg = SettingsRegistry();
  ASSERT_TRUE(reg);
  reg->SetSettings("GPSExternal", true, "\\Properties\\Misc");
  reg->SetSettings("GPSMapCommand", "/opt/maps/show --lat=%f --lon %.4f", "\\Properties\\Misc");
  QString program;
  QStringList args;
  // Replaces the start of the process, so nothing is run and the split command can be compared.
  frm_->StartProcess = [&](const QString& p, const QStringList& a) {
    program = p;
    args = a;
    return true;
  };
  frm_->SetCurrentTime(kT0);
  frm_->ShowPosition();
  EXPECT_EQ(program, "/opt/maps/show");
  // A plain %f gives two decimals, while an explicit precision such as %.4f is kept.
  EXPECT_EQ(args, (QStringList{"--lat=-57.50", "--lon", "-11.2500"}));
  // A command that cannot start is reported.
  test::ScopedDialogs dialogs;
  frm_->StartProcess = [](const QString&, const QStringList&) { return false; };
  frm_->ShowPosition();
  ASSERT_EQ(dialogs->Texts().size(), 1u);
  // Only the start of the message is compared; the reason after it is left open.
  EXPECT_EQ(dialogs->Texts()[0].rfind("Failed to execute GPS map command, error: ", 0), 0u);
  // The settings outlive the window, so the external program is switched off again for the tests
  // that follow.
  reg->SetSettings("GPSExternal", false, "\\Properties\\Misc");
}

TEST_F(ScoreWindow, TheExternalMapProgramStartsWithSplitArguments) {
  // A stand-in program that writes its arguments, one a line.
  const std::string dir = test::MakeTempDir("gps");
  const std::string script = dir + "/show-map", out = dir + "/args.txt";
  {
    // The block closes the stream, so the script is completely written before it is started.
    std::ofstream f(script);
    // The script writes under a temporary name and renames it at the end. The wait below looks
    // only for the final name, so it cannot read a half-written file.
    f << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > " << out << ".tmp && mv " << out << ".tmp " << out
      << "\n";
  }
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  AddRow(db_, kT0).AddExtraEntry("T2024-03-01 08:00:00  080000 4530.0000N,00945.0000W,$S3.0;");
  Bind();
  frm_->SetCurrentTime(kT0);
  auto reg = SettingsRegistry();
  reg->SetSettings("GPSExternal", true, "\\Properties\\Misc");
  reg->SetSettings("GPSMapCommand", script + " %f %f", "\\Properties\\Misc");
  frm_->ShowPosition();
  reg->SetSettings("GPSExternal", false, "\\Properties\\Misc");
  ASSERT_TRUE(test::WaitUntil([&] { return std::filesystem::exists(out); }));
  std::ifstream in(out);
  std::string lat, lon;
  std::getline(in, lat);
  std::getline(in, lon);
  EXPECT_EQ(lat, "45.50");
  EXPECT_EQ(lon, "-9.75") << "west is negative";
}

// The expected texts fix that the split is at spaces, so a command without one has no arguments,
// and that a comma between two values comes out as a dot.
TEST_F(ScoreWindow, MapCommandLineTable) {
  struct Case {
    const char* command;
    const char* program;
    std::vector<std::string> args;
  } cases[] = {
      {"viewer %f %f", "viewer", {"1.50", "-2.25"}},
      {"viewer geo:%f,%f", "viewer", {"geo:1.50.-2.25"}},
      {"https://maps.example/?q=%f,%f", "https://maps.example/?q=1.50.-2.25", {}},
  };
  for (const Case& c : cases) {
    const TGpsMapCommand m = GpsMapCommandLine(c.command, 1.5, -2.25);
    EXPECT_EQ(m.program, c.program) << c.command;
    EXPECT_EQ(m.arguments, c.args) << c.command;
  }
  EXPECT_ANY_THROW(GpsMapCommandLine("viewer %d", 1.5, 2.5));
}

TEST_F(ScoreWindow, MaxPageLabelsLocateTheirOwnTime) {
  for (int i = 0; i < 4; ++i) AddRow(db_, kT0 + i * kMinute).AddTemperatureEntry().set_temp(int16_t(100 + i * 50));
  Bind();
  // Checked before any event is processed; the wait that follows lets the pending event run.
  EXPECT_TRUE(frm_->MaxPagePending()) << "the extremes come in an event of their own";
  ASSERT_TRUE(test::WaitUntil([&] { return !frm_->MaxPagePending(); }));
  EXPECT_FALSE(Text("TempMax").isEmpty());
  TScoreTimeLabel* label = frm_->TimeLabel("TimeLblTempMax");
  ASSERT_TRUE(label->HasTime());
  EXPECT_TRUE(label->text().contains("(")) << "the text carries the day name";
  TDateTime located = 0;
  frm_->LocateTime = [&](TDateTime t, int) { located = t; };
  QTest::mouseDClick(label, Qt::LeftButton);
  // Temperatures rise 100, 150, 200, 250, so the maximum belongs to the row at minute 3.
  EXPECT_DOUBLE_EQ(located, kT0 + 3 * kMinute);
  frm_->Pages()->setCurrentIndex(2);
  test::SaveScreenshot(*frm_, "score_max_page");
}

// Each time text names its own day of the week: the long name for the cursor,
// the short name on the extremes page.
TEST_F(ScoreWindow, TimeTextsNameTheDayOfTheWeek) {
  // The last two times are one minute apart across midnight, so a day name taken from a rounded
  // time would be wrong. Monday's value is neither lowest nor highest, so its short name is null
  // and not read.
  struct Case {
    TDateTime t;
    int16_t temp;
    const char *longName, *shortName;
  } cases[] = {
      {EncodeDateTime(2024, 2, 29, 12, 0, 0, 0), 100, "(Thursday)", "(Thu)"},  // the lowest
      {EncodeDateTime(2024, 3, 3, 23, 59, 0, 0), 300, "(Sunday)", "(Sun)"},    // the highest
      {EncodeDateTime(2024, 3, 4, 0, 0, 0, 0), 200, "(Monday)", nullptr},
  };
  for (const Case& c : cases) AddRow(db_, c.t).AddTemperatureEntry().set_temp(c.temp);
  Bind();
  // The English day names are expected under each of these locales.
  for (const char* locale : test::kTestLocales) {
    test::ScopedLocale scoped(locale);
    for (const Case& c : cases) {
      frm_->SetCurrentTime(c.t);
      const QString text = frm_->TimeLabel("TimeLbl")->text();
      EXPECT_TRUE(text.endsWith(c.longName)) << locale << ": " << text.toStdString();
    }
  }
  ASSERT_TRUE(test::WaitUntil([&] { return !frm_->MaxPagePending(); }));
  EXPECT_TRUE(frm_->TimeLabel("TimeLblTempMin")->text().endsWith(cases[0].shortName))
      << frm_->TimeLabel("TimeLblTempMin")->text().toStdString();
  EXPECT_TRUE(frm_->TimeLabel("TimeLblTempMax")->text().endsWith(cases[1].shortName))
      << frm_->TimeLabel("TimeLblTempMax")->text().toStdString();
}

TEST_F(ScoreWindow, NearValuesTakeEachKindFromItsClosestRow) {
  AddRow(db_, kT0).AddTemperatureEntry().set_temp(215);
  AddRow(db_, kT0 + 10 * kMinute).AddMoistEntry().SetMoist(455);
  Bind();
  // The cursor is one minute from the humidity row and nine from the temperature row. Near values
  // must therefore reach past the closest row for the temperature.
  frm_->SetCurrentTime(kT0 + 9 * kMinute);
  EXPECT_TRUE(Text("TempLbl").isEmpty()) << "the closest row has no temperature";
  frm_->SetUseNearValues(true);
  EXPECT_TRUE(Text("TempLbl").startsWith("21"));
  EXPECT_FALSE(Text("RhLbl").isEmpty());
}

TEST_F(ScoreWindow, HidingHidesTheCursorAndTheMapAndClosingOnlyHides) {
  AddRow(db_, kT0).AddExtraEntry("T2024-03-01 08:00:00  080000 5730.0000N,01115.0000E,$S3.0;");
  Bind();
  frm_->SetCurrentTime(kT0);
  ASSERT_TRUE(frm_->isVisible()) << "a cursor time shows the window";
  // Puts a real position last in the fake's calls, so the hide found at the end must come from
  // closing the window.
  frm_->UpdateMap(true);
  // Starts as true, so that false at the end proves the callback ran.
  bool cursorShown = true;
  frm_->SetVerticalVisible = [&](bool on) { cursorShown = on; };
  frm_->close();  // refused: the window only hides
  EXPECT_FALSE(frm_->isVisible());
  EXPECT_FALSE(cursorShown);
  EXPECT_TRUE(map_->LastHides());
}

// Bind() is left out on purpose: the window has no recording here.
TEST_F(ScoreWindow, SettingTheTimeWithoutARecordingRaises) {
  EXPECT_ANY_THROW(frm_->SetCurrentTime(kT0));
}

}  // namespace
}  // namespace tavrilon
