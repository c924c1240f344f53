// A text ini file that keeps the order and spelling of its lines, comments and
// blank lines.  The file is read when the object is made; changes are kept in
// memory and written by UpdateFile (and on destruction when still pending and
// no save of them failed: that failure was told) as
// a user's file is (SaveUserFile): through links, the file keeping its owner,
// group and permissions.  Another program (another instance of this one) may
// have written the file since it was read: UpdateFile reads it again under the
// file's lock and brings only this object's own changes into what it finds,
// so that both programs' entries stay.  Section and key names are
// compared without regard to case; a value read back loses one surrounding pair
// of double quotes.
#pragma once

#include <string>
#include <vector>

#include "foundation/config/custom_ini_file.h"

namespace tavrilon {

class TUserFileLock;

class TVEIniFile : public TVECustomIniFile {
 public:
  // Reads the file when it exists; a file that cannot be read raises EFileError.
  explicit TVEIniFile(const std::string& fileName);
  ~TVEIniFile() override;

  const char* ClassName() const override { return "TVEIniFile"; }
  std::string ReadString(const std::string& section, const std::string& ident,
                         const std::string& defaultValue) override;
  void WriteString(const std::string& section, const std::string& ident,
                   const std::string& value) override;
  void ReadSection(const std::string& section, TVEStringList& strings) override;
  void ReadSections(TVEStringList& strings) override;
  using TVECustomIniFile::ReadSections;
  void ReadSectionValues(const std::string& section, TVEStringList& strings) override;
  void EraseSection(const std::string& section) override;
  void DeleteKey(const std::string& section, const std::string& ident) override;
  // Writes pending changes into the file as it is now; a failed write raises
  // EFileError and keeps them pending (for another UpdateFile; the
  // destructor leaves them).  The object then holds the file as written.
  // Every value set, key deleted or section erased is laid onto the file,
  // also one that changed nothing in what this object read.
  void UpdateFile() override;
  // UpdateFile under `held`, a lock on the file taken before it was read.
  void UpdateFile(TUserFileLock* held);
  // Reads the file again as it is now, this object's pending changes made
  // again on it.
  void Reread();
  bool StripsQuotes() const override { return true; }

  bool Modified() const { return modified_; }
  // The file's text as it would be written now.
  std::string Text() const;

 private:
  struct Section {
    std::string name;
    std::string header;              // the "[name]" line as it was read
    std::vector<std::string> lines;  // keys, comments and blank lines
  };
  Section* FindSection(const std::string& name);
  static int FindKey(const Section& s, const std::string& ident);
  void Parse(const std::string& text);
  // The changes themselves, on the text this object holds.
  void Set(const std::string& section, const std::string& ident, const std::string& value);
  void Erase(const std::string& section);
  void Delete(const std::string& section, const std::string& ident);

  // This object's changes since the file was last read or written, in order.
  struct Change {
    enum Kind { kWrite, kDeleteKey, kEraseSection } kind;
    std::string section, ident, value;
  };
  std::vector<Change> changes_;

  std::vector<std::string> preamble_;  // lines before the first section
  std::vector<Section> sections_;
  std::string eol_ = "\n";
  bool modified_ = false;
  bool saveFailed_ = false;  // the last UpdateFile raised
};

// Key and value of an ini line "key=value" (both trimmed); false for comments
// and lines without "=".
bool SplitIniLine(const std::string& line, std::string& key, std::string& value);

}  // namespace tavrilon
