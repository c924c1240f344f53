// LibreOffice Calc behind the link, where the shared test body cannot reach:
// finding the office, and an office the user runs that does not accept on the
// link's pipe yet.
// (Not in the thread checker's runs: see xl_thread_test.cpp.)
#if defined(TAVRILON_OFFICE_PROGRAM_DIR) && !defined(__SANITIZE_THREAD__)

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "calc_user.h"
#include "test_support.h"

namespace tavrilon {
namespace {

TEST(CalcApp, NoOfficeOnThePathLeavesTheLinkOff) {
  test::ScopedEnv path("PATH", test::MakeTempDir("nooffice").c_str());
  EXPECT_EQ(FindOfficeProgram(), "");
  EXPECT_FALSE(InstalledCalcAppFactory());
}

// An office installation under a fake root: bin/<name> links to the
// office's program folder, which holds the files given.
struct TFakeOffice {
  std::string root = test::MakeTempDir("office");
  void Install(const std::string& name, const std::string& folder, const std::vector<std::string>& files) {
    namespace fs = std::filesystem;
    const fs::path program = fs::path(root) / folder / "program";
    fs::create_directories(program);
    fs::create_directories(fs::path(root) / "bin");
    for (const std::string& f : files) std::ofstream(program / f) << "#!/bin/sh\n";
    fs::permissions(program / "soffice", fs::perms::owner_all);
    fs::create_symlink(program / "soffice", fs::path(root) / "bin" / name);
  }
};

// The link is offered only where Calc itself can be started.
TEST(CalcApp, TheLinkNeedsCalcBesideTheOfficeProgram) {
  const std::vector<std::string> core{"soffice", "soffice.bin", "libmergedlo.so", "libvclplug_genlo.so"};
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> files = core;
    files.insert(files.end(), more.begin(), more.end());
    return files;
  };
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::vector<std::string>>> offices;  // name on PATH, files
    std::string found;                                                        // its name, "" none
  } cases[] = {
      {"the office's core alone (what the SDK brings)", {{"soffice", core}}, ""},
      {"Calc", {{"soffice", with({"libsclo.so", "scalc"})}}, "soffice"},
      {"Calc without a window system", {{"soffice", {"soffice", "soffice.bin", "libsclo.so"}}}, ""},
      {"Calc beside the second name", {{"soffice", core}, {"libreoffice", with({"libsclo.so"})}}, "libreoffice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TFakeOffice office;
    int n = 0;
    for (const auto& [name, files] : c.offices) office.Install(name, "office" + std::to_string(++n), files);
    test::ScopedEnv path("PATH", (office.root + "/bin").c_str());
    EXPECT_EQ(FindOfficeProgram(), c.found.empty() ? "" : office.root + "/bin/" + c.found);
    EXPECT_EQ(static_cast<bool>(InstalledCalcAppFactory()), !c.found.empty());
  }
}

TEST(CalcApp, OfficeOnThePathGivesTheLink) {
  if (!test::TCalcUser::Available()) GTEST_SKIP() << "LibreOffice is not installed";
  EXPECT_NE(FindOfficeProgram(), "");
  EXPECT_TRUE(InstalledCalcAppFactory());
}

// The user's office, started without the link's pipe: the link's start hands
// the pipe over to it, attaches as to a running office and leaves it running.
TEST(CalcApp, OfficeTheUserRunsWithoutThePipeIsTakenAsRunning) {
  if (!test::TCalcUser::Available()) GTEST_SKIP() << "LibreOffice is not installed";
  test::TCalcUser user;
  TCalcOptions own = user.Options();
  own.pipeName += "_user";
  TOfficeProcess::Start(own.program, OfficeAcceptArgs(own.pipeName, own.extraArgs));
  ASSERT_TRUE(test::WaitUntil([&] { return test::ConnectOfficeQuietly(own).desktop.is(); }, test::kOfficeStartWait));
  {
    auto app = user.Factory()();
    EXPECT_EQ(app->Attach(false), ISpreadsheetApp::TAttach::aNone);  // not on the link's pipe yet
    EXPECT_EQ(app->Attach(true), ISpreadsheetApp::TAttach::aRunning);
    app->AddDocument();
    // Seen through the test's own bridge, which may reach the office while
    // it still takes in the new document: one document, and one office.
    EXPECT_TRUE(test::WaitUntil([&] { return user.OpenDocuments() == 1; }, std::chrono::seconds(20)))
        << user.OpenDocuments() << " documents in " << user.Pids().size() << " office processes";
  }
  EXPECT_TRUE(user.Running());
}

// An office that takes the connection and drops it, then no longer accepts:
// one killed while the link connected is not waited for, one whose starter
// lives on (an office starting itself again) is, until the start time-out.
TEST(CalcApp, AnOfficeThatDropsTheConnectionIsWaitedForOnlyWhileItsStarterLives) {
  if (!test::TCalcUser::Available()) GTEST_SKIP() << "LibreOffice is not installed";
  test::TCalcUser user;
  for (const bool starterLives : {false, true}) {
    SCOPED_TRACE(starterLives ? "starter alive" : "nothing left");
    TCalcOptions o = user.Options();
    o.pipeName += starterLives ? "_restarting" : "_killed";
    if (starterLives) o.startTimeout = std::chrono::seconds(1);
    std::shared_ptr<TOfficeProcess> starter;
    if (starterLives)
      starter = TOfficeProcess::Start("/bin/sh", {"-c", "sleep 600; exit", OfficeAcceptArgs(o.pipeName, {}).front()});
    // The pipe accepts once and is gone before the connection is dropped.
    const std::string path = "/tmp/OSL_PIPE_" + std::to_string(getuid()) + "_" + o.pipeName;
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    ::unlink(path.c_str());
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    std::jthread office([&] {
      pollfd waiting{listener, POLLIN, 0};
      const int connection = ::poll(&waiting, 1, 60000) == 1 ? ::accept(listener, nullptr, nullptr) : -1;
      ::unlink(path.c_str());
      ::close(listener);
      if (connection >= 0) ::close(connection);
    });
    auto app = CalcAppFactory(o)();
    if (starterLives) {
      EXPECT_THROW(
          try { app->Attach(false); } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "LibreOffice did not answer again within 1 s");
            throw;
          },
          std::runtime_error);
      ::kill(-starter->Pid(), SIGKILL);  // its session: the shell and its sleep
    } else {
      EXPECT_EQ(app->Attach(false), ISpreadsheetApp::TAttach::aNone);
    }
  }
}

// The link reads column A in blocks: a date the user typed into a cell (Calc
// keeps it as a number) reads as the text that cell shows, wherever it
// stands in the block.
TEST(CalcApp, ADateTypedIntoColumnAReadsAsItsOwnCellsText) {
  if (!test::TCalcUser::Available()) GTEST_SKIP() << "LibreOffice is not installed";
  test::TCalcUser user;
  auto app = user.Factory()();
  ASSERT_EQ(app->Attach(true), ISpreadsheetApp::TAttach::aStarted);
  app->AddDocument();
  for (int row = 3; row <= 8; ++row) app->SetText(row, 1, "row " + std::to_string(row));
  user.TypeIntoCell(6, 1, "2024-05-01 10:20:00");
  ASSERT_EQ(user.Cell(6, 1).kind, test::TSheetCell::TKind::kNumber) << "Calc took the date as a text";
  const std::string shown = user.ShownText(6, 1);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(app->ColumnTexts(1, 3, 8), (std::vector<std::string>{"row 3", "row 4", "row 5", shown, "row 7", "row 8"}));
  app->Quit();
}

// A pass of the link that began before the user turned to another sheet or
// document neither takes that sheet's selection for a row of its own nor
// brings its sheet back by selecting a row.
TEST(CalcApp, LinkCallsLeaveTheUserOnAnotherSheetOrDocument) {
  if (!test::TCalcUser::Available()) GTEST_SKIP() << "LibreOffice is not installed";
  struct Case {
    const char* what;
    void (test::ISpreadsheetUser::*turnAway)();
    const char* document;
    const char* sheet;
  } cases[] = {{"another sheet", &test::ISpreadsheetUser::ShowOtherSheet, "Untitled 1", "Other"},
               {"another document", &test::ISpreadsheetUser::ShowOtherDocument, "Untitled 2", "Sheet1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TCalcUser user;
    auto app = user.Factory()();
    ASSERT_EQ(app->Attach(true), ISpreadsheetApp::TAttach::aStarted);
    app->AddDocument();
    user.Settle();  // the new sheet's view finishes its set-up before the link selects
    app->SelectRow(12);
    ASSERT_EQ(app->ActiveCellRow(), 12);
    (user.*c.turnAway)();
    EXPECT_EQ(app->ActiveCellRow(), 1);  // as the header: the link selects its time's row
    app->SelectRow(20);
    EXPECT_EQ(app->ActiveDocumentName(), c.document);
    EXPECT_EQ(app->ActiveSheetName(), c.sheet);
    user.ShowLinkSheet();
    EXPECT_EQ(user.ActiveRow(), 12);
    app->Quit();
  }
}

}  // namespace
}  // namespace tavrilon

#endif
