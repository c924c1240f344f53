/*
 * Keeps named sets of report settings in an ini file, where the index in a key such as "Name_3"
 * ties the lines of one entry together. Reads that search by name go through ScanReport, which
 * walks the file's text once and sorts the entries into named and listed ones. FirstNamed then
 * picks an entry and Seen describes it for the device. A save runs in a fixed order: BeginSave
 * takes the lock and settles index, "Count" and name, the write methods add the values, and Flush
 * writes the file and gives the lock back.
 */
#include "views/reports/rpt_settings_file.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "foundation/config/config_folder.h"
#include "foundation/config/ini_file.h"
#include "foundation/config/name_value.h"
#include "foundation/config/string_list.h"
#include "foundation/config/user_file.h"

namespace tavrilon {

namespace {
// "Count" is an int: an entry must lie below its largest value.
constexpr int kLastIndex = std::numeric_limits<int32_t>::max();

// Key("MaxG", 3) gives "MaxG_3"; KeyIndex takes such a key apart again.
std::string Key(const std::string& setting, int index) { return setting + "_" + std::to_string(index); }

std::string Trimmed(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

// A value as the ini layer reads it back: one pair of enclosing quotes off.
std::string Unquoted(const std::string& v) {
  // The size test keeps a lone quote character from being taken for both ends of a pair.
  return v.size() >= 2 && v.front() == '"' && v.back() == '"' ? v.substr(1, v.size() - 2) : v;
}

// The index of a key "<Setting>_<i>", -1 when the key has none.
int KeyIndex(const std::string& key, std::string& setting) {
  // The last underscore splits the key, so a setting may hold underscores itself: "A_B_12" gives
  // "A_B" and 12.
  const size_t us = key.rfind('_');
  if (us == std::string::npos || us + 1 >= key.size()) return -1;
  int index = -1;
  const char* first = key.data() + us + 1;
  const char* last = key.data() + key.size();
  const auto [end, ec] = std::from_chars(first, last, index);
  // The digits must reach the end of the key: "Name_3x", "Name_-1" and a number too large for an
  // int all count as keys without an index. The setting is left untouched then.
  if (ec != std::errc() || end != last || index < 0) return -1;
  setting = key.substr(0, us);
  return index;
}
}  // namespace

ERptSettingsDamaged::ERptSettingsDamaged(const std::string& file, int line, const std::string& text)
    : std::runtime_error(file + ", line " + std::to_string(line) + ": " + text), file_(file), line_(line), text_(text) {}

ERptSettingsFull::ERptSettingsFull(const std::string& file, const std::string& text)
    : std::runtime_error(file + ": " + text), file_(file) {}

std::string CleanSettingsName(const std::string& text) {
  static const std::string allowed = "_-ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string out;
  // A character of several bytes becomes one "_".
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Bytes of the form 10xxxxxx continue a UTF-8 character whose first byte has already given its
    // "_". For C3 A4, C3 becomes "_" and A4 is dropped.
    if ((c & 0xC0) == 0x80) continue;
    out += allowed.find(static_cast<char>(c)) != std::string::npos ? static_cast<char>(c) : '_';
  }
  return out;
}

std::string RptSettingsPath() { return GetConfigFolder() + "/RptSettings.ini"; }

TRptSettingsFile::TRptSettingsFile(const std::string& fileName) : ini_(std::make_unique<TVEIniFile>(fileName)) {}

// Defined here because the header only declares the ini file and lock classes, and the unique_ptr
// members need the complete types to delete them.
TRptSettingsFile::~TRptSettingsFile() = default;

// Collects everything the searches need in one pass. A damaged line is noted and does not end the
// pass, so entries after it are still found.
TRptSettingsFile::Scan TRptSettingsFile::ScanReport(const std::string& report) const {
  Scan scan;
  TVEStringList lines;
  lines.SetText(ini_->Text());
  // The ini layer reads the first section of a name and the first line of a key.
  bool inside = false, seen = false, countSeen = false;
  std::map<int, Entry> present;
  std::map<int, std::pair<bool, bool>> found;  // name, MaxG already taken
  int lineNo = 0;
  for (const std::string& line : lines.Lines()) {
    ++lineNo;
    const std::string t = Trimmed(line);
    if (!t.empty() && t[0] == '[') {
      const size_t close = t.find(']');
      const std::string name = Trimmed(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
      // A second section of the same name is passed over, because seen stays set once the first
      // was entered.
      inside = !seen && SameText(name, report);
      seen = seen || inside;
      continue;
    }
    if (!inside || t.empty() || t[0] == ';') continue;
    std::string key, value;
    const auto damaged = [&] {
      // The first damaged line is the one reported; later ones must not replace it.
      if (scan.damagedLine) return;
      scan.damagedLine = lineNo;
      scan.damagedText = t;
    };
    if (!SplitIniLine(line, key, value)) {
      damaged();
      continue;
    }
    value = Unquoted(value);
    if (SameText(key, "Count")) {
      if (countSeen) continue;
      // Set before the value is parsed, so a damaged first "Count" is not replaced by a later
      // readable one.
      countSeen = true;
      const auto n = ParseIntegerText(value);
      if (n && *n >= 0 && *n <= std::numeric_limits<int32_t>::max()) {
        scan.count = static_cast<int>(*n);
      } else {
        scan.countDamaged = true;
        damaged();
      }
      continue;
    }
    std::string setting;
    const int index = KeyIndex(key, setting);
    if (index < 0) continue;
    // Counts each indexed key, also those of entries without a name, so that a new entry does not
    // pick up leftover values under its index.
    scan.highest = std::max(scan.highest, index);
    // The flags make the first line of a key win, and they tell an empty name from a missing one.
    auto& taken = found[index];
    if (SameText(setting, "Name") && !taken.first) {
      taken.first = true;
      present[index].name = value;
    } else if (SameText(setting, "MaxG") && !taken.second) {
      taken.second = true;
      present[index].maxG = value;
    }
  }
  for (auto& [index, entry] : present) {
    if (!found[index].first) continue;  // a value without its entry's name
    // A missing "Count" means none; a damaged one cannot tell, so every
    // entry the file holds is offered.
    if (scan.countDamaged || index < scan.count) scan.listed.emplace(index, entry);
    // Moves the entry, so this has to follow the copy into listed.
    scan.named.emplace(index, std::move(entry));
  }
  return scan;
}

void TRptSettingsFile::ListNames(const std::string& report, int deviceValue, std::vector<std::string>& names) {
  names.clear();
  if (!ini_->SectionExists(report)) return;
  const Scan scan = ScanReport(report);
  for (const auto& [index, entry] : scan.listed) {
    if (!entry.Of(deviceValue)) continue;
    // Inserting at the upper bound keeps the vector sorted; entries with equal names all stay in
    // it.
    names.insert(std::upper_bound(names.begin(), names.end(), entry.name), entry.name);
  }
  // Thrown last, so the caller has the complete list of readable names in hand when it catches
  // this.
  if (scan.damagedLine) throw ERptSettingsDamaged(ini_->FileName(), scan.damagedLine, scan.damagedText);
}

// An entry whose "MaxG" is missing or is no number matches no device value of 0 or more, but it
// does match "any device" below 0.
bool TRptSettingsFile::Entry::Of(int deviceValue) const {
  if (deviceValue < 0) return true;
  const auto value = ParseIntegerText(maxG);
  return value && *value == deviceValue;
}

TRptSettingsFile::TNamedEntry TRptSettingsFile::Seen(const Scan& scan, const Named& entry, int deviceValue) {
  TNamedEntry seen;
  seen.index = entry.first;
  seen.otherDevice = !entry.second.Of(deviceValue);
  // Listed is meant from the device's view: another device's entry is not listed, even when it
  // lies below "Count".
  seen.listed = !seen.otherDevice && scan.listed.count(entry.first) > 0;
  const auto maxG = ParseIntegerText(entry.second.maxG);
  if (maxG && *maxG > 0 && *maxG <= std::numeric_limits<int32_t>::max()) seen.maxG = static_cast<int>(*maxG);
  return seen;
}

TRptSettingsFile::TNamedEntry TRptSettingsFile::LoadedFrom(const std::string& report, const std::string& name,
                                                           int deviceValue) {
  if (!ini_->SectionExists(report)) return {};
  const Scan scan = ScanReport(report);
  const Named* found = FirstNamed(scan.listed, name, deviceValue, false);
  // The search with -1 accepts any device. Seen still gets the real device value, and so marks the
  // entry as another device's.
  if (!found) found = FirstNamed(scan.listed, name, -1, false);
  return found ? Seen(scan, *found, deviceValue) : TNamedEntry{};
}

int TRptSettingsFile::IndexOf(const std::string& report, const std::string& name, int deviceValue) {
  return LoadedFrom(report, name, deviceValue).index;
}

// The result points into the map passed in, so it is valid only as long as that scan lives;
// callers copy what they need through Seen.
const TRptSettingsFile::Named* TRptSettingsFile::FirstNamed(const std::map<int, Entry>& entries,
                                                            const std::string& name, int deviceValue,
                                                            bool coverable) {
  for (const Named& e : entries)
    if (e.second.name == name && e.second.Of(deviceValue) && (!coverable || e.first < kLastIndex)) return &e;
  return nullptr;
}

int TRptSettingsFile::Count(const std::string& report) { return ini_->ReadInteger(report, "Count", -1); }

void TRptSettingsFile::SetCount(const std::string& report, int count) { ini_->WriteInteger(report, "Count", count); }

int TRptSettingsFile::ReadInt(const std::string& report, int index, const std::string& setting) {
  return ini_->ReadInteger(report, Key(setting, index), -1);
}

std::string TRptSettingsFile::ReadStr(const std::string& report, int index, const std::string& setting) {
  return ini_->ReadString(report, Key(setting, index), "?");
}

void TRptSettingsFile::WriteInt(const std::string& report, int index, const std::string& setting, int value) {
  ini_->WriteInteger(report, Key(setting, index), value);
}

void TRptSettingsFile::WriteStr(const std::string& report, int index, const std::string& setting,
                                const std::string& value) {
  ini_->WriteString(report, Key(setting, index), value);
}

// Each search asks for a coverable entry, because BeginSave must be able to set "Count" to the
// index plus one without leaving the range of an int.
TRptSettingsFile::TSaveTarget TRptSettingsFile::SavedOver(const Scan& scan, const std::string& name,
                                                          int deviceValue) {
  const Named* found = FirstNamed(scan.listed, name, deviceValue, true);
  if (!found) found = FirstNamed(scan.named, name, deviceValue, true);
  if (!found) found = FirstNamed(scan.named, name, -1, true);
  return found ? Seen(scan, *found, deviceValue) : TSaveTarget{};
}

TRptSettingsFile::TSaveTarget TRptSettingsFile::SavedOver(const std::string& report, const std::string& name,
                                                          int deviceValue) {
  if (!ini_->SectionExists(report)) return {};
  return SavedOver(ScanReport(report), name, deviceValue);
}

int TRptSettingsFile::BeginSave(const std::string& report, const std::string& name, int deviceValue) {
  // With a lock still held from an earlier BeginSave, neither the locking nor the reread is
  // repeated.
  if (!saving_) {
    // Another program's save of the file is waited for a few seconds at
    // most: past that nothing is changed and the user may try again.
    std::unique_ptr<TUserFileLock> lock;
    try {
      lock = std::make_unique<TUserFileLock>(ini_->FileName());
    } catch (const EUserFile& e) {
      throw UserFileError(e, ini_->FileName());
    }
    // Reread only under the lock: before it, another program could still save between the reading
    // and the choice of the index.
    ini_->Reread();
    // Handed over only after the reread, so an exception there frees the lock through the local
    // pointer.
    saving_ = std::move(lock);
  }
  // Drops the lock on each exit by exception below; keep is set once the entry's index, "Count"
  // and name are in place.
  struct Release {
    std::unique_ptr<TUserFileLock>& lock;
    bool keep = false;
    ~Release() {
      if (!keep) lock.reset();
    }
  } release{saving_};
  const Scan scan = ScanReport(report);
  int index = SavedOver(scan, name, deviceValue).index;
  // "Count" stays above every entry the list shows: a damaged one lists them
  // all, and a "Count" taken from the saved entry alone would hide the later
  // ones.
  int shown = 0;
  if (!scan.listed.empty()) {
    const int last = scan.listed.rbegin()->first;
    if (last >= kLastIndex)
      throw ERptSettingsFull(ini_->FileName(), "no index left: entry " + std::to_string(last) + " of " + report +
                                                   " lies beyond any count");
    shown = last + 1;
  }
  // The 0 stands in for a missing or damaged "Count", which the scan gives as -1.
  const int count = std::max({0, scan.count, shown});
  if (index < 0) {
    // The new index must stay below kLastIndex, as "Count" becomes index + 1. Both checks come
    // before the first write, so a full section is left unchanged.
    if (count >= kLastIndex || scan.highest >= kLastIndex - 1)
      throw ERptSettingsFull(ini_->FileName(), "no index left for a new entry of " + report);
    // With "Count" 3 and a highest key index of 5, the new entry gets index 6 and "Count" becomes
    // 7.
    index = std::max(count, scan.highest + 1);
  }
  // Never lowers the count: saving over entry 1 of 4 keeps 4, while saving over entry 7 beyond a
  // "Count" of 4 raises it to 8.
  SetCount(report, std::max(count, index + 1));
  WriteStr(report, index, "Name", name);
  release.keep = true;
  return index;
}

void TRptSettingsFile::Flush() {
  // Moved into a local, the lock lasts through the update and is released on return or exception.
  // Without a save under way the pointer is null.
  const std::unique_ptr<TUserFileLock> lock = std::move(saving_);
  ini_->UpdateFile(lock.get());
}

std::string TRptSettingsFile::Text() const { return ini_->Text(); }

}  // namespace tavrilon
