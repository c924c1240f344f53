// Worker threads, main-thread calls, the dialog service and futures working
// together on the Qt event loop.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <thread>

#include "foundation/debug_output.h"
#include "foundation/future.h"
#include "foundation/invoke.h"
#include "foundation/main_thread.h"
#include "foundation/thread.h"
#include "foundation/user_interaction.h"
#include "scripted_user_interaction.h"
#include "test_support.h"

namespace tavrilon {
namespace {

using test::SpinUntil;

TAVRILON_EXCEPTION(ETestFailure, Exception);


// Collects debug lines for the life of the object.
class DebugLines {
 public:
  DebugLines()
      : sink_([this](std::string_view l) {
          std::lock_guard<std::mutex> lock(m_);
          lines_.emplace_back(l);
        }) {}
  std::vector<std::string> Lines() {
    std::lock_guard<std::mutex> lock(m_);
    return lines_;
  }
  int Count(const std::string& part) {
    int n = 0;
    for (const auto& l : Lines()) n += l.find(part) != std::string::npos;
    return n;
  }

 private:
  std::mutex m_;
  std::vector<std::string> lines_;
  ScopedDebugSink sink_;
};

TEST(TVEThread, RunsClosureThenMethodNamedAndSurvivesExceptions) {
  DebugLines debug;
  std::vector<std::string> order;
  std::mutex m;
  auto t = TVEThread::Spawn(
      "Worker(1)",
      [&](TVEThread&) {
        std::lock_guard<std::mutex> l(m);
        char name[16] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        order.push_back(std::string("proc:") + name);
      },
      [&](TVEThread&) {
        std::lock_guard<std::mutex> l(m);
        order.push_back("method");
        throw ETestFailure("boom");
      });
  ASSERT_TRUE(t->WaitFor(5000));
  EXPECT_EQ(order, (std::vector<std::string>{"proc:Worker(1)", "method"}));
  EXPECT_EQ(ExceptionClassName(t->FatalException()), "ETestFailure");
  EXPECT_EQ(debug.Count("SetThreadName: "), 1);
  EXPECT_EQ(debug.Count("' = 'Worker(1)'"), 0);
  EXPECT_EQ(debug.Count("= 'Worker(1)'"), 1);
  EXPECT_EQ(debug.Count("ended by ETestFailure: boom"), 1);

  // Without a name there is no naming step.
  auto quiet = TVEThread::Spawn("", [](TVEThread&) {});
  ASSERT_TRUE(quiet->WaitFor(5000));
  EXPECT_EQ(debug.Count("SetThreadName: "), 1);
}

TEST(TVEThread, ObjectOutlivesItsStarter) {
  std::atomic<bool> release{false}, ran{false};
  std::weak_ptr<TVEThread> weak;
  {
    auto t = TVEThread::Spawn("Detached", [&](TVEThread&) {
      ran = SpinUntil([&] { return release.load(); });
    });
    weak = t;
  }
  EXPECT_FALSE(weak.expired());  // the running body keeps it alive
  release = true;
  EXPECT_TRUE(test::WaitUntil([&] { return weak.expired(); }));
  EXPECT_TRUE(ran);
}

TEST(Invoke, OnMainThreadRunsAtOnce) {
  bool ran = false;
  auto h = BeginInvoke([&] { ran = true; });
  EXPECT_TRUE(ran);
  EXPECT_TRUE(h->GetIsCompleted());
  EXPECT_TRUE(h->GetCompletedSynchronously());
  EXPECT_NO_THROW(EndInvoke(h));

  auto f = BeginInvoke([] { return 7; });
  EXPECT_EQ(EndFunctionInvoke<int>(f), 7);
  auto p = BeginInvoke([] {});
  EXPECT_THROW(EndFunctionInvoke<bool>(p), EInvalidCast);

  auto failing = BeginInvoke([]() -> void { throw EConvertError("'x' is not a valid integer value"); });
  EXPECT_THROW(EndInvoke(failing), EConvertError);
  EXPECT_NO_THROW(EndInvoke(failing));  // only the first waiter gets it
}

TEST(Invoke, WorkerGetsTheMainThreadsExceptionWithClassAndMessageOnce) {
  DebugLines debug;
  std::string caughtClass, caughtMessage;
  int caught = 0;
  bool ranOnMain = false;
  std::atomic<bool> done{false};
  TVEThread::Spawn("Asker", [&](TVEThread&) {
    auto h = BeginInvoke([&] {
      ranOnMain = IsMainThread();
      throw EConvertError("'abc' is not a valid integer value");
    });
    for (int i = 0; i < 2; ++i) {
      try {
        EndInvoke(h);
      } catch (const Exception& e) {
        ++caught;
        caughtClass = e.ClassName();
        caughtMessage = e.Message();
      }
    }
    done = true;
  });
  ASSERT_TRUE(test::WaitUntil([&] { return done.load(); }));
  EXPECT_TRUE(ranOnMain);
  EXPECT_EQ(caught, 1);
  EXPECT_EQ(caughtClass, "EConvertError");
  EXPECT_EQ(caughtMessage, "'abc' is not a valid integer value");
  EXPECT_EQ(debug.Count("##### Exception WaitForCompletion: TAsyncProcedureResult ("), 1);
}

TEST(Invoke, ADroppedCallIsFreedWithItsExceptionUnreported) {
  DebugLines debug;
  std::mutex m;
  std::weak_ptr<int> work;  // lives as long as the call object holds the work
  std::atomic<bool> queued{false};
  TVEThread::Spawn("Dropper", [&](TVEThread&) {
    auto token = std::make_shared<int>(1);
    {
      std::lock_guard<std::mutex> l(m);
      work = token;
    }
    BeginInvoke([token] { throw EConvertError("'dropped' is not a valid integer value"); });
    queued = true;
  });
  EXPECT_TRUE(test::WaitUntil([&] {
    std::lock_guard<std::mutex> l(m);
    return queued && work.expired();
  }));
  EXPECT_EQ(debug.Count("dropped"), 0);
}

TEST(Invoke, MainThreadEndInvokeRunsAWorkersQueuedCall) {
  // The worker's call is queued while the main thread is busy; the main
  // thread's own wait for it serves the queue, so it returns once the work ran.
  std::mutex m;
  IVEAsyncResult handle;
  std::atomic<bool> queued{false};
  bool ranOnMain = false;
  TVEThread::Spawn("Queuer", [&](TVEThread&) {
    auto h = BeginInvoke([&] { ranOnMain = IsMainThread(); });
    std::lock_guard<std::mutex> l(m);
    handle = h;
    queued = true;
  });
  ASSERT_TRUE(SpinUntil([&] { return queued.load(); }));
  std::lock_guard<std::mutex> l(m);
  EXPECT_FALSE(handle->GetIsCompleted());
  EXPECT_NO_THROW(EndInvoke(handle));
  EXPECT_TRUE(ranOnMain);
  EXPECT_TRUE(handle->GetIsCompleted());
  EXPECT_FALSE(handle->GetCompletedSynchronously());  // started on another thread
}

TEST(Invoke, WorkerFunctionResultComesBack) {
  std::atomic<int> result{0};
  auto t = TVEThread::Spawn("Asker", [&](TVEThread&) {
    result = EndFunctionInvoke<int>(BeginInvoke([] { return IsMainThread() ? 42 : -1; }));
  });
  ASSERT_TRUE(test::WaitUntil([&] { return t->Finished(); }));
  EXPECT_EQ(result, 42);
}

TEST(DialogService, WorkerQuestionIsAnsweredOnTheMainThread) {
  test::ScopedDialogs dialogs;
  dialogs->AnswerModal(mrIgnore);
  dialogs->AnswerText("y");
  dialogs->AnswerText("", false);
  int modal = 0;
  bool ok1 = false, ok2 = true;
  std::string v1 = "x", v2 = "x";
  auto t = TVEThread::Spawn("Asker", [&](TVEThread&) {
    modal = UserInteraction()->MessageDlg("EEPROM Checksum error in TQ 52!", TMsgDlgType::mtError,
                                          {TMsgDlgBtn::mbAbort, TMsgDlgBtn::mbIgnore}, 0);
    ok1 = UserInteraction()->InputQuery("Password", "Enter password", v1);
    ok2 = UserInteraction()->InputQuery("Password", "Enter password", v2);
    UserInteraction()->ShowMessageFmt("%d files", 3);
  });
  ASSERT_TRUE(test::WaitUntil([&] { return t->Finished(); }));
  EXPECT_EQ(modal, mrIgnore);
  EXPECT_TRUE(ok1);
  EXPECT_EQ(v1, "y");
  EXPECT_FALSE(ok2);
  EXPECT_EQ(v2, "x");
  auto shown = dialogs->Dialogs();
  ASSERT_EQ(shown.size(), 4u);
  for (const auto& d : shown) EXPECT_TRUE(d.onMainThread) << d.kind;
  EXPECT_EQ(shown[0].text, "EEPROM Checksum error in TQ 52!");
  EXPECT_TRUE(shown[0].buttons.Has(TMsgDlgBtn::mbAbort));
  EXPECT_EQ(shown[1].text, "Enter password|x");
  EXPECT_EQ(shown[3].text, "3 files");
  EXPECT_EQ(dialogs->Unanswered(), 0);
}

TEST(DialogService, ReplacingTheServiceFreesThePrevious) {
  std::weak_ptr<TVECustomUserInteraction> first;
  {
    auto a = std::make_shared<TVECustomUserInteraction>();
    first = a;
    SetUserInteraction(a);
  }
  EXPECT_FALSE(first.expired());
  SetUserInteraction(std::make_shared<TVEThreadSafeUserInteraction>());
  EXPECT_TRUE(first.expired());
  SetUserInteraction(nullptr);
}

TEST(Futures, MainThreadWaitKeepsTimersRunning) {
  auto future = std::make_shared<TVEGenericFuture<int>>();
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (++ticks == 5) {
      TVEThread::Spawn("Producer", [future](TVEThread&) { future->SetResult(99); });
    }
  });
  timer.start(1);
  EXPECT_EQ(future->GetResult(), 99);
  EXPECT_GE(ticks, 5);
  EXPECT_EQ(future->ToString(), "Done");
}

TEST(Futures, EveryWaiterGetsItsOwnCopyOfTheFailure) {
  DebugLines debug;
  auto future = std::make_shared<TVEGenericFuture<int>>();
  std::atomic<int> caught{0};
  std::mutex m;
  std::vector<const void*> objects;
  std::vector<std::shared_ptr<TVEThread>> waiters;
  for (int i = 0; i < 2; ++i) {
    waiters.push_back(TVEThread::Spawn("Waiter", [&](TVEThread&) {
      try {
        future->GetResult();
      } catch (const ETestFailure& e) {
        if (e.Message() == "No response") ++caught;
        std::lock_guard<std::mutex> l(m);
        objects.push_back(&e);
      }
    }));
  }
  future->SetException(std::make_exception_ptr(ETestFailure("No response")));
  future->SetResultAvailable();
  for (auto& w : waiters) ASSERT_TRUE(w->WaitFor(5000));
  EXPECT_EQ(caught, 2);
  EXPECT_EQ(future->ToString(), "Exception: No response");
  EXPECT_THROW(future->WaitForResult(), ETestFailure);  // a later wait fails too
  EXPECT_EQ(debug.Count("##### Exception WaitForResult: Exception: No response ("), 3);
}

TEST(Futures, OnResultRunsOnceOnTheMainThreadOutsideTheLock) {
  auto future = std::make_shared<TVEGenericFuture<int>>();
  int calls = 0;
  bool onMain = false;
  future->SetOnResult([&](const IVEFuture& f) {
    ++calls;
    onMain = IsMainThread();
    // Touching the future from the handler must not deadlock.
    EXPECT_TRUE(f->GetResultAvailable());
    EXPECT_EQ(f->ToString(), "Done");
  });
  auto t = TVEThread::Spawn("Producer", [future](TVEThread&) { future->SetResult(1); });
  ASSERT_TRUE(test::WaitUntil([&] { return calls > 0; }));
  ServeMainThreadQueue(5);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(onMain);

  // Set on a completed future: at once, on the setting thread.
  int late = 0;
  future->SetOnResult([&](const IVEFuture&) { ++late; });
  EXPECT_EQ(late, 1);

  // Reset makes it pending again; waiters wait for the next completion.
  future->Reset();
  EXPECT_FALSE(future->GetResultAvailable());
  EXPECT_EQ(future->GetAsyncHandle().WaitFor(0), TWaitResult::wrTimeout);
  // The next completion calls the handler once more.
  future->SetResult(2);
  EXPECT_EQ(late, 2);
  EXPECT_EQ(future->GetResult(), 2);
}

TEST(Futures, OnResultNeverRunsUnderTheFuturesLock) {
  // Completed on the main thread, the handler runs at once; another thread must
  // still be able to look at the future meanwhile.
  auto othersGetIn = [](const IVEFuture& f) {
    auto reader = TVEThread::Spawn("Reader", [f](TVEThread&) {
      (void)f->GetResultAvailable();
      (void)f->ToString();
    });
    return reader->WaitFor(5000);
  };
  auto future = std::make_shared<TVEGenericFuture<int>>();
  int calls = 0;
  bool free1 = false, free2 = false;
  future->SetOnResult([&](const IVEFuture& f) {
    ++calls;
    free1 = othersGetIn(f);
  });
  future->SetResult(5);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(free1);
  future->SetOnResult([&](const IVEFuture& f) { free2 = othersGetIn(f); });  // already done: at once
  EXPECT_TRUE(free2);
}

class ShutdownTest : public ::testing::Test {
 protected:
  void TearDown() override { ResetApplicationTerminated(); }
};

TEST_F(ShutdownTest, MainThreadWaitsGiveUpWithApplicationTerminated) {
  auto future = std::make_shared<TVEGenericFuture<int>>();
  QTimer::singleShot(5, [] { SetApplicationTerminated(); });
  try {
    future->GetResult();
    FAIL() << "no exception";
  } catch (const EVEFutureException& e) {
    EXPECT_EQ(e.Message(), "Application terminated");
  }

  // A main-thread wait for a call that a worker queued: EndInvoke on the main
  // thread of a handle whose work never gets to run.
  ResetApplicationTerminated();
  std::atomic<bool> queued{false};
  IVEAsyncResult handle;
  std::mutex m;
  auto t = TVEThread::Spawn("Queuer", [&](TVEThread&) {
    std::lock_guard<std::mutex> l(m);
    handle = BeginInvoke([] {});
    queued = true;
  });
  ASSERT_TRUE(t->WaitFor(5000));
  SetApplicationTerminated();
  std::lock_guard<std::mutex> l(m);
  EXPECT_THROW(EndInvoke(handle), EAsyncException);
}

TEST_F(ShutdownTest, WorkerCallsFailOnceShutdownStarts) {
  // The main thread is busy and never serves the queue again: the worker's
  // pending call fails when the application terminates.
  std::atomic<bool> asked{false};
  std::string message;
  auto t = TVEThread::Spawn("Asker", [&](TVEThread&) {
    auto h = BeginInvoke([] {});
    asked = true;
    try {
      EndInvoke(h);
    } catch (const EAsyncException& e) {
      message = e.Message();
    }
  });
  ASSERT_TRUE(SpinUntil([&] { return asked.load(); }));
  SetApplicationTerminated();
  ASSERT_TRUE(t->WaitFor(5000));
  EXPECT_EQ(message, "Application terminated");

  // A call started after shutdown fails at once.
  std::string late;
  auto t2 = TVEThread::Spawn("Late", [&](TVEThread&) {
    try {
      EndInvoke(BeginInvoke([] {}));
    } catch (const EAsyncException& e) {
      late = e.Message();
    }
  });
  ASSERT_TRUE(t2->WaitFor(5000));
  EXPECT_EQ(late, "Application terminated");
  ServeMainThreadQueue(5);  // the dropped calls must not run now
}

TEST_F(ShutdownTest, EndOfTheMainEventLoopIsShutdown) {
  // A worker's call is queued; then the main loop ends (the application emits
  // aboutToQuit) without serving it again.
  std::atomic<bool> asked{false};
  bool ran = false;
  std::string message;
  auto t = TVEThread::Spawn("Asker", [&](TVEThread&) {
    auto h = BeginInvoke([&] { ran = true; });
    asked = true;
    try {
      EndInvoke(h);
    } catch (const EAsyncException& e) {
      message = e.Message();
    }
  });
  ASSERT_TRUE(SpinUntil([&] { return asked.load(); }));
  ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
  EXPECT_TRUE(ApplicationTerminated());
  ASSERT_TRUE(t->WaitFor(5000));
  EXPECT_EQ(message, "Application terminated");
  ServeMainThreadQueue(5);
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace tavrilon

namespace tavrilon {
namespace {

TEST(Invoke, CallsQueuedBehindAModalLoopStillRun) {
  // Two workers queue calls; the first call runs a nested event loop (as a
  // modal dialog does) that ends only when the second call has run.
  std::atomic<bool> firstQueued{false};
  std::atomic<bool> secondRan{false};
  std::atomic<bool> bothQueued{false};
  bool loopTimedOut = false;
  QEventLoop* nested = nullptr;
  auto first = TVEThread::Spawn("First", [&](TVEThread&) {
    auto h = BeginInvoke([&] {
      SpinUntil([&] { return bothQueued.load(); });
      QEventLoop loop;
      nested = &loop;
      QTimer::singleShot(5000, &loop, [&] {  // bounded
        loopTimedOut = true;
        loop.quit();
      });
      if (!secondRan) loop.exec();
      nested = nullptr;
    });
    firstQueued = true;
    EndInvoke(h);
  });
  ASSERT_TRUE(SpinUntil([&] { return firstQueued.load(); }));
  auto second = TVEThread::Spawn("Second", [&](TVEThread&) {
    auto h = BeginInvoke([&] {
      secondRan = true;
      if (nested) nested->quit();
    });
    bothQueued = true;
    EndInvoke(h);
  });
  ASSERT_TRUE(SpinUntil([&] { return bothQueued.load(); }));
  // Served by the Qt event loop alone, as in the running program.
  auto start = std::chrono::steady_clock::now();
  while (!(first->Finished() && second->Finished()) &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(20))
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  ASSERT_TRUE(first->Finished() && second->Finished());
  EXPECT_TRUE(secondRan);
  EXPECT_FALSE(loopTimedOut);  // the second call ended the nested loop, not the bound
}

}  // namespace
}  // namespace tavrilon
