// Progress and cancel of a recording load.  The caller's callback is told how
// many bytes of the recording's files are done of how many in all, and answers
// false to cancel; the load then ends with ELoadCancelled.  Without a callback
// the load pays one pointer test per block or per few thousand values.
#pragma once

#include <cstdint>
#include <functional>

#include "foundation/exceptions.h"

namespace tavrilon {

// Done and total bytes of a load; answers false to cancel it.  Called on the
// loading thread.
using LoadProgressFn = std::function<bool(int64_t done, int64_t total)>;

// A load cancelled through its progress callback ("Loading cancelled").
TAVRILON_EXCEPTION(ELoadCancelled, Exception);

// The progress of one load over one or more files, told to the callback.
class TLoadProgress {
 public:
  TLoadProgress(const LoadProgressFn& fn, int64_t total) : fn_(fn), total_(total < 0 ? 0 : total) {}

  // The next file, of `size` bytes, begins; its bytes count from there.
  void BeginFile(int64_t size);
  // `part` of the current file's bytes are done (clamped to the file); throws
  // ELoadCancelled when the callback answers false.  Values that do not rise
  // are not told again.
  void Report(int64_t part);
  // A stage of the current file: the file's bytes are shared between the
  // parse and the turning of values into rows of the newer loader.
  void ReportStage(int stage, int stages, int64_t done, int64_t count);
  // Everything done: tells the total (once).
  void Finish();

  int64_t Total() const { return total_; }
  int64_t Done() const { return done_; }

 private:
  void Tell(int64_t done);

  const LoadProgressFn& fn_;
  int64_t total_ = 0;
  int64_t fileBase_ = 0;
  int64_t fileSize_ = 0;
  int64_t done_ = -1;
};

// Throws ELoadCancelled with the message the loads use.
[[noreturn]] void ThrowLoadCancelled();

}  // namespace tavrilon
