/*
 * Keeps a QImage of the graph page and copies it to the window, drawing into the image only when
 * the model has items marked invalid. Model callbacks request a repaint or copy the scroll state;
 * paintEvent then runs RedrawCache, pastes the image and draws rulers, cursor line and rubber band
 * straight on the widget, so moving those needs no plot drawing. A first page can be drawn ahead
 * in steps that partsPending_ counts down, and RedrawCache finishes such a page before it looks at
 * new invalid items.
 */
#include "views/graph/tr_data_graph_view.h"

#include <QEvent>

#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

#include "views/graph/graph_drawing.h"
#include "views/graph/tr_data_graph.h"

namespace tavrilon {

TTRDataGraphView::TTRDataGraphView(TTRDataGraph& graph, QWidget* parent) : QWidget(parent), graph_(graph) {
  // Qt does not clear the background with this attribute, so paintEvent has to fill the plot area
  // itself, even beyond the data's end.
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(300, 200);
  scrollBar_ = new QScrollBar(Qt::Horizontal, this);
  scrollBar_->setPageStep(10);
  MirrorScrollModel();
  connect(scrollBar_, &QScrollBar::valueChanged, this, [this](int v) {
    try {
      graph_.ScrollBar().SetPosition(v);
    } catch (const std::exception&) {
    }
  });
  graph_.OnInvalidate = [this] { update(); };
  graph_.OnOverlayChange = [this] { update(); };
  graph_.OnScrollChange = [this] { MirrorScrollModel(); };
  graph_.SetClientSize(width(), height());
  PlaceScrollBar();
}

TTRDataGraphView::~TTRDataGraphView() {
  // The callbacks capture this; left set, a later change in the model would call into a destroyed
  // view.
  graph_.OnInvalidate = nullptr;
  graph_.OnOverlayChange = nullptr;
  graph_.OnScrollChange = nullptr;
}

void TTRDataGraphView::MirrorScrollModel() {
  // Without the blocker, setRange and setValue could emit valueChanged and send the position back
  // into the model.
  const QSignalBlocker block(scrollBar_);
  scrollBar_->setRange(0, graph_.ScrollBar().Max());
  scrollBar_->setValue(graph_.ScrollBar().Position());
}

void TTRDataGraphView::PlaceScrollBar() {
  // While GraphStart is not above 0, the formula from RedrawCache stands in: a ScaleWidth of 20
  // gives 81, which leaves the bar 219 pixels in a view 300 wide.
  const int start = graph_.GraphStart() > 0 ? graph_.GraphStart() : 4 * graph_.ScaleWidth() + 1;
  const int h = scrollBar_->sizeHint().height();
  scrollBar_->setGeometry(start, height() - h, std::max(0, width() - start), h);
  placedGraphStart_ = start;
}

void TTRDataGraphView::resizeEvent(QResizeEvent*) {
  graph_.SetClientSize(width(), height());
  PlaceScrollBar();
}

void TTRDataGraphView::DrawFocusRect(const QRect& r) {
  focusRect_ = r.normalized();
  focusDrawn_ = true;
  update();
}

void TTRDataGraphView::RemoveFocusRect() {
  if (!focusDrawn_) return;
  focusDrawn_ = false;
  update();
}

void TTRDataGraphView::DrawPendingParts(bool nextOnly) {
  while (partsPending_ > 0) {
    const TPlotPart part = partsPending_ == 2 ? TPlotPart::RightBars : TPlotPart::Upper;
    --partsPending_;
    // Parts made pending since then: the next RedrawCache draws the page afresh.
    if (!graph_.IsInvalid().Empty() || cache_.size() != size()) {
      // The image no longer matches the model or the window, so finishing it would mix two states
      // of the page.
      partsPending_ = 0;
      graph_.SetInvalidQuiet(
          {TInvalidateItem::ivVertScales, TInvalidateItem::ivHorizScales, TInvalidateItem::ivGraph});
      return;
    }
    QPainter p(&cache_);
    DrawGraphPart(graph_, p, width(), height(), 0, 0, part);
    if (nextOnly) return;
  }
}

void TTRDataGraphView::RedrawCache(bool firstPartOnly) {
  DrawPendingParts(false);
  if (cache_.size() != size()) {
    cache_ = QImage(size(), QImage::Format_RGB32);
    cache_.fill(Qt::white);
    graph_.SetInvalidQuiet({TInvalidateItem::ivVertScales, TInvalidateItem::ivHorizScales, TInvalidateItem::ivGraph});
  }
  const TInvalidate pending = graph_.IsInvalid();
  if (pending.Empty()) return;
  if (pending.Contains(TInvalidateItem::ivGraph)) ++graphDraws_;
  QPainter p(&cache_);
  // The header may need a wider or taller box: then the whole page again.
  for (int round = 0; round < 8; ++round) {
    // Computed anew each round, because a draw that returns false may have changed ScaleWidth.
    // After 8 rounds the last picture stands.
    graph_.SetGraphStart(4 * graph_.ScaleWidth() + 1);
    if (firstPartOnly ? DrawGraphPart(graph_, p, width(), height(), 0, 0, TPlotPart::Lower)
                      : DrawGraph(graph_, p, width(), height(), 0, 0))
      break;
    graph_.SetInvalidQuiet({TInvalidateItem::ivVertScales, TInvalidateItem::ivHorizScales, TInvalidateItem::ivGraph});
  }
  graph_.ClearInvalid();
  partsPending_ = firstPartOnly && pending.Contains(TInvalidateItem::ivGraph) ? 2 : 0;
}

void TTRDataGraphView::PrepareFirstPaint(const QRect& geometry) {
  if (graph_.IsPrinting()) return;
  setGeometry(geometry);
  // What the resize event does once the view shows.
  graph_.SetClientSize(width(), height());
  PlaceScrollBar();
  try {
    RedrawCache(true);
  } catch (const std::exception&) {
    partsPending_ = 0;
    graph_.ClearInvalid();
  }
}

void TTRDataGraphView::ContinueFirstPaint() { DrawNextParts(true); }

void TTRDataGraphView::FinishFirstPaint() { DrawNextParts(false); }

void TTRDataGraphView::DrawNextParts(bool nextOnly) {
  if (graph_.IsPrinting()) return;
  try {
    DrawPendingParts(nextOnly);
  } catch (const std::exception&) {
    partsPending_ = 0;
    // Unlike a failed paint, an error here marks the whole page, so that the next paint draws it
    // from scratch.
    graph_.SetIsInvalid({TInvalidateItem::ivVertScales, TInvalidateItem::ivHorizScales, TInvalidateItem::ivGraph});
  }
}

void TTRDataGraphView::paintEvent(QPaintEvent*) {
  if (painting_ || graph_.IsPrinting()) return;
  painting_ = true;
  try {
    RedrawCache();
  } catch (const std::exception&) {
    // With the marks cleared, later paints copy the image as it is instead of failing on the same
    // items again.
    graph_.ClearInvalid();
  }
  QPainter p(this);
  const int start = graph_.GraphStart();
  const int sbTop = height() - scrollBar_->height();
  p.drawImage(QRect(0, 0, start, height()), cache_, QRect(0, 0, start, height()));
  const int64_t e64 = graph_.TimeToX64(graph_.ScaleTime().Max);
  // Clamped before the cast, since an end far outside the view may not fit an int. With width 300,
  // start 81 and an end at 200, pixels 81 to 199 come from the image and 200 to 299 get the window
  // colour.
  const int e = static_cast<int>(std::clamp<int64_t>(e64, -1, width()));
  const QColor back = palette().color(QPalette::Window);
  if (e > start) {
    const int right = std::min(width(), e);
    p.drawImage(QRect(start, 0, right - start, sbTop), cache_, QRect(start, 0, right - start, sbTop));
    if (e < width()) p.fillRect(QRect(e, 0, width() - e, sbTop), back);
    graph_.SetRulerArea(start - 20, graph_.ScaleTop() + 12, right, height() - graph_.ScaleHeight() - 5);
    DrawRulerValues(graph_, p);
  } else {
    p.fillRect(QRect(start, 0, width() - start, sbTop), back);
  }
  if (graph_.VerticalLineVisible()) {
    const int x = graph_.VerticalLineI();
    if (x >= start && x <= width()) {
      p.setPen(QPen(Qt::black, 1));
      p.drawLine(x, graph_.ScaleTop(), x, height() - graph_.ScaleHeight() - 1);
    }
  }
  if (focusDrawn_) {
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    // With a 1 pixel pen drawRect covers one pixel more than the given width and height, hence the
    // reduction.
    p.drawRect(focusRect_.adjusted(0, 0, -1, -1));
  }
  painting_ = false;
  paintedDraws_ = graphDraws_;
  // The scroll bar follows a plot edge that the header moved, after this paint.
  if (placedGraphStart_ != graph_.GraphStart())
    QTimer::singleShot(0, this, [this] { PlaceScrollBar(); });
}

void TTRDataGraphView::RetranslateUi() {
  // The texts are part of the cached image, so a repaint alone would still show the old language.
  graph_.SetIsInvalid({TInvalidateItem::ivVertScales, TInvalidateItem::ivHorizScales, TInvalidateItem::ivGraph});
  update();
}

void TTRDataGraphView::changeEvent(QEvent* e) {
  if (e->type() == QEvent::LanguageChange) RetranslateUi();
  QWidget::changeEvent(e);
}

}  // namespace tavrilon
