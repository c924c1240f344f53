// Parameter blocks, versions 0 to 8: firmware versions, serial number, the
// calibration area (whose layout changes with the version) and the customer text.
#include "datamodel/block_parsers.h"
#include "datamodel/par_values.h"
#include "foundation/cp1252.h"
#include "foundation/format.h"

namespace tavrilon {
namespace {

// Reads parameter blocks and adds versions, serial number, sensor flags, calibration records and
// texts as items. Each version's parser checks the size and then passes its own offsets to shared
// helpers, because the same fields move between layouts. Many sensor flags are not stored as such
// but derived: non-zero calibration values mean that the sensor is present. The PAR_MaxG item set
// here is what the start-settings parser later uses to scale accelerations, so this block has to
// be parsed before that one.
std::unique_ptr<TDataBlockParser> Create(const TDataBlockHeader& h) {
  return std::make_unique<TPAR_BlockParser>(h);
}
bool Supports(std::string_view t) { return t == "PAR"; }

// Codes 0 and 1 stand for 25 and 2.5; any other code is the range itself, so 10 gives 10.0.
double CodeToMaxG(int16_t code) {
  if (code == 0) return 25.0;
  if (code == 1) return 2.5;
  return code;
}

void AddBool(TDataBlockParser& p, TDataItemType t, bool v) { p.AddCheckedItem<bool>(t, v ? 1 : 0); }

void AddAccPar(TDataBlockParser& p, TDataItemType t, const TPAR_AccPar& v) {
  p.Data().AddObject(std::make_shared<TPAR_AccParValue>(v), t);
}

// 4-, 6- and 10-byte axis records.
TPAR_AccPar ReadAccPar(const TDataBlockParser& p, int32_t off, int size) {
  // Covers the whole record once, before the single reads.
  p.NeedBytes(off, size);
  TPAR_AccPar r;
  r.acc_k1 = p.I16(off);
  r.acc_s = p.U8(off + 2);
  r.acc_k2 = p.U8(off + 3);
  // Fields that a shorter record lacks stay 0, so a 4-byte record has zero bias, ettG and sleep
  // values.
  if (size >= 6) {
    r.bias = p.U8(off + 4);
    r.ettG = p.U8(off + 5);
  }
  if (size >= 10) {
    r.sleep_fact = p.I16(off + 6);
    r.sleep_offset = p.I16(off + 8);
  }
  return r;
}

// x, y and z are payload offsets, not values. Callers space them by the record size, as in 9, 19,
// 29 with size 10.
void AddAccPars(TDataBlockParser& p, int32_t x, int32_t y, int32_t z, int size) {
  AddAccPar(p, PAR_AccParX, ReadAccPar(p, x, size));
  AddAccPar(p, PAR_AccParY, ReadAccPar(p, y, size));
  AddAccPar(p, PAR_AccParZ, ReadAccPar(p, z, size));
}

// Acceleration test on the x axis record: acc_k1, acc_s or acc_k2 set.
bool AccTest(const TDataBlockParser& p, int32_t off) {
  // Looks only at the first four bytes, which the 4-, 6- and 10-byte records have in common.
  return p.I16(off) != 0 || p.U8(off + 2) != 0 || p.U8(off + 3) != 0;
}
// Angle test: bias or ettG of the x axis record set (offset of bias).
bool AngleTest(const TDataBlockParser& p, int32_t off) { return p.U8(off) != 0 || p.U8(off + 1) != 0; }
// Both arguments are offsets of 16-bit words; one non-zero word is enough.
bool HumidityTest(const TDataBlockParser& p, int32_t k, int32_t m) { return p.I16(k) != 0 || p.I16(m) != 0; }

// Customer text at the start of the area, then the external-switch description
// (versions 1 and later) after the customer text's zero.
void AddTexts(TDataBlockParser& p, int32_t off, int32_t size, bool extSw) {
  // Must come before the raw pointer is taken, since the searches below run over the area
  // directly.
  p.NeedBytes(off, size);
  const uint8_t* area = p.Payload().data() + off;
  std::string custom = TDataBlockParser::BytesToString(area, size);
  p.AddCheckedItem(PAR_CustomText, custom);
  if (!extSw) return;
  const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(area, 0, static_cast<size_t>(size)));
  // Without a zero the customer text fills the whole area and leaves no room for a description.
  if (!zero) return;
  int32_t first = static_cast<int32_t>(zero - area);
  int32_t start = first + 1;
  // The only zero is the last byte, so nothing can follow it.
  if (start >= size) return;
  const uint8_t* second = area + start;
  const uint8_t* end = static_cast<const uint8_t*>(std::memchr(second, 0, static_cast<size_t>(size - start)));
  // The description may run to the end of the area without a zero of its own. For "ABC", zero,
  // "DEF", zero, first is 3, start is 4 and the length is 3.
  int32_t secondLen = end ? static_cast<int32_t>(end - second) : size - start;
  if (secondLen > 0 && first + secondLen < size)
    p.AddCheckedItem(PAR_ExtSwDesc, TDataBlockParser::BytesToString(second, secondLen));
}

// 8-byte password: up to the first zero when the last byte is zero, else all 8.
void AddPassword(TDataBlockParser& p, int32_t off, int32_t lastIndex) {
  // lastIndex is the index of the last byte, so 7 means an 8-byte field.
  p.NeedBytes(off, lastIndex + 1);
  const uint8_t* f = p.Payload().data() + off;
  if (f[lastIndex] == 0)
    p.AddCheckedItem(PAR_Password, TDataBlockParser::BytesToString(f, lastIndex + 1));
  else
    p.AddCheckedItem(PAR_Password, Cp1252ToUtf8(ByteSpan(f, static_cast<size_t>(lastIndex + 1))));
}

// PAR_GPS_Enabled is added in both cases, but a speed item only when its bit is set, so a missing
// speed item means no. A value of 2 gives enabled and 9600.
void AddGpsItems(TDataBlockParser& p, uint16_t features) {
  bool gps = (features & 3) != 0;
  AddBool(p, PAR_GPS_Enabled, gps);
  if (gps) {
    if (features & 0x0001) AddBool(p, PAR_GPS_4800, true);
    if (features & 0x0002) AddBool(p, PAR_GPS_9600, true);
  }
}

// Shared by versions 3 to 5, of which only version 5 passes memoryLimit as true.
void ParseV3V5(TDataBlockParser& p, bool memoryLimit) {
  p.CheckBlockSize(132, true);
  p.AddCheckedItem<int32_t>(PAR_ProgramVersion, p.I32(0));
  p.AddCheckedItem<int32_t>(PAR_SerialNumber, p.I32(4));
  AddBool(p, PAR_RH_Enabled, HumidityTest(p, 47, 49));
  // Offset 13 is the bias byte of the x record, which starts at 9.
  AddBool(p, PAR_ANGLE_Enabled, AngleTest(p, 13));
  AddBool(p, PAR_TEMP_Enabled, true);
  AddBool(p, PAR_ACC_Enabled, AccTest(p, 9));
  p.AddCheckedFloat(PAR_MaxG, CodeToMaxG(p.I16(41)), TFloatType::Double);
  p.AddCheckedItem<int16_t>(PAR_PINCode, p.I16(55));
  // The byte counts units of 65536: 2 gives 131072. The product is formed in 64 bits before the
  // item's own type applies.
  if (memoryLimit) p.AddCheckedItem<TMemoryLimit>(PAR_MemoryLimit, int64_t{p.U8(63)} * 65536);
  AddTexts(p, 68, 63, true);
  AddAccPars(p, 9, 19, 29, 10);
}

// The 72-byte calibration record of versions 7 and 8, at payload offset `kb`.
void ParseKB(TDataBlockParser& p, int32_t kb) {
  // Offsets are relative to kb, which lets versions 7 and 8 share this code although their headers
  // differ in length.
  p.AddCheckedFloat(PAR_MaxG, CodeToMaxG(p.I16(kb + 41)), TFloatType::Double);
  p.AddCheckedItem<int16_t>(PAR_PINCode, p.I16(kb + 55));
  p.AddCheckedItem<TMemoryLimit>(PAR_MemoryLimit, int64_t{p.U8(kb + 63)} * 65536);
  AddPassword(p, kb + 1, 7);
  uint16_t features = p.U16(kb + 43);
  AddGpsItems(p, features);
  AddBool(p, PAR_RH_Enabled, HumidityTest(p, kb + 47, kb + 49));
  AddBool(p, PAR_ANGLE_Enabled, AngleTest(p, kb + 13));
  // Temperature counts as present unless the word is exactly 0x00FF; zero therefore means present,
  // unlike in the calibration tests.
  AddBool(p, PAR_TEMP_Enabled, p.U16(kb + 45) != 0x00FF);
  AddBool(p, PAR_ACC_Enabled, AccTest(p, kb + 9));
  static const std::pair<uint16_t, TDataItemType> kBits[] = {
      {0x0004, PAR_GSM_Enabled},          {0x0010, PAR_ZIGBEE_Enabled},
      {0x0020, PAR_ZIGBEE_AUTO_Enabled},  {0x0040, PAR_PRESSURE_Enabled},
      {0x0200, PAR_EXT_INTERVAL_Enabled}, {0x0400, PAR_BLUETOOTH_Enabled},
      {0x0100, PAR_TEMP_DS620_Enabled},   {0x0800, PAR_SCANNER_Enabled},
      {0x1000, PAR_FLIGHTMODE_SUPPORT_Enabled}, {0x2000, PAR_DVA_SUPPORT_Enabled}};
  // Unlike the GPS speeds, each bit in the table yields an item, false when the bit is clear.
  for (const auto& [mask, item] : kBits) AddBool(p, item, (features & mask) != 0);
  AddAccPars(p, kb + 9, kb + 19, kb + 29, 10);
}

}  // namespace

std::string TPAR_AccParValue::ToString() const {
  // Prints the stored fields without scaling; parts that the source record lacked show as 0.
  return Fmt("k1:%d s:%d k2:%d bias:%d ettG:%d sleep:%d/%d", value_.acc_k1, value_.acc_s, value_.acc_k2,
             value_.bias, value_.ettG, value_.sleep_fact, value_.sleep_offset);
}

const TDataBlockParserClass TPAR_BlockParser::kClass{"TPAR_BlockParser", &Create, &Supports, nullptr};

void TPARv0_Parser::ParseBlock(TDataBlockParser& p) {
  p.CheckBlockSize(132, true);
  int32_t program = p.I32(0);
  p.AddCheckedItem<int32_t>(PAR_ProgramVersion, program);
  p.AddCheckedItem<int32_t>(PAR_SerialNumber, p.I32(4));
  AddBool(p, PAR_RH_Enabled, HumidityTest(p, 12, 14));
  AddBool(p, PAR_TEMP_Enabled, true);
  AddBool(p, PAR_ACC_Enabled, AccTest(p, 16));
  p.AddCheckedFloat(PAR_MaxG, CodeToMaxG(p.I16(53)), TFloatType::Double);
  p.AddCheckedItem<int16_t>(PAR_PINCode, p.I16(60));
  // Only programs below 48 get bias items. For later ones PAR_BiasValid is absent, which differs
  // from being false.
  if (program < 48) {
    // The three bias bytes count only if the word before them holds this marker value.
    if (p.U16(42) == 0xA893) {
      AddBool(p, PAR_BiasValid, true);
      p.AddCheckedItem<uint8_t>(PAR_XBias, p.U8(44));
      p.AddCheckedItem<uint8_t>(PAR_YBias, p.U8(45));
      p.AddCheckedItem<uint8_t>(PAR_ZBias, p.U8(46));
    } else {
      AddBool(p, PAR_BiasValid, false);
    }
  }
  // Version 0 has no external-switch description, so bytes behind the customer text's zero are
  // ignored.
  AddTexts(p, 68, 63, false);
  AddAccPars(p, 16, 20, 24, 4);
}

void TPARv1_Parser::ParseBlock(TDataBlockParser& p) {
  p.CheckBlockSize(132, true);
  p.AddCheckedItem<int32_t>(PAR_ProgramVersion, p.I32(0));
  p.AddCheckedItem<int32_t>(PAR_SerialNumber, p.I32(4));
  // Humidity and temperature are reported as present without a test, and no angle item is added.
  AddBool(p, PAR_RH_Enabled, true);
  AddBool(p, PAR_TEMP_Enabled, true);
  AddBool(p, PAR_ACC_Enabled, AccTest(p, 9));
  p.AddCheckedFloat(PAR_MaxG, CodeToMaxG(p.I16(29)), TFloatType::Double);
  p.AddCheckedItem<int16_t>(PAR_PINCode, p.I16(53));
  AddTexts(p, 68, 63, true);
  AddAccPars(p, 9, 15, 21, 6);
}

void TPARv2_Parser::ParseBlock(TDataBlockParser& p) {
  p.CheckBlockSize(132, true);
  p.AddCheckedItem<int32_t>(PAR_ProgramVersion, p.I32(0));
  p.AddCheckedItem<int32_t>(PAR_SerialNumber, p.I32(4));
  // The axis records lie as in version 1, but humidity is now tested, angle is fixed to true and
  // the PIN code moves from 53 to 43.
  AddBool(p, PAR_RH_Enabled, HumidityTest(p, 35, 37));
  AddBool(p, PAR_ANGLE_Enabled, true);
  AddBool(p, PAR_TEMP_Enabled, true);
  AddBool(p, PAR_ACC_Enabled, AccTest(p, 9));
  p.AddCheckedFloat(PAR_MaxG, CodeToMaxG(p.I16(29)), TFloatType::Double);
  p.AddCheckedItem<int16_t>(PAR_PINCode, p.I16(43));
  AddTexts(p, 68, 63, true);
  AddAccPars(p, 9, 15, 21, 6);
}

void TPARv3_Parser::ParseBlock(TDataBlockParser& p) { ParseV3V5(p, false); }
void TPARv4_Parser::ParseBlock(TDataBlockParser& p) { ParseV3V5(p, false); }
void TPARv5_Parser::ParseBlock(TDataBlockParser& p) { ParseV3V5(p, true); }

// Field offsets match ParseKB with kb = 8, for example 49 = 8 + 41, but the features word is used
// only for some programs and for fewer bits.
void TPARv6_Parser::ParseBlock(TDataBlockParser& p) {
  p.CheckBlockSize(132, true);
  int32_t program = p.I32(0);
  p.AddCheckedItem<int32_t>(PAR_ProgramVersion, program);
  p.AddCheckedItem<int32_t>(PAR_SerialNumber, p.I32(4));
  p.AddCheckedFloat(PAR_MaxG, CodeToMaxG(p.I16(49)), TFloatType::Double);
  p.AddCheckedItem<int16_t>(PAR_PINCode, p.I16(63));
  // Programs below 176 do not have their features word read: GPS at 4800 and GSM are taken as
  // present, and no ZigBee item is added.
  if (program >= 176) {
    uint16_t features = p.U16(51);
    AddGpsItems(p, features);
    AddBool(p, PAR_GSM_Enabled, (features & 0x0004) != 0);
    AddBool(p, PAR_ZIGBEE_Enabled, (features & 0x0010) != 0);
  } else {
    AddBool(p, PAR_GPS_Enabled, true);
    AddBool(p, PAR_GPS_4800, true);
    AddBool(p, PAR_GSM_Enabled, true);
  }
  AddBool(p, PAR_RH_Enabled, HumidityTest(p, 55, 57));
  AddBool(p, PAR_ANGLE_Enabled, AngleTest(p, 21));
  AddBool(p, PAR_TEMP_Enabled, p.U16(53) != 0x00FF);
  AddBool(p, PAR_ACC_Enabled, AccTest(p, 17));
  p.AddCheckedItem<TMemoryLimit>(PAR_MemoryLimit, int64_t{p.U8(71)} * 65536);
  AddTexts(p, 73, 58, true);
  AddPassword(p, 9, 7);
  AddAccPars(p, 17, 27, 37, 10);
}

void TPARv7_Parser::ParseBlock(TDataBlockParser& p) {
  p.CheckBlockSize(132, true);
  p.AddCheckedItem<int32_t>(PAR_ProgramVersion, p.I32(0));
  p.AddCheckedItem<int32_t>(PAR_SerialNumber, p.I32(4));
  // The record follows two 4-byte numbers and ends at 80; the text area starts at 81.
  ParseKB(p, 8);
  AddTexts(p, 81, 50, true);
}

void TPARv8_Parser::ParseBlock(TDataBlockParser& p) {
  p.CheckBlockSize(140, true);
  p.AddCheckedItem<int32_t>(PAR_ProgramVersion, p.I32(0));
  p.AddCheckedItem<int32_t>(PAR_BiosVersion, p.I32(4));
  p.AddCheckedItem<int32_t>(PAR_PICVersion, p.I32(8));
  p.AddCheckedItem<int32_t>(PAR_SerialNumber, p.I32(12));
  // Two more version numbers precede the serial number, so the record and the text area both lie 8
  // bytes later than in version 7, and the required size grows from 132 to 140.
  ParseKB(p, 16);
  AddTexts(p, 89, 50, true);
}

}  // namespace tavrilon
