/*
 * Catches what event handlers throw at the single point where Qt delivers events, and turns it
 * into a message. The text goes to a dialog when one can be shown, otherwise to stderr.
 */
#include "foundation/application.h"

#include <cstdio>

#include "foundation/debug_output.h"
#include "foundation/exceptions.h"
#include "foundation/user_interaction.h"

namespace tavrilon {

namespace {

// Per-thread count of error boxes now open; above zero, ShowError opens no further one.
int& ShowingError() {
  thread_local int depth = 0;
  return depth;
}

}  // namespace

TVEApplication::TVEApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TVEApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ShowError(MessageOf(std::current_exception()));
    return false;
  }
}

std::string TVEApplication::MessageOf(const std::exception_ptr& error) {
  return ExceptionMessage(error, "Unexpected error");
}

// The box handles events of its own, which pass through notify and can bring a new error back
// here.
void TVEApplication::ShowError(const std::string& message) {
  DebugOutputFmt("Error in an event handler: %s", message);
  auto dialogs = UserInteraction();
  if (!dialogs || ShowingError() > 0) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return;
  }
  ++ShowingError();
  // Nothing may escape here, or the count would stay raised and later errors would get no box.
  try {
    dialogs->MessageDlg(message, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
  } catch (...) {
    std::fprintf(stderr, "%s\n", message.c_str());
  }
  --ShowingError();
}

}  // namespace tavrilon
