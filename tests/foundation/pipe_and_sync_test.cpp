/*
 * Exercises the tools that threads use to pass data and signals, along with event lists and
 * reference holders. The pipe has two independent directions: what SourceWrite puts in comes out
 * of SinkRead, and what SinkWrite puts in comes out on the source side. The threaded tests
 * coordinate through atomics and bounded waits, so a fault shows up as a failure instead of a
 * hang. Worker bodies capture locals by reference, so a test waits for its worker before those
 * locals go away.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "foundation/interfaced_object.h"
#include "foundation/notify.h"
#include "foundation/thread.h"
#include "foundation/thread_lock.h"
#include "foundation/thread_safe_pipe.h"
#include "test_support.h"

namespace tavrilon {
namespace {

using test::SpinUntil;

Bytes B(std::initializer_list<uint8_t> b) { return Bytes(b); }


TEST(ThreadSafePipe, ReadsByCountAndDelimiter) {
  TVEThreadSafePipe pipe;
  ASSERT_TRUE(pipe.SourceWrite(B({1, 2, 3, 4, 5})));
  EXPECT_EQ(pipe.SinkRead(2), B({1, 2}));
  ASSERT_TRUE(pipe.SourceWrite(B({6})));  // appended after the unread part
  // A count of 0 means no limit, so this drains the buffer.
  EXPECT_EQ(pipe.SinkRead(0), B({3, 4, 5, 6}));
  EXPECT_TRUE(pipe.SinkRead(0).empty());

  const ByteSet cr = MakeByteSet({0x0D});
  ASSERT_TRUE(pipe.SourceWrite(B({0x41, 0x0D, 0x42, 0x0D})));
  // Reads up to and including the first delimiter, and the rest stays for the next call. If no
  // delimiter is buffered, everything is returned, as the 0x41 0x42 case below shows.
  EXPECT_EQ(pipe.SinkRead(cr, 0), B({0x41, 0x0D}));
  EXPECT_EQ(pipe.SinkRead(cr, 0), B({0x42, 0x0D}));
  ASSERT_TRUE(pipe.SourceWrite(B({0x41, 0x0D})));
  EXPECT_EQ(pipe.SinkRead(cr, 1), B({0x41}));  // never looks past what it may return
  EXPECT_EQ(pipe.SinkRead(cr, 0), B({0x0D}));
  ASSERT_TRUE(pipe.SourceWrite(B({0x41, 0x42})));
  EXPECT_EQ(pipe.SinkRead(cr, 0), B({0x41, 0x42}));

  ASSERT_TRUE(pipe.SourceWrite(B({0x48, 0x49, 0xFF})));
  EXPECT_EQ(pipe.SinkReadString(), "HI?");
  // The two UTF-8 bytes of "é" arrive as one "?", so replacement goes by character, not by byte.
  ASSERT_TRUE(pipe.SinkWriteString("AT\xC3\xA9\r"));
  EXPECT_EQ(pipe.SourceReadString(), "AT?\r");

  ASSERT_TRUE(pipe.SinkWrite(B({9, 9})));
  ASSERT_TRUE(pipe.SourceWrite(B({8})));
  pipe.ClearBuffers();
  EXPECT_EQ(pipe.RxPending() + pipe.TxPending(), 0u);
}

// Each byte holds its position modulo 256, so a lost or swapped chunk of 100 breaks the sequence.
// Reads of up to 777 bytes do not line up with the chunks, which makes them cross chunk borders.
TEST(ThreadSafePipe, BytesCrossThreadsInOrder) {
  TVEThreadSafePipe pipe;
  constexpr int kCount = 200000;
  auto producer = TVEThread::Spawn("Producer", [&](TVEThread&) {
    for (int i = 0; i < kCount; i += 100) {
      Bytes chunk;
      for (int k = 0; k < 100; ++k) chunk.push_back(static_cast<uint8_t>(i + k));
      ASSERT_TRUE(pipe.SourceWrite(chunk));
    }
  });
  Bytes got;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (got.size() < kCount && std::chrono::steady_clock::now() < deadline) {
    Bytes b = pipe.SinkRead(777);
    got.insert(got.end(), b.begin(), b.end());
  }
  ASSERT_TRUE(producer->WaitFor(5000));
  ASSERT_EQ(got.size(), static_cast<size_t>(kCount));
  for (int i = 0; i < kCount; ++i) ASSERT_EQ(got[static_cast<size_t>(i)], static_cast<uint8_t>(i)) << i;
}

}  // namespace

// Lets a test hold the lock of the receive buffer. Inside the unnamed namespace this would be a
// different class from tavrilon::PipeTestAccess, and access granted to that name would no longer
// apply.
class PipeTestAccess {
 public:
  static TimedMutex& RxLock(TVEThreadSafePipe& p) { return p.rx_.mutex_; }
};

namespace {

TEST(ThreadSafePipe, LockTimeoutsAreBoundedAndWritersAreTold) {
  TVEThreadSafePipe pipe;
  ASSERT_TRUE(pipe.SourceWrite(B({7})));
  std::atomic<bool> held{false}, release{false}, holding{false};
  auto holder = TVEThread::Spawn("Holder", [&](TVEThread&) {
    std::lock_guard<TimedMutex> lock(PipeTestAccess::RxLock(pipe));
    held = true;
    holding = true;
    SpinUntil([&] { return release.load(); }, std::chrono::seconds(30));
    // Cleared before the lock is released, so a reader that still sees true has returned while the
    // lock was held.
    holding = false;
  });
  if (!SpinUntil([&] { return held.load(); })) {
    // Let the holder finish before FAIL leaves the test, since its body uses the pipe and the
    // flags on this stack.
    release = true;
    holder->WaitFor(5000);
    FAIL() << "the lock holder did not start";
  }

  auto t0 = std::chrono::steady_clock::now();
  EXPECT_TRUE(pipe.SinkRead(0).empty());  // looks like an empty buffer
  auto readWait = std::chrono::steady_clock::now() - t0;
  EXPECT_GE(readWait, std::chrono::milliseconds(100));
  // The read gave up while the lock was still held.
  EXPECT_TRUE(holding.load()) << "the read waited until the lock was given up";

  t0 = std::chrono::steady_clock::now();
  EXPECT_FALSE(pipe.SourceWrite(B({8})));  // the writer learns its data did not go in
  EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(1000));
  EXPECT_TRUE(pipe.SinkWrite(B({1})));  // the other direction is not held up

  release = true;
  ASSERT_TRUE(holder->WaitFor(5000));
  // Only 7 comes back, so the refused 8 left no trace either.
  EXPECT_EQ(pipe.SinkRead(0), B({7}));  // nothing consumed by the failed read
}

TEST(ThreadLock, WaitsTimesOutAndAborts) {
  TVEThreadLock lock;
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(lock.WaitFor(30), TWaitResult::wrTimeout);
  EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(30));
  lock.SetEvent();
  EXPECT_EQ(lock.WaitFor(0), TWaitResult::wrSignaled);
  lock.ResetEvent();
  EXPECT_EQ(lock.WaitFor(0), TWaitResult::wrTimeout);

  std::atomic<int> result{-1};
  auto waiter = TVEThread::Spawn("Waiter", [&](TVEThread&) { result = static_cast<int>(lock.WaitFor(INFINITE)); });
  ASSERT_TRUE(SpinUntil([&] { return waiter->ThreadId() != 0; }));
  // Keep aborting until the waiter has certainly seen it.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // A thread id shows that the thread started, not that it is already waiting. An abort sent too
  // early leaves a non-signalled event behind and would be missed, hence the repeats until result
  // changes from -1.
  while (result < 0 && std::chrono::steady_clock::now() < deadline) {
    lock.AbortEvent();
    std::this_thread::yield();
  }
  ASSERT_TRUE(waiter->WaitFor(5000));
  EXPECT_EQ(result, static_cast<int>(TWaitResult::wrAbandoned));
  EXPECT_EQ(lock.WaitFor(0), TWaitResult::wrTimeout);  // a new, non-signalled event
}

struct Observer {
  std::vector<std::string>* log;
  TVENotify* notify = nullptr;
  void OnA(void*) { log->push_back("A"); }
  void OnB(void*) {
    log->push_back("B");
    // The event is built anew here, so Detach has to match it by object and method.
    if (notify) notify->Detach(MakeNotifyEvent(this, &Observer::OnA), "ev");
  }
};

TEST(Notify, AttachDetachAndNotifyInOrder) {
  std::vector<std::string> log;
  int subject = 0;
  TVENotify n(&subject);
  Observer o{&log, &n};
  n.Attach(MakeNotifyEvent(&o, &Observer::OnB), "ev");
  n.Attach(MakeNotifyEvent(&o, &Observer::OnA), "ev");
  n.Attach(MakeNotifyEvent(&o, &Observer::OnA), "other");
  n.Notify("ev");  // OnB detaches OnA while the list is walked
  // The walk still reaches OnA although OnB has just detached it; the removal shows from the next
  // Notify on.
  EXPECT_EQ(log, (std::vector<std::string>{"B", "A"}));
  log.clear();
  n.Notify("ev");
  EXPECT_EQ(log, (std::vector<std::string>{"B"}));
  n.Detach(MakeNotifyEvent(&o, &Observer::OnB), "ev");
  // Detaching the last handler removes the name, whereas DetachAll below keeps "other" with an
  // empty list.
  EXPECT_FALSE(n.HasEvent("ev"));
  n.Notify("ev");
  n.Notify("missing");
  n.DetachAll(&o);
  log.clear();
  n.Notify("other");
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(n.HasEvent("other"));  // empty lists stay after DetachAll
}

TEST(InterfacedObject, KeepsReferencesUntilForgotten) {
  auto holder = std::make_shared<TVEInterfacedObject>();
  auto obj = std::make_shared<int>(5);
  std::weak_ptr<int> weak = obj;
  // The same object is added twice and counts twice, so one ForgetMe leaves a reference that keeps
  // it alive until the holder goes.
  holder->ReferenceMe(obj);
  holder->ReferenceMe(obj);
  obj.reset();
  EXPECT_FALSE(weak.expired());
  holder->ForgetMe(weak.lock());
  EXPECT_EQ(holder->ReferenceCount(), 1u);
  holder.reset();
  EXPECT_TRUE(weak.expired());
}

}  // namespace
}  // namespace tavrilon
