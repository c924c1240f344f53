// Status blocks: each version appends fields to the previous one.
#include "datamodel/block_parsers.h"

namespace tavrilon {
namespace {

std::unique_ptr<TDataBlockParser> Create(const TDataBlockHeader& h) {
  return std::make_unique<TSTA_BlockParser>(h);
}
bool Supports(std::string_view t) { return t == "STA"; }

}  // namespace

const TDataBlockParserClass TSTA_BlockParser::kClass{"TSTA_BlockParser", &Create, &Supports, nullptr};

// The last field is the byte at offset 10, inside the 12 bytes checked first. The battery reading
// is a signed 16-bit count of thousandths, so a raw 3600 becomes 3.6.
void TSTAv0_Parser::ParseBlock(TDataBlockParser& p) {
  p.CheckBlockSize(12, true);
  p.AddCheckedItem<TSTA_CheckRun>(STA_CheckRun, p.U8(0));
  p.AddCheckedItem<TSTA_CheckEEPROM>(STA_CheckEEPROM, p.U8(2));
  p.AddCheckedItem<TSTA_ReadFlag>(STA_ReadFlag, p.U8(10));
  p.AddCheckedItem<int32_t>(STA_MemorySize, p.I32(6));
  p.AddCheckedFloat(STA_MainBattery, p.I16(4) / 1000.0);
}

// The older fields are added first, then the size is checked again because the new field fills
// bytes 12 and 13.
void TSTAv1_Parser::ParseBlock(TDataBlockParser& p) {
  TSTAv0_Parser::ParseBlock(p);
  p.CheckBlockSize(14, true);
  p.AddCheckedFloat(STA_BackupBattery, p.I16(12) / 1000.0);
}

// Bytes 14 to 17 hold the new field, hence the check for 18.
void TSTAv2_Parser::ParseBlock(TDataBlockParser& p) {
  TSTAv1_Parser::ParseBlock(p);
  p.CheckBlockSize(18, true);
  p.AddCheckedItem<int32_t>(STA_UsedSize, p.I32(14));
}

}  // namespace tavrilon
