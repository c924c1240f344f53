// What the status window shows of a logger's status and parameters, as texts,
// from the data items of a recording or from its device parameter blocks.  No
// widget here: tables test it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tavrilon {

class TDataSet;
class TTRDeviceParams;

// The three ways a firmware version is shown: "1.5.2.3", "1.5/2.3", "1.5 (0203)".
enum class TVersionKind { vkApplication, vkBios, vkMcu };

// "%0d.%0d" of the two low bytes (byte 1, byte 0), and for a value above 255
// the kind's suffix with the two high bytes (byte 3, byte 2).
std::string VersionText(int64_t value, TVersionKind kind);

// The label texts; an empty optional leaves the label as it is ("Unknown").
struct TStatusTexts {
  std::optional<std::string> serial, program, bios, mcu, maxG;
  std::optional<std::string> battery, backup, memorySize, memoryState, data, eeprom;
  // Whether the "Backup" item shows; empty: unchanged.
  std::optional<bool> backupVisible;
};

// From the data items of a recording (the new data parser).
TStatusTexts StatusTextsOfData(const TDataSet& data);
// From the canonical parameter and status blocks.
TStatusTexts StatusTextsOfParams(const TTRDeviceParams& params);

}  // namespace tavrilon
