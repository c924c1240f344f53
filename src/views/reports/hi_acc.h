// Ranked acceleration events of the top-10 lists: one event with its three
// axis values and the axis that dominates it, and the list of the ten highest.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/date_time.h"

namespace tavrilon {

class THiAcc {
 public:
  // Axis bits: 1 X, 2 Y, 4 Z.  Values in g, durations in ms.
  THiAcc(TDateTime timeStamp, double x, double y, double z, int xms, int yms, int zms, uint8_t exBits,
         uint8_t visBits);

  TDateTime TimeStamp = 0;
  double X = 0, Y = 0, Z = 0;
  int Xms = 0, Yms = 0, Zms = 0;
  uint8_t HiFlg = 0;  // dominant axis: 1 X, 2 Y, 4 Z, 0 none
  uint8_t ExcludedAxis = 0;
  uint8_t VisValues = 0;

  // Value and duration of the dominant axis; both unchanged without one.
  void GetFlaggedValues(double& acc, int& ms) const;
  // `other` ranks above this event.  An event without a dominant axis ranks
  // below every event that has one.
  bool IsHigher(const THiAcc& other) const;
  // The axis is shown in the row: visible and not excluded.
  bool Shows(uint8_t axisBit) const { return (VisValues & axisBit) && !(ExcludedAxis & axisBit); }
};

// At most ten events, highest first.
class THiAccList {
 public:
  static constexpr int kCapacity = 10;

  // Takes the event when the list has room or it ranks above the tenth; the
  // new count, or -1 when it was not taken (the list is unchanged).
  int Add(const THiAcc& e);
  int Add(TDateTime timeStamp, double x, double y, double z, int xms, int yms, int zms, uint8_t exBits,
          uint8_t visBits);
  void Clear() { items_.clear(); }
  int Count() const { return static_cast<int>(items_.size()); }
  // Nil outside 0 .. Count - 1.
  const THiAcc* GetItem(int idx) const;

 private:
  std::vector<THiAcc> items_;
};

}  // namespace tavrilon
