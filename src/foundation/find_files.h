// Wildcard file search ("folder/*.dat"); the mask matches without regard to
// case, and hidden entries (names starting with ".") are not found.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrilon {

class TVEFindFiles {
 public:
  // Calls `proc` with every matching file's path; `proc` answering true ends the
  // search of the current folder level.
  static void Pattern(const std::string& filePattern, const std::function<bool(const std::string&)>& proc,
                      bool recursive);
  static void Pattern(const std::string& filePattern, std::vector<std::string>& names, bool recursive);
};

// The existing file named like `path`, compared without regard to case (the
// exact name first); empty when none.
std::string FindFileNoCase(const std::string& path);

// True when `name` matches the wildcard `mask` ("*" and "?"), ASCII case ignored.
bool WildcardMatch(std::string_view mask, std::string_view name);

}  // namespace tavrilon
