/*
 * Searches a recording for the entries the graph's axes are fitted to, optionally while the
 * calling thread shifts its times to local time. Both threads share the recording, and they meet
 * at the join before a result or an error leaves.
 */
#include "views/graph/graph_scale_extremes.h"

#include <exception>
#include <thread>

#include "foundation/thread.h"
#include "views/graph/recording_local_time.h"

namespace tavrilon {

bool FindAccExtremes(TTRDataDB& db, std::array<TEntry, 3>& max, std::array<TEntry, 3>& min) {
  try {
    for (int a = 0; a < 3; ++a) {
      TEntryCompare c;
      // One bit per axis: 1, 2 and 4 for a = 0, 1 and 2.
      c.what = 1 << a;
      max[static_cast<size_t>(a)] = db.FindMax(DS(TValidTypes::dsACC), &c);
      min[static_cast<size_t>(a)] = db.FindMin(DS(TValidTypes::dsACC), &c);
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

TGraphScaleExtremes FindGraphScaleExtremes(TTRDataDB& db) {
  TGraphScaleExtremes found;
  found.accFound = FindAccExtremes(db, found.accMax, found.accMin);
  try {
    found.page = FindMaxPageEntries(db);
  } catch (...) {
    return {};
  }
  // Set last, so a non-null db marks a page search that ran to its end.
  found.db = &db;
  return found;
}

TGraphScaleExtremes PrepareGraphRecording(TTRDataDB& db, bool toLocalTime) {
  if (!toLocalTime) return FindGraphScaleExtremes(db);
  TGraphScaleExtremes found;
  std::thread search([&db, &found] {
    TVEThread::SetThreadName("GraphExtremes");
    try {
      found = FindGraphScaleExtremes(db);
    } catch (...) {
      found = {};  // the window's fit searches itself
    }
  });
  std::exception_ptr failed;
  try {
    ConvertRecordingToLocalTime(db);
  } catch (...) {
    // Held back until the join, because destroying a thread that is still joinable ends the
    // program.
    failed = std::current_exception();
  }
  search.join();
  if (failed) std::rethrow_exception(failed);
  return found;
}

}  // namespace tavrilon
