/*
 * Formats measurement values as text and derives the peak and duration of an acceleration event
 * from its three axes. Zero in the stored maximum or duration means "not set", and the getters
 * then work the answer out on each call. Setting an axis zeroes both, so an event's own maximum
 * and duration must be set after its axes.
 */
#include "datamodel/dat_values.h"

#include <algorithm>
#include <cmath>

#include "foundation/format.h"
#include "foundation/readable.h"

namespace tavrilon {

std::string TDAT_AccValue::ToString() const { return Fmt("%f G %d ms", Value, Length); }

std::string TDAT_DataValue::ToString() const {
  return Fmt("%s: %s", DateTimeText(timestamp_), ValueToString());
}

void TDAT_AccDataValue::SetX(const TDAT_AccValue& v) {
  x_ = v;
  max_ = 0;
  length_ = 0;
}
void TDAT_AccDataValue::SetY(const TDAT_AccValue& v) {
  y_ = v;
  max_ = 0;
  length_ = 0;
}
void TDAT_AccDataValue::SetZ(const TDAT_AccValue& v) {
  z_ = v;
  max_ = 0;
  length_ = 0;
}

uint16_t TDAT_AccDataValue::GetLength() const {
  if (length_ != 0) return length_;
  return std::max({x_.Length, y_.Length, z_.Length});
}

float TDAT_AccDataValue::GetMaxValue() const {
  if (max_ != 0) return max_;
  // Magnitudes are compared but the sign is kept, and the earlier axis wins a tie: 1, -3, 3 gives
  // -3.
  float r = x_.Value;
  if (std::fabs(y_.Value) > std::fabs(r)) r = y_.Value;
  if (std::fabs(z_.Value) > std::fabs(r)) r = z_.Value;
  return r;
}

std::string TDAT_AccDataValue::ValueToString() const {
  return Fmt("%f G %d ms (X:%s Y:%s Z:%s)", GetMaxValue(), GetLength(), x_.ToString(), y_.ToString(),
             z_.ToString());
}

std::string TDAT_AngleDataValue::ValueToString() const { return Fmt("X:%d Y:%d Z:%d", x_, y_, z_); }

std::string TDAT_StatusBitsDataValue::ValueToString() const {
  return TVEType<TDAT_StatusBit>::ToString(bits_);
}

std::string TDAT_SensorDefDataValue::ToString() const {
  return Fmt("Sensor: %s[%d]", TVEType<TExtSensorTypeBit>::ToString(type_), serial_);
}

}  // namespace tavrilon
