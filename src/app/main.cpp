// The tavrilon program.
#include <exception>
#include <string>
#include <vector>

#include "app/shell/program.h"
#include "foundation/app_routines.h"
#include "foundation/application.h"
#include "foundation/user_interaction.h"

int main(int argc, char** argv) {
  tavrilon::IgnoreBrokenPipeSignal();
  // Errors that leave an event handler are shown there and the program goes on.
  tavrilon::TVEApplication app(argc, argv);
  QApplication::setApplicationName("Tavrilon");
  std::vector<std::string> args(argv + 1, argv + argc);
  int rc = 0;
  try {
    tavrilon::TProgram program;
    program.Start(args);
    rc = program.Run();
    program.Stop();
  } catch (const std::exception& e) {
    tavrilon::UserInteraction()->ShowMessage(std::string("Unexpected error: ") + e.what());
    rc = 1;
  }
  return rc;
}
