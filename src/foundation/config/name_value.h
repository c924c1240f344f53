// Routines over name=value text lists.  Numbers in such lists always use "." as
// decimal separator, whatever the user's locale.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/config/string_list.h"

namespace tavrilon {

// Clears `result` and adds every line of `a` whose name does not occur in `b` or
// whose value differs from b's value for that name, in a's order.
void StringsDiff(const TVEStringList& a, const TVEStringList& b, TVEStringList& result);
// The value of `name` as a number; 0 when missing or not a number.
double StringsGetFloat(const TVEStringList& list, std::string_view name);
int32_t StringsGetInteger(const TVEStringList& list, std::string_view name);
// Stores the value in general format with 10 significant digits.
void StringsSetFloat(TVEStringList& list, std::string_view name, double value);
void StringsSetInteger(TVEStringList& list, std::string_view name, int32_t value);
// Index of the first line whose value equals `value` exactly; -1 when none.
int StringsIndexOfValue(const TVEStringList& list, std::string_view value);
// Name of that line; empty when none.
std::string StringsNameOfValue(const TVEStringList& list, std::string_view value);
// For each line of `source`: a line without a name is appended to `dest`; a
// name=value line is stored in `dest` under prefix + name (an empty value removes it).
void StringsMergePrefixed(TVEStringList& dest, const TVEStringList& source,
                          std::string_view prefix);
// Deletes lines from the top until at most `count` remain (negative counts as 0).
void StringsKeepLast(TVEStringList& list, int count);

// Locale-independent number texts shared by the list routines and the ini layer.
// Parsing accepts surrounding blanks and a leading sign; integers also take "$"
// or "0x" hexadecimal.  The whole text must be the number.
std::optional<double> ParseFloatText(std::string_view text);
std::optional<int64_t> ParseIntegerText(std::string_view text);
// General format: the shorter of fixed and scientific with `precision`
// significant digits, no trailing zeros, "." as separator, exponent as "E-7".
std::string FloatToGeneralText(double value, int precision);

}  // namespace tavrilon
