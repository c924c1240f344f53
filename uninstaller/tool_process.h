// Starting one uninstaller tool and waiting for it on the window thread.
//
// The tool is started with posix_spawn from its full path (no search along
// PATH or in the current folder, no shell), with the standard streams, the
// environment and the current folder of this program.  The wait keeps serving
// the event loop so that the windows repaint; it ends when the tool ends or when
// this program ends, and a tool still running then is left to finish: it is
// never killed.
#pragma once

#include <sys/types.h>

#include <QObject>

#include <string>

#include "foundation/exceptions.h"
#include "uninstaller/uninstall_command.h"

namespace tavrilon::uninstaller {

// The tool could not be started or did not end normally.
TAVRILON_EXCEPTION(EUninstallError, Exception);

// Starts the command; raises EUninstallError with the system's text and the
// tool's full path when it cannot be started.
pid_t StartTool(const TUninstallCommand& command);

struct TToolEnd {
  enum class Kind { Exited, Signalled, Abandoned };
  Kind kind = Kind::Abandoned;
  int code = 0;  // exit code or signal number
};

// Waits for one started tool.  Abandon() (or any end of the event loop from
// outside, such as the application quitting) ends the wait at once and leaves
// the tool running.
class TToolWaiter : public QObject {
  Q_OBJECT
 public:
  explicit TToolWaiter(pid_t pid, QObject* parent = nullptr);
  TToolEnd Wait();

 public slots:
  void Abandon();

 signals:
  void stopWaiting();

 private:
  bool Reap();

  const pid_t pid_;
  bool ended_ = false;
  bool abandoned_ = false;
  TToolEnd end_;
};

// Raises EUninstallError for a tool that did not end by itself (a crash or a
// kill); an exit code of any value counts as done.
void CheckToolEnd(const TToolEnd& end, const std::string& program);

}  // namespace tavrilon::uninstaller
