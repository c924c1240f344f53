/*
 * Places a remark's label on the drawing and packs the remark into a file record. Label offsets
 * are fractions, so SetPrintArea can rescale the label to another drawing size. ToBlockValue lets
 * successive remarks share one block by appending records.
 */
#include "datamodel/recording/comment_entry.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "foundation/cp1252.h"
#include "foundation/exceptions.h"

namespace tavrilon {

void TCommentEntry::SetArea(TPoint p) {
  area_ = p;
  SetPrintArea(p);
}

// Divides by the current area, so SetArea has to come first: 80 pixels of an 800 wide area store
// 0.1. DPos moves only at the next SetPrintArea.
void TCommentEntry::SetdX(int32_t v) { x_off_ = static_cast<double>(v) / area_.X; }
void TCommentEntry::SetdY(int32_t v) { y_off_ = static_cast<double>(v) / area_.Y; }

void TCommentEntry::SetPrintArea(TPoint p) {
  // The offsets come from remark files: the label's corner stays a drawable pixel.
  dpos_.X = ClampedCoord(pos_.X + ClampedCoord(p.X * x_off_));
  dpos_.Y = ClampedCoord(pos_.Y + ClampedCoord(p.Y * y_off_));
}

std::string TCommentEntry::ToString(TEntryStringFormat) const { return "COMMENT: " + text_; }

namespace {
void PutDouble(uint8_t* p, double v) {
  const uint64_t bits = std::bit_cast<uint64_t>(v);
  for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(bits >> (8 * i));
}
}  // namespace

bool TCommentEntry::ToBlockValue(Tblock_value& bv) const {
  if (bv.tob != TFileBlockType::btREM) {
    if (!bv.data.empty() || bv.length > 0) return false;
    std::memcpy(bv.head.id, "REM", 3);
    bv.head.version = 2;
    bv.tob = TFileBlockType::btREM;
  } else if (bv.head.version != 2) {
    throw EAssertionFailed("Bad REM version");
  }
  const size_t at = bv.data.size();
  // Zero fill covers the bytes a short text leaves unused; r is taken afterwards because resizing
  // can move the buffer.
  bv.data.resize(at + kRemRecordSize, 0);
  uint8_t* r = bv.data.data() + at;
  PutDouble(r, x_);
  PutDouble(r + 8, y_);
  PutDouble(r + 16, x_off_);
  PutDouble(r + 24, y_off_);
  Bytes text = Utf8ToCp1252(text_);
  // Cut after conversion, so the limit counts code page bytes: 33 + 42 fills the 75-byte record.
  if (text.size() > kRemTextMax) text.resize(kRemTextMax);
  r[32] = static_cast<uint8_t>(text.size());
  if (!text.empty()) std::memcpy(r + 33, text.data(), text.size());
  bv.length += kRemRecordSize;
  return true;
}

}  // namespace tavrilon
