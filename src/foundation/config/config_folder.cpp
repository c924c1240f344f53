/*
 * Picks the per-user folder for configuration, falling back to the home directory when the
 * platform reports no documents location.
 */
#include "foundation/config/config_folder.h"

#include <QDir>
#include <QStandardPaths>

namespace tavrilon {

std::string GetConfigFolder() {
  QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (docs.isEmpty()) docs = QDir::homePath();
  return QDir(docs).filePath(QStringLiteral("TavrilonCfg")).toStdString();
}

}  // namespace tavrilon
