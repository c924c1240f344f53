// Fuzz target for outside bytes that the foundation decodes: the settings store's
// text file, stored device-details records, and device GPS lines.  The first
// byte picks the decoder; the rest is its input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/device_records.h"
#include "foundation/gps_text.h"
#include "foundation/settings_hive.h"

using namespace tavrilon;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0] % 3;
  const ByteSpan input(data + 1, size - 1);
  const std::string_view text(reinterpret_cast<const char*>(input.data()), input.size());
  switch (mode) {
    case 0: {
      // Parsing never fails, and what it keeps survives a write and a re-read.
      const SettingsHive hive = SettingsHive::FromText(text);
      if (!(SettingsHive::FromText(hive.ToText()) == hive)) std::abort();
      break;
    }
    case 1: {
      try {
        const TDeviceDetails d = TDeviceDetails::Decode(input);
        const Bytes again = d.Encode();
        if (again.size() != DeviceDetailsSize(d.ddver)) std::abort();
        // Byte-stable from the first re-encoding on (lengths clamped, flags 0/1).
        if (TDeviceDetails::Decode(again).Encode() != again) std::abort();
      } catch (const EDeviceRecordError&) {
      }
      break;
    }
    case 2: {
      const std::string position = GpsPositionText(text, data[0] & 4);
      if (position.empty()) std::abort();
      (void)GpsSpeedText(text);
      (void)GpsLatitudeField(text);
      (void)LongitudeHemisphere(GpsLongitudeField(text), false);
      break;
    }
  }
  return 0;
}
