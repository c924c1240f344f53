// Debug blocks (series of raw acceleration samples) and remark blocks.
#include <algorithm>

#include "datamodel/block_parsers.h"
#include "datamodel/dbg_rem_values.h"
#include "foundation/format.h"

namespace tavrilon {
namespace {

template <typename T>
std::unique_ptr<TDataBlockParser> Create(const TDataBlockHeader& h) {
  return std::make_unique<T>(h);
}
bool IsDBG(std::string_view t) { return t == "DBG"; }
bool IsREM(std::string_view t) { return t == "REM"; }

// Sign-extends the low 15 bits and ignores bit 15: 0x3FFF gives 16383, 0x4000 gives -16384 and
// 0x7FFF gives -1.
int16_t Signed15(uint16_t w) { return static_cast<int16_t>(static_cast<int32_t>((w & 0x7FFF) ^ 0x4000) - 0x4000); }

// Record layouts of the remark versions.
enum class RemLayout { V0, V1, V2 };

// Walks fixed-size records and adds one value object for each. V0 shares the 75-byte size of V2,
// but its 16 bytes before the text stay unread, so its offsets keep their default 0.
void ParseRemarks(TDataBlockParser& parser, RemLayout layout) {
  auto& p = static_cast<TREM_BlockParser&>(parser);
  // A record ends with a length byte and 42 characters: 24 + 1 + 42 = 67, or 32 + 1 + 42 = 75.
  const int32_t size = layout == RemLayout::V1 ? 67 : 75;
  const int32_t textAt = layout == RemLayout::V1 ? 24 : 32;
  p.FOffset = 0;
  while (p.FOffset < p.Length()) {
    if (!p.CheckBuffer(size)) break;  // a partial record at the end is ignored
    int32_t o = p.FOffset;
    auto v = std::make_shared<TREM_CommentDataValue>();
    p.Data().AddObject(v);
    v->SetTarget_X(p.F64(o));
    v->SetTarget_Y(p.F64(o + 8));
    if (layout == RemLayout::V1) {
      // V1 stores the offsets as 32-bit integers, scaled here to fractions: 400 in X and 300 in Y
      // both become 0.5.
      v->SetOffset_X(p.I32(o + 16) / 800.0);
      v->SetOffset_Y(p.I32(o + 20) / 600.0);
    } else if (layout == RemLayout::V2) {
      v->SetOffset_X(p.F64(o + 16));
      v->SetOffset_Y(p.F64(o + 24));
    }
    // The length byte is clamped to the 42 characters its field holds.
    int32_t len = std::min<int32_t>(p.U8(o + textAt), 42);
    v->SetText(p.Text(o + textAt + 1, len));
    p.FOffset += size;
  }
}

}  // namespace

const TDataBlockParserClass TDBG_BlockParser::kClass{"TDBG_BlockParser", &Create<TDBG_BlockParser>, &IsDBG,
                                                     nullptr};
const TDataBlockParserClass TREM_BlockParser::kClass{"TREM_BlockParser", &Create<TREM_BlockParser>, &IsREM,
                                                     &IsREM};

std::string TDBG_ACDValue::ValueToString() const { return Fmt("Values: %d", values_.size()); }

std::string TREM_CommentDataValue::ToString() const {
  return Fmt("%s: [%.2f] ", DateTimeText(targetX_), targetY_) + "\"" + text_ + "\"";
}

// Steps through entries that start with 8 bytes: a 32-bit time, then a tag. An entry without the
// ACD tag advances by those 8 bytes only. Samples of successive ACD entries gather in one value
// until an entry with a positive time closes it.
void TDBGv0_Parser::ParseBlock(TDataBlockParser& p) {
  const int32_t len = p.Length();
  std::shared_ptr<TDBG_ACDValue> current;
  int32_t pos = 0;
  while (pos < len) {
    p.CheckBlockSize(pos + 8, true);
    int32_t t = p.I32(pos);
    bool acd = p.U8(pos + 4) == 'A' && p.U8(pos + 5) == 'C' && p.U8(pos + 6) == 'D';
    pos += 8;
    if (!acd) continue;
    if (!current) {
      current = std::make_shared<TDBG_ACDValue>();
      // Added on creation, so a series that no positive time closes is still in the data.
      p.Data().AddObject(current);
    }
    // The length stands in the last two of 6 further bytes: for an entry at 0 it is read at 12 and
    // the samples start at 14.
    pos += 6;
    int32_t n = p.I16(pos - 2);
    // The sample count is trusted only as far as the block reaches.
    if (n > len - pos)
      throw data_block_parser::EDataBlockException(
          Fmt("Data block %sv%d is damaged: %d sample bytes at offset %d exceed its %d bytes.",
              p.BlockHeader().BlockType(), p.Version(), n, pos, len));
    // n counts bytes, not samples: 12 means two samples of 6 bytes.
    for (int32_t k = 0; k < n; k += 6) {
      p.NeedBytes(pos + k, 6);
      TACDValue s;
      s.X = p.I16(pos + k);
      s.Y = Signed15(p.U16(pos + k + 2));
      s.Z = Signed15(p.U16(pos + k + 4));
      current->Values().push_back(s);
    }
    // A negative length reads no samples and must not move the position back, or the loop could
    // meet the same bytes again.
    pos += std::max(n, 0);
    if (t > 0) {
      double dt = 0;
      if (TDataBlockParser::DosDateTimeToDateTime(static_cast<uint32_t>(t), dt)) current->SetTimestamp(dt);
      // The series ends even when the time does not convert; its timestamp is then left unset.
      current.reset();
    }
  }
}

void TREMv0_Parser::ParseBlock(TDataBlockParser& p) { ParseRemarks(p, RemLayout::V0); }
void TREMv1_Parser::ParseBlock(TDataBlockParser& p) { ParseRemarks(p, RemLayout::V1); }
void TREMv2_Parser::ParseBlock(TDataBlockParser& p) { ParseRemarks(p, RemLayout::V2); }

}  // namespace tavrilon
