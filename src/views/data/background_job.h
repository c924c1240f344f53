// TBackgroundJob: runs one piece of long work on a worker thread while the
// window thread keeps serving its events.  The work reports its progress
// (bytes or rows done of all, and a text) and asks whether it should stop; the
// progress and the end reach the owner on the main thread through queued
// main-thread calls, the progress coalesced so that the queue never fills.
// Destroying the job (or CancelAndWait) cancels work that still runs and waits
// for its worker before anything it uses goes away; handlers never run after.
//
// The job holds no widgets.  It belongs to the main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace tavrilon {

class TBackgroundJob {
 public:
  // What the work sees on the worker.
  class TContext {
   public:
    // Tells how far the work is; false once the owner has cancelled.
    bool Progress(int64_t done, int64_t total, const std::string& text = {});
    bool Cancelled() const;

   private:
    friend class TBackgroundJob;
    struct TShared* s_ = nullptr;
    std::shared_ptr<struct TShared> keep_;
  };
  // The end of the work: on success nothing set; on failure the class name and
  // message of what it raised; cancelled when the owner cancelled it (the
  // work's result, if any, should be dropped then).
  struct TResult {
    bool cancelled = false;
    std::string errorClass;
    std::string errorMessage;
    bool Ok() const { return !cancelled && errorClass.empty() && errorMessage.empty(); }
  };
  using Work = std::function<void(TContext& context)>;
  // Done of all and the last text (main thread; values may be skipped).
  using ProgressHandler = std::function<void(int64_t done, int64_t total, const std::string& text)>;
  // Once per run, on the main thread.
  using DoneHandler = std::function<void(const TResult& result)>;

  TBackgroundJob();
  ~TBackgroundJob();
  TBackgroundJob(const TBackgroundJob&) = delete;
  TBackgroundJob& operator=(const TBackgroundJob&) = delete;

  // Starts the work; false (and nothing started) while work still runs.
  // `threadName` names the worker in debug output.
  bool Start(const char* threadName, Work work, ProgressHandler onProgress, DoneHandler onDone);
  // Asks running work to stop; its end comes as a cancelled result.
  void Cancel();
  // Work was started and its end has not been delivered yet.
  bool Running() const;
  // Cancels running work and waits for its worker, serving the main thread's
  // queue meanwhile (the work may ask the user).  The end is not delivered.
  void CancelAndWait();

 private:
  std::shared_ptr<struct TShared> shared_;
  std::thread worker_;
};

}  // namespace tavrilon
