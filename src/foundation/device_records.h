// Device capabilities and the stored device-details records of the known-device
// list.  The records are packed little-endian layouts kept byte for byte as
// settings values, so every offset and size below is a stored format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "foundation/bytes.h"
#include "foundation/date_time.h"
#include "foundation/enum_set.h"
#include "foundation/exceptions.h"
#include "foundation/readable.h"

namespace tavrilon {

TAVRILON_EXCEPTION(EDeviceRecordError, Exception);

// One capability of a device type (ordinals are stored as bits of TFeatures).
enum class TFeature : uint8_t {
  dfAcc, dfTemp, dfRh, dfTilt, dfAngle, dfGPS, dfGSM, dfExtSw,
  df2p5G, df10G, df25G, df20G, df40G, df16G,
  bvPAR1, bvPAR2, bvPAR3, bvPAR4, bvPAR5, bvPAR6,
  bvINI0, bvINI1_1, bvINI1_2, bvINI1_3, bvINI2, bvINI3, bvINI4, bvINI5, bvINI6, bvINI7,
  dfZigbee, dfPressure
};
using TFeatures = EnumSet<TFeature>;

// Common part of every device-details record (90 bytes).
struct TCommonDeviceDetails {
  static constexpr size_t kNameOffset = 0, kNameCapacity = 64;
  static constexpr size_t kSerialOffset = 65;
  static constexpr size_t kLastSeenOffset = 69;
  static constexpr size_t kFeaturesOffset = 77;
  static constexpr size_t kPasswdOffset = 81, kPasswdCapacity = 8;
  static constexpr size_t kSize = 90;

  std::string name;         // device name
  int32_t serial = 0;       // serial number
  TDateTime lastSeen = 0;   // when the device was last seen
  TFeatures features;
  std::string passwd;       // device password

  // `data` must hold kSize bytes; EDeviceRecordError otherwise.
  static TCommonDeviceDetails Decode(ByteSpan data);
  // Writes the kSize bytes of the record to `out` (which must hold them).
  void EncodeTo(std::span<uint8_t> out) const;
  bool operator==(const TCommonDeviceDetails&) const = default;
};

// GSM part (86 bytes).
struct TGSMDetails {
  static constexpr size_t kSnOffset = 0, kSnCapacity = 32;
  static constexpr size_t kPinOffset = 33;
  static constexpr size_t kApnOffset = 37, kApnCapacity = 48;
  static constexpr size_t kSize = 86;

  std::string sn;    // the device's own GSM number
  int32_t pin = 0;   // SIM PIN
  std::string apn;   // access point name

  static TGSMDetails Decode(ByteSpan data);
  void EncodeTo(std::span<uint8_t> out) const;
  bool operator==(const TGSMDetails&) const = default;
};

// A GSM device (176 bytes): common at 0, gsm at 90.
struct TGSMDeviceDetails {
  static constexpr size_t kCommonOffset = 0;
  static constexpr size_t kGsmOffset = 90;
  static constexpr size_t kSize = 176;

  TCommonDeviceDetails common;
  TGSMDetails gsm;

  static TGSMDeviceDetails Decode(ByteSpan data);
  void EncodeTo(std::span<uint8_t> out) const;
  bool operator==(const TGSMDeviceDetails&) const = default;
};

// A data-server device (434 bytes).
struct TDataServerDetails {
  static constexpr size_t kCommonOffset = 0;
  static constexpr size_t kGsmOffset = 90;
  static constexpr size_t kEmailOffset = 176, kEmailCapacity = 255;
  static constexpr size_t kClearDataOffset = 432;
  static constexpr size_t kNewDataOffset = 433;
  static constexpr size_t kSize = 434;

  TCommonDeviceDetails common;
  TGSMDetails gsm;
  std::string email;
  bool clear_data = false;
  bool new_data = false;

  static TDataServerDetails Decode(ByteSpan data);
  void EncodeTo(std::span<uint8_t> out) const;
  bool operator==(const TDataServerDetails&) const = default;
};

// Byte size of a stored TDeviceDetails of `version`: 1 gives 94, 2 gives 389,
// 3 and 4 give 180, 5 gives 438, every other version 81.
size_t DeviceDetailsSize(int32_t version);

// The versioned record: `ddver` at 0, then at 4 the common, GSM or data-server
// part, overlapping; the version tells how much of it is stored.  In memory the
// widest part is kept; `common()` and `gsm()` are views of its leading parts.
struct TDeviceDetails {
  static constexpr size_t kVersionOffset = 0;
  static constexpr size_t kBodyOffset = 4;
  static constexpr size_t kSize = 438;

  int32_t ddver = 0;
  TDataServerDetails ds;

  TCommonDeviceDetails& common() { return ds.common; }
  const TCommonDeviceDetails& common() const { return ds.common; }
  TGSMDetails& gsm() { return ds.gsm; }
  const TGSMDetails& gsm() const { return ds.gsm; }

  // Decodes a stored record.  It must hold at least the version word and
  // DeviceDetailsSize(ddver) bytes (EDeviceRecordError otherwise); only those
  // bytes are read, fields beyond them are zero or empty.
  static TDeviceDetails Decode(ByteSpan stored);
  // The DeviceDetailsSize(ddver) bytes of the stored record.
  Bytes Encode() const;
  bool operator==(const TDeviceDetails&) const = default;
};

}  // namespace tavrilon

TAVRILON_ENUM_NAMES(tavrilon::TFeature, "dfAcc", "dfTemp", "dfRh", "dfTilt", "dfAngle", "dfGPS",
                    "dfGSM", "dfExtSw", "df2p5G", "df10G", "df25G", "df20G", "df40G", "df16G",
                    "bvPAR1", "bvPAR2", "bvPAR3", "bvPAR4", "bvPAR5", "bvPAR6", "bvINI0",
                    "bvINI1_1", "bvINI1_2", "bvINI1_3", "bvINI2", "bvINI3", "bvINI4", "bvINI5",
                    "bvINI6", "bvINI7", "dfZigbee", "dfPressure");
