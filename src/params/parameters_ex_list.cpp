// The keyed parameter list of the summary and the printed reports.
#include <QCoreApplication>

#include "datamodel/data_item_type.h"
#include "foundation/format.h"
#include "foundation/interval_texts.h"
#include "foundation/readable.h"
#include "foundation/unit_converters.h"
#include "foundation/user_locale.h"
#include "params/parameters_ex.h"

namespace tavrilon {

namespace {

// The context must stay the one used in the QT_TRANSLATE_NOOP marks below, or the marked texts are
// not found in the translations.
std::string Tr(const char* s) { return QCoreApplication::translate("ParametersEx", s).toStdString(); }

// A formatted text whose numbers take the user's decimal separator.
template <typename... A>
std::string Num(const std::string& fmt, const A&... a) {
  return LocalizeDecimalPoint(Fmt(fmt, a...));
}

// The order follows the table, not the set: a set of dfRh and dfAcc gives "Acc, Rh". A feature
// missing from the table is left out without notice, and an empty set gives an empty text.
std::string SensorListText(TFeatures s) {
  static constexpr std::pair<TFeature, const char*> kNames[] = {
      {TFeature::dfAcc, QT_TRANSLATE_NOOP("ParametersEx", "Acc")},
      {TFeature::dfTemp, QT_TRANSLATE_NOOP("ParametersEx", "Temp")},
      {TFeature::dfRh, QT_TRANSLATE_NOOP("ParametersEx", "Rh")},
      {TFeature::dfPressure, QT_TRANSLATE_NOOP("ParametersEx", "Pressure")},
      {TFeature::dfAngle, QT_TRANSLATE_NOOP("ParametersEx", "Angle")},
      {TFeature::dfExtSw, QT_TRANSLATE_NOOP("ParametersEx", "Ext.Sw.")},
  };
  std::string out;
  for (const auto& [f, name] : kNames) {
    if (!s.Contains(f)) continue;
    if (!out.empty()) out += ", ";
    out += Tr(name);
  }
  return out;
}

// The cast goes by number, so both enumerations must keep the same values for the same modes.
std::string ModeName(params::TINI_RecordPeriodMode m) {
  return TVEEnum<TINI_RecordPeriodMode>::Readable(static_cast<TINI_RecordPeriodMode>(m), 2);
}

// The key/value pairs.
class TPairs {
 public:
  explicit TPairs(TVEStringList& l) : l_(l) {}
  // Keys and values alternate in one flat list, so a key without a value would shift each later
  // pair. An unavailable value is therefore added as an empty text.
  void Add(const char* key, const std::string& value) {
    l_.Add(key);
    l_.Add(value);
  }

 private:
  TVEStringList& l_;
};

}  // namespace

void TParametersEx::GetYesNo(std::string& yes, std::string& no) {
  yes = Tr("Yes");
  no = Tr("No");
}

// Without device features both flags are false and the last text is returned. The feature values
// are already texts, so only their decimal separator is adapted.
std::string TParametersEx::AccResString() const {
  TRDeviceFeaturesPtr f = Features();
  bool hasRes = f && f->GetHasFeature(kFeatAccRes), hasMax = f && f->GetHasFeature(kFeatMaxG);
  std::string res = hasRes ? LocalizeDecimalPoint(f->GetFeature(kFeatAccRes)) : std::string();
  std::string max = hasMax ? LocalizeDecimalPoint(f->GetFeature(kFeatMaxG)) : std::string();
  if (hasRes && hasMax) return Fmt(Tr("%s G (%s G Max)"), res, max);
  if (hasRes) return Fmt(Tr("%s G (unknown max G)"), res);
  // The index in %1:s counts from zero and picks the second argument, max; res is empty in this
  // case.
  if (hasMax) return Fmt(Tr("Acc %1:s G Max (unknown resolution)"), res, max);
  return Tr("Unknown Acc Resolution");
}

// Appends to the list without clearing it. With projrpt most values are bare, for a report that
// has its own captions; otherwise they carry a label such as "Low: " or "X: ". A sensor that is
// off adds no keys at all, so a reader of the list must cope with missing ones.
bool TParametersEx::GetParamList(TVEStringList& l, bool projrpt) {
  std::string yes, no;
  GetYesNo(yes, no);
  auto yesNo = [&](bool b) { return b ? yes : no; };
  TRDeviceFeaturesPtr f = Features();
  auto has = [&](const char* key) { return f && f->GetHasFeature(key); };
  // A device without features counts as 0 and so takes the branch for the lowest values in each
  // comparison below.
  int iniV = f ? f->GetFeatureAsInteger(kFeatINIv) : 0;
  // Interval words use the extended encoding on loggers that have it.
  bool extended = ExtendedIntervals();
  auto interval = [&](int word) { return IntervalValueText(static_cast<uint16_t>(word), extended); };
  std::shared_ptr<ITRConverter> temp = TempConverter(), press = PressureConverter(), slope = PressureSlopeConverter();
  std::string tempUnit = TemperatureUnitText(TTRSettings::TemperatureUnit);
  std::string pressUnit = PressureUnitText(TTRSettings::PressureUnit);
  // Limits are stored in fixed units and converted here to the user's; the unit texts come from
  // the same settings and are appended separately.
  auto tempText = [&](double c) { return Num(temp->GetFormatString(""), temp->ConvertNumber(c)); };
  auto pressText = [&](double mbar) { return Num(press->GetFormatString(""), press->ConvertNumber(mbar)); };
  auto det = [&](const char* key) { return fDeviceDetails ? fDeviceDetails->GetDetail(key) : std::string(); };

  std::string startText = fStartMode != params::smTimestamp ? ModeName(fStartMode) : StartString();
  // fStop has two meanings: a length of time when the recording stops after a duration, a date
  // when it stops at a timestamp. The mode has to be tested before it is formatted.
  std::string stopText = fStopMode == params::smStopAfterDuration ? DurationText(fStop)
                         : fStopMode != params::smTimestamp      ? ModeName(fStopMode)
                                                                  : StopString();
  std::string user = fUserData;
  // Continuation lines of the user text get a tab to indent them. The search resumes 3 characters
  // on, past the inserted "\r\n\t"; resuming at the same place would find the same break again
  // without end. For a break at index 1 the next search starts at 4.
  for (size_t at = user.find("\r\n"); at != std::string::npos; at = user.find("\r\n", at + 3))
    user.replace(at, 2, "\r\n\t");

  TPairs p(l);
  p.Add("DEV_NAME", det(kDetName));
  p.Add("DEV_SERIAL", std::to_string(fDeviceDetails ? fDeviceDetails->GetSerialNumber() : 0));
  p.Add("DIV_RECPERIOD", startText + " - " + stopText);
  p.Add("DIV_RECSTART", startText);
  p.Add("DIV_RECEND", stopText);
  p.Add("DIV_USERINFO", user);

  if (fAcc) {
    p.Add("ACC_RES", AccResString());
    std::string axes;
    if (fAccAxes.testFlag(params::Xaxis)) axes += "X ";
    if (fAccAxes.testFlag(params::Yaxis)) axes += "Y ";
    if (fAccAxes.testFlag(params::Zaxis)) axes += "Z";
    p.Add("ACC_SENORS", axes);
    p.Add("ACC_STOREANG", yesNo(fAngleAcc));
    struct Axis {
      const char* alKey;
      const char* regKey;
      const char* name;
      params::TAxis axis;
      double level;
      int time;
      double reg;
    };
    // One row per axis serves both loops below. They stay separate so that the three alarm keys
    // come before the three registration keys.
    const Axis axesList[] = {
        {"ACC_X_AL", "ACC_X_REG", "X", params::Xaxis, AccAlarmLevelX(), AccAlarmTimeX(), fAccRegLimitX},
        {"ACC_Y_AL", "ACC_Y_REG", "Y", params::Yaxis, AccAlarmLevelY(), AccAlarmTimeY(), fAccRegLimitY},
        {"ACC_Z_AL", "ACC_Z_REG", "Z", params::Zaxis, AccAlarmLevelZ(), AccAlarmTimeZ(), fAccRegLimitZ},
    };
    for (const Axis& a : axesList) {
      bool on = fAccAxes.testFlag(a.axis);
      std::string v;
      // From 7 on each axis has its own alarm level and time, and an axis that is off shows "N/A"
      // or "-". Below 7 one common level and time is repeated for the three axes. A level of 2.5
      // with 10 ms gives "2.50 g   10 ms" in a report.
      if (iniV >= 7) {
        if (projrpt)
          v = on ? Num("%.2f g %4d ms", a.level, a.time) : Tr("N/A");
        else
          v = on ? Num("%s: %.2fg %4dms", a.name, a.level, a.time) : Fmt("%s: -", a.name);
      } else {
        v = projrpt ? Num("%.2f g %4d ms", fAccAlarmLevel, fAccAlarmTime)
                    : Num("%s: %.2fg %4dms", a.name, fAccAlarmLevel, fAccAlarmTime);
      }
      p.Add(a.alKey, v);
    }
    for (const Axis& a : axesList) {
      bool on = fAccAxes.testFlag(a.axis);
      std::string v = projrpt ? (on ? Num("%.2f g", a.reg) : Tr("N/A"))
                              : (on ? Num("%s: %.2fg", a.name, a.reg) : Fmt("%s: -", a.name));
      p.Add(a.regKey, v);
    }
    if (fDVASupport) {
      p.Add("ACC_DVASUPP", yes);
      p.Add("ACC_DVAINUSE", yesNo(fDVAInUse));
      // The trigger level is listed only when DVA is in use and the value is at least 10.
      if (fDVAInUse && iniV > 9) p.Add("ACC_DVATRIGGLEVEL", Num("%2.2fg", fDVATriggLevel));
    }
  }
  // A count of zero or less adds no pair. The stored count passes through AlarmRepetitions, so the
  // number shown need not equal the stored one.
  auto ignore = [&](const char* key, int times) {
    if (times > 0) p.Add(key, Fmt(Tr("Ignore alarm %d times"), AlarmRepetitions(times)));
  };
  if (fTemp) {
    p.Add("TEMP_INT", interval(fTempI));
    p.Add("TEMP_AL_LO", projrpt ? tempText(fTempLow) + " " + tempUnit : Tr("Low: ") + tempText(fTempLow) + tempUnit);
    p.Add("TEMP_AL_HI", projrpt ? tempText(fTempHigh) + " " + tempUnit : Tr("High: ") + tempText(fTempHigh) + tempUnit);
    ignore("TEMP_AL_INT", fTempAlarmInterval);
  }
  if (fRh) {
    p.Add("RH_INT", interval(fRhI));
    p.Add("RH_AL_LO", projrpt ? Fmt("%d %%", fRhLow) : Fmt(Tr("Low: %d%% Rh"), fRhLow));
    p.Add("RH_AL_HI", projrpt ? Fmt("%d %%", fRhHigh) : Fmt(Tr("High: %d%% Rh"), fRhHigh));
    ignore("RH_AL_INT", fRhAlarmInterval);
  }
  if (fAngle) {
    p.Add("ANG_INT", interval(fAngleI));
    auto degrees = [&](const char* axis, int v) { return projrpt ? Fmt("%d \u00B0", v) : Fmt("%s: %d\u00B0", axis, v); };
    p.Add("ANG_AL_X", degrees("X", fAngleX));
    p.Add("ANG_AL_Y", degrees("Y", fAngleY));
    ignore("ANG_AL_INT", fAngleAlarmInterval);
    p.Add("ANG_HOR_X", degrees("X", fAngleHorizonX));
    p.Add("ANG_HOR_Y", degrees("Y", fAngleHorizonY));
  }
  if (fGPS) {
    p.Add("GPS_INT", interval(fGPSI));
    p.Add("GPS_SPEED", yesNo(fGPSSpeed));
    p.Add("GPS_SENS", SensorListText(fGPSSensors));
  }
  if (fGSMEnabled) {
    p.Add("GSM_ALNUM", fGSMNumber);
    // The key is kept below 6 and only its value is blanked.
    p.Add("GSM_BUNUM", iniV < 6 ? std::string() : fGSMBackupNumber);
    // A server destination without an APN is a warning in the APN's place, so
    // that the pairs stay pairs.
    std::string apn = det(kDetAPN);
    // A dot in the destination is what tells a server address from a phone number.
    if (fGSMNumber.find('.') != std::string::npos && apn.empty()) apn = Tr("**** Warning: UNKNOWN APN *****");
    p.Add("GSM_APN", apn);
    p.Add("GSM_OWNNUM", det(kDetSN));
    p.Add("GSM_SENS", SensorListText(fGSMAlarms));
    // The whole schedule becomes one value with several lines: for each period its times, its mode
    // if there is one, then its alarms and a blank line.
    if (fGGVs->Count() > 0) {
      std::string text;
      for (int i = 0; i < fGGVs->Count(); ++i) {
        const TGGVItem& item = *fGGVs->Item(i);
        std::string mode = item.GSMModeString(extended);
        if (!mode.empty()) mode = Tr("GSM On: ") + mode + " ";
        // Only version 4 periods carry flight mode and the GPS flags. Flight mode replaces the
        // mode text, while the GPS flags are appended to it. The test for both flags must come
        // first, because either single test would also match.
        if (qobject_cast<const TGGVItem_v4*>(&item)) {
          if (item.FlightMode()) {
            mode = Tr("GSM-Flight mode");
            if (fGPS) mode = Fmt("%s \t%s", mode, Tr("GPS-Flight mode"));
          } else if (item.GPSOn() && item.GPSRequired()) {
            mode = Fmt("%s %s", mode, Tr("GPS-Req,On"));
          } else if (item.GPSOn()) {
            mode = Fmt("%s %s", mode, Tr("GPS-On"));
          } else if (item.GPSRequired()) {
            mode = Fmt("%s %s", mode, Tr("GPS-Req"));
          }
        }
        text += Fmt("%s - %s \n", item.StartString(), item.StopString());
        if (!mode.empty()) text += Fmt("%s\n", mode);
        text += Fmt(Tr("Alarms: %s\n\n"), SensorListText(item.Alarms()));
      }
      p.Add("GSM_PARAMS", text);
    }
  }
  if (fTilt) {
    static const char* const kTilt[] = {QT_TRANSLATE_NOOP("ParametersEx", "None"),
                                        QT_TRANSLATE_NOOP("ParametersEx", "Normal"),
                                        QT_TRANSLATE_NOOP("ParametersEx", "Vibration"),
                                        QT_TRANSLATE_NOOP("ParametersEx", "Upside Down")};
    // The level is used as an index, so the table must follow the enumeration's order. The range
    // check keeps a number outside 0 to 3 from reading past the table.
    int t = static_cast<int>(fTiltLevel);
    p.Add("TILT_MODE", t >= 0 && t < 4 ? Tr(kTilt[t]) : Tr("<unknown tilt mode>"));
  }
  if (fPressure) {
    p.Add("PRESS_INT", interval(fPressureI));
    p.Add("PRESS_AL_LO", (projrpt ? "" : Tr("Low: ")) + pressText(fPressureLow) + " " + pressUnit);
    p.Add("PRESS_AL_HI", (projrpt ? "" : Tr("High: ")) + pressText(fPressureHigh) + " " + pressUnit);
    ignore("PRESS_AL_INT", fPressureAlarmInterval);
    // With a factor of 0 neither the slope nor its temperature is listed. Both keep their labels
    // in reports as well.
    if (fPressureFact != 0) {
      p.Add("PRESS_SLOPE", Tr("Slope: ") + Num(slope->GetFormatString(""), slope->ConvertNumber(fPressureFact)) +
                               " " + pressUnit + "/" + tempUnit);
      p.Add("PRESS_TEMP", Tr("Temperature: ") + tempText(fPressureTemp) + " " + tempUnit);
    }
  }
  if (fExtSw) {
    p.Add("EXTSW_DESC", fExtSwDesc);
    if (fExtSwAlarmInterval > 0)
      p.Add("EXTSW_INT", Fmt(Tr("Ignore changes %d times"), AlarmRepetitions(fExtSwAlarmInterval)));
  }
  // The test also passes when the device features are not available. The PIN is padded to four
  // digits, so 42 is shown as 0042.
  if (!has(kFeatTILT)) {
    p.Add("SEC_SIM", Fmt("%.04d", fPinCode));
    p.Add("SEC_PASS", fPassword);
  }
  return true;
}

}  // namespace tavrilon
