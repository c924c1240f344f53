// The version-independent (canonical) records of the device's parameter blocks,
// which the rest of the program reads and edits.  The parameter set converts
// them to and from the raw records of each block version.
#pragma once

#include <array>
#include <cstdint>

namespace tavrilon {

// Canonical start settings.
struct TInit_block {
  int32_t start_tid = 0;  // DOS date-time of the start (<= 0: start by button)
  int32_t slut_tid = 0;   // DOS date-time of the stop
  int16_t flags = 0;      // canonical flag bits (see TTRDeviceParams::FlagString)
  uint16_t sens_enable = 0;  // canonical sensor bits (see TTRDeviceParams::SensString)
  uint16_t temp_interval = 0;
  uint16_t fukt_interval = 0;
  uint16_t gps_interval = 0;
  uint16_t vinkel_interval = 0;
  uint16_t acc_level_x = 0, acc_level_y = 0, acc_level_z = 0;
  int16_t vinkel_dif_x = 0, vinkel_dif_y = 0, vinkel_dif_z = 0;
  uint16_t diod_level_acc = 0;
  uint16_t diod_time_acc = 0;
  uint16_t diod_level_accX = 0, diod_level_accY = 0, diod_level_accZ = 0;
  uint16_t diod_time_accX = 0, diod_time_accY = 0, diod_time_accZ = 0;
  int16_t diod_level_temp_h = 0, diod_level_temp_l = 0;
  uint16_t diod_level_fukt_h = 0, diod_level_fukt_l = 0;
  uint8_t tilt_level = 0;
  int16_t horisont_x = 0, horisont_y = 0, horisont_z = 0;
  std::array<uint8_t, 64> tfnnr{};         // GSM number
  std::array<uint8_t, 48> apn{};           // GPRS access point
  std::array<uint8_t, 64> backup_tfnnr{};  // backup GSM number

  bool operator==(const TInit_block&) const = default;
};

// Canonical device parameters.
struct TParameter_block {
  int32_t program_version = 0;
  int32_t serie_nummer = 0;
  int16_t max_g = 0;  // max-G code: 0 = 25 G, 1 = 2.5 G, else the G value
  int16_t pinkod = 0;
  uint16_t features = 0;
  std::array<uint8_t, 64> kund_data{};  // customer text
  std::array<uint8_t, 10> passwd{};     // device password

  bool operator==(const TParameter_block&) const = default;
};

// Canonical status.
struct TStatus_block {
  int16_t check_run = 0;
  int16_t check_eeprom = 0;
  int16_t batteri_status = 0;
  int32_t mem_size = 0;
  int16_t read_flag = 0;
  int16_t backup_status = 0;

  bool operator==(const TStatus_block&) const = default;
};

// How blocks are written: the set's own way, without or with block headers.
enum class Tfile_type : uint8_t { ftDefault, ftOld, ftNew };

// The block kinds a debug listing can show.
enum class TBlockType : uint8_t { btPAR, btINI, btSTA };
using TBlockTypes = uint8_t;  // bit n = TBlockType of ordinal n
constexpr TBlockTypes BlockTypeBit(TBlockType t) { return static_cast<TBlockTypes>(1u << static_cast<unsigned>(t)); }
inline constexpr TBlockTypes kAllBlockTypes = 0x07;

}  // namespace tavrilon
