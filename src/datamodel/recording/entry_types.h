// Kinds of values a recording row holds, status bits, text forms, the search
// filter of the finders and the block kinds of the older loader.
#pragma once

#include <cstdint>
#include <string_view>

#include "foundation/date_time.h"
#include "foundation/readable.h"

namespace tavrilon {

// Data kinds of a row; a set is a TDEVset with bit n for ordinal n.
enum class TValidTypes : uint8_t {
  dsACC,
  dsTEMP,
  dsMOIST,
  dsEXTRA,
  dsANGLE,
  dsBITS,
  dsREM,
  dsPOS,
  dsERROR,
  dsINFO,
  dsPRESSURE
};
using TDEVset = uint16_t;
constexpr TDEVset DS(TValidTypes t) { return static_cast<TDEVset>(1u << static_cast<unsigned>(t)); }
template <typename... T>
constexpr TDEVset DS(TValidTypes a, T... rest) {
  return static_cast<TDEVset>(DS(a) | DS(rest...));
}

// Status bits of a row: external switch closed/changed/valid, reset, vibration,
// upside down, normal.
enum class TDEStatusBit : uint8_t {
  DE_ibSet,
  DE_ibChanged,
  DE_ibValid,
  DE_sbReset,
  DE_sbVibration,
  DE_sbUpsideDown,
  DE_sbNormal
};
using TDEStatusBits = uint8_t;
constexpr TDEStatusBits DEBit(TDEStatusBit b) { return static_cast<TDEStatusBits>(1u << static_cast<unsigned>(b)); }

enum class TEntryStringFormat : uint8_t { sfPlain, sfExport, sfDebug };

// Kinds of blocks the older loader reads ("INI", "PAR", ...; btOLD: a file
// without block headers).
enum class TFileBlockType : uint8_t { btOLD, btINI, btPAR, btSTA, btDAT, btDBG, btREM, btGGV };
// The kind of a three-letter block id (exact, case-sensitive).
TFileBlockType BlockTypeFromId(std::string_view id);

// Search filter of the store's finders.
struct TEntryCompare {
  bool abs = false;       // compare absolute values
  int32_t what = 0;       // acceleration axis 1/2/4, angle 4384 (X) / 4640 (Y)
  int32_t exclude = 0;    // minimum acceleration duration, ms
  bool ranged = false;
  TDateTime range_from = 0;  // inclusive bounds when ranged
  TDateTime range_to = 0;
};
using PEntryCompare = const TEntryCompare*;

}  // namespace tavrilon

TAVRILON_ENUM_NAMES(tavrilon::TValidTypes, "dsACC", "dsTEMP", "dsMOIST", "dsEXTRA", "dsANGLE", "dsBITS", "dsREM",
                    "dsPOS", "dsERROR", "dsINFO", "dsPRESSURE");
TAVRILON_ENUM_NAMES(tavrilon::TDEStatusBit, "DE_ibSet", "DE_ibChanged", "DE_ibValid", "DE_sbReset", "DE_sbVibration",
                    "DE_sbUpsideDown", "DE_sbNormal");
TAVRILON_ENUM_NAMES(tavrilon::TFileBlockType, "btOLD", "btINI", "btPAR", "btSTA", "btDAT", "btDBG", "btREM", "btGGV");

#include <string>

#include "foundation/bytes.h"

namespace tavrilon {

// A block header as read from or written to a file.
struct Tblock_header {
  char id[3] = {0, 0, 0};
  uint8_t version = 0;
  uint16_t length = 0;
};
// One block being read or built: header, true payload length, kind and payload.
struct Tblock_value {
  Tblock_header head;
  int32_t length = 0;
  TFileBlockType tob = TFileBlockType::btOLD;
  Bytes data;
};

}  // namespace tavrilon
