// The live link's spreadsheet application on Linux: LibreOffice Calc, reached
// through its component bridge over a named pipe.  A connection attaches to
// an office that accepts on the pipe, or starts one that does, and remembers
// which; all its calls stay on the thread that made it.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "views/xlink/spreadsheet_app.h"

namespace tavrilon {

// The office program found on PATH ("soffice", else "libreoffice"); "" when
// none is installed or this build has no bridge to it.
std::string FindOfficeProgram();

// The pipe name of this user's office: "tavrilon_calc_<uid>".
std::string DefaultCalcPipeName();

struct TCalcOptions {
  std::string program;                 // the office program to start
  std::string pipeName;                // the pipe it accepts connections on
  std::vector<std::string> extraArgs;  // further arguments when starting it
  std::chrono::milliseconds startTimeout{60000};
};

// Connections to the office of `options`.
TSpreadsheetAppFactory CalcAppFactory(TCalcOptions options);

// The factory of the program: the installed office on this user's pipe; empty
// when no office program is installed.
TSpreadsheetAppFactory InstalledCalcAppFactory();

}  // namespace tavrilon
