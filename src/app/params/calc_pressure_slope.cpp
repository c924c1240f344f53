/*
 * Runs a modal dialog that derives a slope from two pressure/temperature points. The edits hold
 * the state: typing or dragging changes them, UpdateSlope computes the slope from them, and
 * UpdateGraph redraws the points from their text. A drag passes through eventFilter to MovePoint,
 * which writes the new position back into the edits before both updates run. OK goes through done
 * and Validate, so the dialog closes as accepted only when a slope can be computed.
 */
#include "app/params/calc_pressure_slope.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QValueAxis>
#include <cmath>

#include "app/params/param_frame_logic.h"
#include "foundation/app_routines.h"
#include "foundation/debug_output.h"
#include "foundation/format.h"
#include "foundation/unit_converters.h"
#include "foundation/user_interaction.h"
#include "foundation/user_locale.h"

namespace tavrilon {

std::function<int(TCalcPressureSlope&)> TCalcPressureSlope::ExecHook;

namespace {

// The number an edit shows, in the user's locale (0 when it is none).
double Shown(const TVEEdit* e) { return e->ToFloat(); }

// Writes a number already in the shown unit with the converter's own format, then puts in the
// user's decimal sign so that the edit can read the text back.
QString Formatted(const std::shared_ptr<ITRConverter>& c, double shown) {
  return QString::fromStdString(LocalizeDecimalPoint(Fmt(c->GetFormatString(""), shown)));
}

}  // namespace

TCalcPressureSlope::TCalcPressureSlope(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TCalcPressureSlope"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  resize(411, 365);
  auto* grid = new QGridLayout;
  // Each field takes three grid columns for label, edit and unit, so col 1 starts at grid column
  // 3. The index i ties the label to the texts set in RetranslateUi.
  const auto edit = [&](int row, int col, int i, const char* name, std::shared_ptr<ITRConverter> conv) {
    labels_[i] = new QLabel(this);
    auto* e = new TVEEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    auto* unit = new QLabel(this);
    e->SetUnitLabel(unit);
    e->SetConverter(std::move(conv));
    labels_[i]->setBuddy(e);
    e->setMinimumWidth(70);
    grid->addWidget(labels_[i], row, col * 3);
    grid->addWidget(e, row, col * 3 + 1);
    grid->addWidget(unit, row, col * 3 + 2);
    return e;
  };
  editPressure1_ = edit(0, 0, 0, "editPressure1", PressureConverter());
  editTemp1_ = edit(0, 1, 1, "editTemp1", TempConverter());
  editPressure2_ = edit(1, 0, 2, "editPressure2", PressureConverter());
  editTemp2_ = edit(1, 1, 3, "editTemp2", TempConverter());
  editSlope_ = edit(2, 0, 4, "editSlope", PressureSlopeConverter());
  editSlope_->setReadOnly(true);
  editSlope_->setFrame(false);
  QFont bold = editSlope_->font();
  bold.setBold(true);
  editSlope_->setFont(bold);
  editSlope_->setBackgroundRole(QPalette::Button);
  editSlope_->setAutoFillBackground(true);
  // Gives the second point a temperature from the start. CalculateSlope reads it back to work out
  // the matching pressure.
  editTemp2_->setText(QStringLiteral("0"));

  ok_ = new QPushButton(this);
  ok_->setDefault(true);
  cancel_ = new QPushButton(this);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  buttons->addStretch(1);
  auto* top = new QHBoxLayout;
  top->addLayout(grid, 1);
  top->addLayout(buttons);

  chart_ = new QChart;
  chart_->legend()->hide();
  chart_->setMargins(QMargins(8, 8, 8, 8));
  series_ = new QLineSeries;
  QPen pen(QColor(68, 102, 163));
  pen.setWidth(3);
  series_->setPen(pen);
  series_->setPointsVisible(true);
  series_->setMarkerSize(5);
  chart_->addSeries(series_);
  auto* x = new QValueAxis;
  auto* y = new QValueAxis;
  x->setMinorTickCount(5);
  y->setMinorTickCount(5);
  chart_->addAxis(x, Qt::AlignBottom);
  chart_->addAxis(y, Qt::AlignLeft);
  // The series and both axes must already belong to the chart here. The mapping between pixels and
  // values used for dragging relies on these attached axes.
  series_->attachAxis(x);
  series_->attachAxis(y);
  InitScales(chart_);
  view_ = new QChartView(chart_, this);
  view_->setObjectName(QStringLiteral("grSlope"));
  view_->setFixedHeight(250);
  view_->setRenderHint(QPainter::Antialiasing);
  // A graphics view gets its mouse events on its viewport, so a filter on the view itself would
  // miss the drag.
  view_->viewport()->installEventFilter(this);
  view_->viewport()->setMouseTracking(true);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(view_);

  for (TVEEdit* e : {editPressure1_, editTemp1_, editPressure2_, editTemp2_}) {
    connect(e, &TVEEdit::editingFinished, this, [this] {
      // When no slope can be computed, the chart keeps its earlier points.
      if (UpdateSlope(false)) UpdateGraph();
    });
  }
  RetranslateUi();
}

void TCalcPressureSlope::RetranslateUi() {
  setWindowTitle(tr("Slope Calculator"));
  labels_[0]->setText(tr("&Pressure 1"));
  labels_[1]->setText(tr("&Temperature 1"));
  labels_[2]->setText(tr("P&ressure 2"));
  labels_[3]->setText(tr("T&emperature 2"));
  labels_[4]->setText(tr("Slope"));
  editPressure1_->setToolTip(tr("Pressure 1"));
  editTemp1_->setToolTip(tr("Temperature 1"));
  editPressure2_->setToolTip(tr("Pressure 2"));
  editTemp2_->setToolTip(tr("Temperature 2"));
  ok_->setText(tr("&OK"));
  cancel_->setText(tr("&Cancel"));
}

void TCalcPressureSlope::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) RetranslateUi();
  QDialog::changeEvent(event);
}

void TCalcPressureSlope::InitScales(QChart* chart) {
  const TRect range = SlopeGraphRange();  // x min, y max, x max, y min
  const TPoint steps = SlopeGraphSteps();
  const auto apply = [](QAbstractAxis* a, double min, double max, int step) {
    auto* axis = qobject_cast<QValueAxis*>(a);
    if (!axis) return;
    axis->setRange(min, max);
    axis->setLabelFormat(QStringLiteral("%.0f"));
    axis->setMinorGridLineVisible(false);
    axis->setTruncateLabels(false);
    // Ticks include both ends: a range of 0 to 100 with step 20 gives 100 / 20 + 1 = 6. The test
    // prevents a division by zero, and a step that doesn't divide the range evenly is rounded down
    // to whole intervals.
    if (step > 0 && max > min) axis->setTickCount(static_cast<int>((max - min) / step) + 1);
  };
  for (QAbstractAxis* a : chart->axes(Qt::Horizontal)) apply(a, range.Left, range.Right, steps.X);
  for (QAbstractAxis* a : chart->axes(Qt::Vertical)) apply(a, range.Bottom, range.Top, steps.Y);
}

bool TCalcPressureSlope::UpdateSlope(bool focusOnError) {
  for (TVEEdit* e : {editPressure1_, editTemp1_, editPressure2_, editTemp2_, editSlope_}) {
    if (e->text().isEmpty()) {
      if (focusOnError) e->setFocus();
      return false;
    }
  }
  // The namespace prefix is needed because the member of the same name hides the free function.
  const auto slope = tavrilon::UpdateSlope(editTemp1_->AsFloat(), editPressure1_->AsFloat(), editTemp2_->AsFloat(),
                                           editPressure2_->AsFloat());
  if (slope) {
    editSlope_->SetAsFloat(*slope);
    return true;
  }
  // Both points are filled in but give no slope, so the second temperature is selected, ready to
  // be typed over.
  if (focusOnError) {
    editTemp2_->setFocus();
    editTemp2_->selectAll();
  }
  return false;
}

void TCalcPressureSlope::UpdateGraph() {
  // The chart works in the units shown, read as the user wrote them.
  series_->replace(
      QList<QPointF>{{Shown(editTemp1_), Shown(editPressure1_)}, {Shown(editTemp2_), Shown(editPressure2_)}});
}

// Depends on UpdateSlope(true) having moved the focus to the edit at fault: the message takes its
// field name from the tooltip of the focused widget. The tooltips set in RetranslateUi are
// therefore part of this message.
bool TCalcPressureSlope::Validate() {
  if (UpdateSlope(true)) {
    UpdateGraph();
    return true;
  }
  QWidget* focus = focusWidget();
  const QString hint = focus ? focus->toolTip() : QString();
  UserInteraction()->MessageDlg(Fmt(tr("Invalid value for %s").toStdString(), hint.toStdString()),
                                TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, 0);
  return false;
}

// Both accept and reject end up here. Returning early keeps the dialog open after a failed check,
// while Cancel closes it whatever the edits contain.
void TCalcPressureSlope::done(int result) {
  if (result == QDialog::Accepted && !Validate()) return;
  QDialog::done(result);
}

void TCalcPressureSlope::MovePoint(const QPoint& pos) {
  // The release handler usually repeats the last move position, which needs no second update.
  if (pos.x() == draggedX_ && pos.y() == draggedY_) return;
  // Viewport pixels become scene coordinates and then axis values, the reverse of the path the
  // press handler uses to find a point.
  const QPointF value = chart_->mapToValue(view_->mapToScene(pos), series_);
  TVEEdit* t = draggedIndex_ == 0 ? editTemp1_ : editTemp2_;
  TVEEdit* p = draggedIndex_ == 0 ? editPressure1_ : editPressure2_;
  // The value is rounded to the display format here. UpdateGraph then reads the text back, so the
  // point is drawn where the edits say, not exactly under the cursor.
  t->setText(Formatted(TempConverter(), value.x()));
  p->setText(Formatted(PressureConverter(), value.y()));
  draggedX_ = pos.x();
  draggedY_ = pos.y();
  // The result is ignored on purpose of the drag: while both temperatures are equal, the slope
  // edit keeps its last value and the point still follows the mouse.
  UpdateSlope(false);
  UpdateGraph();
}

bool TCalcPressureSlope::eventFilter(QObject* watched, QEvent* event) {
  if (watched != view_->viewport()) return QDialog::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      const auto* m = static_cast<QMouseEvent*>(event);
      if (m->button() != Qt::LeftButton) break;
      draggedIndex_ = -1;
      for (int i = 0; i < series_->count(); ++i) {
        const QPointF at = view_->mapFromScene(chart_->mapToPosition(series_->at(i), series_));
        // A press counts as a hit within 5 pixels of a point in both directions. The loop doesn't
        // stop at the first hit, so where the points overlap the second one is taken.
        if (std::abs(at.x() - m->position().x()) <= 5 && std::abs(at.y() - m->position().y()) <= 5) draggedIndex_ = i;
      }
      if (draggedIndex_ < 0) break;
      // -1 means that no position has been applied in this drag, which the release handler checks.
      draggedX_ = draggedY_ = -1;
      pressAt_ = m->position().toPoint();
      dragging_ = false;
      DebugOutputFmt("Calc slope: Begin Drag [%d; %d, %d]", draggedIndex_, pressAt_.x(), pressAt_.y());
      return true;
    }
    case QEvent::MouseMove: {
      if (draggedIndex_ < 0) break;
      const auto* m = static_cast<QMouseEvent*>(event);
      const QPoint pos = m->position().toPoint();
      // Small movements below the platform's drag distance are swallowed, so a plain click leaves
      // the point where it is.
      if (!dragging_ && (pos - pressAt_).manhattanLength() < QApplication::startDragDistance()) return true;
      dragging_ = true;
      // Outside the viewport the point stays at its last position inside.
      if (view_->viewport()->rect().contains(pos)) MovePoint(pos);
      return true;
    }
    case QEvent::MouseButtonRelease: {
      if (draggedIndex_ < 0) break;
      const auto* m = static_cast<QMouseEvent*>(event);
      const QPoint pos = m->position().toPoint();
      DebugOutputFmt("Calc slope: End Drag [%d, %d]", pos.x(), pos.y());
      if (dragging_ && draggedX_ != -1 && draggedY_ != -1) {
        if (view_->viewport()->rect().contains(pos)) MovePoint(pos);
        // Checked once at the end, so the message can't appear while the point is still moving.
        Validate();
      }
      draggedIndex_ = -1;
      dragging_ = false;
      return true;
    }
    default:
      break;
  }
  return QDialog::eventFilter(watched, event);
}

// The slope is both input and output: it sets up the second point, and it is overwritten only when
// the dialog is accepted.
bool TCalcPressureSlope::CalculateSlope(double pressure, double temperature, double& slope) {
  TCalcPressureSlope dlg(QApplication::activeWindow());
  dlg.editPressure1_->SetAsFloat(pressure);
  dlg.editTemp1_->SetAsFloat(temperature);
  const double t2 = dlg.editTemp2_->AsFloat();
  // Places the second point on the line given by the first point and the slope passed in.
  dlg.editPressure2_->SetAsFloat(PressureAt(pressure, temperature, t2, slope));
  dlg.editSlope_->SetAsFloat(slope);
  dlg.UpdateGraph();
  const int result = ExecHook ? ExecHook(dlg) : dlg.exec();
  if (result != QDialog::Accepted) return false;
  // With the normal dialog, OK has just recomputed this edit from the two points, so the value may
  // differ slightly from the slope passed in through rounding in the edits.
  slope = dlg.editSlope_->AsFloat();
  return true;
}

}  // namespace tavrilon
