/*
 * Keeps one rising byte count over all files of a load: reports go through Tell, which drops
 * values that do not rise and turns a false answer into the cancel exception.
 */
#include "datamodel/recording/load_progress.h"
#include "datamodel/component_texts.h"

#include <algorithm>

namespace tavrilon {

void ThrowLoadCancelled() { throw ELoadCancelled(ComponentText("TTRDataDB", "Loading cancelled")); }

void TLoadProgress::BeginFile(int64_t size) {
  // done_ starts at -1 so that a first 0 is still told.
  fileBase_ = std::max<int64_t>(done_, 0);
  fileSize_ = std::max<int64_t>(size, 0);
  // A file larger than announced (it grew since) keeps the total ahead.
  total_ = std::max(total_, fileBase_ + fileSize_);
  Tell(fileBase_);
}

void TLoadProgress::Report(int64_t part) { Tell(fileBase_ + std::clamp<int64_t>(part, 0, fileSize_)); }

void TLoadProgress::ReportStage(int stage, int stages, int64_t done, int64_t count) {
  if (stages <= 0 || count <= 0) return;
  const double share = static_cast<double>(fileSize_) / stages;
  const double within = static_cast<double>(std::clamp<int64_t>(done, 0, count)) / static_cast<double>(count);
  // With a file of 1000 bytes and two stages, stage 1 at 50 of 100 gives 500 * 1.5 = 750.
  Report(static_cast<int64_t>(share * (stage + within)));
}

void TLoadProgress::Finish() { Tell(total_); }

void TLoadProgress::Tell(int64_t done) {
  if (done <= done_) return;
  done_ = done;
  if (fn_ && !fn_(done_, total_)) ThrowLoadCancelled();
}

}  // namespace tavrilon
