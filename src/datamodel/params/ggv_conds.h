// The GSM/GPS schedule conditions of a device parameter set.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "datamodel/params/raw_blocks.h"

namespace tavrilon {

// One condition: its record version (always 1) and the 12-byte record.
struct Tggv {
  int32_t ggv_version = 1;
  ggv_V1 ggv1;
  bool operator==(const Tggv&) const = default;
};

class Tggv_conds {
 public:
  // A copy of a list holds copies of its conditions.
  Tggv_conds() = default;

  int Count() const { return static_cast<int>(conds_.size()); }
  // Appends a version-1 condition with a copy of the record.
  void Add(const ggv_V1& g);
  // The record of condition `idx`; EAssertionFailed "wrong ggv version" unless
  // it is of version 1.  An index outside the list raises EListError.
  const ggv_V1& GetGgv(int idx) const;
  // A copy of condition `idx`.
  Tggv MakeCopy(int idx) const;
  // The condition itself, whatever its version.
  Tggv& Item(int idx);
  const Tggv& Item(int idx) const;
  void Clear() { conds_.clear(); }

  // "DONE: 30s, 0s 0s [GSM_int]": the end of the condition and its flags.
  static std::string GetString(const Tggv& g);
  std::string GetGgvString(int idx) const { return GetString(Item(idx)); }

  bool operator==(const Tggv_conds&) const = default;

 private:
  std::vector<Tggv> conds_;
};

}  // namespace tavrilon
