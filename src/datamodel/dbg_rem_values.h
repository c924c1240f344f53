// Value objects of debug blocks (a series of raw acceleration samples) and of
// remark blocks (one remark on a recording's graph).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "datamodel/dat_values.h"

namespace tavrilon {

struct TACDValue {
  int16_t X = 0, Y = 0, Z = 0;
  bool operator==(const TACDValue&) const = default;
};
using TACDList = std::vector<TACDValue>;

class TDBG_ACDValue : public TDAT_DataValue {
 public:
  TDataItemType DefaultItemType() const override { return DBG_ACD; }
  std::string ValueToString() const override;  // "Values: %d"
  TACDList& Values() { return values_; }
  const TACDList& Values() const { return values_; }

 private:
  TACDList values_;
};

class TREM_CommentDataValue : public TDataValue {
 public:
  TDataItemType DefaultItemType() const override { return REM_CommentEntry; }
  // "%s: [%.2f] " with the target, then the text in double quotes.
  std::string ToString() const override;

  double GetOffset_X() const { return offsetX_; }
  double GetOffset_Y() const { return offsetY_; }
  double GetTarget_X() const { return targetX_; }
  double GetTarget_Y() const { return targetY_; }
  const std::string& GetText() const { return text_; }
  void SetOffset_X(double v) { offsetX_ = v; }
  void SetOffset_Y(double v) { offsetY_ = v; }
  void SetTarget_X(double v) { targetX_ = v; }
  void SetTarget_Y(double v) { targetY_ = v; }
  void SetText(std::string v) { text_ = std::move(v); }

 private:
  double targetX_ = 0, targetY_ = 0, offsetX_ = 0, offsetY_ = 0;
  std::string text_;
};

}  // namespace tavrilon
