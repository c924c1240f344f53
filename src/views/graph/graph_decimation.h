// Reduction of what a page draws to what its pixels can show: a curve keeps,
// per pixel column, its first, lowest, highest and last point, so every extreme
// stays visible; band pieces of one colour that
// follow each other merge into one.
#pragma once

#include <QColor>
#include <QLine>
#include <functional>
#include <vector>

namespace tavrilon {

class TCurveReducer {
 public:
  // Points in the order of the curve; x never decreases.
  void Add(int x, int y);
  // The segments to draw (call once after the last Add): per column one
  // vertical line over the column's range, and the line from each column's
  // last point to the next column's first.  They cover the same pixels as the
  // segments between all the points.
  const std::vector<QLine>& Finish();
  void Clear();

 private:
  void Flush();
  std::vector<QLine> out_;
  bool open_ = false;
  int x_ = 0;
  int last_ = 0, min_ = 0, max_ = 0;
};

// Vertical bars of zero width: per column the union of the bars' spans.
class TColumnSpans {
 public:
  using DrawFn = std::function<void(int x, int y1, int y2)>;
  explicit TColumnSpans(DrawFn draw) : draw_(std::move(draw)) {}
  void Add(int x, int y1, int y2);
  void Flush();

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
