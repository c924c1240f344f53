// The program's application object.  An error that leaves the handling of an
// event (a command, a click, a timer, a queued call; in the main loop or in a
// modal window's loop) is shown with its message, as an error box over the
// active window, and the program goes on with every window as it was: an
// event handler ends at the error, nothing else does.
#pragma once

#include <QApplication>
#include <exception>
#include <functional>
#include <string>

namespace tavrilon {

class TVEApplication : public QApplication {
 public:
  TVEApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;

  // Shows the message of an error that left an event handler.  While such a
  // message is up, errors of the events its window handles are only written
  // to the debug output, so that an error repeated by every paint cannot
  // stack boxes without end.
  static void ShowError(const std::string& message);
  // The message shown for an error (its text; a fixed text for an error that
  // carries none).
  static std::string MessageOf(const std::exception_ptr& error);
};

}  // namespace tavrilon
