// Pictures of what the tests show, for a person to look at: written only when
// TAVRILON_SHOT_DIR names a folder, so ordinary runs write nothing.
#pragma once

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <cstdlib>

namespace tavrilon::test {

// The folder pictures go to, or an empty text when the run asks for none.
inline QString ShotDir() {
  const char* dir = std::getenv("TAVRILON_SHOT_DIR");
  if (!dir || !*dir) return {};
  return QString::fromLocal8Bit(dir);
}

// Saves `image` as <name>.png in the picture folder; false when no folder is
// asked for or the file could not be written.
inline bool SaveScreenshot(const QImage& image, const QString& name) {
  const QString dir = ShotDir();
  if (dir.isEmpty()) return false;
  QDir().mkpath(dir);
  return image.save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

inline bool SaveScreenshot(const QPixmap& pixmap, const QString& name) {
  return SaveScreenshot(pixmap.toImage(), name);
}

// Saves a picture of `w` as it is drawn now (offscreen or on an X server).
inline bool SaveScreenshot(QWidget& w, const QString& name) {
  if (ShotDir().isEmpty()) return false;
  return SaveScreenshot(w.grab(), name);
}

}  // namespace tavrilon::test
