// The X tools the tests on a real X server drive the program with.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace tavrilon::test {

// Runs a tool and waits for it, at most 10 s.  No events are served
// meanwhile: a test step that asks a tool is not entered again, nor does a
// queued call open a modal window inside it.  The tools only ask the X
// server or the window manager, which answer without this program.
inline bool RunTool(const QString& program, const QStringList& args, QString* out = nullptr) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForStarted(5000)) return false;
  if (!p.waitForFinished(10000)) {
    p.kill();
    p.waitForFinished(2000);
    return false;
  }
  if (out) *out = QString::fromLocal8Bit(p.readAllStandardOutput());
  return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

}  // namespace tavrilon::test
