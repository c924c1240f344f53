#include "views/xlink/xl_thread.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "datamodel/export/sheet_fields.h"
#include "datamodel/recording/row_text.h"
#include "foundation/date_time.h"
#include "foundation/main_thread.h"
#include "foundation/user_locale.h"
#include "spreadsheet_fake.h"
// LibreOffice's libraries are not built for the thread checker, which cannot
// see how their bridge threads hand data over: its runs use the fake only.
#if defined(TAVRILON_OFFICE_PROGRAM_DIR) && !defined(__SANITIZE_THREAD__)
#define TAVRILON_LINK_TESTS_WITH_CALC 1
#include "calc_user.h"
#endif
#include "test_support.h"

namespace tavrilon {
namespace {

using test::ISpreadsheetUser;
using test::TSheetCell;

// A backend of the link as its tests see it.
struct TBackend {
  const char* name;
  std::function<std::shared_ptr<ISpreadsheetUser>()> make;
};

const TBackend kBackends[] = {
    {"Fake", [] { return std::static_pointer_cast<ISpreadsheetUser>(test::TFakeSpreadsheet::Make()); }},
#ifdef TAVRILON_LINK_TESTS_WITH_CALC
    {"Calc",
     []() -> std::shared_ptr<ISpreadsheetUser> {
       if (!test::TCalcUser::Available()) return nullptr;
       return std::make_shared<test::TCalcUser>();
     }},
#endif
};

const TDateTime kT0 = EncodeDateTime(2024, 5, 1, 10, 0, 0, 0);
constexpr TDateTime kMinute = 1.0 / 1440;

// Rows of the text export: one line each at the given minutes after kT0.
TXLSource Source(const std::vector<int>& minutes) {
  TXLSource s;
  s.header = ExportHeaderLine(";");
  s.rowCount = static_cast<int>(minutes.size());
  std::vector<std::string> lines;
  for (size_t i = 0; i < minutes.size(); ++i)
    lines.push_back(DateTimeToStr(kT0 + minutes[i] * kMinute) + ";  12.34 ;abc;;  7 ;1.5e1;x;21.50;45;Normal ;Open;3;-4;5;tail\r\n");
  s.rowText = [lines](int row) { return lines[static_cast<size_t>(row)]; };
  return s;
}

// Starting a real application, filling and quitting it take seconds.
constexpr std::chrono::seconds kStartTimeout{60};

bool Near(TDateTime a, TDateTime b) { return std::abs(a - b) < 1e-9; }

std::vector<int> Minutes(int n) {
  std::vector<int> m;
  for (int i = 0; i < n; ++i) m.push_back(i);
  return m;
}

class Link : public ::testing::TestWithParam<TBackend> {
 protected:
  void SetUp() override {
    user_ = GetParam().make();
    if (!user_) GTEST_SKIP() << GetParam().name << " is not installed";
  }
  void TearDown() override {
    link_.reset();
    ServeMainThreadQueue(0);
  }

  // Starts a link on `source`; the progress answers `progressAnswer`.
  void Start(TXLSource source, bool progressAnswer = true) {
    link_ = std::make_unique<TXLThread>(user_->Factory(), std::move(source), ';');
    link_->PollInterval = std::chrono::milliseconds(20);
    link_->OnProgress = [this, progressAnswer](const std::string& title, const std::string& text, int, int) {
      progress_.push_back(title + "|" + text);
      return progressAnswer;
    };
    link_->OnFillEnd = [this] { ++fillEnds_; };
    link_->OnCurrentDateTimeChange = [this] { changes_.push_back(link_->CurrentDateTime()); };
    link_->OnEnd = [this] { ++ends_; };
    link_->Start();
  }
  bool Filled() {
    return test::WaitUntil([&] { return fillEnds_ == 1 && user_->Visible(); }, kStartTimeout);
  }
  // Waits for `n` further passes of the poll.
  bool Passes(int n) {
    const int target = link_->Passes() + n;
    return test::WaitUntil([&] { return link_->Passes() >= target; });
  }
  bool Ended() { return test::WaitUntil([&] { return ends_ == 1; }, kStartTimeout); }
  // A real application ends some time after it was told to quit.
  bool RunningIs(bool running) {
    return test::WaitUntil([&] { return user_->Running() == running; }, kStartTimeout);
  }
  // A fresh application and a link on 30 rows, settled on its first row.
  bool Relinked() {
    user_ = GetParam().make();
    changes_.clear();
    fillEnds_ = ends_ = 0;
    Start(Source(Minutes(30)));
    return Settled();
  }
  // After the fill the link selects the row of its time and brings the time
  // to the first row; what it told until then is forgotten.
  bool Settled() {
    if (!Filled() || !test::WaitUntil([&] { return !changes_.empty() && Near(link_->CurrentDateTime(), kT0); }) ||
        !Passes(1))
      return false;
    changes_.clear();
    return true;
  }

  std::shared_ptr<ISpreadsheetUser> user_;
  std::unique_ptr<TXLThread> link_;
  std::vector<std::string> progress_;
  std::vector<TDateTime> changes_;
  int fillEnds_ = 0, ends_ = 0;
};

TEST_P(Link, FillsTheHeaderAndTypedCellsWithProgressEvery25Lines) {
  for (const char* locale : test::kTestLocales) {
    SCOPED_TRACE(locale);
    test::ScopedLocale scoped(locale);
    user_ = GetParam().make();
    progress_.clear();
    fillEnds_ = ends_ = 0;
    Start(Source(Minutes(30)));
    ASSERT_TRUE(Filled());
    EXPECT_EQ(progress_, (std::vector<std::string>{"Link data to Excel|1 rows of 30 linked...",
                                                   "Link data to Excel|26 rows of 30 linked..."}));
    // The header, trimmed, as text; its empty fields leave their cells empty.
    const std::string header = ExportHeaderLine(";");
    EXPECT_EQ(user_->Cell(1, 1).kind, TSheetCell::TKind::kText);
    EXPECT_EQ(user_->Cell(1, 1).text, TrimSheetField(header.substr(0, header.find(';'))));
    EXPECT_EQ(user_->Cell(1, 2).text, "Acc X");
    struct Case {
      int row, column;
      TSheetCell::TKind kind;
      double number;
      std::string text;
    } cases[] = {
        {2, 1, TSheetCell::TKind::kText, 0, DateTimeToStr(kT0)},
        {31, 1, TSheetCell::TKind::kText, 0, DateTimeToStr(kT0 + 29 * kMinute)},
        {2, 2, TSheetCell::TKind::kNumber, 12.34, ""},   // a number column, blanks trimmed
        {2, 3, TSheetCell::TKind::kNumber, 0, ""},       // an integer column: "abc" is 0
        {2, 4, TSheetCell::TKind::kEmpty, 0, ""},        // an empty field
        {2, 5, TSheetCell::TKind::kNumber, 7, ""},
        {2, 6, TSheetCell::TKind::kNumber, 15, ""},
        {2, 7, TSheetCell::TKind::kNumber, 0, ""},       // integer column, "x"
        {2, 8, TSheetCell::TKind::kNumber, 21.5, ""},
        {2, 9, TSheetCell::TKind::kNumber, 45, ""},
        {2, 10, TSheetCell::TKind::kText, 0, "Normal"},
        {2, 11, TSheetCell::TKind::kText, 0, "Open"},
        {2, 13, TSheetCell::TKind::kNumber, -4, ""},
        {2, 15, TSheetCell::TKind::kText, 0, "tail"},
        {32, 1, TSheetCell::TKind::kEmpty, 0, ""},       // nothing after the last line
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "row " << c.row << " column " << c.column);
      const TSheetCell cell = user_->Cell(c.row, c.column);
      EXPECT_EQ(cell.kind, c.kind);
      if (c.kind == TSheetCell::TKind::kNumber) {
        EXPECT_DOUBLE_EQ(cell.number, c.number);
      } else if (c.kind == TSheetCell::TKind::kText) {
        EXPECT_EQ(cell.text, c.text);
      }
    }
    link_.reset();
  }
}

// Cancel during the fill closes the new document unsaved and ends the link;
// the application is quit only when the link started it.
TEST_P(Link, CancelDuringTheFillClosesTheDocumentAndQuitsOnlyWhatItStarted) {
  for (bool runningBefore : {false, true}) {
    SCOPED_TRACE(runningBefore ? "running before" : "started by the link");
    user_ = GetParam().make();
    progress_.clear();
    fillEnds_ = ends_ = 0;
    if (runningBefore) user_->Launch();
    // The fill waits after its first line until the Cancel has reached it.
    TXLSource source = Source(Minutes(30));
    auto calls = std::make_shared<int>(0);
    source.rowText = [calls, inner = source.rowText, this](int row) {
      if (++*calls == 32) test::SpinUntil([&] { return link_->Terminated(); }, std::chrono::seconds(5));
      return inner(row);
    };
    Start(std::move(source), false);
    ASSERT_TRUE(Ended());
    EXPECT_GE(progress_.size(), 1u);
    EXPECT_EQ(fillEnds_, 1);
    EXPECT_TRUE(RunningIs(runningBefore));
    EXPECT_EQ(user_->OpenDocuments(), 0);
    EXPECT_EQ(link_->WasRunning(), runningBefore);
    EXPECT_EQ(link_->StartError(), "");
    link_.reset();
  }
}

TEST_P(Link, EndingTheLinkQuitsTheApplicationOnlyWhenItStartedIt) {
  for (bool runningBefore : {false, true}) {
    SCOPED_TRACE(runningBefore ? "running before" : "started by the link");
    user_ = GetParam().make();
    fillEnds_ = ends_ = 0;
    if (runningBefore) user_->Launch();
    Start(Source(Minutes(3)));
    ASSERT_TRUE(Filled());
    EXPECT_EQ(user_->OpenDocuments(), 1);
    link_->Terminate();
    ASSERT_TRUE(Ended());
    EXPECT_TRUE(RunningIs(runningBefore));
    // A document of the link stays open in an application the user runs.
    EXPECT_EQ(user_->OpenDocuments(), runningBefore ? 1 : 0);
    link_.reset();
  }
}

// The user's row choice moves CurrentDateTime; the window's CurrentDateTime
// selects the last row not after it (rows 2..31 hold minutes 0..29).
TEST_P(Link, RowChoiceAndCursorFollowEachOther) {
  Start(Source(Minutes(30)));
  ASSERT_TRUE(Settled());
  EXPECT_EQ(user_->ActiveRow(), 2);
  // A row the user clicks becomes the time, told once.
  user_->ClickRow(6);
  ASSERT_TRUE(test::WaitUntil([&] { return Near(link_->CurrentDateTime(), kT0 + 4 * kMinute); }));
  ASSERT_TRUE(Passes(2));
  EXPECT_EQ(changes_.size(), 1u);
  EXPECT_EQ(user_->ActiveRow(), 6);
  struct Case {
    const char* what;
    TDateTime time;
    int row;
  } cases[] = {
      {"a row's time", kT0 + 20 * kMinute, 22},
      {"an earlier row's time", kT0 + 3 * kMinute, 5},
      {"between two rows", kT0 + 12.5 * kMinute, 14},
      {"beyond the last row", kT0 + 100 * kMinute, 31},
      {"before the first row", kT0 - 5 * kMinute, 2},
      {"the last row's time", kT0 + 29 * kMinute, 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t told = changes_.size();
    link_->SetCurrentDateTime(c.time);
    EXPECT_TRUE(test::WaitUntil([&] { return user_->ActiveRow() == c.row; })) << user_->ActiveRow();
    // A time that no row holds: the selected row's time becomes the cursor's.
    const TDateTime rowTime = StrToDateTime(user_->Cell(c.row, 1).text);
    if (!Near(rowTime, c.time)) {
      EXPECT_TRUE(test::WaitUntil([&] { return Near(link_->CurrentDateTime(), rowTime); }));
      EXPECT_TRUE(test::WaitUntil([&] { return changes_.size() == told + 1; }));
    }
    ASSERT_TRUE(Passes(2));
    EXPECT_EQ(user_->ActiveRow(), c.row);
  }
  // A click on the header selects the current time's row again.
  user_->ClickRow(1);
  EXPECT_TRUE(test::WaitUntil([&] { return user_->ActiveRow() == 31; }));
}

// The window moved its cursor before the link first synchronised: the row
// selected for it counts as synchronised, so the user's next pick is taken.
TEST_P(Link, FirstPickAfterTheWindowMovedIsTaken) {
  Start(Source(Minutes(30)));
  link_->SetCurrentDateTime(kT0 + 10 * kMinute);
  ASSERT_TRUE(Filled());
  ASSERT_TRUE(test::WaitUntil([&] { return user_->ActiveRow() == 12; }));
  ASSERT_TRUE(Passes(1));
  user_->ClickRow(20);
  EXPECT_TRUE(test::WaitUntil([&] { return Near(link_->CurrentDateTime(), kT0 + 18 * kMinute); }));
  EXPECT_TRUE(test::WaitUntil([&] { return changes_.size() == 1; }));
  EXPECT_EQ(user_->ActiveRow(), 20);
}

// Rows stay in file order when the logger's clock went back: the search
// still ends, on a row not after the time.
TEST_P(Link, RowSearchEndsWhenTheClockWentBack) {
  Start(Source({0, 1, 2, 3, 1, 2, 3, 4, 5}));
  ASSERT_TRUE(Filled());
  link_->SetCurrentDateTime(kT0 + 3.5 * kMinute);
  ASSERT_TRUE(test::WaitUntil([&] { return user_->ActiveRow() != 1; }));
  ASSERT_TRUE(Passes(3));
  const int row = user_->ActiveRow();
  EXPECT_EQ(row, 8);
  EXPECT_LE(StrToDateTime(user_->Cell(row, 1).text), kT0 + 3.5 * kMinute);
}

// What the user typed into column A cannot make the search loop: a text
// that is no date counts as equal (the search stops on it), an emptied cell
// moves it up, and rows below the ones the link wrote are not searched.
TEST_P(Link, RowSearchEndsOnAnEditedSheet) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, std::string>> typed;  // row, text in column A
    bool emptied;                                     // column A cleared first
    int clicked;                                      // the row the user then picks (0 none)
    TDateTime time;
    int row;
  } cases[] = {
      {"a typed text between earlier rows", {{12, "lunch break"}}, false, 0, kT0 + 20 * kMinute, 12},
      {"typed garbage with control bytes", {{5, std::string("\x01\xff 12:00:61", 9)}}, false, 0,
       kT0 + 20 * kMinute, 5},
      {"an emptied sheet", {}, true, 0, kT0 + 20 * kMinute, 2},
      {"a picked row below the written ones", {{40, DateTimeToStr(kT0 + 25 * kMinute)}}, false, 40,
       kT0 + 10 * kMinute, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Relinked());
    bool typed = true;
    for (int row = 1; c.emptied && row <= 31; ++row) typed = typed && user_->TypeText(row, 1, "");
    for (const auto& [row, text] : c.typed) typed = typed && user_->TypeText(row, 1, text);
    if (!typed) GTEST_SKIP() << "the backend cannot type for the user";
    if (c.clicked) user_->ClickRow(c.clicked);
    link_->SetCurrentDateTime(c.time);
    EXPECT_TRUE(test::WaitUntil([&] { return user_->ActiveRow() == c.row; })) << user_->ActiveRow();
    // The poll goes on: the search has ended.
    ASSERT_TRUE(Passes(3));
    EXPECT_EQ(user_->ActiveRow(), c.row);
    EXPECT_EQ(ends_, 0);
    link_.reset();
  }
}

TEST_P(Link, AnotherSheetOrDocumentPausesTheLink) {
  struct Case {
    const char* what;
    void (ISpreadsheetUser::*turnAway)();
  } cases[] = {{"another sheet", &ISpreadsheetUser::ShowOtherSheet},
               {"another document", &ISpreadsheetUser::ShowOtherDocument}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Relinked());
    link_->SetCurrentDateTime(kT0 + 10 * kMinute);
    ASSERT_TRUE(test::WaitUntil([&] { return user_->ActiveRow() == 12; }));
    ((*user_).*c.turnAway)();
    // A pass under way while the user turned away has ended.
    ASSERT_TRUE(Passes(2));
    link_->SetCurrentDateTime(kT0 + 2 * kMinute);
    ASSERT_TRUE(Passes(3));
    EXPECT_EQ(user_->ActiveRow(), 12);
    EXPECT_EQ(link_->CurrentDateTime(), kT0 + 2 * kMinute);
    EXPECT_TRUE(changes_.empty());
    // Back on the link's sheet it goes on where the window stands.
    user_->ShowLinkSheet();
    EXPECT_TRUE(test::WaitUntil([&] { return user_->ActiveRow() == 4; }));
    EXPECT_EQ(ends_, 0);
    link_.reset();
  }
}

// The user closes the application: the link ends by itself, lets go of its
// connection and tells the window.
TEST_P(Link, LostApplicationEndsTheLinkQuietly) {
  Start(Source(Minutes(5)));
  ASSERT_TRUE(Settled());
  user_->CloseApplication();
  ASSERT_TRUE(Ended());
  EXPECT_TRUE(link_->Finished());
  EXPECT_EQ(link_->StartError(), "");
  EXPECT_FALSE(user_->Running());
  EXPECT_TRUE(changes_.empty());
}

// The application goes away in the middle of the fill: the progress is
// hidden and the link ends with the reason.
TEST_P(Link, ApplicationLostDuringTheFillHidesTheProgress) {
  TXLSource source = Source(Minutes(30));
  auto calls = std::make_shared<int>(0);
  source.rowText = [calls, inner = source.rowText, this](int row) {
    if (++*calls == 35) user_->CloseApplication();
    return inner(row);
  };
  Start(std::move(source));
  ASSERT_TRUE(Ended());
  EXPECT_EQ(fillEnds_, 1);
  EXPECT_NE(link_->StartError(), "");
  EXPECT_TRUE(RunningIs(false));
}

// The user closes the application the link started and opens one of their
// own before the link's next pass: the link may go on with it, but it never
// quits it.
TEST_P(Link, AnApplicationTheUserOpenedIsNeverQuit) {
  auto fake = std::dynamic_pointer_cast<test::TFakeSpreadsheet>(user_);
  if (!fake) GTEST_SKIP() << "only the fake holds the link between two runs of the application";
  Start(Source(Minutes(5)));
  ASSERT_TRUE(Settled());
  ASSERT_FALSE(link_->WasRunning());
  fake->Hold(true);  // the link's next pass waits for the new run
  user_->CloseApplication();
  user_->Launch();
  user_->ShowOtherDocument();
  fake->Hold(false);
  ASSERT_TRUE(Passes(2));
  link_->Terminate();
  ASSERT_TRUE(Ended());
  EXPECT_TRUE(user_->Running());
  EXPECT_EQ(fake->Quits(), 0);
}

TEST_P(Link, ApplicationThatCannotStartEndsTheLinkWithItsReason) {
  auto fake = std::dynamic_pointer_cast<test::TFakeSpreadsheet>(user_);
  if (!fake) GTEST_SKIP() << "only the fake can be made unstartable";
  fake->SetStartable(false);
  Start(Source(Minutes(5)));
  ASSERT_TRUE(Ended());
  EXPECT_EQ(link_->StartError(), "the application is not installed");
  EXPECT_EQ(fillEnds_, 0);
  EXPECT_EQ(fake->Connections(), 0);
}

// Destroying the link while it fills or polls ends it without a handler
// running afterwards.
TEST_P(Link, DestroyedLinkTellsNothingMore) {
  Start(Source(Minutes(30)));
  ASSERT_TRUE(Filled());
  link_->SetCurrentDateTime(kT0);
  link_.reset();
  ServeMainThreadQueue(50);
  EXPECT_EQ(ends_, 0);
  EXPECT_TRUE(RunningIs(false));
}

// Column A of a sheet as the fill leaves it: the header, then one time per
// line at the given minutes after kT0 (rows 2..).
std::vector<std::string> ColumnA(const std::vector<int>& minutes) {
  std::vector<std::string> column{"Date/Time"};
  for (int m : minutes) column.push_back(DateTimeToStr(kT0 + m * kMinute));
  return column;
}

// The row search over a column held in memory, read through a counting
// reader, with read blocks from a single row up: every block size finds the
// same row.
TEST(LinkRowSearch, FindsTheLastRowNotAfterTheTimeWhateverTheBlock) {
  const std::vector<std::string> minutes30 = ColumnA(Minutes(30));  // rows 2..31
  std::vector<std::string> typed = minutes30;
  typed[11] = "lunch break";  // row 12
  std::vector<std::string> emptied(32);
  struct Case {
    const char* what;
    const std::vector<std::string>* column;
    int activeRow;
    TDateTime time;
    int row;
  } cases[] = {
      {"a later row's time", &minutes30, 2, kT0 + 20 * kMinute, 22},
      {"an earlier row's time", &minutes30, 22, kT0 + 3 * kMinute, 5},
      {"from the header", &minutes30, 1, kT0 + 7 * kMinute, 9},
      {"between two rows, walking down", &minutes30, 2, kT0 + 12.5 * kMinute, 14},
      {"between two rows, walking up", &minutes30, 30, kT0 + 12.5 * kMinute, 14},
      {"beyond the last row", &minutes30, 2, kT0 + 100 * kMinute, 31},
      {"before the first row", &minutes30, 31, kT0 - 5 * kMinute, 2},
      {"an active row below the written ones", &minutes30, 40, kT0 + 10 * kMinute, 12},
      {"a text that is no date stops the walk", &typed, 2, kT0 + 20 * kMinute, 12},
      {"an emptied column", &emptied, 20, kT0 + 20 * kMinute, 2},
  };
  const std::vector<std::string> clockBack = ColumnA({0, 1, 2, 3, 1, 2, 3, 4, 5});  // rows 2..10
  const Case back{"the clock went back", &clockBack, 2, kT0 + 3.5 * kMinute, 8};
  for (int block : {1, 2, 3, 7, kLinkRowBlock}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << ", block " << block);
      const int lastRow = static_cast<int>(c.column->size());
      const TColumnReader read = [&](int first, int last) {
        EXPECT_GE(first, 3);
        EXPECT_LE(last, lastRow);
        return std::vector<std::string>(c.column->begin() + (first - 1), c.column->begin() + last);
      };
      EXPECT_EQ(FindLinkRow(c.activeRow, lastRow, c.time, read, block), c.row);
    }
    SCOPED_TRACE(testing::Message() << back.what << ", block " << block);
    EXPECT_EQ(FindLinkRow(back.activeRow, 10, back.time,
                          [&](int first, int last) {
                            return std::vector<std::string>(clockBack.begin() + (first - 1),
                                                            clockBack.begin() + last);
                          },
                          block),
              back.row);
  }
}

// A jump across 10,000 rows reads column A in a few calls, not one a row (a
// call into the office takes about a millisecond).
TEST(LinkRowSearch, AJumpAcrossTenThousandRowsReadsTheColumnInAFewCalls) {
  auto app = test::TFakeSpreadsheet::Make();
  TXLThread link(app->Factory(), Source(Minutes(10000)), ';');
  link.PollInterval = std::chrono::milliseconds(20);
  int fillEnds = 0;
  link.OnFillEnd = [&] { ++fillEnds; };
  link.Start();
  ASSERT_TRUE(test::WaitUntil([&] { return fillEnds == 1 && app->ActiveRow() == 2; }, kStartTimeout));
  struct Case {
    const char* what;
    TDateTime time;
    int row;
  } cases[] = {{"down to the last row", kT0 + 9999 * kMinute, 10001},
               {"back up to the first", kT0, 2},
               {"down to a time between rows", kT0 + 7654.5 * kMinute, 7656}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int before = app->CellReads();
    link.SetCurrentDateTime(c.time);
    ASSERT_TRUE(test::WaitUntil([&] { return app->ActiveRow() == c.row; })) << app->ActiveRow();
    // The pass that found the row: its reads of the active row's time and
    // the search's blocks; a pass after it may have begun meanwhile.
    EXPECT_LE(app->CellReads() - before, 10);
  }
}

// A connection whose every cell write goes down a pipe, as a bridge's does;
// the test closes the other end, as an office that has gone does.
class TPipeWritingApp : public ISpreadsheetApp {
 public:
  explicit TPipeWritingApp(int fd) : fd_(fd) {}
  TAttach Attach(bool) override { return TAttach::aStarted; }
  void AddDocument() override {}
  std::string ActiveDocumentName() override { return "Untitled 1"; }
  std::string ActiveSheetName() override { return "Sheet1"; }
  int ActiveCellRow() override { return 1; }
  void SetNumber(int, int, double) override { Write(); }
  void SetInteger(int, int, int64_t) override { Write(); }
  void SetText(int, int, const std::string&) override { Write(); }
  std::string CellText(int, int) override { return {}; }
  std::vector<std::string> ColumnTexts(int, int first, int last) override {
    return std::vector<std::string>(static_cast<size_t>(last - first + 1));
  }
  void SelectRow(int) override {}
  void SetVisible(bool) override {}
  void CloseDocument() override {}
  void Quit() override { Write(); }

 private:
  void Write() {
    const char byte = 'x';
    if (::write(fd_, &byte, 1) != 1) throw std::runtime_error(std::string("write: ") + std::strerror(errno));
  }
  int fd_;
};

// The application goes away while the link writes to it: the write fails
// with a broken pipe, which ends the link with that reason (the window is
// told) instead of a signal that ends the program.
TEST(LinkLostPipe, AWriteToAGoneApplicationEndsTheLinkNotTheProgram) {
  // The signal as a program that has not set it aside gets it.
  struct sigaction deflt {}, before {};
  deflt.sa_handler = SIG_DFL;
  sigaction(SIGPIPE, &deflt, &before);
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::close(fds[0]);  // the application has gone
  {
    TXLThread link([fd = fds[1]] { return std::make_unique<TPipeWritingApp>(fd); }, Source(Minutes(30)), ';');
    link.OnProgress = [](const std::string&, const std::string&, int, int) { return true; };
    int ends = 0;
    link.OnEnd = [&] { ++ends; };
    link.Start();
    ASSERT_TRUE(test::WaitUntil([&] { return ends == 1; }));
    EXPECT_EQ(link.StartError(), std::string("write: ") + std::strerror(EPIPE));
  }
  ::close(fds[1]);
  sigaction(SIGPIPE, &before, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Backends, Link, ::testing::ValuesIn(kBackends),
                         [](const ::testing::TestParamInfo<TBackend>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace tavrilon
