// Start-settings blocks, versions 0 to 10 (version 1 with minor versions 1 to 3).
#include "datamodel/block_parsers.h"
#include "foundation/format.h"

namespace tavrilon {
namespace {

// Reads start-settings blocks and adds their fields as items to the data set. From version 5 on
// the layouts grow at the end, so a later parser first runs the one before it and then reads only
// its own tail. Acceleration values are stored as raw numbers, and from version 4 on, as in
// version 1, their divisor comes from a PAR_MaxG item already in the data set; parameters must
// therefore be parsed first, or a default range applies. For streams without a block header,
// DetectOldInitBlockVersion chooses version and length before parsing.
std::unique_ptr<TDataBlockParser> Create(const TDataBlockHeader& h) {
  return std::make_unique<TINI_BlockParser>(h);
}
bool Supports(std::string_view t) { return t == "INI"; }

// An item is added for a clear bit too, with the value false. A mask of several bits gives true
// when at least one of them is set.
void AddFlagItem(uint32_t bits, uint32_t mask, TDataBlockParser& p, TDataItemType t) {
  p.AddCheckedItem<bool>(t, (bits & mask) != 0 ? 1 : 0);
}

// The value now in force of an Integer item: an existing item whose value reads
// as an Integer is kept (or overwritten), otherwise a new item is added.
int32_t EnsureItemValue(TDataBlockParser& p, TDataItemType type, bool overwrite, int32_t value) {
  TDataSet& data = p.Data();
  TDataItem item = data.FindDataItem(type);
  int32_t found = 0;
  // A missing item, a non-ordinal value and a value that does not convert all lead to adding a new
  // item.
  if (!item || !item.GetValue().IsOrdinal() || !item.GetValue().TryAs(found)) {
    p.AddCheckedItem<int32_t>(type, value);
    return value;
  }
  // The calls below pass true for overwrite, so the value implied by the block version replaces a
  // differing one.
  if (found != value && overwrite) {
    item.SetValue(TValue::Ordinal(value, TOrdinalType::Integer));
    return value;
  }
  return found;
}

// Gives the divisor for raw acceleration values. The default is assigned again after a failed
// lookup, so it holds whatever the lookup did to the variable.
int32_t ArfFromParameters(TDataBlockParser& p, double def) {
  double maxG = def;
  if (!p.Data().FindDataItemValueAs<double>(PAR_MaxG, maxG)) maxG = def;
  return MaxGToArf(maxG);
}

// A start of 1 or less means start by button and adds no INI_Start. A larger value that does not
// convert still gives timestamp mode, but without INI_Start.
void ParseRecordPeriod(int32_t start, int32_t stop, TDataBlockParser& p) {
  double dt = 0;
  if (start <= 1) {
    p.AddCheckedItem<TINI_RecordPeriodMode>(INI_StartMode, static_cast<int>(TINI_RecordPeriodMode::smButton));
  } else {
    p.AddCheckedItem<TINI_RecordPeriodMode>(INI_StartMode, static_cast<int>(TINI_RecordPeriodMode::smTimestamp));
    if (TDataBlockParser::DosDateTimeToDateTime(static_cast<uint32_t>(start), dt))
      p.Data().AddDateTime(INI_Start, dt);
  }
  // The stop mode is a timestamp even when no stop time is set, so readers must expect
  // INI_StopMode without INI_Stop.
  p.AddCheckedItem<TINI_RecordPeriodMode>(INI_StopMode, static_cast<int>(TINI_RecordPeriodMode::smTimestamp));
  if (stop > 0 && TDataBlockParser::DosDateTimeToDateTime(static_cast<uint32_t>(stop), dt))
    p.Data().AddDateTime(INI_Stop, dt);
}

// Table S1 (versions 0 and 1).
void ParseSenseEnableS1(uint32_t bits, TDataBlockParser& p) {
  // The enable item sums up the three axis bits: 0x05 gives enabled, X and Z true, and Y false.
  AddFlagItem(bits, 0x07, p, INI_AccEnabled);
  AddFlagItem(bits, 0x01, p, INI_AccX);
  AddFlagItem(bits, 0x02, p, INI_AccY);
  AddFlagItem(bits, 0x04, p, INI_AccZ);
  AddFlagItem(bits, 0x08, p, INI_TempEnabled);
  AddFlagItem(bits, 0x10, p, INI_RhEnabled);
  AddFlagItem(bits, 0x20, p, INI_TiltEnabled);
  AddFlagItem(bits, 0x80, p, INI_NewAcc);
}

// Table S2 (versions 2 and later, without the pressure and DVA rows).
void ParseSenseEnableS2(uint32_t bits, TDataBlockParser& p) {
  AddFlagItem(bits, 0x07, p, INI_AccEnabled);
  AddFlagItem(bits, 0x01, p, INI_AccX);
  AddFlagItem(bits, 0x02, p, INI_AccY);
  AddFlagItem(bits, 0x04, p, INI_AccZ);
  AddFlagItem(bits, 0x08, p, INI_TempEnabled);
  AddFlagItem(bits, 0x10, p, INI_RhEnabled);
  // Bits 0x20 and 0x80 mean tilt and new acceleration in table S1 but angle and external switch
  // here, so the two tables cannot be swapped.
  AddFlagItem(bits, 0x20, p, INI_AngleEnabled);
  AddFlagItem(bits, 0x40, p, INI_GPSEnabled);
  AddFlagItem(bits, 0x80, p, INI_ExtSwEnabled);
}

void ParseFlagsV1(uint32_t flags, TDataBlockParser& p) {
  AddFlagItem(flags, 0x0002, p, INI_GPSAcc);
  AddFlagItem(flags, 0x0004, p, INI_GPSTemp);
  AddFlagItem(flags, 0x0008, p, INI_GPSRh);
}

// Extends the version 1 flags, whose bits keep their meaning. Bits 0x2000 and 0x4000 are left to
// ParseV8.
void ParseFlagsV2(uint32_t flags, TDataBlockParser& p) {
  ParseFlagsV1(flags, p);
  AddFlagItem(flags, 0x0010, p, INI_AngleAcc);
  AddFlagItem(flags, 0x0020, p, INI_GPSAngle);
  AddFlagItem(flags, 0x0040, p, INI_GPSExtSw);
  AddFlagItem(flags, 0x0080, p, INI_GPSSpeed);
  AddFlagItem(flags, 0x0100, p, INI_GSMAcc);
  AddFlagItem(flags, 0x0200, p, INI_GSMTemp);
  AddFlagItem(flags, 0x0400, p, INI_GSMRh);
  AddFlagItem(flags, 0x0800, p, INI_GSMAngle);
  AddFlagItem(flags, 0x1000, p, INI_GSMExtSw);
}

// Levels 0 and 1 both count as normal; anything above 3 becomes tlNone.
void ParseTiltLevel(uint8_t level, TDataBlockParser& p) {
  TINI_TiltLevel t = TINI_TiltLevel::tlNone;
  if (level <= 1) t = TINI_TiltLevel::tlNormal;
  else if (level == 2) t = TINI_TiltLevel::tlVibration;
  else if (level == 3) t = TINI_TiltLevel::tlUpsideDown;
  p.AddCheckedItem<TINI_TiltLevel>(INI_TiltLevel, static_cast<int>(t));
}

// Unsigned read: 0xFFFF becomes 65535 here but -1 in AddSmall, so the choice between the two
// matters for fields that can be negative.
void AddWord(TDataBlockParser& p, TDataItemType t, int32_t off) { p.AddCheckedItem<uint16_t>(t, p.U16(off)); }
void AddSmall(TDataBlockParser& p, TDataItemType t, int32_t off) { p.AddCheckedItem<int16_t>(t, p.I16(off)); }
// Taking the raw value as double keeps the fraction: 215 with divisor 10 gives 21.5.
void AddScaled(TDataBlockParser& p, TDataItemType t, double raw, double divisor) {
  p.AddCheckedFloat(t, raw / divisor);
}

// The common part of versions 2 to 5 up to INI_RhLow; `v5` places the alarm
// time after the alarm level and moves the fields behind it by 2 bytes.
void ParseV2toV5(TDataBlockParser& p, double divisor, int32_t angleFactor, bool v5) {
  // The reads reach byte 42, or 44 with v5, so callers check the block size before calling.
  ParseRecordPeriod(p.I32(0), p.I32(4), p);
  ParseSenseEnableS2(p.U16(10), p);
  ParseFlagsV2(static_cast<uint16_t>(p.I16(8)), p);
  AddWord(p, INI_TempI, 12);
  AddWord(p, INI_RhI, 14);
  AddWord(p, INI_GPSI, 16);
  AddWord(p, INI_AngleI, 18);
  // Raw angles are multiplied up to the final unit: 3 with factor 15 gives 45. The 64-bit product
  // is formed before the item's own range applies.
  p.AddCheckedItem<int32_t>(INI_AngleX, int64_t{p.U16(26)} * angleFactor);
  p.AddCheckedItem<int32_t>(INI_AngleY, int64_t{p.U16(28)} * angleFactor);
  p.AddCheckedItem<int32_t>(INI_AngleZ, int64_t{p.U16(30)} * angleFactor);
  AddScaled(p, INI_AccRegLimitX, p.U16(20), divisor);
  AddScaled(p, INI_AccRegLimitY, p.U16(22), divisor);
  AddScaled(p, INI_AccRegLimitZ, p.U16(24), divisor);
  AddScaled(p, INI_AccAlarmLevel, p.I16(32), divisor);
  int32_t o = 34;
  if (v5) {
    AddWord(p, INI_AccAlarmTime, 34);
    o = 36;
  }
  AddScaled(p, INI_TempHigh, p.I16(o), 10);
  AddScaled(p, INI_TempLow, p.I16(o + 2), 10);
  AddSmall(p, INI_RhHigh, o + 4);
  AddSmall(p, INI_RhLow, o + 6);
}

// The size is the fixed part, three 16-bit words and a 64-byte number: 42 + 6 + 64 = 112, or 114
// for version 5.
void ParseV4V5(TDataBlockParser& p, bool v5) {
  int32_t arf = ArfFromParameters(p, 10.0);
  EnsureItemValue(p, PAR_AngleRes, true, 1);
  p.CheckBlockSize(v5 ? 114 : 112, true);
  ParseV2toV5(p, arf, 1, v5);
  int32_t o = v5 ? 44 : 42;
  AddSmall(p, INI_AngleHorizonX, o);
  AddSmall(p, INI_AngleHorizonY, o + 2);
  // Only two of the three words before the number become items; the word at o + 4 is skipped.
  p.AddCheckedItem(INI_GSMNumber, p.Text(o + 6, 64));
}

// Runs the version 7 parser for the first 238 bytes, then reads the pressure and DVA fields and
// the alarm intervals.
void ParseV8(TDataBlockParser& p) {
  TINIv7_Parser::ParseBlock(p);
  p.CheckBlockSize(253, true);
  // The sensor and flag words are read a second time because the earlier parsers use only their
  // lower bits.
  uint16_t sens = p.U16(10);
  uint16_t flags = static_cast<uint16_t>(p.I16(8));
  AddFlagItem(sens, 0x0100, p, INI_PressureEnabled);
  AddFlagItem(sens, 0x0200, p, INI_DVAEnabled);
  AddFlagItem(flags, 0x2000, p, INI_GSMPressure);
  AddFlagItem(flags, 0x4000, p, INI_GPSPressure);
  AddWord(p, INI_PressureI, 238);
  AddSmall(p, INI_PressureHigh, 240);
  AddSmall(p, INI_PressureLow, 242);
  AddScaled(p, INI_PressureTemp, p.I16(244), 10);
  AddScaled(p, INI_PressureFact, p.I16(246), 10);
  p.AddCheckedItem<uint8_t>(INI_ExtSwAlarmInterval, p.U8(248));
  p.AddCheckedItem<uint8_t>(INI_TempAlarmInterval, p.U8(249));
  p.AddCheckedItem<uint8_t>(INI_RhAlarmInterval, p.U8(250));
  p.AddCheckedItem<uint8_t>(INI_AngleAlarmInterval, p.U8(251));
  p.AddCheckedItem<uint8_t>(INI_PressureAlarmInterval, p.U8(252));
}

}  // namespace

const TDataBlockParserClass TINI_BlockParser::kClass{"TINI_BlockParser", &Create, &Supports, nullptr};

// Tries the marker first, then the stream position, then the stream size. On return the position
// is back at the start of the block, ready for parsing.
void TINI_BlockParser::DetectOldInitBlockVersion(TDataStream& stream) {
  int64_t pos = stream.Position();
  uint8_t b[6] = {0, 0, 0, 0, 0, 0};
  size_t got = stream.Read(b, 4);
  if (got == 4 && GetLE32(b) == 0xFFFFFFFFu) {
    got = stream.Read(b + 4, 2);
    // A short read gives -1, which ends in the same exception as an unknown minor version.
    int minor = got == 2 ? static_cast<int16_t>(GetLE16(b + 4)) : -1;
    // Rewinds before the possible throw, so the caller finds the stream where it was.
    stream.Seek(pos);
    static const int32_t kLengths[] = {36, 100, 102};
    if (minor < 1 || minor > 3)
      throw data_block_header::EDataBlockException(Fmt("Unknown init block version: INIv1.%d", minor));
    SetBlockHeader("INI", 1, kLengths[minor - 1]);
  } else if (pos != 0) {
    // Away from the stream's start, the total size says nothing about this block, so without a
    // marker it is taken as version 0.
    SetBlockHeader("INI", 0, 25);
  } else {
    // At position 0 the block may be the whole stream, so its size can reveal a version 1 block
    // without a marker; TINIv1_Parser then warns about the marker and takes the minor version from
    // the length.
    int64_t size = stream.Size();
    if (size == 36 || size == 100 || size == 102)
      SetBlockHeader("INI", 1, static_cast<int32_t>(size));
    else
      SetBlockHeader("INI", 0, 25);
  }
  stream.Seek(pos);
}

void TINIv0_Parser::ParseBlock(TDataBlockParser& p) {
  p.CheckBlockSize(25, true);
  ParseRecordPeriod(p.I32(0), p.I32(4), p);
  ParseSenseEnableS1(p.U8(8), p);
  AddWord(p, INI_TempI, 9);
  AddWord(p, INI_RhI, 11);
  EnsureItemValue(p, PAR_MaxG, true, 25);
  // Version 0 stores limits as single bytes in tenths, so 50 means 5.0, whatever PAR_MaxG says.
  AddScaled(p, INI_AccRegLimitX, p.U8(13), 10);
  AddScaled(p, INI_AccRegLimitY, p.U8(14), 10);
  AddScaled(p, INI_AccRegLimitZ, p.U8(15), 10);
  AddScaled(p, INI_AccAlarmLevel, p.U8(16), 10);
  ParseTiltLevel(p.U8(17), p);
  // Temperature and humidity limits alternate: 19 and 22 hold 16-bit temperatures, 21 and 24
  // single humidity bytes.
  AddScaled(p, INI_TempHigh, p.I16(19), 10);
  AddScaled(p, INI_TempLow, p.I16(22), 10);
  p.AddCheckedItem<uint8_t>(INI_RhHigh, p.U8(21));
  p.AddCheckedItem<uint8_t>(INI_RhLow, p.U8(24));
}

void TINIv1_Parser::ParseBlock(TDataBlockParser& p) {
  p.CheckBlockSize(6, true);
  if (p.I32(0) != -1) p.AddItem(DIT_Warning, TValue::Text("Init block is missing a version marker."));
  int32_t arf = ArfFromParameters(p, 25.0);
  int minor = p.I16(4);
  int32_t len = p.BlockHeader().BlockLength();
  // The block length overrules the stored minor version: length 100 with minor 1 is read as minor
  // 2, with a warning. Other lengths leave the stored number as it is.
  int matching = len == 36 ? 1 : len == 100 ? 2 : len == 102 ? 3 : 0;
  if (matching && matching != minor) {
    p.AddItem(DIT_Warning, TValue::Text(Fmt("Adjusted block version to INIv1.%d.", matching)));
    minor = matching;
  }
  p.AddCheckedItem<int32_t>(INI_MinorVersion, minor);
  // An unsupported minor version is recorded and warned about, then parsing stops without an
  // exception and without further settings.
  if (minor < 1 || minor > 3) {
    p.AddItem(DIT_Warning, TValue::Text(Fmt("Version not supported: INIv1.%d", minor)));
    return;
  }
  static const int32_t kLengths[] = {36, 100, 102};
  p.CheckBlockSize(kLengths[minor - 1], true);
  // The period starts at 8, after the 4-byte marker, the minor version and the flags.
  ParseRecordPeriod(p.I32(8), p.I32(12), p);
  ParseSenseEnableS1(p.U8(16), p);
  ParseFlagsV1(p.U16(6), p);
  AddWord(p, INI_TempI, 17);
  AddWord(p, INI_RhI, 19);
  AddScaled(p, INI_AccRegLimitX, p.U16(21), arf);
  AddScaled(p, INI_AccRegLimitY, p.U16(23), arf);
  AddScaled(p, INI_AccRegLimitZ, p.U16(25), arf);
  AddScaled(p, INI_AccAlarmLevel, p.U16(27), arf);
  ParseTiltLevel(p.U8(29), p);
  AddScaled(p, INI_TempHigh, p.I16(30), 10);
  AddScaled(p, INI_TempLow, p.I16(33), 10);
  p.AddCheckedItem<uint8_t>(INI_RhHigh, p.U8(32));
  p.AddCheckedItem<uint8_t>(INI_RhLow, p.U8(35));
  // Each minor version only appends: the number fills bytes 36 to 99, and the GPS interval follows
  // at 100.
  if (minor >= 2) p.AddCheckedItem(INI_GSMNumber, p.Text(36, 64));
  if (minor >= 3) AddWord(p, INI_GPSI, 100);
}

// Version 2 stores angles in steps of 15 and accelerations in tenths; otherwise the steps are 1
// and hundredths. A raw limit of 250 is thus 25.0 or 2.5.
void TINIv2_Parser::ParseBlock(TDataBlockParser& p) {
  bool v2 = p.Version() == 2;
  EnsureItemValue(p, PAR_AngleRes, true, v2 ? 15 : 1);
  p.CheckBlockSize(106, true);
  ParseV2toV5(p, v2 ? 10 : 100, v2 ? 15 : 1, false);
  p.AddCheckedItem(INI_GSMNumber, p.Text(42, 64));
}

void TINIv4_Parser::ParseBlock(TDataBlockParser& p) { ParseV4V5(p, false); }
void TINIv5_Parser::ParseBlock(TDataBlockParser& p) { ParseV4V5(p, true); }

void TINIv6_Parser::ParseBlock(TDataBlockParser& p) {
  TINIv5_Parser::ParseBlock(p);
  // Two lengths are accepted: 226 with the backup number, or 162 (114 + 48) without it. Only the
  // second check is mandatory.
  if (!p.CheckBlockSize(226, false)) p.CheckBlockSize(162, true);
  p.AddCheckedItem(INI_GPRS_APN, p.Text(114, 48));
  if (p.CheckBlockSize(226, false)) p.AddCheckedItem(INI_GSMBackupNumber, p.Text(162, 64));
}

void TINIv7_Parser::ParseBlock(TDataBlockParser& p) {
  TINIv6_Parser::ParseBlock(p);
  int32_t arf = ArfFromParameters(p, 10.0);
  // This runs after the version 6 items were added. The new fields start at 226, so the short
  // version 6 form does not suffice here.
  p.CheckBlockSize(238, true);
  AddScaled(p, INI_AccAlarmLevelX, p.I16(226), arf);
  AddScaled(p, INI_AccAlarmLevelY, p.I16(228), arf);
  AddScaled(p, INI_AccAlarmLevelZ, p.I16(230), arf);
  AddWord(p, INI_AccAlarmTimeX, 232);
  AddWord(p, INI_AccAlarmTimeY, 234);
  AddWord(p, INI_AccAlarmTimeZ, 236);
}

void TINIv8_Parser::ParseBlock(TDataBlockParser& p) { ParseV8(p); }
// Version 9 uses the version 8 layout unchanged.
void TINIv9_Parser::ParseBlock(TDataBlockParser& p) { ParseV8(p); }

void TINIv10_Parser::ParseBlock(TDataBlockParser& p) {
  TINIv9_Parser::ParseBlock(p);
  int32_t arf = ArfFromParameters(p, 10.0);
  // The one added field takes the two bytes behind version 8's 253.
  p.CheckBlockSize(255, true);
  AddScaled(p, INI_DVATriggLevel, p.I16(253), arf);
}

}  // namespace tavrilon
