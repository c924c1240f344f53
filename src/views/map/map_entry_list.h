// The points of a recording's map: GPS positions ("G") and the acceleration
// events that passed the active filter ("A"), kept in time order.
#pragma once

#include <vector>

#include "foundation/date_time.h"

namespace tavrilon {

struct TMapEntry {
  static constexpr char kPosition = 'G';
  static constexpr char kEvent = 'A';

  TDateTime TimeStamp = 0;
  char Kind = kPosition;
  double Latitude = 0;   // decimal degrees, north positive
  double Longitude = 0;  // decimal degrees, east positive
  bool operator==(const TMapEntry&) const = default;
};

class TMapEntryList {
 public:
  int Add(const TMapEntry& entry);
  void Clear() { items_.clear(); }
  // An index out of range is ignored.
  void Delete(int idx);
  // From `startIndex` on: before the first entry with a later time stamp, or
  // at the end when there is none.  Returns the entry's index.
  int InsertEntry(int startIndex, const TMapEntry& entry);

  int Count() const { return static_cast<int>(items_.size()); }
  const TMapEntry& operator[](int idx) const { return items_.at(static_cast<size_t>(idx)); }
  const std::vector<TMapEntry>& Items() const { return items_; }

 private:
  std::vector<TMapEntry> items_;
};

}  // namespace tavrilon
