// The program's logo on printed pages and report windows, drawn rather than
// loaded so that it is sharp at any resolution.
#pragma once

#include <QRectF>

class QPainter;

namespace tavrilon {

// The logo fitted into `r` (left-aligned, keeping its proportions 3 : 1).
void PaintReportLogo(QPainter& painter, const QRectF& r);

}  // namespace tavrilon
