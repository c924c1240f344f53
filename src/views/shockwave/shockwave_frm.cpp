/*
 * Draws a shock wave as three line series over the sample index and lets the user zoom, scroll and
 * export it. SelectData and Clear replace wave_ and pass it to ShowWave, which refills the series
 * and sets the axis ranges; the export writes the same wave_, whatever part is zoomed in. The
 * chart view handles the left and right buttons itself and reports a right click without a drag
 * through OnContextMenu, which the window connects to its menu.
 */
#include "views/shockwave/shockwave_frm.h"

#include <QChart>
#include <QGraphicsLayout>
#include <QLegend>
#include <QLineSeries>
#include <QMenu>
#include <QMouseEvent>
#include <QRubberBand>
#include <QValueAxis>
#include <QVBoxLayout>

#include <cmath>

#include "foundation/user_interaction.h"

namespace tavrilon {
namespace {

// The channel colours of X, Y and Z (aqua, fuchsia, lime).
const QColor kSeriesColors[3] = {QColor(0x00, 0xFF, 0xFF), QColor(0xFF, 0x00, 0xFF),
                                 QColor(0x00, 0xFF, 0x00)};
// Half the height of the value axis until a wave with a non-zero value sets its own range.
constexpr double kInitialRange = 80;

// A tick interval of 1, 2 or 5 times a power of ten that divides `span` into
// about `ticks` parts.
double NiceStep(double span, int ticks) {
  // Written as a negation so that NaN is caught along with zero and negative spans, for which the
  // logarithm below has no use.
  if (!(span > 0)) return 1;
  const double raw = span / ticks;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  // A span of 160 with 8 ticks gives raw = 20 and power = 10, so the step is 20. A span of 10
  // gives raw = 1.25 and a step of 2, hence 5 parts instead of 8. A raw value of 7 passes all
  // three factors and ends at 10.
  for (double m : {1.0, 2.0, 5.0})
    if (raw <= m * power) return m * power;
  return 10 * power;
}

// Ticks at round values, counted from 0.
void SetNiceTicks(QValueAxis* axis, int ticks) {
  axis->setTickType(QValueAxis::TicksDynamic);
  axis->setTickAnchor(0);
  axis->setTickInterval(NiceStep(axis->max() - axis->min(), ticks));
}

}  // namespace

TShockwaveChartView::TShockwaveChartView(QChart* chart, QWidget* parent) : QChartView(chart, parent) {
  setRubberBand(QChartView::NoRubberBand);
  // The right button zooms; the menu comes from a click without a drag.
  setContextMenuPolicy(Qt::PreventContextMenu);
}

void TShockwaveChartView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    zooming_ = true;
    zoomFrom_ = event->position().toPoint();
    // Created on the first right press and then reused. As a child of the viewport it shares the
    // coordinates of the mouse events and is deleted with the viewport.
    if (!band_) band_ = new QRubberBand(QRubberBand::Rectangle, viewport());
    band_->setGeometry(QRect(zoomFrom_, QSize()));
    band_->show();
    event->accept();
    return;
  }
  if (event->button() == Qt::LeftButton) {
    scrolling_ = true;
    scrollFrom_ = event->position().toPoint();
    event->accept();
    return;
  }
  QChartView::mousePressEvent(event);
}

void TShockwaveChartView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  // Zooming wins when both buttons are held.
  if (zooming_ && band_) {
    band_->setGeometry(QRect(zoomFrom_, at).normalized());
  } else if (scrolling_) {
    // The wave follows the mouse.
    const QPoint d = at - scrollFrom_;
    // scroll() moves the visible range, not the curve, hence the minus for x: dragging 10 pixels
    // right brings in lower sample indexes. Screen y grows downwards while the value axis grows
    // upwards, so y keeps its sign.
    chart()->scroll(-d.x(), d.y());
    // Each move scrolls only by the distance since the last one; a fixed start point would add the
    // earlier distance again.
    scrollFrom_ = at;
  }
  event->accept();
}

void TShockwaveChartView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton && zooming_) {
    zooming_ = false;
    if (band_) band_->hide();
    const QPoint to = event->position().toPoint();
    // The direction of the drag picks the action, with 2 pixels of tolerance. From (100, 100), a
    // release at (150, 140) zooms in, one at (150, 90) resets the zoom, and one at (101, 101)
    // opens the menu. A nearly level drag to (150, 101) also opens the menu, because zooming in
    // needs more than 2 pixels both ways.
    if (to.x() > zoomFrom_.x() + 2 && to.y() > zoomFrom_.y() + 2) {
      const QRectF r = QRectF(mapToScene(QRect(zoomFrom_, to).normalized()).boundingRect());
      // Clipped to the plot area, as the drag may start or end over the axis labels or the legend.
      chart()->zoomIn(r.intersected(chart()->plotArea()));
    } else if (to.x() < zoomFrom_.x() - 2 || to.y() < zoomFrom_.y() - 2) {
      chart()->zoomReset();
    } else if (OnContextMenu) {
      OnContextMenu(event->globalPosition().toPoint());
    }
    event->accept();
    return;
  }
  if (event->button() == Qt::LeftButton && scrolling_) {
    scrolling_ = false;
    event->accept();
    return;
  }
  QChartView::mouseReleaseEvent(event);
}

TShockwaveFrm::TShockwaveFrm(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint),
      chart_(new QChart),
      axisX_(new QValueAxis),
      axisY_(new QValueAxis) {
  setObjectName(QStringLiteral("ShockwaveFrm"));
  chart_->legend()->setVisible(true);
  chart_->legend()->setAlignment(Qt::AlignTop);
  chart_->setMargins(QMargins(4, 10, 10, 3));
  chart_->setBackgroundRoundness(0);
  chart_->layout()->setContentsMargins(0, 0, 0, 0);
  chart_->addAxis(axisX_, Qt::AlignBottom);
  chart_->addAxis(axisY_, Qt::AlignLeft);
  axisX_->setLabelFormat(QStringLiteral("%d"));
  axisY_->setRange(-kInitialRange, kInitialRange);
  // Called directly because the range was set before the rangeChanged connection below exists. The
  // initial span of 160 gives a tick every 20.
  SetNiceTicks(axisY_, 8);
  // Ticks follow zooming and scrolling.
  connect(axisY_, &QValueAxis::rangeChanged, this, [this] { SetNiceTicks(axisY_, 8); });
  connect(axisX_, &QValueAxis::rangeChanged, this, [this] { SetNiceTicks(axisX_, 6); });
  for (int a = 0; a < 3; ++a) {
    auto* s = new QLineSeries;
    s->setName(QString::fromLatin1(TShockwave::kTitles[a]));
    s->setColor(kSeriesColors[a]);
    // The chart takes ownership of the series. Series and axes must both belong to the chart
    // before attachAxis can join them.
    chart_->addSeries(s);
    s->attachAxis(axisX_);
    s->attachAxis(axisY_);
    series_[static_cast<size_t>(a)] = s;
  }
  view_ = new TShockwaveChartView(chart_, this);
  view_->setRenderHint(QPainter::Antialiasing);
  view_->setFrameShape(QFrame::NoFrame);
  view_->OnContextMenu = [this](const QPoint& at) { ShowContextMenu(at); };
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  resize(400, 250);
  RetranslateUi();
}

void TShockwaveFrm::RetranslateUi() { setWindowTitle(tr("Shockwave")); }

void TShockwaveFrm::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) RetranslateUi();
  QWidget::changeEvent(event);
}

bool TShockwaveFrm::SelectData(TDateTime timestamp, const IDataInterface& data) {
  // Null data gives an empty wave, and so does a time stamp without a block; the chart is redrawn
  // in both cases, so no earlier wave stays visible.
  wave_ = data ? ExtractShockwave(*data, timestamp, active_) : TShockwave{};
  ShowWave();
  return wave_.found;
}

void TShockwaveFrm::Clear() {
  wave_ = TShockwave{};
  ShowWave();
}

void TShockwaveFrm::ShowWave() {
  // Comes before the new ranges are set: a zoom left active would let a later reset return to the
  // range of the previous wave.
  chart_->zoomReset();
  for (int a = 0; a < 3; ++a) {
    QList<QPointF> points;
    const auto& values = wave_.series[static_cast<size_t>(a)];
    points.reserve(static_cast<qsizetype>(values.size()));
    for (size_t k = 0; k < values.size(); ++k) points.append(QPointF(double(k), values[k]));
    // Swaps all points in one step, which spares a chart update per point.
    series_[static_cast<size_t>(a)]->replace(points);
  }
  const int n = wave_.SampleCount();
  // 200 samples give 0 to 199. With one sample or none the axis runs from 0 to 1, so it never has
  // zero width.
  axisX_->setRange(0, n > 1 ? n - 1 : 1);
  // An empty or all-zero wave has both limits at 0 and leaves the value axis at its current range.
  if (wave_.axisMax > wave_.axisMin) axisY_->setRange(wave_.axisMin, wave_.axisMax);
}

void TShockwaveFrm::ExportShockwave() {
  std::string fileName = "*.csv";
  if (!UserInteraction()->PromptForFileName(fileName, tr("Semicolon separated data|*.csv").toStdString(),
                                            "csv", tr("Export Shockwave").toStdString(), "", true))
    return;
  std::string error;
  try {
    // The namespace is needed, since the member function of the same name hides the free one here.
    tavrilon::ExportShockwave(fileName, wave_);
    return;
  } catch (const std::exception& e) {
    error = e.what();
  }
  // Reached only after a failure, as success returns inside the try block and a cancelled prompt
  // returns before it.
  UserInteraction()->MessageDlg(tr("Export shockwave failed:").toStdString() + " " + error,
                                TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
}

void TShockwaveFrm::ShowContextMenu(const QPoint& globalPos) {
  QMenu menu(this);
  menu.addAction(tr("Export shockwave"), this, [this] { ExportShockwave(); });
  // exec() blocks until the menu closes, so the menu can live on the stack.
  menu.exec(globalPos);
}

}  // namespace tavrilon
