/*
 * Splits a device file into its blocks, joins blocks back into file bytes, and mixes two parameter
 * blocks into one. A load gets the logger's block through LoggerParBlock, has it judged by
 * ReadsAsLoggerPar, and may later hand it with the freshly written one to CarryOverParBlock, whose
 * result RawDeviceBlocksBytes turns into a file again. The functions share no state and report
 * failure by an empty result or false.
 */
#include "app/params/param_load_blocks.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace tavrilon {

namespace {

constexpr size_t kHeaderSize = 6;
// A headerless parameter file: the payload of a version-0 block.
constexpr size_t kHeaderlessParSize = 132;

// Where the fields a set defines lie in a parameter block.
struct TParLayout {
  // Offsets count from the start of the payload, after the block header; size is the length of the
  // whole payload. In version 7 the text runs from 81 to 130, inside the 132 bytes.
  size_t size;
  size_t password, maxG, features, pin, text, textSize;
};
// Version 7: the calibration record from 8 to 79; version 8 puts the BIOS
// and PIC versions before the serial number and moves the record by 8.
constexpr TParLayout kParV7{132, 9, 49, 51, 63, 81, 50};
constexpr TParLayout kParV8{140, 17, 57, 59, 71, 89, 50};

// Version and length must both match, so the offsets stay within the payload; other blocks give
// null.
const TParLayout* LayoutOf(int version, size_t size) {
  if (version == 7 && size == kParV7.size) return &kParV7;
  if (version == 8 && size == kParV8.size) return &kParV8;
  return nullptr;
}

bool LooksLikeType(const uint8_t* p) {
  return std::all_of(p, p + 3, [](uint8_t c) { return std::isupper(c) != 0; });
}

}  // namespace

std::vector<TRawDeviceBlock> ReadRawDeviceBlocks(ByteSpan file) {
  std::vector<TRawDeviceBlock> blocks;
  size_t at = 0;
  // The length check below keeps the position from passing the end of the file, so this unsigned
  // subtraction cannot wrap.
  while (file.size() - at >= kHeaderSize) {
    const uint8_t* h = file.data() + at;
    if (!LooksLikeType(h)) break;
    const size_t length = GetLE16(h + 4);
    if (length > file.size() - at - kHeaderSize) break;
    TRawDeviceBlock b;
    b.type.assign(reinterpret_cast<const char*>(h), 3);
    b.version = h[3];
    b.payload.assign(h + kHeaderSize, h + kHeaderSize + length);
    blocks.push_back(std::move(b));
    at += kHeaderSize + length;
  }
  return blocks;
}

std::optional<TRawDeviceBlock> LoggerParBlock(ByteSpan file) {
  const std::vector<TRawDeviceBlock> blocks = ReadRawDeviceBlocks(file);
  if (auto par = FindRawDeviceBlock(blocks, "PAR")) return par;
  // A file with other headed blocks is not taken for a bare payload, even at 132 bytes.
  if (!blocks.empty() || file.size() != kHeaderlessParSize) return std::nullopt;
  return TRawDeviceBlock{"PAR", 0, Bytes(file.begin(), file.end()), false};
}

bool ReadsAsLoggerPar(const TRawDeviceBlock& block) {
  if (block.headed) return true;
  if (block.payload.size() != kHeaderlessParSize) return false;
  const int32_t programVersion = static_cast<int32_t>(GetLE32(block.payload.data()));
  // Read as signed, a serial number with its top bit set is negative and fails as zero does.
  const int32_t serial = static_cast<int32_t>(GetLE32(block.payload.data() + 4));
  return programVersion != 0 && serial > 0;
}

std::optional<TRawDeviceBlock> FindRawDeviceBlock(const std::vector<TRawDeviceBlock>& blocks,
                                                  const std::string& type) {
  for (const auto& b : blocks)
    if (b.type == type) return b;
  return std::nullopt;
}

Bytes RawDeviceBlocksBytes(const std::vector<TRawDeviceBlock>& blocks) {
  Bytes out;
  for (const auto& b : blocks) {
    uint8_t header[kHeaderSize] = {0, 0, 0, static_cast<uint8_t>(b.version), 0, 0};
    std::memcpy(header, b.type.data(), std::min<size_t>(3, b.type.size()));
    // Blocks from ReadRawDeviceBlocks fit this 16-bit field, as their length was read from one.
    PutLE16(header + 4, static_cast<uint16_t>(b.payload.size()));
    out.insert(out.end(), header, header + kHeaderSize);
    out.insert(out.end(), b.payload.begin(), b.payload.end());
  }
  return out;
}

bool CarryOverParBlock(const TRawDeviceBlock& logger, TRawDeviceBlock& fresh) {
  if (logger.type != "PAR" || fresh.type != "PAR" || logger.version != fresh.version) return false;
  const TParLayout* layout = LayoutOf(fresh.version, fresh.payload.size());
  if (!layout || logger.payload.size() != fresh.payload.size()) return false;
  // Starting from the logger's bytes means that a field not taken below keeps the logger's value.
  Bytes merged = logger.payload;
  auto take = [&](size_t offset, size_t size) {
    std::copy_n(fresh.payload.begin() + static_cast<std::ptrdiff_t>(offset), size,
                merged.begin() + static_cast<std::ptrdiff_t>(offset));
  };
  take(layout->password, 8);
  take(layout->maxG, 2);
  take(layout->pin, 2);
  take(layout->text, layout->textSize);
  // With 0x0014 in the fresh block and 0x0003 in the logger's, the word becomes 0x0017.
  PutLE16(merged.data() + layout->features, MergeFeatureWord(GetLE16(fresh.payload.data() + layout->features),
                                                             GetLE16(logger.payload.data() + layout->features)));
  fresh.payload = std::move(merged);
  return true;
}

}  // namespace tavrilon
