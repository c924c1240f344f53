/*
 * Checks small helpers for bits and rectangles, file deletion by base name, environment paths,
 * temporary files, broken pipes and the device status check. The plain tests call a helper and
 * compare its result, with directories and environment variables set up for the test. The broken
 * pipe test changes signal handling and ends its process, so its body runs as a death test in a
 * child. The status test is parameterised and queues the answers to modal questions before the
 * call that asks them, then compares the texts that were shown.
 */
#include "foundation/app_routines.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include <filesystem>
#include <set>
#include <fstream>

#include "foundation/exceptions.h"
#include "foundation/status_check.h"
#include "foundation/tr_settings.h"
#include "scripted_user_interaction.h"
#include "locale_zone.h"
#include "test_support.h"

namespace tavrilon {
namespace {

class StatusCheck : public test::LocaleZoneTest {};

TEST(AppRoutines, BitsRectanglesAndBytes) {
  // The last argument chooses between setting and clearing the mask: 0x00F0 gains 0x0F00 and
  // becomes 0x0FF0, while 0xFFFF loses 0x8001 and becomes 0x7FFE.
  EXPECT_EQ(SetWordBits(0x00F0, 0x0F00, true), 0x0FF0);
  EXPECT_EQ(SetWordBits(0xFFFF, 0x8001, false), 0x7FFE);
  // The smaller x and y come first whichever point holds them: here -3 is from the second point
  // and 5 from the first.
  EXPECT_EQ(RectFromPoints(TPoint{10, 5}, TPoint{-3, 20}), (TRect{-3, 5, 10, 20}));
  EXPECT_EQ(RectFromPoints(4, 9, 2, 1), (TRect{2, 1, 4, 9}));
  const char a[] = "abcdef", b[] = "abcxef";
  // The arrays first differ at index 3, so three bytes compare equal and four do not. A length of
  // zero is equal even for null pointers.
  EXPECT_TRUE(SameBytes(a, b, 3));
  EXPECT_FALSE(SameBytes(a, b, 4));
  EXPECT_TRUE(SameBytes(nullptr, nullptr, 0));
  TTRSettings::Reset();
  EXPECT_EQ(SlopeGraphRange(), (TRect{-80, 2000, 80, 0}));
  EXPECT_EQ(SlopeGraphSteps(), (TPoint{16, 200}));
}

TEST(AppRoutines, DeleteFilesByBaseNameKeepsExportsAndOtherNames) {
  namespace fs = std::filesystem;
  const std::string dir = test::MakeTempDir("del");
  for (const char* name : {"Trip.DAT", "trip.par", "TRIP.Ini", "trip.sta", "Trip.REM", "trip.ggv",
                           "Trip.csv", "Trip.xlsx", "Trip.tpf", "Trip2.DAT", "Other.DAT",
                           "Trip.backup.DAT", "Mätning.DAT", "MÄTNING.par", "Mätning.csv"})
    std::ofstream(dir + "/" + name) << "x";
  fs::create_directory(dir + "/trip.dbg");  // a folder is never deleted
  // The extension of the argument does not limit the deletion: six files named Trip in any case
  // go, with their six different extensions. Trip.backup.DAT stays because its base name is
  // Trip.backup.
  DeleteFilesByBaseName(dir + "/TRIP.DAT");
  std::set<std::string> left;
  // A directory is iterated in no fixed order, so the names are collected in a set before
  // comparing.
  for (auto& e : fs::directory_iterator(dir)) left.insert(e.path().filename().string());
  EXPECT_EQ(left, (std::set<std::string>{"Trip.csv", "Trip.xlsx", "Trip.tpf", "Trip2.DAT",
                                         "Other.DAT", "trip.dbg", "Trip.backup.DAT",
                                         "Mätning.DAT", "MÄTNING.par", "Mätning.csv"}));
  // Names outside ASCII match without regard to case too.
  DeleteFilesByBaseName(dir + "/mätning.dat");
  EXPECT_FALSE(fs::exists(dir + "/Mätning.DAT"));
  EXPECT_FALSE(fs::exists(dir + "/MÄTNING.par"));
  EXPECT_TRUE(fs::exists(dir + "/Mätning.csv"));
  DeleteFilesByBaseName(dir + "/missing/none.dat");  // no failure
}

TEST(AppRoutines, EnvironmentPathAndPrivateTempFiles) {
  test::ScopedEnv var("TAVRILON_TEST_PATH", "/some/where");
  EXPECT_EQ(GetEnvironmentPath("TAVRILON_TEST_PATH"), "/some/where/");
  test::ScopedEnv unset("TAVRILON_TEST_PATH_UNSET", nullptr);
  EXPECT_EQ(GetEnvironmentPath("TAVRILON_TEST_PATH_UNSET"), "/");
  const std::string tmp = TempFilePath("TQ52.DAT");
  EXPECT_TRUE(tmp.ends_with("/TQ52.DAT"));
  // Nine is the length of "/TQ52.DAT", which leaves the folder without its closing slash.
  const std::string folder = tmp.substr(0, tmp.size() - 9);
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
  EXPECT_EQ(TempFilePath("TQ52.PAR"), folder + "/TQ52.PAR");
}

// What every program does first: a write whose reader has gone (an office
// that was closed, a browser that went away) fails with EPIPE for the caller
// to report, instead of ending the process with SIGPIPE.
TEST(AppRoutines, AWriteWithoutAReaderIsAnErrorNotTheEndOfTheProcess) {
  // The threadsafe style runs the test binary afresh for the child instead of continuing from a
  // fork of this process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto child = [] {
    // An ignored signal stays ignored across exec, so without this reset the test could pass on a
    // disposition inherited from the parent.
    signal(SIGPIPE, SIG_DFL);  // as a process starts
    IgnoreBrokenPipeSignal();
    int p[2] = {-1, -1};
    if (pipe(p) != 0) std::_Exit(2);
    close(p[0]);
    // errno is looked at after the write has failed, since a successful call leaves it without
    // meaning.
    const bool pipeFails = write(p[1], "x", 1) < 0 && errno == EPIPE;
    int s[2] = {-1, -1};
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, s) != 0) std::_Exit(2);
    close(s[1]);
    const bool socketFails = write(s[0], "x", 1) < 0 && errno == EPIPE;
    // Exit code 2 means the set-up failed, 3 that a write did not give EPIPE. Death by SIGPIPE is
    // no exit code at all, so it fails the expectation too.
    std::_Exit(pipeFails && socketFails ? 0 : 3);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "") << "the process ended on the write";
}

TEST_P(StatusCheck, AnswersAndQuestions) {
  try {
    CheckStatusBlock(0, 2, 1);
    ADD_FAILURE() << "no error for a bad EEPROM checksum";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "EEPROM Checksum error in TQ 52!");
  }
  // Unread data takes two questions: Ignore and then Yes gives 2, while Abort or a later No gives
  // 0. Memory 0 asks once about formatting and gives 3 on Yes.
  struct Case {
    uint8_t memory, readFlag;
    std::vector<int> answers;
    int result;
    std::vector<std::string> texts;
  } cases[] = {
      {2, 0, {}, 1, {}},
      {1, 1, {}, 1, {}},
      {7, 0, {}, 1, {}},
      {1, 0, {mrIgnore, mrYes}, 2,
       {"There is unread data in TQ 52!",
        "All data will be lost!\r\n\r\nAre you sure you want to continue?"}},
      {1, 0, {mrIgnore, mrNo}, 0,
       {"There is unread data in TQ 52!",
        "All data will be lost!\r\n\r\nAre you sure you want to continue?"}},
      {1, 0, {mrAbort}, 0, {"There is unread data in TQ 52!"}},
      {0, 0, {mrYes}, 3, {"Memory not initialized, ok to format now?"}},
      {0, 1, {mrNo}, 0, {"Memory not initialized, ok to format now?"}},
  };
  for (const auto& c : cases) {
    test::ScopedDialogs dialogs;
    for (int a : c.answers) dialogs->AnswerModal(a);
    EXPECT_EQ(CheckStatusBlock(1, c.memory, c.readFlag), c.result) << int(c.memory);
    EXPECT_EQ(dialogs->Texts(), c.texts) << int(c.memory);
    // An answer left over means that a question expected by the case was not asked.
    EXPECT_EQ(dialogs->Unanswered(), 0);
  }
}

TAVRILON_LOCALES_AND_ZONES(StatusCheck);

}  // namespace
}  // namespace tavrilon
