// Value objects of measurement items: every one carries the time stamp of its
// record; acceleration events, angles, status bits and sensor definitions have
// value classes of their own.
#pragma once

#include <cstdint>
#include <string>

#include "datamodel/data_value.h"

namespace tavrilon {

// One axis of an acceleration event.
struct TDAT_AccValue {
  float Value = 0;      // G
  uint16_t Length = 0;  // duration, ms
  std::string ToString() const;  // "%f G %d ms"
  bool operator==(const TDAT_AccValue&) const = default;
};

class TDAT_DataValue : public TDataValue {
 public:
  double GetTimestamp() const { return timestamp_; }
  void SetTimestamp(double t) { timestamp_ = t; }
  virtual std::string ValueToString() const { return GetData().ToString(); }
  // "%s: %s" with the time stamp and ValueToString.
  std::string ToString() const override;

 private:
  double timestamp_ = 0;
};

class TDAT_AccDataValue : public TDAT_DataValue {
 public:
  TDataItemType DefaultItemType() const override { return DAT_AccData; }
  std::string ValueToString() const override;

  // The event duration; without its own, the longest axis duration.
  uint16_t GetLength() const;
  void SetLength(uint16_t l) { length_ = l; }
  // The maximum; without its own, the axis value of largest magnitude.
  float GetMaxValue() const;
  void SetMaxValue(float v) { max_ = v; }
  const TDAT_AccValue& GetX() const { return x_; }
  const TDAT_AccValue& GetY() const { return y_; }
  const TDAT_AccValue& GetZ() const { return z_; }
  // Each setter also clears the stored maximum and duration.
  void SetX(const TDAT_AccValue& v);
  void SetY(const TDAT_AccValue& v);
  void SetZ(const TDAT_AccValue& v);

  // The stored fields as they stand (no derived answers).
  uint16_t StoredLength() const { return length_; }
  float StoredMaxValue() const { return max_; }

 private:
  uint16_t length_ = 0;
  float max_ = 0;
  TDAT_AccValue x_, y_, z_;
};

class TDAT_AngleDataValue : public TDAT_DataValue {
 public:
  TDataItemType DefaultItemType() const override { return DAT_AngleData; }
  std::string ValueToString() const override;  // "X:%d Y:%d Z:%d"
  int16_t GetX() const { return x_; }
  int16_t GetY() const { return y_; }
  int16_t GetZ() const { return z_; }
  void SetX(int16_t v) { x_ = v; }
  void SetY(int16_t v) { y_ = v; }
  void SetZ(int16_t v) { z_ = v; }

 private:
  int16_t x_ = 0, y_ = 0, z_ = 0;
};

class TDAT_StatusBitsDataValue : public TDAT_DataValue {
 public:
  TDataItemType DefaultItemType() const override { return DAT_StatusBitsData; }
  std::string ValueToString() const override;  // "[Reset, Ext Sw Closed]"
  TDAT_StatusBits GetStatusBits() const { return bits_; }
  void SetStatusBits(TDAT_StatusBits b) { bits_ = b; }

 private:
  TDAT_StatusBits bits_ = 0;
};

// Definition of an external sensor (no time stamp).
class TDAT_SensorDefDataValue : public TDataValue {
 public:
  TDataItemType DefaultItemType() const override { return DAT_SensorDef; }
  std::string ToString() const override;  // "Sensor: %s[%d]"
  TExtSensorType GetSensorType() const { return type_; }
  void SetSensorType(TExtSensorType t) { type_ = t; }
  int32_t GetSerialNumber() const { return serial_; }
  void SetSerialNumber(int32_t s) { serial_ = s; }

 private:
  TExtSensorType type_ = 0;
  int32_t serial_ = 0;
};

}  // namespace tavrilon
