/*
 * Keeps map entries in a vector and inserts new ones by time stamp from a given index on.
 */
#include "views/map/map_entry_list.h"

#include <algorithm>

namespace tavrilon {

int TMapEntryList::Add(const TMapEntry& entry) {
  items_.push_back(entry);
  return Count() - 1;
}

void TMapEntryList::Delete(int idx) {
  if (idx >= 0 && idx < Count()) items_.erase(items_.begin() + idx);
}

int TMapEntryList::InsertEntry(int startIndex, const TMapEntry& entry) {
  const int from = std::clamp(startIndex, 0, Count());
  for (int i = from; i < Count(); ++i) {
    // Equal times keep arrival order: inserting 20 into 10, 20, 30 from index 0 returns 2.
    if (items_[static_cast<size_t>(i)].TimeStamp > entry.TimeStamp) {
      items_.insert(items_.begin() + i, entry);
      return i;
    }
  }
  return Add(entry);
}

}  // namespace tavrilon
