// The move of a UTC recording to local time, for the graph's local-time display.
#pragma once

#include "datamodel/recording/tr_data_db.h"

namespace tavrilon {

// Replaces every time stamp above 0 of the shock-wave sample series and every
// row time above 0 with its local time by the zone's rules (UTCToLocal, through
// one TUtcToLocalConverter).
void ConvertRecordingToLocalTime(TTRDataDB& db);

}  // namespace tavrilon
