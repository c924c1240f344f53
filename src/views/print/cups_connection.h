// A connection to the printing system (CUPS) whose every wait ends after the
// program's bound instead of the library's own minutes.
#pragma once

#include <cups/cups.h>

#include <memory>
#include <string>

namespace tavrilon {

struct HttpClose {
  void operator()(http_t* http) const { httpClose(http); }
};
using Http = std::unique_ptr<http_t, HttpClose>;

// A connection to the printing system at `server`; empty with `reason` set
// when it does not answer.  Every wait on it (an upload that does not move,
// an answer that does not come) ends after kSystemPrintAnswerBound.
Http ConnectPrintingSystem(const std::string& server, std::string& reason);

}  // namespace tavrilon
