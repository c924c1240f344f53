// The widget-free rules of the program shell: title, start page layout, open
// by extension, dialog folders, command line, port state lines and the splash
// schedule.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/shell/comm_state.h"
#include "app/shell/command_line.h"
#include "app/shell/file_dialog_state.h"
#include "app/shell/main_title.h"
#include "app/shell/open_by_ext.h"
#include "app/shell/splash_schedule.h"
#include "app/shell/start_page_layout.h"
#include "app/shell/version_resources.h"
#include "foundation/debug_output.h"

namespace tavrilon {
namespace {

// Parts are kept by index, so setting an index again replaces its text, and the title is put
// together from them in index order. An unset part below a set one still brings its separating
// blank, hence the two blanks in "T  (debug)".
TEST(ShellTitle, PartsAreJoinedWithSingleBlanksAsTheyStand) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, std::string>> sets;
    std::string expected;
  };
  const Case cases[] = {
      {"application and profile", {{0, "Tavrilon 5.9.11.19"}, {1, "Profile: Default"}},
       "Tavrilon 5.9.11.19 Profile: Default"},
      // A part holding blanks is not quoted and its blanks are not doubled.
      {"profile with a blank", {{0, "Tavrilon 5.9.11.19"}, {1, "Profile: My Profile"}},
       "Tavrilon 5.9.11.19 Profile: My Profile"},
      {"debug twice sets part 2 once",
       {{0, "Tavrilon 5.9.11.19"}, {1, "Profile: Default"}, {2, "(debug)"}, {2, "(debug)"}},
       "Tavrilon 5.9.11.19 Profile: Default (debug)"},
      {"a later part adds empty ones", {{0, "T"}, {2, "(debug)"}}, "T  (debug)"},
  };
  for (const auto& c : cases) {
    TTitleInfo title;
    for (const auto& [idx, value] : c.sets) title.Set(idx, value);
    EXPECT_EQ(title.Text(), c.expected) << c.name;
  }
  TTitleInfo title;
  title.Set(0, "A");
  title.Set(1, "B");
  title.Set(2, "(debug)");
  // Reset drops parts 1 and 2 as well as replacing part 0, and leaves no trailing blanks behind.
  title.Reset("A");
  EXPECT_EQ(title.Text(), "A") << "rebuilding the profiles starts the title anew";
  EXPECT_EQ(ApplicationTitle(), "Tavrilon 5.9.11.19");
}

TEST(ShellStartPage, TilesAt800x546GrowToTheirPictureAndLabel) {
  const auto tiles = StartPageLayout(QSize(800, 546), QSize(196, 192), 19);
  // Each tile starts 30 inside its quarter of the panel: 800 / 2 + 30 = 430 and 546 / 2 + 30 =
  // 303. The computed size leaves the same margin on both sides, 400 - 60 = 340 by 273 - 60 = 213.
  const QPoint origins[] = {{30, 30}, {430, 30}, {30, 303}, {430, 303}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(tiles[i].tile.topLeft(), origins[i]);
    // 340 x 213 computed, grown to the minimum height 192 + 19 + 2 * 15.
    EXPECT_EQ(tiles[i].tile.size(), QSize(340, 241));
    EXPECT_EQ(tiles[i].picture.top(), tiles[i].tile.top() + 15);
    // The picture is centred across the tile: half the tile width, 170, less half the picture
    // width, 98, puts it 72 from the left edge.
    EXPECT_EQ(tiles[i].picture.left(), tiles[i].tile.left() + 170 - 98);
    // The label starts right below the picture, 15 + 192 = 207 down, and spans the full tile
    // width.
    EXPECT_EQ(tiles[i].label.top(), tiles[i].tile.top() + 207);
    EXPECT_EQ(tiles[i].label.width(), 340);
    EXPECT_EQ(tiles[i].label.left(), tiles[i].tile.left());
  }
}

TEST(ShellStartPage, HalvesRoundToEvenAndSmallPanelsGrowTilesToTheMinimum) {
  struct Case {
    QSize panel;
    QSize tile;
    QPoint bottomRight;  // top-left of the bottom-right tile
  };
  // The corner is measured from the right and bottom panel edges with the computed size, before
  // any growth. For 801 x 547 the height is 274 - 60 = 214, so the top is 547 - 214 - 30 = 303
  // although the tile ends up 241 high. For 300 x 200 the computed size is 90 x 40, which puts the
  // corner at 180, 130.
  const Case cases[] = {
      // 801 / 2 = 400.5 -> 400, 547 / 2 = 273.5 -> 274 (halves to even).
      {{801, 547}, {340, 241}, {431, 547 - 214 - 30}},
      // 803 / 2 = 401.5 -> 402.
      {{803, 546}, {342, 241}, {431, 303}},
      // Too small for the pictures: minimum 196 + 30 wide, 241 high.
      {{300, 200}, {226, 241}, {300 - 90 - 30, 200 - 40 - 30}},
  };
  for (const auto& c : cases) {
    const auto tiles = StartPageLayout(c.panel, QSize(196, 192), 19);
    EXPECT_EQ(tiles[stReadStatus].tile.size(), c.tile) << c.panel.width() << "x" << c.panel.height();
    EXPECT_EQ(tiles[stReadStatus].tile.topLeft(), c.bottomRight) << c.panel.width() << "x" << c.panel.height();
  }
}

TEST(ShellOpenByExtension, ExtensionsAreComparedInUpperCase) {
  struct Case {
    const char* file;
    TOpenKind kind;
  };
  // Only the last extension of the file name counts: "trip.DAT.bak" is unknown despite its .DAT,
  // and the dot in "/data.dir/noext" belongs to the folder.
  const Case cases[] = {
      {"/data/trip.DAT", TOpenKind::okData},   {"/data/trip.dat", TOpenKind::okData},
      {"/data/setup.par", TOpenKind::okParameters}, {"/data/setup.INI", TOpenKind::okParameters},
      {"/data/setup.Tpf", TOpenKind::okParameters}, {"/data/status.sta", TOpenKind::okStatus},
      {"/data/notes.txt", TOpenKind::okUnknown},  {"/data.dir/noext", TOpenKind::okUnknown},
      {"/data/trip.DAT.bak", TOpenKind::okUnknown},
  };
  for (const auto& c : cases) EXPECT_EQ(OpenKindOf(c.file), c.kind) << c.file;
  EXPECT_EQ(CannotOpenText("/data/notes.txt"), "File /data/notes.txt can't be opened.");
}

TEST(ShellSaveDirs, FoldersFollowTheChosenFilesAndTheSaveNameGetsAnExtension) {
  struct Case {
    const char* name;
    std::string openFile;
    std::string saveFile;
    int saveIndex;
    bool open;
    std::string openDir, saveDir, saveName;
  };
  // With open set, the opened file's name and folder replace those of the save dialog. Without it,
  // the save name gets the extension of its filter index if it has none, and each dialog takes the
  // folder of its own file. An empty save name stays empty even at index 1, so no bare ".DAT"
  // appears.
  const Case cases[] = {
      {"open passes its name on", "/a/b/trip.DAT", "", 1, true, "/a/b", "/a/b", "/a/b/trip.DAT"},
      {"without open the save name stays", "/a/b/trip.DAT", "/c/out", 3, false, "/a/b", "/c", "/c/out.TXT"},
      {"index 1 adds .DAT", "", "/c/out", 1, false, "", "/c", "/c/out.DAT"},
      {"index 2 adds .INI", "", "/c/out", 2, false, "", "/c", "/c/out.INI"},
      {"index 4 adds .TPF", "", "/c/out", 4, false, "", "/c", "/c/out.TPF"},
      {"index 5 adds nothing", "", "/c/out", 5, false, "", "/c", "/c/out"},
      {"an extension stays", "", "/c/out.csv", 1, false, "", "/c", "/c/out.csv"},
      {"a dot in the folder is no extension", "", "/c.d/out", 1, false, "", "/c.d", "/c.d/out.DAT"},
      {"nothing chosen", "", "", 1, false, "", "", ""},
  };
  for (const auto& c : cases) {
    TFileDialogState openDlg, saveDlg;
    openDlg.fileName = c.openFile;
    saveDlg.fileName = c.saveFile;
    saveDlg.filterIndex = c.saveIndex;
    SaveDirs(openDlg, saveDlg, c.open);
    EXPECT_EQ(openDlg.initialDir, c.openDir) << c.name;
    EXPECT_EQ(saveDlg.initialDir, c.saveDir) << c.name;
    EXPECT_EQ(saveDlg.fileName, c.saveName) << c.name;
  }
}

TEST(ShellCommandLine, ExactDebugSwitchAndFilesInTheModeOfTheirTurn) {
  using K = TCommandLineStep::Kind;
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<TCommandLineStep> steps;
  };
  // The last member of a step is the debug mode in force at that point: a file before the switch
  // carries false, one after it true. A repeated switch still yields its own step.
  const Case cases[] = {
      {"no arguments", {}, {}},
      {"lower-case switch is a file", {"-debug"}, {{K::OpenFile, "-debug", false}}},
      {"file before and after", {"a.DAT", "-DEBUG", "b.DAT"},
       {{K::OpenFile, "a.DAT", false}, {K::EnableDebug, "", true}, {K::OpenFile, "b.DAT", true}}},
      {"switch twice", {"-DEBUG", "-DEBUG"}, {{K::EnableDebug, "", true}, {K::EnableDebug, "", true}}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseCommandLine(c.args), c.steps) << c.name;
}

// The files of the command line open one after another: the next open (and a
// debug switch after it) waits until the running one says it has ended, at
// once or later; an end reported twice starts nothing twice.
TEST(ShellCommandLine, FilesOpenOneAfterAnother) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool endAtOnce;  // the open ends inside the call (a synchronous load)
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"three bad files", {"missing.DAT", "empty.DAT", "bigtrunc.DAT"}, false,
       {"open missing.DAT", "end missing.DAT", "open empty.DAT", "end empty.DAT", "open bigtrunc.DAT",
        "end bigtrunc.DAT", "finished"}},
      {"debug switch waits for the file before it", {"a.DAT", "-DEBUG", "b.DAT"}, false,
       {"open a.DAT", "end a.DAT", "debug", "open b.DAT", "end b.DAT", "finished"}},
      {"synchronous ends", {"-DEBUG", "a.DAT", "b.DAT"}, true,
       {"debug", "open a.DAT", "end a.DAT", "open b.DAT", "end b.DAT", "finished"}},
      {"nothing to open", {}, false, {"finished"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> events;
    // Opens that have started but not ended, each with the callback that reports its end.
    std::vector<std::pair<std::string, std::function<void()>>> pending;
    // The steps and the callbacks passed here are temporaries that end with this statement, while
    // done is still called from the loop below. Whatever the later steps need must therefore be
    // kept alive beyond the call.
    RunCommandLine(
        ParseCommandLine(c.args),
        [&](const std::string& f, std::function<void()> done) {
          events.push_back("open " + f);
          if (c.endAtOnce) {
            // The end is recorded before done() because done() may start the next open at once,
            // and the events would then be in the wrong order.
            events.push_back("end " + f);
            done();
            done();
          } else {
            pending.emplace_back(f, std::move(done));
          }
        },
        [&] { events.push_back("debug"); }, [&] { events.push_back("finished"); });
    // The event loop: each open ends later, one at a time.
    while (!pending.empty()) {
      // Also catches a repeated end that starts something: with three files, a second done() for
      // the first must not open the third while the second is still pending.
      ASSERT_EQ(pending.size(), 1u) << "two opens at once";
      // The entry is moved out and erased before done() is called, because done() may append the
      // next open to the same vector. Erasing the front afterwards could hit the wrong entry.
      auto [f, done] = std::move(pending.front());
      pending.erase(pending.begin());
      events.push_back("end " + f);
      done();
      done();
    }
    EXPECT_EQ(events, c.events);
  }
}

TEST(ShellCommState, IndicatorColoursAndOneDebugLinePerChange) {
  using P = TVESerialPortStatus;
  using I = TStateIndicatorType;
  const std::pair<P, I> mapping[] = {{P::psAvailable, I::sitGreen},     {P::psBusy, I::sitRed},
                                     {P::psInvalidPort, I::sitYellow},  {P::psUnknownStatus, I::sitBlue},
                                     {P::psPortRemoved, I::sitOff}};
  for (auto [status, indicator] : mapping)
    EXPECT_EQ(VESerialPortStatusToStateIndicatorType(status), indicator) << static_cast<int>(status);

  std::vector<std::string> lines;
  // The sink takes only the lines about the state, so other debug output cannot upset the
  // comparison.
  ScopedDebugSink sink([&](std::string_view line) {
    if (line.find("Com State") != std::string_view::npos) lines.emplace_back(line);
  });
  // The switch outlives this test, so its old value is put back. The checks in between are EXPECT,
  // not ASSERT, since a failing ASSERT would return before the restore.
  const bool was = DebugOutputEnabled();
  SetDebugOutputEnabled(true);
  TCommStateIndicator state;
  // The return value tells whether the state changed. The indicator starts at Off, as the first
  // expected line shows; of the five calls three change it, and only those write a line.
  EXPECT_TRUE(state.SetCommState(I::sitGreen));
  EXPECT_TRUE(state.SetCommState(I::sitRed));
  EXPECT_FALSE(state.SetCommState(I::sitRed));
  EXPECT_FALSE(state.SetCommState(I::sitRed));
  EXPECT_TRUE(state.SetCommState(I::sitBlue));
  SetDebugOutputEnabled(was);
  EXPECT_EQ(lines, (std::vector<std::string>{"Com State change Off => Green", "Com State change Green => Red",
                                             "Com State change Red => Blue"}));
}

TEST(ShellSplash, ProgressRunsOnTheClockThenAlphaFallsBy3ToZeroAndCloses) {
  using namespace std::chrono;
  steady_clock::time_point now{};
  TSplashSchedule s([&] { return now; });
  // The argument is in seconds, while Maximum and Position count milliseconds.
  s.HideAfter(3);
  EXPECT_EQ(s.Alpha(), 255);
  EXPECT_EQ(s.Maximum(), 3000);
  now += milliseconds(1200);
  EXPECT_TRUE(s.Tick());
  EXPECT_EQ(s.Position(), 1200);
  EXPECT_EQ(s.Alpha(), 255) << "no fade while the progress runs";
  // The clock now stands at 6200 ms, well past the end, but Position stops at the maximum of 3000.
  // From here each tick lowers alpha without the clock moving.
  now += milliseconds(5000);
  std::vector<int> alphas;
  while (s.Tick()) alphas.push_back(s.Alpha());
  EXPECT_EQ(s.Position(), 3000);
  // From 252 down to 0 in steps of 3 makes 85 values, the last being 252 - 3 * 84 = 0. The tick
  // that closes returns false, so it ends the loop and adds no value. The count is asserted first
  // because the loop below would also pass on an empty list.
  ASSERT_EQ(alphas.size(), 85u);
  for (size_t i = 0; i < alphas.size(); ++i) EXPECT_EQ(alphas[i], 252 - 3 * static_cast<int>(i));
  EXPECT_TRUE(s.Closed());
  EXPECT_FALSE(s.Tick());

  // The three pictures take turns by the second modulo 3: 59 = 19 * 3 + 2 gives picture 2.
  const std::pair<int, int> pictures[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {4, 1}, {5, 2}, {59, 2}};
  for (auto [second, picture] : pictures) EXPECT_EQ(SplashPictureForSecond(second), picture) << second;
}

TEST(ShellVersion, TemplatesExpandFromTheGeneratedTable) {
  EXPECT_EQ(ExpandVersionTemplate("$(vrProductName) v$(vrFileVersion)"), "Tavrilon v5.9.11.19");
  // An unknown field expands to nothing and raises no error; the brackets show that the text
  // around it is kept.
  EXPECT_EQ(ExpandVersionTemplate("[$(vrNoSuchField)]"), "[]");
}

}  // namespace
}  // namespace tavrilon
