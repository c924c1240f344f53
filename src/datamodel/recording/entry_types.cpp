/*
 * Turns the first three characters of a block id into its block kind.
 */
#include "datamodel/recording/entry_types.h"

#include <utility>

namespace tavrilon {

TFileBlockType BlockTypeFromId(std::string_view id) {
  static constexpr std::pair<std::string_view, TFileBlockType> kIds[] = {
      {"INI", TFileBlockType::btINI}, {"PAR", TFileBlockType::btPAR}, {"STA", TFileBlockType::btSTA},
      {"DAT", TFileBlockType::btDAT}, {"DBG", TFileBlockType::btDBG}, {"REM", TFileBlockType::btREM},
      {"GGV", TFileBlockType::btGGV}};
  // Shorter or unlisted ids give btOLD; "DATX" still gives btDAT, as only the prefix counts.
  if (id.size() < 3) return TFileBlockType::btOLD;
  for (const auto& [name, type] : kIds)
    if (id.substr(0, 3) == name) return type;
  return TFileBlockType::btOLD;
}

}  // namespace tavrilon
