// Vertical runs of pixels written straight into a picture: the screen and image
// path of the graph's curves and bars, whose reduced pages are mostly such runs
// (Qt draws a line pixel by pixel through its general blending code).
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <optional>

class QPainter;

namespace tavrilon {

class TColumnRaster {
 public:
  // A raster when the painter draws into a 32-bit QImage without a transform,
  // without antialiasing and clipped to at most one rectangle; none otherwise.
  static std::optional<TColumnRaster> For(QPainter& painter);

  // Pixels (x, y0) .. (x, y1), both ends included, in `colour` (opaque).
  void Run(int x, int y0, int y1, QRgb colour);

 private:
  TColumnRaster(QImage* image, const QRect& clip) : image_(image), clip_(clip) {}
  QImage* image_;
  QRect clip_;
  uchar* bits_ = nullptr;
  qsizetype stride_ = 0;
};

}  // namespace tavrilon
