// Local tiles for the map view tests: small one-coloured PNG tiles in a temporary
// folder, addressed by a file:// template, so that no test reaches a tile server.
#pragma once

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QObject>

#include <string>

#include "test_support.h"
#include "views/map/map_view.h"
#include "views/map/web_mercator.h"

namespace tavrilon::test {

// The colour of local tile (z, x, y): far from the marker's red and the lines' blue.
inline QColor TileColor(int z, int x, int y) {
  return QColor(20 + 40 * (x % 5), 110 + 25 * (y % 5), 60 + 30 * (z % 4));
}

inline QByteArray TilePng(const QColor& color, int size = 256) {
  QImage img(size, size, QImage::Format_RGB32);
  img.fill(color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  img.save(&buffer, "PNG");
  return bytes;
}

// Every tile of zoom `z` as <folder>/z/x/y.png.
inline void WriteTiles(const QString& folder, int z) {
  const int n = 1 << z;
  for (int x = 0; x < n; ++x) {
    QDir().mkpath(QStringLiteral("%1/%2/%3").arg(folder).arg(z).arg(x));
    for (int y = 0; y < n; ++y) {
      QFile f(QStringLiteral("%1/%2/%3/%4.png").arg(folder).arg(z).arg(x).arg(y));
      f.open(QIODevice::WriteOnly);
      f.write(TilePng(TileColor(z, x, y)));
    }
  }
}

inline QString TileFile(const QString& folder, int z, int x, int y);

// The tiles of zoom `z` within `radius` tiles of `p`.
inline void WriteTilesAround(const QString& folder, const TGeoPoint& p, int z, int radius) {
  const TTileId c = mercator::TileAt(p, z);
  for (int x = c.x - radius; x <= c.x + radius; ++x) {
    QDir().mkpath(QStringLiteral("%1/%2/%3").arg(folder).arg(z).arg(x));
    for (int y = c.y - radius; y <= c.y + radius; ++y) {
      QFile f(TileFile(folder, z, x, y));
      f.open(QIODevice::WriteOnly);
      f.write(TilePng(TileColor(z, x, y)));
    }
  }
}

inline QString TileFile(const QString& folder, int z, int x, int y) {
  return QStringLiteral("%1/%2/%3/%4.png").arg(folder).arg(z).arg(x).arg(y);
}

inline QString FileTemplate(const QString& folder) {
  return QStringLiteral("file://") + folder + QStringLiteral("/{z}/{x}/{y}.png");
}

// Counts the emissions of a signal.
struct SignalCount {
  template <typename Sender, typename Signal>
  SignalCount(Sender* sender, Signal signal) {
    QObject::connect(sender, signal, &receiver, [this] { ++count; });
  }
  QObject receiver;
  int count = 0;
};

// Waits (bounded) until the signal has come at least `n` times in all.
inline bool WaitForSignals(const SignalCount& signal, int n = 1) {
  return WaitUntil([&] { return signal.count >= n; });
}

}  // namespace tavrilon::test
