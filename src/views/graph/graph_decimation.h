// Reduction of what a page draws to what its pixels can show: a curve keeps,
// per pixel column, its first, lowest, highest and last point, so every extreme
// stays visible; band pieces of one colour that
// follow each other merge into one.
#pragma once

#include <QColor>
#include <QLine>
#include <QPoint>
#include <algorithm>
#include <functional>
#include <vector>

namespace tavrilon {

class TCurveReducer {
 public:
  // Points in the order of the curve; x never decreases.
  void Add(int x, int y) {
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
    NewColumn(x, y);
  }
  // The segments to draw (call once after the last Add): per column one
  // vertical line over the column's range, and the line from each column's
  // last point to the next column's first.  They cover the same pixels as the
  // segments between all the points.
  const std::vector<QLine>& Finish();
  // The same curve as one path through each column's first, lowest, highest
  // and last point (in the order they came), for pens with a dash pattern.
  const std::vector<QPoint>& Path() const { return path_; }
  void Clear();

 private:
  void Flush();
  void NewColumn(int x, int y);
  std::vector<QLine> out_;
  std::vector<QPoint> path_;
  bool open_ = false;
  int x_ = 0;
  int last_ = 0, min_ = 0, max_ = 0;
  int minAt_ = 0, maxAt_ = 0, count_ = 0;
};

// Vertical bars of zero width: per column the union of the bars' spans.
class TColumnSpans {
 public:
  using DrawFn = std::function<void(int x, int y1, int y2)>;
  explicit TColumnSpans(DrawFn draw) : draw_(std::move(draw)) {}
  void Add(int x, int y1, int y2) {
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
  void Flush() {
    if (!open_) return;
    open_ = false;
    draw_(x_, top_, bottom_);
  }

 private:
  DrawFn draw_;
  bool open_ = false;
  int x_ = 0, top_ = 0, bottom_ = 0;
};

// Band pieces x1..x2 in a colour; a piece that continues the last one in the
// same colour extends it.
class TBandRuns {
 public:
  using DrawFn = std::function<void(int x1, int x2, const QColor& c)>;
  explicit TBandRuns(DrawFn draw) : draw_(std::move(draw)) {}
  void Add(int x1, int x2, const QColor& c);
  void Flush();

 private:
  DrawFn draw_;
  bool open_ = false;
  int x1_ = 0, x2_ = 0;
  QColor c_;
};

}  // namespace tavrilon
