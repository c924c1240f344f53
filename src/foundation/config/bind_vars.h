// Expands "$(name)" variables in a text through a callback.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tavrilon {

class TVEBindVars {
 public:
  // Appends the text of variable `name` to `builder`.
  using VarCallback = std::function<void(std::string& builder, const std::string& name)>;

  explicit TVEBindVars(VarCallback varCallback) : var_callback_(std::move(varCallback)) {}

  std::string Prefix = "$(";
  std::string Suffix = ")";

  // Copies `str`, replacing each prefix...suffix by what the callback appends.
  // No escaping and no nesting; an unclosed prefix and what follows it are kept.
  std::string Process(std::string_view str) const;

 private:
  VarCallback var_callback_;
};

}  // namespace tavrilon
