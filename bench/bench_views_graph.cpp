// The graph page on the generated 16 MiB recording (about 865,000 rows):
// the first full paint into a 1920x1080 picture at "Scale database" and a
// baseline that takes per-column min/max envelopes of the same channels straight
// from the chains and draws them with drawPolyline in the same pens; a one-hour
// page near the end against the same page of a 10,000-row recording; a cursor
// move in the window.  Goals: first paint under 100 ms and at most 2 times the
// baseline; the one-hour page at most 2 times that of the small recording.
// The recordings are white noise unless TAVRILON_BENCH_SHAPE=journey asks for
// a shipment's trip.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "datamodel/recording/tr_data_db.h"
#include "foundation/unit_converters.h"
#include "foundation/user_interaction.h"
#include "bench_support.h"
#include "recording_builder/recording_builder.h"
#include "views/graph/graph_drawing.h"
#include "views/graph/tr_data_graph.h"
#include "views/graph/tr_data_graph_view.h"

namespace tavrilon {
namespace {

// A recording of about `size` bytes written to a private folder and loaded.
std::unique_ptr<TTRDataDB> LoadRecording(size_t size) {
  char tmpl[] = "/tmp/bench-graph-XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  const auto rec = recording::MakeRecording(size, 1, bench::RecordingShape());
  const auto write = bench::WriteFile;
  write(dir + "/BENCH.DAT", rec.dat);
  write(dir + "/BENCH.STA", rec.sta);
  write(dir + "/BENCH.REM", rec.rem);
  return std::make_unique<TTRDataDB>(dir + "/BENCH.DAT", false, ".DAT .PAR .INI .STA .REM", false);
}

TTRDataDB& Big() {
  static std::unique_ptr<TTRDataDB> db = LoadRecording(16u << 20);
  return *db;
}
TTRDataDB& Small() {
  // About 19.4 bytes a row: 10,000 rows.
  static std::unique_ptr<TTRDataDB> db = LoadRecording(194000);
  return *db;
}

// A graph as the data window sets it up after loading.
std::unique_ptr<TTRDataGraph> MakeGraph(TTRDataDB& db) {
  auto g = std::make_unique<TTRDataGraph>();
  g->SetGScaleFact(db.GetARF());
  g->SetDb(&db);
  if (!db.TempSensors().empty()) g->SetShowTempSensor(db.TempSensors().front());
  if (!db.RhSensors().empty()) g->SetShowRhSensor(db.RhSensors().front());
  g->SetOptimalScales();
  return g;
}

// Whole pages of the graph into a 1920x1080 picture, every part drawn.
void PaintPages(benchmark::State& state, TTRDataGraph& g, int rows) {
  QImage image(1920, 1080, QImage::Format_RGB32);
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter p(&image);
    DrawWholePage(g, p, image.rect(), true);
  }
  state.counters["rows"] = rows;
}

void BM_FirstPaintScaleDatabase(benchmark::State& state) {
  bench::EnsureApp();
  TTRDataDB& db = Big();
  auto g = MakeGraph(db);
  PaintPages(state, *g, db.Count());
}
BENCHMARK(BM_FirstPaintScaleDatabase)->Unit(benchmark::kMillisecond)->UseRealTime();

// Per-column lowest and highest value of each channel, straight from the
// chains, drawn as one polyline per channel in the graph's pens.  The graph
// draws a 2-pixel pen as two thin lines side by side (Qt strokes a wide pen as
// an outline, and a polyline of a few thousand full-height zigzags then takes
// about a minute); the baseline does the same with its polylines.
void BM_EnvelopeBaseline(benchmark::State& state) {
  bench::EnsureApp();
  TTRDataDB& db = Big();
  auto g = MakeGraph(db);
  QImage image(1920, 1080, QImage::Format_RGB32);
  {
    QPainter p(&image);
    DrawWholePage(*g, p, image.rect(), true);  // the layout the graph uses
  }
  TEntryStore& rows = db.Rows();
  const int left = g->GraphStart(), right = 1920;
  const TScale time = g->ScaleTime();
  const int columns = right - left + 1;
  std::vector<int> lo(static_cast<size_t>(columns)), hi(static_cast<size_t>(columns));
  std::vector<QPoint> pts;
  auto envelope = [&](QPainter& p, const QPen& pen, int n, const auto& timeOf, const auto& yOf, const auto& use) {
    std::fill(lo.begin(), lo.end(), INT32_MAX);
    std::fill(hi.begin(), hi.end(), INT32_MIN);
    for (int i = 0; i < n; ++i) {
      if (!use(i)) continue;
      const int c = static_cast<int>((timeOf(i) - time.PageTimeMin) * time.PixStep);
      if (c < 0 || c >= columns) continue;
      const int y = yOf(i);
      lo[static_cast<size_t>(c)] = std::min(lo[static_cast<size_t>(c)], y);
      hi[static_cast<size_t>(c)] = std::max(hi[static_cast<size_t>(c)], y);
    }
    pts.clear();
    for (int c = 0; c < columns; ++c)
      if (lo[static_cast<size_t>(c)] <= hi[static_cast<size_t>(c)]) {
        pts.emplace_back(left + c, lo[static_cast<size_t>(c)]);
        pts.emplace_back(left + c, hi[static_cast<size_t>(c)]);
      }
    QPen thin = pen;
    thin.setWidth(0);
    p.setPen(thin);
    p.drawPolyline(pts.data(), static_cast<int>(pts.size()));
    for (QPoint& q : pts) q.rx() -= 1;
    p.drawPolyline(pts.data(), static_cast<int>(pts.size()));
  };
  auto temp = TempConverter();
  auto pressure = PressureConverter();
  const int tempSensor = g->ShowTempSensor(), rhSensor = g->ShowRhSensor();
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter p(&image);
    auto& a = rows.Acc();
    auto accTime = [&](int i) { return rows.Time(a[i].row); };
    const QColor accColours[3] = {QColor(0, 255, 255), QColor(255, 0, 255), QColor(0, 255, 0)};
    for (int k = 0; k < 3; ++k)
      envelope(p, QPen(accColours[k], 2), a.Count(), accTime,
               [&](int i) { return g->AccScaleToY(k == 0 ? a[i].x : k == 1 ? a[i].y : a[i].z); },
               [](int) { return true; });
    auto& t = rows.Temp();
    envelope(p, QPen(QColor(255, 0, 0), 2), t.Count(), [&](int i) { return rows.Time(t[i].row); },
             [&](int i) {
               return TTRDataGraph::ToCoord(temp->ConvertNumber(t[i].value / 10.0) * g->ScaleTemp().PixStep +
                                            g->ScaleTemp().Zero);
             },
             [&](int i) { return t[i].sensor == tempSensor; });
    auto& m = rows.Moist();
    envelope(p, QPen(QColor(0, 0, 255), 2), m.Count(), [&](int i) { return rows.Time(m[i].row); },
             [&](int i) { return g->RhScaleToY(m[i].value); }, [&](int i) { return m[i].sensor == rhSensor; });
    auto& pr = rows.Pressure();
    envelope(p, QPen(QColor(128, 0, 128), 2), pr.Count(), [&](int i) { return rows.Time(pr[i].row); },
             [&](int i) {
               return TTRDataGraph::ToCoord(pressure->ConvertNumber(pr[i].value) * g->ScalePressure().PixStep +
                                            g->ScalePressure().Zero);
             },
             [](int) { return true; });
  }
}
BENCHMARK(BM_EnvelopeBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

// Arg 0: the 16 MiB recording; 1: a 10,000-row recording.  The page three
// hours before the end.
void BM_HourPageNearTheEnd(benchmark::State& state) {
  bench::EnsureApp();
  TTRDataDB& db = state.range(0) == 0 ? Big() : Small();
  auto g = MakeGraph(db);
  g->SetVerticalLine(g->ScaleTime().Max - 3.0 / 24);
  g->SetScaleMode(TScaleMode::sm1hour);
  PaintPages(state, *g, db.Count());
}
BENCHMARK(BM_HourPageNearTheEnd)->Arg(0)->Arg(1)->ArgName("small")->Unit(benchmark::kMicrosecond)->UseRealTime();

// The cursor moves one step and the window repaints (overlay over the cache).
void BM_CursorMove(benchmark::State& state) {
  bench::EnsureApp();
  TTRDataDB& db = Big();
  auto g = MakeGraph(db);
  TTRDataGraphView view(*g);
  view.resize(1920, 1080);
  QImage screen(1920, 1080, QImage::Format_RGB32);
  view.render(&screen);
  const int draws = view.GraphDrawCount();
  int x = g->GraphStart() + 10;
  for (auto _ : state) {
    x = x + 1 < 1900 ? x + 1 : g->GraphStart() + 10;
    g->SetVerticalLineI(x);
    view.render(&screen);
  }
  state.counters["page_draws"] = view.GraphDrawCount() - draws;
}
BENCHMARK(BM_CursorMove)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace tavrilon

BENCHMARK_MAIN();
