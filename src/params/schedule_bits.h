// Bit assignments of the schedule record's flags and of the schedule value's
// alarm sensors, and the alarm sets they stand for.
#pragma once

#include <cstdint>

#include "foundation/device_records.h"

namespace tavrilon {

inline constexpr uint32_t kGgvStopAfterDuration = 0x0001;
inline constexpr uint32_t kGgvGPSRequired = 0x0002;
inline constexpr uint32_t kGgvAlwaysSet = 0x2000;
inline constexpr uint32_t kGgvGSMOn = 0x10000;
inline constexpr uint32_t kGgvGSMIntervall = 0x20000;
inline constexpr uint32_t kGgvGPSOn = 0x40000;
inline constexpr uint32_t kGgvGSMNewData = 0x80000;
inline constexpr uint32_t kGgvFlightMode = 0x100000;
inline constexpr uint8_t kAlarmSensorsAlwaysSet = 0x20;

// Alarm sensors in record order, with their record flag and value bit.
struct TAlarmBit {
  TFeature feature;
  uint32_t ggvFlag;
  uint8_t sensorBit;
};
inline constexpr TAlarmBit kAlarmBits[] = {
    {TFeature::dfAcc, 0x0100, 0x01},   {TFeature::dfTemp, 0x0200, 0x02},
    {TFeature::dfRh, 0x0400, 0x04},    {TFeature::dfAngle, 0x0800, 0x08},
    {TFeature::dfExtSw, 0x1000, 0x10}, {TFeature::dfPressure, 0x4000, 0x40},
};

inline uint32_t AlarmsToGgvFlags(TFeatures alarms) {
  uint32_t f = 0;
  for (const auto& b : kAlarmBits)
    if (alarms.Contains(b.feature)) f |= b.ggvFlag;
  return f;
}
inline TFeatures GgvFlagsToAlarms(uint32_t flags) {
  TFeatures a;
  for (const auto& b : kAlarmBits)
    if (flags & b.ggvFlag) a.Include(b.feature);
  return a;
}
inline uint8_t AlarmsToAlarmSensors(TFeatures alarms) {
  uint8_t s = kAlarmSensorsAlwaysSet;
  for (const auto& b : kAlarmBits)
    if (alarms.Contains(b.feature)) s |= b.sensorBit;
  return s;
}
inline TFeatures AlarmSensorsToAlarms(uint8_t sensors) {
  TFeatures a;
  for (const auto& b : kAlarmBits)
    if (sensors & b.sensorBit) a.Include(b.feature);
  return a;
}

}  // namespace tavrilon
