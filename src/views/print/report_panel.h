// The parts every report window builds its white report panel from: the
// panel with its stack of sections, borderless texts placed by pixel, and the
// notes they share (the axes left out).
#pragma once

#include <QStringList>
#include <cstdint>

class QLabel;
class QVBoxLayout;
class QWidget;

namespace tavrilon {

// Liberation Sans 13 pixels on `owner`; a white panel of `width` pixels in it
// whose sections stack top to bottom in `stack`.
QWidget* NewReportPanel(QWidget* owner, int width, QVBoxLayout*& stack);
// A plain text at (left, top), bold when asked.
QLabel* NewReportText(QWidget* parent, int left, int top, int width, int height, bool bold = false);
// "Acceleration X", "Acceleration Y", "Acceleration Z" for the axes left out
// (bits 1, 2, 4).
QStringList ExcludedAccNames(uint8_t excluded);

}  // namespace tavrilon
