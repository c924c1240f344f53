/*
 * Reads a whole file into memory through QFile, keeping a missing file apart from an unreadable
 * one.
 */
#include "foundation/config/atomic_file.h"

#include <QFile>
#include <QFileInfo>

#include "foundation/exceptions.h"
#include "foundation/format.h"

namespace tavrilon {

std::optional<Bytes> ReadWholeFile(const std::string& path) {
  QString p = QString::fromStdString(path);
  if (!QFileInfo::exists(p)) return std::nullopt;
  QFile f(p);
  if (!f.open(QIODevice::ReadOnly))
    throw EFileError(Fmt("Cannot open file \"%s\". %s", path, f.errorString()));
  QByteArray all = f.readAll();
  // readAll reports no failure itself, so the error state is checked before possibly incomplete
  // data is returned.
  if (f.error() != QFileDevice::NoError)
    throw EFileError(Fmt("Cannot read file \"%s\". %s", path, f.errorString()));
  return Bytes(all.begin(), all.end());
}

}  // namespace tavrilon
