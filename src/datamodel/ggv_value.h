// One GSM/GPS schedule condition (the value of a GGV_Data item) and its texts.
#pragma once

#include <cstdint>
#include <string>

#include "datamodel/data_value.h"
#include "foundation/exceptions.h"

namespace tavrilon {

TAVRILON_EXCEPTION(EProgrammerNotFound, Exception);

class TGGV_DataValue : public TDataValue {
 public:
  TDataItemType DefaultItemType() const override { return GGV_Data; }
  // "%s: %s %s %s": end, GSM mode, alarms, "GPS-Always-ON" when GPS stays on.
  std::string ToString() const override;

  bool RequireGPSPosition() const { return acquireGPSPosition_; }
  TGGV_AlarmSensors AlarmSensors() const { return alarmSensors_; }
  int32_t Duration() const { return duration_; }
  TGGV_GSMMode GSMMode() const { return gsmMode_; }
  int32_t Intervall() const { return intervall_; }
  int32_t OnTime() const { return onTime_; }
  double Stop() const { return stop_; }
  TGGV_GSMOff GSMOff() const { return gsmOff_; }
  bool GPSOn() const { return gpsOn_; }
  bool GSMNewData() const { return gsmNewData_; }
  bool FlightMode() const { return flightMode_; }

  void SetRequireGPSPosition(bool v) { acquireGPSPosition_ = v; }
  void SetAlarmSensors(TGGV_AlarmSensors v) { alarmSensors_ = v; }
  void SetDuration(int32_t v) { duration_ = v; }
  void SetGSMMode(TGGV_GSMMode v) { gsmMode_ = v; }
  void SetIntervall(int32_t v) { intervall_ = v; }
  void SetOnTime(int32_t v) { onTime_ = v; }
  void SetStop(double v) { stop_ = v; }
  void SetGSMOff(TGGV_GSMOff v) { gsmOff_ = v; }
  void SetGPSOn(bool v) { gpsOn_ = v; }
  void SetGSMNewData(bool v) { gsmNewData_ = v; }
  void SetFlightMode(bool v) { flightMode_ = v; }

  // "1d 1h 1m 1s"; "0" for 0; empty for a negative value.
  static std::string TimespanToString(int64_t seconds);
  // Decodes the extended time-span encoding (10: minutes, 11: hours, else seconds).
  static std::string TimespanExtendedToString(int32_t encoded);
  static int64_t TimespanExtendedToSeconds(int32_t encoded);
  std::string GSMModeToString() const;
  std::string GSMOffToString() const;
  std::string AlarmToString() const;

 private:
  TGGV_AlarmSensors alarmSensors_ = 0;
  TGGV_GSMMode gsmMode_ = TGGV_GSMMode::gmOff;
  int32_t intervall_ = 0;
  int32_t onTime_ = 0;
  bool acquireGPSPosition_ = false;
  TGGV_GSMOff gsmOff_ = TGGV_GSMOff::goAfterDuration;
  int32_t duration_ = 0;
  double stop_ = 0;
  bool gpsOn_ = false;
  bool gsmNewData_ = false;
  bool flightMode_ = false;
};

}  // namespace tavrilon
