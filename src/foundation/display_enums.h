// Display enumerations and sets shared by the graph, the views and the options.
#pragma once

#include <cstdint>

#include "foundation/enum_set.h"
#include "foundation/readable.h"

namespace tavrilon {

// Defines the enumerations for zooming, scales, redrawing and colours, and registers their names
// as text. Four of them also have an EnumSet alias, in which an enumerator's ordinal is its bit
// number, so inserting or reordering enumerators changes the meaning of stored bits. The name
// lists further down follow the same order as the enumerators.
enum class TZoomMode : uint8_t { zmAll, zmAcc, zmTemp, zmRh, zmPressure, zmTime, zmFreeTime };
using TZoomModes = EnumSet<TZoomMode>;

// As a set, fsRh is bit 0 (value 1) and fsPressure is bit 10 (value 0x400), so {fsRh, fsPressure}
// has the bits 0x401.
enum class TScaleItem : uint8_t {
  fsRh, fsTemp, fsAccX, fsAccY, fsAccZ, fsTilt, fsTime, fsGPS, fsAngle, fsExtSw, fsPressure
};
using TScales = EnumSet<TScaleItem>;

enum class TAutoScaleItem : uint8_t { scAcc, scTemp, scRh, scPressure };
using TAutoScale = EnumSet<TAutoScaleItem>;

enum class TInvalidateItem : uint8_t { ivVertScales, ivHorizScales, ivGraph };
using TInvalidate = EnumSet<TInvalidateItem>;

enum class TColorMode : uint8_t { cmColor, cmBlackWhite };

enum class TScaleMode : uint8_t {
  sm1min, sm10min, sm1hour, sm12hours, sm24hours, sm5days, sm10days, sm20days, sm40days, smAll,
  smFree
};

}  // namespace tavrilon

// Names stand in enumerator order, one for each; a change to an enumeration above needs the same
// change here.
TAVRILON_ENUM_NAMES(tavrilon::TZoomMode, "zmAll", "zmAcc", "zmTemp", "zmRh", "zmPressure",
                    "zmTime", "zmFreeTime");
TAVRILON_ENUM_NAMES(tavrilon::TScaleItem, "fsRh", "fsTemp", "fsAccX", "fsAccY", "fsAccZ",
                    "fsTilt", "fsTime", "fsGPS", "fsAngle", "fsExtSw", "fsPressure");
TAVRILON_ENUM_NAMES(tavrilon::TAutoScaleItem, "scAcc", "scTemp", "scRh", "scPressure");
TAVRILON_ENUM_NAMES(tavrilon::TInvalidateItem, "ivVertScales", "ivHorizScales", "ivGraph");
TAVRILON_ENUM_NAMES(tavrilon::TColorMode, "cmColor", "cmBlackWhite");
TAVRILON_ENUM_NAMES(tavrilon::TScaleMode, "sm1min", "sm10min", "sm1hour", "sm12hours",
                    "sm24hours", "sm5days", "sm10days", "sm20days", "sm40days", "smAll",
                    "smFree");
