/*
 * Lets the user change one period of a schedule in a dialog: its end, flight mode, alarm sources,
 * GPS and GSM settings. LoadControls copies item_ into the controls, and done has StoreControls
 * copy them back. In between, handlers keep dependent controls in step: flight mode overrules
 * alarms, GPS and GSM, and receiving calls governs the GSM timing and the pie. The handlers answer
 * the user's clicks, so LoadControls calls them itself after filling the controls. The available
 * features have to be set before Exec, because loading records which boxes are enabled.
 */
#include "app/params/edit_ggv_frm.h"

#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPieSeries>
#include <QPieSlice>
#include <QStyle>
#include <QVBoxLayout>

#include "foundation/format.h"
#include "foundation/user_interaction.h"
#include "foundation/ve_code_set.h"

namespace tavrilon {

// When set, it takes the place of the modal loop: Exec still loads the controls first and returns
// what the hook returns.
std::function<int(TEditGGVFrm&)> TEditGGVFrm::ExecHook;

namespace {

// The position links a feature to its box in alarmBoxes_ and to its name in RetranslateUi, so a
// change of order has to be made in both places.
constexpr TFeature kAlarmFeatures[6] = {TFeature::dfAcc,   TFeature::dfTemp,  TFeature::dfRh,
                                        TFeature::dfAngle, TFeature::dfExtSw, TFeature::dfPressure};

// The stretch goes in last, and the set-up of the date row relies on finding it there.
QWidget* Row(QWidget* parent, std::initializer_list<QWidget*> widgets) {
  auto* row = new QWidget(parent);
  auto* l = new QHBoxLayout(row);
  l->setContentsMargins(0, 0, 0, 0);
  for (QWidget* w : widgets) l->addWidget(w);
  l->addStretch(1);
  return row;
}

}  // namespace

TEditGGVFrm::TEditGGVFrm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TEditGGVFrm"));
  resize(644, 534);

  gbTimespan_ = new QGroupBox(this);
  lblFrom_ = new QLabel(gbTimespan_);
  lblStartDate_ = new QLabel(gbTimespan_);
  lblTo_ = new QLabel(gbTimespan_);
  lblTo2_ = new QLabel(gbTimespan_);
  lblForT_ = new QLabel(gbTimespan_);
  dtStop_ = new TDateTimeFrm(gbTimespan_);
  tsDuration_ = new TTimeSpan(gbTimespan_);
  dateRow_ = Row(gbTimespan_, {lblTo_, dtStop_});
  // The editor's line under its pickers takes the row's width; "To" stays
  // level with the pickers.
  if (auto* row = qobject_cast<QHBoxLayout*>(dateRow_->layout())) {
    // The items are the label at 0, dtStop_ at 1 and Row's stretch at 2, so count() - 1 is the
    // stretch. At factor 0 it leaves the spare width to dtStop_.
    row->setStretch(row->count() - 1, 0);
    row->setStretchFactor(dtStop_, 1);
    lblTo_->setMinimumHeight(dtStop_->DateEdit()->sizeHint().height());
    row->setAlignment(lblTo_, Qt::AlignLeft | Qt::AlignTop);
  }
  durationRow_ = Row(gbTimespan_, {lblTo2_, lblForT_, tsDuration_});
  auto* ts = new QVBoxLayout(gbTimespan_);
  ts->addWidget(Row(gbTimespan_, {lblFrom_, lblStartDate_}));
  ts->addWidget(dateRow_);
  ts->addWidget(durationRow_);

  gbFlight_ = new QGroupBox(this);
  auto* plane = new QLabel(gbFlight_);
  plane->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(24, 24));
  cbFlightMode_ = new QCheckBox(gbFlight_);
  auto* fl = new QHBoxLayout(gbFlight_);
  fl->addWidget(plane);
  fl->addWidget(cbFlightMode_);
  fl->addStretch(1);

  gbAlarms_ = new QGroupBox(this);
  lblOnly_ = new QLabel(gbAlarms_);
  auto* al = new QGridLayout(gbAlarms_);
  al->addWidget(lblOnly_, 0, 0, 1, 3);
  for (int i = 0; i < 6; ++i) {
    alarmBoxes_[i] = new QCheckBox(gbAlarms_);
    // Three boxes to a row below the heading: box 4 lands in row 1 + 4 / 3 = 2, column 4 % 3 = 1.
    al->addWidget(alarmBoxes_[i], 1 + i / 3, i % 3);
  }

  gbGPS_ = new QGroupBox(this);
  cbGPSOn_ = new QCheckBox(gbGPS_);
  cbGPSRequired_ = new QCheckBox(gbGPS_);
  auto* gl = new QHBoxLayout(gbGPS_);
  gl->addWidget(cbGPSOn_);
  gl->addWidget(cbGPSRequired_);
  gl->addStretch(1);

  gbGSM_ = new QGroupBox(this);
  cbGSMEnabled_ = new QCheckBox(gbGSM_);
  chbGSMNewData_ = new QCheckBox(gbGSM_);
  rbGSMOn_ = new QRadioButton(gbGSM_);
  rbGSMIntervall_ = new QRadioButton(gbGSM_);
  // Radio buttons exclude each other by themselves only under one parent, and Row moves
  // rbGSMIntervall_ into a widget of its own. The group keeps the two exclusive.
  auto* radios = new QButtonGroup(this);
  radios->addButton(rbGSMOn_);
  radios->addButton(rbGSMIntervall_);
  tsGSMOn_ = new TTimeSpan(gbGSM_);
  lblEvery_ = new QLabel(gbGSM_);
  tsGSMIntervall_ = new TTimeSpan(gbGSM_);
  pieSeries_ = new QPieSeries;
  // DrawPie finds the slices by position, Off at 0 and On at 1, and replaces these first values
  // and labels.
  pieSeries_->append(QStringLiteral("Off"), 1);
  pieSeries_->append(QStringLiteral("On"), 0);
  pieSeries_->slices().at(0)->setColor(QColor(200, 200, 200));
  pieSeries_->slices().at(1)->setColor(QColor(68, 160, 68));
  auto* chart = new QChart;
  chart->addSeries(pieSeries_);
  chart->legend()->setAlignment(Qt::AlignRight);
  QFont small = chart->legend()->font();
  small.setPointSize(7);
  chart->legend()->setFont(small);
  chart->setMargins(QMargins(0, 0, 0, 0));
  chart->setBackgroundRoundness(0);
  pieView_ = new QChartView(chart, gbGSM_);
  pieView_->setObjectName(QStringLiteral("ctGSMIntervallClock"));
  pieView_->setFixedSize(229, 80);
  pieView_->setRenderHint(QPainter::Antialiasing);
  auto* gsm = new QGridLayout(gbGSM_);
  gsm->addWidget(cbGSMEnabled_, 0, 0);
  gsm->addWidget(chbGSMNewData_, 0, 1);
  gsm->addWidget(rbGSMOn_, 1, 0);
  gsm->addWidget(pieView_, 1, 1, 1, 2, Qt::AlignRight);
  gsm->addWidget(Row(gbGSM_, {rbGSMIntervall_, tsGSMOn_}), 2, 0, 1, 3);
  gsm->addWidget(Row(gbGSM_, {lblEvery_, tsGSMIntervall_}), 3, 0, 1, 3);

  ok_ = new QPushButton(this);
  ok_->setDefault(true);
  cancel_ = new QPushButton(this);
  // Both buttons end in done(), where the entries are checked and stored.
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(gbTimespan_);
  auto* mid = new QHBoxLayout;
  mid->addWidget(gbFlight_);
  mid->addWidget(gbGPS_, 1);
  layout->addLayout(mid);
  layout->addWidget(gbAlarms_);
  layout->addWidget(gbGSM_);
  layout->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  layout->addLayout(buttons);

  connect(cbFlightMode_, &QCheckBox::clicked, this, [this](bool on) { ApplyFlightMode(on); });
  connect(cbGSMEnabled_, &QCheckBox::clicked, this, [this] { ReceiveCallsClicked(); });
  connect(rbGSMIntervall_, &QRadioButton::clicked, this, [this] { PeriodicControls(true); });
  connect(rbGSMOn_, &QRadioButton::clicked, this, [this] { PeriodicControls(false); });
  dtStop_->OnChange = [this](QObject* sender) { StopChanged(sender); };
  tsGSMOn_->OnChange = [this](QObject*) { OnTimeChanged(); };
  tsGSMIntervall_->OnChange = [this](QObject*) { PeriodChanged(); };
  // Needs the controls built above, the pie included, because it ends in DrawPie.
  RetranslateUi();
}

void TEditGGVFrm::RetranslateUi() {
  setWindowTitle(tr("Edit GSM Alarm Parameters"));
  gbTimespan_->setTitle(tr("Timespan"));
  lblFrom_->setText(tr("From"));
  lblTo_->setText(tr("To"));
  lblTo2_->setText(tr("To"));
  gbFlight_->setTitle(tr("Flight mode"));
  if (cbFlightMode_->text().isEmpty()) cbFlightMode_->setText(tr("Flight mode"));
  gbAlarms_->setTitle(tr("Alarm sources"));
  lblOnly_->setText(tr("Only allow alarms for:"));
  const char* names[6] = {"Acc", "Temp", "Humidity", "Angle", "External switch", "Pressure"};
  for (int i = 0; i < 6; ++i) alarmBoxes_[i]->setText(tr(names[i]));
  gbGPS_->setTitle(tr("GPS options"));
  cbGPSOn_->setText(tr("GPS always on"));
  cbGPSRequired_->setText(tr("GPS position required"));
  gbGSM_->setTitle(tr("GSM settings"));
  cbGSMEnabled_->setText(tr("Receive calls"));
  chbGSMNewData_->setText(tr("Send periodic"));
  rbGSMOn_->setText(tr("During entire timespan"));
  rbGSMIntervall_->setText(tr("Periodic, for "));
  lblEvery_->setText(tr("every"));
  ok_->setText(tr("&OK"));
  cancel_->setText(tr("Cancel"));
  DrawPie();
}

void TEditGGVFrm::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) RetranslateUi();
  QDialog::changeEvent(event);
}

// Disabling dtStop_ also turns off the check in StopChanged.
void TEditGGVFrm::SetIsLastItem(bool on) {
  for (QWidget* w : {static_cast<QWidget*>(lblTo_), static_cast<QWidget*>(dtStop_), static_cast<QWidget*>(lblForT_),
                     static_cast<QWidget*>(tsDuration_)})
    w->setEnabled(on);
}

// LoadControls records the enabled states left here, and ApplyFlightMode gives them back when
// flight mode is switched off.
void TEditGGVFrm::SetAvailableFeatures(TFeatures features) {
  const bool gps = features.Contains(TFeature::dfGPS);
  cbGPSRequired_->setEnabled(gps);
  cbGPSOn_->setEnabled(gps);
  cbFlightMode_->setEnabled(gps || features.Contains(TFeature::dfGSM));
  for (int i = 0; i < 6; ++i) alarmBoxes_[i]->setEnabled(features.Contains(kAlarmFeatures[i]));
}

int TEditGGVFrm::Exec() {
  LoadControls();
  return ExecHook ? ExecHook(*this) : exec();
}

void TEditGGVFrm::LoadControls() {
  // The start as the editors show a date, in the user's order.
  const QString start = dtStop_->Shown(ToQDateTime(item_.Start()));
  lblStartDate_->setText(start);
  // Raises OnChange with no sender. When the period ends by date and the editor is enabled,
  // StopChanged thus moves a stored stop that lies before the start without a message.
  dtStop_->SetDateTime(item_.GetStop());
  dtStop_->SetMinDateTime(item_.Start());
  if (latestStop_ > 0) dtStop_->SetMaxDateTime(latestStop_);
  tsDuration_->SetDateTimeValue(item_.Duration());
  lblForT_->setText(start + QStringLiteral("+"));
  // Recorded before ApplyFlightMode below can disable the boxes; afterwards their own state could
  // no longer be read from them.
  for (int i = 0; i < 6; ++i) alarmEnabled_[i] = alarmBoxes_[i]->isEnabled();
  // GPS boxes keep what the logger and the parameter set allow.
  if (!gpsEnabled_) {
    cbGPSOn_->setEnabled(false);
    cbGPSRequired_->setEnabled(false);
  }
  gpsBoxEnabled_ = {cbGPSOn_->isEnabled(), cbGPSRequired_->isEnabled()};
  SetChecked(cbGPSRequired_, item_.GPSRequired());
  SetChecked(cbGPSOn_, item_.GPSOn());
  SetChecked(cbFlightMode_, item_.FlightMode());
  ApplyFlightMode(item_.FlightMode());
  for (int i = 0; i < 6; ++i) SetChecked(alarmBoxes_[i], item_.Alarms().Contains(kAlarmFeatures[i]));
  SetChecked(cbGSMEnabled_, item_.GSMMode() != params::gmOff);
  SetChecked(rbGSMOn_, item_.GSMMode() == params::gmOn);
  SetChecked(rbGSMIntervall_, item_.GSMMode() == params::gmIntervall);
  SetChecked(chbGSMNewData_, item_.GSMNewData());
  for (TTimeSpan* span : {tsGSMOn_, tsGSMIntervall_}) {
    span->SetExtInterval(item_.GetExtInterval());
    span->Init();
  }
  tsGSMOn_->SetValue(item_.GSMOn());
  tsGSMIntervall_->SetValue(item_.GSMIntervall());
  // The stop mode decides which row is seen here and which value StoreControls takes back.
  const bool byDate = item_.StopMode() == params::smTimestamp;
  dateRow_->setVisible(byDate);
  durationRow_->setVisible(!byDate);
  ReceiveCallsClicked();
  if (!gpsEnabled_) {
    // Has to follow the loading of the item's values above, which may have ticked these boxes.
    // StoreControls then writes both as off.
    SetChecked(cbGPSOn_, false);
    SetChecked(cbGPSRequired_, false);
  }
}

void TEditGGVFrm::StopChanged(QObject* sender) {
  // The date picker keeps a day before the start's day out; a time before
  // the start's on that same day would make the period end before it
  // begins, which the schedule turns into a period of no length.
  if (item_.StopMode() != params::smTimestamp || !dtStop_->isEnabled()) return;
  // The pickers hold whole seconds: a From in the second To shows (a period
  // of no length whose start carries a fraction of a second) is no later.
  const auto second = [](TDateTime t) { return ToQDateTime(t).toSecsSinceEpoch(); };
  // A start at 10:00:00.400 and a stop of 10:00:00 fall in the same second, so that stop is
  // accepted.
  if (second(dtStop_->DateTime()) >= second(item_.Start())) return;
  // A stop the user entered is told of under "To"; one set from code (a
  // stored period) is only brought to the start.
  if (!sender) {
    // This raises OnChange again with no sender; once the stop is in From's second, the comparison
    // above ends that inner call.
    dtStop_->SetDateTime(item_.Start());
    return;
  }
  // The start is named as the editors show a date, in the user's order.
  dtStop_->BringToLimit(item_.Start(), tr("To cannot lie before From: it was set to From, %1.")
                                           .arg(dtStop_->Shown(ToQDateTime(item_.Start()))));
}

// Switching on clears the boxes as well as disabling them, so StoreControls writes them as off.
// Switching off gives back the enabled states but not the ticks.
void TEditGGVFrm::ApplyFlightMode(bool on) {
  if (on) {
    for (QCheckBox* b : alarmBoxes_) SetChecked(b, false), b->setEnabled(false);
    for (QCheckBox* b : {cbGPSOn_, cbGPSRequired_, cbGSMEnabled_, chbGSMNewData_}) {
      SetChecked(b, false);
      b->setEnabled(false);
    }
  } else {
    for (int i = 0; i < 6; ++i) alarmBoxes_[i]->setEnabled(alarmEnabled_[i]);
    cbGPSOn_->setEnabled(gpsBoxEnabled_[0]);
    cbGPSRequired_->setEnabled(gpsBoxEnabled_[1]);
    cbGSMEnabled_->setEnabled(true);
    chbGSMNewData_->setEnabled(true);
  }
  for (QGroupBox* g : {gbAlarms_, gbGPS_, gbGSM_}) g->setEnabled(!on);
  // With cbGSMEnabled_ now clear, this disables the GSM timing controls as well and redraws the
  // pie.
  if (on) ReceiveCallsClicked();
}

void TEditGGVFrm::ReceiveCallsClicked() {
  const bool calls = cbGSMEnabled_->isChecked();
  for (QWidget* w : {static_cast<QWidget*>(rbGSMOn_), static_cast<QWidget*>(rbGSMIntervall_),
                     static_cast<QWidget*>(pieView_), static_cast<QWidget*>(chbGSMNewData_)})
    w->setEnabled(calls);
  if (rbGSMIntervall_->isChecked()) {
    // A period cannot be shorter than the time the modem is on within it, so the period gives way:
    // 10 minutes every 5 becomes 10 every 10.
    if (tsGSMIntervall_->DateTimeValue() < tsGSMOn_->DateTimeValue()) tsGSMIntervall_->SetValue(tsGSMOn_->Value());
  } else if (calls && !rbGSMOn_->isChecked()) {
    // Calls are allowed but neither radio is chosen: the entire timespan is the default, which
    // matches the mode StoreControls picks when rbGSMIntervall_ is clear.
    SetChecked(rbGSMOn_, true);
  }
  // Runs last because it has the final word on chbGSMNewData_, which the loop above enabled for
  // any kind of calls.
  PeriodicControls(calls && rbGSMIntervall_->isChecked());
}

void TEditGGVFrm::PeriodicControls(bool periodic) {
  for (QWidget* w : {static_cast<QWidget*>(tsGSMOn_), static_cast<QWidget*>(tsGSMIntervall_),
                     static_cast<QWidget*>(lblEvery_), static_cast<QWidget*>(chbGSMNewData_)})
    w->setEnabled(periodic);
  // Cleared and not just disabled, so that no tick the user can no longer reach is stored.
  if (!periodic) SetChecked(chbGSMNewData_, false);
  DrawPie();
}

void TEditGGVFrm::OnTimeChanged() {
  // The value just entered wins and the other follows. From 10 minutes every 60, entering 90 for
  // the time on gives 90 every 90, while PeriodChanged answers a period of 5 with 5 every 5.
  if (tsGSMIntervall_->DateTimeValue() < tsGSMOn_->DateTimeValue()) tsGSMIntervall_->SetValue(tsGSMOn_->Value());
  DrawPie();
}

void TEditGGVFrm::PeriodChanged() {
  if (tsGSMIntervall_->DateTimeValue() < tsGSMOn_->DateTimeValue()) tsGSMOn_->SetValue(tsGSMIntervall_->Value());
  DrawPie();
}

void TEditGGVFrm::DrawPie() {
  // The view's enabled state is one of the inputs, so callers set it before they draw.
  pie_ = GSMPieValues(pieView_->isEnabled(), rbGSMOn_->isChecked(), tsGSMOn_->DateTimeValue(),
                      tsGSMIntervall_->DateTimeValue());
  const QString names[2] = {tr("Off"), tr("On")};
  const double values[2] = {pie_.off, pie_.on};
  const double sum = pie_.off + pie_.on;
  for (int i = 0; i < 2; ++i) {
    QPieSlice* slice = pieSeries_->slices().at(i);
    slice->setValue(values[i]);
    // Adding 0.5 before the cast rounds to the nearest whole number: off 50 and on 10 give 83.8
    // and 17.2, cut to 83 and 17. A sum of 0 shows 0 percent instead of dividing by it.
    const int percent = sum > 0 ? static_cast<int>(values[i] * 100 / sum + 0.5) : 0;
    slice->setLabel(QStringLiteral("%1 %2%").arg(names[i]).arg(percent));
  }
}

void TEditGGVFrm::done(int result) {
  // Returning without QDialog::done keeps the dialog open with the entries in place. Just
  // accepting is held back; Cancel gets out with the same entries.
  if (result == QDialog::Accepted && cbGSMEnabled_->isChecked() && rbGSMIntervall_->isChecked() &&
      tsGSMOn_->Value() == 0) {
    UserInteraction()->MessageDlg(
        tr("The GSM modem is set to accept incomming calls periodically, but will never be switched on.").toStdString(),
        TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
    return;
  }
  StoreControls();
  QDialog::done(result);
}

// Depending on the stop mode, item_ gets either the duration or the stop; the other is not set
// here.
void TEditGGVFrm::StoreControls() {
  if (item_.StopMode() != params::smTimestamp) {
    item_.SetDuration(tsDuration_->DateTimeValue());
  } else {
    item_.SetStop(dtStop_->DateTime());
  }
  item_.SetGPSRequired(cbGPSRequired_->isChecked());
  item_.SetGPSOn(cbGPSOn_->isChecked());
  item_.SetFlightMode(cbFlightMode_->isChecked());
  item_.SetGSMNewData(chbGSMNewData_->isChecked());
  // Built up from an empty set, so it can hold no features but the six that have a box.
  TFeatures alarms;
  for (int i = 0; i < 6; ++i) {
    if (alarmBoxes_[i]->isChecked()) alarms.Include(kAlarmFeatures[i]);
  }
  item_.SetAlarms(alarms);
  // The box outranks the radios, one of which may still be checked while calls are off.
  if (!cbGSMEnabled_->isChecked()) {
    item_.SetGSMMode(params::gmOff);
  } else {
    item_.SetGSMMode(rbGSMIntervall_->isChecked() ? params::gmIntervall : params::gmOn);
  }
  // Both spans are stored whichever mode was chosen, not just for periodic calls.
  item_.SetGSMOn(tsGSMOn_->Value());
  item_.SetGSMIntervall(tsGSMIntervall_->Value());
}

}  // namespace tavrilon
