// Drawing one page of the graph onto any QPainter: the window's cached picture,
// a QImage or a printer page.  Fonts are given in points, so a page looks the
// same at 96 dpi on screen and at 300 dpi on paper.
#pragma once

#include <QColor>
#include <cstdint>
#include <QLine>
#include <QPoint>
#include <QRect>
#include <QString>
#include <string>
#include <utility>
#include <vector>

class QPainter;

namespace tavrilon {

class TTRDataGraph;

// The graph's colours as $BBGGRR values, with the roles they play; the legend
// explains the graph with this same table.
struct TGraphColours {
  static constexpr uint32_t kAqua = 0xFFFF00, kFuchsia = 0xFF00FF, kLime = 0x00FF00;
  static constexpr uint32_t kRed = 0x0000FF, kBlue = 0xFF0000, kPurple = 0x800080;
  static constexpr uint32_t kSilver = 0xC0C0C0, kYellow = 0x00FFFF, kGreen = 0x008000;
  // Curves and scales.
  static constexpr uint32_t kAccX = kAqua, kAccY = kFuchsia, kAccZ = kLime;
  static constexpr uint32_t kHumidity = kBlue, kTemperature = kRed, kPressure = kPurple;
  // The GPS band and the tilt bar.
  static constexpr uint32_t kGpsData = kGreen, kGpsError = kRed;
  static constexpr uint32_t kTiltNormal = kSilver, kTiltReset = kBlue, kTiltVibration = kYellow, kTiltUpsideDown = kRed;
};
// A $BBGGRR value as a colour.
inline QColor BgrColour(uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// The pending parts (IsInvalid) of the current page into the rectangle
// left..width x top..height (width and height are the right and bottom
// coordinates).  False when a header text did not fit: ScaleWidth or
// ScaleHeight has then grown and the caller draws again.
bool DrawGraph(TTRDataGraph& graph, QPainter& painter, int width, int height, int top, int left);

// The page in three parts, e.g. in three events of the window thread: first
// the pending parts with the acceleration bars of the plot's left half, then
// (with nothing changed in between, the parts no longer pending) the bars of
// its right half, then the plot's layers above the bars.  Together they give
// the pixels DrawGraph gives.
enum class TPlotPart { Lower, RightBars, Upper };
bool DrawGraphPart(TTRDataGraph& graph, QPainter& painter, int width, int height, int top, int left,
                   TPlotPart part);

// The whole page, drawn again until the header fits (at most a few rounds);
// sets GraphStart first (+1 on screen).  Clears the pending parts.
void DrawWholePage(TTRDataGraph& graph, QPainter& painter, const QRect& area, bool screen);

// The ruler lines in black with the values at each line.
void DrawRulerValues(TTRDataGraph& graph, QPainter& painter);

// The page into a printer rectangle: everything drawn, rulers with values;
// ScaleWidth and ScaleHeight are put back afterwards (also after an error).
void PrintTo(TTRDataGraph& graph, QPainter& painter, int width, int height, int top, int left);

// Segments in the painter's pen, drawn as thin lines (a 2-pixel pen as two
// lines side by side), which Qt draws with its fast line rasteriser.
void DrawCurveSegments(QPainter& painter, const std::vector<QLine>& segments);

// The last tick of a vertical axis (ticks 0 .. that, from Max down by Step):
// never one below Min, where its label would stand in the header box; -1 when
// the axis takes no ticks (an empty range, no step, more than 1000 ticks).
int LastVerticalTick(double max, double min, double step);

// The two lines of a remark's box: at most 20 characters each around the stored
// line break (characters 21 and 22 of a text the remark dialog wrote; an
// earlier break is honoured too).
std::pair<QString, QString> RemarkLines(const std::string& text);

// The font of the graph and the fixed fonts of the drawing, in points.
inline constexpr const char* kGraphSansFont = "Liberation Sans";

}  // namespace tavrilon
