/*
 * Keeps the lines in one vector and derives the other views from it on demand: names and values
 * are split at the first "=" on each call and nothing is cached. Lookups run from the top and
 * return the first match by SameText, so later duplicates are not seen. CommaText and SetCommaText
 * bring any list back unchanged, whereas Text and SetText do so only when no line holds a CR or
 * LF.
 */
#include "foundation/config/string_list.h"

#include <QString>

#include <stdexcept>

namespace tavrilon {

namespace {

bool IsAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool SameText(std::string_view a, std::string_view b) {
  if (IsAscii(a) && IsAscii(b)) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
  }
  // Byte lengths cannot be compared here, as the two cases of a letter may take different numbers
  // of bytes in UTF-8.
  return QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()))
             .compare(QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())),
                      Qt::CaseInsensitive) == 0;
}

int TVEStringList::Add(std::string line) {
  lines_.push_back(std::move(line));
  return Count() - 1;
}

void TVEStringList::Insert(int index, std::string line) {
  // Count() is a valid index here and appends; Delete refuses it, since no line stands there.
  if (index < 0 || index > Count()) throw std::out_of_range("List index out of bounds");
  lines_.insert(lines_.begin() + index, std::move(line));
}

void TVEStringList::Delete(int index) {
  if (index < 0 || index >= Count()) throw std::out_of_range("List index out of bounds");
  lines_.erase(lines_.begin() + index);
}

int TVEStringList::IndexOf(std::string_view s) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(lines_[static_cast<size_t>(i)], s)) return i;
  return -1;
}

bool TVEStringList::HasName(int i) const { return (*this)[i].find('=') != std::string::npos; }

std::string TVEStringList::Names(int i) const {
  const std::string& l = (*this)[i];
  auto p = l.find('=');
  return p == std::string::npos ? std::string() : l.substr(0, p);
}

std::string TVEStringList::ValueFromIndex(int i) const {
  const std::string& l = (*this)[i];
  auto p = l.find('=');
  return p == std::string::npos ? std::string() : l.substr(p + 1);
}

int TVEStringList::IndexOfName(std::string_view name) const {
  for (int i = 0; i < Count(); ++i) {
    const std::string& l = lines_[static_cast<size_t>(i)];
    auto p = l.find('=');
    // A line without "=" never matches, not even an empty name, which "=x" does match.
    if (p != std::string::npos && SameText(std::string_view(l).substr(0, p), name)) return i;
  }
  return -1;
}

std::string TVEStringList::Values(std::string_view name) const {
  int i = IndexOfName(name);
  return i < 0 ? std::string() : ValueFromIndex(i);
}

// Only the first line of that name is changed or removed. The line is rebuilt with the caller's
// spelling, so setting "size" to 2 turns "Size=1" into "size=2".
void TVEStringList::SetValue(std::string_view name, std::string_view value) {
  int i = IndexOfName(name);
  if (value.empty()) {
    if (i >= 0) Delete(i);
    return;
  }
  std::string line = std::string(name) + "=" + std::string(value);
  if (i >= 0)
    lines_[static_cast<size_t>(i)] = std::move(line);
  else
    Add(std::move(line));
}

std::string TVEStringList::CommaText() const {
  // A single empty line must still come back as one line.
  if (lines_.size() == 1 && lines_[0].empty()) return "\"\"";
  std::string out;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (i) out += ',';
    const std::string& s = lines_[i];
    bool quote = false;
    // Unsigned, so that UTF-8 bytes from 0x80 up do not count as control characters and force
    // quotes.
    for (unsigned char c : s)
      if (c <= ' ' || c == ',' || c == '"') quote = true;
    if (!quote) {
      out += s;
      continue;
    }
    out += '"';
    for (char c : s) {
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
  }
  return out;
}

void TVEStringList::SetCommaText(std::string_view text) {
  lines_.clear();
  size_t p = 0, n = text.size();
  auto skipBlanks = [&] {
    while (p < n && static_cast<unsigned char>(text[p]) <= ' ') ++p;
  };
  skipBlanks();
  // Each pass adds one item. At a comma the item is empty and the comma is taken below, so the
  // loop always moves on and "a,,b" gives three lines.
  while (p < n) {
    std::string item;
    if (text[p] == '"') {
      ++p;
      while (p < n) {
        if (text[p] == '"') {
          // A doubled quote is one quote of the content, a single one closes the item; without a
          // closing quote the item runs to the end of the text.
          if (p + 1 < n && text[p + 1] == '"') {
            item += '"';
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        item += text[p++];
      }
    } else {
      while (p < n && static_cast<unsigned char>(text[p]) > ' ' && text[p] != ',')
        item += text[p++];
    }
    lines_.push_back(std::move(item));
    skipBlanks();
    if (p < n && text[p] == ',') {
      ++p;
      skipBlanks();
      if (p >= n) lines_.emplace_back();  // a trailing comma ends with an empty item
    }
  }
}

std::string TVEStringList::Text() const {
  std::string out;
  for (const auto& l : lines_) out += l + "\n";
  return out;
}

void TVEStringList::SetText(std::string_view text) {
  lines_.clear();
  size_t p = 0;
  // A break at the very end adds no empty line, which matches the line feed Text() puts after the
  // last line: "a\n" gives one line, "a\n\n" two.
  while (p < text.size()) {
    size_t e = text.find_first_of("\r\n", p);
    if (e == std::string_view::npos) {
      lines_.emplace_back(text.substr(p));
      break;
    }
    lines_.emplace_back(text.substr(p, e - p));
    // CR LF is skipped as one break: in "a\r\nb" e is 1 and p becomes 3, so no empty line appears
    // between them.
    p = e + ((text[e] == '\r' && e + 1 < text.size() && text[e + 1] == '\n') ? 2 : 1);
  }
}

}  // namespace tavrilon
