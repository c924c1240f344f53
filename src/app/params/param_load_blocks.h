// The logger's own share of the blocks a load writes.  A parameter set holds
// the user's settings, not what the factory put into the logger (program
// version, serial number, calibration of the sensors, memory limit, the GPS
// receiver's speed): those are taken over from the block the load read from the same
// logger, so that a load changes only what the user can set and the next
// load finds the logger as it was.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/bytes.h"

namespace tavrilon {

// One block of a device file with block headers.
struct TRawDeviceBlock {
  std::string type;
  int version = 0;
  Bytes payload;
  // False for the bare payload of a file without block headers.
  bool headed = true;
};

// The blocks of a file in order; reading stops at the first bytes that are
// not a whole block (a headerless file gives none).
std::vector<TRawDeviceBlock> ReadRawDeviceBlocks(ByteSpan file);
// The parameter block of a logger's PAR.DAT: its headed "PAR" block, or the
// file itself when it is the bare 132-byte payload of a version-0 block (the
// oldest loggers write their files without block headers).
std::optional<TRawDeviceBlock> LoggerParBlock(ByteSpan file);
// Whether a logger's parameter block can be read as one: a headed block says
// what it is; a headerless one must carry a program version and a serial
// number (an all-zero reply does not).
bool ReadsAsLoggerPar(const TRawDeviceBlock& block);
std::optional<TRawDeviceBlock> FindRawDeviceBlock(const std::vector<TRawDeviceBlock>& blocks, const std::string& type);
Bytes RawDeviceBlocksBytes(const std::vector<TRawDeviceBlock>& blocks);

// The bits of the parameter block's feature word that the program writes
// from a set's features; the others (the GPS receiver's speed and the bits
// the program does not know) belong to the logger.
inline constexpr uint16_t kSetFeatureBits = 0x0004 | 0x0010 | 0x0020 | 0x0040 | 0x0100 | 0x0200 | 0x0400 | 0x0800 |
                                            0x1000 | 0x2000;

// Parameter blocks up to version 6 tell only GSM and Zigbee of these.
inline constexpr uint16_t kSetFeatureBitsToPar6 = 0x0004 | 0x0010;

inline uint16_t MergeFeatureWord(uint16_t fromSet, uint16_t logger, uint16_t setBits = kSetFeatureBits) {
  return static_cast<uint16_t>((fromSet & setBits) | (logger & ~setBits));
}

// A freshly written parameter block (version 7 or 8) with everything the set
// does not define taken from the logger's block of the same version and
// length: program, BIOS and PIC versions, the serial number (a logger is
// known by it, whichever device the set was made for), the calibration
// record, the memory limit and the logger's feature bits.  The password,
// maximum G, PIN code, the set's feature bits and the text area stay as
// written.  False (and `fresh` unchanged) when the logger's block is not of
// that kind.
bool CarryOverParBlock(const TRawDeviceBlock& logger, TRawDeviceBlock& fresh);

}  // namespace tavrilon
