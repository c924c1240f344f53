// One axis of the graph.  Vertical axes hold values in display units; the time
// axis holds date-times (days) and the current page.
#pragma once

#include "foundation/date_time.h"

namespace tavrilon {

struct TScale {
  double Max = 0;      // top value / last time of the whole range
  double Min = 0;      // bottom value / first time of the whole range
  double Step = 0;     // value between ticks / divisions per page (time axis)
  double PixStep = 0;  // pixels per unit (negative on vertical axes) / per day
  int Zero = 0;        // pixel of value 0 / x of the page start
  TDateTime PageTimeMin = 0;
  TDateTime PageTimeMax = 0;

  bool operator==(const TScale&) const = default;
};

}  // namespace tavrilon
