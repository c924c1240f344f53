// Measurement blocks: records of a DOS time stamp followed by tagged elements;
// bit 12 of a tag word marks the record's last element.
#include <cmath>

#include "datamodel/block_parsers.h"
#include "foundation/date_time.h"
#include "foundation/format.h"

namespace tavrilon {
namespace {

std::unique_ptr<TDataBlockParser> Create(const TDataBlockHeader& h) {
  return std::make_unique<TDAT_BlockParser>(h);
}
bool Supports(std::string_view t) { return t == "DAT"; }

// 2100-01-01 00:00:00 as a DOS date-time; valid DOS values order like time.
constexpr uint32_t kLatestStamp = (120u << 25) | (1u << 21) | (1u << 16);

int32_t SignExtend12(uint16_t w) { return static_cast<int32_t>((w & 0x0FFF) ^ 0x0800) - 0x0800; }

TDAT_BlockParser& Dat(TDataBlockParser& p) { return static_cast<TDAT_BlockParser&>(p); }

// Raises the block-reading exception when an element does not fit the payload.
void Need(const TDAT_BlockParser& d, int32_t n) {
  // n counts from FOffset, which still points at the tag word, so it includes the tag's two bytes.
  // The 64-bit sum cannot overflow.
  if (static_cast<int64_t>(d.FOffset) + n > d.Length())
    throw data_block_parser::EDataBlockException(
        Fmt("Data block %sv%d is damaged: element at offset $%.8x needs %d bytes, %d left.",
            d.BlockHeader().BlockType(), d.Version(), d.FOffset, n, d.Length() - d.FOffset));
}

// Looks for the next record's time stamp, stepping one byte at a time over anything that is no
// valid DOS date-time. On success it clears FDataEnd so that ParseRecords reads elements; if none
// is found, FDataEnd stays true.
void ParseTimestamp(TDAT_BlockParser& d) {
  const uint8_t* b = d.Payload().data();
  int32_t len = d.Length();
  // A stamp must have at least one byte after it, so the last four bytes of a block are never
  // taken as one.
  while (d.FOffset + 4 < len) {
    uint32_t t = GetLE32(b + d.FOffset);
    if (!IsValidDosDateTime(t)) {
      ++d.FOffset;
      continue;
    }
    // Stamps may repeat but not go back. A refused one leaves FTimestamp alone, and the elements
    // after it are stored under the previous time.
    if (d.FTimestamp <= t && t <= kLatestStamp)
      d.FTimestamp = t;
    else
      d.AddItem(DIT_Error, TValue::Text(Fmt("Bad timestamp for data at offset $%.8x [%s].", d.FOffset,
                                            DateTimeText(DosDateTimeToDateTime(t)))));
    d.FOffset += 4;
    d.FDataEnd = false;
    return;
  }
}

// Extra text of E bytes after the tag word (the last one its terminating zero).
void ParseExtra(TDAT_BlockParser& d, int32_t e) {
  Need(d, 2 + e);
  std::string text = e > 1 ? TDataBlockParser::BytesToString(d.Payload().data() + d.FOffset + 2, e - 1)
                           : std::string();
  if (!text.empty()) {
    TDataSet& data = d.Data();
    // The text is stored once; the second item refers to it by index, its type chosen by the first
    // letter.
    uint32_t idx = data.AddDatText(DAT_ExtraData, d.FTimestamp, text);
    TDataItemType second = text[0] == 'E' ? DAT_ErrorData : text[0] == 'T' ? DAT_PositionData : DAT_MessageData;
    data.AddDatSharedText(second, d.FTimestamp, idx);
  }
  // An empty text still occupies its bytes: skipping them keeps the rest of the
  // block in step.
  d.FOffset += e;
}

// ---------------------------------------------------------------- version 0

void ParseAccV0(TDAT_BlockParser& d) {
  // The long form adds three axis durations at bytes 10 to 15. FOffset later moves by 14 or 10
  // only, since ParseDataValueV0 adds the tag word's 2.
  Need(d, d.NewAcc ? 16 : 12);
  TAccData s{d.Payload().data() + d.FOffset};
  auto g = static_cast<double>(d.G);
  TAccRecord a{};
  a.x = static_cast<float>((s.PackedX() - d.x_bias) / g);
  a.y = static_cast<float>((s.PackedY() - d.y_bias) / g);
  a.z = static_cast<float>((s.PackedZ() - d.z_bias) / g);
  uint16_t duration = s.PackedDuration();
  if (d.NewAcc) {
    a.lx = GetLE16(s.p + 10);
    a.ly = GetLE16(s.p + 12);
    a.lz = GetLE16(s.p + 14);
  } else {
    // The packed form has no per-axis durations: each axis gets the event's.
    a.lx = a.ly = a.lz = duration;
    a.length = duration;
  }
  a.max = static_cast<float>(s.PackedMaxCounts() / g);
  d.Data().AddDatAcc(d.FTimestamp, a);
  d.FOffset += d.NewAcc ? 14 : 10;
}

// Bits 13 to 15 give the kind, bit 12 the record's end, bits 10 and 11 a status and the low 10
// bits the value. For example 0x28FA is kind 0x2000 with status 2 (normal) and value 250, a
// temperature of 25.0, with more elements to follow.
void ParseDataValueV0(TDAT_BlockParser& d) {
  Need(d, 2);
  uint16_t w = GetLE16(d.Payload().data() + d.FOffset);
  uint16_t kind = w & 0xE000;
  // Kind 0xA000 uses bits 10 and 11 as part of its 12-bit count, so they must not be read as
  // status.
  if (kind != 0xA000) {
    TDAT_StatusBits bits = 0;
    if (kind == 0x6000) bits |= SetBit(TDAT_StatusBit::sbReset);
    switch ((w >> 10) & 3) {
      case 1:
        bits |= SetBit(TDAT_StatusBit::sbUpsideDown);
        break;
      case 2:
        bits |= SetBit(TDAT_StatusBit::sbNormal);
        break;
      case 3:
        bits |= SetBit(TDAT_StatusBit::sbVibration);
        break;
    }
    if (bits) d.Data().AddDatStatusBits(d.FTimestamp, bits);
  }
  switch (kind) {
    case 0x0000:
      ParseAccV0(d);
      break;
    case 0x2000:
      d.Data().AddDatTenths(DAT_TempData, d.FTimestamp, w & 0x3FF);
      break;
    case 0x4000:
      d.Data().AddDatTenths(DAT_HumidData, d.FTimestamp, w & 0x3FF);
      break;
    case 0x8000:
      d.Data().AddDatTenths(DAT_TempData, d.FTimestamp, -(w & 0x3FF));
      break;
    case 0xA000: {
      // Three bytes per count: 0xA004 skips 12 bytes behind the tag word.
      int32_t skip = 3 * (w & 0x0FFF);
      Need(d, 2 + skip);
      d.FOffset += skip;
      break;
    }
    case 0xE000:
      ParseExtra(d, w & 0x3FF);
      break;
    default:  // 0x6000 reset, 0xC000 status only
      break;
  }
  d.FDataEnd = (w & 0x1000) != 0;
  d.FOffset += 2;
}

// ------------------------------------------------------- versions 1 and 2

void ParseDataValueV12(TDAT_BlockParser& d, int version) {
  Need(d, 2);
  const uint8_t* at = d.Payload().data() + d.FOffset;
  uint16_t w = GetLE16(at);
  // For kinds 0x8000 and above this is the number of bytes behind the tag word; below that the
  // same bits hold the value.
  int32_t len = w & 0x0FFF;
  TDataSet& data = d.Data();
  switch (w & 0xE000) {
    case 0x0000:
      data.AddDatTenths(DAT_TempData, d.FTimestamp, SignExtend12(w));
      break;
    case 0x2000:
      data.AddDatTenths(DAT_HumidData, d.FTimestamp, w & 0x0FFF);
      break;
    case 0x4000: {
      TDAT_StatusBits bits = 0;
      if (w & 0x8) bits |= SetBit(TDAT_StatusBit::sbReset);
      if (w & 0x1) bits |= SetBit(TDAT_StatusBit::sbExtSwClosed);
      if (w & 0x2) bits |= SetBit(TDAT_StatusBit::sbExtSwChanged);
      if (w & 0x4) bits |= SetBit(TDAT_StatusBit::sbExtSwValid);
      data.AddDatStatusBits(d.FTimestamp, bits);
      break;
    }
    case 0x6000:
      if (version >= 2) data.AddWord(DAT_SensorID, w & 0x0FFF);  // 12 bits: always a valid Word
      break;
    case 0x8000:
      Need(d, 2 + len);
      if (version >= 2) {
        // The word at offset 2 is read whatever len says, so it needs its own check.
        Need(d, 4);
        uint16_t s = GetLE16(at + 2);
        uint16_t v = s & 0x1FFF;
        switch (s >> 13) {
          case 0:
            Need(d, 8);
            data.AddSensorDef(static_cast<int32_t>(GetLE32(at + 4)), static_cast<TExtSensorType>(v & 0x7F));
            break;
          case 1:
            data.AddDatInt(DAT_PressureData, d.FTimestamp, v);
            break;
          // Other sensor words are passed over by len, which keeps the block in step.
          default:
            break;
        }
      }
      d.FOffset += len;
      break;
    case 0xA000: {
      TAngleData a{at};
      try {
        a.Check();
      } catch (const data_block_header::EDataBlockException& e) {
        // A damaged angle element spoils only its own block: the file reader
        // records it as an error item and goes on with the next block.
        throw data_block_parser::EDataBlockException(e.Message());
      }
      Need(d, 2 + len);
      data.AddDatAngle(d.FTimestamp, a.GetAngleValueX(version), a.GetAngleValueY(version),
                       a.GetAngleValueZ(version));
      d.FOffset += len;
      break;
    }
    case 0xC000: {
      Need(d, std::max(14, 2 + len));
      TAccData s{at};
      auto x = s.GetAccValueX(version, d.arf());
      auto y = s.GetAccValueY(version, d.arf());
      auto z = s.GetAccValueZ(version, d.arf());
      TAccRecord r{};
      r.x = x.value;
      r.lx = x.duration;
      r.y = y.value;
      r.ly = y.duration;
      r.z = z.value;
      r.lz = z.duration;
      data.AddDatAcc(d.FTimestamp, r);
      d.FOffset += len;
      break;
    }
    case 0xE000:
      ParseExtra(d, len);
      break;
  }
  d.FDataEnd = (w & 0x1000) != 0;
  d.FOffset += 2;
}

// The record loop shared by all versions.
template <typename ParseValue>
void ParseRecords(TDAT_BlockParser& d, ParseValue parseValue) {
  // FDataEnd starts true so that no element is read before a time stamp has been found.
  d.FOffset = 0;
  d.FTimestamp = 0;
  d.FDataEnd = true;
  while (d.FOffset < d.Length()) {
    int32_t before = d.FOffset;
    ParseTimestamp(d);
    while (d.FOffset < d.Length() && !d.FDataEnd) parseValue(d);
    // No progress means too few bytes are left for a stamp, for instance 3; without this exit the
    // loop would never end.
    if (d.FOffset == before) break;
  }
}

}  // namespace

const TDataBlockParserClass TDAT_BlockParser::kClass{"TDAT_BlockParser", &Create, &Supports, nullptr};

void TDATv0_Parser::ParseBlock(TDataBlockParser& p) {
  TDAT_BlockParser& d = Dat(p);
  TDataSet& data = d.Data();
  double maxG = 0;
  // 2.5 is exact in binary, so it can be compared directly. It selects 100 counts per unit, any
  // other or missing value 10: 50 counts are then 0.5 or 5.0.
  d.G = data.FindDataItemValueAs<double>(PAR_MaxG, maxG) && maxG == 2.5 ? 100 : 10;
  // The biases and NewAcc come from what the data set already holds, so the blocks that supply
  // them must be read before this one; otherwise the defaults apply.
  d.x_bias = data.FindDataItemValueDefAs<uint8_t>(PAR_XBias, 0);
  d.y_bias = data.FindDataItemValueDefAs<uint8_t>(PAR_YBias, 0);
  d.z_bias = data.FindDataItemValueDefAs<uint8_t>(PAR_ZBias, 0);
  d.NewAcc = data.FindDataItemValueDefAs<bool>(INI_NewAcc, false);
  ParseRecords(d, ParseDataValueV0);
}

// Versions 1 and 2 share one element reader; the number passed on enables the sensor elements for
// 2 and is handed to the angle and acceleration decoding.
void TDATv1_Parser::ParseBlock(TDataBlockParser& p) {
  ParseRecords(Dat(p), [](TDAT_BlockParser& d) { ParseDataValueV12(d, 1); });
}

void TDATv2_Parser::ParseBlock(TDataBlockParser& p) {
  ParseRecords(Dat(p), [](TDAT_BlockParser& d) { ParseDataValueV12(d, 2); });
}

}  // namespace tavrilon
