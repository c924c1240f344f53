// The device's own parameter-block records, byte for byte as the logger stores
// them: start settings (INI versions 0 to 7), parameters (PAR versions 0 to 6),
// status (STA versions 0 and 1) and one GSM/GPS schedule condition.
//
// Each record is its bytes (little-endian, packed) with a getter and a setter
// per field at the field's offset, so a record never depends on the host's
// layout rules and its bytes are exactly what goes into a file.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

#include "foundation/bytes.h"

namespace tavrilon {

template <size_t N>
struct TRawRecord {
  static constexpr size_t kSize = N;
  std::array<uint8_t, N> bytes{};

  // A record from stored bytes; missing bytes are zero, extra bytes ignored.
  static void Load(TRawRecord& r, ByteSpan src) {
    r.bytes.fill(0);
    std::memcpy(r.bytes.data(), src.data(), std::min(src.size(), N));
  }
  ByteSpan View() const { return ByteSpan(bytes.data(), N); }
  bool operator==(const TRawRecord&) const = default;

 protected:
  template <typename T>
  T Get(size_t off) const {
    static_assert(std::is_integral_v<T>);
    if constexpr (sizeof(T) == 1) return static_cast<T>(bytes[off]);
    else if constexpr (sizeof(T) == 2) return static_cast<T>(GetLE16(&bytes[off]));
    else return static_cast<T>(GetLE32(&bytes[off]));
  }
  template <typename T>
  void Put(size_t off, T v) {
    static_assert(std::is_integral_v<T>);
    if constexpr (sizeof(T) == 1) bytes[off] = static_cast<uint8_t>(v);
    else if constexpr (sizeof(T) == 2) PutLE16(&bytes[off], static_cast<uint16_t>(v));
    else PutLE32(&bytes[off], static_cast<uint32_t>(v));
  }
};

// A numeric field: `name()` reads it, `set_name(v)` writes it.
#define TAVRILON_RAW_FIELD(T, name, off)                 \
  static constexpr size_t name##_offset = off;           \
  T name() const { return this->template Get<T>(off); }  \
  void set_##name(T v) { this->template Put<T>(off, v); }

// A fixed byte field (texts): `name()` is a view of its bytes.
#define TAVRILON_RAW_BYTES(name, off, len)                                        \
  static constexpr size_t name##_offset = off, name##_size = len;                 \
  std::span<const uint8_t, len> name() const {                                    \
    return std::span<const uint8_t, len>(this->bytes.data() + off, len);          \
  }                                                                               \
  std::span<uint8_t, len> name() { return std::span<uint8_t, len>(this->bytes.data() + off, len); }

// ------------------------------------------------------------ start settings

// INI version 0 (25 bytes).
struct init_block : TRawRecord<25> {
  TAVRILON_RAW_FIELD(int32_t, start_tid, 0)
  TAVRILON_RAW_FIELD(int32_t, slut_tid, 4)
  TAVRILON_RAW_FIELD(uint8_t, sens_enable, 8)
  TAVRILON_RAW_FIELD(uint16_t, temp_interval, 9)
  TAVRILON_RAW_FIELD(uint16_t, fukt_interval, 11)
  TAVRILON_RAW_FIELD(uint8_t, acc_level_x, 13)
  TAVRILON_RAW_FIELD(uint8_t, acc_level_y, 14)
  TAVRILON_RAW_FIELD(uint8_t, acc_level_z, 15)
  TAVRILON_RAW_FIELD(uint8_t, diod_level_acc, 16)
  TAVRILON_RAW_FIELD(uint8_t, tilt_level, 17)
  TAVRILON_RAW_FIELD(uint8_t, reserv2, 18)
  TAVRILON_RAW_FIELD(int16_t, diod_level_temp, 19)
  TAVRILON_RAW_FIELD(uint8_t, diod_level_fukt, 21)
  TAVRILON_RAW_FIELD(int16_t, diod_level_temp_l, 22)
  TAVRILON_RAW_FIELD(uint8_t, diod_level_fukt_l, 24)
};

// INI version 1 (minor versions 1, 2, 3 store 36, 100, 102 bytes).
struct new_init_block : TRawRecord<102> {
  TAVRILON_RAW_FIELD(int32_t, mark, 0)
  TAVRILON_RAW_FIELD(int16_t, version, 4)
  TAVRILON_RAW_FIELD(uint16_t, flags, 6)
  TAVRILON_RAW_FIELD(int32_t, start_tid, 8)
  TAVRILON_RAW_FIELD(int32_t, slut_tid, 12)
  TAVRILON_RAW_FIELD(uint8_t, sens_enable, 16)
  TAVRILON_RAW_FIELD(uint16_t, temp_interval, 17)
  TAVRILON_RAW_FIELD(uint16_t, fukt_interval, 19)
  TAVRILON_RAW_FIELD(uint16_t, acc_level_x, 21)
  TAVRILON_RAW_FIELD(uint16_t, acc_level_y, 23)
  TAVRILON_RAW_FIELD(uint16_t, acc_level_z, 25)
  TAVRILON_RAW_FIELD(uint16_t, diod_level_acc, 27)
  TAVRILON_RAW_FIELD(uint8_t, tilt_level, 29)
  TAVRILON_RAW_FIELD(int16_t, diod_level_temp, 30)
  TAVRILON_RAW_FIELD(uint8_t, diod_level_fukt, 32)
  TAVRILON_RAW_FIELD(int16_t, diod_level_temp_l, 33)
  TAVRILON_RAW_FIELD(uint8_t, diod_level_fukt_l, 35)
  TAVRILON_RAW_BYTES(tfnnr, 36, 64)
  TAVRILON_RAW_FIELD(uint16_t, gps_interval, 100)

  // Stored bytes of a minor version: 36 for 1, 100 for 2, 102 otherwise.
  static size_t StoredSize(int minor) { return minor == 1 ? 36 : minor == 2 ? 100 : 102; }
};

// The fields versions 2 to 7 share (offsets 0 to 33).
#define TAVRILON_INI_V2_HEAD                                  \
  TAVRILON_RAW_FIELD(int32_t, start_tid, 0)                   \
  TAVRILON_RAW_FIELD(int32_t, slut_tid, 4)                    \
  TAVRILON_RAW_FIELD(int16_t, flags, 8)                       \
  TAVRILON_RAW_FIELD(uint16_t, sens_enable, 10)               \
  TAVRILON_RAW_FIELD(uint16_t, temp_interval, 12)             \
  TAVRILON_RAW_FIELD(uint16_t, fukt_interval, 14)             \
  TAVRILON_RAW_FIELD(uint16_t, gps_interval, 16)              \
  TAVRILON_RAW_FIELD(uint16_t, vinkel_interval, 18)           \
  TAVRILON_RAW_FIELD(uint16_t, acc_level_x, 20)               \
  TAVRILON_RAW_FIELD(uint16_t, acc_level_y, 22)               \
  TAVRILON_RAW_FIELD(uint16_t, acc_level_z, 24)               \
  TAVRILON_RAW_FIELD(int16_t, vinkel_dif_x, 26)               \
  TAVRILON_RAW_FIELD(int16_t, vinkel_dif_y, 28)               \
  TAVRILON_RAW_FIELD(int16_t, vinkel_dif_z, 30)               \
  TAVRILON_RAW_FIELD(int16_t, diod_level_acc, 32)

// INI versions 2 and 3 (106 bytes).
struct init_block_V2 : TRawRecord<106> {
  TAVRILON_INI_V2_HEAD
  TAVRILON_RAW_FIELD(int16_t, diod_level_temp_h, 34)
  TAVRILON_RAW_FIELD(int16_t, diod_level_temp_l, 36)
  TAVRILON_RAW_FIELD(int16_t, diod_level_fukt_h, 38)
  TAVRILON_RAW_FIELD(int16_t, diod_level_fukt_l, 40)
  TAVRILON_RAW_BYTES(tfnnr, 42, 64)
};
// INI version 3: the layout of version 2 (a type of its own so that the
// conversions can tell the two versions apart).
struct init_block_V3 : init_block_V2 {};

// INI version 4 (112 bytes).
struct init_block_V4 : TRawRecord<112> {
  TAVRILON_INI_V2_HEAD
  TAVRILON_RAW_FIELD(int16_t, diod_level_temp_h, 34)
  TAVRILON_RAW_FIELD(int16_t, diod_level_temp_l, 36)
  TAVRILON_RAW_FIELD(int16_t, diod_level_fukt_h, 38)
  TAVRILON_RAW_FIELD(int16_t, diod_level_fukt_l, 40)
  TAVRILON_RAW_FIELD(int16_t, horisont_x, 42)
  TAVRILON_RAW_FIELD(int16_t, horisont_y, 44)
  TAVRILON_RAW_FIELD(int16_t, horisont_z, 46)
  TAVRILON_RAW_BYTES(tfnnr, 48, 64)
};

// The fields of version 5 that versions 6 and 7 repeat (offsets 34 to 113).
#define TAVRILON_INI_V5_TAIL                                  \
  TAVRILON_RAW_FIELD(uint16_t, diod_time_acc, 34)             \
  TAVRILON_RAW_FIELD(int16_t, diod_level_temp_h, 36)          \
  TAVRILON_RAW_FIELD(int16_t, diod_level_temp_l, 38)          \
  TAVRILON_RAW_FIELD(int16_t, diod_level_fukt_h, 40)          \
  TAVRILON_RAW_FIELD(int16_t, diod_level_fukt_l, 42)          \
  TAVRILON_RAW_FIELD(int16_t, horisont_x, 44)                 \
  TAVRILON_RAW_FIELD(int16_t, horisont_y, 46)                 \
  TAVRILON_RAW_FIELD(int16_t, horisont_z, 48)                 \
  TAVRILON_RAW_BYTES(tfnnr, 50, 64)

// INI version 5 (114 bytes).
struct init_block_V5 : TRawRecord<114> {
  TAVRILON_INI_V2_HEAD
  TAVRILON_INI_V5_TAIL
};

// INI version 6 (226 bytes).
struct init_block_V6 : TRawRecord<226> {
  TAVRILON_INI_V2_HEAD
  TAVRILON_INI_V5_TAIL
  TAVRILON_RAW_BYTES(apn, 114, 48)
  TAVRILON_RAW_BYTES(backup_tfnnr, 162, 64)
};

// INI version 7 (238 bytes).
struct init_block_V7 : TRawRecord<238> {
  TAVRILON_INI_V2_HEAD
  TAVRILON_INI_V5_TAIL
  TAVRILON_RAW_BYTES(apn, 114, 48)
  TAVRILON_RAW_BYTES(backup_tfnnr, 162, 64)
  TAVRILON_RAW_FIELD(int16_t, diod_level_acc_x, 226)
  TAVRILON_RAW_FIELD(int16_t, diod_level_acc_y, 228)
  TAVRILON_RAW_FIELD(int16_t, diod_level_acc_z, 230)
  TAVRILON_RAW_FIELD(uint16_t, diod_time_acc_x, 232)
  TAVRILON_RAW_FIELD(uint16_t, diod_time_acc_y, 234)
  TAVRILON_RAW_FIELD(uint16_t, diod_time_acc_z, 236)
};

#undef TAVRILON_INI_V2_HEAD
#undef TAVRILON_INI_V5_TAIL

// ---------------------------------------------------------------- parameters
// All parameter records are 132 bytes: program version, serial number, the
// calibration union `kdata` at 8, a check byte, the customer text area and a
// final check byte.  Only the fields the system uses are named; the rest of the
// calibration record is reached through `kdata`.

#define TAVRILON_PAR_FRAME(kbSize, textOff, textSize)         \
  TAVRILON_RAW_FIELD(int32_t, program_version, 0)             \
  TAVRILON_RAW_FIELD(int32_t, serie_nummer, 4)                \
  TAVRILON_RAW_BYTES(kdata, 8, kbSize)                        \
  TAVRILON_RAW_FIELD(uint8_t, kalib_check, 8 + kbSize)        \
  TAVRILON_RAW_BYTES(kund_data, textOff, textSize)            \
  TAVRILON_RAW_FIELD(uint8_t, kund_check, 131)

// PAR version 0.
struct parameter_block : TRawRecord<132> {
  TAVRILON_PAR_FRAME(59, 68, 63)
  TAVRILON_RAW_FIELD(int16_t, fukt_k, 12)
  TAVRILON_RAW_FIELD(int16_t, fukt_m, 14)
  TAVRILON_RAW_FIELD(uint16_t, has_bias, 42)
  TAVRILON_RAW_FIELD(uint8_t, x_bias, 44)
  TAVRILON_RAW_FIELD(uint8_t, y_bias, 45)
  TAVRILON_RAW_FIELD(uint8_t, z_bias, 46)
  TAVRILON_RAW_FIELD(int16_t, max_g, 53)
  TAVRILON_RAW_FIELD(int16_t, pinkod, 60)
};
// PAR version 1.
struct parameter_block_V2 : TRawRecord<132> {
  TAVRILON_PAR_FRAME(59, 68, 63)
  TAVRILON_RAW_FIELD(int16_t, max_g, 29)
  TAVRILON_RAW_FIELD(int16_t, pinkod, 53)
};
// PAR version 2.
struct parameter_block_V3 : TRawRecord<132> {
  TAVRILON_PAR_FRAME(59, 68, 63)
  TAVRILON_RAW_FIELD(int16_t, max_g, 29)
  TAVRILON_RAW_FIELD(int16_t, fukt_k, 35)
  TAVRILON_RAW_FIELD(int16_t, fukt_m, 37)
  TAVRILON_RAW_FIELD(int16_t, pinkod, 43)
};
// PAR versions 3, 4 and 5 (memory_limit only in version 5, gsm_wait from 4).
#define TAVRILON_PAR_V4_KB                                    \
  TAVRILON_PAR_FRAME(59, 68, 63)                              \
  TAVRILON_RAW_FIELD(int16_t, max_g, 41)                      \
  TAVRILON_RAW_FIELD(int16_t, fukt_k, 47)                     \
  TAVRILON_RAW_FIELD(int16_t, fukt_m, 49)                     \
  TAVRILON_RAW_FIELD(int16_t, pinkod, 55)
struct parameter_block_V4 : TRawRecord<132> {
  TAVRILON_PAR_V4_KB
};
struct parameter_block_V5 : TRawRecord<132> {
  TAVRILON_PAR_V4_KB
  TAVRILON_RAW_FIELD(uint8_t, gsm_wait, 62)
};
struct parameter_block_V6 : TRawRecord<132> {
  TAVRILON_PAR_V4_KB
  TAVRILON_RAW_FIELD(uint8_t, gsm_wait, 62)
  TAVRILON_RAW_FIELD(uint8_t, memory_limit, 63)
};
#undef TAVRILON_PAR_V4_KB
// PAR version 6.
struct parameter_block_V7 : TRawRecord<132> {
  TAVRILON_PAR_FRAME(64, 73, 58)
  TAVRILON_RAW_BYTES(passwd, 9, 8)
  TAVRILON_RAW_FIELD(int16_t, max_g, 49)
  TAVRILON_RAW_FIELD(uint16_t, features, 51)
  TAVRILON_RAW_FIELD(int16_t, fukt_k, 55)
  TAVRILON_RAW_FIELD(int16_t, fukt_m, 57)
  TAVRILON_RAW_FIELD(int16_t, pinkod, 63)
  TAVRILON_RAW_FIELD(uint8_t, gsm_wait, 70)
  TAVRILON_RAW_FIELD(uint8_t, memory_limit, 71)
};
#undef TAVRILON_PAR_FRAME

// -------------------------------------------------------------------- status

// STA version 0 (12 bytes).
struct status_block : TRawRecord<12> {
  TAVRILON_RAW_FIELD(int16_t, check_run, 0)
  TAVRILON_RAW_FIELD(int16_t, check_eeprom, 2)
  TAVRILON_RAW_FIELD(int16_t, batteri_status, 4)
  TAVRILON_RAW_FIELD(int32_t, mem_size, 6)
  TAVRILON_RAW_FIELD(int16_t, read_flag, 10)
};
// STA version 1 (14 bytes).
struct status_block_V2 : TRawRecord<14> {
  TAVRILON_RAW_FIELD(int16_t, check_run, 0)
  TAVRILON_RAW_FIELD(int16_t, check_eeprom, 2)
  TAVRILON_RAW_FIELD(int16_t, drift_status, 4)
  TAVRILON_RAW_FIELD(int32_t, mem_size, 6)
  TAVRILON_RAW_FIELD(int16_t, read_flag, 10)
  TAVRILON_RAW_FIELD(int16_t, backup_status, 12)
};

// ------------------------------------------------------------ GSM/GPS schedule

// One schedule condition (12 bytes).
struct ggv_V1 : TRawRecord<12> {
  TAVRILON_RAW_FIELD(int32_t, flags, 0)
  TAVRILON_RAW_FIELD(int32_t, time, 4)
  TAVRILON_RAW_FIELD(int16_t, win_intervall, 8)
  TAVRILON_RAW_FIELD(int16_t, win_time, 10)
};

#undef TAVRILON_RAW_FIELD
#undef TAVRILON_RAW_BYTES

// Room of the raw blocks a parameter set holds.
inline constexpr size_t kRawIbSize = 238;
inline constexpr size_t kRawPbSize = 132;
inline constexpr size_t kRawSbSize = 14;

}  // namespace tavrilon
