// TqrmVersionLabel: a label showing one field of a file's version record, the
// file's date or its size.  Only the program's own file carries a version
// record (the build's table); every other file has none.  The text is
// computed by VersionLabelText, which knows no widget.
#pragma once

#include <QLabel>
#include <string>

#include "app/shell/version_resources.h"

namespace tavrilon {

struct TVersionLabelSpec {
  TVersionResources resource = TVersionResources::vrFileVersion;
  std::string key = "FileVersion";
  std::string prefix = "File Version:";
  bool showPrefix = true;
  // "-1": the record's first translation.
  std::string langCharset = "-1";
  // Empty: the program's own file.
  std::string fileName;
  std::string dateTimeFormat = "yyyy-mm-dd";
  std::string fileSizeFormat = "#,#0' Bytes'";
};

// The key and prefix a field sets.
std::string VersionResourceKey(TVersionResources r);
std::string VersionResourcePrefix(TVersionResources r);

// The label's text (with the prefix when shown).  `programFile` is the
// program's own file; `spec.langCharset` "-1" becomes the record's first
// translation.  Never raises: failures are bracketed texts.
std::string VersionLabelText(TVersionLabelSpec& spec, const std::string& programFile);
// A size by a "#,#0"-style pattern: grouped digits when it holds ",", the
// user's group separator; a quoted or plain text after the digits follows.
std::string FormatFileSize(const std::string& pattern, int64_t size);

class TqrmVersionLabel : public QLabel {
  Q_OBJECT

 public:
  explicit TqrmVersionLabel(QWidget* parent = nullptr);

  TVersionResources VersionResource() const { return spec_.resource; }
  // Also sets the key and the prefix of the field.
  void SetVersionResource(TVersionResources r);
  void SetVersionResourceKey(const std::string& key);
  void SetInfoPrefix(const std::string& prefix);
  void SetShowInfoPrefix(bool on);
  void SetLangCharset(const std::string& v);
  void SetFilename(const std::string& fileName);
  // Empty values are ignored.
  void SetDateTimeFormat(const std::string& format);
  void SetFileSizeFormat(const std::string& format);
  const std::string& LangCharset() const { return spec_.langCharset; }
  const std::string& InfoString() const { return info_; }
  void Refresh();

 private:
  TVersionLabelSpec spec_;
  std::string info_;
};

}  // namespace tavrilon
