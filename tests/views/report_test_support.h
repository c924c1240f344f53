// PDF look-ups for the report tests: page count and title (pdfinfo), the text
// of one page (pdftotext -layout), and the pages kept as pictures (pdftoppm)
// in the screenshot folder for a person to look at.
#pragma once

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "screenshot.h"

namespace tavrilon::test {

inline QString RunPdfTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(30000)) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

inline int PdfPages(const QString& pdf) {
  const QRegularExpressionMatch m =
      QRegularExpression("Pages: +(\\d+)").match(RunPdfTool("pdfinfo", {pdf}));
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

inline QString PdfTitle(const QString& pdf) {
  const QRegularExpressionMatch m =
      QRegularExpression("Title: +([^\n]*)\n").match(RunPdfTool("pdfinfo", {pdf}));
  return m.hasMatch() ? m.captured(1) : QString();
}

// Page numbers from 1.
inline QString PdfPageText(const QString& pdf, int page) {
  return RunPdfTool("pdftotext",
                    {"-layout", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
}

// Where a page puts ink: the page rendered at `dpi` and the smallest
// rectangle holding every pixel that is not white (empty for a blank page).
struct PageInk {
  QSize page;
  QRect ink;
};

inline PageInk PdfPageInk(const QString& pdf, int page, int dpi, const QString& dir) {
  const QString base = QDir(dir).filePath(QString("ink-%1").arg(page));
  RunPdfTool("pdftoppm", {"-r", QString::number(dpi), "-f", QString::number(page), "-l", QString::number(page),
                          "-singlefile", "-png", pdf, base});
  const QImage image = QImage(base + ".png").convertToFormat(QImage::Format_RGB32);
  QFile::remove(base + ".png");
  PageInk r{image.size(), QRect()};
  int left = image.width(), top = image.height(), right = -1, bottom = -1;
  for (int y = 0; y < image.height(); ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = line[x];
      if (qRed(c) > 245 && qGreen(c) > 245 && qBlue(c) > 245) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right >= 0) r.ink = QRect(QPoint(left, top), QPoint(right, bottom));
  return r;
}

// The pixels of a page rendered at `dpi` that a printer with `marginMm` of
// unprintable border on every side can put ink on.
inline QRect PrintableAt(const QSize& page, double marginMm, int dpi) {
  const double m = marginMm / 25.4 * dpi;
  // A pixel that the printable area covers only in part may carry ink.
  const int lo = static_cast<int>(std::floor(m));
  return QRect(QPoint(lo, lo), QPoint(page.width() - 1 - lo, page.height() - 1 - lo));
}

// The file as <name>.pdf and its pages as <name>-<n>.png at 60 dpi in the screenshot folder (when asked for).
inline void KeepPdfPages(const QString& pdf, const QString& name) {
  const QString dir = ShotDir();
  if (dir.isEmpty()) return;
  QDir().mkpath(dir);
  QFile::remove(QDir(dir).filePath(name + ".pdf"));
  QFile::copy(pdf, QDir(dir).filePath(name + ".pdf"));
  RunPdfTool("pdftoppm", {"-r", "60", "-png", pdf, QDir(dir).filePath(name)});
}

}  // namespace tavrilon::test
