// The X tools the tests on a real X server drive the program with, and the
// wait of their steps.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "foundation/main_thread.h"

namespace tavrilon::test {

// Runs a tool and waits for it to end.  No events are served meanwhile: a
// test step that asks a tool is not entered again, nor does a queued call
// open a modal window inside it.  The tools only ask the X server or the
// window manager, which answer without this program; however long a busy
// machine makes them take, only the test's own time-out ends the wait.
inline bool RunTool(const QString& program, const QStringList& args, QString* out = nullptr) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForStarted(-1) || !p.waitForFinished(-1)) return false;
  if (out) *out = QString::fromLocal8Bit(p.readAllStandardOutput());
  return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Serves the program's events until `done` holds, as long as that takes: a
// busy machine may take its time over any step, and a step that never comes
// is ended by the test's own time-out.  The step is named on stderr first,
// so that the log of a run ended while waiting says what it waited for.
inline void WaitFor(const std::string& step, const std::function<bool()>& done) {
  std::fprintf(stderr, "[ WAIT FOR ] %s\n", step.c_str());
  std::fflush(stderr);
  while (!done()) {
    ServeMainThreadQueue(5);
    std::this_thread::yield();
  }
}

}  // namespace tavrilon::test
