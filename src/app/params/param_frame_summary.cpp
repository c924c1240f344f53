// The "Summary" tab and the pressure alarm band of the "Pressure" tab.
#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLineSeries>
#include <QPalette>
#include <QVBoxLayout>
#include <QValueAxis>

#include "app/params/calc_pressure_slope.h"
#include "app/params/param_frame_ex.h"
#include "foundation/app_routines.h"
#include "foundation/unit_converters.h"

namespace tavrilon {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Closes the enlarged band on a click or when the mouse leaves it.
class TCloseOnTouch : public QObject {
 public:
  explicit TCloseOnTouch(QDialog* dlg) : QObject(dlg), dlg_(dlg) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::MouseButtonRelease || e->type() == QEvent::Leave) dlg_->accept();
    return false;
  }

 private:
  QDialog* dlg_;
};

}  // namespace

// Turns the set and the ticked boxes into summaryPlan_, from which both the tab and the printed
// sheet are filled. After a change of the set this has to run again; RefreshSummaryView alone lays
// out the old plan once more.
void TParamFrameEx::BuildSummary() {
  TSummaryInput in;
  for (const char* key : {"ACC", "TEMP", "RH", "ANGLE", "GPS", "GSM", "PRESSURE", "TILT", "EXTSW", "TEMP_DS620",
                          "EXT_INTERVAL", "BLUETOOTH", "SCANNER"})
    if (HasFeature(key)) in.features.emplace_back(key);
  in.dvaSupport = params_->DVASupport();
  in.acc = cbAccEnabled->isChecked();
  in.temp = cbTempEnabled->isChecked();
  in.rh = cbRhEnabled->isChecked();
  in.angle = cbAngleEnabled->isChecked();
  in.gps = cbGPSEnabled->isChecked();
  in.gsm = cbGSMEnabled->isChecked();
  in.pressure = cbPressureEnabled->isChecked();
  in.extSw = cbExtSwitchEnabled->isChecked();
  TVEStringList list;
  // An exception counts the same as a false result: the plan is still built, with listOk telling
  // PlanSummary that the list failed.
  try {
    in.listOk = params_->GetParamList(list, false);
  } catch (const std::exception&) {
    in.listOk = false;
  }
  summaryPlan_ = PlanSummary(list, in);
  RefreshSummaryView();
}

void TParamFrameEx::RefreshSummaryView() {
  // The old layout has to go first, since a widget holds one layout at a time and FillSummarySheet
  // installs a new one.
  delete pnlSummary->layout();
  // Direct children only: each deletes its own children, and a recursive list would hold pointers
  // that are already gone.
  for (QWidget* w : pnlSummary->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) delete w;
  FillSummarySheet(pnlSummary, false, true);
  // The refilled Security values are hidden again, so the button has to be back as well.
  btnShowValues->setVisible(true);
}

// Lays out summaryPlan_ on a widget that has no layout yet, for the tab and for print.
// `secretsShown` decides whether the Security values are visible, and `stretch` keeps the sections
// at the top of a panel taller than they are.
void TParamFrameEx::FillSummarySheet(QWidget* sheet, bool secretsShown, bool stretch) const {
  auto* v = new QVBoxLayout(sheet);
  v->setContentsMargins(4, 4, 4, 4);
  // The same one pixel that SummaryHeight counts between sections.
  v->setSpacing(1);
  auto* title = new QLabel(tr("Parameter file summary"), sheet);
  QFont big = title->font();
  big.setBold(true);
  big.setPixelSize(16);
  title->setFont(big);
  v->addWidget(title);
  for (const TSummarySection& s : summaryPlan_) {
    auto* sec = new QFrame(sheet);
    sec->setFrameShape(QFrame::StyledPanel);
    sec->setFixedHeight(s.height);
    auto* g = new QGridLayout(sec);
    g->setVerticalSpacing(0);
    g->setContentsMargins(6, 2, 6, 2);
    auto* heading = new QLabel(Q(s.heading), sec);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    g->addWidget(heading, 0, 0, 1, 2);
    int row = 1;
    for (const TSummaryRow& r : s.rows) {
      g->addWidget(new QLabel(Q(r.label), sec), row, 0, Qt::AlignTop);
      QStringList lines;
      for (const std::string& value : r.values) lines << Q(value);
      auto* value = new QLabel(lines.join(QLatin1Char('\n')), sec);
      value->setWordWrap(true);
      if (s.id == TSummaryId::Security) {
        value->setObjectName(QStringLiteral("secret"));
        value->setVisible(secretsShown);
      }
      g->addWidget(value, row, 1, Qt::AlignTop);
      ++row;
    }
    // An empty last row takes up the spare height: after three value rows, row 4 stretches and
    // rows 0 to 3 stay packed at the top.
    g->setRowStretch(row, 1);
    g->setColumnStretch(1, 1);
    g->setColumnMinimumWidth(0, 150);
    v->addWidget(sec);
  }
  if (stretch) v->addStretch(1);
}

TReportPageSetup TParamFrameEx::SummaryPageSetup() const {
  TReportPageSetup s;
  s.title = tr("Parameter file summary");
  s.paper = QPageSize(QPageSize::A4);
  s.marginsMm = QMarginsF(12.7, 30.48, 12.7, 30.48);
  s.headerMm = 5.08;
  s.pageText = tr("Page %1/%2");
  s.keepSectionsWhole = true;
  return s;
}

std::unique_ptr<QWidget> TParamFrameEx::SummaryPrintSheet() const {
  auto sheet = std::make_unique<QWidget>();
  sheet->setAttribute(Qt::WA_DontShowOnScreen);
  sheet->setFont(pnlSummary->font());
  sheet->setAutoFillBackground(true);
  QPalette pal = sheet->palette();
  pal.setColor(QPalette::Window, Qt::white);
  sheet->setPalette(pal);
  // A hidden button stands for values shown on the tab, so the print shows them too.
  FillSummarySheet(sheet.get(), btnShowValues->isHidden(), false);
  // This first pass makes the size hint valid for the new contents; the second one places the
  // children at the final size.
  sheet->layout()->activate();
  // The maximum width rather than the current one, so the printed line breaks do not depend on the
  // size of the window.
  sheet->resize(pnlSummary->maximumWidth(), sheet->sizeHint().height());
  sheet->layout()->activate();
  return sheet;
}

void TParamFrameEx::PrintSummary() {
  // Declared before the preview, which refers to it, and so destroyed after it.
  const std::unique_ptr<QWidget> sheet = SummaryPrintSheet();
  TReportPreview preview(*sheet, SummaryPageSetup(), this, ChosenPrinter ? ChosenPrinter() : nullptr);
  if (ExecPreview) {
    ExecPreview(preview);
  } else {
    preview.exec();
  }
}

// ---------------------------------------------------------------- pressure band

QChart* TParamFrameEx::BandChart(QLineSeries* lower, QLineSeries* upper, QMargins margins, QAreaSeries** band) {
  auto* chart = new QChart;
  chart->legend()->hide();
  chart->setMargins(margins);
  chart->setBackgroundRoundness(0);
  // Grey, half transparent, no outline.
  auto* area = new QAreaSeries(upper, lower);
  area->setBrush(QColor(128, 128, 128, 128));
  area->setPen(Qt::NoPen);
  chart->addSeries(area);
  auto* x = new QValueAxis;
  auto* y = new QValueAxis;
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  // An axis can be attached only to a series of the same chart, so this has to follow addSeries
  // and addAxis.
  area->attachAxis(x);
  area->attachAxis(y);
  TCalcPressureSlope::InitScales(chart);
  if (band) *band = area;
  return chart;
}

// When page 1 of pcPressure is not current, only the scales are reset and the band keeps its old
// points. The band also stays as it is when a unit converter is missing, so it is never drawn from
// partly converted values.
void TParamFrameEx::DrawPressureBand() {
  TCalcPressureSlope::InitScales(PressureGraph->chart());
  if (pcPressure->currentIndex() != 1) return;
  const TRect range = SlopeGraphRange();
  TBandInput in;
  auto pressure = PressureConverter();
  auto slope = PressureSlopeConverter();
  auto temp = TempConverter();
  if (!pressure || !slope || !temp) return;
  in.low = pressure->ConvertNumber(params_->PressureLow());
  in.high = pressure->ConvertNumber(params_->PressureHigh());
  in.slope = slope->ConvertNumber(params_->PressureFact());
  in.temp = temp->ConvertNumber(params_->PressureTemp());
  in.xmin = range.Left;
  in.xmax = range.Right;
  in.ymin = range.Bottom;
  band_ = PressureBand(in);
  QList<QPointF> lower, upper;
  for (const TBandPoint& b : band_) {
    lower << QPointF(b.x, b.lower);
    // A point with lower 950 and height 100 puts the upper line at 1050 for the same temperature.
    upper << QPointF(b.x, b.lower + b.height);
  }
  bandLower_->replace(lower);
  bandUpper_->replace(upper);
}

void TParamFrameEx::ShowEnlargedBand() {
  QDialog dlg(this, Qt::FramelessWindowHint | Qt::Dialog);
  dlg.setModal(true);
  if (QWidget* host = parentWidget()) {
    dlg.setGeometry(QRect(host->mapToGlobal(QPoint(0, 0)), host->size()));
  } else {
    dlg.resize(800, 500);
  }
  auto* lower = new QLineSeries;
  auto* upper = new QLineSeries;
  // The points are copied, so the chart on the tab keeps its own two lines.
  lower->replace(bandLower_->points());
  upper->replace(bandUpper_->points());
  QChart* chart = BandChart(lower, upper, QMargins(0, 10, 10, 5), nullptr);
  auto* view = new QChartView(chart, &dlg);
  view->setFrameShape(QFrame::Box);
  view->setRenderHint(QPainter::Antialiasing);
  auto* l = new QVBoxLayout(&dlg);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(view);
  auto* closer = new TCloseOnTouch(&dlg);
  // Mouse events of a scroll area go to its viewport, so the filter watches both widgets.
  view->viewport()->installEventFilter(closer);
  view->installEventFilter(closer);
  if (ExecEnlarged) {
    ExecEnlarged(dlg);
  } else {
    dlg.exec();
  }
}

void TParamFrameEx::SlopeCalculatorClicked() {
  // The calculator starts from the middle of the alarm limits: 950 and 1050 give 1000.
  const double pressure = (edtPressureHigh->AsFloat() + edtPressureLow->AsFloat()) / 2;
  const double temperature = editPressureTemp->AsFloat();
  double slope = editPressureSlope->AsFloat();
  const bool ok = CalculateSlope ? CalculateSlope(pressure, temperature, slope)
                                 : TCalcPressureSlope::CalculateSlope(pressure, temperature, slope);
  if (!ok) return;
  editPressureSlope->SetAsFloat(slope);
  // Read back from the editor, so the set holds the same value the editor returns.
  // DrawPressureBand takes the slope from the set, so this has to come before it.
  if (pcPressure->currentIndex() == 1) params_->SetPressureFact(editPressureSlope->AsFloat());
  DrawPressureBand();
}

}  // namespace tavrilon
