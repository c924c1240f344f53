#include <gtest/gtest.h>

#include <QScrollBar>

#include "graph_fixtures.h"
#include "screenshot.h"
#include "views/graph/tr_data_graph.h"
#include "views/graph/tr_data_graph_view.h"

namespace tavrilon {
namespace {

using test::kT0;

struct ViewFixture {
  TTRDataDB db;
  TTRDataGraph g;
  ViewFixture() {
    for (int i = 0; i <= 240; ++i) {
      TDataEntry row = test::AddRow(db, kT0 + i / 24.0);
      row.AddTemperatureEntry().set_temp(static_cast<int16_t>(i % 50 * 10));
      if (i % 5 == 0) test::AddAcc(row, 50, -40, 30);
    }
    g.SetDb(&db);
  }
};

// Moving the cursor repaints the overlay only: the page is not drawn again.
TEST(GraphView, CursorMoveRedrawsNoCurves) {
  ViewFixture f;
  TTRDataGraphView view(f.g);
  view.resize(800, 400);
  QImage before = view.grab().toImage();
  const int draws = view.GraphDrawCount();
  EXPECT_EQ(draws, 1);
  int changes = 0;
  f.g.OnVerticalLineChange = [&] { ++changes; };
  const TDateTime t = f.g.XToTimeScale(500);
  f.g.SetVerticalLine(t);
  EXPECT_EQ(changes, 1);
  const QImage after = view.grab().toImage();
  EXPECT_EQ(view.GraphDrawCount(), draws);
  // The line is on the screen, not in the cached page.
  const int x = f.g.VerticalLineI();
  const int y = (f.g.ScaleTop() + 400 - f.g.ScaleHeight()) / 2;
  EXPECT_EQ(after.pixel(x, y) | 0xFF000000u, 0xFF000000u);
  EXPECT_NE(view.Cache().pixel(x, y) | 0xFF000000u, 0xFF000000u);
  // Rubber band and rulers are overlay too.
  view.DrawFocusRect(QRect(300, 100, 50, 50));
  f.g.Rulers().SetPosition(f.g.Rulers().AddRuler(), 150);
  f.g.Rulers().SetVisible(0, true);
  view.grab();
  EXPECT_EQ(view.GraphDrawCount(), draws);
  EXPECT_TRUE(f.g.Rulers().GetDrawn(0));
  // A page change draws the page again.
  f.g.ScrollBar().SetPosition(5);
  view.grab();
  EXPECT_EQ(view.GraphDrawCount(), draws + 1);
}

// The first page drawn in three parts before the view shows gives the pixels
// of the page drawn whole: the parts in turn, a paint coming between two of
// them, and parts made pending between two of them.
TEST(GraphView, ThePageInPartsIsThePageDrawnWhole) {
  enum class Between { Nothing, Paint, ScalesPending };
  for (const bool afterBars : {false, true})
    for (const Between between : {Between::Nothing, Between::Paint, Between::ScalesPending}) {
      SCOPED_TRACE(testing::Message() << "after bars " << afterBars << ", event " << static_cast<int>(between));
      ViewFixture f;
      TTRDataGraphView view(f.g);
      view.PrepareFirstPaint(QRect(0, 0, 800, 400));
      EXPECT_EQ(view.GraphDrawCount(), 1);
      const auto event = [&] {
        if (between == Between::Paint) view.grab();
        if (between == Between::ScalesPending) f.g.SetIsInvalid({TInvalidateItem::ivVertScales});
      };
      if (!afterBars) event();
      view.ContinueFirstPaint();
      if (afterBars) event();
      view.FinishFirstPaint();
      const QImage parts = view.grab().toImage();
      EXPECT_EQ(view.GraphDrawCount(), between == Between::ScalesPending ? 2 : 1);
      f.g.SetIsInvalid({TInvalidateItem::ivVertScales, TInvalidateItem::ivHorizScales, TInvalidateItem::ivGraph});
      const QImage whole = view.grab().toImage();
      EXPECT_EQ(parts, whole);
    }
}

// The first part leaves the bars of the plot's right half to the second.
TEST(GraphView, TheFirstPartDrawsTheLeftBarsOnly) {
  ViewFixture f;
  TTRDataGraphView view(f.g);
  view.PrepareFirstPaint(QRect(0, 0, 800, 400));
  const auto barColumns = [&](int from, int to) {
    const QImage& c = view.Cache();
    const int y = f.g.ScaleAcc().Zero - 2;
    int n = 0;
    // A bar is coloured; the plot around it is white.
    for (int x = from; x < to; ++x) n += c.pixelColor(x, y).saturation() > 0;
    return n;
  };
  const int start = f.g.GraphStart(), middle = start + (800 - start) / 2;
  EXPECT_GT(barColumns(start, middle), 0);
  EXPECT_EQ(barColumns(middle, 800), 0);
  view.ContinueFirstPaint();
  EXPECT_GT(barColumns(middle, 800), 0);
}

// Without a recording the window shows empty scales; unbinding one is fine too.
TEST(GraphView, PaintsWithoutARecording) {
  TTRDataGraph g;
  TTRDataGraphView view(g);
  view.resize(400, 300);
  const QImage empty = view.grab().toImage();
  EXPECT_EQ(view.GraphDrawCount(), 1);
  ViewFixture f;
  TTRDataGraphView bound(f.g);
  bound.resize(400, 300);
  bound.grab();
  f.g.SetDb(nullptr);
  bound.grab();
  EXPECT_FALSE(f.g.HasDb());
}

// The scroll bar dragged to its end shows the last page of data: at 24 hours
// a recording of 10.4 days ends on the page of day 11, which holds the rows
// of its first 0.4 days, not on a page that starts at the last row.
TEST(GraphView, TheScrollBarsEndShowsTheLastPageOfData) {
  ViewFixture f;
  test::AddRow(f.db, kT0 + 10.4).AddTemperatureEntry().set_temp(250);
  f.g.SetDb(nullptr);
  f.g.SetDb(&f.db);
  TTRDataGraphView view(f.g);
  view.resize(800, 400);
  f.g.SetScaleMode(TScaleMode::sm24hours);
  view.ScrollBar()->setValue(view.ScrollBar()->maximum());
  EXPECT_EQ(f.g.CurrentPage() + 1, f.g.PageCount());
  EXPECT_EQ(f.g.PageCount(), 11);
  EXPECT_NEAR(f.g.ScaleTime().PageTimeMin, kT0 + 10, 1e-9);
  const QImage shot = view.grab().toImage();
  test::SaveScreenshot(shot, "graph_scroll_bar_end");
}

TEST(GraphView, ScrollBarMirrorsTheModel) {
  ViewFixture f;
  TTRDataGraphView view(f.g);
  view.resize(800, 400);
  view.grab();
  f.g.SetVerticalLine(kT0 + 5);
  f.g.SetScaleMode(TScaleMode::sm24hours);
  EXPECT_EQ(view.ScrollBar()->maximum(), 90);
  EXPECT_EQ(view.ScrollBar()->value(), 45);
  view.ScrollBar()->setValue(70);
  EXPECT_EQ(f.g.ScrollBar().Position(), 70);
  EXPECT_EQ(f.g.CurrentPage(), 7);
  view.grab();
  EXPECT_EQ(view.ScrollBar()->geometry().left(), f.g.GraphStart());
  EXPECT_EQ(view.ScrollBar()->geometry().bottom(), 399);
}

}  // namespace
}  // namespace tavrilon
