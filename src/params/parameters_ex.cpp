#include "params/parameters_ex.h"

#include <QCoreApplication>

#include <cmath>
#include <limits>
#include <vector>

#include "foundation/dos_date_range.h"
#include "foundation/format.h"
#include "foundation/settings_registry.h"
#include "params/tr_device_details.h"

namespace tavrilon {

namespace {

constexpr char kParametersKey[] = "\\Properties\\Parameters";
constexpr char kDefaultPeriodName[] = "DefaultRecordPeriodDuration";
constexpr int kDefaultPeriodDays = 365;

// Days of the record period of new parameters.  A value stored with another
// type is replaced by the default.
int DefaultRecordPeriodDuration() {
  int32_t days = kDefaultPeriodDays;
  std::shared_ptr<TTRRegistry> reg = SettingsRegistry();
  if (!reg) return days;
  try {
    reg->GetSettings(kDefaultPeriodName, days, kParametersKey);
  } catch (const Exception&) {
    days = kDefaultPeriodDays;
    reg->SetSettings(kDefaultPeriodName, static_cast<int32_t>(kDefaultPeriodDays), kParametersKey);
  }
  return days;
}

// How far short of the record stop an item may end and still end there: the
// rounding of the sums of durations a parameter file keeps, far below the
// logger's second.
TDateTime StopRounding(TDateTime stop) {
  return std::max(0.001 / kSecondsPerDay,
                  16 * std::numeric_limits<double>::epsilon() * std::abs(stop));
}

// The details of a new parameter set: the fully featured logger.
TRDeviceDetailsPtr DefaultDeviceDetails() {
  TRDeviceDetailsPtr d = NewDeviceDetails();
  if (!d) return d;
  d->SetDetail(kDetName, "TQ52v2 GSM/GPS");
  d->SetSerialNumber(0);
  d->SetLastSeen(Now());
  TRDeviceFeaturesPtr f = d->GetFeatures();
  if (f) {
    f->AddFeatures({kFeatACC, kFeatTEMP, kFeatRH, kFeatPRESSURE, kFeatANGLE, kFeatGPS, kFeatGSM,
                    kFeatEXTSW, kFeatEXT_INTERVAL, kFeatBLUETOOTH, kFeatSCANNER, kFeatTEMP_DS620,
                    kFeatFLIGHTMODE, kFeatDVA});
    f->SetFeatureAsFloat(kFeatMaxG, 2.5);
  }
  return d;
}

}  // namespace

TParametersEx::TParametersEx(QObject* parent)
    : QObject(parent), fGGVs(TGGVCollection::Of<TGGVItem>()) {
  int days = DefaultRecordPeriodDuration();
  TDateTime now = Now();
  SetStart(now);
  SetStop(now + days);
  SetDeviceDetails(DefaultDeviceDetails());
  fIsModified = false;
  fRhHigh = 100;
  fRhAlarmInterval = 21600;
  fDVASupport = false;
  fDVAInUse = false;
  fDVATriggLevel = 0.5;
}

TParametersEx::~TParametersEx() = default;

void TParametersEx::SetStartMode(Mode v) {
  if (v == fStartMode) return;
  SetIsModified(true);
  fStartMode = v;
  fStopModeBase = 0;
  if (v != params::smTimestamp)
    SetStart(0);
  else if (fStart == 0)
    SetStart(Now());
  // The first period starts at the new start: a date, or T+0.
  RebuildGGVTimes();
}

void TParametersEx::SetStart(TDateTime v) {
  if (v == fStart) return;
  SetIsModified(true);
  fStart = v;
  RebuildGGVTimes();
}

void TParametersEx::SetStop(TDateTime v) {
  if (v == fStop) return;
  SetIsModified(true);
  fStop = v;
  RebuildGGVTimes();
}

void TParametersEx::SetGGVs(std::unique_ptr<TGGVCollection> c) {
  if (!c || c == fGGVs) return;
  SetIsModified(true);
  fGGVs = std::move(c);
}

double TParametersEx::StoredAccAlarmLevel(int axis) const {
  return axis == 0 ? fAccAlarmLevelX : axis == 1 ? fAccAlarmLevelY : fAccAlarmLevelZ;
}

int TParametersEx::StoredAccAlarmTime(int axis) const {
  return axis == 0 ? fAccAlarmTimeX : axis == 1 ? fAccAlarmTimeY : fAccAlarmTimeZ;
}

void TParametersEx::SetDeviceDetails(TRDeviceDetailsPtr details) {
  fDeviceDetails = std::move(details);
  fPowerProfile.reset();
}

TRDeviceFeaturesPtr TParametersEx::Features() const {
  return fDeviceDetails ? fDeviceDetails->GetFeatures() : TRDeviceFeaturesPtr();
}

const TDevicePowerProfile& TParametersEx::DevicePowerProfile() {
  if (!fPowerProfile) fPowerProfile = std::make_unique<TDevicePowerProfile>(fDeviceDetails.get());
  return *fPowerProfile;
}

void TParametersEx::SetIsModified(bool v) {
  if (!v || fIsModified) return;
  fIsModified = true;
  DoModified();
}

void TParametersEx::ClearModified() {
  fIsModified = false;
  DoModified();
}

TGGVItem* TParametersEx::AddGGVItem() { return fGGVs->Add(); }

void TParametersEx::RebuildGGVTimes() {
  // A recording that starts by button or on download has no start date: its
  // periods are offsets from the moment it starts, the first one at T+0,
  // whatever date the start field may still hold.  Periods that stop at
  // dates keep their dates.
  TDateTime b = fStartMode == params::smTimestamp ? fStart : 0;
  Mode m = fStartMode;
  int n = fGGVs->Count();
  for (int i = 0; i < n; ++i) {
    TGGVItem* item = fGGVs->Item(i);
    // A file holds only the periods' durations.  Files saved before the
    // first period of such a recording started at T+0 measured its duration
    // from the date left in the start field; later ones measure it from 0,
    // so that the duration is the stop date itself.
    if (i == 0 && fStartMode != params::smTimestamp && fStopMode == params::smTimestamp && item->GetStop() == 0 &&
        fStart >= kFirstLoggerDateTime && item->Duration() < kFirstLoggerDateTime)
      item->SetStart(fStart);
    item->SetStart(b);
    item->SetStartMode(m);
    m = fStopMode;
    item->SetStopMode(m);
    if (i == n - 1) item->SetStop(fStop);
    // A record start moved past a period's stop takes the stop along, as a
    // record stop moved before it does below: the period then lasts nothing.
    if (item->StopsBeforeStart()) item->SetDuration(0);
    // An item whose stop was cut to the record stop comes back from a file as
    // start + duration, which may round a little short of it; it still ends
    // there, and so the times and durations stay the same on every load.
    if (item->GetStop() >= fStop - StopRounding(fStop)) {
      if (item->GetStop() != fStop) item->SetStop(fStop);
      b = fStop;
    } else {
      b = item->GetStop();
    }
  }
}

void TParametersEx::ChangeStopMode(Mode v, TDateTime now) {
  if (v == fStopMode) return;
  if (fStartMode != params::smTimestamp && fStopModeBase == 0) fStopModeBase = now;
  const TDateTime origin = fStartMode == params::smTimestamp ? fStart : fStopModeBase;
  const bool wasDated = fStopMode == params::smTimestamp;
  const bool dated = v == params::smTimestamp;
  // The record stop and each period's stop in days after the record start.
  const auto days = [&](TDateTime stop) { return wasDated ? stop - origin : stop; };
  const auto stopOf = [&](TDateTime d) { return dated ? origin + d : d; };
  std::vector<TDateTime> stops;
  for (int i = 0; i < fGGVs->Count(); ++i) stops.push_back(days(fGGVs->Item(i)->GetStop()));
  const TDateTime recordStop = days(fStop);
  SetStopMode(v);
  TDateTime b = fStartMode == params::smTimestamp ? fStart : 0;
  Mode m = fStartMode;
  for (int i = 0; i < fGGVs->Count(); ++i) {
    TGGVItem* item = fGGVs->Item(i);
    item->SetStartMode(m);
    item->SetStopMode(v);
    item->SetStart(b);
    item->SetStop(stopOf(stops[static_cast<size_t>(i)]));
    b = item->GetStop();
    m = v;
  }
  SetStop(stopOf(recordStop));
  RebuildGGVTimes();
}

void TParametersEx::ValidateParams() const {
  if (fStopMode != params::smTimestamp) return;
  if (fStop <= Now() || (fStartMode == params::smTimestamp && fStop <= fStart))
    throw Exception(QCoreApplication::translate("ParametersEx", "Not logical start and end time").toStdString());
}

void TParametersEx::Assign(const QObject& src) {
  const auto* p = qobject_cast<const TParametersEx*>(&src);
  if (!p)
    throw EConvertError(Fmt("Cannot assign a %s to a %s", src.metaObject()->className(),
                            metaObject()->className()));
  p->AssignTo(*this);
}

void TParametersEx::AssignTo(TParametersEx& d) const {
  if (&d == this) return;
  d.fStopModeBase = 0;
  d.SetDeviceDetails(fDeviceDetails);
  d.SetStartMode(fStartMode);
  d.SetStopMode(fStopMode);
  d.SetStart(fStart);
  d.SetStop(fStop);
  d.SetGSMEnabled(fGSMEnabled);
  d.SetGSMAlarms(fGSMAlarms);
  d.SetGSMNumber(fGSMNumber);
  d.fGGVs->Clear();
  for (int i = 0; i < fGGVs->Count(); ++i) d.fGGVs->Add()->Assign(*fGGVs->Item(i));
  d.SetAcc(fAcc);
  d.SetAccAxes(fAccAxes);
  d.SetAccAlarmLevel(fAccAlarmLevel);
  d.SetAccRegLimitX(fAccRegLimitX);
  d.SetAccRegLimitY(fAccRegLimitY);
  d.SetAccRegLimitZ(fAccRegLimitZ);
  d.SetTemp(fTemp);
  d.SetTempI(fTempI);
  d.SetTempLow(fTempLow);
  d.SetTempHigh(fTempHigh);
  d.SetRh(fRh);
  d.SetRhI(fRhI);
  d.SetRhLow(fRhLow);
  d.SetRhHigh(fRhHigh);
  d.SetAngle(fAngle);
  d.SetAngleI(fAngleI);
  d.SetAngleAcc(fAngleAcc);
  d.SetAngleX(fAngleX);
  d.SetAngleY(fAngleY);
  d.SetAngleZ(fAngleZ);
  d.SetAngleHorizonX(fAngleHorizonX);
  d.SetAngleHorizonY(fAngleHorizonY);
  d.SetUserData(fUserData);
  d.SetExtSw(fExtSw);
  d.SetBlueTooth(fBlueTooth);
  d.SetExtendedTemp(fExtendedTemp);
  d.SetScanner(fScanner);
  d.SetGPS(fGPS);
  d.SetGPSI(fGPSI);
  d.SetGPSSpeed(fGPSSpeed);
  d.SetGPSSensors(fGPSSensors);
  d.SetExtSwDesc(fExtSwDesc);
  d.SetIsModified(fIsModified);
  d.SetTiltLevel(fTiltLevel);
  d.SetTilt(fTilt);
  d.SetPinCode(fPinCode);
  d.SetPassword(fPassword);
  d.SetAccAlarmTime(fAccAlarmTime);
  // The stored per-axis values, not the fall-back ones.
  d.SetAccAlarmLevelZ(fAccAlarmLevelZ);
  d.SetAccAlarmLevelX(fAccAlarmLevelX);
  d.SetAccAlarmLevelY(fAccAlarmLevelY);
  d.SetAccAlarmTimeZ(fAccAlarmTimeZ);
  d.SetAccAlarmTimeX(fAccAlarmTimeX);
  d.SetAccAlarmTimeY(fAccAlarmTimeY);
  d.SetGSMBackupNumber(fGSMBackupNumber);
  d.SetPressure(fPressure);
  d.SetPressureI(fPressureI);
  d.SetPressureLow(fPressureLow);
  d.SetPressureHigh(fPressureHigh);
  d.SetPressureTemp(fPressureTemp);
  d.SetPressureFact(fPressureFact);
  d.SetExtSwAlarmInterval(fExtSwAlarmInterval);
  d.SetTempAlarmInterval(fTempAlarmInterval);
  d.SetRhAlarmInterval(fRhAlarmInterval);
  d.SetAngleAlarmInterval(fAngleAlarmInterval);
  d.SetPressureAlarmInterval(fPressureAlarmInterval);
  d.SetDVAInUse(fDVAInUse);
  d.SetDVATriggLevel(fDVATriggLevel);
  d.RebuildGGVTimes();
  d.ClearModified();
}

// ---- versions ----

TParametersEx3::TParametersEx3(QObject* parent) : TParametersEx2(parent) {
  fGGVs = TGGVCollection::Of<TGGVItem_v2>();
}

TParametersEx5::TParametersEx5(QObject* parent) : TParametersEx4(parent) {
  fGGVs = TGGVCollection::Of<TGGVItem_v2b>();
}

void TParametersEx5::SetDeviceDetails(TRDeviceDetailsPtr details) {
  TParametersEx4::SetDeviceDetails(std::move(details));
  TRDeviceFeaturesPtr f = Features();
  bool ext = f && f->GetHasFeature(kFeatEXT_INTERVAL);
  for (int i = 0; i < fGGVs->Count(); ++i) fGGVs->Item(i)->SetExtInterval(ext);
}

TGGVItem* TParametersEx5::AddGGVItem() {
  TGGVItem* item = TParametersEx4::AddGGVItem();
  TRDeviceFeaturesPtr f = Features();
  item->SetExtInterval(f && f->GetHasFeature(kFeatEXT_INTERVAL));
  return item;
}

TParametersEx6::TParametersEx6(QObject* parent) : TParametersEx5(parent) {
  fGGVs = TGGVCollection::Of<TGGVItem_v3>();
}

TParametersEx7::TParametersEx7(QObject* parent) : TParametersEx6(parent) {
  fGGVs = TGGVCollection::Of<TGGVItem_v4>();
  fGSMAlarms = TFeatures();
  fFlightModeSupport = false;
}

TParametersEx8::TParametersEx8(QObject* parent) : TParametersEx7(parent) {
  fGGVs = TGGVCollection::Of<TGGVItem_v4>();
  fGSMAlarms = TFeatures();
  fDVASupport = false;
  fDVAInUse = false;
}

TParametersEx9::TParametersEx9(QObject* parent) : TParametersEx8(parent) {
  fGGVs = TGGVCollection::Of<TGGVItem_v4>();
  fGSMAlarms = TFeatures();
  fDVATriggLevel = 0.5;
}

void RegisterParameterModelClasses() {
  RegisterPersistentClass<TParametersEx>();
  RegisterPersistentClass<TParametersEx2>();
  RegisterPersistentClass<TParametersEx3>();
  RegisterPersistentClass<TParametersEx4>();
  RegisterPersistentClass<TParametersEx5>();
  RegisterPersistentClass<TParametersEx6>();
  RegisterPersistentClass<TParametersEx7>();
  RegisterPersistentClass<TParametersEx8>();
  RegisterPersistentClass<TParametersEx9>();
}

void UnregisterParameterModelClasses() {
  for (const char* n : {"TParametersEx", "TParametersEx2", "TParametersEx3", "TParametersEx4",
                        "TParametersEx5", "TParametersEx6", "TParametersEx7", "TParametersEx8",
                        "TParametersEx9"})
    UnregisterPersistentClass(n);
}

}  // namespace tavrilon
