// The page scroll position of the graph, kept as a scroll bar keeps it: the
// position always lies in 0..Max, and a change of Max pulls it back.
#pragma once

#include <algorithm>
#include <functional>

namespace tavrilon {

class TScrollModel {
 public:
  int Max() const { return max_; }
  int Position() const { return position_; }
  int LargeChange() const { return 10; }

  // A Max below 0 counts as 0; the position is clamped into the new range.
  void SetMax(int max) { SetParams(position_, max); }
  void SetPosition(int position) { SetParams(position, max_); }
  // Sets both with one change notice.
  void SetParams(int position, int max) {
    const int m = std::max(0, max);
    const int p = std::clamp(position, 0, m);
    if (p == position_ && m == max_) return;
    position_ = p;
    max_ = m;
    if (OnChange) OnChange();
  }

  // Called when the position or Max changes.
  std::function<void()> OnChange;

 private:
  int max_ = 9;
  int position_ = 0;
};

}  // namespace tavrilon
