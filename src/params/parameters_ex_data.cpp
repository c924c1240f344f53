// The model to and from the items of a data set (PAR, INI and GGV blocks).
#include <QCoreApplication>

#include "datamodel/data_set.h"
#include "datamodel/data_value.h"
#include "datamodel/ggv_value.h"
#include "foundation/format.h"
#include "params/device_details_migration.h"
#include "params/device_register.h"
#include "params/parameters_ex.h"

namespace tavrilon {

namespace {

// The header goes to the end of the set, and the items of its block are expected to follow it. The
// version is narrowed to one byte, so only 0 to 255 survive the cast.
void AddBlockHeader(TDataSet& d, std::string_view type, int version) {
  auto h = std::make_shared<TBlockHeaderDataValue>();
  h->SetBlockType(type);
  h->SetBlockVersion(static_cast<uint8_t>(version));
  d.AddObject(h);
}

// The bool is handed over as 1 or 0, with bool as the item's declared kind.
void AddBool(TDataSet& d, TDataItemType t, bool v) { CollectionAddCheckedDataItem<bool>(d, t, v ? 1 : 0); }
void AddInt(TDataSet& d, TDataItemType t, int64_t v) { CollectionAddCheckedDataItem<int32_t>(d, t, v); }
void AddReal(TDataSet& d, TDataItemType t, double v) {
  CollectionAddCheckedDataItem(d, t, v, TFloatType::Double);
}
void AddText(TDataSet& d, TDataItemType t, const std::string& v) { CollectionAddCheckedDataItem(d, t, v); }

// Sensor members in item order: Acc, Temp, Rh, Angle, ExtSw, Pressure.
constexpr TFeature kSensorOrder[] = {TFeature::dfAcc,   TFeature::dfTemp,  TFeature::dfRh,
                                     TFeature::dfAngle, TFeature::dfExtSw, TFeature::dfPressure};
// This table and kGPSItems run parallel to kSensorOrder: index i names the same sensor in each, so
// INI_GSMRh at index 2 belongs to dfRh. Data writes by index and ApplyDataItems searches for it,
// so a new sensor needs an entry at the same place in all three tables and a case label in
// ApplyDataItems.
constexpr TDataItemType kGSMItems[] = {INI_GSMAcc,   INI_GSMTemp,  INI_GSMRh,
                                       INI_GSMAngle, INI_GSMExtSw, INI_GSMPressure};
constexpr TDataItemType kGPSItems[] = {INI_GPSAcc,   INI_GPSTemp,  INI_GPSRh,
                                       INI_GPSAngle, INI_GPSExtSw, INI_GPSPressure};

// The converters below raise through here when a value has the wrong kind or range. The dry run of
// ApplyDataItems depends on that exception to stop a load early.
[[noreturn]] void InvalidCast() { throw EInvalidCast("Invalid class typecast"); }

bool BoolOf(const TValue& v) {
  bool b = false;
  if (!v.TryAs(b)) InvalidCast();
  return b;
}
// The int32 limits are what make the casts to int and int32_t in ApplyDataItems lossless:
// 2147483648 raises here instead of wrapping to a negative number.
int64_t IntOf(const TValue& v) {
  int64_t i = 0;
  if (!v.TryAs(i) || i < INT32_MIN || i > INT32_MAX) InvalidCast();
  return i;
}
double FloatOf(const TValue& v) {
  double f = 0;
  if (!v.TryAs(f)) InvalidCast();
  return f;
}
std::string TextOf(const TValue& v) {
  std::string s;
  if (!v.TryAs(s)) InvalidCast();
  return s;
}
// Here count is one past the highest accepted value: with 4, the values 0 to 3 pass, while -1 and
// 4 raise. Without the test a stray number would become an enum value that later switches and
// table lookups do not expect.
template <typename E>
E EnumOf(const TValue& v, int count) {
  int64_t i = IntOf(v);
  if (i < 0 || i >= count) InvalidCast();
  return static_cast<E>(i);
}

}  // namespace

// Builds a new set in the order PAR, INI, GGV. The order matters to ApplyDataItems, which handles
// items as they come: the serial number selects the device details before the APN is written into
// them.
std::shared_ptr<TDataSet> TParametersEx::Data() {
  auto d = std::make_shared<TDataSet>();
  // A model without features still gives a full set: newly made features supply the header
  // versions and the range, and the serial number and PIN fall back to 0.
  TRDeviceFeaturesPtr f = Features();
  if (!f) f = NewDeviceFeatures();
  AddBlockHeader(*d, "PAR", f->GetFeatureAsInteger(kFeatPARv));
  AddInt(*d, PAR_SerialNumber, fDeviceDetails ? fDeviceDetails->GetSerialNumber() : 0);
  AddReal(*d, PAR_MaxG, f->GetFeatureAsFloat(kFeatMaxG));
  CollectionAddCheckedDataItem<int16_t>(*d, PAR_PINCode,
                                        fDeviceDetails ? fDeviceDetails->GetDetailAsInteger(kDetSIMPIN) : 0);
  AddText(*d, PAR_Password, fPassword);
  AddText(*d, PAR_CustomText, fUserData);
  // The description is written only while the switch is enabled. A set without this item leaves
  // the description of the model that reads it as it was.
  if (fExtSw) AddText(*d, PAR_ExtSwDesc, fExtSwDesc);
  FeaturesToData(*f, *d);

  // The INI header goes before the INI items FeaturesToData added.
  AddBlockHeader(*d, "INI", static_cast<int>(std::trunc(f->GetFeatureAsFloat(kFeatINIv))));
  // The new header is the last item, and the loop walks back from it over the items whose type is
  // INI_BlockVersion or higher. With PAR items at 0 to 8, INI items at 9 to 11 and the header at
  // 12, it stops at 9. This needs PAR types to number below INI_BlockVersion and the INI items to
  // stand together at the end.
  TDataItem header = d->GetItem(d->Count() - 1);
  int at = header.GetIndex();
  while (at > 0 && d->GetItem(at - 1).GetItemType() >= INI_BlockVersion) --at;
  // The move has to happen before more items are added, because the search above starts from the
  // end of the set. If FeaturesToData added no INI items, the index is unchanged.
  header.SetIndex(at);

  CollectionAddCheckedDataItem<TINI_RecordPeriodMode>(*d, INI_StartMode, fStartMode);
  CollectionAddCheckedDataItem<TINI_RecordPeriodMode>(*d, INI_StopMode, fStopMode);
  d->AddDateTime(INI_Start, fStart);
  // When the stop mode is smStopAfterDuration, fStop is a length of time and not a moment:
  // Parameters adds it to the start. It is written unchanged here, so a reader needs INI_StopMode
  // to interpret it.
  d->AddDateTime(INI_Stop, fStop);
  AddBool(*d, INI_GSMEnabled, fGSMEnabled);
  AddText(*d, INI_GSMNumber, fGSMNumber);
  AddText(*d, INI_GSMBackupNumber, fGSMBackupNumber);
  // A sensor outside the set gets an explicit false, which lets the reader exclude it as well as
  // include the others.
  for (size_t i = 0; i < std::size(kSensorOrder); ++i) AddBool(*d, kGSMItems[i], fGSMAlarms.Contains(kSensorOrder[i]));
  // The APN is kept in the device details and not in a field of the model, so without details an
  // empty text is written.
  AddText(*d, INI_GPRS_APN, fDeviceDetails ? fDeviceDetails->GetDetail(kDetAPN) : std::string());
  AddBool(*d, INI_AccEnabled, fAcc);
  AddBool(*d, INI_AccX, fAccAxes.testFlag(params::Xaxis));
  AddBool(*d, INI_AccY, fAccAxes.testFlag(params::Yaxis));
  AddBool(*d, INI_AccZ, fAccAxes.testFlag(params::Zaxis));
  AddReal(*d, INI_AccAlarmLevel, fAccAlarmLevel);
  AddInt(*d, INI_AccAlarmTime, fAccAlarmTime);
  // The per-axis levels and times come from the accessors, while ApplyDataItems stores them
  // directly in the fields. What the accessors return here is therefore what a reading model holds
  // afterwards.
  AddReal(*d, INI_AccAlarmLevelX, AccAlarmLevelX());
  AddReal(*d, INI_AccAlarmLevelY, AccAlarmLevelY());
  AddReal(*d, INI_AccAlarmLevelZ, AccAlarmLevelZ());
  AddInt(*d, INI_AccAlarmTimeX, AccAlarmTimeX());
  AddInt(*d, INI_AccAlarmTimeY, AccAlarmTimeY());
  AddInt(*d, INI_AccAlarmTimeZ, AccAlarmTimeZ());
  AddReal(*d, INI_AccRegLimitX, fAccRegLimitX);
  AddReal(*d, INI_AccRegLimitY, fAccRegLimitY);
  AddReal(*d, INI_AccRegLimitZ, fAccRegLimitZ);
  AddBool(*d, INI_TiltEnabled, fTilt);
  CollectionAddCheckedDataItem<TINI_TiltLevel>(*d, INI_TiltLevel, fTiltLevel);
  AddBool(*d, INI_TempEnabled, fTemp);
  AddInt(*d, INI_TempI, fTempI);
  AddReal(*d, INI_TempLow, fTempLow);
  AddReal(*d, INI_TempHigh, fTempHigh);
  AddBool(*d, INI_RhEnabled, fRh);
  AddInt(*d, INI_RhI, fRhI);
  AddInt(*d, INI_RhLow, fRhLow);
  AddInt(*d, INI_RhHigh, fRhHigh);
  AddBool(*d, INI_AngleEnabled, fAngle);
  AddInt(*d, INI_AngleI, fAngleI);
  AddBool(*d, INI_AngleAcc, fAngleAcc);
  AddInt(*d, INI_AngleX, fAngleX);
  AddInt(*d, INI_AngleY, fAngleY);
  AddInt(*d, INI_AngleZ, fAngleZ);
  AddInt(*d, INI_AngleHorizonX, fAngleHorizonX);
  AddInt(*d, INI_AngleHorizonY, fAngleHorizonY);
  AddBool(*d, INI_ExtSwEnabled, fExtSw);
  AddBool(*d, INI_GPSEnabled, fGPS);
  AddBool(*d, INI_GPSSpeed, fGPSSpeed);
  AddInt(*d, INI_GPSI, fGPSI);
  for (size_t i = 0; i < std::size(kSensorOrder); ++i) AddBool(*d, kGPSItems[i], fGPSSensors.Contains(kSensorOrder[i]));
  AddBool(*d, INI_PressureEnabled, fPressure);
  AddInt(*d, INI_PressureI, fPressureI);
  AddInt(*d, INI_PressureLow, fPressureLow);
  AddInt(*d, INI_PressureHigh, fPressureHigh);
  AddReal(*d, INI_PressureTemp, fPressureTemp);
  AddReal(*d, INI_PressureFact, fPressureFact);
  // The logger keeps alarm repetitions in a byte: what it gets is the count
  // clamped into 0..255 (the model's default of 21600 becomes 255).
  AddInt(*d, INI_ExtSwAlarmInterval, AlarmRepetitions(fExtSwAlarmInterval));
  AddInt(*d, INI_TempAlarmInterval, AlarmRepetitions(fTempAlarmInterval));
  AddInt(*d, INI_RhAlarmInterval, AlarmRepetitions(fRhAlarmInterval));
  AddInt(*d, INI_AngleAlarmInterval, AlarmRepetitions(fAngleAlarmInterval));
  AddInt(*d, INI_PressureAlarmInterval, AlarmRepetitions(fPressureAlarmInterval));
  // The user's choice is written whether or not fDVASupport is set; Parameters, in contrast, needs
  // both before it sets the sensor bit.
  AddBool(*d, INI_DVAEnabled, fDVAInUse);
  AddReal(*d, INI_DVATriggLevel, fDVATriggLevel);

  // The header is written even when the schedule has no conditions.
  AddBlockHeader(*d, "GGV", 1);
  for (int i = 0; i < fGGVs->Count(); ++i) {
    auto v = std::make_shared<TGGV_DataValue>();
    fGGVs->Item(i)->AssignTo(*v);
    d->AddObject(v);
  }
  return d;
}

// The details are stored directly and not through SetDeviceDetails. SetData makes that call itself
// once all items are in place.
void TParametersEx::ReplaceDetailsForConversion(TRDeviceDetailsPtr details) {
  fDeviceDetails = std::move(details);
  // The cached profile belongs to the old details.
  fPowerProfile.reset();
}

// A serial number found in the register gives a copy of the registered details, and fillNew is not
// called: the register's features win over those in the data. Only an unknown device, or a missing
// register, leads to new details filled by the callback.
TRDeviceDetailsPtr TParametersEx::DetailsOfDevice(int32_t serial,
                                                  const std::function<void(ITRDeviceDetails&)>& fillNew) {
  TRDeviceDetailsPtr known;
  if (auto reg = DeviceRegister()) known = reg->FindDeviceDetails(serial);
  // A copy: what the conversion changes (the APN) stays out of the register.
  if (known) return CopyDeviceDetails(*known);
  TRDeviceDetailsPtr d = NewDeviceDetails();
  d->SetLastSeen(0);
  fillNew(*d);
  // The serial number and name are set after fillNew, so nothing the callback writes can replace
  // them. Serial 1234 gets the name "Unit#1234".
  d->SetSerialNumber(serial);
  d->SetDetail(kDetName, Fmt("Unit#%d", serial));
  return d;
}

// Loads in two passes over the same items: the first only converts, so a bad value raises while
// the model is still untouched, and the second stores. Fields with no item in the data keep their
// present value, which is why LoadFromDb resets the model first.
void TParametersEx::SetData(TDataSet& data) {
  ApplyDataItems(data, true);  // every value is checked before anything changes
  // Messages and schedule conditions are added one by one in the second pass, so both lists must
  // be emptied or the old entries would remain.
  fMessages.Clear();
  fStopModeBase = 0;
  fGGVs->Clear();
  ApplyDataItems(data, false);
  // GSM counts as enabled when there is a schedule; the INI_GSMEnabled item that Data writes is
  // not consulted.
  fGSMEnabled = fGGVs->Count() > 0;
  // A single condition without alarms stands for an empty schedule, so it is dropped and GSM is
  // switched off again.
  if (fGGVs->Count() == 1 && fGGVs->Item(0)->NoAlarms()) {
    fGSMEnabled = false;
    fGGVs->Clear();
  }
  // The schedule's interval words read as the logger's features say, as they
  // do when a parameter file sets the details.
  SetDeviceDetails(fDeviceDetails);
  // This follows SetDeviceDetails because the interval words must first be read according to the
  // logger's features.
  RebuildGGVTimes();
  // Comes last, so that whatever the calls above marked as changed, a freshly loaded model counts
  // as unmodified.
  ClearModified();
}

// Handles the items in the order of the data, so when a type occurs twice the later value stands.
// With dryRun the conversions and their checks still run but nothing is stored; both passes share
// this one switch so that a check cannot be missing from one of them.
void TParametersEx::ApplyDataItems(TDataSet& data, bool dryRun) {
  // The value argument is evaluated before the helper looks at dryRun. That is how TextOf, IntOf
  // and the others get to raise in the dry run too.
  auto set = [dryRun](auto& field, auto value) {
    if (!dryRun) field = value;
  };
  auto member = [dryRun](TFeatures& s, TFeature f, bool on) {
    if (dryRun) return;
    if (on)
      s.Include(f);
    else
      s.Exclude(f);
  };
  auto axis = [&](params::TAxis a, bool on) {
    if (!dryRun) fAccAxes.setFlag(a, on);
  };
  for (TDataItem item : data) {
    TDataItemType t = item.GetItemType();
    TValue v = item.GetValue();
    switch (t) {
      case DIT_Text: if (!dryRun) fMessages.Add(Fmt("   Info: %s", v.ToString())); break;
      case DIT_Warning: if (!dryRun) fMessages.Add(Fmt("-- Warning: %s", v.ToString())); break;
      case DIT_Error: if (!dryRun) fMessages.Add(Fmt("## ERROR: %s", v.ToString())); break;
      case PAR_SerialNumber: {
        int32_t serial = static_cast<int32_t>(IntOf(v));
        if (!dryRun)
          ReplaceDetailsForConversion(DetailsOfDevice(serial, [&](ITRDeviceDetails& d) {
            // The callback reads the features from the whole set, not just from the items handled
            // so far, so feature items may stand after the serial number.
            DataToFeatures(data, *d.GetFeatures());
          }));
        break;
      }
      case PAR_CustomText: set(fUserData, TextOf(v)); break;
      case PAR_ExtSwDesc: set(fExtSwDesc, TextOf(v)); break;
      case PAR_Password: set(fPassword, TextOf(v)); break;
      // Modes 0 to 3 are accepted; a 4 raises in the dry run.
      case INI_StartMode: set(fStartMode, EnumOf<Mode>(v, 4)); break;
      case INI_StopMode: set(fStopMode, EnumOf<Mode>(v, 4)); break;
      case INI_Start: set(fStart, FloatOf(v)); break;
      case INI_Stop: set(fStop, FloatOf(v)); break;
      case INI_GSMNumber: set(fGSMNumber, TextOf(v)); break;
      case INI_GSMBackupNumber: set(fGSMBackupNumber, TextOf(v)); break;
      case INI_GSMAcc: case INI_GSMTemp: case INI_GSMRh: case INI_GSMAngle: case INI_GSMExtSw:
      case INI_GSMPressure: {
        // The case labels are exactly the entries of kGSMItems, so the search always succeeds and
        // i stays below 6. INI_GSMAngle gives 3, which is dfAngle.
        size_t i = static_cast<size_t>(std::find(std::begin(kGSMItems), std::end(kGSMItems), t) - std::begin(kGSMItems));
        member(fGSMAlarms, kSensorOrder[i], BoolOf(v));
        break;
      }
      case INI_GPSAcc: case INI_GPSTemp: case INI_GPSRh: case INI_GPSAngle: case INI_GPSExtSw:
      case INI_GPSPressure: {
        size_t i = static_cast<size_t>(std::find(std::begin(kGPSItems), std::end(kGPSItems), t) - std::begin(kGPSItems));
        member(fGPSSensors, kSensorOrder[i], BoolOf(v));
        break;
      }
      case INI_AccX: axis(params::Xaxis, BoolOf(v)); break;
      case INI_AccY: axis(params::Yaxis, BoolOf(v)); break;
      case INI_AccZ: axis(params::Zaxis, BoolOf(v)); break;
      case INI_GPRS_APN: {
        std::string apn = TextOf(v);
        // The APN goes into the details the model holds at this moment, so the serial number item
        // has to come earlier. Without details the text is checked but not kept.
        if (!dryRun && fDeviceDetails) fDeviceDetails->SetDetail(kDetAPN, apn);
        break;
      }
      case INI_AccEnabled: set(fAcc, BoolOf(v)); break;
      case INI_TiltEnabled: set(fTilt, BoolOf(v)); break;
      case INI_TempEnabled: set(fTemp, BoolOf(v)); break;
      case INI_RhEnabled: set(fRh, BoolOf(v)); break;
      case INI_AngleEnabled: set(fAngle, BoolOf(v)); break;
      case INI_ExtSwEnabled: set(fExtSw, BoolOf(v)); break;
      case INI_GPSEnabled: set(fGPS, BoolOf(v)); break;
      case INI_PressureEnabled: set(fPressure, BoolOf(v)); break;
      case INI_DVAEnabled: set(fDVAInUse, BoolOf(v)); break;
      case INI_AccAlarmLevel: set(fAccAlarmLevel, FloatOf(v)); break;
      case INI_AccAlarmTime: set(fAccAlarmTime, static_cast<int>(IntOf(v))); break;
      case INI_AccAlarmLevelX: set(fAccAlarmLevelX, FloatOf(v)); break;
      case INI_AccAlarmLevelY: set(fAccAlarmLevelY, FloatOf(v)); break;
      case INI_AccAlarmLevelZ: set(fAccAlarmLevelZ, FloatOf(v)); break;
      case INI_AccAlarmTimeX: set(fAccAlarmTimeX, static_cast<int>(IntOf(v))); break;
      case INI_AccAlarmTimeY: set(fAccAlarmTimeY, static_cast<int>(IntOf(v))); break;
      case INI_AccAlarmTimeZ: set(fAccAlarmTimeZ, static_cast<int>(IntOf(v))); break;
      case INI_AccRegLimitX: set(fAccRegLimitX, FloatOf(v)); break;
      case INI_AccRegLimitY: set(fAccRegLimitY, FloatOf(v)); break;
      case INI_AccRegLimitZ: set(fAccRegLimitZ, FloatOf(v)); break;
      case INI_TiltLevel: set(fTiltLevel, EnumOf<params::TINI_TiltLevel>(v, 4)); break;
      case INI_TempI: set(fTempI, static_cast<int>(IntOf(v))); break;
      case INI_TempLow: set(fTempLow, FloatOf(v)); break;
      case INI_TempHigh: set(fTempHigh, FloatOf(v)); break;
      case INI_RhI: set(fRhI, static_cast<int>(IntOf(v))); break;
      case INI_RhLow: set(fRhLow, static_cast<int>(IntOf(v))); break;
      case INI_RhHigh: set(fRhHigh, static_cast<int>(IntOf(v))); break;
      case INI_AngleI: set(fAngleI, static_cast<int>(IntOf(v))); break;
      case INI_AngleAcc: set(fAngleAcc, BoolOf(v)); break;
      case INI_AngleX: set(fAngleX, static_cast<int>(IntOf(v))); break;
      case INI_AngleY: set(fAngleY, static_cast<int>(IntOf(v))); break;
      case INI_AngleZ: set(fAngleZ, static_cast<int>(IntOf(v))); break;
      case INI_AngleHorizonX: set(fAngleHorizonX, static_cast<int>(IntOf(v))); break;
      case INI_AngleHorizonY: set(fAngleHorizonY, static_cast<int>(IntOf(v))); break;
      case INI_GPSSpeed: set(fGPSSpeed, BoolOf(v)); break;
      case INI_GPSI: set(fGPSI, static_cast<int>(IntOf(v))); break;
      case INI_PressureI: set(fPressureI, static_cast<int>(IntOf(v))); break;
      case INI_PressureLow: set(fPressureLow, static_cast<int>(IntOf(v))); break;
      case INI_PressureHigh: set(fPressureHigh, static_cast<int>(IntOf(v))); break;
      case INI_PressureTemp: set(fPressureTemp, FloatOf(v)); break;
      case INI_PressureFact: set(fPressureFact, FloatOf(v)); break;
      // The repetition counts are taken as they stand in the item; AlarmRepetitions is applied
      // only on the way out, in Data.
      case INI_ExtSwAlarmInterval: set(fExtSwAlarmInterval, static_cast<int>(IntOf(v))); break;
      case INI_TempAlarmInterval: set(fTempAlarmInterval, static_cast<int>(IntOf(v))); break;
      case INI_RhAlarmInterval: set(fRhAlarmInterval, static_cast<int>(IntOf(v))); break;
      case INI_AngleAlarmInterval: set(fAngleAlarmInterval, static_cast<int>(IntOf(v))); break;
      case INI_PressureAlarmInterval: set(fPressureAlarmInterval, static_cast<int>(IntOf(v))); break;
      case INI_DVATriggLevel: set(fDVATriggLevel, FloatOf(v)); break;
      // A new GGV header empties the schedule, so if the data holds several such blocks, the
      // conditions of the last one remain.
      case GGV_BlockVersion: if (!dryRun) fGGVs->Clear(); break;
      case GGV_Data: {
        auto g = item.ValueAsInterface<TGGV_DataValue>();
        // A GGV item whose value is of another class raises here, in the dry run as well, before
        // the schedule is touched.
        if (!g) InvalidCast();
        if (!dryRun) fGGVs->Add()->AssignGGV(*g);
        break;
      }
      // Item types without a case are skipped and do not raise, so a set may carry items this
      // model does not use.
      default: break;
    }
  }
}

}  // namespace tavrilon
