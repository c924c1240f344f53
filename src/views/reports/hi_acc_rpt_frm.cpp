/*
 * Lays out the top-10 report once as fixed labels on a panel and refills them for each preview.
 * The constructor builds the sections and all grid rows; Init only remembers the graph, which must
 * outlive its use here. Fill reads the graph's current page, ranks its events into the list and
 * shows or hides rows and sections to match, and Preview hands the filled panel to the print
 * preview. Captions are set apart from the data, so a language change rewrites them without a new
 * Fill.
 */
#include "views/reports/hi_acc_rpt_frm.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "datamodel/recording/acc_filter.h"
#include "foundation/format.h"
#include "foundation/user_locale.h"
#include "views/graph/tr_data_graph.h"
#include "views/print/report_panel.h"
#include "views/reports/report_walks.h"

namespace tavrilon {

namespace {
constexpr int kPanelWidth = 660;
const char* const kHeaderStyle = "background:#C0C0C0; font-family:'Liberation Sans'; font-size:13px;";
const char* const kHighlightStyle = "background:#A6CAF0; font-family:'Liberation Sans'; font-size:13px;";
const char* const kPlainStyle = "background:white; font-family:'Liberation Sans'; font-size:13px;";

// Formats first and then swaps the decimal point for the user's, so the format string itself stays
// independent of the locale.
QString Num(const std::string& fmt, double v) {
  return QString::fromStdString(LocalizeDecimalPoint(Fmt(fmt, v)));
}
}  // namespace

TfrmHiAccRpt::TfrmHiAccRpt(QWidget* parent) : QWidget(parent) {
  setObjectName("frmHiAccRpt");
  QVBoxLayout* stack = nullptr;
  panel_ = NewReportPanel(this, kPanelWidth, stack);
  // Sections stack from top to bottom in the order they are made here. The layout gives a hidden
  // one no room, so the filter section moves up when no axis is excluded.
  const auto section = [&](const char* name, int height) {
    auto* w = new QWidget(panel_);
    w->setObjectName(name);
    w->setFixedSize(kPanelWidth, height);
    stack->addWidget(w);
    return w;
  };
  QWidget* head = section("HeadingPanel", 74);
  heading_ = Text(head, 8, 25, kPanelWidth - 16, 24, true);
  QFont hf = heading_->font();
  hf.setPixelSize(20);
  heading_->setFont(hf);
  heading_->setStyleSheet("color:#ACABAB;");
  grid_ = section("GridPanel", kRowHeight);
  // The time column is 155 wide, so the first value column starts at 8 + 155 = 163; the others
  // follow in steps of 75 and end at 613, within the panel's 660.
  const int lefts[7] = {8, 163, 238, 313, 388, 463, 538};
  for (int r = 0; r <= 10; ++r)
    for (int c = 0; c < 7; ++c) {
      QLabel* l = Text(grid_, lefts[c], r * kRowHeight, c == 0 ? 155 : 75, kRowHeight);
      l->setAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
      l->setStyleSheet(r == 0 ? kHeaderStyle : kPlainStyle);
      l->setIndent(4);
      // Just the header shows until Fill has events; the ten rows below exist already and are
      // reused.
      l->setVisible(r == 0);
      cells_[r][c] = l;
    }
  info_ = section("InfoPanel", 100);
  snLabel_ = Text(info_, 8, 20, 300, 20, true);
  snValue_ = Text(info_, 24, 40, 600, 20);
  periodLabel_ = Text(info_, 8, 60, 300, 20, true);
  periodValue_ = Text(info_, 24, 80, 600, 20);
  excluded_ = section("ExcludedPanel", 100);
  excludedLabel_ = Text(excluded_, 8, 20, 400, 20, true);
  excludedList_ = Text(excluded_, 24, 40, 400, 60);
  excludedList_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  excluded_->hide();
  filter_ = section("FilterPanel", 100);
  filterLabel_ = Text(filter_, 8, 20, 400, 20, true);
  for (int a = 0; a < 3; ++a) {
    const int top = 40 + 20 * a;
    filterRows_[a][0] = Text(filter_, 24, top, 30, 20);
    filterRows_[a][1] = Text(filter_, 54, top, 116, 20);
    filterRows_[a][2] = Text(filter_, 170, top, 32, 20);
    filterRows_[a][3] = Text(filter_, 202, top, 120, 20);
  }
  filter_->hide();
  // Takes up spare height at the bottom, so the sections keep together at the top.
  stack->addStretch();
  // Has to come after the last label is made, as it writes to the captions of every section
  // without checking for null.
  RetranslateUi();
  panel_->adjustSize();
}

TfrmHiAccRpt::~TfrmHiAccRpt() = default;

QLabel* TfrmHiAccRpt::Text(QWidget* parent, int left, int top, int width, int height, bool bold) {
  return NewReportText(parent, left, top, width, height, bold);
}

QLabel* TfrmHiAccRpt::Cell(int row, int col) const {
  return row >= 0 && row <= 10 && col >= 0 && col < 7 ? cells_[row][col] : nullptr;
}

void TfrmHiAccRpt::Init(TTRDataGraph& graph) { graph_ = &graph; }

TReportPageSetup TfrmHiAccRpt::PageSetup() const {
  TReportPageSetup s;
  s.title = tr("Top 10 acc values");
  // ExactMatch keeps the size as given; a fuzzy match could turn it into A4, which is less than a
  // millimetre smaller each way.
  s.paper = QPageSize(QSizeF(210.82, 297.18), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
  s.marginsMm = QMarginsF(12.7, 33.02, 12.7, 12.7);
  s.headerMm = 2.54;
  return s;
}

void TfrmHiAccRpt::Fill() {
  // Cleared before the check below, so the list is empty when there is no graph or no database.
  list_.Clear();
  if (!graph_ || !graph_->HasDb()) return;
  TTRDataGraph& g = *graph_;
  const TScale& t = g.ScaleTime();
  // The visible page's time span limits the search and is also printed as the time period, so both
  // must come from this one range.
  const TReportRange range{t.PageTimeMin, t.PageTimeMax};
  const uint8_t excluded = ExcludedAxesOf(g);
  if (g.Db().Rows().Acc().Count() > 0) CollectTopEvents(g.Db(), AccWalkOf(g, range), list_);

  // One header row plus one per event: three events give 25 * 3 + 25 = 100. With no events the
  // header remains alone.
  grid_->setFixedHeight(kRowHeight * list_.Count() + kRowHeight);
  for (int r = 1; r <= 10; ++r) {
    const THiAcc* e = list_.GetItem(r - 1);
    for (int c = 0; c < 7; ++c) cells_[r][c]->setVisible(e != nullptr);
    if (!e) continue;
    cells_[r][0]->setText(QString::fromStdString(DateTimeToStr(e->TimeStamp)));
    const double v[3] = {e->X, e->Y, e->Z};
    const int ms[3] = {e->Xms, e->Yms, e->Zms};
    for (int a = 0; a < 3; ++a) {
      // Axis a has bit 1 << a and the column pair 1 + 2a, 2 + 2a: Z, with a = 2, has bit 4 and
      // columns 5 and 6.
      const uint8_t bit = static_cast<uint8_t>(1 << a);
      QLabel* g1 = cells_[r][1 + 2 * a];
      QLabel* g2 = cells_[r][2 + 2 * a];
      if (e->Shows(bit)) {
        g1->setText(Num("%3.2f", v[a]));
        g2->setText(QString::fromStdString(Fmt("%4d", ms[a])));
      } else {
        g1->setText("-");
        g2->setText("-");
      }
      // Set on each fill, plain style included, because the labels are reused and would otherwise
      // keep the highlight of an earlier event.
      const char* style = e->HiFlg == bit ? kHighlightStyle : kPlainStyle;
      g1->setStyleSheet(style);
      g2->setStyleSheet(style);
    }
  }

  snValue_->setText(QString::number(g.Serial()));
  periodValue_->setText(QString::fromStdString(DateTimeToStr(range.from) + " - " + DateTimeToStr(range.to)));

  const QStringList names = ExcludedAccNames(excluded);
  excludedList_->setText(names.join('\n'));
  // The names start 40 below the section's top and take 20 each, so two excluded axes need 80.
  excluded_->setFixedHeight(20 * static_cast<int>(names.size()) + 40);
  excluded_->setVisible(!names.isEmpty());

  const bool filtered = g.ActiveAccFilterIndex() >= 0;
  if (filtered) {
    const TAccFilter& f = g.ActiveAccFilter();
    const TAccAxis axes[3] = {TAccAxis::X, TAccAxis::Y, TAccAxis::Z};
    for (int a = 0; a < 3; ++a) {
      // The filter's bounds are divided by 100 to give g: a bound of 250 prints as 2.50.
      filterRows_[a][1]->setText(Num("%3.2f", f.Min(axes[a]) / 100.0) + " - " + Num("%3.2f", f.Max(axes[a]) / 100.0) +
                                 " G");
      filterRows_[a][3]->setText(QString::fromStdString(f.MsStr(axes[a])) + " ms");
    }
  }
  filter_->setVisible(filtered);
  // The panel's size has to follow the row count and the sections just shown or hidden before it
  // is previewed.
  panel_->adjustSize();
}

void TfrmHiAccRpt::Preview() {
  // Filled anew on each call, so the preview follows the page the graph shows now. The preview
  // object lives on the stack, so an ExecPreview handler must not keep the reference.
  Fill();
  TReportPreview preview(*panel_, PageSetup(), this, ChosenPrinter ? ChosenPrinter() : nullptr);
  if (ExecPreview) ExecPreview(preview);
  else preview.exec();
}

void TfrmHiAccRpt::changeEvent(QEvent* e) {
  if (e->type() == QEvent::LanguageChange) RetranslateUi();
  QWidget::changeEvent(e);
}

// Writes captions only and leaves the values of the last Fill alone. It runs from the constructor
// and again on each LanguageChange event.
void TfrmHiAccRpt::RetranslateUi() {
  setWindowTitle(tr("Top 10 acc report"));
  heading_->setText(tr("Top 10 acc values"));
  const QString heads[7] = {tr("Time"),   tr("X (G)"),  tr("X (ms)"), tr("Y (G)"),
                            tr("Y (ms)"), tr("Z (G)"), tr("Z (ms)")};
  for (int c = 0; c < 7; ++c) cells_[0][c]->setText(heads[c]);
  snLabel_->setText(tr("S/N:"));
  periodLabel_->setText(tr("Timeperiod:"));
  excludedLabel_->setText(tr("Data excluded from report:"));
  filterLabel_->setText(tr("Acc filter applied:"));
  const char* axes[3] = {"X:", "Y:", "Z:"};
  for (int a = 0; a < 3; ++a) {
    filterRows_[a][0]->setText(axes[a]);
    filterRows_[a][2]->setText(">=");
  }
}

}  // namespace tavrilon
