/*
 * Writes opaque vertical runs straight into a QImage's memory. For accepts only plain painter
 * states and captures clip, pixel pointer and stride; Run relies on these without asking the
 * painter again, so a raster must not outlive its image or a clip change.
 */
#include "views/graph/column_raster.h"

#include <QPainter>
#include <QPaintEngine>
#include <algorithm>

namespace tavrilon {

std::optional<TColumnRaster> TColumnRaster::For(QPainter& painter) {
  QPaintDevice* device = painter.device();
  if (!device || device->devType() != QInternal::Image) return std::nullopt;
  auto* image = static_cast<QImage*>(device);
  const QImage::Format f = image->format();
  if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 && f != QImage::Format_ARGB32_Premultiplied)
    return std::nullopt;
  // A shared picture would be copied by bits(), away from the painter.
  if (!image->isDetached()) return std::nullopt;
  if (!painter.transform().isIdentity() || painter.testRenderHint(QPainter::Antialiasing)) return std::nullopt;
  if (painter.compositionMode() != QPainter::CompositionMode_SourceOver) return std::nullopt;
  QRect clip = image->rect();
  if (painter.hasClipping()) {
    const QRegion region = painter.clipRegion();
    if (region.rectCount() > 1) return std::nullopt;
    clip = clip.intersected(region.boundingRect());
  }
  TColumnRaster r(image, clip);
  r.bits_ = image->bits();
  r.stride_ = image->bytesPerLine();
  return r;
}

void TColumnRaster::Run(int x, int y0, int y1, QRgb colour) {
  if (x < clip_.left() || x > clip_.right()) return;
  if (y0 > y1) std::swap(y0, y1);
  // A run wholly outside ends up with y0 > y1 and writes nothing: 25..30 in a clip of 10..20
  // becomes 25..20.
  y0 = std::max(y0, clip_.top());
  y1 = std::min(y1, clip_.bottom());
  // With alpha 255 plain and premultiplied values are equal, so one pixel value suits all three
  // accepted formats.
  const QRgb pixel = colour | 0xFF000000u;
  uchar* p = bits_ + static_cast<qsizetype>(y0) * stride_ + static_cast<qsizetype>(x) * 4;
  for (int y = y0; y <= y1; ++y, p += stride_) *reinterpret_cast<QRgb*>(p) = pixel;
}

}  // namespace tavrilon
