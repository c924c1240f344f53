/*
 * Keeps the window title as numbered parts and joins them on request.
 */
#include "app/shell/main_title.h"

namespace tavrilon {

void TTitleInfo::Set(int idx, const std::string& value) {
  if (idx < 0) return;
  // Setting part 2 right after Reset leaves part 1 empty, and Text then yields two blanks in a
  // row.
  if (static_cast<size_t>(idx) >= parts_.size()) parts_.resize(idx + 1);
  parts_[idx] = value;
}

void TTitleInfo::Reset(const std::string& appTitle) { parts_.assign(1, appTitle); }

std::string TTitleInfo::Text() const {
  std::string text;
  for (size_t i = 0; i < parts_.size(); ++i) {
    if (i) text += ' ';
    text += parts_[i];
  }
  return text;
}

}  // namespace tavrilon
