// Writing the raw blocks of a parameter set as device files, and their texts.
#include <algorithm>
#include <cstring>

#include "datamodel/params/device_params.h"
#include "datamodel/value.h"
#include "foundation/config/user_file.h"
#include "foundation/cp1252.h"
#include "foundation/date_time.h"
#include "foundation/debug_output.h"
#include "foundation/exceptions.h"
#include "foundation/feature_texts.h"
#include "foundation/format.h"

namespace tavrilon {

namespace {

// The 6-byte block header; a length the 16-bit field cannot carry is refused.
void AppendHeader(Bytes& out, const char* type, int version, size_t length) {
  // The length goes into a 16-bit field, so 65535 bytes is the largest block. The test comes
  // before anything is appended, which leaves `out` unchanged on refusal and makes the narrowing
  // cast below exact.
  if (length > 0xFFFF)
    throw EAssertionFailed(Fmt("block size error: %s block of %d bytes", type, static_cast<int64_t>(length)));
  // Three type letters without their terminating zero, one version byte and the low-byte-first
  // length. A PAR block of version 6 with 132 payload bytes starts 50 41 52 06 84 00.
  out.insert(out.end(), type, type + 3);
  out.push_back(static_cast<uint8_t>(version));
  AppendLE16(out, static_cast<uint16_t>(length));
}

// ftDefault stands for the type the parameter set itself carries; an explicit type wins over it.
Tfile_type Resolve(Tfile_type ft, Tfile_type own) { return ft == Tfile_type::ftDefault ? own : ft; }

// The file name with its extension replaced (or added).
std::string ChangeFileExt(const std::string& fileName, const char* ext) {
  const size_t slash = fileName.find_last_of('/');
  const size_t dot = fileName.find_last_of('.');
  // A dot counts as the start of an extension only after the last slash. "data/log.dat" becomes
  // "data/log.INI", while "a.b/log" keeps its folder name and becomes "a.b/log.INI".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
    return fileName.substr(0, dot) + ext;
  return fileName + ext;
}

template <size_t N>
std::string ZText(const std::array<uint8_t, N>& a) {
  // Text ends at the first zero byte. A field filled to its last byte has no terminator, in which
  // case find returns end() and the whole array is used.
  const auto end = std::find(a.begin(), a.end(), uint8_t{0});
  return Cp1252ToUtf8(ByteSpan(a.data(), static_cast<size_t>(end - a.begin())));
}

}  // namespace

// ---------------------------------------------------------------- saving

void TTRDeviceParams::SaveIb(Bytes& s, Tfile_type ft) const {
  const ByteSpan payload = IbBytes();
  if (payload.empty()) throw EAssertionFailed("nothing to save");
  // The block is assembled here and reaches `s` in one step at the end, so an exception from
  // AppendHeader or SaveGGV leaves the caller's bytes as they were.
  Bytes out;
  // Only ftNew files carry block headers; for other types the bare payload is written. The header
  // length covers the INI payload alone, because the conditions that follow form a block of their
  // own.
  if (Resolve(ft, file_type) == Tfile_type::ftNew) AppendHeader(out, "INI", Fib_version & 0xFF, payload.size());
  // In a version 1 record the minor version is the 16-bit field at offset 4, which also tells how
  // many bytes the record stores.
  if (Fib_version == 1) DebugOutputFmt("  minor version %d", static_cast<int16_t>(GetLE16(Fib.data() + 4)));
  out.insert(out.end(), payload.begin(), payload.end());
  // Schedule conditions go out right behind the start settings, and only from INI version 2 on.
  // For versions 0 and 1 the list is left out even when it has entries.
  if (Fib_version > 1) SaveGGV(out, Tfile_type::ftDefault);
  s.insert(s.end(), out.begin(), out.end());
}

void TTRDeviceParams::SaveIb(const std::string& fileName, Tfile_type ft) const {
  // Resolved before the log line, so that the log shows the type really used instead of ftDefault.
  ft = Resolve(ft, file_type);
  const std::string name = ChangeFileExt(fileName, ".INI");
  DebugOutputFmt("Save INI v%d to %s %d", Fib_version, name, static_cast<int>(ft));
  Bytes out;
  // The whole content is built in memory first. If the set has no INI block this throws before
  // SaveUserFile is reached, and no file is written.
  SaveIb(out, ft);
  SaveUserFile(name, out);
}

// Works like SaveIb on the parameter block, with the same refusal of an empty payload and the same
// single append at the end, but no second block follows it.
void TTRDeviceParams::SavePb(Bytes& s, Tfile_type ft) const {
  const ByteSpan payload = PbBytes();
  if (payload.empty()) throw EAssertionFailed("nothing to save");
  Bytes out;
  if (Resolve(ft, file_type) == Tfile_type::ftNew) AppendHeader(out, "PAR", Fpb_version & 0xFF, payload.size());
  out.insert(out.end(), payload.begin(), payload.end());
  s.insert(s.end(), out.begin(), out.end());
}

void TTRDeviceParams::SavePb(const std::string& fileName, Tfile_type ft) const {
  ft = Resolve(ft, file_type);
  const std::string name = ChangeFileExt(fileName, ".PAR");
  DebugOutputFmt("Save PAR v%d to %s %d", Fpb_version, name, static_cast<int>(ft));
  Bytes out;
  SavePb(out, ft);
  SaveUserFile(name, out);
}

void TTRDeviceParams::SaveGGV(Bytes& s, Tfile_type ft) const {
  // An empty list writes nothing at all, not even a header with length zero.
  if (Fggv.Count() == 0) return;
  const int version = Fggv.Item(0).ggv_version;
  if (version != 1) throw EAssertionFailed("unknown GGV version");
  // Each condition takes 12 bytes, so three of them give a block length of 36. The length must be
  // known here because the header precedes the records.
  const size_t length = 12 * static_cast<size_t>(Fggv.Count());
  Bytes out;
  if (Resolve(ft, file_type) == Tfile_type::ftNew) AppendHeader(out, "GGV", version, length);
  // Taken after the optional header, so the size check below counts record bytes only.
  const size_t start = out.size();
  for (int i = 0; i < Fggv.Count(); ++i) {
    // The header holds one version for all records, and Item hands out modifiable conditions, so
    // each one is tested and not just the first.
    if (Fggv.Item(i).ggv_version != 1) throw EAssertionFailed("unknown GGV version");
    const ByteSpan rec = Fggv.Item(i).ggv1.View();
    out.insert(out.end(), rec.begin(), rec.end());
  }
  // Guards the promise made in the header: a record size other than 12 would make a reader lose
  // its place in the file.
  if (out.size() - start != length) throw EAssertionFailed("block size error");
  s.insert(s.end(), out.begin(), out.end());
}

// ------------------------------------------------------------------ texts

std::string TTRDeviceParams::FlagString(int32_t flags) {
  // The position in this table is the bit number, so the order must not change. Flags 0x0005 give
  // " G10 TEMP_GPS "; bits from 14 up are ignored.
  static const char* const kNames[] = {"G10 ",       "ACC_GPS ",   "TEMP_GPS ",  "RH_GPS ",
                                       "TIME_GPS ",  "ANGLE_ACC ", "ANGLE_GPS ", "EXTSW_GPS ",
                                       "GPS_SPEED ", "ACC_GSM ",   "TEMP_GSM ",  "RH_GSM ",
                                       "ANGLE_GSM ", "EXTSW_GSM "};
  std::string s = " ";
  for (int bit = 0; bit < 14; ++bit)
    if (flags & (1 << bit)) s += kNames[bit];
  return s;
}

std::string TTRDeviceParams::SensString(int32_t sens_enable) {
  // Each name carries its own bit, since the output order differs from the bit order: 0x48 (bits 6
  // and 3) gives " NEWACC TEMP ".
  static const std::pair<int, const char*> kNames[] = {
      {0, "ACC_X "}, {1, "ACC_Y "}, {2, "ACC_Z "}, {6, "NEWACC "}, {7, "NEWACCA "}, {3, "TEMP "},
      {4, "FUKT "},  {5, "TILT "},  {8, "ANGLE "}, {9, "GPS "},    {10, "EXTSW "}};
  std::string s = " ";
  for (const auto& [bit, name] : kNames)
    if (sens_enable & (1 << bit)) s += name;
  return s;
}

std::string TTRDeviceParams::TiltString(int32_t tilt_level) {
  switch (tilt_level) {
    case 0:
    case 1: return "Normal";
    case 2: return "Vibration";
    case 3: return "Upside Down";
    case 4: return "None";
    default: return "Unknown";
  }
}

std::string TTRDeviceParams::MaxGString(int32_t max_g) {
  // 0 and 1 are codes for 25 and 2.5 G; other values are printed as the number of G they hold.
  if (max_g == 0) return "25";
  if (max_g == 1) return "2.5";
  return Fmt("%d", max_g);
}

std::string TTRDeviceParams::FeaturesString(int32_t features) {
  // Bit 0x08 has no text and is passed over silently. For example, 0x14 gives " GSM ZIGBEE ".
  std::string s = " ";
  if (features & 0x01) s += "GPS-4800 ";
  if (features & 0x02) s += "GPS-9600 ";
  if (features & 0x04) s += "GSM ";
  if (features & 0x10) s += "ZIGBEE ";
  if (features & 0x20) s += "ZIGBEE Autoconnect ";
  return s;
}

std::string TTRDeviceParams::BIASInUseString() const {
  // This test must come first: has_bias is a field of the version 0 record only, and in later
  // layouts the same offset holds other data.
  if (Fpb_version != 0) return "No BIAS needed";
  if (pb0().has_bias() != 0xA893) return "No valid BIAS in use";
  if (pb.program_version < 48) return "BIAS in use";
  return "No BIAS needed";
}

// Builds one text section per block that is both selected in `block` and present, a negative
// version meaning absent. The text is returned in any case and also appended to `s` unless that is
// null.
std::string TTRDeviceParams::DebugSave(Bytes* s, TBlockTypes block) const {
  std::string text;
  if (Fpb_version >= 0 && (block & BlockTypeBit(TBlockType::btPAR))) {
    text += Fmt(
        "PAR v%d\r\n program version: %d\r\n serie nummer: %d\r\n max g: %d (%s G)\r\n pinkod: %d\r\n"
        " kund data: %s\r\n passwd: %s\r\n features: 0x%x [%s]\r\n\r\n",
        Fpb_version, pb.program_version, pb.serie_nummer, pb.max_g, MaxGString(pb.max_g), pb.pinkod,
        ZText(pb.kund_data), ZText(pb.passwd), pb.features, FeaturesString(pb.features));
  }
  if (Fib_version >= 0 && (block & BlockTypeBit(TBlockType::btINI))) {
    const std::string minor =
        Fib_version == 1 ? Fmt(".%d", static_cast<int16_t>(GetLE16(Fib.data() + 4))) : std::string();
    // A start time of zero or less means the logger is started by its button; otherwise the value
    // is a packed DOS date and time.
    const std::string start =
        ib.start_tid <= 0 ? "button" : DateTimeText(DosDateTimeToDateTime(static_cast<uint32_t>(ib.start_tid)));
    const std::string stop = DateTimeText(DosDateTimeToDateTime(static_cast<uint32_t>(ib.slut_tid)));
    // Arguments are matched to the placeholders by position, so a new field needs both its text
    // and its value at the same place. The flags are cut to 16 bits for the hex output, which
    // keeps it to four digits at most.
    text += Format(
        "INI v%d%s\r\n start tid: %s\r\n slut tid: %s\r\n flags: 0x%x [%s]\r\n sens enable: 0x%x [%s]\r\n"
        " temp interval: %d\r\n fukt interval: %d\r\n gps interval: %d\r\n vinkel interval: %d\r\n"
        " acc level x: %d\r\n acc level y: %d\r\n acc level z: %d\r\n vinkel dif x: %d\r\n"
        " vinkel dif y: %d\r\n vinkel dif z: %d\r\n diod level acc: %d\r\n diod level acc X: %d\r\n"
        " diod level acc Y: %d\r\n diod level acc Z: %d\r\n diod time acc: %d\r\n diod time acc X: %d\r\n"
        " diod time acc Y: %d\r\n diod time acc Z: %d\r\n diod level temp h: %d\r\n"
        " diod level temp l: %d\r\n diod level fukt h: %d\r\n diod level fukt l: %d\r\n"
        " tilt level: 0x%x [%s]\r\n horisont x: %d\r\n horisont y: %d\r\n horisont z: %d\r\n"
        " tfnnr: %s\r\n apn: %s\r\n\r\n",
        {Fib_version, minor, start, stop, static_cast<uint16_t>(ib.flags), FlagString(ib.flags),
         ib.sens_enable, SensString(ib.sens_enable), ib.temp_interval, ib.fukt_interval,
         ib.gps_interval, ib.vinkel_interval, ib.acc_level_x, ib.acc_level_y, ib.acc_level_z,
         ib.vinkel_dif_x, ib.vinkel_dif_y, ib.vinkel_dif_z, ib.diod_level_acc, ib.diod_level_accX,
         ib.diod_level_accY, ib.diod_level_accZ, ib.diod_time_acc, ib.diod_time_accX,
         ib.diod_time_accY, ib.diod_time_accZ, ib.diod_level_temp_h, ib.diod_level_temp_l,
         ib.diod_level_fukt_h, ib.diod_level_fukt_l, ib.tilt_level, TiltString(ib.tilt_level),
         ib.horisont_x, ib.horisont_y, ib.horisont_z, ZText(ib.tfnnr), ZText(ib.apn)});
    // Conditions are listed as part of the INI section, as they are when saved. The count test
    // also protects Item(0), which raises EListError on an empty list.
    if (Fggv.Count() > 0) {
      text += Fmt("GGV v%d\r\n", Fggv.Item(0).ggv_version);
      for (int i = 0; i < Fggv.Count(); ++i) text += "  " + Fggv.GetGgvString(i) + "\r\n";
      text += "\r\n";
    }
  }
  if (Fsb_version >= 0 && (block & BlockTypeBit(TBlockType::btSTA))) {
    text += Fmt(
        "STA v%d\r\n check run: %d [%s]\r\n check eeprom: %d [%s]\r\n batteri status: %d\r\n"
        " mem size: %d\r\n read flag: %d [%s]\r\n backup status: %d\r\n\r\n",
        Fsb_version, sb.check_run, CheckRunText(sb.check_run), sb.check_eeprom,
        CheckEEPROMText(sb.check_eeprom), sb.batteri_status, sb.mem_size, sb.read_flag,
        ReadFlagText(sb.read_flag), sb.backup_status);
  }
  if (s) s->insert(s->end(), text.begin(), text.end());
  return text;
}

}  // namespace tavrilon
