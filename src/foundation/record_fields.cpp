#include "foundation/record_fields.h"

#include <algorithm>

#include "foundation/cp1252.h"

namespace tavrilon {

std::string ReadShortString(ByteSpan field, size_t capacity) {
  if (field.empty()) return {};
  size_t len = std::min<size_t>(field[0], capacity);
  len = std::min(len, field.size() - 1);
  return Cp1252ToUtf8(field.subspan(1, len));
}

void WriteShortString(std::span<uint8_t> field, size_t capacity, std::string_view text) {
  if (field.empty()) return;
  capacity = std::min(capacity, field.size() - 1);
  const Bytes bytes = Utf8ToCp1252(text);
  const size_t len = std::min(bytes.size(), capacity);
  std::fill(field.begin(), field.begin() + static_cast<std::ptrdiff_t>(capacity + 1), 0);
  field[0] = static_cast<uint8_t>(len);
  std::copy_n(bytes.begin(), len, field.begin() + 1);
}

uint32_t RecordReader::U32(size_t off) const {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(U8(off + i)) << (8 * i);
  return v;
}

double RecordReader::F64(size_t off) const {
  uint8_t b[8];
  for (size_t i = 0; i < 8; ++i) b[i] = U8(off + i);
  return GetLEDouble(b);
}

std::string RecordReader::ShortString(size_t off, size_t capacity) const {
  if (off >= data_.size()) return {};
  return ReadShortString(data_.subspan(off, std::min(capacity + 1, data_.size() - off)), capacity);
}

}  // namespace tavrilon
