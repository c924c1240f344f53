/*
 * Decodes block headers and raw samples. TDataBlockHeader keeps the length twice: the 16-bit field
 * that Write puts out, and a 32-bit one behind BlockLength, so a payload over 65535 bytes is still
 * known in memory. The sample readers choose bit layout and scale from the block version and the
 * counts-per-G factor their caller passes in. They do not check bounds, so the caller must have
 * made sure of the bytes first.
 */
#include "datamodel/data_block_header.h"

#include <cmath>

#include "datamodel/data_set.h"
#include "datamodel/data_stream.h"
#include "foundation/format.h"

namespace tavrilon {
namespace {

bool IsUpperLetter(uint8_t c) { return c >= 'A' && c <= 'Z'; }

// Flipping the sign bit and then subtracting it makes the upper half of the range negative: for 12
// bits, 0xFFF becomes 0x7FF, and minus 0x800 gives -1. The mask drops higher bits, so callers need
// not clear them. `bits` must be 1 to 31.
int32_t SignExtend(uint32_t v, int bits) {
  uint32_t m = 1u << (bits - 1);
  v &= (1u << bits) - 1;
  return static_cast<int32_t>((v ^ m) - m);
}

std::string FileExtension(const std::string& path) {
  auto slash = path.find_last_of('/');
  auto dot = path.rfind('.');
  // A dot before the last slash belongs to a directory, so "a.b/c" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return path.substr(dot + 1);
}

}  // namespace

TDataBlockHeader::TDataBlockHeader(std::string_view type, uint8_t version, int32_t length) {
  SetBlockType(type);
  SetBlockVersion(version);
  SetBlockLength(length);
}

bool TDataBlockHeader::Read(TDataStream& stream, TDataSet* data) {
  int64_t p0 = stream.Position();
  uint8_t raw[kSize];
  if (stream.Read(raw, kSize) < kSize) return false;
  header_.Id[0] = raw[0];
  header_.Id[1] = raw[1];
  header_.Id[2] = raw[2];
  header_.Version = raw[3];
  header_.Length = GetLE16(raw + 4);
  length_ = header_.Length;
  int64_t rest = stream.Remaining();
  if (ValidBlockType()) {
    if (header_.Length > rest) {
      if (data)
        data->Add(DIT_Warning, TValue::Text(Fmt("Block %s @ %d exceeds end of file with %d bytes.",
                                                ToString(), p0, header_.Length - rest)));
      header_.Length = static_cast<uint16_t>(rest);
    }
    length_ = header_.Length;
  } else {
    // The length counts from p0 and the stream goes back there, so the six bytes already read
    // become payload again.
    SetBlockType("???");
    SetBlockVersion(0);
    SetBlockLength(static_cast<int32_t>(stream.Size() - p0));
    stream.Seek(p0);
  }
  return true;
}

void TDataBlockHeader::Write(Bytes& out) const {
  out.insert(out.end(), header_.Id, header_.Id + 3);
  out.push_back(header_.Version);
  AppendLE16(out, header_.Length);
}

bool TDataBlockHeader::ValidBlockType() const {
  return IsUpperLetter(header_.Id[0]) && IsUpperLetter(header_.Id[1]) && IsUpperLetter(header_.Id[2]);
}

std::string TDataBlockHeader::IdToBlockType(const uint8_t id[3]) {
  std::string s(3, '\0');
  for (int i = 0; i < 3 && id[i] != 0; ++i) s[static_cast<size_t>(i)] = static_cast<char>(id[i]);
  return s;
}

void TDataBlockHeader::SetBlockType(std::string_view type) {
  uint8_t id[3] = {0, 0, 0};
  int n = 0;
  for (size_t i = 0; i < type.size() && n < 3; ++i) {
    auto c = static_cast<uint8_t>(type[i]);
    // The text is taken as UTF-8: a character outside ASCII gives one '?' however many bytes it
    // has.
    if (c >= 0x80) {
      if (c < 0xC0) continue;  // continuation byte of the character before
      id[n++] = '?';
      continue;
    }
    id[n++] = (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 'a' + 'A') : c;
  }
  std::copy(id, id + 3, header_.Id);
}

void TDataBlockHeader::SetBlockLength(int32_t len) {
  length_ = len;
  header_.Length = (len >= 0 && len <= 65535) ? static_cast<uint16_t>(len) : 0;
}

bool TDataBlockHeader::SetBlockTypeFromFileName(const TDataStream& stream) {
  if (!stream.IsFileStream()) return false;
  SetBlockType(FileExtension(stream.FileName()));
  SetBlockVersion(0);
  SetBlockLength(static_cast<int32_t>(stream.Remaining()));
  return true;
}

void TDataBlockHeader::Assign(const TDataBlockHeader& source) {
  SetBlockType(source.BlockType());
  SetBlockVersion(source.BlockVersion());
  SetBlockLength(source.BlockLength());
}

std::string TDataBlockHeader::ToString() const {
  if (!ValidBlockType()) return "<invalid block header>";
  return Fmt("%sv%d (%d bytes)", BlockType(), header_.Version, length_);
}

// The first match decides, so the order of the tests matters. The factor does not fall steadily:
// 16 gives 50, 20 gives 25, 25 gives 10, but 30 gives 25 again.
int32_t MaxGToArf(double maxG) {
  if (maxG < 0.01) return 10;
  if (maxG <= 10) return 100;
  if (maxG <= 16) return 50;
  if (maxG <= 20) return 25;
  if (maxG <= 25) return 10;
  if (maxG <= 40) return 25;
  return 1;
}

int32_t IntMaxGToArf(int16_t maxG) { return MaxGToArf(maxG); }

double MaxGCodeToResolution(int16_t code) {
  switch (code) {
    case 0:
      return 0.1;
    case 16:
      return 0.02;
    case 20:
    case 40:
      return 0.04;
    default:
      return 0.01;
  }
}

int16_t MaxGToCode(double maxG) {
  if (maxG == 25) return 0;
  // Needs its own code, as nearbyint in the default rounding mode would turn 2.5 into 2.
  if (maxG == 2.5) return 1;
  return static_cast<int16_t>(std::nearbyint(maxG));
}

float AccCountsToG(int version, int32_t arf, int16_t count) {
  if (version >= 2) return static_cast<float>(count) / static_cast<float>(arf);
  if (version == 1) return static_cast<float>(count) / 10.0f;
  return static_cast<float>(count);
}

uint16_t TAccData::PackedDuration() const {
  uint16_t d = GetLE16(p) & 0x3FF;
  // 1023, all ten bits set, means that the duration is in the word at offset 8; only then must the
  // sample reach that far.
  return d == 1023 ? GetLE16(p + 8) : d;
}
uint16_t TAccData::PackedMaxCounts() const { return GetLE16(p + 2) & 0x0FFF; }
// The 12-bit axes share bytes: X is the high nibble of byte 3 with byte 4, Y is byte 5 with the
// low nibble of byte 6, Z is the high nibble of byte 6 with byte 7.
int16_t TAccData::PackedX() const { return static_cast<int16_t>(SignExtend(GetLE16(p + 3) >> 4, 12)); }
int16_t TAccData::PackedY() const { return static_cast<int16_t>(SignExtend(GetLE16(p + 5), 12)); }
int16_t TAccData::PackedZ() const { return static_cast<int16_t>(SignExtend(GetLE16(p + 6) >> 4, 12)); }

TAccData::Axis TAccData::GetAccValueX(int version, int32_t arf) const {
  // Version 0 has one duration for all axes, and its values stay plain counts without `arf`.
  if (version == 0) return {PackedDuration(), static_cast<float>(PackedX())};
  return {GetLE16(p + 8), AccCountsToG(version, arf, static_cast<int16_t>(GetLE16(p + 2)))};
}
TAccData::Axis TAccData::GetAccValueY(int version, int32_t arf) const {
  if (version == 0) return {PackedDuration(), static_cast<float>(PackedY())};
  return {GetLE16(p + 10), AccCountsToG(version, arf, static_cast<int16_t>(GetLE16(p + 4)))};
}
TAccData::Axis TAccData::GetAccValueZ(int version, int32_t arf) const {
  if (version == 0) return {PackedDuration(), static_cast<float>(PackedZ())};
  return {GetLE16(p + 12), AccCountsToG(version, arf, static_cast<int16_t>(GetLE16(p + 6)))};
}

int16_t TAngleData_v0::GetAngleValueX(int version) const {
  // Version 1 packs three signed 5-bit fields in steps of 15: 0x1F is -1 and gives -15. Other
  // versions hold X and Y as signed bytes and have no Z.
  if (version == 1) return static_cast<int16_t>(SignExtend(w >> 10, 5) * 15);
  return static_cast<int8_t>(w >> 8);
}
int16_t TAngleData_v0::GetAngleValueY(int version) const {
  if (version == 1) return static_cast<int16_t>(SignExtend(w >> 5, 5) * 15);
  return static_cast<int8_t>(w & 0xFF);
}
int16_t TAngleData_v0::GetAngleValueZ(int version) const {
  if (version == 1) return static_cast<int16_t>(SignExtend(w, 5) * 15);
  return 0;
}

void TAngleData::Check() const {
  int len = GetLE16(p) & 0x0FFF;
  if (len != 2 && len != 4)
    throw data_block_header::EDataBlockException(Fmt("Bad angle data type length: %d", len));
}

int16_t TAngleData::GetAngleValueX(int version) const {
  Check();
  if ((GetLE16(p) & 0x0FFF) == 2) return TAngleData_v0{GetLE16(p + 2)}.GetAngleValueX(version);
  return static_cast<int8_t>(p[2]);
}
int16_t TAngleData::GetAngleValueY(int version) const {
  Check();
  if ((GetLE16(p) & 0x0FFF) == 2) return TAngleData_v0{GetLE16(p + 2)}.GetAngleValueY(version);
  return static_cast<int8_t>(p[4]);
}
int16_t TAngleData::GetAngleValueZ(int version) const {
  Check();
  if ((GetLE16(p) & 0x0FFF) == 2) return TAngleData_v0{GetLE16(p + 2)}.GetAngleValueZ(version);
  return 0;
}

}  // namespace tavrilon
