// The data window's live spreadsheet link, against the in-memory application:
// the command, the cursor and the selected row in step, and the closes that
// wait for the link.
#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <cmath>

#include "data_test_support.h"
#include "datamodel/export/sheet_fields.h"
#include "datamodel/recording/row_text.h"
#include "datamodel/recording/tr_data_db.h"
#include "foundation/tr_settings.h"
#include "foundation/user_interaction.h"
#include "foundation/user_locale.h"
#include "screenshot.h"
#include "scripted_user_interaction.h"
#include "spreadsheet_fake.h"
#include "views/data/export_progress_frm.h"
#include "views/dialogs/remark_dialog.h"
#include "views/graph/tr_data_graph.h"

namespace tavrilon {
namespace {

bool Near(TDateTime a, TDateTime b) { return std::abs(a - b) < 1e-9; }

class DataWindowLink : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test::MakeTempDir("dwlink");
    TTRSettings::Reset();
    app_ = test::TFakeSpreadsheet::Make();
  }
  void TearDown() override {
    app_->Hold(false);
    w_.reset();
    TTRSettings::Reset();
  }
  // A shown window of a recording of `rows` rows with the fake application as
  // backend.  The link's progress goes to the window's own progress window
  // (`ownProgress`) or is only noted.
  TTqDataFrm& Open(bool ownProgress = false, int rows = 144) {
    TDataFrmHost h = host_.Host();
    h.spreadsheetApp = app_->Factory();
    w_ = std::make_unique<TTqDataFrm>(h);
    w_->resize(1000, 600);
    w_->show();
    EXPECT_TRUE(w_->LoadFile(test::WriteDayRecording(dir_, "DAY.DAT", {}, true, {}, rows))) << w_->LastError();
    if (ownProgress) {
      w_->LinkProgressFrm()->OnShowProgress = [this](const std::string& text) {
        TExportProgressFrm* frm = w_->LinkProgressFrm();
        progress_.push_back(text);
        progressTitle_ = frm->windowTitle().toStdString();
        bar_.push_back(std::to_string(frm->Bar()->value()) + "/" + std::to_string(frm->Bar()->maximum()));
        EXPECT_EQ(frm->findChild<QGroupBox*>("gbProgress")->title(), frm->windowTitle());
      };
      w_->LinkProgressDone = [this, done = w_->LinkProgressDone] {
        done();
        ++progressDone_;
      };
      return *w_;
    }
    w_->LinkProgress = [this](const std::string&, const std::string& text, int, int) {
      progress_.push_back(text);
      return true;
    };
    w_->LinkProgressDone = [this] { ++progressDone_; };
    return *w_;
  }
  // Cells the link writes before its first row: the header's.
  static int HeaderCells() {
    int n = 0;
    ForEachSheetField(ExportHeaderLine(TTRSettings::DataSeparator), LinkDelimiter(TTRSettings::DataSeparator),
                      [&](int, std::string_view) { ++n; });
    return n;
  }
  // Starts the link and waits until its sheet is filled and shown.
  bool Linked() {
    w_->LinkToExcel();
    return test::WaitUntil([&] { return progressDone_ == 1 && app_->Visible(); });
  }
  QAction* LinkAction() const { return w_->Action("ActionLinkToExcel"); }

  std::string dir_;
  test::FakeDataHost host_;
  std::shared_ptr<test::TFakeSpreadsheet> app_;
  std::unique_ptr<TTqDataFrm> w_;
  std::vector<std::string> progress_;
  std::string progressTitle_;
  std::vector<std::string> bar_;  // the bar at each progress shown: "position/maximum"
  int progressDone_ = 0;
};

// The recording's rows fill the sheet under the export's header; the cursor
// selects its row and a row the user picks moves the cursor.
TEST_F(DataWindowLink, CursorAndSelectedRowFollowEachOther) {
  TTqDataFrm& w = Open();
  ASSERT_TRUE(LinkAction()->isEnabled());
  LinkAction()->trigger();
  ASSERT_TRUE(test::WaitUntil([&] { return progressDone_ == 1 && app_->Visible(); }));
  EXPECT_TRUE(w.IsLinkedToExcel());
  EXPECT_EQ(LinkAction()->text(), "Close &Link to Excel");
  // 144 rows every 10 minutes: progress before lines 1, 26, .., 126.
  ASSERT_EQ(progress_.size(), 6u);
  EXPECT_EQ(progress_[1], "26 rows of 144 linked...");
  const std::string header = ExportHeaderLine(TTRSettings::DataSeparator);
  EXPECT_EQ(app_->Cell(1, 2).text, "Acc X");
  EXPECT_EQ(app_->Cell(2, 1).text, EntryDateTimeText(w.Db()->GetEntry(0).Time()));
  EXPECT_EQ(app_->Cell(2, 8).kind, test::TSheetCell::TKind::kNumber);  // the temperature
  EXPECT_EQ(app_->Cell(146, 1).kind, test::TSheetCell::TKind::kEmpty);

  // The window moves its cursor: the row of that time is selected.
  const TDateTime t = w.Db()->GetEntry(40).Time();
  w.Graph().SetVerticalLine(t);
  EXPECT_TRUE(test::WaitUntil([&] { return app_->ActiveRow() == 42; })) << app_->ActiveRow();
  // The user picks a row: the cursor goes to its time.
  app_->ClickRow(100);
  EXPECT_TRUE(test::WaitUntil([&] { return Near(w.Graph().VerticalLine(), w.Db()->GetEntry(98).Time()); }));
  EXPECT_TRUE(w.Graph().VerticalLineVisible());
  EXPECT_EQ(app_->ActiveRow(), 100);
}

// The fill of a 30-row recording shows its progress in the modal progress
// window before lines 1 and 26 and hides it at the end; Cancel there ends the
// link at once: its document is closed unsaved, the application it started
// is quit, the window stays.  The window thread never waits for the link,
// not even while the application is busy.
TEST_F(DataWindowLink, TheFillShowsItsProgressAndCancelEndsTheLink) {
  for (bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "Cancel" : "filled");
    app_ = test::TFakeSpreadsheet::Make();
    progress_.clear();
    bar_.clear();
    progressDone_ = 0;
    TTqDataFrm& w = Open(true, 30);
    TExportProgressFrm* frm = w.LinkProgressFrm();
    ASSERT_NE(frm, nullptr);
    // The application gets busy in the first line.
    if (cancel) app_->HoldAfterWrites(HeaderCells() + 3);
    w.LinkToExcel();
    ASSERT_TRUE(test::WaitUntil([&] { return !progress_.empty(); }));
    EXPECT_EQ(progress_[0], "1 rows of 30 linked...");
    EXPECT_EQ(progressTitle_, "Link data to Excel");
    if (cancel) {
      EXPECT_TRUE(frm->isVisible());
      EXPECT_TRUE(frm->isModal());
      test::SaveScreenshot(*frm, "link_progress");
      // The window thread goes on while the link waits for the application.
      // (The application is held until below, so the window thread is served
      // before the link's wait ends.)
      frm->CancelButton()->click();
      bool served = false;
      QTimer::singleShot(0, [&] { served = true; });
      EXPECT_TRUE(test::WaitUntil([&] { return served; }));
      EXPECT_TRUE(w.LinkThread()->Terminated());
      app_->Hold(false);
      ASSERT_TRUE(test::WaitUntil([&] { return !w.IsLinkedToExcel(); }));
      EXPECT_EQ(progress_, std::vector<std::string>{"1 rows of 30 linked..."});
      EXPECT_EQ(app_->Events(), (std::vector<std::string>{"add", "close", "quit"}));
      EXPECT_EQ(app_->OpenDocuments(), 0);
      EXPECT_FALSE(app_->Running());
      EXPECT_TRUE(w.isVisible());
    } else {
      ASSERT_TRUE(test::WaitUntil([&] { return progressDone_ == 1 && app_->Visible(); }));
      EXPECT_EQ(progress_, (std::vector<std::string>{"1 rows of 30 linked...", "26 rows of 30 linked..."}));
      EXPECT_EQ(bar_, (std::vector<std::string>{"1/30", "26/30"}));
      EXPECT_TRUE(w.IsLinkedToExcel());
      EXPECT_EQ(app_->Cell(31, 1).kind, test::TSheetCell::TKind::kText);
    }
    EXPECT_FALSE(frm->isVisible());
    EXPECT_EQ(progressDone_, 1);
    w_.reset();
  }
}

// The window is closed while the link still fills: the link stops the fill,
// closes its document and only then quits the application, when it started
// it; an application the user had open keeps running.
TEST_F(DataWindowLink, WindowClosedDuringTheFillQuitsOnlyWhatTheLinkStarted) {
  for (bool runningBefore : {false, true}) {
    SCOPED_TRACE(runningBefore ? "running before" : "started by the link");
    app_ = test::TFakeSpreadsheet::Make();
    if (runningBefore) app_->Launch();
    progress_.clear();
    progressDone_ = 0;
    Open(true);
    app_->HoldAfterWrites(HeaderCells() + 3);
    w_->LinkToExcel();
    ASSERT_TRUE(test::WaitUntil([&] { return !progress_.empty(); }));
    {
      test::ScopedDialogs dialogs;
      dialogs->AnswerModal(mrOk);
      EXPECT_FALSE(w_->close());
    }
    app_->Hold(false);
    ASSERT_TRUE(test::WaitUntil([&] { return !w_->isVisible(); }));
    EXPECT_FALSE(w_->IsLinkedToExcel());
    const std::vector<std::string> started{"add", "close", "quit"}, theirs{"add", "close"};
    EXPECT_EQ(app_->Events(), runningBefore ? theirs : started);
    EXPECT_EQ(app_->Running(), runningBefore);
    EXPECT_EQ(app_->OpenDocuments(), 0);
    w_.reset();
  }
}

// The user closes the application: the link ends, the window stays and its
// command starts a new link again.
TEST_F(DataWindowLink, LinkEndingByItselfLeavesTheWindowOpen) {
  Open();
  ASSERT_TRUE(Linked());
  app_->CloseApplication();
  ASSERT_TRUE(test::WaitUntil([&] { return !w_->IsLinkedToExcel(); }));
  EXPECT_TRUE(w_->isVisible());
  EXPECT_EQ(LinkAction()->text(), "&Link to Excel");
  EXPECT_EQ(w_->ClosePendingDialog(), nullptr);
}

TEST_F(DataWindowLink, ApplicationThatCannotStartIsReported) {
  Open();
  app_->SetStartable(false);
  test::ScopedDialogs dialogs;
  dialogs->AnswerModal(mrOk);
  w_->LinkToExcel();
  ASSERT_TRUE(test::WaitUntil([&] { return !w_->IsLinkedToExcel(); }));
  ASSERT_EQ(dialogs->Texts().size(), 1u);
  EXPECT_EQ(dialogs->Texts()[0],
            "The link to the spreadsheet could not be made:\r\nthe application is not installed");
  EXPECT_TRUE(w_->isVisible());
}

// How a window with a link closes: each way ends the link first and closes
// the window once it has ended, or keeps the window.
TEST_F(DataWindowLink, CloseSequences) {
  enum class TWay { kCommand, kCloseOk, kCloseCancel };
  struct Case {
    const char* what;
    TWay way;
    bool windowCloses;
  } cases[] = {
      {"Close Link to Excel in the Graph menu", TWay::kCommand, true},
      {"close request, OK to end the link", TWay::kCloseOk, true},
      {"close request, Cancel", TWay::kCloseCancel, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app_ = test::TFakeSpreadsheet::Make();
    progressDone_ = 0;
    Open();
    ASSERT_TRUE(Linked());
    test::ScopedDialogs dialogs;
    if (c.way == TWay::kCommand) {
      LinkAction()->trigger();
    } else {
      dialogs->AnswerModal(c.way == TWay::kCloseOk ? mrOk : mrCancel);
      EXPECT_FALSE(w_->close());  // the window waits for the link
      ASSERT_EQ(dialogs->Texts().size(), 1u);
      EXPECT_EQ(dialogs->Texts()[0], "Graph is linked to Excel. Link must first be closed.");
    }
    if (c.windowCloses) {
      EXPECT_TRUE(test::WaitUntil([&] { return !w_->isVisible(); }));
      EXPECT_FALSE(w_->IsLinkedToExcel());
      EXPECT_EQ(w_->ClosePendingDialog(), nullptr);
      EXPECT_FALSE(app_->Running());  // the link started it
    } else {
      EXPECT_TRUE(w_->IsLinkedToExcel());
      EXPECT_TRUE(w_->isVisible());
    }
    w_.reset();
  }
}

// Changed remarks are asked about once per close, before the link is ended.
TEST_F(DataWindowLink, CloseAsksAboutRemarksOnceThenWaitsForTheLink) {
  Open();
  w_->ExecDialog = [](QDialog& d) {
    if (auto* r = dynamic_cast<TRemarkDialog*>(&d)) r->SetText("Seen");
    return static_cast<int>(mrOk);
  };
  w_->AddComment();
  ASSERT_TRUE(w_->SaveNeeded());
  ASSERT_TRUE(Linked());
  test::ScopedDialogs dialogs;
  dialogs->AnswerModal(mrNo);
  dialogs->AnswerModal(mrOk);
  EXPECT_FALSE(w_->close());
  EXPECT_TRUE(test::WaitUntil([&] { return !w_->isVisible(); }));
  EXPECT_EQ(dialogs->Texts(), (std::vector<std::string>{"Comments has been modified. Save changes?",
                                                        "Graph is linked to Excel. Link must first be closed."}));
}

// Cancel in "Closing link to excel..." keeps the window; while the cancelled
// link still runs every close is refused; once it has ended the window stays
// and closes normally.
TEST_F(DataWindowLink, CancelWhileClosingKeepsTheWindowUntilTheLinkHasEnded) {
  Open();
  ASSERT_TRUE(Linked());
  app_->Hold(true);  // the application is busy: the link cannot end yet
  {
    test::ScopedDialogs dialogs;
    dialogs->AnswerModal(mrOk);
    EXPECT_FALSE(w_->close());
  }
  QMessageBox* d = w_->ClosePendingDialog();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->text(), "Closing link to excel...");
  EXPECT_TRUE(d->isVisible());
  test::SaveScreenshot(d->grab(), "data_window_link_closing");
  d->button(QMessageBox::Cancel)->click();
  EXPECT_EQ(w_->ClosePendingDialog(), nullptr);
  EXPECT_FALSE(w_->ClosePending());
  EXPECT_TRUE(w_->IsLinkedToExcel());
  {
    test::ScopedDialogs dialogs;
    dialogs->AnswerModal(mrCancel);
    EXPECT_FALSE(w_->close());
    EXPECT_TRUE(w_->isVisible());
  }
  app_->Hold(false);
  ASSERT_TRUE(test::WaitUntil([&] { return !w_->IsLinkedToExcel(); }));
  EXPECT_TRUE(w_->isVisible());
  EXPECT_EQ(LinkAction()->text(), "&Link to Excel");
  EXPECT_TRUE(w_->close());
}

}  // namespace
}  // namespace tavrilon
