/*
 * Keeps an ini text file in memory as lines, so comments and blank lines survive a save. Reads
 * answer from memory; a change is made to the lines at once through Set, Delete or Erase and also
 * logged in changes_. UpdateFile locks the file, parses it anew, replays changes_ over it and
 * saves, so values other programs saved meanwhile are kept unless this object changed them too.
 * The destructor saves what is still pending, unless a save has failed.
 */
#include "foundation/config/ini_file.h"

#include "foundation/config/atomic_file.h"
#include "foundation/config/user_file.h"
#include "foundation/debug_output.h"

#include <optional>

namespace tavrilon {

namespace {

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

bool IsBlank(const std::string& s) { return Trim(s).empty(); }

// A value is written in quotes when the reader would otherwise change it: blanks
// at either end are trimmed and one pair of enclosing quotes is taken off.
std::string StoredValue(const std::string& value) {
  if (value.empty()) return value;
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  const bool quoted = value.size() >= 2 && value.front() == '"' && value.back() == '"';
  // A value that already has quotes gets a second pair, of which ReadString takes off the outer
  // one. A lone quote character is stored bare, because the reader strips only from two characters
  // up.
  if (quoted || blank(value.front()) || blank(value.back())) return "\"" + value + "\"";
  return value;
}

}  // namespace

// Splits at the first '=', so "a = b = c" gives "a" and "b = c". Comments, headers and lines
// without '=' return false and leave key and value as they were.
bool SplitIniLine(const std::string& line, std::string& key, std::string& value) {
  std::string t = Trim(line);
  if (t.empty() || t[0] == ';' || t[0] == '[') return false;
  auto p = t.find('=');
  if (p == std::string::npos) return false;
  key = Trim(t.substr(0, p));
  value = Trim(t.substr(p + 1));
  return true;
}

TVEIniFile::TVEIniFile(const std::string& fileName) : TVECustomIniFile(fileName) {
  auto data = ReadWholeFile(fileName);
  if (data) Parse(std::string(data->begin(), data->end()));
}

void TVEIniFile::Parse(const std::string& read) {
  std::string text = read;
  preamble_.clear();
  sections_.clear();
  eol_ = "\n";
  // Byte order marks at the start are no text (an editor may have added more than one).
  while (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  // One CRLF anywhere makes Text end every line with CRLF, so a file with mixed line ends is saved
  // with one kind.
  if (text.find("\r\n") != std::string::npos) eol_ = "\r\n";
  TVEStringList lines;
  lines.SetText(text);
  Section* current = nullptr;
  for (const auto& line : lines.Lines()) {
    std::string t = Trim(line);
    if (!t.empty() && t[0] == '[') {
      auto close = t.find(']');
      Section s;
      // "[Main]" has its bracket at 5 and yields the 4 characters from 1; without a closing
      // bracket the rest of the line is the name.
      s.name = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
      s.header = line;
      sections_.push_back(std::move(s));
      current = &sections_.back();
      continue;
    }
    (current ? current->lines : preamble_).push_back(line);
  }
}

TVEIniFile::~TVEIniFile() {
  // A save that failed was told by it; saving its changes again here would
  // only fail again (a full disk), or wait for a lock its caller holds.
  if (!modified_ || saveFailed_) return;
  // An exception leaving a destructor would end the program, so a failure is only reported.
  try {
    UpdateFile();
  } catch (const std::exception& e) {
    TVEDebug::OutputDebugStringFmt("TVEIniFile: changes to %s lost: %s", FileName(), e.what());
  }
}

// The first match wins when a name occurs twice. Use the pointer only until sections_ next
// changes.
TVEIniFile::Section* TVEIniFile::FindSection(const std::string& name) {
  for (auto& s : sections_)
    if (SameText(s.name, name)) return &s;
  return nullptr;
}

int TVEIniFile::FindKey(const Section& s, const std::string& ident) {
  std::string k, v;
  for (size_t i = 0; i < s.lines.size(); ++i)
    if (SplitIniLine(s.lines[i], k, v) && SameText(k, ident)) return static_cast<int>(i);
  return -1;
}

std::string TVEIniFile::ReadString(const std::string& section, const std::string& ident,
                                   const std::string& defaultValue) {
  Section* s = FindSection(section);
  if (!s) return defaultValue;
  int i = FindKey(*s, ident);
  // Only a missing key gives the default; a key with nothing after '=' returns empty text.
  if (i < 0) return defaultValue;
  std::string k, v;
  SplitIniLine(s->lines[static_cast<size_t>(i)], k, v);
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
  return v;
}

void TVEIniFile::WriteString(const std::string& section, const std::string& ident,
                             const std::string& value) {
  // Set back to what this object read, it is still a change: another program
  // may have saved another value meanwhile, which the save must lay over.
  Set(section, ident, value);
  // Reread throws the current lines away, so without this entry the change would not reach the
  // file.
  changes_.push_back({Change::kWrite, section, ident, value});
  modified_ = true;
}

// Must not log to changes_, because Reread calls it while looping over that list.
void TVEIniFile::Set(const std::string& section, const std::string& ident, const std::string& value) {
  Section* s = FindSection(section);
  if (!s) {
    // A new section is set off by a blank line, unless the text before it already ends with one or
    // is a bare header.
    if (!sections_.empty() && !sections_.back().lines.empty() && !IsBlank(sections_.back().lines.back()))
      sections_.back().lines.emplace_back();
    else if (sections_.empty() && !preamble_.empty() && !IsBlank(preamble_.back()))
      preamble_.emplace_back();
    sections_.push_back(Section{section, "[" + section + "]", {}});
    s = &sections_.back();
  }
  int i = FindKey(*s, ident);
  if (i >= 0) {
    std::string k, v;
    SplitIniLine(s->lines[static_cast<size_t>(i)], k, v);
    // The key keeps the file's spelling, but blanks around '=' go: "Name = a" becomes "Name=b".
    s->lines[static_cast<size_t>(i)] = k + "=" + StoredValue(value);
    return;
  }
  size_t at = s->lines.size();
  while (at > 0 && IsBlank(s->lines[at - 1])) --at;  // before trailing blank lines
  s->lines.insert(s->lines.begin() + static_cast<long>(at), ident + "=" + StoredValue(value));
}

void TVEIniFile::ReadSection(const std::string& section, TVEStringList& strings) {
  strings.Clear();
  Section* s = FindSection(section);
  if (!s) return;
  std::string k, v;
  for (const auto& line : s->lines)
    if (SplitIniLine(line, k, v)) strings.Add(k);
}

void TVEIniFile::ReadSections(TVEStringList& strings) {
  strings.Clear();
  for (const auto& s : sections_)
    if (strings.IndexOf(s.name) < 0) strings.Add(s.name);
}

void TVEIniFile::ReadSectionValues(const std::string& section, TVEStringList& strings) {
  strings.Clear();
  TVEStringList keys;
  ReadSection(section, keys);
  for (const auto& k : keys.Lines()) strings.Add(k + "=" + ReadString(section, k, ""));
}

void TVEIniFile::EraseSection(const std::string& section) {
  Erase(section);
  // Logged even when nothing matched here, since the file may have gained the section by the time
  // of the save.
  changes_.push_back({Change::kEraseSection, section, {}, {}});
  modified_ = true;
}

void TVEIniFile::Erase(const std::string& section) {
  std::erase_if(sections_, [&](const Section& s) { return SameText(s.name, section); });
}

void TVEIniFile::DeleteKey(const std::string& section, const std::string& ident) {
  Delete(section, ident);
  changes_.push_back({Change::kDeleteKey, section, ident, {}});
  modified_ = true;
}

void TVEIniFile::Delete(const std::string& section, const std::string& ident) {
  Section* s = FindSection(section);
  if (!s) return;
  if (const int i = FindKey(*s, ident); i >= 0) s->lines.erase(s->lines.begin() + i);
}

std::string TVEIniFile::Text() const {
  std::string out;
  for (const auto& l : preamble_) out += l + eol_;
  for (const auto& s : sections_) {
    out += s.header + eol_;
    for (const auto& l : s.lines) out += l + eol_;
  }
  return out;
}

void TVEIniFile::Reread() {
  auto data = ReadWholeFile(FileName());
  Parse(data ? std::string(data->begin(), data->end()) : std::string());
  // Replayed in the order they were made: a section erased and then written to must end up with
  // only the later values.
  for (const Change& c : changes_) {
    switch (c.kind) {
      case Change::kWrite: Set(c.section, c.ident, c.value); break;
      case Change::kDeleteKey: Delete(c.section, c.ident); break;
      case Change::kEraseSection: Erase(c.section); break;
    }
  }
}

void TVEIniFile::UpdateFile() { UpdateFile(nullptr); }

void TVEIniFile::UpdateFile(TUserFileLock* held) {
  if (!modified_) return;
  saveFailed_ = true;  // until it succeeded
  // From the reading to the commit no other save of the file comes between.
  std::optional<TUserFileLock> lock;
  try {
    // A lock taken here lives in `lock` until the function ends; one passed in stays with the
    // caller.
    if (!held) held = &lock.emplace(FileName());
  } catch (const EUserFile& e) {
    throw UserFileError(e, FileName());
  }
  // From here on memory also holds what others saved, so reads after an update can return values
  // this object never wrote.
  Reread();
  std::string text = Text();
  SaveUserFile(FileName(), ByteSpan(reinterpret_cast<const uint8_t*>(text.data()), text.size()), held);
  // Reached only when the save did not throw; otherwise changes_ and modified_ stay, and a later
  // UpdateFile tries the same changes again.
  changes_.clear();
  modified_ = false;
  saveFailed_ = false;
}

}  // namespace tavrilon
