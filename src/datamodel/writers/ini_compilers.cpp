// Start-settings block writers of versions 8, 9 and 10.
#include <limits>

#include "datamodel/writers/data_block_compiler.h"
#include "foundation/date_time.h"

namespace tavrilon {

namespace {

using namespace compile;

// A 16-bit field takes the values of its own type, as the logger reads it:
// a signed field -32768..32767, an unsigned one 0..65535.
constexpr int64_t kI16Min = std::numeric_limits<int16_t>::min();
constexpr int64_t kI16Max = std::numeric_limits<int16_t>::max();
constexpr int64_t kU16Max = std::numeric_limits<uint16_t>::max();

// Offsets of two 16-bit words that collect single bits. The sensor word is also read back while
// compiling, to decide whether dependent items are written.
constexpr size_t kFlags = 8;
constexpr size_t kSensors = 10;

uint16_t Word(const Bytes& b, size_t off) { return GetLE16(&b[off]); }
// Bits are only ever added, so the block has to start zeroed, and a later false does not clear a
// bit set earlier.
void OrWord(Bytes& b, size_t off, uint16_t bits) { PutLE16(&b[off], static_cast<uint16_t>(GetLE16(&b[off]) | bits)); }

void Flag(TDataBlockCompiler& c, const TValue& v, uint16_t bit) {
  if (v.AsBoolean()) OrWord(c.FBytes, kFlags, bit);
}
// Takes effect only when the GPS sensor bit is already set, so INI_GPSEnabled must come before
// these items; otherwise they are dropped silently.
void GpsFlag(TDataBlockCompiler& c, const TValue& v, uint16_t bit) {
  if (Word(c.FBytes, kSensors) & 0x0040) Flag(c, v, bit);
}
void Sensor(TDataBlockCompiler& c, const TValue& v, uint16_t bit) {
  if (v.AsBoolean()) OrWord(c.FBytes, kSensors, bit);
}
// The sensor's enabling item must come first. For a sensor that is off the field stays 0 and the
// value is not even range-checked.
void Interval(TDataBlockCompiler& c, const TValue& v, size_t off, uint16_t sensorBit) {
  if (Word(c.FBytes, kSensors) & sensorBit) PutI16(c.FBytes, off, IntegerOf(v, 0, kU16Max));
}
// The range check comes first because PutI16 would silently cut a larger value to its low 16 bits.
void Int16(TDataBlockCompiler& c, const TValue& v, size_t off) { PutI16(c.FBytes, off, IntegerOf(v, kI16Min, kI16Max)); }
void Word16(TDataBlockCompiler& c, const TValue& v, size_t off) { PutI16(c.FBytes, off, IntegerOf(v, 0, kU16Max)); }
void Scaled16(TDataBlockCompiler& c, const TValue& v, size_t off, double factor) {
  PutI16(c.FBytes, off, ScaledOf(v, factor, kI16Min, kI16Max));
}
void ScaledWord16(TDataBlockCompiler& c, const TValue& v, size_t off, double factor) {
  PutI16(c.FBytes, off, ScaledOf(v, factor, 0, kU16Max));
}
// Indexes the payload without a bounds check, so `off` must lie inside the size set at setup; the
// highest offset used is 252, the last byte of version 8.
void Byte(TDataBlockCompiler& c, const TValue& v, size_t off) {
  c.FBytes[off] = static_cast<uint8_t>(IntegerOf(v, 0, 0xFF));
}
// The mode sits for now in the four bytes that the start or stop time takes over later. The mask
// keeps the low seven bits, so 130 would be stored as 2 and the other three bytes are 0.
void Mode(TDataBlockCompiler& c, const TValue& v, size_t off) {
  PutI32(c.FBytes, off, IntegerOf(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()) & 0x7F);
}

// The start field by the start mode it holds.  The logger's times are
// signed: a date it does not hold is refused, never written as a start by
// button.
void Start(TDataBlockCompiler& c, const TValue& v) {
  // Reads the mode that INI_StartMode left here, so that item must come before INI_Start. Each
  // valid case overwrites the mode, so a second INI_Start would take a byte of the stored time for
  // a mode.
  switch (c.FBytes[0]) {
    case static_cast<uint8_t>(TINI_RecordPeriodMode::smTimestamp):
      PutI32(c.FBytes, 0, TDataBlockCompiler::LoggerDosDateTime(v.AsFloat(), TLoggerDate::Start));
      break;
    case static_cast<uint8_t>(TINI_RecordPeriodMode::smButton):
      // The item's own value plays no part for a start by button; the field becomes 0, which Stop
      // later recognises as not being a time.
      PutI32(c.FBytes, 0, 0);
      break;
    // The item's value is ignored here too; the time comes from FNow, or from the clock when FNow
    // is 0.
    case static_cast<uint8_t>(TINI_RecordPeriodMode::smStartOnDownload):
      PutI32(c.FBytes, 0,
             TDataBlockCompiler::LoggerDosDateTime(c.FNow != 0 ? c.FNow : Now(), TLoggerDate::StartOnDownload));
      break;
    default:
      throw data_block_header::EDataBlockException("invalid start mode.");
  }
}

// The stop field by the stop mode it holds; a duration counts from the start,
// which must then be a time.
void Stop(TDataBlockCompiler& c, const TValue& v) {
  // As with the start, INI_StopMode must have been handled before INI_Stop.
  switch (c.FBytes[4]) {
    case static_cast<uint8_t>(TINI_RecordPeriodMode::smTimestamp):
      PutI32(c.FBytes, 4, TDataBlockCompiler::LoggerDosDateTime(v.AsFloat(), TLoggerDate::Stop));
      break;
    case static_cast<uint8_t>(TINI_RecordPeriodMode::smStopAfterDuration): {
      // Read back from the payload, so INI_Start must come before INI_Stop. A start by button has
      // left 0 here and is refused.
      const uint32_t start = GetLE32(&c.FBytes[0]);
      if (start <= 1 || !IsValidDosDateTime(start))
        throw data_block_header::EDataBlockException("can not determine stop time when start by button selected.");
      // The end counts from the start as stored, in the two-second steps of DOS times, not from
      // the original value. The duration is added directly and so has to be in the unit of the
      // date-time.
      PutI32(c.FBytes, 4,
             TDataBlockCompiler::LoggerDosDateTime(TDataBlockCompiler::DosDateTimeToDateTime(start) + v.AsFloat(),
                                                   TLoggerDate::DurationEnd));
      break;
    }
    // Other stop modes keep the value Mode wrote: the mode in the first byte, then three zeros.
    default:
      break;
  }
}

// Copies one item to its fixed offset; versions 8, 9 and 10 all use it. The result depends on item
// order: modes before times, start before a stop by duration, and sensor bits before the intervals
// and GPS flags that depend on them.
void IniV8Item(TDataBlockCompiler& c, const TDataItem& item) {
  const TValue v = item.GetValue();
  // Factor for the acceleration fields: with an ARF of 100, a level of 2.5 is stored as 250.
  const double arf = c.FARF;
  switch (item.GetItemType()) {
    case INI_StartMode: Mode(c, v, 0); break;
    case INI_StopMode: Mode(c, v, 4); break;
    case INI_Start: Start(c, v); break;
    case INI_Stop: Stop(c, v); break;
    // The three text fields adjoin: 50 to 113, 114 to 161 and 162 to 225. A text that fills its
    // field is followed directly by the next field, so the lengths must not grow.
    case INI_GSMNumber: PutText(c.FBytes, 50, v.AsText(), 64); break;
    case INI_GSMBackupNumber: PutText(c.FBytes, 162, v.AsText(), 64); break;
    case INI_GPRS_APN: PutText(c.FBytes, 114, v.AsText(), 48); break;
    case INI_GSMAcc: Flag(c, v, 0x0100); break;
    case INI_GSMTemp: Flag(c, v, 0x0200); break;
    case INI_GSMRh: Flag(c, v, 0x0400); break;
    case INI_GSMAngle: Flag(c, v, 0x0800); break;
    case INI_GSMExtSw: Flag(c, v, 0x1000); break;
    case INI_GSMPressure: Flag(c, v, 0x2000); break;
    case INI_AngleAcc: Flag(c, v, 0x0010); break;
    case INI_GPSSpeed: Flag(c, v, 0x0080); break;
    case INI_GPSAcc: GpsFlag(c, v, 0x0002); break;
    case INI_GPSTemp: GpsFlag(c, v, 0x0004); break;
    case INI_GPSRh: GpsFlag(c, v, 0x0008); break;
    case INI_GPSAngle: GpsFlag(c, v, 0x0020); break;
    case INI_GPSExtSw: GpsFlag(c, v, 0x0040); break;
    case INI_GPSPressure: GpsFlag(c, v, 0x4000); break;
    case INI_AccX: Sensor(c, v, 0x0001); break;
    case INI_AccY: Sensor(c, v, 0x0002); break;
    case INI_AccZ: Sensor(c, v, 0x0004); break;
    case INI_TempEnabled: Sensor(c, v, 0x0008); break;
    case INI_RhEnabled: Sensor(c, v, 0x0010); break;
    case INI_AngleEnabled: Sensor(c, v, 0x0020); break;
    case INI_GPSEnabled: Sensor(c, v, 0x0040); break;
    case INI_ExtSwEnabled: Sensor(c, v, 0x0080); break;
    case INI_PressureEnabled: Sensor(c, v, 0x0100); break;
    case INI_DVAEnabled: Sensor(c, v, 0x0200); break;
    // The mask has to be the bit that the matching enabling item sets above, here 0x0008 from
    // INI_TempEnabled.
    case INI_TempI: Interval(c, v, 12, 0x0008); break;
    case INI_RhI: Interval(c, v, 14, 0x0010); break;
    case INI_GPSI: Interval(c, v, 16, 0x0040); break;
    case INI_AngleI: Interval(c, v, 18, 0x0020); break;
    case INI_PressureI: Interval(c, v, 238, 0x0100); break;
    // These limits are unsigned and reach 655.35 at an ARF of 100, while the signed alarm levels
    // below end at 327.67.
    case INI_AccRegLimitX: ScaledWord16(c, v, 20, arf); break;
    case INI_AccRegLimitY: ScaledWord16(c, v, 22, arf); break;
    case INI_AccRegLimitZ: ScaledWord16(c, v, 24, arf); break;
    case INI_AngleX: Word16(c, v, 26); break;
    case INI_AngleY: Word16(c, v, 28); break;
    case INI_AngleZ: Word16(c, v, 30); break;
    case INI_AccAlarmLevel: Scaled16(c, v, 32, arf); break;
    case INI_AccAlarmTime: Word16(c, v, 34); break;
    // Temperatures are stored in tenths: 21.5 becomes 215 and -40 becomes -400.
    case INI_TempHigh: Scaled16(c, v, 36, 10); break;
    case INI_TempLow: Scaled16(c, v, 38, 10); break;
    // Stored unscaled through IntegerOf, so a floating-point value is refused rather than rounded.
    case INI_RhHigh: Int16(c, v, 40); break;
    case INI_RhLow: Int16(c, v, 42); break;
    case INI_AngleHorizonX: Int16(c, v, 44); break;
    case INI_AngleHorizonY: Int16(c, v, 46); break;
    case INI_AccAlarmLevelX: Scaled16(c, v, 226, arf); break;
    case INI_AccAlarmLevelY: Scaled16(c, v, 228, arf); break;
    case INI_AccAlarmLevelZ: Scaled16(c, v, 230, arf); break;
    case INI_AccAlarmTimeX: Word16(c, v, 232); break;
    case INI_AccAlarmTimeY: Word16(c, v, 234); break;
    case INI_AccAlarmTimeZ: Word16(c, v, 236); break;
    case INI_PressureHigh: Int16(c, v, 240); break;
    case INI_PressureLow: Int16(c, v, 242); break;
    case INI_PressureTemp: Scaled16(c, v, 244, 10); break;
    case INI_PressureFact: Scaled16(c, v, 246, 10); break;
    case INI_ExtSwAlarmInterval: Byte(c, v, 248); break;
    case INI_TempAlarmInterval: Byte(c, v, 249); break;
    case INI_RhAlarmInterval: Byte(c, v, 250); break;
    case INI_AngleAlarmInterval: Byte(c, v, 251); break;
    case INI_PressureAlarmInterval: Byte(c, v, 252); break;
    // Items without a field in this block are skipped without an error.
    default: break;
  }
}

void IniV10Item(TDataBlockCompiler& c, const TDataItem& item) {
  IniV8Item(c, item);
  // The one field version 10 adds, in bytes 253 and 254. IniV8Item has already passed over this
  // item through its default case.
  if (item.GetItemType() == INI_DVATriggLevel) Scaled16(c, item.GetValue(), 253, c.FARF);
}

// Clearing is essential: a reused writer still holds the previous block, whose flag bits would
// otherwise be merged into this one.
void IniV8Setup(TDataBlockCompiler& c) { c.SetBlockSize(253, true); }
// One byte more than the version-9 reader needs; it stays 0.
void IniV9Setup(TDataBlockCompiler& c) { c.SetBlockSize(254, true); }
// The 253 bytes of version 8 plus the two bytes of the trigger level.
void IniV10Setup(TDataBlockCompiler& c) { c.SetBlockSize(255, true); }
// Nothing is left to do, as the length is fixed at setup and does not depend on the items.
void IniDone(TDataBlockCompiler&) {}

}  // namespace

const TDataBlockCompilerImpl TINIv8_Compiler{"TINIv8_Compiler", IniV8Setup, IniV8Item, IniDone};
// Differs from version 8 only in the block length; the items are written by the same function.
const TDataBlockCompilerImpl TINIv9_Compiler{"TINIv9_Compiler", IniV9Setup, IniV8Item, IniDone};
const TDataBlockCompilerImpl TINIv10_Compiler{"TINIv10_Compiler", IniV10Setup, IniV10Item, IniDone};

}  // namespace tavrilon
