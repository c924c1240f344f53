// An ordered list of text lines with the name=value view of the platform's
// string list: a line's name is the text before its first "=", its value the
// text after it.  Names are compared without regard to case.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavrilon {

// Equality of two UTF-8 texts without regard to case.
bool SameText(std::string_view a, std::string_view b);

class TVEStringList {
 public:
  TVEStringList() = default;
  TVEStringList(std::initializer_list<std::string> lines) : lines_(lines) {}

  int Count() const { return static_cast<int>(lines_.size()); }
  bool Empty() const { return lines_.empty(); }
  const std::string& operator[](int i) const { return lines_.at(static_cast<size_t>(i)); }
  std::string& operator[](int i) { return lines_.at(static_cast<size_t>(i)); }
  const std::vector<std::string>& Lines() const { return lines_; }

  int Add(std::string line);
  void Insert(int index, std::string line);
  void Delete(int index);
  void Clear() { lines_.clear(); }
  void Assign(const TVEStringList& other) { lines_ = other.lines_; }

  // Index of the first line equal to `s` without regard to case, -1 when none.
  int IndexOf(std::string_view s) const;
  // Index of the first line named `name`, -1 when none.
  int IndexOfName(std::string_view name) const;
  // Name and value of line i; a line without "=" has an empty name and no value.
  std::string Names(int i) const;
  std::string ValueFromIndex(int i) const;
  bool HasName(int i) const;
  // The value stored under `name`; empty when the name is missing.
  std::string Values(std::string_view name) const;
  // Stores `value` under `name`: an existing line of that name gets the value,
  // otherwise a line is added; an empty value removes the line.
  void SetValue(std::string_view name, std::string_view value);

  // The lines joined by commas; a line holding a space, a comma, a quote or a
  // control character is put in double quotes with inner quotes doubled.
  std::string CommaText() const;
  // Replaces the lines by those of a comma text: items are separated by commas
  // or by blanks outside quotes; a quoted item may hold anything ("" is a quote).
  void SetCommaText(std::string_view text);
  // The lines each ended by a line feed; setting splits at CR, LF or CR LF.
  std::string Text() const;
  void SetText(std::string_view text);

  bool operator==(const TVEStringList& other) const { return lines_ == other.lines_; }

 private:
  std::vector<std::string> lines_;
};

}  // namespace tavrilon
