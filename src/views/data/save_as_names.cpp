/*
 * Splits and completes file names by text search alone, without touching the disk. The functions
 * share one rule for where an extension starts, ExtensionDot.
 */
#include "views/data/save_as_names.h"

#include <QString>

namespace tavrilon {

namespace {

// Where the extension's "." is, or npos.
size_t ExtensionDot(const std::string& fileName) {
  const size_t slash = fileName.find_last_of('/');
  const size_t dot = fileName.find_last_of('.');
  // A dot before the last slash belongs to a folder: "a.b/c" gives npos, "a/b.c" gives 3.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string::npos;
  return dot;
}

}  // namespace

std::string WithoutExtension(const std::string& fileName) {
  const size_t dot = ExtensionDot(fileName);
  return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

std::string WithDefaultExtension(const std::string& fileName, const std::string& defaultExt) {
  // A name that ends in "." counts as having an extension here and comes back unchanged.
  if (ExtensionDot(fileName) != std::string::npos || defaultExt.empty()) return fileName;
  return fileName + "." + defaultExt;
}

bool ExtensionListed(const std::string& fileName, const std::string& filter) {
  const size_t dot = ExtensionDot(fileName);
  if (dot == std::string::npos || dot + 1 == fileName.size()) return false;
  // Only the name's extension is raised to upper case, so the filter has to write its patterns in
  // capitals: "x.csv" matches "|*.CSV".
  const QString ext = QString::fromStdString(fileName.substr(dot + 1)).toUpper();
  for (size_t at = filter.find("|*"); at != std::string::npos; at = filter.find("|*", at + 2)) {
    const size_t from = at + 3;  // past "|*."
    if (from > filter.size()) break;
    const size_t end = filter.find('|', from);
    const std::string pattern = filter.substr(from, end == std::string::npos ? std::string::npos : end - from);
    if (QString::fromStdString(pattern) == ext) return true;
  }
  return false;
}

}  // namespace tavrilon
