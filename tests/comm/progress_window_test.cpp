// The communication progress window with batches on the simulated logger.
#include <gtest/gtest.h>

#include <QWindow>

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <condition_variable>
#include <future>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "comm/links/registries.h"
#include "comm/progress/progress_handler_form.h"
#include "comm/progress/progress_nodes.h"
#include "screenshot.h"
#include "scripted_user_interaction.h"
#include "session_test_support.h"

namespace tavrilon::test {
namespace {

using Clock = std::chrono::steady_clock;

// Notes that the window was shown.
struct ShowSpy : QObject {
  bool shown = false;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Show) shown = true;
    return false;
  }
};

class ProgressWindow : public ::testing::Test {
 protected:
  // With an announced size the download shows its progress in bytes.
  bool reportSize_ = false;
  size_t dataSize_ = 64 * 1024;

  void SetUp() override {
    folder_ = MakeTempDir("logger");
    WriteFile(folder_ + "/DATA.DAT", PatternBytes(dataSize_));
    sim::TLoggerOptions options;
    options.folder = folder_;
    // Without an announced size a download without end goes on until aborted.
    options.reportSize = reportSize_;
    device_ = std::make_shared<sim::TLoggerSim>(options);
    sim::RegisterLoopbackLink(device_);
    api_ = std::make_unique<TBasicAPI>("Bench");
    api_->CreateSession();
    api_->GetSession()->GetContext()->ApplyConfig(
        std::make_shared<TConfiguration>("{\"Link\":\"Loopback\",\"Protocol\":\"V2\"}"));
    form_ = GetProgressHandlerForm();
    form_->AttachAPI(*api_);
  }
  void TearDown() override {
    api_.reset();
    sim::UnregisterLoopbackLink();
    ASSERT_TRUE(WaitUntil([&] { return !form_->isVisible(); }));
  }

  APIBatchResultPtr ClockBatch(const std::string& caption, TCallback::Proc check = nullptr) {
    api_->BeginBatch(caption);
    api_->Connect();
    api_->GetTime();
    if (check) api_->Callback("Check", std::move(check));
    api_->Disconnect();
    return api_->EndBatch();
  }
  // A download that never ends unless it is aborted (a long one with an
  // announced size).
  // A download without end; each of its steps waits `replyMs` for its answer.
  APIBatchResultPtr EndlessDownload(uint32_t replyMs = TCommandCore::kDefaultTimeoutMs) {
    if (!reportSize_) device_->InjectFault({sim::TFaultKind::EndlessData, TPDUCode::pcGetFile});
    api_->BeginBatch("Read Data");
    api_->Connect();
    std::dynamic_pointer_cast<TStreamCommand>(
        api_->GetFile("DATA.DAT", std::make_shared<std::stringstream>(), "Read data"))
        ->SetReplyTimeout(replyMs);
    api_->Disconnect();
    return api_->EndBatch();
  }
  // Calls `step` every few milliseconds while a batch is shown; after
  // `limit` it aborts the newest batch so that no test can hang.
  void WhileShown(std::function<void()> step, std::chrono::seconds limit = std::chrono::seconds(60)) {
    auto deadline = Clock::now() + limit;
    probe_ = std::make_unique<QTimer>();
    QObject::connect(probe_.get(), &QTimer::timeout, [this, step, deadline] {
      if (Clock::now() > deadline) {
        ADD_FAILURE() << "batch still running";
        form_->ActionAbortExecute();
        return;
      }
      step();
    });
    probe_->start(5);
  }

  std::string folder_;
  std::shared_ptr<sim::TLoggerSim> device_;
  std::unique_ptr<TBasicAPI> api_;
  TProgressHandlerForm* form_ = nullptr;
  std::unique_ptr<QTimer> probe_;
};

// Without its details the window is as high as its status, buttons and abort
// line, not the 480 pixels of a window before its first layout.
TEST_F(ProgressWindow, WithoutDetailsItIsAsHighAsItsContent) {
  if (!form_->Pages().isHidden()) form_->ToggleDetails();
  EXPECT_EQ(form_->width(), 600);
  EXPECT_LT(form_->height(), 260);
  EXPECT_GE(form_->height(), form_->minimumSizeHint().height());
  form_->ToggleDetails();
  EXPECT_EQ(form_->height(), 600);
  form_->ToggleDetails();
  EXPECT_LT(form_->height(), 260);
  SaveScreenshot(*form_, "progress_window_no_details");
}

// Status texts of several lines that arrive while the window shows, with both
// bars: the window grows so that every line stands whole above the bars.
TEST_F(ProgressWindow, EveryStatusLineStandsWholeAboveTheBars) {
  if (!form_->Pages().isHidden()) form_->ToggleDetails();
  form_->show();
  ASSERT_TRUE(WaitUntil([&] { return form_->windowHandle() && form_->windowHandle()->isExposed(); }));
  form_->SetSessionContextStatus("Bench: Serial Port(/dev/pts/0): Connected\r\nProtocol: V2");
  form_->ApplyProgress(1, {TProgressStatus::psNormal, 0, 100, 40});
  form_->ApplyProgress(2, {TProgressStatus::psNormal, 0, 100, 20});
  form_->SetItemStatus("Read Status: Receiving file...\r\n/tmp/tavrilon-x/STATUS.STA");
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  for (QLabel* l : {&form_->LblSessionContextStatus(), &form_->LblItemStatus()}) {
    SCOPED_TRACE(l->text().toStdString());
    EXPECT_GE(l->height(), l->sizeHint().height()) << "cut";
    for (QProgressBar* bar : {&form_->PBar1(), &form_->PBar2()}) {
      ASSERT_TRUE(bar->isVisible());
      EXPECT_LE(l->geometry().bottom(), bar->geometry().top()) << "under a bar";
    }
  }
  SaveScreenshot(*form_, "progress_window_status_lines");
  form_->HideBars();
  form_->SetSessionContextStatus({});
  form_->SetItemStatus({});
  form_->hide();
}

TEST_F(ProgressWindow, ASuccessfulBatchClosesTheWindowThenRunsItsCompletionHandler) {
  ScopedDialogs dialogs;
  bool doneRan = false, visibleInDone = true, errorRan = false;
  std::optional<size_t> pendingInDone;
  ShowSpy spy;
  form_->installEventFilter(&spy);
  WhileShown([] {});
  auto batch = ClockBatch("Show clock");
  form_->ShowProgress(
      batch,
      [&](const APIBatchResultPtr& r) {
        doneRan = true;
        visibleInDone = form_->isVisible();
        // Still tracked, with nothing left to abort, while its handler runs
        // (the window's Abort follows the batches it tracks).
        pendingInDone = form_->PendingBatches();
        EXPECT_EQ(r, batch);
      },
      [&](const APIBatchResultPtr&, const std::exception&) { errorRan = true; });
  form_->removeEventFilter(&spy);
  EXPECT_TRUE(spy.shown);
  EXPECT_TRUE(doneRan);
  EXPECT_FALSE(visibleInDone);
  EXPECT_EQ(pendingInDone, std::optional<size_t>(1)) << "the batch was let go before its handler ran";
  EXPECT_FALSE(errorRan);
  EXPECT_FALSE(form_->isVisible());
  EXPECT_EQ(form_->PendingBatches(), 0u);
  EXPECT_TRUE(dialogs->Texts().empty());
}

TEST_F(ProgressWindow, EveryFailingBatchRunsItsErrorHandlerWhileTheWindowIsOpen) {
  struct Case {
    const char* name;
    TCallback::Proc check;
    std::string message;
  };
  const Case cases[] = {
      {"communication failure", [](const ISessionCommandPtr&) { throw ECommandException("No data available"); },
       "No data available"},
      {"any other failure", [](const ISessionCommandPtr&) { throw std::runtime_error("disk full"); }, "disk full"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedDialogs dialogs;
    bool doneRan = false, errorRan = false, visibleInError = false;
    std::string message;
    WhileShown([] {});
    form_->ShowProgress(
        ClockBatch("Read Data", c.check), [&](const APIBatchResultPtr&) { doneRan = true; },
        [&](const APIBatchResultPtr&, const std::exception& e) {
          errorRan = true;
          visibleInError = form_->isVisible();
          message = e.what();
        });
    EXPECT_TRUE(errorRan);
    EXPECT_FALSE(doneRan);
    EXPECT_TRUE(visibleInError);
    EXPECT_EQ(message, c.message);
    EXPECT_FALSE(form_->isVisible());
    EXPECT_EQ(form_->PendingBatches(), 0u);
  }
}

TEST_F(ProgressWindow, DefaultHandlersAndFailingCompletionHandlersAreReported) {
  ScopedDialogs dialogs;
  WhileShown([] {});
  form_->ShowProgress(ClockBatch("Show clock"));
  form_->ShowProgress(ClockBatch("Read Data", [](const ISessionCommandPtr&) {
    throw ECommandException("No data available");
  }));
  form_->ShowProgress(ClockBatch("Set clock"), [](const APIBatchResultPtr&) { throw ECommandException("no file"); });
  form_->ShowProgress(ClockBatch("Set clock"), [](const APIBatchResultPtr&) { throw std::runtime_error("bad"); });
  ASSERT_TRUE(WaitUntil([&] { return dialogs->Texts().size() >= 4; }));
  EXPECT_EQ(dialogs->Texts(), (std::vector<std::string>{"Show clock completed successfully",
                                                         "Read Data failed: No data available",
                                                         "Result handler error: Set clock: no file",
                                                         "Result handler error: Set clock: bad"}));
}

TEST_F(ProgressWindow, AbortEndsARunningDownloadPromptly) {
  ScopedDialogs dialogs;
  size_t quietFrom = 0;
  Clock::time_point abortedAt{};
  QString abortLabel;
  WhileShown([&] {
    if (quietFrom == 0 && form_->isVisible() && device_->CountRequests(TPDUCode::pcGetFile) > 0 &&
        device_->BytesSent() > 16 * 1024) {
      // The logger goes quiet (its replies are lost), as a slow line does:
      // every step asked from now on stays unanswered.  The count is taken
      // before: were it taken after, a step asked in between would be the one
      // left unanswered, and the count would never reach `quietFrom`.
      quietFrom = device_->CountRequests(TPDUCode::pcAck) + 1;
      device_->InjectFault({sim::TFaultKind::DropFrame, TPDUCode::pcAck, 1000});
    } else if (quietFrom > 0 && abortedAt == Clock::time_point{} &&
               device_->CountRequests(TPDUCode::pcAck) >= quietFrom) {
      // The download waits for an answer that does not come; the user aborts.
      form_->ActionAbortUpdate();
      abortLabel = form_->LblAbort().text();
      EXPECT_TRUE(form_->AbortEnabled());
      EXPECT_EQ(form_->RunInBackgroundCaption(), "Run in ba&ckground");
      abortedAt = Clock::now();
      form_->ActionAbortExecute();
    }
  });
  std::string failure;
  form_->ShowProgress(EndlessDownload(kLongReplyMs), [](const APIBatchResultPtr&) {},
                      [&](const APIBatchResultPtr&, const std::exception& e) { failure = e.what(); });
  ASSERT_NE(abortedAt, Clock::time_point{});
  // Not cut short, the download would wait out its 60 s reply time-out.
  EXPECT_LT(Clock::now() - abortedAt, kAbortBound);
  EXPECT_EQ(failure, "Aborted");
  EXPECT_EQ(abortLabel, "Read Data");
  EXPECT_EQ(api_->GetSession()->GetContext()->ContextState(), TSessionContextState::csDisconnected);
}

TEST_F(ProgressWindow, ABatchSentToTheBackgroundStillEndsBeforeShowProgressReturns) {
  ScopedDialogs dialogs;
  int phase = 0;
  bool barsKept = false;
  WhileShown([&] {
    if (phase == 0 && form_->isVisible() && device_->BytesSent() > 16 * 1024) {
      form_->ActionRunInBackgroundExecute();
      phase = 1;
    } else if (phase == 1 && !form_->isVisible()) {
      // Running on unattended: still pending, its bars left as they were.
      EXPECT_EQ(form_->PendingBatches(), 1u);
      barsKept = form_->PBar1State().visible || form_->PBar2State().visible;
      device_->InjectFault({sim::TFaultKind::DropFrame, TPDUCode::pcAck, 1000});
      form_->ActionAbortExecute();
      phase = 2;
    }
  });
  std::string failure;
  form_->ShowProgress(EndlessDownload(), [](const APIBatchResultPtr&) {},
                      [&](const APIBatchResultPtr&, const std::exception& e) { failure = e.what(); });
  // The caller may free the port now: the batch is over and its handler has run.
  EXPECT_EQ(phase, 2);
  EXPECT_TRUE(barsKept);
  EXPECT_EQ(failure, "Aborted");
  EXPECT_EQ(form_->PendingBatches(), 0u);
  EXPECT_EQ(api_->GetSession()->GetContext()->ContextState(), TSessionContextState::csDisconnected);
}

TEST_F(ProgressWindow, ABatchShownWhileTheWindowIsOpenIsTrackedUntilItHasEnded) {
  ScopedDialogs dialogs;
  // The user opened the window beforehand; ShowProgress does not make it modal.
  form_->show();
  ASSERT_TRUE(form_->isVisible());
  std::promise<void> go;
  std::shared_future<void> released = go.get_future().share();
  bool seen = false, abortEnabled = false;
  QString abortLabel, backgroundCaption;
  WhileShown([&] {
    if (seen || form_->PendingBatches() != 1) return;
    form_->ActionAbortUpdate();
    form_->ActionRunInBackgroundUpdate();
    abortEnabled = form_->AbortEnabled();
    abortLabel = form_->LblAbort().text();
    backgroundCaption = form_->RunInBackgroundCaption();
    seen = true;
    go.set_value();
  });
  bool doneRan = false;
  auto batch = ClockBatch("Second", [released](const ISessionCommandPtr&) {
    released.wait_for(std::chrono::seconds(30));
  });
  form_->ShowProgress(batch, [&](const APIBatchResultPtr&) { doneRan = true; });
  // ShowProgress returned only once the batch was over and its handler had run:
  // the caller may release the port and remove its temporary files now.
  EXPECT_TRUE(seen);
  EXPECT_TRUE(doneRan);
  EXPECT_TRUE(batch->Future().GetResultAvailable());
  EXPECT_EQ(form_->PendingBatches(), 0u);
  EXPECT_EQ(api_->GetSession()->GetContext()->ContextState(), TSessionContextState::csDisconnected);
  // While it ran, Abort named it.
  EXPECT_TRUE(abortEnabled);
  EXPECT_EQ(abortLabel, "Second");
  EXPECT_EQ(backgroundCaption, "Run in ba&ckground");
  EXPECT_TRUE(dialogs->Texts().empty());
}

// The texts of the tree, one line per item, indented by level.
std::string TreeText(QTreeWidget& tree) {
  std::string out;
  std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int level) {
    out += std::string(static_cast<size_t>(level) * 2, ' ') + item->text(0).toStdString() + "\n";
    for (int i = 0; i < item->childCount(); ++i) walk(item->child(i), level + 1);
  };
  for (int i = 0; i < tree.topLevelItemCount(); ++i) walk(tree.topLevelItem(i), 0);
  return out;
}

// A loopback link that holds the PC's writes once the logger has sent
// `holdAfter` bytes, until the gate opens (or a deadline passes), so that a
// test sees a download in the middle however fast the machine is.
class TGatedLoopbackLink : public sim::TLoopbackLink {
 public:
  struct TGate {
    std::mutex mutex;
    std::condition_variable cv;
    bool open = false;
    uint64_t holdAfter = 0;
    void Open() {
      {
        std::lock_guard<std::mutex> l(mutex);
        open = true;
      }
      cv.notify_all();
    }
  };
  TGatedLoopbackLink(std::shared_ptr<sim::TLoggerSim> device, std::shared_ptr<TGate> gate)
      : TLoopbackLink(device), device_(std::move(device)), gate_(std::move(gate)) {}

 protected:
  void DoWrite(ByteSpan bytes) override {
    if (device_->BytesSent() > gate_->holdAfter) {
      std::unique_lock<std::mutex> l(gate_->mutex);
      gate_->cv.wait_for(l, std::chrono::seconds(30), [&] { return gate_->open; });
    }
    TLoopbackLink::DoWrite(bytes);
  }

 private:
  std::shared_ptr<sim::TLoggerSim> device_;
  std::shared_ptr<TGate> gate_;
};

class ProgressWindowLongDownload : public ProgressWindow {
 protected:
  void SetUp() override {
    reportSize_ = true;
    dataSize_ = 1024 * 1024;
    ProgressWindow::SetUp();
    gate_->holdAfter = 64 * 1024;
    auto device = device_;
    auto gate = gate_;
    GlobalLinkRegistry()->RegisterLink("GatedLoopback", [device, gate]() -> ILinkPtr {
      return std::make_shared<TGatedLoopbackLink>(device, gate);
    });
    api_->GetSession()->GetContext()->ApplyConfig(
        std::make_shared<TConfiguration>("{\"Link\":\"GatedLoopback\",\"Protocol\":\"V2\"}"));
  }
  void TearDown() override {
    gate_->Open();
    ProgressWindow::TearDown();
    GlobalLinkRegistry()->UnregisterLink("GatedLoopback");
  }
  std::shared_ptr<TGatedLoopbackLink::TGate> gate_ = std::make_shared<TGatedLoopbackLink::TGate>();
};

TEST_F(ProgressWindowLongDownload, ShowsTheRunningBatchItsCommandsAndTheirProgress) {
  ScopedDialogs dialogs;
  if (form_->Pages().isHidden()) form_->ToggleDetails();
  QImage shot;
  std::string tree;
  TProgressHandlerForm::TBarState bar1, bar2;
  QString itemStatus;
  WhileShown([&] {
    if (!shot.isNull() || !form_->isVisible()) return;
    // The download is held in the middle; wait until the window shows it.
    const auto& b = form_->PBar1State();
    if (!(b.visible && !b.marquee && b.pos > 16 * 1024)) return;
    bar1 = b;
    bar2 = form_->PBar2State();
    tree = TreeText(form_->Tree());
    itemStatus = form_->LblItemStatus().text();
    shot = form_->grab().toImage();
    form_->ActionAbortExecute();
    gate_->Open();
  });
  form_->ShowProgress(EndlessDownload(), [](const APIBatchResultPtr&) {},
                      [](const APIBatchResultPtr&, const std::exception&) {});
  ASSERT_FALSE(shot.isNull());
  EXPECT_EQ(shot.width(), 600);
  EXPECT_EQ(shot.height(), 600);
  // Session, context, batch and the download below it.
  EXPECT_NE(tree.find("Bench\n  Loopback(sim): Connected\n    Read Data"), std::string::npos) << tree;
  EXPECT_NE(tree.find("\n      Read data"), std::string::npos) << tree;
  EXPECT_TRUE(itemStatus.startsWith("Read data")) << itemStatus.toStdString();
  // The download's bar counts bytes; the batch's bar counts its commands.
  EXPECT_EQ(bar1.max, static_cast<int>(dataSize_));
  EXPECT_LT(bar1.pos, bar1.max);
  EXPECT_TRUE(bar2.visible);
  EXPECT_EQ(bar2.max, 3);
  if (!form_->Pages().isHidden()) form_->ToggleDetails();
}

TEST_F(ProgressWindow, FinishedCommandsStayUnlessTheyAreToBeRemoved) {
  ScopedDialogs dialogs;
  form_->RemoveFinishedBox().setChecked(false);
  WhileShown([] {});
  {
    auto batch = ClockBatch("Keep me");
    form_->ShowProgress(batch, [](const APIBatchResultPtr&) {});
  }
  // The batch has ended; its items are finished once the ends of their
  // nodes have reached the window, one by one.
  const auto keptItems = [&] { return form_->Tree().findItems("Keep me", Qt::MatchContains | Qt::MatchRecursive); };
  ASSERT_TRUE(WaitUntil([&] {
    const QList<QTreeWidgetItem*> items = keptItems();
    return !items.empty() && std::all_of(items.begin(), items.end(), &TProgressHandlerForm::Finished);
  }));
  // Selecting a finished command names it in brackets.
  QTreeWidgetItem* finished = keptItems().value(0);
  ASSERT_NE(finished, nullptr);
  form_->Tree().setCurrentItem(nullptr);
  form_->Tree().setCurrentItem(finished);
  EXPECT_EQ(form_->LblItemStatus().text(), "(" + finished->text(0) + ")");
  form_->RemoveFinishedBox().setChecked(true);
  EXPECT_EQ(TreeText(form_->Tree()).find("Keep me"), std::string::npos);
}

// The changes of a device command, in a batch or on its own, reach the
// command's node in the tree; none reaches the API's own handler of command
// changes, whose line in the history ("shouldn't get here") says that a
// change went astray.
TEST_F(ProgressWindow, ADeviceCommandsChangesReachOnlyItsNodes) {
  ScopedDialogs dialogs;
  form_->RemoveFinishedBox().setChecked(false);
  form_->LogHistory("-- commands begin");
  WhileShown([] {});
  form_->ShowProgress(ClockBatch("Clock for the history"), [](const APIBatchResultPtr&) {});
  // A command outside a batch runs wrapped in its connection.
  ICommandPtr single = api_->GetTime();
  ASSERT_TRUE(WaitUntil([&] { return single->Future().GetResultAvailable(); }));
  form_->LogHistory("-- commands end");
  ASSERT_TRUE(WaitUntil([&] { return form_->History().toPlainText().endsWith("-- commands end"); }));
  const QString history = form_->History().toPlainText();
  const QString during = history.mid(history.lastIndexOf("-- commands begin"));
  EXPECT_EQ(during.count("shouldn't get here"), 0) << during.toStdString();
  // The nodes heard their commands to the end.
  ASSERT_TRUE(WaitUntil([&] {
    const QList<QTreeWidgetItem*> items =
        form_->Tree().findItems("Clock for the history", Qt::MatchContains | Qt::MatchRecursive);
    return !items.empty() && std::all_of(items.begin(), items.end(), &TProgressHandlerForm::Finished);
  })) << TreeText(form_->Tree());
  EXPECT_TRUE(dialogs->Texts().empty());
}

// A command whose next status read first lets `onRead` run.
class TStatusReadHook : public TBaseCommand<bool> {
 public:
  using TBaseCommand::TBaseCommand;
  std::function<void()> onRead;
  std::atomic<bool> armed{false};
  std::string GetStatus() const override {
    std::string status = TBaseCommand::GetStatus();
    if (const_cast<std::atomic<bool>&>(armed).exchange(false)) onRead();
    return status;
  }
  void Execute() override { SetResult(true); }
  std::string ClassName() const override { return "Status Read Hook"; }
};

// A change is told from the command thread and from others (an abort, the
// queueing). A notice that read the status before the command moved on must
// not cover the newer status another notice laid down meanwhile.
TEST(ProgressNode, ANoticeReadEarlierNeverCoversANewerStatus) {
  auto command = MakeCommand<TStatusReadHook>("Race");
  command->SetStatusQuietly("Older");
  auto node = TCommandNode::Create(TFormToken(), command, 0);
  std::promise<void> told;
  auto toldFuture = told.get_future();
  std::thread newer;
  command->onRead = [&] {
    // This notice has read "Older"; the command moves on and tells it.
    newer = std::thread([&] {
      command->SetStatus("Newer");
      told.set_value();
    });
    // The newer notice waits for this one to lay down what it read; the wait
    // ends at the latest when it is cut short.
    toldFuture.wait_for(std::chrono::milliseconds(500));
  };
  command->armed = true;
  node->CommandChange(command);
  newer.join();
  EXPECT_EQ(node->GetProp("Status"), "Newer");
  EXPECT_EQ(node->GetProp("Text"), "Race: Newer");
}

TEST_F(ProgressWindow, HistoryKeepsTheLastLinesOnly) {
  form_->Settings();
  auto* spin = form_->findChild<QSpinBox*>();
  ASSERT_NE(spin, nullptr);
  const int old = spin->value();
  spin->setValue(25);
  for (int i = 0; i < 40; ++i) form_->LogHistory("line " + std::to_string(i));
  ASSERT_TRUE(WaitUntil([&] { return form_->History().toPlainText().endsWith("line 39"); }));
  EXPECT_LE(form_->History().document()->blockCount(), 25);
  EXPECT_FALSE(form_->History().toPlainText().contains(": line 14\n"));

  // The history scrolls along while the caret is at its end, and stops when
  // the user moved the caret away.
  QTextEdit& history = form_->History();
  history.moveCursor(QTextCursor::End);
  form_->LogHistory("line 40");
  ASSERT_TRUE(WaitUntil([&] { return history.toPlainText().endsWith("line 40"); }));
  EXPECT_TRUE(history.textCursor().atEnd());
  history.moveCursor(QTextCursor::Start);
  history.moveCursor(QTextCursor::Down);
  const QString lineOfCaret = history.textCursor().block().text();
  form_->LogHistory("line 41");
  ASSERT_TRUE(WaitUntil([&] { return history.toPlainText().endsWith("line 41"); }));
  EXPECT_FALSE(history.textCursor().atEnd());
  EXPECT_EQ(history.textCursor().block().text(), lineOfCaret);
  spin->setValue(old);
}

TEST_F(ProgressWindow, AStatusWithASemicolonShowsAsTwoLines) {
  ScopedDialogs dialogs;
  std::promise<void> seen;
  auto seenFuture = seen.get_future();
  std::atomic<bool> reported{false};
  QString label, item;
  WhileShown([&] {
    if (reported) return;
    QTreeWidgetItem* check = form_->Tree().findItems("Check: ", Qt::MatchStartsWith | Qt::MatchRecursive).value(0);
    if (!check || form_->LblItemStatus().text() != "Check: Reading status\r\nsecond line") return;
    label = form_->LblItemStatus().text();
    item = check->text(0);
    reported = true;
    seen.set_value();
  });
  form_->ShowProgress(ClockBatch("Status", [&](const ISessionCommandPtr& command) {
                        command->SetStatus("Reading status;second line");
                        seenFuture.wait_for(std::chrono::seconds(30));
                      }),
                      [](const APIBatchResultPtr&) {});
  ASSERT_TRUE(reported);
  EXPECT_EQ(item, "Check: Reading status");
}

TEST(ProgressBars, FollowTheProgressOfTheShownCommand) {
  TProgressHandlerForm form;
  using S = TProgressStatus;
  struct Step {
    TProgress progress;
    bool visible, marquee, error;
    int pos;
  };
  // One bar through a command's life; each step starts from the state before.
  const Step steps[] = {
      {{S::psNormal, 0, 0, 0}, false, false, false, 0},     // no range: hidden
      {{S::psNormal, 0, 100, 0}, true, true, false, 0},     // started: marquee
      {{S::psNormal, 0, 100, 40}, true, false, false, 40},  // position shown
      {{S::psNormal, 0, 100, 150}, true, false, false, 40}, // beyond the range: kept
      {{S::psWaiting, 0, 100, 40}, true, true, false, 40},  // waiting: marquee
      {{S::psError, 0, 100, 40}, true, false, true, 40},    // error state
      {{S::psNormal, 0, 100, 50}, true, false, false, 50},
      {{S::psNormal, 0, 0, 0}, false, false, false, 50},
  };
  for (int level : {2, 3}) {
    for (const auto& st : steps) {
      SCOPED_TRACE(testing::Message() << "level " << level << " max " << st.progress.Max << " pos " << st.progress.Pos);
      form.ApplyProgress(level, st.progress);
      const auto& b = level == 2 ? form.PBar2State() : form.PBar1State();
      EXPECT_EQ(b.visible, st.visible);
      if (!st.visible) continue;
      EXPECT_EQ(b.marquee, st.marquee);
      EXPECT_EQ(b.error, st.error);
      EXPECT_EQ(b.pos, st.pos);
      QProgressBar& bar = level == 2 ? form.PBar2() : form.PBar1();
      if (st.marquee) EXPECT_EQ(bar.maximum(), 0);
      else EXPECT_EQ(bar.value(), st.pos);
    }
  }
  // Only the bar of the command's level moves.
  form.ApplyProgress(3, {S::psNormal, 0, 10, 5});
  EXPECT_EQ(form.PBar2State().visible, false);
}

TEST(ProgressSettings, DefaultsAndStoredSettings) {
  {
    // Without a stored configuration.
    TProgressHandlerForm form;
    auto& s = form.Settings();
    EXPECT_TRUE(s.EnableDebugLogging);
    EXPECT_TRUE(s.LogRxPDU);
    EXPECT_TRUE(s.LogTxPDU);
    EXPECT_FALSE(s.LogRxData);
    EXPECT_FALSE(s.LogTxData);
    EXPECT_FALSE(s.ShowDebugOptions);
    EXPECT_EQ(s.HistoryScrollback, 250);
  }
  const std::string key = "\\Software\\Kestrova AB\\TavriLon\\5.9\\Settings\\ProgressHandler" + std::to_string(getpid());
  bool rxData = false;
  {
    TProgressHandlerForm form;
    form.SetConfigPath(key);
    for (QCheckBox* b : form.findChildren<QCheckBox*>())
      if (b->text() == "Log Rx Data") {
        rxData = !b->isChecked();
        b->setChecked(rxData);
      }
    EXPECT_EQ(form.Settings().Tag, 1);
    form.show();
    form.hide();  // writes the changed settings
    EXPECT_EQ(form.Settings().Tag, 0);
  }
  TProgressHandlerForm again;
  again.SetConfigPath(key);
  EXPECT_EQ(again.Settings().LogRxData, rxData);
  EXPECT_TRUE(again.Settings().EnableDebugLogging);
}

}  // namespace
}  // namespace tavrilon::test
