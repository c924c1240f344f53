/*
 * Turns a fixed-layout record of an old release into calls on the current details object. The
 * version word at offset 0 picks the groups of fields to read, and version 2 is first rearranged
 * in a local copy so that one set of offsets serves versions 1 to 5. Old feature bits become named
 * lines on the way. The last two functions derive the user data size and the acceleration
 * resolution for the feature conversions.
 */
#include "params/device_details_migration.h"

#include <algorithm>
#include <cstring>

#include "datamodel/data_block_header.h"
#include "foundation/cp1252.h"
#include "foundation/format.h"

namespace tavrilon {

namespace {

// Offsets of the version-5 layout.
constexpr size_t kNameAt = 4, kNameCap = 64;
// A text field takes one length byte plus its capacity: the name at 4 with 64 bytes ends at 68, so
// the serial number starts at 69.
constexpr size_t kSerialAt = 69;
constexpr size_t kLastSeenAt = 73;
constexpr size_t kFeaturesAt = 81;
constexpr size_t kPasswdAt = 85, kPasswdCap = 8;
constexpr size_t kSnAt = 94, kSnCap = 32;
constexpr size_t kPinAt = 127;
constexpr size_t kApnAt = 131, kApnCap = 48;
constexpr size_t kEmailAt = 180, kEmailCap = 255;
constexpr size_t kClearDataAt = 436, kNewDataAt = 437;
// The version-2 layout after the common part.
constexpr size_t kV2EmailAt = 94, kV2SnAt = 350, kV2PinAt = 383;
constexpr size_t kV2ClearDataAt = 387, kV2NewDataAt = 388;

using Record = std::array<uint8_t, kOldDetailsRecordSize>;

int32_t Int32At(const Record& r, size_t at) { return static_cast<int32_t>(GetLE32(&r[at])); }

// Collects the bytes from the highest down because the record is little-endian; going through
// memcpy also avoids an unaligned read at offset 73.
double DoubleAt(const Record& r, size_t at) {
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | r[at + static_cast<size_t>(i)];
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// The text of a length-prefixed field when its length byte equals the count of
// non-zero bytes after it (up to the first zero, within the field); else `def`.
std::string ShortTextOrDefault(const Record& r, size_t at, size_t capacity, const std::string& def) {
  size_t len = r[at];
  size_t count = 0;
  while (count < capacity && r[at + 1 + count] != 0) ++count;
  // A length of 3 before five non-zero bytes yields `def`. A length of 0 before a zero byte
  // matches, so it yields an empty text and not `def`.
  if (len != count) return def;
  return Cp1252ToUtf8(ByteSpan(&r[at + 1], count));
}

void MigrateCommonDetails(const Record& r, ITRDeviceDetails& d) {
  // Read first because the fallback name needs it: serial 1234 with a name that fails the length
  // test becomes "Unit#1234".
  int32_t serial = Int32At(r, kSerialAt);
  d.SetSerialNumber(serial);
  d.SetLastSeen(DoubleAt(r, kLastSeenAt));
  d.SetDetail(kDetName, ShortTextOrDefault(r, kNameAt, kNameCap, Fmt("Unit#%d", serial)));
  d.SetDetail(kDetPasswd, ShortTextOrDefault(r, kPasswdAt, kPasswdCap, ""));
  if (TRDeviceFeaturesPtr f = d.GetFeatures())
    FeatureSetToFeatures(TFeatures::FromBits(static_cast<uint32_t>(Int32At(r, kFeaturesAt))), *f);
}

void MigrateGSMDetails(const Record& r, ITRDeviceDetails& d, bool withApn) {
  d.SetDetail(kDetSN, ShortTextOrDefault(r, kSnAt, kSnCap, ""));
  d.SetDetailAsInteger(kDetSIMPIN, Int32At(r, kPinAt));
  if (withApn) d.SetDetail(kDetAPN, ShortTextOrDefault(r, kApnAt, kApnCap, ""));
}

void MigrateServerDetails(const Record& r, ITRDeviceDetails& d) {
  d.SetDetail(kDetEMail, ShortTextOrDefault(r, kEmailAt, kEmailCap, ""));
  d.SetDetail("ClearData", r[kClearDataAt] ? "-1" : "0");
  d.SetDetail("NewData", r[kNewDataAt] ? "-1" : "0");
}

// Version 2 keeps the e-mail before the GSM part: move it to the version-5 places.
void RelayVersion2(Record& r) {
  // The e-mail's new place, 180 to 435, covers the old SN, PIN and flag bytes at 350 to 388, so
  // these are saved or moved before it.
  uint8_t sn[1 + kSnCap];
  std::memcpy(sn, &r[kV2SnAt], sizeof sn);
  // A length byte of 40 is cut to 32, so a field with 32 non-zero bytes still passes the length
  // test in ShortTextOrDefault.
  sn[0] = std::min<uint8_t>(sn[0], static_cast<uint8_t>(kSnCap));
  uint8_t pin[4];
  std::memcpy(pin, &r[kV2PinAt], sizeof pin);
  r[kClearDataAt] = r[kV2ClearDataAt];
  r[kNewDataAt] = r[kV2NewDataAt];
  // The source, 94 to 349, overlaps the target, hence memmove. SN and PIN are stored afterwards
  // because they overwrite the start of the source.
  std::memmove(&r[kEmailAt], &r[kV2EmailAt], 1 + kEmailCap);
  std::memcpy(&r[kSnAt], sn, sizeof sn);
  std::memcpy(&r[kPinAt], pin, sizeof pin);
}

struct LegacyLine {
  const char* key;
  const char* value;
};
// The index is the bit number in the old feature set, so the order must not change: bits 0x101
// give "ACC=" and "MaxG=2.5".
constexpr LegacyLine kLegacyFeatureTable[32] = {
    {"ACC", ""},    {"TEMP", ""},   {"RH", ""},     {"TILT", ""},   {"ANGLE", ""},  {"GPS", ""},
    {"GSM", ""},    {"EXTSW", ""},  {"MaxG", "2.5"}, {"MaxG", "10"}, {"MaxG", "25"}, {"MaxG", "50"},
    {"MaxG", "100"}, {"PARv", "0"}, {"PARv", "1"},  {"PARv", "2"},  {"PARv", "3"},  {"PARv", "4"},
    {"PARv", "5"},  {"PARv", "6"},  {"INIv", "0"},  {"INIv", "1.1"}, {"INIv", "1.2"}, {"INIv", "1.3"},
    {"INIv", "2"},  {"INIv", "3"},  {"INIv", "4"},  {"INIv", "5"},  {"INIv", "6"},  {"INIv", "7"},
    {"ZIGBEE", ""}, {"PRESSURE", ""},
};

}  // namespace

void MigrateDeviceDetails(TOldDetailsRecord record, ITRDeviceDetails& details) {
  Record r;
  std::copy(record.begin(), record.end(), r.begin());
  int32_t version = Int32At(r, 0);
  switch (version) {
    case 1: MigrateCommonDetails(r, details); break;
    case 2:
      // The bytes where version 5 keeps the APN hold leftovers of the e-mail
      // field here: a version-2 record has no APN.
      RelayVersion2(r);
      MigrateCommonDetails(r, details);
      MigrateGSMDetails(r, details, false);
      MigrateServerDetails(r, details);
      break;
    case 3:
    case 4:
      MigrateCommonDetails(r, details);
      MigrateGSMDetails(r, details, true);
      break;
    case 5:
      MigrateCommonDetails(r, details);
      MigrateGSMDetails(r, details, true);
      MigrateServerDetails(r, details);
      break;
    default:
      // Raised before a setter has run, so `details` keeps its former content.
      throw Exception(Fmt("Migrating of old device details (version %d) not supported", version));
  }
}

void FeatureSetToFeatures(TFeatures features, ITRDeviceFeatures& list) {
  TVEStringList lines;
  for (int bit = 0; bit < 32; ++bit)
    if ((features.Bits() >> bit) & 1u)
      lines.Add(std::string(kLegacyFeatureTable[bit].key) + "=" + kLegacyFeatureTable[bit].value);
  list.SetItems(lines);
}

int UserDataSize(int parVersion) {
  if (parVersion >= 0 && parVersion <= 5) return 63;
  if (parVersion == 6) return 58;
  return 50;
}

double AccResolution(double maxG) { return 1.0 / MaxGToArf(maxG); }

}  // namespace tavrilon
