// The abstract ini store: sections of named text values, with typed reads and
// writes built on ReadString and WriteString.  Numbers, dates and times are
// written in one fixed form ("." as decimal separator, dates as yyyy-mm-dd),
// whatever the user's locale, and read back the same.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/bytes.h"
#include "foundation/config/string_list.h"
#include "foundation/date_time.h"

namespace tavrilon {

class TVECustomIniFile {
 public:
  explicit TVECustomIniFile(std::string fileName) : file_name_(std::move(fileName)) {}
  virtual ~TVECustomIniFile() = default;
  TVECustomIniFile(const TVECustomIniFile&) = delete;
  TVECustomIniFile& operator=(const TVECustomIniFile&) = delete;

  const std::string& FileName() const { return file_name_; }
  virtual const char* ClassName() const = 0;

  virtual std::string ReadString(const std::string& section, const std::string& ident,
                                 const std::string& defaultValue) = 0;
  virtual void WriteString(const std::string& section, const std::string& ident,
                           const std::string& value) = 0;
  // Each listing clears `strings` first.
  virtual void ReadSection(const std::string& section, TVEStringList& strings) = 0;
  virtual void ReadSections(TVEStringList& strings) = 0;
  // Full names of the sections below `section` (those beginning with section + "\").
  virtual void ReadSections(const std::string& section, TVEStringList& strings);
  // Names, relative to `section`, of its sub-sections: the next level only
  // unless `recurse`.
  virtual void ReadSubSections(const std::string& section, TVEStringList& strings,
                               bool recurse = false);
  virtual void ReadSectionValues(const std::string& section, TVEStringList& strings) = 0;
  virtual void EraseSection(const std::string& section) = 0;
  virtual void DeleteKey(const std::string& section, const std::string& ident) = 0;
  virtual void UpdateFile() = 0;
  virtual bool SectionExists(const std::string& section);
  virtual bool ValueExists(const std::string& section, const std::string& ident);

  // Text files strip one surrounding pair of double quotes from values they read.
  virtual bool StripsQuotes() const { return false; }
  // Stores that keep sections as keys of the settings store: the key path, and a
  // new store of the same kind over another key (others: empty and null).
  virtual std::string KeyPath() const { return {}; }
  virtual std::unique_ptr<TVECustomIniFile> CreateForKey(const std::string& keyPath) const {
    (void)keyPath;
    return nullptr;
  }

  // Missing or unparsable values give the default.
  int32_t ReadInteger(const std::string& section, const std::string& ident, int32_t defaultValue);
  void WriteInteger(const std::string& section, const std::string& ident, int32_t value);
  // Stored as 1 or 0; any other integer but 0 reads as true.
  bool ReadBool(const std::string& section, const std::string& ident, bool defaultValue);
  void WriteBool(const std::string& section, const std::string& ident, bool value);
  // Shortest text that reads back to the same double; "," is also accepted.
  double ReadFloat(const std::string& section, const std::string& ident, double defaultValue);
  void WriteFloat(const std::string& section, const std::string& ident, double value);
  // yyyy-mm-dd, hh:nn:ss[.zzz] and "yyyy-mm-dd hh:nn:ss[.zzz]"; a plain
  // number (days since 1899-12-30) is read as well.
  TDateTime ReadDate(const std::string& section, const std::string& ident, TDateTime defaultValue);
  TDateTime ReadDateTime(const std::string& section, const std::string& ident,
                         TDateTime defaultValue);
  TDateTime ReadTime(const std::string& section, const std::string& ident, TDateTime defaultValue);
  void WriteDate(const std::string& section, const std::string& ident, TDateTime value);
  void WriteDateTime(const std::string& section, const std::string& ident, TDateTime value);
  void WriteTime(const std::string& section, const std::string& ident, TDateTime value);
  // Binary data as upper-case hexadecimal text; empty when missing or not hex.
  Bytes ReadBinaryStream(const std::string& section, const std::string& ident);
  void WriteBinaryStream(const std::string& section, const std::string& ident, ByteSpan data);

 private:
  std::string file_name_;
};

// Text forms used by the typed operations.
std::string IniFloatText(double value);
std::string IniDateText(TDateTime value);
std::string IniTimeText(TDateTime value);
std::string IniDateTimeText(TDateTime value);
bool ParseIniDateTime(const std::string& text, TDateTime& value);

}  // namespace tavrilon
