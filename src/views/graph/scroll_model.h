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
  void SetMax(int max) {
    max_ = std::max(0, max);
    SetPosition(position_);
  }
  void SetPosition(int position) {
    const int p = std::clamp(position, 0, max_);
    if (p == position_) return;
    position_ = p;
    if (OnChange) OnChange();
  }
  // Sets both without a change notice in between.
  void SetParams(int position, int max) {
    max_ = std::max(0, max);
    const int p = std::clamp(position, 0, max_);
    const bool changed = p != position_;
    position_ = p;
    if (changed && OnChange) OnChange();
  }

  // Called when the position changes.
  std::function<void()> OnChange;

 private:
  int max_ = 9;
  int position_ = 0;
};

}  // namespace tavrilon
