#include "views/graph/graph_decimation.h"

#include <algorithm>

namespace tavrilon {

void TCurveReducer::Add(int x, int y) {
  if (open_ && x == x_) {
    ++count_;
    last_ = y;
    if (y < min_) {
      min_ = y;
      minAt_ = count_;
    }
    if (y > max_) {
      max_ = y;
      maxAt_ = count_;
    }
    return;
  }
  Flush();
  open_ = true;
  x_ = x;
  first_ = last_ = min_ = max_ = y;
  minAt_ = maxAt_ = count_ = 0;
  out_.emplace_back(x, y);
}

void TCurveReducer::Flush() {
  if (!open_ || count_ == 0) return;
  // The extremes between first and last, in the order they came.
  const bool minFirst = minAt_ <= maxAt_;
  const int a = minFirst ? min_ : max_, aAt = minFirst ? minAt_ : maxAt_;
  const int b = minFirst ? max_ : min_, bAt = minFirst ? maxAt_ : minAt_;
  if (aAt > 0 && aAt < count_) out_.emplace_back(x_, a);
  if (bAt > 0 && bAt < count_ && bAt != aAt) out_.emplace_back(x_, b);
  out_.emplace_back(x_, last_);
  count_ = 0;
}

const std::vector<QPoint>& TCurveReducer::Finish() {
  Flush();
  open_ = false;
  return out_;
}

void TCurveReducer::Clear() {
  out_.clear();
  open_ = false;
  count_ = 0;
}

void TColumnSpans::Add(int x, int y1, int y2) {
  const int top = std::min(y1, y2), bottom = std::max(y1, y2);
  if (open_ && x == x_) {
    top_ = std::min(top_, top);
    bottom_ = std::max(bottom_, bottom);
    return;
  }
  Flush();
  open_ = true;
  x_ = x;
  top_ = top;
  bottom_ = bottom;
}

void TColumnSpans::Flush() {
  if (!open_) return;
  open_ = false;
  draw_(x_, top_, bottom_);
}

void TBandRuns::Add(int x1, int x2, const QColor& c) {
  if (open_ && c == c_ && x1 >= x1_ && x1 <= x2_) {
    x2_ = std::max(x2_, x2);
    return;
  }
  Flush();
  open_ = true;
  x1_ = x1;
  x2_ = x2;
  c_ = c;
}

void TBandRuns::Flush() {
  if (!open_) return;
  open_ = false;
  draw_(x1_, x2_, c_);
}

}  // namespace tavrilon
