// Draws the tilt angles of one angle value of a recording as a small circle:
// each shown axis as a radial line in its channel colour, or, once the
// horizon angles are known, as a half disc cut along the axis' angle from the
// horizon; then the black outline.  The graph draws such circles along its top
// band; TTRAngleView shows one as a control.
#pragma once

#include <cstdint>

#include "datamodel/recording/data_entry.h"

class QPainter;

namespace tavrilon {

class TTRAngleViewDrawer {
 public:
  TTRAngleViewDrawer() = default;

  // The value drawn when PaintTo is given none (not owned; a nil handle: none).
  const TAngleEntry& AngleEntry() const { return angleEntry_; }
  void SetAngleEntry(const TAngleEntry& entry) { angleEntry_ = entry; }

  bool Draw_x() const { return drawX_; }
  bool Draw_y() const { return drawY_; }
  bool Draw_z() const { return drawZ_; }
  void SetDraw_x(bool v) { drawX_ = v; }
  void SetDraw_y(bool v) { drawY_ = v; }
  void SetDraw_z(bool v) { drawZ_ = v; }

  // Stores both horizon angles (degrees) and marks the horizon as known.
  void SetHorisont(int16_t x, int16_t y);
  bool HasHorizon() const { return hasHoriz_; }
  int16_t HorizonX() const { return horizX_; }
  int16_t HorizonY() const { return horizY_; }

  // Draws the circle of radius R whose bounding square starts at (L, T), for
  // `ae` or, when it is null or nil, for AngleEntry(); without any entry only
  // the outline.
  void PaintTo(QPainter& painter, int T, int L, int R, const TAngleEntry* ae) const;
  // The same for angles given as numbers (degrees).
  void PaintAngles(QPainter& painter, int T, int L, int R, int16_t x, int16_t y, int16_t z) const;

 private:
  void PaintAxes(QPainter& painter, int T, int L, int R, int16_t x, int16_t y, int16_t z) const;
  static void PaintOutline(QPainter& painter, int T, int L, int R);

  TAngleEntry angleEntry_;
  bool drawX_ = true, drawY_ = true, drawZ_ = false;
  int16_t horizX_ = 0, horizY_ = 0;
  bool hasHoriz_ = false;
};

}  // namespace tavrilon
