// The rows the graph's axis fitting (TTRDataGraph::SetOptimalScales) fits to:
// the highest and lowest acceleration of each axis and the extremes of the
// values window's max page.  Finding them walks the whole recording; the
// loader's worker finds them once, right after the load, and the window
// thread only reads them.  The choice compares stored values, so it holds
// whatever the display units, the g factor or the filters are later.
#pragma once

#include <array>

#include "datamodel/recording/tr_data_db.h"
#include "views/graph/max_page_extremes.h"

namespace tavrilon {

struct TGraphScaleExtremes {
  const TTRDataDB* db = nullptr;  // the recording searched; null: nothing found
  bool accFound = false;          // false: the acceleration search raised
  std::array<TEntry, 3> accMax, accMin;  // axes X, Y, Z
  TMaxPageEntries page;
};

// Searches the acceleration extremes of axes X, Y and Z (plain values, whole
// recording); false when the search raised.
bool FindAccExtremes(TTRDataDB& db, std::array<TEntry, 3>& max, std::array<TEntry, 3>& min);
// Everything the fitting needs; `db` stays null when a search raised that the
// fitting would let through (the fitting then searches itself, and raises).
TGraphScaleExtremes FindGraphScaleExtremes(TTRDataDB& db);
// The graph's part of a load, for the loader's worker: with `toLocalTime` the
// recording's times move to local time (ConvertRecordingToLocalTime) while a
// second thread finds the extremes (the search reads no times); then the
// extremes as FindGraphScaleExtremes finds them.  What the move raises is
// raised after the search has ended.
TGraphScaleExtremes PrepareGraphRecording(TTRDataDB& db, bool toLocalTime);

}  // namespace tavrilon
