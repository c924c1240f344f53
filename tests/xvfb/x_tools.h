// The X tools the tests on a real X server drive the program with.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <chrono>

#include "test_support.h"

namespace tavrilon::test {

// Runs a tool and waits for it (events served meanwhile, at most 10 s).
inline bool RunTool(const QString& program, const QStringList& args, QString* out = nullptr) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForStarted(5000)) return false;
  const bool ended = WaitUntil([&] { return p.state() == QProcess::NotRunning; }, std::chrono::seconds(10));
  if (!ended) {
    p.kill();
    p.waitForFinished(2000);
    return false;
  }
  if (out) *out = QString::fromLocal8Bit(p.readAllStandardOutput());
  return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

}  // namespace tavrilon::test
