// Parameter block writers of versions 7 and 8.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "datamodel/writers/data_block_compiler.h"
#include "foundation/cp1252.h"

namespace tavrilon {

namespace {

using namespace compile;

constexpr size_t kV7Size = 132;
constexpr size_t kV8Size = 140;
constexpr size_t kTextArea = 81;     // version 7: the 50-byte text area
constexpr size_t kTextAreaSize = 50;
constexpr size_t kFeatures = 51;

void SetFeature(Bytes& b, uint16_t bit) { PutLE16(&b[kFeatures], static_cast<uint16_t>(GetLE16(&b[kFeatures]) | bit)); }

// The max-G code: 1 for 2.5 G, 0 for 25 G, else the G value.
int64_t MaxGCode(const TValue& v) {
  const double g = v.AsFloat();
  if (std::fabs(g - 2.5) <= 0.01) return 1;
  if (std::fabs(g - 25.0) <= 0.01) return 0;
  return ScaledOf(v, 1.0, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max());
}

// The external-switch description follows the customer text's terminating
// zero in the same area; the customer text is cut so that both fit.
void PutExtSwDesc(Bytes& b, const std::string& text) {
  Bytes desc = Utf8ToCp1252(text);
  if (desc.empty()) return;
  if (desc.size() > kTextAreaSize - 1) desc.resize(kTextAreaSize - 1);
  const size_t len = desc.size();
  b[kTextArea + kTextAreaSize - 1 - len] = 0;
  size_t zero = kTextArea;
  while (b[zero] != 0) ++zero;  // ends at the latest at the zero just written
  std::copy(desc.begin(), desc.end(), b.begin() + static_cast<std::ptrdiff_t>(zero + 1));
  if (zero + 1 + len < kTextArea + kTextAreaSize) b[zero + 1 + len] = 0;
}

// The first seven characters at 9, the eighth in byte 16 (the field's last
// byte, which stays 0 for a shorter password).
void PutPassword(Bytes& b, const std::string& text) {
  Bytes pw = Utf8ToCp1252(text);
  const size_t first = std::min<size_t>(pw.size(), 7);
  std::copy(pw.begin(), pw.begin() + static_cast<std::ptrdiff_t>(first), b.begin() + 9);
  if (first < 7) b[9 + first] = 0;
  if (pw.size() >= 8) b[16] = pw[7];
}

void ParV7Setup(TDataBlockCompiler& c) { c.SetBlockSize(kV7Size, true); }

void ParV7Item(TDataBlockCompiler& c, const TDataItem& item) {
  Bytes& b = c.FBytes;
  const TValue v = item.GetValue();
  constexpr int64_t kI32Min = std::numeric_limits<int32_t>::min(), kI32Max = std::numeric_limits<int32_t>::max();
  switch (item.GetItemType()) {
    case PAR_ProgramVersion: PutI32(b, 0, IntegerOf(v, kI32Min, kI32Max)); break;
    case PAR_SerialNumber: PutI32(b, 4, IntegerOf(v, kI32Min, kI32Max)); break;
    case PAR_MaxG: PutI16(b, 49, MaxGCode(v)); break;
    case PAR_PINCode: PutI16(b, 63, IntegerOf(v, -32768, 32767)); break;
    case PAR_CustomText: PutText(b, kTextArea, v.AsText(), kTextAreaSize); break;
    case PAR_ExtSwDesc: PutExtSwDesc(b, v.AsText()); break;
    case PAR_Password: PutPassword(b, v.AsText()); break;
    case PAR_MemoryLimit:
      // Units of 64 KiB in one byte; a larger limit is kept at the largest the
      // byte can hold instead of wrapping around to a small one.
      b[71] = static_cast<uint8_t>(std::min<int64_t>(IntegerOf(v, 0, kI32Max) / 65536, 255));
      break;
    case PAR_GPS_4800: if (v.AsBoolean()) SetFeature(b, 0x0001); break;
    case PAR_GPS_9600: if (v.AsBoolean()) SetFeature(b, 0x0002); break;
    case PAR_GSM_Enabled: if (v.AsBoolean()) SetFeature(b, 0x0004); break;
    case PAR_ZIGBEE_Enabled: if (v.AsBoolean()) SetFeature(b, 0x0010); break;
    case PAR_ZIGBEE_AUTO_Enabled: if (v.AsBoolean()) SetFeature(b, 0x0020); break;
    case PAR_PRESSURE_Enabled: if (v.AsBoolean()) SetFeature(b, 0x0040); break;
    case PAR_EXT_INTERVAL_Enabled: if (v.AsBoolean()) SetFeature(b, 0x0200); break;
    case PAR_BLUETOOTH_Enabled: if (v.AsBoolean()) SetFeature(b, 0x0400); break;
    case PAR_TEMP_DS620_Enabled: if (v.AsBoolean()) SetFeature(b, 0x0100); break;
    case PAR_SCANNER_Enabled: if (v.AsBoolean()) SetFeature(b, 0x0800); break;
    case PAR_FLIGHTMODE_SUPPORT_Enabled: if (v.AsBoolean()) SetFeature(b, 0x1000); break;
    case PAR_DVA_SUPPORT_Enabled: if (v.AsBoolean()) SetFeature(b, 0x2000); break;
    default: break;
  }
}

void ParV7Done(TDataBlockCompiler&) {}

// Version 8 compiles a version-7 block into the first 140 bytes and builds
// the version-8 block from it in the second 140.
void ParV8Setup(TDataBlockCompiler& c) { c.SetBlockSize(2 * kV8Size, true); }

void ParV8Item(TDataBlockCompiler& c, const TDataItem& item) {
  constexpr int64_t kI32Min = std::numeric_limits<int32_t>::min(), kI32Max = std::numeric_limits<int32_t>::max();
  switch (item.GetItemType()) {
    case PAR_BiosVersion: PutI32(c.FBytes, kV8Size + 4, IntegerOf(item.GetValue(), kI32Min, kI32Max)); break;
    case PAR_PICVersion: PutI32(c.FBytes, kV8Size + 8, IntegerOf(item.GetValue(), kI32Min, kI32Max)); break;
    default: ParV7Item(c, item); break;
  }
}

void ParV8Done(TDataBlockCompiler& c) {
  Bytes& b = c.FBytes;
  std::memcpy(&b[kV8Size + 0], &b[0], 4);                 // program version
  std::memcpy(&b[kV8Size + 12], &b[4], 4);                // serial number
  std::memcpy(&b[kV8Size + 16], &b[8], 72);               // calibration record
  std::memcpy(&b[kV8Size + 89], &b[kTextArea], kTextAreaSize);  // text area
  std::memmove(&b[0], &b[kV8Size], kV8Size);
  c.SetBlockSize(kV8Size, false);
}

}  // namespace

const TDataBlockCompilerImpl TPARv7_Compiler{"TPARv7_Compiler", ParV7Setup, ParV7Item, ParV7Done};
const TDataBlockCompilerImpl TPARv8_Compiler{"TPARv8_Compiler", ParV8Setup, ParV8Item, ParV8Done};

}  // namespace tavrilon
