// The parts of the main window's title: 0 the application title, 1 "Profile: "
// and the profile's name, 2 "(debug)" in debug mode.  The caption joins the
// parts with single blanks.
#pragma once

#include <string>
#include <vector>

namespace tavrilon {

class TTitleInfo {
 public:
  // Sets part `idx`, adding empty parts up to it.
  void Set(int idx, const std::string& value);
  // Starts anew with part 0 only.
  void Reset(const std::string& appTitle);
  const std::vector<std::string>& Parts() const { return parts_; }
  // The parts joined by one blank each, as they stand.
  std::string Text() const;

 private:
  std::vector<std::string> parts_;
};

}  // namespace tavrilon
