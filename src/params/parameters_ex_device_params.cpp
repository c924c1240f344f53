// The model to and from a device parameter set (the canonical PAR and INI
// records and the schedule conditions of the older loader).
#include <QCoreApplication>

#include <algorithm>
#include <cmath>

#include "datamodel/data_block_header.h"
#include "datamodel/params/device_params.h"
#include "foundation/cp1252.h"
#include "foundation/format.h"
#include "foundation/saturate.h"
#include "foundation/user_interaction.h"
#include "params/device_details_migration.h"
#include "params/parameters_ex.h"

namespace tavrilon {

namespace {

// Bits of the init record's flags word.
struct TSensorFlag {
  TFeature feature;
  uint16_t gps;  // GPS position with the sensor's events
  uint16_t gsm;  // GSM alarm on the sensor
};
// Parameters and SetParameters both go through this table, so the two directions cannot drift
// apart. Temperature with both GPS position and GSM alarm gives 0x0004 | 0x0400 = 0x0404. Pressure
// has no entry and so is not carried by the flags word.
constexpr TSensorFlag kSensorFlags[] = {
    {TFeature::dfAcc, 0x0002, 0x0200},   {TFeature::dfTemp, 0x0004, 0x0400},
    {TFeature::dfRh, 0x0008, 0x0800},    {TFeature::dfAngle, 0x0040, 0x1000},
    {TFeature::dfExtSw, 0x0080, 0x2000},
};
// These two bits lie in the gaps the table leaves and must stay distinct from its masks.
constexpr uint16_t kFlagAngleAcc = 0x0020, kFlagGPSSpeed = 0x0100;

// Bits of the init record's sensor word.
constexpr uint16_t kSensX = 0x0001, kSensY = 0x0002, kSensZ = 0x0004, kSensTemp = 0x0008,
                   kSensRh = 0x0010, kSensTilt = 0x0020, kSensAlways = 0x0040, kSensAngle = 0x0100,
                   kSensGPS = 0x0200, kSensExtSw = 0x0400, kSensExtendedTemp = 0x0800,
                   kSensExtendedTime = 0x1000, kSensBlueTooth = 0x2000, kSensScanner = 0x4000,
                   kSensDVA = 0x8000;

std::string Tr(const char* s) { return QCoreApplication::translate("ParametersEx", s).toStdString(); }

// 16-bit fields keep the low bits of the rounded value (outside int32 it saturates first).
uint16_t Round16(double v) { return static_cast<uint16_t>(RoundToInt32(v)); }
int16_t RoundS16(double v) { return RoundSaturated<int16_t>(v); }

// Counts per G of the acceleration levels of the init record, as a recording
// of the logger reads them: hundredths of G for init blocks 0 to 3, the
// range's own resolution from version 4 on (and for a record of no known
// version).
double AccLevelCountsPerG(int iniVersion, int16_t maxGCode) {
  // With init version 1, a level of 2.5 G is 250 counts. A version of -1 fails this test and takes
  // the range's resolution, as version 4 does.
  if (iniVersion >= 0 && iniVersion <= 3) return 100.0;
  return IntMaxGToArf(maxGCode);
}

// The init block version of a logger's features ("1.3" is version 1); -1
// when they name none.
int IniVersionOf(const ITRDeviceFeatures& f) {
  // The missing version has to be told apart from version 0, because 0 would select hundredths of
  // G in AccLevelCountsPerG.
  if (f.GetFeature(kFeatINIv).empty()) return -1;
  return static_cast<int>(std::trunc(f.GetFeatureAsFloat(kFeatINIv)));
}

// A text into a zero-filled fixed field: at most the field's bytes, with a
// terminating zero when there is room for one.
template <size_t N>
void PutText(std::array<uint8_t, N>& field, const std::string& utf8) {
  // Clearing first leaves no bytes of an earlier, longer text behind the new one.
  field.fill(0);
  // The text is converted before it is cut: CP1252 has one byte per character, so the cut cannot
  // split a character as it could in UTF-8.
  Bytes b = Utf8ToCp1252(utf8);
  std::copy_n(b.begin(), std::min(b.size(), N), field.begin());
}

// The text of a field up to its first zero byte.
template <size_t N>
std::string TextOf(const std::array<uint8_t, N>& field) {
  // The bound N matters for a text that fills the whole field, since PutText then leaves no zero
  // to stop at.
  size_t end = 0;
  while (end < N && field[end] != 0) ++end;
  return Cp1252ToUtf8(ByteSpan(field.data(), end));
}

}  // namespace

// Builds the parameter record from the model. A writeMoment of 0 means the current time. Values of
// a disabled sensor are not copied, so those fields stay as the new record has them. The call can
// change the model, because the user may agree to drop GPS requirements from the schedule, and it
// raises on mode or GSM settings that cannot be written.
std::unique_ptr<TTRDeviceParams> TParametersEx::Parameters(TDateTime writeMoment) {
  auto p = std::make_unique<TTRDeviceParams>();
  TRDeviceFeaturesPtr f = Features();
  if (!f) f = NewDeviceFeatures();
  TParameter_block& pb = p->pb;
  TInit_block& ib = p->ib;

  pb.serie_nummer = fDeviceDetails ? fDeviceDetails->GetSerialNumber() : 0;
  // The range code must be set before the acceleration levels, whose scale is computed from
  // pb.max_g further down.
  pb.max_g = MaxGToCode(f->GetFeatureAsFloat(kFeatMaxG));
  pb.pinkod = static_cast<int16_t>(fPinCode);
  pb.features = FeaturesWord(*f);
  SetDeviceDetails(fDeviceDetails);

  // Customer text, then the switch description, each with its zero byte,
  // within UD_SIZE + 1 bytes of the field.
  int udSize = std::min(f->GetFeatureAsInteger(kFeatUD_SIZE), 63);
  // Both texts are measured after conversion, so the room is counted in CP1252 bytes.
  Bytes user = Utf8ToCp1252(fUserData);
  Bytes ext = Utf8ToCp1252(fExtSwDesc);
  if (!ext.empty() && static_cast<int>(ext.size()) > udSize - 1) {
    // A description longer than the room: cut, and no customer text.
    user.clear();
    // With a UD_SIZE of 63, a description of 70 bytes is cut to 62. When the room is below 2
    // bytes, no description is written at all.
    ext.resize(udSize - 1 >= 2 ? static_cast<size_t>(udSize - 1) : 0);
  } else {
    // The description and its zero byte are reserved first and the customer text gets the rest:
    // with a UD_SIZE of 63 and a description of 10 bytes, 52 bytes remain. The lower limit of 0
    // keeps a negative room from turning into a huge unsigned size.
    int room = udSize - (ext.empty() ? 0 : static_cast<int>(ext.size()) + 1);
    user.resize(std::min(user.size(), static_cast<size_t>(std::max(room, 0))));
  }
  pb.kund_data.fill(0);
  std::copy(user.begin(), user.end(), pb.kund_data.begin());
  // The extra 1 skips the zero byte that ends the customer text. With no customer text the
  // description therefore starts at byte 1, and SetParameters finds it the same way.
  if (!ext.empty()) std::copy(ext.begin(), ext.end(), pb.kund_data.begin() + static_cast<long>(user.size()) + 1);

  // Password: 7 characters and a zero, or 8 characters without one.
  Bytes pw = Utf8ToCp1252(fPassword);
  std::fill_n(pb.passwd.begin(), 8, 0);
  std::copy_n(pw.begin(), std::min<size_t>(pw.size(), 7), pb.passwd.begin());
  // The last byte tells the two forms apart when SetParameters reads the password back: nonzero
  // means all 8 bytes are text. Longer passwords are cut to 8.
  if (pw.size() >= 8) pb.passwd[7] = pw[7];

  switch (fStartMode) {
    case params::smTimestamp: ib.start_tid = static_cast<int32_t>(DateTimeToDosDateTime(fStart)); break;
    // A start time of 0 means start by button, and SetParameters reads it back that way.
    case params::smButton: ib.start_tid = 0; break;
    case params::smStartOnDownload:
      // The record has no form of its own for this mode: the start becomes a fixed moment, and
      // reading the record back gives smTimestamp.
      ib.start_tid = static_cast<int32_t>(DateTimeToDosDateTime(writeMoment != 0 ? writeMoment : Now()));
      break;
    default: throw Exception(Tr("Internal error: Invalid start mode"));
  }
  switch (fStopMode) {
    case params::smTimestamp: ib.slut_tid = static_cast<int32_t>(DateTimeToDosDateTime(fStop)); break;
    case params::smStopAfterDuration:
      // A duration needs a known start, so it cannot be combined with the button. The start switch
      // has to run first for this test to work.
      if (ib.start_tid == 0) throw Exception(Tr("Invalid start/stop mode combination"));
      // The stop is counted from the start as converted back from the record, so it matches the
      // time actually stored.
      ib.slut_tid = static_cast<int32_t>(
          DateTimeToDosDateTime(DosDateTimeToDateTime(static_cast<uint32_t>(ib.start_tid)) + fStop));
      break;
    default: throw Exception(Tr("Internal error: Invalid stop mode"));
  }

  uint16_t flags = 0;
  // Sensor choices count only while GPS or GSM itself is enabled; choices kept in the model for a
  // disabled function do not reach the record.
  for (const auto& s : kSensorFlags) {
    if (fGPS && fGPSSensors.Contains(s.feature)) flags |= s.gps;
    if (fGSMEnabled && fGSMAlarms.Contains(s.feature)) flags |= s.gsm;
  }
  if (fGPS && fGPSSpeed) flags |= kFlagGPSSpeed;
  if (fAngleAcc) flags |= kFlagAngleAcc;
  ib.flags = static_cast<int16_t>(flags);

  const double scale = AccLevelCountsPerG(IniVersionOf(*f), pb.max_g);
  uint16_t sens = kSensAlways;
  // Acceleration has no enable bit of its own, only the three axis bits. With fAcc set but no axis
  // chosen the levels are stored, yet SetParameters reads acceleration as off.
  if (fAcc) {
    if (fAccAxes.testFlag(params::Xaxis)) sens |= kSensX;
    if (fAccAxes.testFlag(params::Yaxis)) sens |= kSensY;
    if (fAccAxes.testFlag(params::Zaxis)) sens |= kSensZ;
    ib.acc_level_x = Round16(fAccRegLimitX * scale);
    ib.acc_level_y = Round16(fAccRegLimitY * scale);
    ib.acc_level_z = Round16(fAccRegLimitZ * scale);
    ib.diod_level_acc = Round16(fAccAlarmLevel * scale);
    ib.diod_time_acc = static_cast<uint16_t>(fAccAlarmTime);
    ib.diod_level_accX = Round16(AccAlarmLevelX() * scale);
    ib.diod_level_accY = Round16(AccAlarmLevelY() * scale);
    ib.diod_level_accZ = Round16(AccAlarmLevelZ() * scale);
    ib.diod_time_accX = static_cast<uint16_t>(AccAlarmTimeX());
    ib.diod_time_accY = static_cast<uint16_t>(AccAlarmTimeY());
    ib.diod_time_accZ = static_cast<uint16_t>(AccAlarmTimeZ());
  }
  if (fTemp) {
    sens |= kSensTemp;
    ib.temp_interval = static_cast<uint16_t>(fTempI);
    // Temperatures are stored in signed tenths: 23.5 becomes 235 and -10.2 becomes -102.
    ib.diod_level_temp_h = RoundS16(fTempHigh * 10);
    ib.diod_level_temp_l = RoundS16(fTempLow * 10);
  }
  if (fRh) {
    sens |= kSensRh;
    ib.fukt_interval = static_cast<uint16_t>(fRhI);
    ib.diod_level_fukt_h = static_cast<uint16_t>(fRhHigh);
    ib.diod_level_fukt_l = static_cast<uint16_t>(fRhLow);
  }
  if (fTilt) {
    sens |= kSensTilt;
    // Indexed by fTiltLevel, which must be 0 to 3. Level 0 is stored as 4, since SetParameters
    // takes a 0 in the record as tlNormal.
    static constexpr uint8_t kTiltCode[] = {4, 1, 2, 3};
    ib.tilt_level = kTiltCode[fTiltLevel];
  }
  if (fAngle) {
    sens |= kSensAngle;
    ib.vinkel_interval = static_cast<uint16_t>(fAngleI);
    ib.vinkel_dif_x = static_cast<int16_t>(fAngleX);
    ib.vinkel_dif_y = static_cast<int16_t>(fAngleY);
    ib.vinkel_dif_z = static_cast<int16_t>(fAngleZ);
    ib.horisont_x = static_cast<int16_t>(fAngleHorizonX);
    ib.horisont_y = static_cast<int16_t>(fAngleHorizonY);
  }
  if (fGPS) {
    sens |= kSensGPS;
    ib.gps_interval = static_cast<uint16_t>(fGPSI);
  }
  if (fExtSw) sens |= kSensExtSw;
  if (fExtendedTemp) sens |= kSensExtendedTemp;
  if (fExtendedTime) sens |= kSensExtendedTime;
  if (fBlueTooth) sens |= kSensBlueTooth;
  if (fScanner) sens |= kSensScanner;
  if (fDVAInUse && fDVASupport) sens |= kSensDVA;
  ib.sens_enable = sens;

  // Only with GSM enabled do the conditions, both numbers and the APN go into the record.
  if (fGSMEnabled) {
    std::string apn = fDeviceDetails ? fDeviceDetails->GetDetail(kDetAPN) : std::string();
    // A number containing a dot cannot be used without an APN, so it is refused here; a number
    // without one passes with an empty APN.
    if (fGSMNumber.find('.') != std::string::npos && apn.empty())
      throw EParametersExException(Tr("GSM subscription not specified in device details."));
    bool yesToAll = false;
    for (int i = 0; i < fGGVs->Count(); ++i) {
      TGGVItem* item = fGGVs->Item(i);
      if (!fGPS && item->GPSRequired()) {
        // The question comes up once, at the first condition that needs GPS. Refusing raises
        // before any condition has been altered, and agreeing covers the remaining ones.
        if (!yesToAll) {
          int answer = UserInteraction()->MessageDlg(
              Tr("GPS position required for GSM Alarm, but GPS is disabled.\r\n") +
                  Tr("Remove GPS position requirement from GSM Alarms?"),
              TMsgDlgType::mtWarning, {TMsgDlgBtn::mbNo, TMsgDlgBtn::mbYesToAll}, 0);
          if (answer != mrYesToAll)
            throw EParametersExException(Tr("Can not have GPS position requirement on GSM alarm with GPS disabled."));
          yesToAll = true;
        }
        // This changes the model's own condition and not just the record, hence the modified mark.
        // It must precede the Add below so that the record gets the condition without the
        // requirement.
        item->SetGPSRequired(false);
        SetIsModified(true);
      }
      p->ggv().Add(item->Cast());
    }
    PutText(ib.tfnnr, fGSMNumber);
    PutText(ib.backup_tfnnr, fGSMBackupNumber);
    PutText(ib.apn, apn);
  }
  return p;
}

// Reads a record into the model, largely through the setters. The password comes before the device
// details because the callback for a new device uses it, and the description is found last, after
// the customer text's end is known.
void TParametersEx::SetParameters(const TTRDeviceParams& params) {
  const TParameter_block& pb = params.pb;
  const TInit_block& ib = params.ib;
  fMessages.Clear();
  fStopModeBase = 0;

  if (pb.passwd[7] != 0)
    SetPassword(Cp1252ToUtf8(ByteSpan(pb.passwd.data(), 8)));
  else
    SetPassword(TextOf(pb.passwd));

  ReplaceDetailsForConversion(DetailsOfDevice(pb.serie_nummer, [&](ITRDeviceDetails& d) {
    DeviceParamsToFeatures(params, *d.GetFeatures());
    d.SetDetail(kDetPasswd, fPassword);
  }));
  // The APN is taken from the record for known and new devices alike. It must follow the
  // replacement of the details, or it would go into the old ones.
  fDeviceDetails->SetDetail(kDetAPN, TextOf(ib.apn));

  std::string user = TextOf(pb.kund_data);
  SetUserData(user);
  // The old description is cleared first, because the search at the end sets one only if the
  // record holds it.
  SetExtSwDesc("");
  SetPinCode(pb.pinkod);

  if (ib.start_tid < 1) {
    SetStartMode(params::smButton);
  } else {
    SetStartMode(params::smTimestamp);
    // A start value of exactly 1 selects smTimestamp but carries no time, so the present start
    // stays.
    if (ib.start_tid > 1) SetStart(DosDateTimeToDateTime(static_cast<uint32_t>(ib.start_tid)));
  }
  SetStopMode(params::smTimestamp);
  // The stop always reads back as a moment, even if it was written from a duration. A value of 0
  // or below leaves the present stop time.
  if (ib.slut_tid > 0) SetStop(DosDateTimeToDateTime(static_cast<uint32_t>(ib.slut_tid)));

  uint16_t flags = static_cast<uint16_t>(ib.flags);
  // Both sets start empty and replace the model's, so dfPressure, which has no bit, ends up in
  // neither.
  TFeatures gps, gsm;
  for (const auto& s : kSensorFlags) {
    if (flags & s.gps) gps.Include(s.feature);
    if (flags & s.gsm) gsm.Include(s.feature);
  }
  SetGPSSensors(gps);
  SetGPSSpeed((flags & kFlagGPSSpeed) != 0);
  SetGSMAlarms(gsm);
  SetAngleAcc((flags & kFlagAngleAcc) != 0);
  uint16_t sens = ib.sens_enable;
  params::TAxes axes;
  axes.setFlag(params::Xaxis, sens & kSensX);
  axes.setFlag(params::Yaxis, sens & kSensY);
  axes.setFlag(params::Zaxis, sens & kSensZ);
  SetAccAxes(axes);
  // Acceleration counts as on when at least one axis bit is set.
  SetAcc(axes.toInt() != 0);
  SetTemp(sens & kSensTemp);
  SetRh(sens & kSensRh);
  SetAngle(sens & kSensAngle);
  SetGPS(sens & kSensGPS);
  SetExtSw(sens & kSensExtSw);
  SetTilt(sens & kSensTilt);
  SetDVAInUse(sens & kSensDVA);

  SetTempI(ib.temp_interval);
  SetRhI(ib.fukt_interval);
  SetGPSI(ib.gps_interval);
  SetAngleI(ib.vinkel_interval);

  // The scale follows the version of the record's own init block, not the features of the details,
  // which may come from the register. For version 1, 250 counts read as 2.5 G.
  const double perG = AccLevelCountsPerG(params.ib_version(), pb.max_g);
  SetAccRegLimitX(ib.acc_level_x / perG);
  SetAccRegLimitY(ib.acc_level_y / perG);
  SetAccRegLimitZ(ib.acc_level_z / perG);
  SetAccAlarmLevel(ib.diod_level_acc / perG);
  SetAccAlarmLevelX(ib.diod_level_accX / perG);
  SetAccAlarmLevelY(ib.diod_level_accY / perG);
  SetAccAlarmLevelZ(ib.diod_level_accZ / perG);
  SetAccAlarmTime(ib.diod_time_acc);
  SetAccAlarmTimeX(ib.diod_time_accX);
  SetAccAlarmTimeY(ib.diod_time_accY);
  SetAccAlarmTimeZ(ib.diod_time_accZ);
  SetAngleX(ib.vinkel_dif_x);
  SetAngleY(ib.vinkel_dif_y);
  SetAngleZ(ib.vinkel_dif_z);

  // Dividing by 10.0 keeps the fraction: 235 gives 23.5, where an integer division would give 23.
  SetTempHigh(ib.diod_level_temp_h / 10.0);
  SetTempLow(ib.diod_level_temp_l / 10.0);
  SetRhHigh(ib.diod_level_fukt_h);
  SetRhLow(ib.diod_level_fukt_l);

  // This is the reverse of kTiltCode in Parameters, with 0 accepted as normal too. A code above 4
  // leaves the tilt level as it was.
  switch (ib.tilt_level) {
    case 0:
    case 1: SetTiltLevel(params::tlNormal); break;
    case 2: SetTiltLevel(params::tlVibration); break;
    case 3: SetTiltLevel(params::tlUpsideDown); break;
    case 4: SetTiltLevel(params::tlNone); break;
    default: break;
  }
  SetAngleHorizonX(ib.horisont_x);
  SetAngleHorizonY(ib.horisont_y);
  SetGSMNumber(TextOf(ib.tfnnr));
  SetGSMBackupNumber(TextOf(ib.backup_tfnnr));

  fGGVs->Clear();
  const Tggv_conds& conds = params.ggv();
  // A lone condition with no flags and no positive time is a placeholder for an empty schedule.
  // Adding it would switch GSM on just below.
  bool onlyEmpty = conds.Count() == 1 && conds.GetGgv(0).flags() == 0 && conds.GetGgv(0).time() <= 0;
  if (!onlyEmpty)
    for (int i = 0; i < conds.Count(); ++i) AddGGVItem()->AssignGGV(conds.GetGgv(i));
  SetGSMEnabled(fGGVs->Count() > 0);

  // The switch description follows the customer text's zero byte; both with
  // their zero bytes lie within the field.
  const auto& kd = pb.kund_data;
  // For "AB", zero, "door", zero, userEnd is 2, extEnd is 7 and extLen is 4. If the field has no
  // zero byte at all, userEnd equals its size and no description is looked for.
  size_t userEnd = static_cast<size_t>(std::find(kd.begin(), kd.end(), 0) - kd.begin());
  if (userEnd + 1 < kd.size()) {
    size_t extEnd = static_cast<size_t>(std::find(kd.begin() + static_cast<long>(userEnd) + 1, kd.end(), 0) - kd.begin());
    size_t extLen = extEnd - userEnd - 1;
    // An empty description is skipped, and the two texts together may take at most 62 bytes, which
    // leaves room for the zero byte between them and the one at the end.
    if (extLen > 0 && userEnd + extLen < 63)
      SetExtSwDesc(Cp1252ToUtf8(ByteSpan(kd.data() + userEnd + 1, extLen)));
  }
  RebuildGGVTimes();
  // The setters above may mark the model as changed, so the mark is cleared only after the last of
  // them.
  ClearModified();
}

}  // namespace tavrilon
