/*
 * Shows histogram counts as a panel of widgets that can be previewed and printed. The constructor
 * builds the chart with three empty bar sets and one axis each way, and the later methods find
 * these again by position. Fill replaces the numbers and notes, so it belongs before Preview,
 * which hands the panel itself to TReportPreview. RetranslateUi sets the fixed texts and also the
 * block of excluded axes, working from excludedBits_, so it serves both Fill and a change of
 * language.
 */
#include "views/reports/hist_rpt_frm.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QLabel>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>

#include "datamodel/recording/acc_filter.h"
#include "foundation/format.h"
#include "foundation/user_locale.h"
#include "views/print/report_panel.h"

namespace tavrilon {

namespace {
constexpr int kPanelWidth = 660;

QString Num(double v) { return QString::fromStdString(LocalizeDecimalPoint(Fmt("%3.2f", v))); }
}  // namespace

TfrmHistRpt::TfrmHistRpt(QWidget* parent) : QWidget(parent) {
  setObjectName("frmHistRpt");
  QVBoxLayout* stack = nullptr;
  panel_ = NewReportPanel(this, kPanelWidth, stack);
  title_ = new QLabel(panel_);
  QFont tf = font();
  tf.setPixelSize(24);
  tf.setBold(true);
  title_->setFont(tf);
  title_->setStyleSheet("color:#ACABAB; padding:16px 8px;");
  stack->addWidget(title_);

  chart_ = new QChart;
  chart_->setBackgroundVisible(false);
  chart_->legend()->setAlignment(Qt::AlignBottom);
  auto* series = new QBarSeries(chart_);
  // The order is X, Y, Z: Fill and RetranslateUi reach the bar sets by index 0 to 2, so values,
  // colours and labels belong together only by position.
  const QColor colors[3] = {Qt::cyan, Qt::magenta, Qt::green};
  for (const QColor& c : colors) {
    auto* set = new QBarSet(QString());
    set->setColor(c);
    set->setBorderColor(Qt::black);
    series->append(set);
  }
  chart_->addSeries(series);
  auto* x = new QBarCategoryAxis(chart_);
  x->setTruncateLabels(false);
  auto* y = new QValueAxis(chart_);
  y->setLabelFormat("%d");
  chart_->addAxis(x, Qt::AlignBottom);
  chart_->addAxis(y, Qt::AlignLeft);
  // attachAxis needs the series and the axis to be in the chart already, so it follows addSeries
  // and addAxis.
  series->attachAxis(x);
  series->attachAxis(y);
  view_ = new QChartView(chart_, panel_);
  view_->setFixedSize(kPanelWidth, 420);
  view_->setFrameShape(QFrame::NoFrame);
  stack->addWidget(view_);

  auto* info = new QWidget(panel_);
  info->setFixedSize(kPanelWidth, 100);
  snLabel_ = NewReportText(info, 8, 20, 300, 20, true);
  snValue_ = NewReportText(info, 24, 40, 600, 20);
  periodLabel_ = NewReportText(info, 8, 60, 300, 20, true);
  periodValue_ = NewReportText(info, 24, 80, 600, 20);
  stack->addWidget(info);
  excluded_ = new QWidget(panel_);
  excluded_->setFixedWidth(kPanelWidth);
  excludedLabel_ = NewReportText(excluded_, 8, 20, 400, 20, true);
  excludedList_ = NewReportText(excluded_, 24, 40, 400, 60);
  excludedList_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  stack->addWidget(excluded_);
  filter_ = new QWidget(panel_);
  filter_->setFixedSize(kPanelWidth, 100);
  filterLabel_ = NewReportText(filter_, 8, 20, 400, 20, true);
  filterList_ = NewReportText(filter_, 24, 40, 600, 60);
  filterList_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  stack->addWidget(filter_);
  stack->addStretch();
  excluded_->hide();
  filter_->hide();
  // Comes after everything is built, since it dereferences the labels, the series and both axes.
  // The panel is sized last, with its texts set and the two hidden blocks taking no room in the
  // layout.
  RetranslateUi();
  panel_->adjustSize();
}

TfrmHistRpt::~TfrmHistRpt() = default;

TReportPageSetup TfrmHistRpt::PageSetup() const {
  TReportPageSetup s;
  s.title = tr("Histogram");
  s.marginsMm = QMarginsF(12.7, 32, 12.7, 12.7);
  s.headerMm = 6.35;
  return s;
}

// `counts` is indexed by axis, then by interval, and `labels` runs in the same interval order.
// `filter` may be null, which hides its block.
void TfrmHistRpt::Fill(const TAxisBins5& counts, const QStringList& labels, int serial, TReportRange period,
                       uint8_t excluded, const TAccFilter* filter) {
  auto* series = static_cast<QBarSeries*>(chart_->series().front());
  int largest = 0;
  for (int a = 0; a < 3; ++a) {
    QBarSet* set = series->barSets()[a];
    // Drops the values of an earlier Fill; append would otherwise put the new ones behind them.
    set->remove(0, set->count());
    for (int k = 0; k < 5; ++k) {
      set->append(counts[static_cast<size_t>(a)][static_cast<size_t>(k)]);
      largest = std::max(largest, counts[static_cast<size_t>(a)][static_cast<size_t>(k)]);
    }
  }
  auto* x = static_cast<QBarCategoryAxis*>(chart_->axes(Qt::Horizontal).front());
  x->clear();
  x->append(labels);
  auto* y = static_cast<QValueAxis*>(chart_->axes(Qt::Vertical).front());
  // Whole counts on round ticks.
  const int top = std::max(1, largest);
  y->setRange(0, top);
  // Up to 10, each count gets its own tick: a top of 4 makes 5 ticks, 0 to 4, which the "%d"
  // labels show exactly.
  if (top <= 10) y->setTickCount(top + 1);
  else y->applyNiceNumbers();
  snValue_->setText(QString::number(serial));
  periodValue_->setText(QString::fromStdString(DateTimeToStr(period.from) + " - " + DateTimeToStr(period.to)));
  // Stored before RetranslateUi, which builds the list of excluded axes from it.
  excludedBits_ = excluded;
  RetranslateUi();
  if (filter) {
    QStringList lines;
    const TAccAxis axes[3] = {TAccAxis::X, TAccAxis::Y, TAccAxis::Z};
    // One line per axis. Limits are divided by 100 for display: 250 becomes 2.50, with the decimal
    // point localized.
    for (const TAccAxis a : axes)
      lines << Num(filter->Min(a) / 100.0) + " - " + Num(filter->Max(a) / 100.0) + " G   " +
                   QString::fromStdString(filter->MsStr(a)) + " ms";
    filterList_->setText(lines.join('\n'));
  }
  filter_->setVisible(filter != nullptr);
  // The optional blocks may have appeared or gone, which changes the panel's height.
  panel_->adjustSize();
}

void TfrmHistRpt::Preview() {
  TReportPreview preview(*panel_, PageSetup(), this, ChosenPrinter ? ChosenPrinter() : nullptr);
  if (ExecPreview) ExecPreview(preview);
  else preview.exec();
}

void TfrmHistRpt::changeEvent(QEvent* e) {
  if (e->type() == QEvent::LanguageChange) RetranslateUi();
  QWidget::changeEvent(e);
}

void TfrmHistRpt::RetranslateUi() {
  setWindowTitle(tr("Histogram report"));
  title_->setText(tr("Histogram"));
  auto* series = static_cast<QBarSeries*>(chart_->series().front());
  const QString names[3] = {tr("X-axle"), tr("Y-axle"), tr("Z-axle")};
  for (int a = 0; a < 3; ++a) series->barSets()[a]->setLabel(names[a]);
  chart_->axes(Qt::Vertical).front()->setTitleText(tr("Frequency"));
  chart_->axes(Qt::Horizontal).front()->setTitleText(tr("Intervall (G)"));
  snLabel_->setText(tr("S/N:"));
  periodLabel_->setText(tr("Timeperiod:"));
  excludedLabel_->setText(tr("Data excluded from report:"));
  filterLabel_->setText(tr("Acc filter applied:"));
  const QStringList names2 = ExcludedAccNames(excludedBits_);
  excludedList_->setText(names2.join('\n'));
  // The list starts 40 pixels down and gets 20 per name: two names make a block 80 high.
  excluded_->setFixedHeight(20 * static_cast<int>(names2.size()) + 40);
  excluded_->setVisible(!names2.isEmpty());
}

}  // namespace tavrilon
