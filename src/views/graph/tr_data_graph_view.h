// The graph in a window: a cached picture of the page, redrawn only for the
// parts the model marks pending, with the cursor line, the rulers and the
// rubber band painted over it on every paint, and a scroll bar that mirrors
// the model's page position.
#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

class QScrollBar;

namespace tavrilon {

class TTRDataGraph;

class TTRDataGraphView : public QWidget {
  Q_OBJECT

 public:
  // The model is not owned and outlives the view.
  explicit TTRDataGraphView(TTRDataGraph& graph, QWidget* parent = nullptr);
  ~TTRDataGraphView() override;

  TTRDataGraph& Graph() const { return graph_; }
  QScrollBar* ScrollBar() const { return scrollBar_; }

  // The rubber band (drawing a new one removes the old one).
  void DrawFocusRect(const QRect& r);
  void RemoveFocusRect();
  bool FocusDrawn() const { return focusDrawn_; }

  // Number of times the plot (curves, bars, bands) has been drawn.
  int GraphDrawCount() const { return graphDraws_; }
  // The draw count as of the last finished paint: the drawn plot is on screen.
  int PaintedDrawCount() const { return paintedDraws_; }
  // While the view is still hidden: takes `geometry` and draws the page into
  // the cache, so that its first paint only copies it (the drawing and the
  // paint then come in separate events of the window thread).  The drawing
  // itself is split in three: PrepareFirstPaint draws the scales and the
  // acceleration bars of the plot's left half, ContinueFirstPaint the bars of
  // its right half, FinishFirstPaint the layers above them; whatever comes
  // first, FinishFirstPaint or a paint, completes the page.
  void PrepareFirstPaint(const QRect& geometry);
  void ContinueFirstPaint();
  void FinishFirstPaint();
  // The cached picture of the page (without the overlay).
  const QImage& Cache() const { return cache_; }
  // The page's texts (units, dates) drawn again in the current language.
  void RetranslateUi();

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  void PlaceScrollBar();
  void MirrorScrollModel();
  // The pending parts into the cache (only the lower half of the plot if asked).
  void RedrawCache(bool firstPartOnly = false);
  // The parts of the page still to come: the next one only, or all; the
  // second also after an error (the page is then drawn afresh).
  void DrawPendingParts(bool nextOnly);
  void DrawNextParts(bool nextOnly);

  TTRDataGraph& graph_;
  QScrollBar* scrollBar_ = nullptr;
  QImage cache_;
  QRect focusRect_;
  bool focusDrawn_ = false;
  bool painting_ = false;
  // The cache holds the first part of a page whose other parts are still to
  // come: 2 (right bars, upper layers), 1 (upper layers) or none.
  int partsPending_ = 0;
  int graphDraws_ = 0;
  int paintedDraws_ = 0;
  int placedGraphStart_ = -1;
};

}  // namespace tavrilon
