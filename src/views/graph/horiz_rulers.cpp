/*
 * Keeps a list of ruler lines by scale value and paints them, computing the pixel row through the
 * mapping callback whenever it is needed. A change to a ruler's value or visibility first updates
 * its drawn flag and then calls OnChange. Painting works the flag out again, since the mapping or
 * the area may have changed in between.
 */
#include "views/graph/horiz_rulers.h"

#include <QPainter>
#include <QPen>

#include "datamodel/data_set.h"
#include "foundation/format.h"

namespace tavrilon {

THorizRulers::TRuler& THorizRulers::At(int i) {
  if (i < 0 || i >= RulerCount()) throw EListError(Fmt("List index out of bounds (%d)", i));
  return rulers_[static_cast<size_t>(i)];
}

const THorizRulers::TRuler& THorizRulers::At(int i) const {
  return const_cast<THorizRulers*>(this)->At(i);
}

int THorizRulers::AddRuler() {
  rulers_.push_back(TRuler{});
  return RulerCount() - 1;
}

bool THorizRulers::Delete(int i) {
  if (i < 0) return false;
  // Called only for its range check, which throws before erase could get a bad iterator.
  At(i);
  rulers_.erase(rulers_.begin() + i);
  rulers_.shrink_to_fit();
  if (OnChange) OnChange();
  return true;
}

int THorizRulers::GetPosition(int i) const {
  const TRuler& r = At(i);
  return scaleToPos_ ? scaleToPos_(r.value) : 0;
}

bool THorizRulers::InArea(const TRuler& r) const {
  if (!r.visible || !scaleToPos_) return false;
  const int y = scaleToPos_(r.value);
  return top_ <= y && y <= height_;
}

void THorizRulers::Changed(TRuler& r) {
  // The line the overlay will show from now on (it was taken off before).
  r.drawn = InArea(r);
  if (OnChange) OnChange();
}

void THorizRulers::SetPosition(int i, int y) {
  TRuler& r = At(i);
  // Compares pixels, not values, so a ruler set to the row it already occupies keeps its exact
  // value instead of taking the one mapped back from the pixel.
  if (GetPosition(i) == y) return;
  r.value = posToScale_ ? posToScale_(y) : 0.0;
  Changed(r);
}

bool THorizRulers::GetVisible(int i) const { return At(i).visible; }

void THorizRulers::SetVisible(int i, bool visible) {
  TRuler& r = At(i);
  if (r.visible == visible) return;
  r.visible = visible;
  Changed(r);
}

bool THorizRulers::GetDrawn(int i) const { return At(i).drawn; }

double THorizRulers::GetValue(int i) const { return At(i).value; }

void THorizRulers::DrawLine(QPainter& painter, int i, bool forceBlack) {
  TRuler& r = At(i);
  r.drawn = InArea(r);
  if (!r.drawn) return;
  const int y = scaleToPos_(r.value);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  QPen pen(forceBlack ? QColor(Qt::black) : QColor::fromRgb(overlayColor_));
  pen.setWidth(1);
  // A flat cap leaves out the pixel at width_, which QPen's default square cap would cover.
  pen.setCapStyle(Qt::FlatCap);
  painter.setPen(pen);
  painter.drawLine(left_, y, width_, y);
  painter.restore();
}

void THorizRulers::DrawLines(QPainter& painter) {
  for (int i = 0; i < RulerCount(); ++i) DrawLine(painter, i, true);
}

}  // namespace tavrilon
