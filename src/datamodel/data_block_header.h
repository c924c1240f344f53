// The 6-byte header every logger block starts with, the raw acceleration and
// angle samples of measurement blocks, and the acceleration scale routines.
//
// Header on disk: 3 ASCII letters (block type), 1 byte version, 16-bit
// little-endian payload length (0 when the payload is longer than 65535 bytes).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/bytes.h"
#include "foundation/exceptions.h"

namespace tavrilon {

class TDataStream;
class TDataSet;

namespace data_block_header {
// Raised for a bad angle sample, an undeducible headerless file and an unknown
// older start-settings version.  The file reader does not turn it into an item.
TAVRILON_EXCEPTION(EDataBlockException, Exception);
}  // namespace data_block_header

class TDataBlockHeader {
 public:
  struct TBlockHeader {
    uint8_t Id[3] = {0, 0, 0};
    uint8_t Version = 0;
    uint16_t Length = 0;
  };
  static constexpr int kSize = 6;

  TDataBlockHeader() = default;
  TDataBlockHeader(std::string_view type, uint8_t version, int32_t length);

  // Reads a header at the stream's position.  False when fewer than 6 bytes were
  // left.  A length beyond the end of the stream is clamped (with a DIT_Warning
  // item in `data` when given); bytes that are not a valid type make a "???"
  // header over the rest of the stream, and the stream goes back to its start.
  bool Read(TDataStream& stream, TDataSet* data);
  // Appends the 6 bytes as they stand.
  void Write(Bytes& out) const;

  bool ValidBlockType() const;
  static std::string IdToBlockType(const uint8_t id[3]);

  std::string BlockType() const { return IdToBlockType(header_.Id); }
  void SetBlockType(std::string_view type);
  uint8_t BlockVersion() const { return header_.Version; }
  void SetBlockVersion(uint8_t v) { header_.Version = v; }
  int32_t BlockLength() const { return length_; }
  void SetBlockLength(int32_t len);

  // Only for a file stream: type from the file name's extension, version 0,
  // length from the position to the end.
  bool SetBlockTypeFromFileName(const TDataStream& stream);
  void Assign(const TDataBlockHeader& source);
  // "DATv2 (1024 bytes)", or "<invalid block header>".
  std::string ToString() const;

  const TBlockHeader& Raw() const { return header_; }

 private:
  TBlockHeader header_;
  int32_t length_ = 0;
};

// Acceleration range factor (counts per G) of a maximum-G parameter.
int32_t MaxGToArf(double maxG);
int32_t IntMaxGToArf(int16_t maxG);
// G per count of a maximum-G code of the old parameter record.
double MaxGCodeToResolution(int16_t code);
// Maximum-G code of the old parameter record.
int16_t MaxGToCode(double maxG);
// G value of a raw count by block version.
float AccCountsToG(int version, int32_t arf, int16_t count);

// Raw acceleration sample inside a DAT block.  `p` points at the sample's tag
// word; the caller guarantees the sample's bytes (12/16 for version 0, 14 later).
struct TAccData {
  const uint8_t* p;
  struct Axis {
    uint16_t duration;
    float value;
  };
  Axis GetAccValueX(int version, int32_t arf) const;
  Axis GetAccValueY(int version, int32_t arf) const;
  Axis GetAccValueZ(int version, int32_t arf) const;
  // Packed form (version 0) only.
  uint16_t PackedDuration() const;
  uint16_t PackedMaxCounts() const;
  int16_t PackedX() const;
  int16_t PackedY() const;
  int16_t PackedZ() const;
};

// Older angle word.
struct TAngleData_v0 {
  uint16_t w;
  int16_t GetAngleValueX(int version) const;
  int16_t GetAngleValueY(int version) const;
  int16_t GetAngleValueZ(int version) const;
};

// Angle sample: tag word (bits 0-11 the byte count, 2 or 4) and its bytes.
// `p` points at the tag; the caller guarantees 2 + count bytes.
struct TAngleData {
  const uint8_t* p;
  // Raises data_block_header::EDataBlockException "Bad angle data type length: %d".
  void Check() const;
  int16_t GetAngleValueX(int version) const;
  int16_t GetAngleValueY(int version) const;
  int16_t GetAngleValueZ(int version) const;
};

}  // namespace tavrilon
