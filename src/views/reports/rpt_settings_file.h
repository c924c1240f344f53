// Named sets of a report's settings in "RptSettings.ini" of the configuration
// folder: one section per report, "Count" entries, each with "Name_<i>",
// "MaxG_<i>" (the device range it belongs to) and the report's own values
// "<Setting>_<i>".
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavrilon {

class TVEIniFile;
class TUserFileLock;

// The characters a settings name may hold; others become "_".
std::string CleanSettingsName(const std::string& text);
// GetConfigFolder() + "/RptSettings.ini".
std::string RptSettingsPath();

// A report's section holds a line that does not read: its file and line (1-based).
class ERptSettingsDamaged : public std::runtime_error {
 public:
  ERptSettingsDamaged(const std::string& file, int line, const std::string& text);
  const std::string& File() const { return file_; }
  int Line() const { return line_; }
  const std::string& Text() const { return text_; }

 private:
  std::string file_;
  int line_;
  std::string text_;
};

// A save found no index left in the report's section; nothing was changed.
class ERptSettingsFull : public std::runtime_error {
 public:
  ERptSettingsFull(const std::string& file, const std::string& text);
  const std::string& File() const { return file_; }

 private:
  std::string file_;
};

class TRptSettingsFile {
 public:
  // Reads the file when it exists (a file that cannot be read raises).
  explicit TRptSettingsFile(const std::string& fileName);
  ~TRptSettingsFile();

  // The names of the report's entries, sorted; with a device value of 0 or
  // more only those of entries saved for that value.  Only the entries the
  // file holds are read, whatever "Count" says (below "Count" when it reads
  // as a number).  A damaged line of the section raises ERptSettingsDamaged
  // after `names` holds every entry that reads.
  void ListNames(const std::string& report, int deviceValue, std::vector<std::string>& names);
  // An entry of the report as a device (its value; below 0 any device) sees it.
  struct TNamedEntry {
    int index = -1;            // -1: none
    bool otherDevice = false;  // the entry belongs to another device
    bool listed = false;       // the device's list shows it
    int maxG = -1;             // the entry's "MaxG" when it is a range (above 0), else -1
  };
  // The entry loading `name` on the device reads: the first listed entry with
  // exactly this name saved for the device (any device when its value is
  // below 0), else the first listed one of the name whatever its device
  // (otherDevice); none when no listed entry has the name.
  TNamedEntry LoadedFrom(const std::string& report, const std::string& name, int deviceValue);
  // LoadedFrom(...).index.
  int IndexOf(const std::string& report, const std::string& name, int deviceValue);
  // "Count", -1 when missing.
  int Count(const std::string& report);
  void SetCount(const std::string& report, int count);
  int ReadInt(const std::string& report, int index, const std::string& setting);  // -1 when missing
  std::string ReadStr(const std::string& report, int index, const std::string& setting);  // "?" when missing
  void WriteInt(const std::string& report, int index, const std::string& setting, int value);
  void WriteStr(const std::string& report, int index, const std::string& setting, const std::string& value);
  // The entry a save under `name` from a device (its value; below 0 any
  // device) writes over.  The device's own entry comes first: the one its list
  // shows, else one beyond "Count" (a later one would stay behind it, and
  // loading the name would give the older values).  Only when the device has
  // none is an entry of another device taken.
  // Index -1: the save makes a new entry.
  using TSaveTarget = TNamedEntry;
  TSaveTarget SavedOver(const std::string& report, const std::string& name, int deviceValue);
  // The index a save under `name` writes to: the entry SavedOver names, else
  // a new one after every entry the file holds, so that no entry of another
  // name is written over; "Count" then covers it and every entry the list
  // showed.  When no index is left for it, or no "Count" can cover a listed
  // entry, raises ERptSettingsFull and changes nothing.
  // The save holds the file's lock from here to Flush (or to the object's
  // end), and looks at the file as it is now: an entry another instance of
  // the program saved meanwhile is kept, never written over.
  int BeginSave(const std::string& report, const std::string& name, int deviceValue);
  // Writes the changes into the file as it is now (through a temporary file
  // renamed over the old one), and ends a save's lock.
  void Flush();
  // The file's text as it would be written now.
  std::string Text() const;

 private:
  struct Entry {
    std::string name;
    std::string maxG;
    // Saved for the device (every entry is, for a value below 0).
    bool Of(int deviceValue) const;
  };
  // One pass over the report's section as the file holds it.
  struct Scan {
    int count = -1;      // "Count"; -1 when missing or damaged
    bool countDamaged = false;
    int highest = -1;    // the highest index of any "<Setting>_<i>" key
    std::map<int, Entry> named;   // entries with a name
    std::map<int, Entry> listed;  // of those, the ones below a readable "Count"
    int damagedLine = 0;  // the first line that does not read, 0 none
    std::string damagedText;
  };
  Scan ScanReport(const std::string& report) const;
  using Named = std::pair<const int, Entry>;
  // The first of `entries` with exactly this name saved for the device, only
  // below the last index when `coverable` (a "Count" must be able to cover
  // it); nullptr when none.
  static const Named* FirstNamed(const std::map<int, Entry>& entries, const std::string& name, int deviceValue,
                                 bool coverable);
  static TSaveTarget SavedOver(const Scan& scan, const std::string& name, int deviceValue);
  // The entry as the device sees it.
  static TNamedEntry Seen(const Scan& scan, const Named& entry, int deviceValue);

  std::unique_ptr<TVEIniFile> ini_;
  std::unique_ptr<TUserFileLock> saving_;  // a save's lock, from BeginSave to Flush
};

}  // namespace tavrilon
