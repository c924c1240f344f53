#include "views/graph/graph_drawing.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <optional>

#include "foundation/format.h"
#include "foundation/unit_converters.h"
#include "foundation/user_locale.h"
#include "views/graph/angle_view_drawer.h"
#include "views/graph/column_raster.h"
#include "views/graph/graph_decimation.h"
#include "views/graph/tr_data_graph.h"

namespace tavrilon {
namespace {

using DS_ = TValidTypes;

QColor Bgr(uint32_t c) { return BgrColour(c); }

using C = TGraphColours;
const QColor kAqua = Bgr(C::kAqua), kFuchsia = Bgr(C::kFuchsia), kLime = Bgr(C::kLime);
const QColor kRed = Bgr(C::kRed), kBlue = Bgr(C::kBlue), kPurple = Bgr(C::kPurple);
const QColor kSilver = Bgr(C::kSilver), kYellow = Bgr(C::kYellow), kGreen = Bgr(C::kGreen);
const QColor kBlack = Qt::black, kWhite = Qt::white;

QFont PointFont(const char* family, double points, bool bold = false) {
  QFont f(QString::fromLatin1(family));
  f.setPointSizeF(std::max(points, 1.0));
  f.setBold(bold);
  f.setStyleStrategy(QFont::NoAntialias);
  return f;
}

// Height of a line of text in the painter's font (all texts of a font share it).
int TextHeight(QPainter& p, const QString&) { return QFontMetrics(p.font(), p.device()).height(); }
int TextWidth(QPainter& p, const QString& s) { return QFontMetrics(p.font(), p.device()).horizontalAdvance(s); }
// Text with its top-left corner at (x, y), as the drawing's layout counts.
void TextOut(QPainter& p, int x, int y, const QString& s) {
  p.drawText(x, y + QFontMetrics(p.font(), p.device()).ascent(), s);
}

QString Number1(double v) { return QString::fromStdString(LocalizeDecimalPoint(Fmt("%.1f", v))); }

// Rows of a chain are in time order: the first value whose row time is at or
// after `t`.
template <typename Chain>
int FirstAtOrAfter(const Chain& chain, const TEntryStore& rows, TDateTime t) {
  int lo = 0, hi = chain.Count();
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (rows.Time(chain[mid].row) < t) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

struct Page {
  TTRDataGraph& g;
  QPainter& p;
  TEntryStore& rows;
  int left, top, width, height;  // top after the top line
  int h;                         // height of "TCAg" in the drawing font
  int graphStart, scaleTop, plotBottom;
  bool bw, printing;

  // The time of the page's first pixel column with a margin of one column.
  TDateTime StartTime() const {
    const TScale& s = g.ScaleTime();
    return s.PixStep > 0 ? s.PageTimeMin - 1.0 / s.PixStep : s.PageTimeMin;
  }
  // The page's time mapping, kept here so the walks over the chains inline it.
  double ptm = 0, pix = 0, zero = 0;
  void TakeTimeMapping() {
    ptm = g.ScaleTime().PageTimeMin;
    pix = g.ScaleTime().PixStep;
    zero = g.ScaleTime().Zero;
  }
  // As TimeToX64, limited to 2^50 pixels either way (far off the page).
  int64_t X(TDateTime t) const {
    constexpr double kFar = 1125899906842624.0;  // 2^50
    double x = (t - ptm) * pix + zero;
    if (!(x > -kFar)) x = -kFar;  // NaN too
    if (x > kFar) x = kFar;
    // Rounds half to even in the default rounding mode, as nearbyint does.
    constexpr double kMagic = 6755399441055744.0;  // 2^52 + 2^51
    return static_cast<int64_t>((x + kMagic) - kMagic);
  }
};

// The first value of a chain whose row lies at or right of the plot's edge.
template <typename Chain>
int FirstOnPage(const Page& pg, const Chain& chain) {
  const int n = chain.Count();
  int i = FirstAtOrAfter(chain, pg.rows, pg.StartTime());
  while (i < n && pg.X(pg.rows.Time(chain[i].row)) < pg.graphStart) ++i;
  return i;
}

// The last status value before value `i` with any of the bits of `mask`; -1
// when there is none.
int LastWithBits(const TEntryChain<TBitsRec>& bits, int i, TDEStatusBits mask) {
  for (int k = i - 1; k >= 0; --k)
    if (bits[k].bits & mask) return k;
  return -1;
}

// ---------------------------------------------------------------- scales

}  // namespace

int LastVerticalTick(double max, double min, double step) {
  if (!(max > min) || !(step > 0)) return -1;
  // A range that is a whole number of steps give or take rounding keeps its
  // last tick on Min; a part step at the bottom gets none.
  const double ticks = std::floor((max - min) / step + 1e-6);
  if (ticks > 1000) return -1;  // a step far too small for the axis: no labels
  return static_cast<int>(ticks);
}

namespace {

void DrawVerticalScale(Page& pg, TScale& s, int L, const QColor& colour, const QString& unit,
                       const std::function<QString(double)>& label) {
  QPainter& p = pg.p;
  const int W = pg.g.ScaleWidth();
  p.setFont(PointFont(pg.g.FontName().c_str(), pg.g.FontSize()));
  const int c = TextHeight(p, unit);
  p.setPen(QPen(pg.bw ? kBlack : colour, 2));
  TextOut(p, L + (W - TextWidth(p, unit)) / 2, pg.top + c / 2, unit);
  const int axisX = static_cast<int>(std::nearbyint(L + 0.9 * W));
  const int tickX = static_cast<int>(std::nearbyint(L + 0.5 * W));
  const int bottom = pg.height - pg.g.ScaleHeight() - c / 2;
  p.drawLine(axisX, pg.scaleTop, axisX, bottom);
  if (!(s.Max > s.Min) || !(s.Step > 0)) return;
  const double px = (bottom - pg.scaleTop) / (s.Max - s.Min);
  const int ticks = LastVerticalTick(s.Max, s.Min, s.Step);
  for (int k = 0; k <= ticks; ++k) {
    const int y = pg.scaleTop + static_cast<int>(std::nearbyint(k * px * s.Step));
    p.drawLine(tickX, y, axisX, y);
    // On screen two pixels in from the column's edge: the first column's
    // labels would otherwise touch the window's edge, which cuts them.
    TextOut(p, L + (pg.printing ? 0 : 2), y - c / 2, label(s.Max - k * s.Step));
  }
}

// Zero and pixel step of a vertical axis for the plot height.
void LayoutVerticalScale(Page& pg, TScale& s, int c) {
  const int bottom = pg.height - pg.g.ScaleHeight() - c / 2;
  if (!(s.Max > s.Min)) return;
  const double px = (bottom - pg.scaleTop) / (s.Max - s.Min);
  s.PixStep = -px;
  s.Zero = pg.scaleTop + TTRDataGraph::ToCoord(px * s.Max);
}

// Header box: the date range, the page number and the serial number, right
// aligned; false (and a larger ScaleWidth or ScaleHeight) when one does not fit.
bool DrawHeader(Page& pg, const QString& serial, const QString& range) {
  QPainter& p = pg.p;
  TTRDataGraph& g = pg.g;
  const int W = pg.graphStart - pg.left;
  const int y0 = pg.height - g.ScaleHeight();
  const int right = pg.left + static_cast<int>(std::nearbyint(0.94 * W));
  p.setFont(PointFont(g.FontName().c_str(), g.FontSize()));
  p.setPen(kBlack);
  const int rw = TextWidth(p, range);
  int x = right - rw;
  if (x < pg.left) {
    if (rw >= W) {
      g.SetScaleWidthQuiet(rw / 3 + 2);
      return false;
    }
    x = pg.left;
  }
  const QString pageText = QString::fromStdString(Fmt("Page %d / %d", g.CurrentPage() + 1, g.PageCount()));
  const int ph = TextHeight(p, pageText);
  // The serial number shrinks until it fits (not below 1 point).
  double size = g.FontSize() + 3;
  QFont serialFont = PointFont(kGraphSansFont, size, true);
  while (size > 1 && QFontMetrics(serialFont, p.device()).horizontalAdvance(serial) > right - pg.left) {
    size -= 1;
    serialFont = PointFont(kGraphSansFont, size, true);
  }
  const int sh = QFontMetrics(serialFont, p.device()).height();
  if (y0 + 2 * ph + sh > y0 + g.ScaleHeight()) {
    g.SetScaleHeightQuiet(sh + 2 * ph + 2);
    return false;
  }
  TextOut(p, x, y0, range);
  TextOut(p, std::max(pg.left, right - TextWidth(p, pageText)), y0 + ph, pageText);
  p.setFont(serialFont);
  TextOut(p, std::max(pg.left, right - QFontMetrics(serialFont, p.device()).horizontalAdvance(serial)),
          y0 + 2 * ph, serial);
  return true;
}

void LayoutTimeScale(Page& pg) {
  TScale& s = pg.g.MutableScaleTime();
  const int W = pg.width - pg.graphStart;
  pg.g.LayoutPageTimes();
  const double L = pg.g.GetTimeScaleStep();
  s.PixStep = L > 0 ? W / L : 0;
  s.Zero = pg.graphStart;
}

void DrawTimeScale(Page& pg) {
  QPainter& p = pg.p;
  TTRDataGraph& g = pg.g;
  const TScale& s = g.ScaleTime();
  const int W = pg.width - pg.graphStart;
  const int y0 = pg.height - g.ScaleHeight();
  const double L = g.GetTimeScaleStep();
  p.setFont(PointFont(g.FontName().c_str(), g.FontSize()));
  p.setPen(QPen(kBlack, 2));
  const int steps = static_cast<int>(std::clamp(std::nearbyint(s.Step), 1.0, 100.0));
  const int div = static_cast<int>(std::nearbyint(L / s.Step * s.PixStep));
  const int tick = static_cast<int>(std::nearbyint(0.2 * g.ScaleHeight()));
  const int th = TextHeight(p, QStringLiteral("0"));
  const std::string format = g.GetTimeFormat();
  for (int k = 0; k <= steps; ++k) {
    const int x = pg.graphStart + k * div;
    if (x > pg.width) break;
    p.drawLine(x, y0, x, y0 + tick);
    p.drawLine(x, y0, k == steps ? pg.graphStart + W : std::min(pg.width, x + div), y0);
    const QString text = QString::fromStdString(FormatDateTime(format, g.XToTimeScale(x)));
    const int tw = TextWidth(p, text);
    const int tx = std::clamp(x - tw / 2, pg.graphStart, std::max(pg.graphStart, pg.width - tw));
    TextOut(p, tx, y0 + tick + th / 2, text);
  }
}

// ------------------------------------------------------------------ bands

// A band piece: not clipped like lines; x at or left of the plot's edge moves
// just inside it.  In black and white the colour picks the shape.
void BandPiece(Page& pg, int x1, int x2, int y1, int y2, const QColor& c) {
  QPainter& p = pg.p;
  x1 = x1 <= pg.graphStart ? pg.graphStart + 1 : x1;
  x2 = x2 <= pg.graphStart ? pg.graphStart + 1 : x2;
  y1 = std::max(y1, 0);
  y2 = std::max(y2, 0);
  QColor colour = c;
  if (pg.bw) {
    if (c == kSilver) return;
    if (c == kRed) y2 = (y1 + y2) / 2;
    else if (c == kYellow) y1 = (y1 + y2) / 2;
    colour = kBlack;
  }
  if (x1 == x2) {
    p.setPen(QPen(colour, 1));
    p.drawLine(x1, y1, x1, y2 - 1);
  } else {
    p.fillRect(QRect(QPoint(std::min(x1, x2), y1), QPoint(std::max(x1, x2) - 1, y2 - 1)), colour);
  }
}

// Colour of the status band set by a row; unchanged when it says nothing.
QColor TiltColour(TDEStatusBits b, const QColor& c) {
  QColor out = c;
  if (b & DEBit(TDEStatusBit::DE_sbNormal)) out = kSilver;
  if (b & DEBit(TDEStatusBit::DE_sbUpsideDown)) out = kRed;
  if (b & DEBit(TDEStatusBit::DE_sbVibration)) out = kYellow;
  return out;
}

void DrawStatusBand(Page& pg) {
  auto& bits = pg.rows.Bits();
  const int n = bits.Count();
  if (n == 0) return;
  const bool tilt = pg.g.Scales().Contains(TScaleItem::fsTilt);
  const int y1 = pg.top, y2 = pg.top + pg.h;
  TBandRuns runs([&](int a, int b, const QColor& c) { BandPiece(pg, a, b, y1, y2, c); });
  QColor c = kSilver;
  int i = FirstOnPage(pg, bits);
  // The state of the last row before the page, "normal" included.
  constexpr TDEStatusBits kTilt =
      DEBit(TDEStatusBit::DE_sbNormal) | DEBit(TDEStatusBit::DE_sbUpsideDown) | DEBit(TDEStatusBit::DE_sbVibration);
  if (const int k = tilt ? LastWithBits(bits, i, kTilt) : -1; k >= 0) c = TiltColour(bits[k].bits, c);
  int lastX = pg.graphStart;
  for (; i < n; ++i) {
    const int64_t x64 = pg.X(pg.rows.Time(bits[i].row));
    if (x64 > pg.width) break;
    int x = static_cast<int>(x64);
    const TDEStatusBits b = bits[i].bits;
    runs.Add(lastX, x, c);
    // The reset mark stays visible: what follows starts after it.
    if (b & DEBit(TDEStatusBit::DE_sbReset)) {
      runs.Add(x, x + 2, kBlue);
      x += 2;
      lastX = x;
    }
    if (tilt) {
      if (b & DEBit(TDEStatusBit::DE_sbNormal)) c = kSilver;
      if (b & DEBit(TDEStatusBit::DE_sbUpsideDown)) {
        runs.Add(lastX, x, c);
        c = kRed;
      }
      if (b & DEBit(TDEStatusBit::DE_sbVibration)) {
        runs.Add(lastX, x, c);
        c = kYellow;
      }
    }
    lastX = x;
  }
  runs.Add(lastX, pg.width, c);
  runs.Flush();
  pg.p.setPen(QPen(kBlack, 1));
  pg.p.setBrush(Qt::NoBrush);
  pg.p.drawRect(QRect(QPoint(pg.graphStart - 1, y1), QPoint(pg.width - 1, y1 + pg.h)));
}

void DrawExtSwBand(Page& pg) {
  auto& bits = pg.rows.Bits();
  const int n = bits.Count();
  if (n == 0 || !pg.g.Scales().Contains(TScaleItem::fsExtSw)) return;
  const int y1 = pg.scaleTop + pg.h / 2 + 2, y2 = pg.scaleTop + pg.h;
  TBandRuns runs([&](int a, int b, const QColor& c) { BandPiece(pg, a, b, y1, y2, c); });
  QColor u = kWhite;
  int i = FirstOnPage(pg, bits);
  // A valid row before the page sets the state the page starts in.
  if (const int k = LastWithBits(bits, i, DEBit(TDEStatusBit::DE_ibValid)); k >= 0)
    u = bits[k].bits & DEBit(TDEStatusBit::DE_ibSet) ? kSilver : kBlack;
  int lastX = pg.graphStart;
  for (; i < n; ++i) {
    const int64_t x64 = pg.X(pg.rows.Time(bits[i].row));
    if (x64 > pg.width) break;
    int x = static_cast<int>(x64);
    const TDEStatusBits b = bits[i].bits;
    runs.Add(lastX, x, u);
    if (b & DEBit(TDEStatusBit::DE_ibValid)) {
      // The change mark stays visible: the new state starts after it.
      if (b & DEBit(TDEStatusBit::DE_ibChanged)) {
        runs.Add(x, x + 2, kGreen);
        x += 2;
        lastX = x;
      }
      u = b & DEBit(TDEStatusBit::DE_ibSet) ? kSilver : kBlack;
      runs.Add(lastX, x, u);
    }
    lastX = x;
  }
  runs.Flush();
}

// ---------------------------------------------------------------- curves

// One curve over the values of a chain (of one sensor unless `sensor` < 0).
template <typename Chain, typename YFn>
void DrawCurve(Page& pg, const Chain& chain, int sensor, const QPen& pen, YFn yOf) {
  const int n = chain.Count();
  if (n == 0) return;
  auto ofSensor = [&](int i) { return sensor < 0 || chain[i].sensor == sensor; };
  int i = FirstAtOrAfter(chain, pg.rows, pg.StartTime());
  // The point before the page starts the curve.
  int start = i;
  for (int k = i - 1; k >= 0; --k)
    if (ofSensor(k)) {
      start = k;
      break;
    }
  TCurveReducer curve;
  bool started = false;
  bool havePrev = false;
  double px = 0, py = 0;
  for (int k = start; k < n; ++k) {
    if (!ofSensor(k)) continue;
    double x = static_cast<double>(pg.X(pg.rows.Time(chain[k].row)));
    double y = yOf(chain[k].value);
    if (!havePrev) {
      px = x;
      py = y;
      havePrev = true;
    }
    bool end = false;
    if (x > pg.width) {
      if (x == px) break;
      y = py + std::trunc((pg.width - px) * (y - py) / (x - px));
      x = pg.width;
      end = true;
    }
    if (x >= pg.graphStart) {
      if (px < pg.graphStart && x != px) {
        py += std::trunc((pg.graphStart - px) * (y - py) / (x - px));
        px = pg.graphStart;
      }
      if (!started) curve.Add(static_cast<int>(px), TTRDataGraph::ToCoord(py));
      started = true;
      curve.Add(static_cast<int>(x), TTRDataGraph::ToCoord(y));
    }
    px = x;
    py = y;
    if (end || x == pg.width) break;
  }
  const std::vector<QLine>& lines = curve.Finish();
  if (lines.empty()) return;
  pg.p.setPen(pen);
  if (pen.style() == Qt::SolidLine) {
    DrawCurveSegments(pg.p, lines);
  } else {
    // One path, so the dashes run on from segment to segment.
    const std::vector<QPoint>& path = curve.Path();
    pg.p.drawPolyline(path.data(), static_cast<int>(path.size()));
  }
}

}  // namespace

// A curve is drawn as separate segments in thin lines: a line of width 2 is
// two lines side by side.  (Qt strokes a wide pen as a filled outline, which
// costs a hundred times more on a page of full-height zigzags.)  Into a
// picture, the segments within a column and between neighbouring columns, the
// bulk of a reduced page, are written as vertical runs; the rest goes to Qt's
// line rasteriser.
void DrawCurveSegments(QPainter& p, const std::vector<QLine>& segments) {
  const QPen pen = p.pen();
  const int width = std::max(1, pen.width());
  std::optional<TColumnRaster> raster;
  if (pen.style() == Qt::SolidLine && pen.color().alpha() == 255) raster = TColumnRaster::For(p);
  const QRgb colour = pen.color().rgb();
  QPen thin = pen;
  thin.setWidth(0);
  // Both end pixels, whichever way a segment runs.
  thin.setCapStyle(Qt::SquareCap);
  p.setPen(thin);
  constexpr size_t kBatch = 256;
  QLine lines[kBatch];
  size_t n = 0;
  auto flush = [&] {
    p.drawLines(lines, static_cast<int>(n));
    n = 0;
  };
  // Runs (x, top, bottom); the runs of a column overlap, so they are merged
  // before they are written.
  struct Run {
    int x, y0, y1;
  };
  std::vector<Run> runs;
  auto run = [&](int x, int a, int b) { runs.push_back(Run{x, std::min(a, b), std::max(a, b)}); };
  for (const QLine& l : segments) {
    if (l.p1() == l.p2()) continue;
    const bool steep = std::abs(l.dy()) >= std::abs(l.dx());
    if (raster && steep && std::abs(l.dx()) <= 1) {
      // Upper half in the first column, the rest in the second.
      const QLine d = l.dx() < 0 ? QLine(l.p2(), l.p1()) : l;
      const int mid = d.y1() + d.dy() / 2;
      for (int k = 0; k < width; ++k) {
        if (d.dx() == 0) {
          run(d.x1() - k, d.y1(), d.y2());
        } else {
          run(d.x1() - k, d.y1(), mid);
          run(d.x2() - k, mid + (d.dy() > 0 ? 1 : -1), d.y2());
        }
      }
      continue;
    }
    for (int k = 0; k < width; ++k) {
      lines[n++] = l.translated(steep ? QPoint(-k, 0) : QPoint(0, -k));
      if (n == kBatch) flush();
    }
  }
  if (n > 0) flush();
  std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.x != b.x ? a.x < b.x : a.y0 < b.y0; });
  for (size_t i = 0; i < runs.size();) {
    Run r = runs[i++];
    while (i < runs.size() && runs[i].x == r.x && runs[i].y0 <= r.y1 + 1) r.y1 = std::max(r.y1, runs[i++].y1);
    raster->Run(r.x, r.y0, r.y1, colour);
  }
  p.setPen(pen);
}

namespace {

QPen CurvePen(const Page& pg, const QColor& c, Qt::PenStyle bwStyle) {
  QPen pen = pg.bw ? QPen(kBlack, 1, bwStyle) : QPen(c, 2, Qt::SolidLine);
  pen.setCapStyle(Qt::FlatCap);
  return pen;
}

// ------------------------------------------------------------------ bars

// Which layers of the plot a drawing makes: all of them, the pending parts
// with the bars left of the plot's middle, the bars from the middle on, or the
// layers above the bars.
enum class TLayers { All, Lower, RightBars, Upper };

// The acceleration bars; of one half of the plot only for Lower (the records
// before the first one at or right of the middle) and RightBars (the rest).
void DrawAccBars(Page& pg, TLayers layers) {
  TTRDataGraph& g = pg.g;
  auto& acc = pg.rows.Acc();
  const int n = acc.Count();
  if (n == 0 || g.GScaleFact() <= 0) return;
  QPainter& p = pg.p;
  const int zeroY = g.ScaleAcc().Zero;
  const TScale accScale = g.ScaleAcc();
  const double gScaleFact = g.GScaleFact();
  const bool oneMinute = g.ScaleMode() == TScaleMode::sm1min;
  const int w = g.AccWidth();
  auto r = [](double v) { return static_cast<int>(std::nearbyint(v)); };
  const int off1[3] = {-r(1.5 * w + 1), -(w / 2), r(0.5 * w + 1)};
  const int off2[3] = {-r(0.5 * w + 1), w / 2, r(1.5 * w + 1)};
  const QColor colours[3] = {pg.bw ? kBlack : kAqua, pg.bw ? kBlack : kFuchsia, pg.bw ? kBlack : kLime};
  std::vector<TColumnSpans> spans;
  // A bar of no width is a line 2 pixels wide: columns x - 1 and x.
  std::optional<TColumnRaster> raster = TColumnRaster::For(p);
  for (int a = 0; a < 3; ++a)
    spans.emplace_back([&, a](int x, int y1, int y2) {
      if (raster) {
        raster->Run(x - 1, y1, y2, colours[a].rgb());
        raster->Run(x, y1, y2, colours[a].rgb());
      } else {
        p.fillRect(QRect(x - 1, y1, 2, y2 - y1 + 1), colours[a]);
      }
    });
  const int middle = pg.graphStart + (pg.width - pg.graphStart) / 2;
  bool pastMiddle = layers != TLayers::RightBars;
  int lastColumn = INT32_MIN;
  for (int i = FirstAtOrAfter(acc, pg.rows, pg.StartTime()); i < n; ++i) {
    const TAccRec& e = acc[i];
    const TDateTime t = pg.rows.Time(e.row);
    const int64_t x = pg.X(t);
    if (x > pg.width) break;
    if (x >= middle) {
      if (layers == TLayers::Lower) break;
      pastMiddle = true;
    }
    if (!pastMiddle) continue;
    if (x < pg.graphStart || !(e.visible & 7)) continue;
    if (x != lastColumn) {
      for (auto& s : spans) s.Flush();
      lastColumn = static_cast<int>(x);
    }
    const int16_t peaks[3] = {e.x, e.y, e.z};
    const int32_t tids[3] = {e.x_tid, e.y_tid, e.z_tid};
    for (int a = 0; a < 3; ++a) {
      if (!(e.visible & (1 << a))) continue;
      int x1 = static_cast<int>(x);
      // The axis duration in ms as a time of day (a negative one counts as 0).
      int x2 = tids[a] <= 0 ? x1
                            : static_cast<int>(std::min<int64_t>(
                                  pg.X(t + std::min(tids[a], 32767) / static_cast<double>(kMSecsPerDay)), kCoordLimit));
      if (oneMinute) {
        x1 += off1[a];
        x2 += off2[a];
      }
      // As AccScaleToY.
      const int y = TTRDataGraph::ToCoord(peaks[a] / gScaleFact * accScale.PixStep + accScale.Zero);
      if (x1 == x2) {
        spans[a].Add(x1, zeroY, y);
      } else {
        p.fillRect(QRect(QPoint(x1, std::min(zeroY, y)), QPoint(x2 - 1, std::max(zeroY, y) - 1)), colours[a]);
      }
    }
  }
  for (auto& s : spans) s.Flush();
}

// ------------------------------------------------------------- markers

void DrawGpsMarkers(Page& pg) {
  auto& extra = pg.rows.Extra();
  const int n = extra.Count();
  if (n == 0 || !pg.g.Scales().Contains(TScaleItem::fsGPS)) return;
  QPainter& p = pg.p;
  const int half = pg.printing ? 8 : 1;
  const int top = pg.scaleTop, tip = pg.scaleTop + pg.h / 2;
  int lastX = INT32_MIN, lastKind = -1;
  for (int i = FirstAtOrAfter(extra, pg.rows, pg.StartTime()); i < n; ++i) {
    const TExtraRec& e = extra[i];
    const int64_t x64 = pg.X(pg.rows.Time(e.row));
    if (x64 > pg.width) break;
    if (x64 < pg.graphStart) continue;
    const int x = static_cast<int>(x64);
    QColor c = kSilver;
    bool turned = false;
    int kind = 0;
    if (e.pos >= 0) {
      c = kGreen;
      kind = 1;
    } else if (e.error >= 0) {
      c = kRed;
      kind = 2;
      turned = e.error < static_cast<int>(e.lines.size()) && e.lines[e.error].rfind("EGSM", 0) == 0;
      if (turned) kind = 3;
    }
    // Equal triangles at one column are drawn once.
    if (x == lastX && kind == lastKind) continue;
    lastX = x;
    lastKind = kind;
    p.setPen(QPen(c, 1));
    p.setBrush(c);
    const int base = turned ? tip : top, point = turned ? top : tip;
    const QPoint tri[3] = {QPoint(x - half, base), QPoint(x + half, base), QPoint(x, point)};
    p.drawPolygon(tri, 3);
  }
  p.setBrush(Qt::NoBrush);
}

void DrawAngleCircles(Page& pg) {
  auto& angle = pg.rows.Angle();
  const int n = angle.Count();
  if (n == 0 || !pg.g.Scales().Contains(TScaleItem::fsAngle)) return;
  TTRDataDB& db = pg.g.Db();
  TTRAngleViewDrawer drawer;
  drawer.SetDraw_z(db.DAT_BlockVersion() < 2);
  drawer.SetHorisont(static_cast<int16_t>(db.HorizonX()), static_cast<int16_t>(db.HorizonY()));
  const int r = pg.h / 2;
  int nextFree = pg.graphStart;
  int i = FirstAtOrAfter(angle, pg.rows, pg.StartTime());
  while (i < n) {
    const int64_t x = pg.X(pg.rows.Time(angle[i].row));
    if (x > pg.width) break;
    if (x >= pg.graphStart && x > nextFree) {
      if (x + 2 * r <= pg.width) {
        const TAngleEntry e(&pg.rows, i);
        drawer.PaintTo(pg.p, pg.top + 2, static_cast<int>(x), r, &e);
      }
      nextFree = static_cast<int>(x) + 2 * r + 2;
      if (nextFree > pg.width) break;
      // Circles never overlap: go straight to the first row past this one.
      const int next = FirstAtOrAfter(angle, pg.rows, pg.g.XToTimeScale(nextFree));
      i = std::max(i + 1, next);
      continue;
    }
    ++i;
  }
}

// ----------------------------------------------------------------- remarks

void DrawRemarkBox(Page& pg, TCommentEntry& c) {
  QPainter& p = pg.p;
  const TPoint target = c.Pos();
  if (!(target.Y > pg.scaleTop && target.Y < pg.plotBottom && target.X > pg.graphStart && target.X <= pg.width))
    return;
  TPoint box = c.DPos();
  if (box.X <= pg.graphStart) box.X = pg.graphStart + 1;
  else if (box.X > pg.width) box.X = pg.width - c.Width() - 20;
  if (box.Y <= pg.scaleTop) box.Y = pg.scaleTop + 1;
  else if (box.Y >= pg.plotBottom) box.Y = pg.plotBottom - c.Height() - 20;
  if (!pg.printing && !(box == c.DPos())) {
    c.SetdX(box.X - target.X);
    c.SetdY(box.Y - target.Y);
    c.SetPrintArea(c.Area());
  }
  const auto [line1, line2] = RemarkLines(c.Text());
  const QFontMetrics fm(p.font(), p.device());
  const int lh = fm.height();
  const int w1 = fm.horizontalAdvance(line1), w2 = fm.horizontalAdvance(line2);
  const int bw = std::max(w1, w2);
  const int bh = line2.isEmpty() ? lh : 2 * lh;
  c.SetWidth(bw);
  c.SetHeight(bh);
  const QColor fore = pg.bw ? kBlack : kWhite;
  const QColor back = pg.bw ? Bgr(pg.g.Background()) : kBlue;
  p.fillRect(QRect(box.X, box.Y, bw, bh), back);
  p.setPen(fore);
  TextOut(p, box.X, box.Y, line1);
  if (!line2.isEmpty()) TextOut(p, box.X, box.Y + lh, line2);
  // The connector starts at the nearest corner of the text.
  std::vector<QPoint> from = {QPoint(box.X, box.Y), QPoint(box.X + w1, box.Y), QPoint(box.X, box.Y + bh),
                              QPoint(box.X + (line2.isEmpty() ? w1 : w2), box.Y + bh)};
  if (!line2.isEmpty()) from.emplace_back(box.X + bw, box.Y + lh);
  QPoint best = from[0];
  int64_t bestD = INT64_MAX;
  for (const QPoint& q : from) {
    const int64_t dx = q.x() - target.X, dy = q.y() - target.Y;
    const int64_t d = dx * dx + dy * dy;
    if (d < bestD) {
      bestD = d;
      best = q;
    }
  }
  p.setPen(QPen(kBlack, 1));
  p.setBrush(Qt::NoBrush);
  p.drawLine(best, QPoint(target.X, target.Y));
  const int v = static_cast<int>(std::nearbyint(lh * 0.1));
  p.drawRoundedRect(QRect(QPoint(target.X - v, target.Y - v), QPoint(target.X + v, target.Y + v)), v, v);
}

void DrawRemarks(Page& pg, const QFont& font) {
  TTRDataGraph& g = pg.g;
  TCommentEntry* c = g.Db().Comments();
  if (!c) return;
  QFont f = font;
  f.setPointSizeF(font.pointSizeF() + 2);
  pg.p.setFont(f);
  const TPoint area{pg.width - pg.graphStart, pg.height - pg.scaleTop - g.ScaleHeight()};
  for (; c; c = c->GetNext()) {
    const int64_t t = g.TimeToX64(c->X());
    if (t < pg.graphStart || t >= pg.width) {
      c->SetInView(false);
      continue;
    }
    c->SetPos(TPoint{static_cast<int32_t>(t), g.AccScaleToY(c->Y())});
    c->SetInView(true);
    if (pg.printing) c->SetPrintArea(area);
    else c->SetArea(area);
    DrawRemarkBox(pg, *c);
  }
  pg.p.setFont(font);
}

void DrawPageBreak(Page& pg) {
  TTRDataGraph& g = pg.g;
  if (pg.printing || !g.ShowPageBreaks()) return;
  const int64_t x = g.TimeToX64(g.ScaleTime().Min + (g.CurrentPage() + 1) * g.GetTimeScaleStep());
  if (x <= pg.graphStart || x > pg.width) return;
  pg.p.setPen(QPen(kBlack, 1, Qt::DashDotDotLine));
  pg.p.drawLine(static_cast<int>(x), pg.top, static_cast<int>(x), pg.plotBottom);
}

void DrawPlot(Page& pg, TLayers layers) {
  TTRDataGraph& g = pg.g;
  QPainter& p = pg.p;
  p.setPen(QPen(kBlack, 1));
  if (g.AccShown() && (layers == TLayers::All || layers == TLayers::Lower))
    p.drawLine(pg.graphStart, g.ScaleAcc().Zero, pg.width, g.ScaleAcc().Zero);
  if (!g.HasDb()) return;
  const QFont font = p.font();
  // Lines, bars and markers stay inside the plot.
  p.save();
  p.setClipRect(QRect(QPoint(pg.graphStart, pg.scaleTop), QPoint(pg.width, pg.plotBottom - 2)));
  if (layers != TLayers::Upper) DrawAccBars(pg, layers);
  if (layers == TLayers::Lower || layers == TLayers::RightBars) {
    p.restore();
    return;
  }
  const TScales sc = g.Scales();
  if (sc.Contains(TScaleItem::fsTemp)) {
    auto conv = TempConverter();
    const TScale s = g.ScaleTemp();
    DrawCurve(pg, pg.rows.Temp(), g.ShowTempSensor(), CurvePen(pg, kRed, Qt::DotLine),
              [&](int16_t v) { return conv->ConvertNumber(v / 10.0) * s.PixStep + s.Zero; });
  }
  if (sc.Contains(TScaleItem::fsRh)) {
    const TScale s = g.ScaleRh();
    DrawCurve(pg, pg.rows.Moist(), g.ShowRhSensor(), CurvePen(pg, kBlue, Qt::DashLine),
              [&](int16_t v) { return v / 10.0 * s.PixStep + s.Zero; });
  }
  if (sc.Contains(TScaleItem::fsPressure)) {
    auto conv = PressureConverter();
    const TScale s = g.ScalePressure();
    DrawCurve(pg, pg.rows.Pressure(), -1, CurvePen(pg, kPurple, Qt::SolidLine),
              [&](int16_t v) { return conv->ConvertNumber(v) * s.PixStep + s.Zero; });
  }
  p.restore();
  DrawStatusBand(pg);
  DrawExtSwBand(pg);
  p.save();
  p.setClipRect(QRect(QPoint(pg.graphStart, pg.scaleTop), QPoint(pg.width, pg.plotBottom - 2)));
  DrawGpsMarkers(pg);
  p.restore();
  DrawAngleCircles(pg);
  DrawRemarks(pg, font);
  DrawPageBreak(pg);
}

}  // namespace

std::pair<QString, QString> RemarkLines(const std::string& stored) {
  const QString text = QString::fromStdString(stored);
  const qsizetype br = text.indexOf(QStringLiteral("\r\n"));
  if (br >= 0 && br <= 20) return {text.left(br), text.mid(br + 2, 20)};
  return {text.left(20), text.size() > 22 ? text.mid(22, 20) : QString()};
}

namespace {

bool DrawLayers(TTRDataGraph& g, QPainter& p, int width, int height, int top, int left, TLayers layers) {
  static TEntryStore noRows;
  Page pg{g, p, g.HasDb() ? g.Db().Rows() : noRows, left, top, width, height, 0, g.GraphStart(), 0, 0,
          g.ColorMode() == TColorMode::cmBlackWhite, g.IsPrinting()};
  // The later parts go over a page whose pending parts the first one drew.
  const bool later = layers == TLayers::RightBars || layers == TLayers::Upper;
  const TInvalidate inv = later ? TInvalidate{} : g.IsInvalid();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.setFont(PointFont(kGraphSansFont, 10));
  pg.h = TextHeight(p, QStringLiteral("TCAg"));
  pg.top = top + pg.h;
  const QColor bg = Bgr(g.Background());
  const int y0 = height - g.ScaleHeight();
  if (inv.Contains(TInvalidateItem::ivVertScales))
    p.fillRect(QRect(QPoint(left, pg.top), QPoint(pg.graphStart - 1, y0 - 1)), bg);
  if (inv.Contains(TInvalidateItem::ivHorizScales))
    p.fillRect(QRect(QPoint(left, y0), QPoint(width - 1, height - 1)), bg);
  if (inv.Contains(TInvalidateItem::ivGraph))
    p.fillRect(QRect(QPoint(pg.graphStart - 1, pg.top), QPoint(width - 1, y0 - 1)), bg);

  // Geometry of every axis, drawn or not, so that the mapping always holds.
  p.setFont(PointFont(g.FontName().c_str(), g.FontSize()));
  const int c = TextHeight(p, QStringLiteral("%Rh"));
  pg.scaleTop = pg.top + 4 * (c / 2);
  pg.plotBottom = height - g.ScaleHeight();
  g.SetScaleTop(pg.scaleTop);
  LayoutTimeScale(pg);
  pg.TakeTimeMapping();
  for (TScale* s : {&g.MutableScaleRh(), &g.MutableScaleTemp(), &g.MutableScalePressure(), &g.MutableScaleAcc()})
    LayoutVerticalScale(pg, *s, c);

  if (inv.Contains(TInvalidateItem::ivHorizScales) && g.Scales().Contains(TScaleItem::fsTime)) {
    const TScale& ts = g.ScaleTime();
    const QString serial = QString::fromStdString(Fmt("#%d", g.Serial()));
    const QString range =
        QString::fromStdString(DateTimeToStr(ts.PageTimeMin) + " - " + DateTimeToStr(ts.PageTimeMax));
    const int oldScaleHeight = g.ScaleHeight();
    if (!DrawHeader(pg, serial, range)) {
      p.fillRect(QRect(QPoint(left, height - oldScaleHeight), QPoint(width - 1, height - 1)), bg);
      return false;
    }
    DrawTimeScale(pg);
  }
  if (inv.Contains(TInvalidateItem::ivVertScales)) {
    const TScales sc = g.Scales();
    const int W = g.ScaleWidth();
    auto plain = [](double v) { return Number1(v); };
    if (sc.Contains(TScaleItem::fsRh)) DrawVerticalScale(pg, g.MutableScaleRh(), left, kBlue, "%Rh", plain);
    if (sc.Contains(TScaleItem::fsTemp))
      DrawVerticalScale(pg, g.MutableScaleTemp(), left + W, kRed,
                        QString::fromStdString(TemperatureUnitText(TTRSettings::TemperatureUnit)), plain);
    if (sc.Contains(TScaleItem::fsPressure)) {
      const std::string format = PressureConverter()->GetFormatString("");
      DrawVerticalScale(pg, g.MutableScalePressure(), left + 2 * W, kPurple,
                        QString::fromStdString(PressureUnitText(TTRSettings::PressureUnit)), [&](double v) {
                          return QString::fromStdString(LocalizeDecimalPoint(Fmt(format, v)));
                        });
    }
    if (g.AccShown()) DrawVerticalScale(pg, g.MutableScaleAcc(), left + 3 * W, kBlack, "G", plain);
  }
  if (inv.Contains(TInvalidateItem::ivGraph) || later) DrawPlot(pg, layers);
  return true;
}

}  // namespace

bool DrawGraph(TTRDataGraph& g, QPainter& p, int width, int height, int top, int left) {
  return DrawLayers(g, p, width, height, top, left, TLayers::All);
}

bool DrawGraphPart(TTRDataGraph& g, QPainter& p, int width, int height, int top, int left, TPlotPart part) {
  const TLayers layers = part == TPlotPart::Lower       ? TLayers::Lower
                         : part == TPlotPart::RightBars ? TLayers::RightBars
                                                        : TLayers::Upper;
  return DrawLayers(g, p, width, height, top, left, layers);
}

void DrawWholePage(TTRDataGraph& g, QPainter& p, const QRect& area, bool screen) {
  for (int round = 0; round < 8; ++round) {
    g.SetInvalidQuiet({TInvalidateItem::ivVertScales, TInvalidateItem::ivHorizScales, TInvalidateItem::ivGraph});
    g.SetGraphStart(area.left() + 4 * g.ScaleWidth() + (screen ? 1 : 0));
    if (DrawGraph(g, p, area.right() + 1, area.bottom() + 1, area.top(), area.left())) break;
  }
  g.ClearInvalid();
}

void DrawRulerValues(TTRDataGraph& g, QPainter& p) {
  THorizRulers& rulers = g.Rulers();
  rulers.DrawLines(p);
  p.save();
  QFont f = PointFont(g.FontName().c_str(), g.FontSize());
  if (g.IsPrinting()) f.setPointSizeF(f.pointSizeF() + 2);
  p.setFont(f);
  int th = QFontMetrics(f, p.device()).height();
  if (g.IsPrinting()) th = static_cast<int>(std::nearbyint(2.5 * th));
  p.setPen(kBlack);
  const TScales sc = g.Scales();
  for (int i = 0; i < rulers.RulerCount(); ++i) {
    if (!rulers.GetDrawn(i)) continue;
    const int y = rulers.GetPosition(i);
    std::vector<std::string> parts;
    if (sc.Contains(TScaleItem::fsRh)) parts.push_back(Fmt("%.2f%%", g.YToRhScale(y)));
    if (sc.Contains(TScaleItem::fsTemp))
      parts.push_back(Fmt("%.2f%s", g.YToTempScale(y), TemperatureUnitText(TTRSettings::TemperatureUnit)));
    if (sc.Contains(TScaleItem::fsPressure))
      parts.push_back(Fmt(PressureConverter()->GetFormatString("") + " %s", g.YToPressureScale(y),
                          PressureUnitText(TTRSettings::PressureUnit)));
    if (g.AccShown()) parts.push_back(Fmt("%.2fG", g.YToAccScale(y)));
    std::string text;
    for (const std::string& s : parts) text += (text.empty() ? "" : ", ") + s;
    TextOut(p, rulers.Left() + 22, y - th, QString::fromStdString(LocalizeDecimalPoint(text)));
  }
  p.restore();
}

void PrintTo(TTRDataGraph& g, QPainter& p, int width, int height, int top, int left) {
  const int scaleWidth = g.ScaleWidth(), scaleHeight = g.ScaleHeight();
  struct Restore {
    TTRDataGraph& g;
    int w, h;
    ~Restore() {
      g.SetScaleWidthQuiet(w);
      g.SetScaleHeightQuiet(h);
    }
  } restore{g, scaleWidth, scaleHeight};
  DrawWholePage(g, p, QRect(QPoint(left, top), QPoint(width - 1, height - 1)), false);
  g.SetRulerArea(g.GraphStart() - 12, g.ScaleTop() + 12, width, height - g.ScaleHeight() - 5);
  DrawRulerValues(g, p);
  // The axes now hold the paper's geometry: the window draws its page again.
  g.SetIsInvalid({TInvalidateItem::ivVertScales, TInvalidateItem::ivHorizScales, TInvalidateItem::ivGraph});
}

}  // namespace tavrilon
