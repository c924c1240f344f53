// The per-axis acceleration calibration record carried by PAR_AccParX/Y/Z items.
#pragma once

#include <cstdint>
#include <string>

#include "datamodel/data_value.h"

namespace tavrilon {

struct TPAR_AccPar {
  int16_t acc_k1 = 0;
  uint8_t acc_s = 0;
  uint8_t acc_k2 = 0;
  uint8_t bias = 0;
  uint8_t ettG = 0;
  int16_t sleep_fact = 0;
  int16_t sleep_offset = 0;
  bool operator==(const TPAR_AccPar&) const = default;
};

// Value object of a PAR_AccParX/Y/Z item.
class TPAR_AccParValue : public TDataValue {
 public:
  explicit TPAR_AccParValue(const TPAR_AccPar& v) : value_(v) {}
  const TPAR_AccPar& Value() const { return value_; }
  std::string ToString() const override;

 private:
  TPAR_AccPar value_;
};

}  // namespace tavrilon
