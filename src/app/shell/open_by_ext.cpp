/*
 * Sorts a file by its name alone, without opening it, and words the refusal.
 */
#include "app/shell/open_by_ext.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace tavrilon {

TOpenKind OpenKindOf(const std::string& fileName) {
  const QString name = QString::fromStdString(fileName);
  const int slash = name.lastIndexOf('/');
  const int dot = name.lastIndexOf('.');
  // A dot before the last slash belongs to a folder: "/a.dat/file" has its dot at 2 and slash at
  // 6, so the extension is empty and the kind unknown.
  const QString ext = dot > slash ? name.mid(dot).toUpper() : QString();
  if (ext == ".DAT") return TOpenKind::okData;
  if (ext == ".TPF" || ext == ".INI" || ext == ".PAR") return TOpenKind::okParameters;
  if (ext == ".STA") return TOpenKind::okStatus;
  return TOpenKind::okUnknown;
}

std::string CannotOpenText(const std::string& fileName) {
  return QCoreApplication::translate("TMainFrm", "File %1 can't be opened.")
      .arg(QString::fromStdString(fileName))
      .toStdString();
}

}  // namespace tavrilon
