// The recording-parameter model: one set of recording parameters for a logger
// (record period, sensors with intervals and alarm limits, GSM alarms and the
// GSM/GPS schedule, security values) and the device the set is meant for.
//
// Nine stream versions exist, TParametersEx (1) to TParametersEx9, each derived
// from the one before and publishing only its own new properties, so that Qt's
// property order is the stream order of the parameter file.  Every version
// holds every field; everything but file reading uses TParametersEx9.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/config/persistent.h"
#include "foundation/config/string_list.h"
#include "foundation/date_time.h"
#include "foundation/device_records.h"
#include "foundation/dos_date_range.h"
#include "foundation/exceptions.h"
#include "params/device_details.h"
#include "params/device_power_profile.h"
#include "params/ggv_item.h"
#include "params/param_enums.h"

namespace tavrilon {

TAVRILON_EXCEPTION(EParametersExException, Exception);

// A date of a set that a logger cannot hold, and the one the set holds instead.
struct TDateBroughtIn {
  TLoggerDate which = TLoggerDate::Start;  // Start, Stop or PeriodStop
  int period = 0;                          // a period's, counted from 1
  TDateTime held = 0;
  TDateTime now = 0;
  // A stop brought to the latest a record period of its start may last to
  // (and not, or not only, within the dates a logger holds).
  bool pastLongest = false;
};

// An alarm repetition count as the logger gets it: its block keeps a byte.
inline int AlarmRepetitions(int count) { return count < 0 ? 0 : (count > 255 ? 255 : count); }

class TTRDataDB;
class TTRDeviceParams;
class TDataSet;

class TParametersEx : public QObject, public IVEDefinedProperties {
  Q_OBJECT
  // A start or stop of 0 (a logger's field that was no valid date-time) is
  // stored too: left out, reading the file back would give the time of the load.
  Q_CLASSINFO("NoDefault", "Start,Stop")
  Q_PROPERTY(tavrilon::params::TINI_RecordPeriodMode StartMode READ StartMode WRITE SetStartMode)
  Q_PROPERTY(tavrilon::params::TINI_RecordPeriodMode StopMode READ StopMode WRITE SetStopMode)
  Q_PROPERTY(double Start READ Start WRITE SetStart)
  Q_PROPERTY(double Stop READ Stop WRITE SetStop)
  Q_PROPERTY(bool GSMEnabled READ GSMEnabled WRITE SetGSMEnabled)
  Q_PROPERTY(tavrilon::params::TFeatureSet GSMAlarms READ GSMAlarmsSet WRITE SetGSMAlarmsSet)
  Q_PROPERTY(QString GSMNumber READ GSMNumberQ WRITE SetGSMNumberQ)
  Q_PROPERTY(tavrilon::TVECollection* GGVs READ GGVsCollection)
  Q_PROPERTY(bool Acc READ Acc WRITE SetAcc)
  Q_PROPERTY(tavrilon::params::TAxes AccAxes READ AccAxes WRITE SetAccAxes)
  Q_PROPERTY(double AccAlarmLevel READ AccAlarmLevel WRITE SetAccAlarmLevel)
  Q_PROPERTY(int AccAlarmTime READ AccAlarmTime WRITE SetAccAlarmTime)
  Q_PROPERTY(double AccRegLimitX READ AccRegLimitX WRITE SetAccRegLimitX)
  Q_PROPERTY(double AccRegLimitY READ AccRegLimitY WRITE SetAccRegLimitY)
  Q_PROPERTY(double AccRegLimitZ READ AccRegLimitZ WRITE SetAccRegLimitZ)
  Q_PROPERTY(bool Tilt READ Tilt WRITE SetTilt)
  Q_PROPERTY(tavrilon::params::TINI_TiltLevel TiltLevel READ TiltLevel WRITE SetTiltLevel)
  Q_PROPERTY(bool Temp READ Temp WRITE SetTemp)
  Q_PROPERTY(int TempI READ TempI WRITE SetTempI)
  Q_PROPERTY(double TempLow READ TempLow WRITE SetTempLow)
  Q_PROPERTY(double TempHigh READ TempHigh WRITE SetTempHigh)
  Q_PROPERTY(bool Rh READ Rh WRITE SetRh)
  Q_PROPERTY(int RhI READ RhI WRITE SetRhI)
  Q_PROPERTY(int RhLow READ RhLow WRITE SetRhLow)
  Q_PROPERTY(int RhHigh READ RhHigh WRITE SetRhHigh)
  Q_PROPERTY(bool Angle READ Angle WRITE SetAngle)
  Q_PROPERTY(int AngleI READ AngleI WRITE SetAngleI)
  Q_PROPERTY(bool AngleAcc READ AngleAcc WRITE SetAngleAcc)
  Q_PROPERTY(int AngleX READ AngleX WRITE SetAngleX)
  Q_PROPERTY(int AngleY READ AngleY WRITE SetAngleY)
  Q_PROPERTY(int AngleZ READ AngleZ WRITE SetAngleZ)
  Q_PROPERTY(int AngleHorizonX READ AngleHorizonX WRITE SetAngleHorizonX)
  Q_PROPERTY(int AngleHorizonY READ AngleHorizonY WRITE SetAngleHorizonY)
  Q_PROPERTY(QString UserData READ UserDataQ WRITE SetUserDataQ)
  Q_PROPERTY(QString ExtSwDesc READ ExtSwDescQ WRITE SetExtSwDescQ)
  Q_PROPERTY(bool ExtSw READ ExtSw WRITE SetExtSw)
  Q_PROPERTY(bool BlueTooth READ BlueTooth WRITE SetBlueTooth)
  Q_PROPERTY(bool ExtendedTemp READ ExtendedTemp WRITE SetExtendedTemp)
  Q_PROPERTY(bool Scanner READ Scanner WRITE SetScanner)
  Q_PROPERTY(bool ExtendedTime READ ExtendedTime WRITE SetExtendedTime)
  Q_PROPERTY(bool GPS READ GPS WRITE SetGPS)
  Q_PROPERTY(int GPSI READ GPSI WRITE SetGPSI)
  Q_PROPERTY(bool GPSSpeed READ GPSSpeed WRITE SetGPSSpeed)
  Q_PROPERTY(tavrilon::params::TFeatureSet GPSSensors READ GPSSensorsSet WRITE SetGPSSensorsSet)
  Q_PROPERTY(int PinCode READ PinCode WRITE SetPinCode)
  Q_PROPERTY(QString Password READ PasswordQ WRITE SetPasswordQ)

 public:
  using Mode = params::TINI_RecordPeriodMode;

  Q_INVOKABLE explicit TParametersEx(QObject* parent = nullptr);
  ~TParametersEx() override;

  // ---- properties ----
  Mode StartMode() const { return fStartMode; }
  void SetStartMode(Mode v);
  Mode StopMode() const { return fStopMode; }
  void SetStopMode(Mode v) { Change(fStopMode, v); }
  // The stop mode the user chose: the record stop and each period's stop
  // stay where they were, turned from days after the record start into a
  // date or back.  A recording without a start date (by button, on
  // download) is taken to start at `now` of its first switch, and at that
  // same moment on every later switch while the start mode stays, so that
  // switching back and forth gives back the stops it had.
  void ChangeStopMode(Mode v, TDateTime now);
  TDateTime Start() const { return fStart; }
  void SetStart(TDateTime v);
  TDateTime Stop() const { return fStop; }
  void SetStop(TDateTime v);
  bool GSMEnabled() const { return fGSMEnabled; }
  void SetGSMEnabled(bool v) { Change(fGSMEnabled, v); }
  TFeatures GSMAlarms() const { return fGSMAlarms; }
  void SetGSMAlarms(TFeatures v) { Change(fGSMAlarms, v); }
  std::string GSMNumber() const { return fGSMNumber; }
  void SetGSMNumber(const std::string& v) { Change(fGSMNumber, v); }
  TGGVCollection& GGVs() const { return *fGGVs; }
  // Replaces the schedule (the collection's item class comes with it).
  void SetGGVs(std::unique_ptr<TGGVCollection> c);
  bool Acc() const { return fAcc; }
  void SetAcc(bool v) { Change(fAcc, v); }
  params::TAxes AccAxes() const { return fAccAxes; }
  void SetAccAxes(params::TAxes v) { Change(fAccAxes, v); }
  double AccAlarmLevel() const { return fAccAlarmLevel; }
  void SetAccAlarmLevel(double v) { Change(fAccAlarmLevel, v); }
  int AccAlarmTime() const { return fAccAlarmTime; }
  void SetAccAlarmTime(int v) { Change(fAccAlarmTime, v); }
  double AccRegLimitX() const { return fAccRegLimitX; }
  void SetAccRegLimitX(double v) { Change(fAccRegLimitX, v); }
  double AccRegLimitY() const { return fAccRegLimitY; }
  void SetAccRegLimitY(double v) { Change(fAccRegLimitY, v); }
  double AccRegLimitZ() const { return fAccRegLimitZ; }
  void SetAccRegLimitZ(double v) { Change(fAccRegLimitZ, v); }
  bool Tilt() const { return fTilt; }
  void SetTilt(bool v) { Change(fTilt, v); }
  params::TINI_TiltLevel TiltLevel() const { return fTiltLevel; }
  void SetTiltLevel(params::TINI_TiltLevel v) { Change(fTiltLevel, v); }
  bool Temp() const { return fTemp; }
  void SetTemp(bool v) { Change(fTemp, v); }
  int TempI() const { return fTempI; }
  void SetTempI(int v) { Change(fTempI, v); }
  double TempLow() const { return fTempLow; }
  void SetTempLow(double v) { Change(fTempLow, v); }
  double TempHigh() const { return fTempHigh; }
  void SetTempHigh(double v) { Change(fTempHigh, v); }
  bool Rh() const { return fRh; }
  void SetRh(bool v) { Change(fRh, v); }
  int RhI() const { return fRhI; }
  void SetRhI(int v) { Change(fRhI, v); }
  int RhLow() const { return fRhLow; }
  void SetRhLow(int v) { Change(fRhLow, v); }
  int RhHigh() const { return fRhHigh; }
  void SetRhHigh(int v) { Change(fRhHigh, v); }
  bool Angle() const { return fAngle; }
  void SetAngle(bool v) { Change(fAngle, v); }
  int AngleI() const { return fAngleI; }
  void SetAngleI(int v) { Change(fAngleI, v); }
  bool AngleAcc() const { return fAngleAcc; }
  void SetAngleAcc(bool v) { Change(fAngleAcc, v); }
  int AngleX() const { return fAngleX; }
  void SetAngleX(int v) { Change(fAngleX, v); }
  int AngleY() const { return fAngleY; }
  void SetAngleY(int v) { Change(fAngleY, v); }
  int AngleZ() const { return fAngleZ; }
  void SetAngleZ(int v) { Change(fAngleZ, v); }
  int AngleHorizonX() const { return fAngleHorizonX; }
  void SetAngleHorizonX(int v) { Change(fAngleHorizonX, v); }
  int AngleHorizonY() const { return fAngleHorizonY; }
  void SetAngleHorizonY(int v) { Change(fAngleHorizonY, v); }
  std::string UserData() const { return fUserData; }
  void SetUserData(const std::string& v) { Change(fUserData, v); }
  std::string ExtSwDesc() const { return fExtSwDesc; }
  void SetExtSwDesc(const std::string& v) { Change(fExtSwDesc, v); }
  bool ExtSw() const { return fExtSw; }
  void SetExtSw(bool v) { Change(fExtSw, v); }
  bool BlueTooth() const { return fBlueTooth; }
  void SetBlueTooth(bool v) { Change(fBlueTooth, v); }
  bool ExtendedTemp() const { return fExtendedTemp; }
  void SetExtendedTemp(bool v) { Change(fExtendedTemp, v); }
  bool Scanner() const { return fScanner; }
  void SetScanner(bool v) { Change(fScanner, v); }
  bool ExtendedTime() const { return fExtendedTime; }
  void SetExtendedTime(bool v) { Change(fExtendedTime, v); }
  bool GPS() const { return fGPS; }
  void SetGPS(bool v) { Change(fGPS, v); }
  int GPSI() const { return fGPSI; }
  void SetGPSI(int v) { Change(fGPSI, v); }
  bool GPSSpeed() const { return fGPSSpeed; }
  void SetGPSSpeed(bool v) { Change(fGPSSpeed, v); }
  TFeatures GPSSensors() const { return fGPSSensors; }
  void SetGPSSensors(TFeatures v) { Change(fGPSSensors, v); }
  int PinCode() const { return fPinCode; }
  void SetPinCode(int v) { Change(fPinCode, v); }
  std::string Password() const { return fPassword; }
  void SetPassword(const std::string& v) { Change(fPassword, v); }

  // Version 2: per-axis alarms; a stored 0 reads as the common value.
  double AccAlarmLevelX() const { return fAccAlarmLevelX != 0 ? fAccAlarmLevelX : fAccAlarmLevel; }
  double AccAlarmLevelY() const { return fAccAlarmLevelY != 0 ? fAccAlarmLevelY : fAccAlarmLevel; }
  double AccAlarmLevelZ() const { return fAccAlarmLevelZ != 0 ? fAccAlarmLevelZ : fAccAlarmLevel; }
  int AccAlarmTimeX() const { return fAccAlarmTimeX != 0 ? fAccAlarmTimeX : fAccAlarmTime; }
  int AccAlarmTimeY() const { return fAccAlarmTimeY != 0 ? fAccAlarmTimeY : fAccAlarmTime; }
  int AccAlarmTimeZ() const { return fAccAlarmTimeZ != 0 ? fAccAlarmTimeZ : fAccAlarmTime; }
  void SetAccAlarmLevelX(double v) { ChangeTo(fAccAlarmLevelX, AccAlarmLevelX(), v); }
  void SetAccAlarmLevelY(double v) { ChangeTo(fAccAlarmLevelY, AccAlarmLevelY(), v); }
  void SetAccAlarmLevelZ(double v) { ChangeTo(fAccAlarmLevelZ, AccAlarmLevelZ(), v); }
  void SetAccAlarmTimeX(int v) { ChangeTo(fAccAlarmTimeX, AccAlarmTimeX(), v); }
  void SetAccAlarmTimeY(int v) { ChangeTo(fAccAlarmTimeY, AccAlarmTimeY(), v); }
  void SetAccAlarmTimeZ(int v) { ChangeTo(fAccAlarmTimeZ, AccAlarmTimeZ(), v); }
  // The values as stored (0 = use the common value).
  double StoredAccAlarmLevel(int axis) const;
  int StoredAccAlarmTime(int axis) const;
  std::string GSMBackupNumber() const { return fGSMBackupNumber; }
  void SetGSMBackupNumber(const std::string& v) { Change(fGSMBackupNumber, v); }

  // Version 4: pressure and alarm repetition.
  bool Pressure() const { return fPressure; }
  void SetPressure(bool v) { Change(fPressure, v); }
  int PressureI() const { return fPressureI; }
  void SetPressureI(int v) { Change(fPressureI, v); }
  int PressureLow() const { return fPressureLow; }
  void SetPressureLow(int v) { Change(fPressureLow, v); }
  int PressureHigh() const { return fPressureHigh; }
  void SetPressureHigh(int v) { Change(fPressureHigh, v); }
  double PressureTemp() const { return fPressureTemp; }
  void SetPressureTemp(double v) { Change(fPressureTemp, v); }
  double PressureFact() const { return fPressureFact; }
  void SetPressureFact(double v) { Change(fPressureFact, v); }
  int ExtSwAlarmInterval() const { return fExtSwAlarmInterval; }
  void SetExtSwAlarmInterval(int v) { Change(fExtSwAlarmInterval, v); }
  int TempAlarmInterval() const { return fTempAlarmInterval; }
  void SetTempAlarmInterval(int v) { Change(fTempAlarmInterval, v); }
  int RhAlarmInterval() const { return fRhAlarmInterval; }
  void SetRhAlarmInterval(int v) { Change(fRhAlarmInterval, v); }
  int AngleAlarmInterval() const { return fAngleAlarmInterval; }
  void SetAngleAlarmInterval(int v) { Change(fAngleAlarmInterval, v); }
  int PressureAlarmInterval() const { return fPressureAlarmInterval; }
  void SetPressureAlarmInterval(int v) { Change(fPressureAlarmInterval, v); }

  // Versions 7 to 9.
  bool FlightModeSupport() const { return fFlightModeSupport; }
  void SetFlightModeSupport(bool v) { Change(fFlightModeSupport, v); }
  bool DVAInUse() const { return fDVAInUse; }
  void SetDVAInUse(bool v) { Change(fDVAInUse, v); }
  bool DVASupport() const { return fDVASupport; }
  void SetDVASupport(bool v) { Change(fDVASupport, v); }
  double DVATriggLevel() const { return fDVATriggLevel; }
  void SetDVATriggLevel(double v) { Change(fDVATriggLevel, v); }

  // ---- device ----
  const TRDeviceDetailsPtr& DeviceDetails() const { return fDeviceDetails; }
  // Shares the details; drops the cached power profile; the modified flag
  // stays as it is.
  virtual void SetDeviceDetails(TRDeviceDetailsPtr details);
  // The features of the details (empty when there are none).
  TRDeviceFeaturesPtr Features() const;
  // Made from the details on first use.
  const TDevicePowerProfile& DevicePowerProfile();

  // ---- state ----
  TVEStringList& Messages() { return fMessages; }
  const TVEStringList& Messages() const { return fMessages; }
  bool IsModified() const { return fIsModified; }
  // True marks the model modified (and signals it once); false does nothing.
  void SetIsModified(bool v);
  // Clears the modified flag and signals the change (the set was saved).
  void ClearModified();

  // ---- operations ----
  // Copies this model into `dest` (any version) through its setters.
  void AssignTo(TParametersEx& dest) const;
  // Copies `src` into this model; EConvertError when it is no parameter model.
  void Assign(const QObject& src);
  // A new item of the schedule's item class, with the version's additions.
  virtual TGGVItem* AddGGVItem();
  void RebuildGGVTimes();
  // "Not logical start and end time" for a time-stamped stop that is past or
  // before the start.
  void ValidateParams() const;
  // Brings a record start and stop at dates a logger cannot hold within the
  // dates it holds (WithinLoggerDates, which keeps start before stop), and a
  // stop at a date past `latestStop` of the record's start (the start, or
  // `now` for a start without a date) to that latest stop; the periods
  // follow them.  Each date that changed so, periods' stops among them; none
  // for a set whose dates a logger holds, which stays as it is.
  std::vector<TDateBroughtIn> BringDatesWithinLoggers(
      const std::function<TDateTime(TDateTime start)>& latestStop = {}, TDateTime now = 0);
  std::string StartString() const { return IsoDateTimeText(fStart); }
  std::string StopString() const { return IsoDateTimeText(fStop); }

  // ---- conversions ----
  // The model as PAR, INI and GGV block items of a new data set.
  std::shared_ptr<TDataSet> Data();
  // The model from a data set; a value of the wrong kind raises EInvalidCast
  // before anything changes.  The set's messages go to Messages().
  void SetData(TDataSet& data);
  // The model as a new device parameter set; a start on download is written
  // as `writeMoment` (0: the current time).  May ask the user whether to drop
  // GPS requirements of the schedule; raises EParametersExException and
  // Exception on settings the logger cannot take.
  std::unique_ptr<TTRDeviceParams> Parameters(TDateTime writeMoment = 0);
  // The model from a device parameter set.
  void SetParameters(const TTRDeviceParams& params);
  // From a loaded recording: its parameter set or its data set, as the option
  // to use the new data parser says.  What the recording does not hold (the
  // start settings of a parameter block read alone) takes the values of a new
  // set, not those of the set held before; a data set that does not read
  // changes nothing.
  void LoadFromDb(TTRDataDB& db);

  // ---- texts and estimates ----
  // Appends the keyed list: each key line followed by its value line.  The
  // report form (projrpt) is that of the printed reports, the other that of
  // the summary.  Numbers follow the user's locale.
  bool GetParamList(TVEStringList& l, bool projrpt);
  // The flag texts of the list.
  static void GetYesNo(std::string& yes, std::string& no);
  // "0.01 G (2.5 G Max)" from the features "AccRes" and "MaxG".
  std::string AccResString() const;
  // The battery charge a recording takes, in the units of the power profile
  // of battery `bat` (0 main, 1 secondary).
  uint64_t GetIdlePowerUsage(int bat);
  uint64_t GetAccPowerUsage(int bat);
  uint64_t GetAnglePowerUsage(int bat);
  uint64_t GetExtSwPowerUsage(int bat);
  uint64_t GetGPSPowerUsage(int bat);
  uint64_t GetGSMPowerUsage(int bat);
  uint64_t GetPressurePowerUsage(int bat);
  uint64_t GetRhPowerUsage(int bat);
  uint64_t GetTempPowerUsage(int bat);
  uint64_t GetTiltPowerUsage(int bat);
  uint64_t GetTotalPowerUsage(int bat);
  // Seconds of the record period (a relative start counts from now).
  int64_t RecordSeconds() const;
  // Whether interval words use the extended encoding (feature EXT_INTERVAL).
  bool ExtendedIntervals() const;

  // The parameter file (.TPF) and logger files.
  void SaveToStream(Bytes& out);
  void SaveToFile(const std::string& fileName);
  void LoadFromStream(ByteSpan data);
  // A logger file (.DAT, .PAR, .INI in any case) is read as a recording's
  // parameters; any other file as a parameter file.
  void LoadFromFile(const std::string& fileName);
  void LoadFromLoggerFile(const std::string& fileName);
  // The program's debug mode, which loads logger files without the load-time
  // corrections; the shell sets it from its command line.
  static inline bool DebugMode = false;

  // ---- stream support ----
  void WriteDefinedProperties(TVEWriter& writer) const override;
  bool IsDefinedProperty(const std::string& name) const override;
  std::function<void(QObject&)> ReadDefinedProperty(const std::string& name,
                                                    TVEReader& reader) const override;

 signals:
  void Modified();

 protected:
  // The "DeviceDetails" stream property of this version.
  virtual std::function<void(QObject&)> ReadDeviceDetails(TVEReader& reader) const;
  virtual void WriteDeviceDetails(TVEWriter& writer) const;
  virtual bool HasDeviceDetails() const { return false; }
  // Makes `details` the model's without the setter's other work (a copy of a
  // device found in the register, so the register's own stays as it is).
  void ReplaceDetailsForConversion(TRDeviceDetailsPtr details);
  // A copy of the register's details of the device, or new details named
  // "Unit#<serial>" that `fillNew` completes.
  static TRDeviceDetailsPtr DetailsOfDevice(int32_t serial,
                                            const std::function<void(ITRDeviceDetails&)>& fillNew);
  void ApplyDataItems(TDataSet& data, bool dryRun);
  void DoModified() { emit Modified(); }

  template <typename T>
  void Change(T& field, const T& v) {
    if (!(field == v)) SetIsModified(true);
    field = v;
  }
  template <typename T>
  void ChangeTo(T& field, const T& current, const T& v) {
    if (!(current == v)) SetIsModified(true);
    field = v;
  }

  // Property accessors in Qt's types.
  params::TFeatureSet GSMAlarmsSet() const { return params::ToFeatureSet(fGSMAlarms); }
  void SetGSMAlarmsSet(params::TFeatureSet v) { SetGSMAlarms(params::FromFeatureSet(v)); }
  params::TFeatureSet GPSSensorsSet() const { return params::ToFeatureSet(fGPSSensors); }
  void SetGPSSensorsSet(params::TFeatureSet v) { SetGPSSensors(params::FromFeatureSet(v)); }
  QString GSMNumberQ() const { return QString::fromStdString(fGSMNumber); }
  void SetGSMNumberQ(const QString& v) { SetGSMNumber(v.toStdString()); }
  QString UserDataQ() const { return QString::fromStdString(fUserData); }
  void SetUserDataQ(const QString& v) { SetUserData(v.toStdString()); }
  QString ExtSwDescQ() const { return QString::fromStdString(fExtSwDesc); }
  void SetExtSwDescQ(const QString& v) { SetExtSwDesc(v.toStdString()); }
  QString PasswordQ() const { return QString::fromStdString(fPassword); }
  void SetPasswordQ(const QString& v) { SetPassword(v.toStdString()); }
  QString GSMBackupNumberQ() const { return QString::fromStdString(fGSMBackupNumber); }
  void SetGSMBackupNumberQ(const QString& v) { SetGSMBackupNumber(v.toStdString()); }
  TVECollection* GGVsCollection() const { return fGGVs.get(); }

  Mode fStartMode = params::smTimestamp;
  Mode fStopMode = params::smTimestamp;
  TDateTime fStart = 0;
  TDateTime fStop = 0;
  // The moment a recording without a start date was taken to start at by
  // the first stop-mode switch; 0 until then.  Forgotten when the start mode
  // changes or another set is taken in.  Not stored or copied.
  TDateTime fStopModeBase = 0;
  bool fGSMEnabled = false;
  TFeatures fGSMAlarms;
  std::string fGSMNumber;
  std::unique_ptr<TGGVCollection> fGGVs;
  bool fAcc = false;
  params::TAxes fAccAxes;
  double fAccAlarmLevel = 0;
  int fAccAlarmTime = 0;
  double fAccRegLimitX = 0, fAccRegLimitY = 0, fAccRegLimitZ = 0;
  bool fTilt = false;
  params::TINI_TiltLevel fTiltLevel = params::tlNone;
  bool fTemp = false;
  int fTempI = 0;
  double fTempLow = 0, fTempHigh = 0;
  bool fRh = false;
  int fRhI = 0;
  int fRhLow = 0, fRhHigh = 0;
  bool fAngle = false;
  int fAngleI = 0;
  bool fAngleAcc = false;
  int fAngleX = 0, fAngleY = 0, fAngleZ = 0;
  int fAngleHorizonX = 0, fAngleHorizonY = 0;
  std::string fUserData;
  std::string fExtSwDesc;
  bool fExtSw = false;
  bool fBlueTooth = false;
  bool fExtendedTemp = false;
  bool fScanner = false;
  bool fExtendedTime = false;
  bool fGPS = false;
  int fGPSI = 0;
  bool fGPSSpeed = false;
  TFeatures fGPSSensors;
  int fPinCode = 0;
  std::string fPassword;
  double fAccAlarmLevelX = 0, fAccAlarmLevelY = 0, fAccAlarmLevelZ = 0;
  int fAccAlarmTimeX = 0, fAccAlarmTimeY = 0, fAccAlarmTimeZ = 0;
  std::string fGSMBackupNumber;
  bool fPressure = false;
  int fPressureI = 0;
  int fPressureLow = 0, fPressureHigh = 0;
  double fPressureTemp = 0, fPressureFact = 0;
  int fExtSwAlarmInterval = 0, fTempAlarmInterval = 0, fRhAlarmInterval = 0;
  int fAngleAlarmInterval = 0, fPressureAlarmInterval = 0;
  bool fFlightModeSupport = false;
  bool fDVAInUse = false;
  bool fDVASupport = false;
  double fDVATriggLevel = 0;

  TRDeviceDetailsPtr fDeviceDetails;
  std::unique_ptr<TDevicePowerProfile> fPowerProfile;
  TVEStringList fMessages;
  bool fIsModified = false;
};

class TParametersEx2 : public TParametersEx {
  Q_OBJECT
  Q_PROPERTY(double AccAlarmLevelX READ AccAlarmLevelX WRITE SetAccAlarmLevelX)
  Q_PROPERTY(double AccAlarmLevelY READ AccAlarmLevelY WRITE SetAccAlarmLevelY)
  Q_PROPERTY(double AccAlarmLevelZ READ AccAlarmLevelZ WRITE SetAccAlarmLevelZ)
  Q_PROPERTY(int AccAlarmTimeX READ AccAlarmTimeX WRITE SetAccAlarmTimeX)
  Q_PROPERTY(int AccAlarmTimeY READ AccAlarmTimeY WRITE SetAccAlarmTimeY)
  Q_PROPERTY(int AccAlarmTimeZ READ AccAlarmTimeZ WRITE SetAccAlarmTimeZ)
  Q_PROPERTY(QString GSMBackupNumber READ GSMBackupNumberQ WRITE SetGSMBackupNumberQ)

 public:
  Q_INVOKABLE explicit TParametersEx2(QObject* parent = nullptr) : TParametersEx(parent) {}
};

class TParametersEx3 : public TParametersEx2 {
  Q_OBJECT

 public:
  Q_INVOKABLE explicit TParametersEx3(QObject* parent = nullptr);
};

class TParametersEx4 : public TParametersEx3 {
  Q_OBJECT
  Q_PROPERTY(bool Pressure READ Pressure WRITE SetPressure)
  Q_PROPERTY(int PressureI READ PressureI WRITE SetPressureI)
  Q_PROPERTY(int PressureLow READ PressureLow WRITE SetPressureLow)
  Q_PROPERTY(int PressureHigh READ PressureHigh WRITE SetPressureHigh)
  Q_PROPERTY(double PressureTemp READ PressureTemp WRITE SetPressureTemp)
  Q_PROPERTY(double PressureFact READ PressureFact WRITE SetPressureFact)
  Q_PROPERTY(int ExtSwAlarmInterval READ ExtSwAlarmInterval WRITE SetExtSwAlarmInterval)
  Q_PROPERTY(int TempAlarmInterval READ TempAlarmInterval WRITE SetTempAlarmInterval)
  Q_PROPERTY(int RhAlarmInterval READ RhAlarmInterval WRITE SetRhAlarmInterval)
  Q_PROPERTY(int AngleAlarmInterval READ AngleAlarmInterval WRITE SetAngleAlarmInterval)
  Q_PROPERTY(int PressureAlarmInterval READ PressureAlarmInterval WRITE SetPressureAlarmInterval)

 public:
  Q_INVOKABLE explicit TParametersEx4(QObject* parent = nullptr) : TParametersEx3(parent) {}

 protected:
  std::function<void(QObject&)> ReadDeviceDetails(TVEReader& reader) const override;
  void WriteDeviceDetails(TVEWriter& writer) const override;
  bool HasDeviceDetails() const override { return static_cast<bool>(fDeviceDetails); }
};

class TParametersEx5 : public TParametersEx4 {
  Q_OBJECT

 public:
  Q_INVOKABLE explicit TParametersEx5(QObject* parent = nullptr);
  void SetDeviceDetails(TRDeviceDetailsPtr details) override;
  TGGVItem* AddGGVItem() override;
};

class TParametersEx6 : public TParametersEx5 {
  Q_OBJECT

 public:
  Q_INVOKABLE explicit TParametersEx6(QObject* parent = nullptr);
};

class TParametersEx7 : public TParametersEx6 {
  Q_OBJECT
  Q_PROPERTY(bool FlightModeSupport READ FlightModeSupport WRITE SetFlightModeSupport)

 public:
  Q_INVOKABLE explicit TParametersEx7(QObject* parent = nullptr);
};

class TParametersEx8 : public TParametersEx7 {
  Q_OBJECT
  Q_PROPERTY(bool DVAInUse READ DVAInUse WRITE SetDVAInUse)
  Q_PROPERTY(bool DVASupport READ DVASupport WRITE SetDVASupport)

 public:
  Q_INVOKABLE explicit TParametersEx8(QObject* parent = nullptr);
};

class TParametersEx9 : public TParametersEx8 {
  Q_OBJECT
  Q_CLASSINFO("NoDefault", "DVATriggLevel")
  Q_PROPERTY(double DVATriggLevel READ DVATriggLevel WRITE SetDVATriggLevel)

 public:
  Q_INVOKABLE explicit TParametersEx9(QObject* parent = nullptr);
};

// Registers the nine versions by class name, in version order, and back.
void RegisterParameterModelClasses();
void UnregisterParameterModelClasses();

}  // namespace tavrilon
