// What the graph needs of its values window, and what the window calls back.
// The graph holds none until a window is given to it.
#pragma once

#include "datamodel/recording/tr_data_db.h"
#include "foundation/display_enums.h"

namespace tavrilon {

class IGraphValuesWindow {
 public:
  virtual ~IGraphValuesWindow() = default;
  virtual void SetDb(TTRDataDB* db) = 0;
  virtual void SetScales(TScales scales) = 0;
  virtual void SetCurrentTime(TDateTime t) = 0;
  virtual void SetGScaleFact(int fact) = 0;
  virtual void SetShowUTCTimezone(bool on) = 0;
  virtual void SetShowGPSErrors(bool on) = 0;
  virtual void SetCurrLogSubPos(int pos) = 0;
  // Refreshes the max page and the values page (after a unit change).
  virtual void RefreshMaxAndValues() = 0;
};

}  // namespace tavrilon
