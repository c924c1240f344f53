#include "views/graph/graph_decimation.h"

#include <algorithm>

namespace tavrilon {

void TCurveReducer::Add(int x, int y) {
  if (open_ && x == x_) {
    last_ = y;
    min_ = std::min(min_, y);
    max_ = std::max(max_, y);
    return;
  }
  if (open_) {
    Flush();
    out_.emplace_back(x_, last_, x, y);
  }
  open_ = true;
  x_ = x;
  last_ = min_ = max_ = y;
}

void TCurveReducer::Flush() {
  if (min_ < max_) out_.emplace_back(x_, min_, x_, max_);
}

const std::vector<QLine>& TCurveReducer::Finish() {
  if (open_) Flush();
  open_ = false;
  return out_;
}

void TCurveReducer::Clear() {
  out_.clear();
  open_ = false;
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
