// Linked settings: availability of the functions, read-only mode, dependent
// controls, switching functions on and off, the period guard, twin boxes and
// the GSM switch.
#include <QChartView>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>

#include "app/options/apn_list.h"
#include "app/params/param_frame_ex.h"
#include "foundation/config/ini_file.h"
#include "foundation/ve_code_set.h"

namespace tavrilon {

namespace {

std::string Tr(const char* text) { return QCoreApplication::translate("TParamFrameEx", text).toStdString(); }

// Gives the untranslated source text; FunctionClicked and GSMClicked pass it through Tr. The cases
// are the feature numbers that the sensor table also uses, so a new function needs its number here
// as well.
const char* SwitchOffMessage(int feature) {
  switch (feature) {
    case 0:
      return "Acceleration will be deactivated on tabs:\n\rAcc, GPS, GSM";
    case 1:
      return "Temperature will be deactivated on tabs:\n\rTemp, GPS, GSM";
    case 2:
      return "Humidity will be deactivated on tabs:\n\rHumidity, GPS, GSM";
    case 4:
      return "Angle will be deactivated on tabs:\n\rAngle, GPS, GSM";
    case 5:
      return "GPS will be deactivated on tabs:\n\rGPS, Acc, Temp, Humidity, Angle, Ext.Sw, Pressure";
    case 6:
      return "GSM will be deactivated on tabs:\n\rGSM, Acc, Temp, Humidity, Angle, Ext.Sw, Pressure";
    case 7:
      return "External Switch will be deactivated on tabs:\n\rExt.Sw., GPS, GSM";
    case 31:
      return "Pressure will be deactivated on tabs:\n\rPressure, GPS, GSM";
    default:
      return "";
  }
}

// The guard slot of a function's switch: angle and pressure only.
std::optional<int> SwitchGuardSlot(int feature) {
  // The slot indexes FuncStates in GuardRefuses. With nullopt the period check gets no state at
  // all, which is not the same as state 0.
  if (feature == 4) return 4;
  if (feature == 31) return 8;
  return std::nullopt;
}

}  // namespace

// One control may have several handlers. They run in the order they were registered, and
// LeaveAllControls walks the same list in the same order.
void TParamFrameEx::OnExit(QWidget* w, std::function<void()> handler) {
  w->installEventFilter(this);
  exits_.emplace_back(w, std::move(handler));
}

// Each handler has its own try block: a failing one is told to the user, the later ones still run,
// and no exception gets out into Qt's event delivery.
void TParamFrameEx::RunExitHandlers(QObject* control) {
  for (auto& [w, handler] : exits_) {
    if (w != control) continue;
    try {
      handler();
    } catch (const std::exception& e) {
      Info(e.what());
    }
  }
}

bool TParamFrameEx::eventFilter(QObject* watched, QEvent* event) {
  // Enter ends a number's edit as leaving it does: what follows the number
  // (the other level of a pair, a correction) follows it at once.
  if (event->type() == QEvent::KeyPress && qobject_cast<TVEEdit*>(watched)) {
    // The key is not consumed and the focus stays, so the same handlers run once more when the
    // edit is left. They must bear being run twice on one value.
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) RunExitHandlers(watched);
  }
  // Only a control with exit handlers becomes the entered one; a FocusOut without such an entry
  // before it is ignored.
  if (event->type() == QEvent::FocusIn) {
    for (auto& [w, handler] : exits_)
      if (w == watched) entered_ = watched;
  }
  if (event->type() == QEvent::FocusOut && watched == entered_) {
    // Cleared before the handlers run. A handler may open a message, which moves the focus, or
    // give the focus back to this control; clearing afterwards would wipe out that new entry and
    // its exit would be lost.
    entered_ = nullptr;
    RunExitHandlers(watched);
  }
  // The graph is tested for null because the filter also receives events while there is no graph.
  // The release is consumed once the enlarged band has been shown.
  if (PressureGraph && watched == PressureGraph->viewport() && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    ShowEnlargedBand();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TParamFrameEx::LeaveAllControls() {
  // Only what a user can reach: enabled, and not hidden within its tab.
  const auto reachable = [this](QWidget* w) {
    if (!w->isEnabled()) return false;
    // Walks up from the control to its tab page. The page is recognised before isHidden is asked,
    // because a tab widget hides the pages that are not in front, and controls on those still
    // count as reachable. A control outside the pages ends at PageControl or at the top and counts
    // as reachable too.
    for (QWidget* p = w; p && p != PageControl; p = p->parentWidget()) {
      bool page = false;
      for (QWidget* t : tabPages_) page = page || t == p;
      if (page) return true;
      if (p->isHidden()) return false;
    }
    return true;
  };
  // Unlike RunExitHandlers, nothing is caught here: the first handler that throws ends the round
  // and the caller gets the exception.
  for (auto& [w, handler] : exits_)
    if (reachable(static_cast<QWidget*>(w))) handler();
  // The time span frames carry their exit in OnEditExit and not in exits_, so they are run
  // separately.
  for (TLLTimeSpanFrame* span : {tsfTemp, tsfRH, tsfAngle, tsfGPS, tsfPressure})
    if (span->OnEditExit && reachable(span->HoursEdit())) span->OnEditExit(span->HoursEdit());
}

void TParamFrameEx::CommitFocus() { CommitFocusedControl(this); }

// The pointer leads into sensors_ and holds only while that table is not filled anew. A box that
// heads no sensor, such as GPS or GSM, gives nullptr.
const TSensorLinks* TParamFrameEx::SensorOf(QCheckBox* enabled) const {
  for (const auto& s : sensors_)
    if (s.enabled == enabled) return &s;
  return nullptr;
}

const TParamFunction* TParamFrameEx::FunctionOf(QCheckBox* box) const {
  for (const auto& f : functions_)
    if (f.box == box) return &f;
  return nullptr;
}

// Without a feature list, as with no device known, every feature counts as missing.
bool TParamFrameEx::HasFeature(const char* key) const {
  const auto f = params_->Features();
  return f && f->GetHasFeature(key);
}

// A missing list, a missing key and a value that is no integer all give 0, so that version tests
// such as PARv > 5 simply fail.
int TParamFrameEx::FeatureInt(const char* key) const {
  const auto f = params_->Features();
  if (!f || !f->GetHasFeature(key)) return 0;
  try {
    return f->GetFeatureAsInteger(key);
  } catch (const std::exception&) {
    return 0;
  }
}

// ---------------------------------------------------------------- availability

void TParamFrameEx::ApplyFeatureAvailability(const TParamFunction& f) {
  // 0 means the device has the function, 2 that it lacks it. GuardRefuses hands this state to the
  // period check.
  int state = 0;
  if (!HasFeature(f.key)) {
    f.box->setText(tr("Not available for selected device"));
    const std::string caption = FeatureCaption(f.feature);
    // Told only when the set has the function ticked, and PropagateParams clears ShowFuncMsg after
    // its round.
    if (ShowFuncMsg && f.box->isChecked() && caption != "??")
      Info(caption + Tr(" is not supported by selected device and can not be used"));
    f.box->setEnabled(false);
    state = 2;
  } else {
    f.box->setEnabled(true);
    // The read-only caption is left alone, since SetIsReadOnly recognises the boxes it has to
    // change back by that text.
    if (f.box->text() != tr("Enabled (Read only)")) f.box->setText(tr("Enabled"));
  }
  FuncStates[static_cast<size_t>(f.slot)] = state;
  if (!FrameEnabled(f.box) && f.box->isChecked()) {
    // Unticked as a user's click would, so that the switch-off sequence runs.
    f.box->setEnabled(true);
    // The box is enabled for this moment because FunctionClicked asks the guard only for an
    // enabled box. Tilt has no click handler, so it is just unticked.
    SetChecked(f.box, false, [&] {
      if (f.box == cbGSMEnabled) {
        GSMClicked();
      } else if (f.box != cbTiltEnabled) {
        FunctionClicked(f.box);
      }
    });
    f.box->setEnabled(false);
  }
}

void TParamFrameEx::SetIsReadOnly(bool on) {
  // The flag also keeps FunctionClicked and GSMClicked from calling ClearLinks, so a set that is
  // only looked at keeps its GPS and GSM links.
  readOnly_ = on;
  for (int t :
       {tabRecord, tabAcc, tabTemp, tabRh, tabAngle, tabGPS, tabGSM, tabUserInfo, tabExtSw, tabPressure, tabSecurity})
    tabPages_[t]->setEnabled(!on);
  for (QCheckBox* b : {cbAccEnabled, cbTempEnabled, cbRhEnabled, cbAngleEnabled, cbGPSEnabled, cbGSMEnabled,
                       cbExtSwitchEnabled, cbPressureEnabled}) {
    // Only the two "Enabled" captions are exchanged; the text of an unavailable function stays as
    // it is.
    if (on && b->text() == tr("Enabled")) b->setText(tr("Enabled (Read only)"));
    if (!on && b->text() == tr("Enabled (Read only)")) b->setText(tr("Enabled"));
  }
}

// ---------------------------------------------------------------- dependents

void TParamFrameEx::UpdateDependents() {
  // Works from the ticks alone, so it can follow any change of them. Both boxes of a twin pair
  // need the sensor and the carrier: with temperature and GPS on and GSM off, the two GPS boxes
  // are enabled and the two GSM boxes are not.
  const bool gps = cbGPSEnabled->isChecked();
  const bool gsm = cbGSMEnabled->isChecked();
  for (const auto& s : sensors_) {
    const bool on = s.enabled->isChecked();
    for (QWidget* g : s.groups) g->setEnabled(on);
    s.storeGPS->setEnabled(on && gps);
    s.gpsTab->setEnabled(on && gps);
    s.sendGSM->setEnabled(on && gsm);
    s.gsmTab->setEnabled(on && gsm);
  }
  cbAccAngle->setEnabled(cbAccEnabled->isChecked() && HasFeature("ANGLE"));
  chbDVA->setEnabled(cbAccEnabled->isChecked());
  editDVATriggLevel->setEnabled(cbAccEnabled->isChecked() && chbDVA->isChecked());
  findChild<QGroupBox*>(QStringLiteral("gbIntervalGPS"))->setEnabled(gps);
  cbGPSSpeed->setEnabled(gps);
  cbGSMNumber->setEnabled(gsm);
  gbGSMSensors->setEnabled(gsm);
  UpdatePeriodActions();
}

void TParamFrameEx::AccDependents(bool switchedOn) {
  // Three cases: off, switched on by the user, and loaded. When it is off the axis boxes are
  // emptied, but the axes in the model are not written.
  const bool on = cbAccEnabled->isChecked();
  const auto axes = params_->AccAxes();
  if (!on) {
    for (QCheckBox* b : {cbAccX, cbAccY, cbAccZ}) SetChecked(b, false);
    SetChecked(chbDVA, false, [this] {
      params_->SetDVAInUse(false);
      editDVATriggLevel->setEnabled(false);
    });
  } else if (switchedOn) {
    // Switched on by the user: all three axes, and the model follows.
    for (QCheckBox* b : {cbAccX, cbAccY, cbAccZ}) SetChecked(b, true);
    params_->SetAccAxes(params::Xaxis | params::Yaxis | params::Zaxis);
  } else {
    // Loaded: the boxes show the axes the logger will get.
    SetChecked(cbAccX, axes.testFlag(params::Xaxis));
    SetChecked(cbAccY, axes.testFlag(params::Yaxis));
    SetChecked(cbAccZ, axes.testFlag(params::Zaxis));
  }
  SetChecked(cbAccAngle, on && params_->AngleAcc() && HasFeature("ANGLE"));
}

void TParamFrameEx::ClearLinks(QCheckBox* box) {
  // The boxes are unticked and the model drops what they stood for.
  TFeatures gps = params_->GPSSensors();
  TFeatures gsm = params_->GSMAlarms();
  for (const auto& s : sensors_) {
    const auto f = static_cast<TFeature>(s.feature);
    // A sensor's own box drops that sensor from both sets, while the GPS or GSM box drops each
    // sensor from its one set. Unticking temperature takes feature 1 out of both; unticking GPS
    // leaves the alarms as they were.
    const bool all = box == s.enabled;
    if (all || box == cbGPSEnabled) {
      SetChecked(s.gpsTab, false);
      SetChecked(s.storeGPS, false);
      gps.Exclude(f);
    }
    if (all || box == cbGSMEnabled) {
      SetChecked(s.gsmTab, false);
      SetChecked(s.sendGSM, false);
      gsm.Exclude(f);
    }
  }
  params_->SetGPSSensors(gps);
  params_->SetGSMAlarms(gsm);
  if (box == cbGPSEnabled) {
    SetChecked(cbGPSSpeed, false);
    params_->SetGPSSpeed(false);
  }
  if (box == cbAccEnabled) {
    SetChecked(cbAccAngle, false);
    params_->SetAngleAcc(false);
  }
}

// ---------------------------------------------------------------- switches

bool TParamFrameEx::GuardRefuses(int feature, std::optional<int> slot) {
  // Asks whether a scheduled period still uses the function. The check may change the periods, so
  // times and table are brought up to date before any message is shown. True means the function
  // must stay on, and the caller has to tick its box again.
  std::optional<int> state;
  if (slot) state = FuncStates[static_cast<size_t>(*slot)];
  const TGGVUse use = CheckGGVUse(params_->GGVs(), feature, state, ShowTabMsg);
  if (use.modified) {
    params_->SetIsModified(true);
    params_->RebuildGGVTimes();
    RefreshPeriods(false);
  }
  if (!use.message.empty()) Info(use.message);
  return use.used;
}

void TParamFrameEx::FunctionClicked(QCheckBox* box) {
  const TParamFunction* f = FunctionOf(box);
  if (!f) return;
  // The guard comes before any other step, so a refused switch-off leaves dependents, links and
  // the function's own setting untouched.
  if (FrameEnabled(box) && !box->isChecked()) {
    if (GuardRefuses(f->feature, SwitchGuardSlot(f->feature))) {
      // The box goes back on without running the switch sequence again.
      SetChecked(box, true);
      return;
    }
    if (ShowTabMsg) Info(Tr(SwitchOffMessage(f->feature)));
  }
  if (!FrameEnabled(box)) SetChecked(box, false);
  UpdateDependents();
  // While a set is loaded the axes come from the model; only a tick by the user selects all three.
  if (box == cbAccEnabled) AccDependents(!loading_ && box->isChecked());
  if (!box->isChecked() && !readOnly_) ClearLinks(box);
  // A click does not leave the box, so the model is written here and does not wait for the exit.
  FunctionExit(box);
  DoUpdBat();
}

void TParamFrameEx::FunctionExit(QCheckBox* box) {
  // A disabled box counts as off even when it still shows a tick.
  const bool on = FrameEnabled(box) && box->isChecked();
  if (box == cbAccEnabled) params_->SetAcc(on);
  if (box == cbTempEnabled) params_->SetTemp(on);
  if (box == cbRhEnabled) params_->SetRh(on);
  if (box == cbAngleEnabled) params_->SetAngle(on);
  if (box == cbGPSEnabled) params_->SetGPS(on);
  if (box == cbPressureEnabled) {
    params_->SetPressure(on);
    if (on) DrawPressureBand();
  }
  if (box == cbExtSwitchEnabled) params_->SetExtSw(on);
  if (box == cbTiltEnabled) params_->SetTilt(box->isChecked());
}

void TParamFrameEx::LinkClicked(const TTwinLink& link) {
  // Keeps two boxes for one setting alike, one on the sensor's tab and one on the GPS or GSM tab.
  // It writes no model itself: the exit of either box sets the same bit.
  if (!link.gate->isChecked()) return;
  if (!Ticked(link.clicked)) {
    if (link.guard && GuardRefuses(link.guard->first, link.guard->second)) {
      SetChecked(link.clicked, true);
      return;
    }
    if (ShowTabMsg && Ticked(link.twin))
      Info(Tr(link.first) + Tr(" will be deactivated on tab:\n\r") + Tr(link.second));
  }
  // The twin is ticked only if its condition box is ticked as well. Setting it from code emits no
  // clicked signal, so the two boxes do not answer each other.
  SetChecked(link.twin, Ticked(link.clicked) && link.condition->isChecked());
}

void TParamFrameEx::SensorBoxExit(QCheckBox* box, bool gps) {
  // The tag holds the feature's bit number. A box without a tag would read as 0, a valid number,
  // so every box bound to this handler needs one.
  const int ordinal = box->property("tag").toInt();
  if (ordinal < 0 || ordinal > 31) return;
  TFeatures bits = gps ? params_->GPSSensors() : params_->GSMAlarms();
  const auto f = static_cast<TFeature>(ordinal);
  if (FrameEnabled(box) && Ticked(box)) {
    bits.Include(f);
  } else {
    bits.Exclude(f);
  }
  gps ? params_->SetGPSSensors(bits) : params_->SetGSMAlarms(bits);
}

void TParamFrameEx::GraySensorGroup(QGroupBox* group) {
  // The group's and the boxes' own switch (set by setEnabled), whatever the
  // tab around them says.
  const bool groupOn = !group->testAttribute(Qt::WA_ForceDisabled);
  // Direct children only, the same choice as in BindHandlers, where these boxes get their handler
  // that ends the grey state.
  for (QCheckBox* box : group->findChildren<QCheckBox*>(QString(), Qt::FindDirectChildrenOnly)) {
    const Qt::CheckState state = box->checkState();
    const TTick tick = state == Qt::Checked          ? TTick::Ticked
                       : state == Qt::PartiallyChecked ? TTick::Grayed
                                                       : TTick::Unticked;
    const TTick next = GrayedTick(groupOn, !box->testAttribute(Qt::WA_ForceDisabled), tick);
    if (next == tick) continue;
    // A tick set from code does not count as a click, so the links are run by hand to let the twin
    // follow.
    const auto clicked = [this, box] {
      for (const TTwinLink& link : links_)
        if (link.clicked == box) LinkClicked(link);
    };
    if (next == TTick::Ticked) {
      SetChecked(box, true, clicked);
    } else {
      {
        const QSignalBlocker block(box);
        // Setting the partial state also makes the box tristate; the stateChanged handler from
        // BindHandlers ends that once the box has another state.
        box->setCheckState(Qt::PartiallyChecked);
      }
      clicked();
    }
  }
}

void TParamFrameEx::StoreBoxExit(QCheckBox* box, bool gps) {
  for (const auto& s : sensors_) {
    if (s.storeGPS != box && s.sendGSM != box) continue;
    // The whole set is read, one bit changed and the set written back, so the other sensors keep
    // theirs.
    TFeatures bits = gps ? params_->GPSSensors() : params_->GSMAlarms();
    const auto f = static_cast<TFeature>(s.feature);
    box->isChecked() ? bits.Include(f) : bits.Exclude(f);
    gps ? params_->SetGPSSensors(bits) : params_->SetGSMAlarms(bits);
  }
}

void TParamFrameEx::LoadAPNList() {
  cbAPN->clear();
  try {
    TVEIniFile ini(SettingsIniPath());
    // The shown text is name and value joined by "=", and the value is what GSMClicked compares
    // with the device's APN. If reading fails the error is shown and the list keeps what it has by
    // then.
    for (const TApnEntry& e : ReadApnList(ini)) cbAPN->addItem(QString::fromStdString(e.name + "=" + e.apn), QString::fromStdString(e.apn));
  } catch (const std::exception& e) {
    Info(e.what());
  }
  if (cbAPN->count() > 0) cbAPN->setCurrentIndex(0);
}

void TParamFrameEx::GSMClicked() {
  if (FrameEnabled(cbGSMEnabled)) {
    if (!cbGSMEnabled->isChecked()) {
      // GSM cannot go off while a period has an alarm. The box is ticked again before the message,
      // so it already shows the true state behind it.
      if (CheckGGVUse(params_->GGVs(), kAnyAlarm, std::nullopt, false).used) {
        SetChecked(cbGSMEnabled, true);
        Info(Tr("There are active Scheduled Alarms that need to be removed before deactivating GSM"));
        return;
      }
      if (ShowTabMsg) Info(Tr(SwitchOffMessage(6)));
      EmptyGGV();
    }
    cbAPN->setEnabled(cbGSMEnabled->isChecked());
    if (FrameEnabled(cbAPN)) {
      LoadAPNList();
      if (cbAPN->count() > 0) {
        const auto details = params_->DeviceDetails();
        const QString apn = details ? QString::fromStdString(details->GetDetail("APN")) : QString();
        // Entry 0 stays selected when the device's APN is not in the list; with equal entries the
        // last one wins.
        int index = 0;
        for (int i = 0; i < cbAPN->count(); ++i)
          if (cbAPN->DisplayText(cbAPN->itemText(i), TVEComboBoxDrawMode::dmValue) == apn) index = i;
        cbAPN->setCurrentIndex(index);
      }
    }
    // GSM that is on needs at least one period, so an empty list gets the default one.
    if (cbGSMEnabled->isChecked() && params_->GGVs().Count() == 0) AddDefaultGGV();
  } else {
    SetChecked(cbGSMEnabled, false);
    cbAPN->setEnabled(false);
  }
  // A GSM set must name a number: with none selected the first is taken and written to the model
  // at once.
  if (cbGSMEnabled->isChecked() && cbGSMNumber->currentIndex() < 0 && cbGSMNumber->count() > 0) {
    SetIndex(cbGSMNumber, 0);
    params_->SetGSMNumber(cbGSMNumber->currentText().toStdString());
  }
  UpdateDependents();
  if (!cbGSMEnabled->isChecked() && !readOnly_) ClearLinks(cbGSMEnabled);
  params_->SetGSMEnabled(FrameEnabled(cbGSMEnabled) && cbGSMEnabled->isChecked());
  DoUpdBat();
}

void TParamFrameEx::GSMExit() {
  const bool on = FrameEnabled(cbGSMEnabled) && cbGSMEnabled->isChecked();
  params_->SetGSMEnabled(on);
  // The password edit is locked, greyed and emptied while GSM is on, and can be typed in again
  // once it is off.
  edtPasswd->setReadOnly(on);
  QPalette pal = edtPasswd->palette();
  pal.setColor(QPalette::Base, on ? QColor(128, 128, 128) : QColor(255, 255, 255));
  edtPasswd->setPalette(pal);
  if (on) edtPasswd->clear();
}

}  // namespace tavrilon
