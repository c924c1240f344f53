// The recording loader: a store loaded on a worker while the window thread
// goes on, progress and the result told on the window thread, cancel, and an
// owner that goes away during a load.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <fstream>
#include <memory>

#include "datamodel/recording/tr_data_db.h"
#include "foundation/exceptions.h"
#include "foundation/main_thread.h"
#include "foundation/tr_settings.h"
#include "recording_builder/recording_builder.h"
#include "scripted_user_interaction.h"
#include "test_support.h"
#include "views/data/recording_loader.h"

namespace tavrilon::test {
namespace {

constexpr const char* kSiblings = ".DAT .PAR .INI .STA .REM";

void WriteBytes(const std::string& name, const Bytes& b) {
  std::ofstream out(name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// A generated recording of about `size` bytes with its status and remark
// files; written once per size for the whole run.
const std::string& Recording(size_t size) {
  static std::map<size_t, std::string> made;
  auto it = made.find(size);
  if (it == made.end()) {
    const std::string dat = MakeTempDir("loader") + "/BIG.DAT";
    auto rec = recording::MakeRecording(size, 7);
    WriteBytes(dat, rec.dat);
    WriteBytes(dat.substr(0, dat.size() - 4) + ".STA", rec.sta);
    WriteBytes(dat.substr(0, dat.size() - 4) + ".REM", rec.rem);
    it = made.emplace(size, dat).first;
  }
  return it->second;
}

struct Outcome {
  std::vector<std::pair<int64_t, int64_t>> progress;
  bool handlersOnMainThread = true;
  int doneCalls = 0;
  TRecordingLoader::TResult result;
};

void Start(TRecordingLoader& loader, const std::string& file, Outcome& out,
           std::function<void(int64_t, int64_t)> alsoOnProgress = {}) {
  ASSERT_TRUE(loader.Start({file, false, kSiblings, false},
                           [&out, alsoOnProgress](int64_t done, int64_t total) {
                             out.handlersOnMainThread = out.handlersOnMainThread && IsMainThread();
                             out.progress.emplace_back(done, total);
                             if (alsoOnProgress) alsoOnProgress(done, total);
                           },
                           [&out](TRecordingLoader::TResult& r) {
                             out.handlersOnMainThread = out.handlersOnMainThread && IsMainThread();
                             ++out.doneCalls;
                             out.result = std::move(r);
                           }));
}

// The load runs while a 10 ms timer of the window thread keeps ticking; the
// progress rises to the total; the store is the one a direct load gives.
TEST(RecordingLoader, LoadsOffTheWindowThreadWithRisingProgress) {
  ScopedDialogs dialogs;
  const std::string& file = Recording(12u << 20);
  TRecordingLoader loader;
  Outcome out;
  int ticks = 0;
  qint64 longestGapMs = 0;
  QElapsedTimer sinceTick;
  QTimer timer;
  timer.setInterval(10);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (loader.Running()) {
      ++ticks;
      if (sinceTick.isValid()) longestGapMs = std::max(longestGapMs, sinceTick.elapsed());
    }
    sinceTick.start();
  });
  timer.start();
  Start(loader, file, out);
  EXPECT_TRUE(loader.Running());
  EXPECT_FALSE(loader.Start({file, false, kSiblings, false}, {}, {})) << "a second load while one runs";
  ASSERT_TRUE(WaitUntil([&] { return out.doneCalls > 0; }, std::chrono::seconds(60)));
  timer.stop();
  RecordProperty("timer_ticks_during_load", ticks);
  RecordProperty("longest_timer_gap_ms", static_cast<int>(longestGapMs));

  EXPECT_FALSE(loader.Running());
  EXPECT_EQ(out.doneCalls, 1);
  EXPECT_TRUE(out.handlersOnMainThread);
  ASSERT_TRUE(out.result.Ok()) << out.result.errorMessage;
  EXPECT_FALSE(out.result.cancelled);
  EXPECT_GE(ticks, 2) << "the window thread's timer stood still during the load";

  ASSERT_GE(out.progress.size(), 2u);
  for (size_t i = 1; i < out.progress.size(); ++i) EXPECT_GT(out.progress[i].first, out.progress[i - 1].first);
  EXPECT_EQ(out.progress.back().first, out.progress.back().second);
  TTRDataDB direct(file, false, kSiblings, false);
  EXPECT_EQ(out.result.db->Count(), direct.Count());
  EXPECT_GT(direct.Count(), 100000);
}

// Cancelled from the progress handler about half-way: a cancelled result
// without a store, told once; the loader then takes the next load.
TEST(RecordingLoader, CancelMidway) {
  ScopedDialogs dialogs;
  const std::string& file = Recording(12u << 20);
  TRecordingLoader loader;
  Outcome out;
  Start(loader, file, out, [&](int64_t done, int64_t total) {
    if (done * 2 > total) loader.Cancel();
  });
  ASSERT_TRUE(WaitUntil([&] { return out.doneCalls > 0; }, std::chrono::seconds(60)));
  EXPECT_EQ(out.doneCalls, 1);
  EXPECT_TRUE(out.result.cancelled);
  EXPECT_FALSE(out.result.Ok());
  EXPECT_TRUE(out.result.errorMessage.empty());
  ASSERT_FALSE(out.progress.empty());
  EXPECT_LT(out.progress.back().first, out.progress.back().second) << "the load ran to its end";

  Outcome again;
  Start(loader, Recording(1u << 20), again);
  ASSERT_TRUE(WaitUntil([&] { return again.doneCalls > 0; }));
  EXPECT_TRUE(again.result.Ok());
}

// A file that cannot be read: the failure with its class and message.
TEST(RecordingLoader, FailureIsReported) {
  ScopedDialogs dialogs;
  TRecordingLoader loader;
  Outcome out;
  const std::string missing = MakeTempDir("loader") + "/NONE.DAT";
  ASSERT_TRUE(loader.Start({missing, false, "", false}, {}, [&](TRecordingLoader::TResult& r) {
    ++out.doneCalls;
    out.result = std::move(r);
  }));
  ASSERT_TRUE(WaitUntil([&] { return out.doneCalls > 0; }));
  EXPECT_FALSE(out.result.Ok());
  EXPECT_FALSE(out.result.cancelled);
  EXPECT_EQ(out.result.errorClass, "Exception");
  EXPECT_NE(out.result.errorMessage.find("NONE.DAT"), std::string::npos) << out.result.errorMessage;
}

// The step after the load runs on the worker, on the loaded store, before the
// result is told; what it raises fails the load.
TEST(RecordingLoader, StepAfterTheLoadRunsOnTheWorker) {
  ScopedDialogs dialogs;
  const std::string& file = Recording(1u << 20);
  for (const bool raise : {false, true}) {
    SCOPED_TRACE(raise ? "raises" : "counts");
    TRecordingLoader loader;
    Outcome out;
    bool onWorker = false;
    int rows = -1;
    TRecordingLoader::TRequest request{file, false, kSiblings, false, [&](TTRDataDB& db) {
                                         onWorker = !IsMainThread();
                                         rows = db.Count();
                                         if (raise) throw Exception("after the load");
                                       }};
    ASSERT_TRUE(loader.Start(std::move(request), {}, [&](TRecordingLoader::TResult& r) {
      ++out.doneCalls;
      out.result = std::move(r);
    }));
    ASSERT_TRUE(WaitUntil([&] { return out.doneCalls > 0; }, std::chrono::seconds(60)));
    EXPECT_TRUE(onWorker);
    if (raise) {
      EXPECT_FALSE(out.result.Ok());
      EXPECT_EQ(out.result.errorMessage, "after the load");
    } else {
      ASSERT_TRUE(out.result.Ok());
      EXPECT_GT(rows, 0);
      EXPECT_EQ(rows, out.result.db->Count());
    }
  }
}

// The owner closes while the worker loads: destroying the loader cancels and
// waits, and nothing is told afterwards (the handlers' captures are gone).
TEST(RecordingLoader, OwnerDestroyedDuringLoad) {
  ScopedDialogs dialogs;
  const std::string& file = Recording(12u << 20);
  auto outcome = std::make_unique<Outcome>();
  auto loader = std::make_unique<TRecordingLoader>();
  Start(*loader, file, *outcome);
  ASSERT_TRUE(WaitUntil([&] { return !outcome->progress.empty(); }));
  EXPECT_EQ(outcome->doneCalls, 0);
  std::vector<std::pair<int64_t, int64_t>> seen = outcome->progress;
  loader.reset();  // joins the worker; its last calls are queued by now
  const size_t told = outcome->progress.size();
  outcome.reset();
  // Anything still queued runs now and must not touch the freed outcome
  // (the sanitizer builds catch it if it does).
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents();
  EXPECT_GE(told, seen.size());
}

}  // namespace
}  // namespace tavrilon::test
