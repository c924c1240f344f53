// PDF look-ups for the report tests: page count and title (pdfinfo), the text
// of one page (pdftotext -layout), and the pages kept as pictures (pdftoppm)
// in the screenshot folder for a person to look at.
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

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
