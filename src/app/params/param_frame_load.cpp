// Loading the controls from the model, writing each edit back, the value
// corrections and the record-period rules.
#include <QApplication>
#include <QCoreApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>
#include <cmath>

#include "app/params/edit_ggv_frm.h"
#include "app/params/ggv_table_model.h"
#include "app/params/param_frame_ex.h"
#include "app/params/param_load_checks.h"
#include "app/shell/program_state.h"
#include "foundation/dos_date_range.h"
#include "foundation/format.h"
#include "foundation/settings_registry.h"
#include "foundation/user_interaction.h"
#include "foundation/user_locale.h"
#include "foundation/ve_code_set.h"

namespace tavrilon {

namespace {

std::string Tr(const char* text) { return QCoreApplication::translate("TParamFrameEx", text).toStdString(); }
QString Q(const std::string& s) { return QString::fromStdString(s); }

// The shortest text of a number in the user's locale.
QString FloatText(double v) { return UserLocale().toString(v, 'g', QLocale::FloatingPointShortest); }

// An acceleration edit as read on exit: 0 when disabled or no number.
double ReadAccEdit(const TVEEdit* e) { return FrameEnabled(e) ? e->ToFloat() : 0.0; }

// Days, used as such in date sums. Without a registry or when reading throws it is 365; the value
// is set again in the catch because the failed call had it as its output.
int DefaultPeriodDays() {
  int32_t days = 365;
  try {
    if (auto reg = SettingsRegistry())
      reg->GetSettings("DefaultRecordPeriodDuration", days, "\\Properties\\Parameters");
  } catch (const std::exception&) {
    days = 365;
  }
  return days;
}

// StartPageChanged takes a start before this date as not set and puts the present time in its
// place.
const TDateTime kEarliestStart = EncodeDate(2019, 1, 1);

// Shows or hides a tab of a page control.  Only a change is passed on: a bar
// in a hidden window lays its tabs out once it is shown, and the same call
// repeated before then makes it forget to, so a tab shown again stays away.
void SetTabShown(QTabWidget* pages, int index, bool shown) {
  if (pages->isTabVisible(index) != shown) pages->setTabVisible(index, shown);
}

}  // namespace

void TParamFrameEx::BindHandlers() {
  // The order matters: PropagateParams addresses the rows by index, 1 temperature, 2 humidity, 3
  // angle, 4 external switch and 5 pressure. The last number of a row is the feature's bit in the
  // GPS and GSM sets. The groups are looked up by object name, so they must exist before this
  // runs.
  sensors_ = {
      {cbAccEnabled, cbAccGPS, cbGPSAcc, cbAccGSM, cbGSMAcc, {gbAxis, gbRegLimits, gbAlarmLevel, gbAdvOptions}, 0},
      {cbTempEnabled,
       cbTempGPS,
       cbGPSTemp,
       cbTempGSM,
       cbGSMTemp,
       {findChild<QWidget*>(QStringLiteral("gbIntervalTemp")), findChild<QWidget*>(QStringLiteral("gbAlarmTemp"))},
       1},
      {cbRhEnabled,
       cbRhGPS,
       cbGPSRh,
       cbRhGSM,
       cbGSMRh,
       {findChild<QWidget*>(QStringLiteral("gbIntervalRh")), findChild<QWidget*>(QStringLiteral("gbAlarmRh"))},
       2},
      {cbAngleEnabled,
       cbAngleGPS,
       cbGPSAngle,
       cbAngleGSM,
       cbGSMAngle,
       {findChild<QWidget*>(QStringLiteral("gbIntervalAngle")), findChild<QWidget*>(QStringLiteral("gbAlarmAngle")),
        findChild<QWidget*>(QStringLiteral("gbHorizon"))},
       4},
      {cbExtSwitchEnabled,
       cbExtSwGPS,
       cbGPSExtSw,
       cbExtSwGSM,
       cbGSMExtSw,
       {findChild<QWidget*>(QStringLiteral("gbSwDesc")), findChild<QWidget*>(QStringLiteral("gbOnChange"))},
       7},
      {cbPressureEnabled,
       cbPressureGPS,
       cbGPSPressure,
       cbPressureGSM,
       cbGSMPressure,
       {findChild<QWidget*>(QStringLiteral("gbIntervalPressure")),
        findChild<QWidget*>(QStringLiteral("gbAlarmPressure")), pcPressure},
       31},
  };

  // Enabled boxes.
  for (const auto& f : functions_) {
    QCheckBox* box = f.box;
    if (box == cbGSMEnabled) {
      connect(box, &QCheckBox::clicked, this, [this] { GSMClicked(); });
      OnExit(box, [this] { GSMExit(); });
    } else {
      // Tilt has no switch sequence of its own; its tick reaches the model only on exit.
      if (box != cbTiltEnabled) connect(box, &QCheckBox::clicked, this, [this, box] { FunctionClicked(box); });
      OnExit(box, [this, box] { FunctionExit(box); });
    }
  }
  // Leaving a sensor group (the boxes' own exits run first).
  focusLink_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    // Runs only when the focus goes out of the group. Moving from one box to the next inside it
    // leaves the grey states alone.
    for (QGroupBox* group : {gbGPSSensors, gbGSMSensors})
      if (old && group->isAncestorOf(old) && !(now && group->isAncestorOf(now))) GraySensorGroup(group);
  });
  // A grey box the user clicks is ticked and from then on toggles between
  // ticked and unticked only.
  for (QGroupBox* group : {gbGPSSensors, gbGSMSensors})
    for (QCheckBox* box : group->findChildren<QCheckBox*>(QString(), Qt::FindDirectChildrenOnly))
      connect(box, &QCheckBox::stateChanged, box, [box](int state) {
        if (state != Qt::PartiallyChecked) box->setTristate(false);
      });
  // Twin boxes and their exits.
  for (size_t i = 0; i < links_.size(); ++i)
    connect(links_[i].clicked, &QCheckBox::clicked, this, [this, i] { LinkClicked(links_[i]); });
  // The pointers are copied so that the handlers hold them by value and not a reference to the
  // loop's row.
  for (const auto& s : sensors_) {
    QCheckBox* gpsTab = s.gpsTab;
    QCheckBox* gsmTab = s.gsmTab;
    QCheckBox* storeGPS = s.storeGPS;
    QCheckBox* sendGSM = s.sendGSM;
    OnExit(gpsTab, [this, gpsTab] { SensorBoxExit(gpsTab, true); });
    OnExit(gsmTab, [this, gsmTab] { SensorBoxExit(gsmTab, false); });
    OnExit(storeGPS, [this, storeGPS] { StoreBoxExit(storeGPS, true); });
    OnExit(sendGSM, [this, sendGSM] { StoreBoxExit(sendGSM, false); });
  }
  // Bound to the click and to the exit, so the model follows at once and LeaveAllControls writes
  // it as well.
  const auto angleAcc = [this] { params_->SetAngleAcc(FrameEnabled(cbAccAngle) && cbAccAngle->isChecked()); };
  connect(cbAccAngle, &QCheckBox::clicked, this, angleAcc);
  OnExit(cbAccAngle, angleAcc);
  connect(chbDVA, &QCheckBox::clicked, this, [this] {
    params_->SetDVAInUse(chbDVA->isChecked());
    editDVATriggLevel->setEnabled(chbDVA->isChecked());
    if (chbDVA->isChecked()) SetDVATriggDefault();
  });
  // With GPS off the speed box cannot stay ticked: ClearLinks takes the tick away again and clears
  // the setting.
  connect(cbGPSSpeed, &QCheckBox::clicked, this, [this] {
    if (!cbGPSEnabled->isChecked()) ClearLinks(cbGPSEnabled);
  });
  OnExit(cbGPSSpeed, [this] { params_->SetGPSSpeed(FrameEnabled(cbGPSSpeed) && cbGPSSpeed->isChecked()); });
  for (QCheckBox* axis : {cbAccX, cbAccY, cbAccZ}) {
    OnExit(axis, [this, axis] {
      auto axes = params_->AccAxes();
      // The axis number stands in the tag above the low byte. A tag of 512 gives 512 / 256 = 2 and
      // so the bit 1 << 2 = 4. The other axes keep their bits, since only this flag is set.
      const auto bit = static_cast<params::TAxis>(1 << (axis->property("tag").toInt() / 256));
      axes.setFlag(bit, FrameEnabled(axis) && axis->isChecked());
      params_->SetAccAxes(axes);
    });
  }

  // Acceleration levels, limits and times.
  OnExit(edtAccLevelX, [this] {
    // The correction must come first: it may raise the text of the edit, and the model then reads
    // the raised value.
    AccLevelExit(edtAccLevelX);
    params_->SetAccAlarmLevel(ReadAccEdit(edtAccLevelX));
    // The X edit serves both the common level and the level of the X axis, so both are written.
    // Loggers without levels per axis use the common one.
    params_->SetAccAlarmLevelX(params_->AccAlarmLevel());
  });
  OnExit(edtAccLevelY, [this] { AccLevelExit(edtAccLevelY), params_->SetAccAlarmLevelY(ReadAccEdit(edtAccLevelY)); });
  OnExit(edtAccLevelZ, [this] { AccLevelExit(edtAccLevelZ), params_->SetAccAlarmLevelZ(ReadAccEdit(edtAccLevelZ)); });
  OnExit(edtAccLimitX, [this] { AccLevelExit(edtAccLimitX), params_->SetAccRegLimitX(ReadAccEdit(edtAccLimitX)); });
  OnExit(edtAccLimitY, [this] { AccLevelExit(edtAccLimitY), params_->SetAccRegLimitY(ReadAccEdit(edtAccLimitY)); });
  OnExit(edtAccLimitZ, [this] { AccLevelExit(edtAccLimitZ), params_->SetAccRegLimitZ(ReadAccEdit(edtAccLimitZ)); });
  // As with the level, the X time is also the common time, and X is taken from what the model
  // kept.
  OnExit(edtAccTimeX, [this] {
    params_->SetAccAlarmTime(edtAccTimeX->ToInteger(10));
    params_->SetAccAlarmTimeX(params_->AccAlarmTime());
  });
  OnExit(edtAccTimeY, [this] { params_->SetAccAlarmTimeY(edtAccTimeY->ToInteger(10)); });
  OnExit(edtAccTimeZ, [this] { params_->SetAccAlarmTimeZ(edtAccTimeZ->ToInteger(10)); });
  OnExit(editDVATriggLevel, [this] { DVATriggExit(); });

  // Sensor levels, with the order of low and high kept.
  OnExit(edtTempLow,
         [this] { params_->SetTempLow(edtTempLow->AsFloat()), KeepOrder(edtTempHigh, true, 1); });
  OnExit(edtTempHigh,
         [this] { params_->SetTempHigh(edtTempHigh->AsFloat()), KeepOrder(edtTempLow, false, 1); });
  // The setter goes before KeepOrder, which compares the values in the model and not the texts of
  // the edits.
  OnExit(edtRhLow, [this] { params_->SetRhLow(edtRhLow->ToInteger(10)), KeepOrder(edtRhHigh, true, 2); });
  OnExit(edtRhHigh, [this] { params_->SetRhHigh(edtRhHigh->ToInteger(10)), KeepOrder(edtRhLow, false, 2); });
  OnExit(edtAngleX, [this] { params_->SetAngleX(edtAngleX->ToInteger(10)); });
  OnExit(edtAngleY, [this] { params_->SetAngleY(edtAngleY->ToInteger(10)); });
  OnExit(edtAngleZ, [this] { params_->SetAngleZ(edtAngleZ->ToInteger(10)); });
  OnExit(edtHorizonX, [this] { params_->SetAngleHorizonX(edtHorizonX->ToInteger(10)); });
  OnExit(edtHorizonY, [this] { params_->SetAngleHorizonY(edtHorizonY->ToInteger(10)); });
  // The band is drawn last, from both levels, after the other edit has been put in order.
  OnExit(edtPressureHigh, [this] {
    params_->SetPressureHigh(edtPressureHigh->AsInteger());
    KeepOrder(edtPressureLow, false, 31);
    DrawPressureBand();
  });
  OnExit(edtPressureLow, [this] {
    params_->SetPressureLow(edtPressureLow->AsInteger());
    KeepOrder(edtPressureHigh, true, 31);
    DrawPressureBand();
  });
  OnExit(editPressureTemp, [this] { params_->SetPressureTemp(editPressureTemp->AsFloat()), DrawPressureBand(); });
  OnExit(editPressureSlope, [this] {
    // On page 0 the factor in the model must stay 0, because 0 is how the model says that no slope
    // is used. The edit counts only while its own page is in front.
    if (pcPressure->currentIndex() == 1) params_->SetPressureFact(editPressureSlope->AsFloat());
    DrawPressureBand();
  });
  connect(pcPressure, &QTabWidget::currentChanged, this, [this](int i) { PressurePageChanged(i); });
  connect(btnSlopeCalc, &QPushButton::clicked, this, [this] { SlopeCalculatorClicked(); });

  // "Ignore" spins: written back only when the user changed them, so that a
  // count above the logger's byte survives a visit of the tab.
  const std::pair<QSpinBox*, void (TParametersEx::*)(int)> spins[] = {
      {seTempAlarmInterval, &TParametersEx::SetTempAlarmInterval},
      {seRhAlarmInterval, &TParametersEx::SetRhAlarmInterval},
      {seAngleAlarmInterval, &TParametersEx::SetAngleAlarmInterval},
      {sePressureAlarmInterval, &TParametersEx::SetPressureAlarmInterval},
      {seExtSwAlarmInterval, &TParametersEx::SetExtSwAlarmInterval}};
  for (const auto& entry : spins) {
    QSpinBox* spin = entry.first;
    const auto setter = entry.second;
    // Loading sets the spin with its signals blocked, so this mark comes from the user's own
    // changes.
    connect(spin, &QSpinBox::valueChanged, this, [spin] { spin->setProperty("userChanged", true); });
    OnExit(spin, [this, spin, setter] {
      if (spin->property("userChanged").toBool()) (params_.get()->*setter)(spin->value());
    });
  }

  OnExit(cbTiltLevel, [this] {
    const int i = cbTiltLevel->currentIndex();
    // The reverse of the index table in PropagateParams. No selection, index -1, gives tlNone.
    params_->SetTiltLevel(i == 1 ? params::tlVibration : (i == 2 ? params::tlUpsideDown : params::tlNone));
  });
  connect(txtUserInformation, &QTextEdit::textChanged, this, [this] { UserInfoTyped(); });
  connect(UserInfoInputTimer, &QTimer::timeout, this, [this] { UserInfoTick(); });
  OnExit(txtUserInformation, [this] {
    // Lines end in CR LF as the logger's text has them; an unchanged text
    // stays as it was stored.
    const QString shown = txtUserInformation->toPlainText();
    if (shown == Q(params_->UserData()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))) return;
    params_->SetUserData(QString(shown).replace(QStringLiteral("\n"), QStringLiteral("\r\n")).toStdString());
  });
  // Description and user information share one capacity, so each key typed here changes how much
  // of the other text is kept.
  connect(edtSwDesc, &QLineEdit::textChanged, this, [this] { SwDescChanged(); });
  OnExit(edtSwDesc, [this] {
    params_->SetExtSwDesc(edtSwDesc->text().toStdString());
    lblSwDescNotice->hide();
  });
  OnExit(cbGSMNumber, [this] {
    // A disabled list writes an empty number, so no old number stays behind in the set.
    params_->SetGSMNumber(FrameEnabled(cbGSMNumber) ? cbGSMNumber->currentText().toStdString() : std::string());
  });
  OnExit(edtPasswd, [this] { params_->SetPassword(edtPasswd->text().toStdString()); });

  // Record period and intervals.
  connect(pcStart, &QTabWidget::currentChanged, this, [this](int i) { StartPageChanged(i); });
  connect(pcStop, &QTabWidget::currentChanged, this, [this](int i) { StopPageChanged(i); });
  dtStart->OnChange = [this](QObject*) { OnStartChange(); };
  dtStop->OnChange = [this](QObject*) { OnStopChange(); };
  // The record duration takes extended intervals on each device; the sensor intervals do so only
  // if the device has the feature.
  tsfRecDuration->SetExtInterval(true);
  tsfRecDuration->OnEditChange = [this](QObject*) { OnRecDurationChange(); };
  tsfRecDuration->OnEditExit = [this](QObject*) { OnRecDurationChange(); };
  // Each interval is written on every change and again on exit, so the battery estimate follows
  // while the user is still typing.
  const std::pair<TLLTimeSpanFrame*, void (TParametersEx::*)(int)> spans[] = {
      {tsfTemp, &TParametersEx::SetTempI},
      {tsfRH, &TParametersEx::SetRhI},
      {tsfAngle, &TParametersEx::SetAngleI},
      {tsfGPS, &TParametersEx::SetGPSI},
      {tsfPressure, &TParametersEx::SetPressureI}};
  for (const auto& entry : spans) {
    TLLTimeSpanFrame* span = entry.first;
    const auto setter = entry.second;
    const auto write = [this, span, setter](QObject*) {
      (params_.get()->*setter)(span->Value());
      DoUpdBat();
    };
    span->OnEditChange = write;
    span->OnEditExit = write;
  }

  // Periods.
  periodsModel_->Periods = [this] { return &params_->GGVs(); };
  // A function and not a value: the table model gets the state the box has at the moment it asks.
  periodsModel_->GPSTicked = [this] { return cbGPSEnabled->isChecked(); };
  connect(btnAdd, &QPushButton::clicked, this, [this] { GSMAdd(true); });
  connect(btnEdit, &QPushButton::clicked, this, [this] { GSMEdit(); });
  connect(btnDelete, &QPushButton::clicked, this, [this] { GSMDelete(); });
  connect(lvGGV, &QTableView::doubleClicked, this, [this] {
    // A double click obeys the same rule as the Edit button, so nothing opens while that button is
    // disabled.
    if (btnEdit->isEnabled()) GSMEdit();
  });
  connect(lvGGV->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdatePeriodActions(); });

  // The summary and the pressure band are made anew when their tab comes to the front, as edits on
  // other tabs may have changed what they show.
  connect(PageControl, &QTabWidget::currentChanged, this, [this](int i) {
    if (i == tabSummary) BuildSummary();
    if (i == tabPressure) DrawPressureBand();
  });
  connect(btnPrint, &QPushButton::clicked, this, &TParamFrameEx::PrintSummary);
  connect(btnShowValues, &QPushButton::clicked, this, [this] {
    // The hidden values are found by the object name "secret", so a widget that is to appear with
    // this button must have that name.
    for (QWidget* w : pnlSummary->findChildren<QWidget*>(QStringLiteral("secret"))) w->show();
    btnShowValues->hide();
  });
  // Gives the controls their first enabled state; until a set is loaded the ticks are all there is
  // to go by.
  UpdateDependents();
}

// ---------------------------------------------------------------- loading

void TParamFrameEx::BringDatesWithinLoggers(TSetSource source, const std::string& name) {
  // A warning still held for the set before must not be told for this one.
  broughtIn_.reset();
  // The editors hold no stop past the longest record period either: a set
  // that lasts longer is told of as one with dates a logger cannot hold.
  std::vector<TDateBroughtIn> moved = params_->BringDatesWithinLoggers(LatestRecordStop, Now());
  if (moved.empty()) return;
  // The source and the name are kept with the dates, because the warning may be told later, when
  // the caller's values are gone.
  broughtIn_ = TDatesBroughtIn{std::move(moved), source, name};
  // While HoldDatesWarning is set the warning waits in broughtIn_ until someone calls
  // TellDatesBroughtIn.
  if (!HoldDatesWarning) TellDatesBroughtIn();
}

void TParamFrameEx::TellDatesBroughtIn() {
  if (!broughtIn_) return;
  // Taken out and cleared before the dialog opens. A modal dialog runs its own event loop, and a
  // second call from there finds nothing to tell.
  TDatesBroughtIn told = std::move(*broughtIn_);
  broughtIn_.reset();
  const TParametersEx9& p = *params_;
  // The dates are read again from the model, since loading the controls may have moved them after
  // they were brought in. Periods are counted from 1, so period 1 is Item(0); a period that is
  // gone by now keeps the date noted first.
  for (TDateBroughtIn& m : told.moved) {
    if (m.which == TLoggerDate::Start) m.now = p.Start();
    if (m.which == TLoggerDate::Stop) m.now = p.Stop();
    if (m.which == TLoggerDate::PeriodStop && m.period >= 1 && m.period <= p.GGVs().Count())
      m.now = p.GGVs().Item(m.period - 1)->GetStop();
  }
  // Start and stop both brought to the same last date (or a stop brought to
  // a past one) make a record period that Save and Load refuse.
  bool loadable = true;
  try {
    p.ValidateParams();
  } catch (const std::exception&) {
    loadable = false;
  }
  UserInteraction()->MessageDlg(DatesBroughtInText(told.moved, told.source, told.name, loadable),
                                TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, 0);
}

void TParamFrameEx::LoadFromDb(TTRDataDB& db, TSetSource source, const std::string& name) {
  params_->LoadFromDb(db);
  // Before PropagateParams, so that the date editors get dates within their own limits.
  BringDatesWithinLoggers(source, name);
  PropagateParams();
}

void TParamFrameEx::LoadFromFile(const std::string& fileName) {
  // The edit still in focus is finished first, so its value goes into the old set and cannot
  // overwrite the one being loaded.
  CommitFocus();
  broughtIn_.reset();
  params_->LoadFromFile(fileName);
  BringDatesWithinLoggers(TSetSource::File, fileName);
  // Loading runs the same switch sequence as a click, and its notes about tabs would make no sense
  // here. If reading the file throws, this line has not been reached and the flag is unchanged.
  ShowTabMsg = false;
  RememberDetails();
  UpdateBatteries = true;
  PropagateParams();
  ShowTabMsg = true;
}

void TParamFrameEx::LoadFromParameters(const TTRDeviceParams& p, TSetSource source) {
  params_->SetParameters(p);
  BringDatesWithinLoggers(source);
  PropagateParams();
}

void TParamFrameEx::LoadDefaults() {
  broughtIn_.reset();
  TParametersEx9 defaults;
  // The defaults are copied into the existing object, so the handlers bound to params_ go on
  // working with it.
  defaults.AssignTo(*params_);
  params_->Messages().Clear();
  PropagateParams();
}

// Without device details the values remembered before stay. PropagateParams compares the product
// number and may put both batteries back.
void TParamFrameEx::RememberDetails() {
  if (const auto& d = params_->DeviceDetails()) {
    ProdNo = d->GetDetail("PN");
    MainBatt = d->GetDetail("MB");
    SecBatt = d->GetDetail("SB");
  }
}

void TParamFrameEx::LoadFromStream(ByteSpan data, TSetSource source) {
  params_->LoadFromStream(data);
  BringDatesWithinLoggers(source);
  RememberDetails();
  // The batteries in the stream stand: PropagateParams must not replace them with the remembered
  // ones.
  UpdateBatteries = false;
  PropagateParams();
}

void TParamFrameEx::SaveToStream(Bytes& out) {
  // A value still being typed reaches the model only when its edit is left, and would be missing
  // from what is saved.
  CommitFocus();
  params_->SaveToStream(out);
}

void TParamFrameEx::SaveToFile(const std::string& fileName) {
  CommitFocus();
  params_->SaveToFile(fileName);
}

// Brings the whole set into the controls and corrects the set where the device cannot do what it
// asks. The order matters: device details and features come first, then availability, then the GSM
// and GPS tabs, and the sensor tabs last, because their twin boxes copy what the GSM and GPS tabs
// show by then.
void TParamFrameEx::PropagateParams() {
  loading_ = true;
  // The destructor ends the loading state however the method is left, also by an exception. A flag
  // left on would make a later tick of acceleration look like a loaded one.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{loading_};
  TParametersEx9& p = *params_;
  // Debug mode lets the user type an alarm server of their own.
  if (cbGSMNumber->isEditable() != DebugMode) cbGSMNumber->setEditable(DebugMode);
  // 1-2: device details and the power profile.
  if (const auto& d = p.DeviceDetails()) {
    for (const char* key : {"MBC", "MBU", "SBC", "SBU"}) d->GetDetailOrAdd(key, "0");
    // Details without a product number belong to no known device, so both counts are zeroed and
    // the remembered number is forgotten.
    if (d->GetDetail("PN").empty()) {
      ProdNo.clear();
      d->SetDetail("MBC", "0");
      d->SetDetail("SBC", "0");
    }
    // The same product as remembered: its batteries are put back. Another product keeps those in
    // its own details.
    if (UpdateBatteries && d->GetDetail("PN") == ProdNo) {
      d->SetDetail("MB", MainBatt);
      d->SetDetail("SB", SecBatt);
    }
    p.SetDeviceDetails(d);
  }
  // 3: what the device supports.
  p.SetBlueTooth(HasFeature("BLUETOOTH"));
  // The model gets its flags from the features. With no feature list known each of them is false.
  p.SetExtendedTemp(HasFeature("TEMP_DS620"));
  p.SetScanner(HasFeature("SCANNER"));
  p.SetExtendedTime(HasFeature("EXT_INTERVAL"));
  p.SetFlightModeSupport(HasFeature("FLIGHTMODE"));
  p.SetDVASupport(HasFeature("DVA"));
  // 4: interval encodings.
  for (TLLTimeSpanFrame* span : {tsfTemp, tsfRH, tsfAngle, tsfGPS, tsfPressure}) span->SetExtInterval(p.ExtendedTime());
  tsfRecDuration->SetExtInterval(true);
  // 5: record period.
  {
    // Choosing a page below would otherwise run StartPageChanged or StopPageChanged, and those
    // write the model while it is being shown.
    const QSignalBlocker blockStart(pcStart);
    const QSignalBlocker blockStop(pcStop);
    // Stopping after a duration and starting by button exclude each other, so each hides the
    // other's page. The two page handlers keep the same rule later on.
    SetTabShown(pcStart, 1, p.StopMode() != params::smStopAfterDuration);
    SetTabShown(pcStop, 1, p.StartMode() != params::smButton);
    // The editors show the model; their change handlers, which write the
    // model, wait until both show it.
    auto onStart = std::move(dtStart->OnChange);
    auto onStop = std::move(dtStop->OnChange);
    // Emptied by hand, because a moved-from std::function is valid but its content is not
    // specified; it might still call the handler.
    dtStart->OnChange = {};
    dtStop->OnChange = {};
    // The minimum a start page chosen earlier gave is not this set's: the
    // editors take any date a logger holds until this set's rules limit them.
    startFloor_ = kFirstLoggerDateTime;
    // The widest limits go in before the dates. With those of the set shown before, a valid date
    // of this set could be refused or moved.
    for (TDateTimeFrm* editor : {dtStart, dtStop}) {
      editor->SetMinDateTime(kFirstLoggerDateTime);
      editor->SetMaxDateTime(kLastLoggerDateTime);
    }
    dtStart->SetDateTime(p.Start());
    // The page index equals the start mode; the clamp keeps a value outside 0 to 2 on an existing
    // page.
    pcStart->setCurrentIndex(std::clamp(static_cast<int>(p.StartMode()), 0, 2));
    // The stop editor the set does not use shows a new set's record period
    // (for a change of the stop page), not the one of the set shown before.
    const int defaultDays = DefaultPeriodDays();
    // For a timed start on 1 March 2025 and 365 days the editor shows 1 March 2026. Any other
    // start counts from now.
    if (p.StopMode() != params::smTimestamp)
      dtStop->SetDateTime((p.StartMode() == params::smTimestamp ? p.Start() : Now()) + defaultDays);
    if (p.StopMode() != params::smStopAfterDuration) tsfRecDuration->SetDateTimeValue(defaultDays);
    if (p.StopMode() == params::smStopAfterDuration) {
      // In this mode the model's stop holds a length of time and not a date, so it goes to the
      // duration editor.
      tsfRecDuration->SetDateTimeValue(p.Stop());
      pcStop->setCurrentIndex(1);
    } else if (p.StopMode() == params::smTimestamp) {
      dtStop->SetDateTime(p.Stop());
      dtStop->SetMinDateTime(dtStart->DateTime());
      // Start and stop on the same moment make an empty record, so the stop moves on by the
      // default number of days. The model is written here because the editor's handler is still
      // taken out.
      if (p.StartMode() == params::smTimestamp && p.Start() == p.Stop()) {
        dtStop->SetDateTime(p.Start() + defaultDays);
        p.SetStop(dtStop->DateTime());
      }
      pcStop->setCurrentIndex(0);
    }
    // The handlers return before the limits are worked out below, so a date moved by a limit
    // reaches the model.
    dtStart->OnChange = std::move(onStart);
    dtStop->OnChange = std::move(onStop);
  }
  KeepRecordPeriodLimits();
  // 6: no GSM, no periods.
  if (!HasFeature("GSM")) EmptyGGV();
  // 7: availability.
  for (const auto& f : functions_) ApplyFeatureAvailability(f);
  // Unsupported functions have been told of once; loading another set stays quiet until the flag
  // is set again.
  ShowFuncMsg = false;
  // 8: the "Ignore" spins exist only for loggers without tilt.
  for (QWidget* w : ignoreRows_) w->setVisible(!HasFeature("TILT"));
  // Ticks a box and hands over the same sequence a click would run, so loaded and clicked
  // functions end in the same state.
  const auto tickBox = [this](QCheckBox* box, bool on) {
    SetChecked(box, on, [this, box] { box == cbGSMEnabled ? GSMClicked() : FunctionClicked(box); });
  };
  // 9: GSM.
  if (FrameEnabled(cbGSMEnabled)) {
    // The set's alarms, before the tick's handler makes the default period
    // (which sets the alarms from the still unticked boxes).
    const TFeatures alarms = p.GSMAlarms();
    tickBox(cbGSMEnabled, p.GSMEnabled());
    // Written back because the tick's handler may have replaced the alarms; the boxes are then set
    // from the same copy.
    p.SetGSMAlarms(alarms);
    for (const auto& s : sensors_) SetChecked(s.gsmTab, alarms.Contains(static_cast<TFeature>(s.feature)));
    const QString number = Q(p.GSMNumber());
    // An empty list gets the set's own number, so that it can be found and selected. A number
    // missing from a filled list gives -1, and further down the first entry then takes its place.
    if (cbGSMNumber->count() == 0 && !number.isEmpty()) cbGSMNumber->addItem(number);
    SetIndex(cbGSMNumber, cbGSMNumber->findText(number));
    if (cbGSMEnabled->isChecked()) {
      const auto& d = p.DeviceDetails();
      const QString apn = d ? Q(d->GetDetail("APN")) : QString();
      // Unlike in GSMClicked, an APN that is not in the list leaves nothing selected, and the
      // first match wins.
      int index = -1;
      for (int i = 0; i < cbAPN->count() && index < 0; ++i)
        if (cbAPN->DisplayText(cbAPN->itemText(i), TVEComboBoxDrawMode::dmValue) == apn) index = i;
      cbAPN->setCurrentIndex(index);
    }
  } else {
    p.SetGSMEnabled(false);
  }
  if (!cbGSMEnabled->isChecked()) {
    // Without GSM the set may hold neither alarms nor periods, whether the box was not ticked or
    // is not available.
    ClearLinks(cbGSMEnabled);
    if (p.GGVs().Count() > 0) EmptyGGV();
  }
  if (cbGSMEnabled->isChecked() && cbGSMNumber->currentIndex() < 0 && cbGSMNumber->count() > 0) {
    SetIndex(cbGSMNumber, 0);
    p.SetGSMNumber(cbGSMNumber->currentText().toStdString());
  }
  // 10: periods follow the interval encoding.
  for (int i = 0; i < p.GGVs().Count(); ++i) p.GGVs().Item(i)->SetExtInterval(p.ExtendedTime());
  RefreshPeriods(false);
  // 11: GPS.
  if (FrameEnabled(cbGPSEnabled)) {
    tickBox(cbGPSEnabled, p.GPS());
    tsfGPS->SetValue(p.GPSI());
    if (cbGPSEnabled->isChecked()) {
      SetChecked(cbGPSSpeed, p.GPSSpeed());
      // These boxes are the source for the boxes on the sensor tabs, which are set from them
      // further down.
      for (const auto& s : sensors_) SetChecked(s.gpsTab, p.GPSSensors().Contains(static_cast<TFeature>(s.feature)));
    }
  } else {
    p.SetGPS(false);
  }
  if (!cbGPSEnabled->isChecked()) ClearLinks(cbGPSEnabled);
  // 12: acceleration.
  const int iniV = FeatureInt("INIv");
  if (FrameEnabled(cbAccEnabled)) {
    tickBox(cbAccEnabled, p.Acc());
    // X shows the common level and time first; loggers with values per axis overwrite both below.
    SetText(edtAccLevelX, FloatText(p.AccAlarmLevel()));
    SetText(edtAccTimeX, QString::number(p.AccAlarmTime()));
    SetText(edtAccLimitX, FloatText(p.AccRegLimitX()));
    SetText(edtAccLimitY, FloatText(p.AccRegLimitY()));
    SetText(edtAccLimitZ, FloatText(p.AccRegLimitZ()));
    LblAccRes->setText(Q(p.AccResString()));
    // With INIv at 5 the time row shows but the Y and Z rows do not; from 7 on all of them show. A
    // missing INIv reads as 0 and hides them.
    for (QWidget* w : accTimeX_) w->setVisible(iniV > 4);
    for (QWidget* w : accYZRows_) w->setVisible(iniV > 6);
    if (iniV > 6) {
      SetText(edtAccLevelX, FloatText(p.AccAlarmLevelX()));
      SetText(edtAccLevelY, FloatText(p.AccAlarmLevelY()));
      SetText(edtAccLevelZ, FloatText(p.AccAlarmLevelZ()));
      SetText(edtAccTimeX, QString::number(p.AccAlarmTimeX()));
      SetText(edtAccTimeY, QString::number(p.AccAlarmTimeY()));
      SetText(edtAccTimeZ, QString::number(p.AccAlarmTimeZ()));
    }
    SetAdvOptVisible(p.DVASupport());
    SetChecked(chbDVA, p.DVAInUse() && p.DVASupport(), [this] {
      params_->SetDVAInUse(chbDVA->isChecked());
      editDVATriggLevel->setEnabled(chbDVA->isChecked());
      if (chbDVA->isChecked()) SetDVATriggDefault();
    });
    for (QWidget* w : dvaTrigg_) w->setVisible(iniV >= 10);
    if (iniV >= 10) {
      if (chbDVA->isChecked()) {
        // Two decimals and the user's decimal sign: 1.5 becomes 1.50 or 1,50.
        SetText(editDVATriggLevel, Q(LocalizeDecimalPoint(Fmt("%2.2f", p.DVATriggLevel()))));
      } else {
        // The default is worked out from the three level edits, so it has to come after they have
        // been filled.
        SetDVATriggDefault();
      }
    }
    if (cbAccEnabled->isChecked()) {
      SetChecked(cbAccAngle, p.AngleAcc());
      cbAccAngle->setEnabled(HasFeature("ANGLE"));
      // The GPS and GSM tabs were loaded above and decide; the boxes on this tab only copy them.
      SetChecked(cbAccGPS, cbGPSAcc->isChecked());
      SetChecked(cbAccGSM, cbGSMAcc->isChecked());
    }
  } else {
    p.SetAcc(false);
  }
  UpdateDependents();
  // False says that this is no click: the axis boxes take the axes of the set.
  AccDependents(false);
  if (!cbAccEnabled->isChecked()) ClearLinks(cbAccEnabled);
  // 13-18: the sensors.
  const auto links = [&](const TSensorLinks& s) {
    // A sensor that is on copies its two twin boxes from the other tabs; one that is off loses its
    // GPS and GSM links in the model as well.
    if (s.enabled->isChecked()) {
      SetChecked(s.storeGPS, s.gpsTab->isChecked());
      SetChecked(s.sendGSM, s.gsmTab->isChecked());
    } else {
      ClearLinks(s.enabled);
    }
  };
  const auto ignore = [](QSpinBox* spin, int count) {
    // With the signals blocked the spin is not marked as changed, and a mark from the set before
    // is cleared below. Leaving the spin untouched then writes nothing back.
    const QSignalBlocker block(spin);
    spin->setValue(AlarmRepetitions(count));
    spin->setProperty("userChanged", false);
  };
  if (FrameEnabled(cbTempEnabled)) {
    tickBox(cbTempEnabled, p.Temp());
    tsfTemp->SetValue(p.TempI());
    edtTempLow->SetAsFloat(p.TempLow());
    edtTempHigh->SetAsFloat(p.TempHigh());
    ignore(seTempAlarmInterval, p.TempAlarmInterval());
  } else {
    // A function the device lacks is also switched off in the model, so that it is not saved with
    // the set. The other sensors follow the same pattern.
    p.SetTemp(false);
  }
  links(sensors_[1]);
  if (FrameEnabled(cbTiltEnabled)) {
    SetChecked(cbTiltEnabled, p.Tilt());
    // The list has three entries for four levels: 0 gives entry 0, 2 gives 1, 3 gives 2, and level
    // 1 has no entry and shows no selection.
    const int index[] = {0, -1, 1, 2};
    SetIndex(cbTiltLevel, index[std::clamp(static_cast<int>(p.TiltLevel()), 0, 3)]);
  } else {
    p.SetTilt(false);
  }
  if (FrameEnabled(cbRhEnabled)) {
    tickBox(cbRhEnabled, p.Rh());
    tsfRH->SetValue(p.RhI());
    SetText(edtRhLow, FloatText(p.RhLow()));
    SetText(edtRhHigh, FloatText(p.RhHigh()));
    ignore(seRhAlarmInterval, p.RhAlarmInterval());
  } else {
    p.SetRh(false);
  }
  links(sensors_[2]);
  if (FrameEnabled(cbAngleEnabled)) {
    tickBox(cbAngleEnabled, p.Angle());
    tsfAngle->SetValue(p.AngleI());
    SetText(edtAngleX, QString::number(p.AngleX()));
    SetText(edtAngleY, QString::number(p.AngleY()));
    SetText(edtAngleZ, QString::number(p.AngleZ()));
    SetText(edtHorizonX, QString::number(p.AngleHorizonX()));
    SetText(edtHorizonY, QString::number(p.AngleHorizonY()));
    ignore(seAngleAlarmInterval, p.AngleAlarmInterval());
  } else {
    p.SetAngle(false);
  }
  links(sensors_[3]);
  // 16: user information.
  {
    // Text put in by loading is not typing, so the input timer must not start. The bold part is
    // marked further down, in ApplyUserInfoCapacity.
    const QSignalBlocker block(txtUserInformation);
    txtUserInformation->setPlainText(Q(p.UserData()));
  }
  // 17: external switch.
  if (FrameEnabled(cbExtSwitchEnabled)) {
    tickBox(cbExtSwitchEnabled, p.ExtSw());
    const int size = FeatureInt("UD_SIZE");
    userDataSize = size;
    // Set before the description, whose change handler reads this tag to work out the capacity.
    edtSwDesc->setProperty("tag", size);
    SetText(edtSwDesc, Q(p.ExtSwDesc()), [this] { SwDescChanged(); });
    ignore(seExtSwAlarmInterval, p.ExtSwAlarmInterval());
  } else {
    p.SetExtSw(false);
  }
  // Without an external switch the description is emptied, which leaves its room to the user
  // information. A read-only set still shows what it holds.
  if (!cbExtSwitchEnabled->isChecked() && !readOnly_) SetText(edtSwDesc, QString(), [this] { SwDescChanged(); });
  links(sensors_[4]);
  // Called after text, tag and description are all in place, since it measures all three.
  ApplyUserInfoCapacity();
  // 18: pressure.
  if (FrameEnabled(cbPressureEnabled)) {
    tickBox(cbPressureEnabled, p.Pressure());
    tsfPressure->SetValue(p.PressureI());
    edtPressureHigh->SetAsInteger(p.PressureHigh());
    edtPressureLow->SetAsInteger(p.PressureLow());
    editPressureTemp->SetAsFloat(p.PressureTemp());
    editPressureSlope->SetAsFloat(p.PressureFact());
    {
      const QSignalBlocker block(pcPressure);
      // A factor other than 0 means that the slope page is in use. The signals are blocked because
      // PressurePageChanged would write the factor and, for page 1, pull the focus to an edit.
      pcPressure->setCurrentIndex(p.PressureFact() != 0 ? 1 : 0);
    }
    ignore(sePressureAlarmInterval, p.PressureAlarmInterval());
  } else {
    p.SetPressure(false);
  }
  links(sensors_[5]);
  UpdateDependents();
  // 19: security.
  edtPasswd->setText(Q(p.Password()));
  // Shown from PARv 6 on; a device without that feature reads as 0 and gets no password edit.
  edtPasswd->setVisible(FeatureInt("PARv") > 5);
  lblPasswd->setVisible(FeatureInt("PARv") > 5);
  // 20.
  DrawPressureBand();
  // Last, when the model has taken all corrections made above.
  BuildSummary();
}

void TParamFrameEx::SetDVATriggDefault() {
  // The lowest of the three levels: 3, 2.5 and 4 give 2.50. Only the edit is filled here;
  // DVATriggExit takes the value to the model.
  const double level = std::min({edtAccLevelX->ToFloat(), edtAccLevelY->ToFloat(), edtAccLevelZ->ToFloat()});
  SetText(editDVATriggLevel, Q(LocalizeDecimalPoint(Fmt("%2.2f", level))));
}

// ---------------------------------------------------------------- corrections

void TParamFrameEx::AccLevelExit(TVEEdit* edit) {
  // Raises an acceleration value that is too low to the least the logger can work with. That
  // minimum comes from its range and its resolution, and a part that is not known counts as 0.
  const int maxG = FeatureInt("MaxG");
  double regLimit = 0;
  if (MinAccRegLimit) regLimit = MinAccRegLimit(static_cast<uint32_t>(maxG));
  double res = 0;
  if (const auto f = params_->Features(); f && f->GetHasFeature("AccRes")) res = f->GetFeatureAsFloat("AccRes");
  const double minimum = ClampAccLevel(regLimit, res);
  // A value equal to the minimum passes, and a disabled edit is left alone.
  if (!FrameEnabled(edit) || edit->ToFloat() >= minimum) return;
  const QString old = edit->text();
  edit->setText(FloatText(minimum));
  ReportChangedValue(edit, old, edit->text());
}

// Keeps low and high in order after one of them was entered. The value just entered wins and the
// other edit takes it: with humidity high at 40, a low of 60 sets the high edit to 60. Equal
// values are allowed.
void TParamFrameEx::KeepOrder(TVEEdit* other, bool lowEntered, int which) {
  bool wrong = false;
  if (which == 1) wrong = params_->TempLow() > params_->TempHigh();
  if (which == 2) wrong = params_->RhLow() > params_->RhHigh();
  if (which == 31) wrong = params_->PressureLow() > params_->PressureHigh();
  if (!wrong) return;
  const QString old = other->text();
  if (which == 1) {
    other->SetAsFloat(lowEntered ? params_->TempLow() : params_->TempHigh());
  } else if (which == 2) {
    other->SetAsInteger(lowEntered ? params_->RhLow() : params_->RhHigh());
  } else {
    other->SetAsInteger(lowEntered ? params_->PressureLow() : params_->PressureHigh());
  }
  ReportChangedValue(other, old, other->text());
}

void TParamFrameEx::ReportChangedValue(TVEEdit* edit, const QString& oldText, const QString& newText) {
  // When the user can see the edit, taking the focus there is enough and no message appears. As
  // the edit is entered, its own exit handler runs when it is left and writes the corrected value.
  if (isVisible() && edit->isVisible() && edit->isEnabled() && edit->focusPolicy() != Qt::NoFocus) {
    // The correction is shown where it happened: the edit takes the focus.
    const int tab = PageControl->indexOf(PageControl->currentWidget());
    for (int i = 0; i < kParamTabCount; ++i)
      if (tabPages_[i]->isAncestorOf(edit) && i != tab) PageControl->setCurrentIndex(i);
    edit->setFocus();
    return;
  }
  QString where, what;
  QGroupBox* group = nullptr;
  // Finds the nearest group box around the edit; its title and the tab's text name the place in
  // the message.
  for (QWidget* w = edit->parentWidget(); w && !group; w = w->parentWidget()) group = qobject_cast<QGroupBox*>(w);
  int tab = -1;
  for (int i = 0; i < kParamTabCount; ++i)
    if (tabPages_[i]->isAncestorOf(edit)) tab = i;
  if (group && tab >= 0) {
    where = PageControl->tabText(tab).remove(QLatin1Char('&')) + QLatin1Char(' ') + group->title();
    what = edit->objectName();
    // The label that has the edit as its buddy gives the name the user knows, without its shortcut
    // mark. Without such a label the object name stands in.
    for (QLabel* l : group->findChildren<QLabel*>())
      if (l->buddy() == edit) what = l->text().remove(QLatin1Char('&'));
  } else {
    where = edit->objectName();
    what = QStringLiteral("value");
  }
  const QString unit = edit->UnitLabel() ? edit->UnitLabel()->text() : QString();
  Info(Fmt(Tr("Invalid parameter value for %s.\r\nChanged %s from %s to %s %s."), where.toStdString(),
           what.toStdString(), oldText.toStdString(), newText.toStdString(), unit.toStdString()));
}

void TParamFrameEx::DVATriggExit() {
  double v = 0;
  // Text that is no number is reported and left in the edit for correction; the model keeps its
  // last value.
  if (!TryStrToFloatUser(editDVATriggLevel->text().toStdString(), v)) {
    Info(Fmt(Tr("'%s' is not a valid floating point value"), editDVATriggLevel->text().toStdString()));
    return;
  }
  const std::string text = LocalizeDecimalPoint(Fmt("%2.2f", v));
  double back = v;
  // The rounded text is read back so that the model holds just what is shown: 2.456 becomes 2.46
  // in both. If reading back fails, the value as typed is used.
  TryStrToFloatUser(text, back);
  params_->SetDVATriggLevel(back);
  SetText(editDVATriggLevel, Q(text));
}

// ---------------------------------------------------------------- user information

void TParamFrameEx::ApplyUserInfoCapacity() {
  // The longer the switch description, the less room there may be for the user information, so its
  // present length goes into the sum.
  const int desc = static_cast<int>(edtSwDesc->text().size());
  userInfoCapacity = UserInfoCapacity(edtSwDesc->property("tag").toInt(), desc);
  txtUserInformation->setProperty("tag", userInfoCapacity);
  // Skips the waiting tick, so that the call below marks the text at once.
  userInfoTicks_ = 1;
  UserInfoTick();
  lblSwDescNotice->setVisible(lblUserInfoNotice->isVisible() && edtSwDesc->hasFocus());
}

void TParamFrameEx::SwDescChanged() { ApplyUserInfoCapacity(); }

void TParamFrameEx::UserInfoTyped() {
  // Each key sets the count back. The timer is not started anew, so it runs on at its own pace
  // while the user types.
  userInfoTicks_ = 0;
  if (!UserInfoInputTimer->isActive()) UserInfoInputTimer->start();
}

void TParamFrameEx::UserInfoTick() {
  // The first tick after a key only counts; the second one marks the text. A key in between starts
  // the count again, so marking waits for a pause of at least one full interval.
  if (userInfoTicks_ == 0) {
    userInfoTicks_ = 1;
    return;
  }
  UserInfoInputTimer->stop();
  // Changing the format also counts as a change of the text. Unblocked, it would call
  // UserInfoTyped and start the timer again without end.
  const QSignalBlocker block(txtUserInformation);
  // The formatting works with a cursor of its own, and the user's cursor and selection are put
  // back at the end.
  QTextCursor keep = txtUserInformation->textCursor();
  const int length = static_cast<int>(txtUserInformation->toPlainText().size());
  QTextCursor c(txtUserInformation->document());
  QTextCharFormat bold, regular;
  bold.setFontWeight(QFont::Bold);
  regular.setFontWeight(QFont::Normal);
  c.select(QTextCursor::Document);
  c.setCharFormat(regular);
  // The logger keeps as many characters as the capacity says: those are bold.
  const int kept = std::min(length, userInfoCapacity);
  // With 120 characters and a capacity of 100, the first 100 become bold, the last 20 stay regular
  // and the notice appears.
  c.setPosition(0);
  c.setPosition(kept, QTextCursor::KeepAnchor);
  c.setCharFormat(bold);
  lblUserInfoNotice->setVisible(length > userInfoCapacity);
  txtUserInformation->setTextCursor(keep);
}

// ---------------------------------------------------------------- record period

void TParamFrameEx::StartPageChanged(int index) {
  TParametersEx9& p = *params_;
  // The mode is taken from the page's tag and not from its index.
  const int mode = pcStart->widget(index)->property("tag").toInt();
  p.SetStartMode(static_cast<params::TINI_RecordPeriodMode>(mode));
  SetTabShown(pcStop, 1, mode != params::smButton);
  if (p.Start() < kEarliestStart) p.SetStart(Now());
  dtStart->SetDateTime(p.Start());
  // For a timed start, the date now shown becomes the earliest the user can choose; any other mode
  // lifts that floor. It is set after the editor has its date and before the limits, which use it.
  startFloor_ = mode == params::smTimestamp ? dtStart->DateTime() : kFirstLoggerDateTime;
  KeepRecordPeriodLimits();
  DoUpdBat();
}

void TParamFrameEx::StopPageChanged(int index) {
  TParametersEx9& p = *params_;
  const int mode = pcStop->widget(index)->property("tag").toInt();
  p.ChangeStopMode(static_cast<params::TINI_RecordPeriodMode>(mode), Now());
  SetTabShown(pcStart, 1, mode != params::smStopAfterDuration);
  if (mode == params::smTimestamp) {
    // A stop can lie neither in the past nor before a timed start. With a start set for tomorrow
    // at 08:00 that moment is the lower limit; for other start modes it is the present time.
    const TDateTime lower = p.StartMode() != params::smTimestamp ? Now() : std::max(p.Start(), Now());
    dtStop->SetMinDateTime(lower);
    if (dtStop->DateTime() < lower) dtStop->SetDateTime(Now());
    // The limits may still move the date in the editor, so they come before OnStopChange, which
    // takes that date to the model.
    KeepRecordPeriodLimits();
    OnStopChange();
  } else if (mode == params::smStopAfterDuration) {
    OnRecDurationChange();
    // The start's earliest follows: a record that lasts a duration may start
    // at any date.
    KeepRecordPeriodLimits();
  }
  DoUpdBat();
}

void TParamFrameEx::OnStartChange() {
  TParametersEx9& p = *params_;
  // The model gets the new start first, since the lower limit of the stop editor is read from it
  // below.
  p.SetStart(dtStart->DateTime());
  // A start moved past the stop takes the stop with it: a start on the 10th with a stop on the 5th
  // sets the stop to the 10th. A record that stops after a duration has no stop date to move.
  if (p.StopMode() == params::smTimestamp && dtStart->DateTime() > dtStop->DateTime())
    dtStop->SetDateTime(dtStart->DateTime());
  // The stop editor keeps no stop before the start, also while the record
  // stops after a duration: its limits stay in order, and the date it shows
  // when the stop page changes back is one of this start.
  dtStop->SetMinDateTime(p.Start());
  KeepRecordPeriodLimits();
  DoUpdBat();
}

void TParamFrameEx::OnStopChange() {
  TParametersEx9& p = *params_;
  // The stop editor refuses a stop the record period does not allow, and
  // says why under it.  While the record stops after a duration the stop
  // editor holds no stop of the set: a limit that moves it (a start moved)
  // must not make its date the duration.
  if (p.StopMode() == params::smTimestamp) p.SetStop(dtStop->DateTime());
  KeepRecordPeriodLimits();
  DoUpdBat();
}

void TParamFrameEx::KeepRecordPeriodLimits() {
  // Setting a limit may move an editor's date, and its change handler comes back here. The flag
  // ends that second round, and the first one finishes with both limits set.
  if (keepingLimits_) return;
  keepingLimits_ = true;
  TParametersEx9& p = *params_;
  const bool timedStart = p.StartMode() == params::smTimestamp;
  // The latest stop is counted from the start date if there is one, otherwise from now.
  dtStop->SetMaxDateTime(LatestRecordStop(timedStart ? dtStart->DateTime() : Now()));
  // The stop limits the start only when both are dates; otherwise any start a logger holds is
  // allowed.
  const TDateTime earliest =
      timedStart && p.StopMode() == params::smTimestamp ? EarliestRecordStart(dtStop->DateTime()) : kFirstLoggerDateTime;
  dtStart->SetMinDateTime(std::max(startFloor_, earliest));
  // Both dates are read back from the editors, because the new limits may have moved them.
  if (p.StopMode() == params::smTimestamp) p.SetStop(dtStop->DateTime());
  if (timedStart) p.SetStart(dtStart->DateTime());
  keepingLimits_ = false;
}

void TParamFrameEx::OnRecDurationChange() {
  // On the other stop page the model's stop is a date, which a duration must not overwrite.
  if (pcStop->currentIndex() != 1) return;
  params_->SetStop(tsfRecDuration->DateTimeValue());
  DoUpdBat();
}

void TParamFrameEx::PressurePageChanged(int index) {
  if (index == 0) {
    // Factor 0 marks the page without a slope. Coming back to the other page takes the slope from
    // its edit, which still has it.
    params_->SetPressureFact(0);
    return;
  }
  params_->SetPressureFact(editPressureSlope->AsFloat());
  editPressureTemp->setFocus();
  DrawPressureBand();
}

// Built from the model and not from the boxes, one bit for each feature number. Temperature and
// GPS alone give 2 + 32 = 34.
uint32_t TParamFrameEx::EnabledSensorMask() const {
  const TParametersEx9& p = *params_;
  uint32_t m = 0;
  const std::pair<bool, int> bits[] = {{p.Acc(), 0},        {p.Temp(), 1},  {p.Rh(), 2},
                                       {p.Tilt(), 3},       {p.Angle(), 4}, {p.GPS(), 5},
                                       {p.GSMEnabled(), 6}, {p.ExtSw(), 7}, {p.Pressure(), 31}};
  // The shifted 1 is unsigned because pressure uses bit 31, which a signed 32-bit 1 has no room
  // for as a positive value.
  for (auto [on, bit] : bits)
    if (on) m |= 1u << bit;
  return m;
}

}  // namespace tavrilon
