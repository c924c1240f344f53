#include "foundation/config/atomic_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "foundation/exceptions.h"
#include "foundation/format.h"

namespace tavrilon {

void SaveFileAtomically(const std::string& path, ByteSpan data) {
  QSaveFile f(QString::fromStdString(path));
  // Unbuffered, so that a short write (disk full, file size limit) shows in the
  // count written: through the buffer it would be lost at commit, which then
  // renames a cut file into place and reports success.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    throw EFileError(Fmt("Cannot create file \"%s\". %s", path, f.errorString()));
  if (f.write(reinterpret_cast<const char*>(data.data()), static_cast<qint64>(data.size())) !=
      static_cast<qint64>(data.size())) {
    QString err = f.errorString();
    f.cancelWriting();
    throw EFileError(Fmt("Cannot write file \"%s\". %s", path, err));
  }
  if (!f.commit()) throw EFileError(Fmt("Cannot write file \"%s\". %s", path, f.errorString()));
}

std::optional<Bytes> ReadWholeFile(const std::string& path) {
  QString p = QString::fromStdString(path);
  if (!QFileInfo::exists(p)) return std::nullopt;
  QFile f(p);
  if (!f.open(QIODevice::ReadOnly))
    throw EFileError(Fmt("Cannot open file \"%s\". %s", path, f.errorString()));
  QByteArray all = f.readAll();
  if (f.error() != QFileDevice::NoError)
    throw EFileError(Fmt("Cannot read file \"%s\". %s", path, f.errorString()));
  return Bytes(all.begin(), all.end());
}

}  // namespace tavrilon
