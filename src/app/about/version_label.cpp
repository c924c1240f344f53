/*
 * Turns one item of version information about a file into label text. Each setter changes the
 * stored spec and calls Refresh, which has VersionLabelText format the item and add the prefix.
 * FieldText does the lookup and answers only for the program's own file; for other files, and on
 * failures, it returns a text in angle brackets instead of raising an error.
 */
#include "app/about/version_label.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include "foundation/date_time.h"
#include "foundation/user_locale.h"

namespace tavrilon {

namespace {

// The key looks up the version string and the prefix is the default caption. "FileVersion" occurs
// twice because the full and the short version read the same string; FieldText tells them apart by
// the resource.
struct TFieldDef {
  const char* key;
  const char* prefix;
};
// In TVersionResources order.
constexpr TFieldDef kFields[] = {
    {"CompanyName", "Company Name:"},         {"FileDescription", "File Description:"},
    {"FileVersion", "File Version:"},         {"InternalName", "Internal Name:"},
    {"LegalCopyright", "Legal Copyright:"},   {"LegalTrademarks", "Legal Trademarks:"},
    {"OriginalFilename", "Original Filename:"}, {"ProductName", "Product Name:"},
    {"ProductVersion", "Product Version:"},   {"Comments", "Comments:"},
    {"Flags", "Flags:"},                      {"FileVersion", "v"},
    {"DateTime", "File Date/Time:"},          {"Filesize", "File Size:"},
};

// Canonical paths resolve symbolic links, so a link to the program counts as the program. The
// canonical path is empty for a file that does not exist, and then the absolute paths are
// compared.
bool SameFile(const std::string& a, const std::string& b) {
  const QFileInfo fa(QString::fromStdString(a)), fb(QString::fromStdString(b));
  const QString ca = fa.canonicalFilePath(), cb = fb.canonicalFilePath();
  return !ca.isEmpty() ? ca == cb : fa.absoluteFilePath() == fb.absoluteFilePath();
}

// An empty file name stands for the program. Flags, date and size are chosen by the resource
// alone; the remaining resources look up s.key, so a custom key affects only those.
std::string FieldText(TVersionLabelSpec& s, const std::string& programFile) {
  const std::string file = s.fileName.empty() ? programFile : s.fileName;
  if (!SameFile(file, programFile)) return "< No Data Available >";
  switch (s.resource) {
    case TVersionResources::vrFlags:
      return VersionFlagsText(VersionFileFlags());
    case TVersionResources::vrDateTime:
    case TVersionResources::vrFileSize: {
      QFile f(QString::fromStdString(file));
      if (!f.open(QIODevice::ReadOnly)) return "<Error getting file handle>";
      if (s.resource == TVersionResources::vrFileSize) return FormatFileSize(s.fileSizeFormat, f.size());
      const QDateTime t = QFileInfo(f).lastModified();
      const QDate d = t.date();
      const QTime tm = t.time();
      return FormatDateTime(s.dateTimeFormat, EncodeDateTime(d.year(), d.month(), d.day(), tm.hour(), tm.minute(),
                                                             tm.second(), tm.msec()));
    }
    default:
      break;
  }
  // "-1" asks for the translation the program carries. The resolved value is stored in the
  // caller's spec, which is why the spec is passed as non-const.
  if (s.langCharset == "-1") s.langCharset = VersionTranslation();
  std::string value;
  if (s.langCharset != VersionTranslation() || !VersionString(s.key, value))
    return "< Error retrieving string version info >";
  // A value of one character counts as missing, just like an empty one.
  if (value.size() < 2) return "< No Version Info >";
  return s.resource == TVersionResources::vrShortFileVersion ? ShortVersionText(value) : value;
}

}  // namespace

// The enumerator is used directly as the index without a range check, so a new resource needs its
// row at the same position in kFields.
std::string VersionResourceKey(TVersionResources r) { return kFields[static_cast<size_t>(r)].key; }
std::string VersionResourcePrefix(TVersionResources r) { return kFields[static_cast<size_t>(r)].prefix; }

// The leading run of '#', '0' and ',' only decides whether digits are grouped; it does not pad or
// round. The rest is appended without its quote characters. With "#,##0 'bytes'" and a comma as
// separator, 1234567 becomes "1,234,567 bytes".
std::string FormatFileSize(const std::string& pattern, int64_t size) {
  size_t end = 0;
  while (end < pattern.size() && (pattern[end] == '#' || pattern[end] == '0' || pattern[end] == ','))
    ++end;
  const bool grouped = pattern.substr(0, end).find(',') != std::string::npos;
  std::string digits = std::to_string(size < 0 ? -size : size);
  if (grouped) {
    const std::string sep = QString(UserThousandSeparator()).toStdString();
    // Works from the right so that earlier insertions do not shift later positions: seven digits
    // get separators at 4 and then at 1.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<size_t>(at), sep);
  }
  std::string text = (size < 0 ? "-" : "") + digits;
  for (size_t i = end; i < pattern.size(); ++i)
    if (pattern[i] != '\'' && pattern[i] != '"') text += pattern[i];
  return text;
}

// Exceptions derived from std::exception become a text here, so a failed lookup still leaves the
// label readable. The prefix is put before error texts too.
std::string VersionLabelText(TVersionLabelSpec& spec, const std::string& programFile) {
  std::string text;
  try {
    text = FieldText(spec, programFile);
  } catch (const std::exception&) {
    text = "< Error retrieving version info >";
  }
  return spec.showPrefix ? spec.prefix + " " + text : text;
}

TqrmVersionLabel::TqrmVersionLabel(QWidget* parent) : QLabel(parent) {
  setWordWrap(false);
  Refresh();
}

// Replaces key and prefix together, so a custom key or prefix has to be set after this call.
// Unlike the other setters it refreshes even when nothing changed.
void TqrmVersionLabel::SetVersionResource(TVersionResources r) {
  spec_.resource = r;
  spec_.key = VersionResourceKey(r);
  spec_.prefix = VersionResourcePrefix(r);
  Refresh();
}

void TqrmVersionLabel::SetVersionResourceKey(const std::string& key) {
  if (key == spec_.key) return;
  spec_.key = key;
  Refresh();
}

void TqrmVersionLabel::SetInfoPrefix(const std::string& prefix) {
  if (prefix == spec_.prefix) return;
  spec_.prefix = prefix;
  Refresh();
}

void TqrmVersionLabel::SetShowInfoPrefix(bool on) {
  if (on == spec_.showPrefix) return;
  spec_.showPrefix = on;
  Refresh();
}

void TqrmVersionLabel::SetLangCharset(const std::string& v) {
  // After a lookup the stored value is the resolved translation, so passing "-1" again usually
  // counts as a change and resolves it anew.
  if (v == spec_.langCharset) return;
  spec_.langCharset = v;
  Refresh();
}

void TqrmVersionLabel::SetFilename(const std::string& fileName) {
  if (fileName == spec_.fileName) return;
  spec_.fileName = fileName;
  Refresh();
}

void TqrmVersionLabel::SetDateTimeFormat(const std::string& format) {
  // An empty format is ignored and the previous one stays in force.
  if (format.empty() || format == spec_.dateTimeFormat) return;
  spec_.dateTimeFormat = format;
  Refresh();
}

void TqrmVersionLabel::SetFileSizeFormat(const std::string& format) {
  if (format.empty() || format == spec_.fileSizeFormat) return;
  spec_.fileSizeFormat = format;
  Refresh();
}

// Runs after each accepted change and may open the file again, which is why the setters return
// early on equal values.
void TqrmVersionLabel::Refresh() {
  info_ = VersionLabelText(spec_, QCoreApplication::applicationFilePath().toStdString());
  setText(QString::fromStdString(info_));
  adjustSize();
}

}  // namespace tavrilon
