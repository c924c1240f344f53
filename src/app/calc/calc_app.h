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

// The office program found on PATH ("soffice", else "libreoffice") that can
// start Calc; "" when there is none.  A soffice alone (the office's SDK needs
// one) does not link: Calc may not be installed beside it.
std::string FindOfficeProgram();
// Whether the office installation `program` belongs to has Calc and a window
// system to show it in.
bool OfficeHasCalc(const std::string& program);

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
