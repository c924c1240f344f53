/*
 * Collapses curve points and band pieces one open group at a time: input that fits extends the
 * group, other input emits it, so the last group needs a closing Finish or Flush.
 */
#include "views/graph/graph_decimation.h"

#include <algorithm>

namespace tavrilon {

void TCurveReducer::NewColumn(int x, int y) {
  if (open_) {
    Flush();
    // Joins the columns, so it must precede the overwriting of x_ and last_.
    out_.emplace_back(x_, last_, x, y);
  }
  open_ = true;
  x_ = x;
  last_ = min_ = max_ = y;
  minAt_ = maxAt_ = count_ = 0;
  path_.emplace_back(x, y);
}

void TCurveReducer::Flush() {
  if (min_ < max_) out_.emplace_back(x_, min_, x_, max_);
  if (count_ == 0) return;
  // The extremes between first and last, in the order they came.
  const bool minFirst = minAt_ <= maxAt_;
  const int a = minFirst ? min_ : max_, aAt = minFirst ? minAt_ : maxAt_;
  const int b = minFirst ? max_ : min_, bAt = minFirst ? maxAt_ : minAt_;
  // Index 0 is already in the path and count_ is added below: y values 5, 9, 2, 7 give 5, 9, 2, 7
  // without repeats.
  if (aAt > 0 && aAt < count_) path_.emplace_back(x_, a);
  if (bAt > 0 && bAt < count_ && bAt != aAt) path_.emplace_back(x_, b);
  path_.emplace_back(x_, last_);
}

const std::vector<QLine>& TCurveReducer::Finish() {
  if (open_) Flush();
  open_ = false;
  return out_;
}

void TCurveReducer::Clear() {
  out_.clear();
  path_.clear();
  open_ = false;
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
