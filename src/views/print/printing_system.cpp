#include "views/print/printing_system.h"

#include <QPrinter>
#include <cerrno>
#include <stdexcept>

#include "views/print/cups_connection.h"

namespace tavrilon {

namespace {

// The printers of the printing system at `server` as Qt names them; none
// when there is no printing system there.  Raises when it keeps silent.
TSystemPrinters AskPrinters(const std::string& server) {
  TSystemPrinters found;
  std::string reason;
  Http http = ConnectPrintingSystem(server, reason);
  if (!http) return found;
  cups_dest_t* dests = nullptr;
  const int count = cupsGetDests2(http.get(), &dests);
  const bool silent = httpError(http.get()) == ETIMEDOUT;
  for (int i = 0; i < count; ++i) {
    std::string name = dests[i].name;
    if (dests[i].instance) name += std::string("/") + dests[i].instance;
    if (dests[i].is_default && found.byDefault.empty()) found.byDefault = name;
    found.names.push_back(std::move(name));
  }
  cupsFreeDests(count, dests);
  if (silent) throw std::runtime_error("the printing system does not answer");
  return found;
}

}  // namespace

std::string TSystemPrinters::Preferred() const {
  if (!byDefault.empty()) return byDefault;
  return names.empty() ? std::string() : names.front();
}

std::unique_ptr<TPrintingSystemQuestion<TSystemPrinters>> AskSystemPrinters() {
  return std::make_unique<TPrintingSystemQuestion<TSystemPrinters>>(AskPrinters, cupsServer());
}

std::optional<TSystemPrinters> SystemPrinters(std::chrono::milliseconds bound) {
  // The last question given up, and the printing system it went to.
  static std::mutex lock;
  static std::unique_ptr<TPrintingSystemQuestion<TSystemPrinters>> silent;
  static std::string silentServer;
  const std::string server = cupsServer();
  const std::lock_guard<std::mutex> hold(lock);
  if (silent && !silent->Done() && silentServer == server) return std::nullopt;
  silent.reset();
  auto question = std::make_unique<TPrintingSystemQuestion<TSystemPrinters>>(AskPrinters, server);
  std::optional<TSystemPrinters> answer = question->Answer(bound);
  if (!answer && !question->Done()) {
    silent = std::move(question);
    silentServer = server;
  }
  return answer;
}

TPrintingSystemOutOfReach::TPrintingSystemOutOfReach(bool away) {
  if (!away) return;
  // The library keeps the printing system's address for each thread: this
  // one is pointed, for the while, at one that cannot be there.
  server_ = cupsServer();
  cupsSetServer("/nonexistent/no-printing-system");
}

TPrintingSystemOutOfReach::~TPrintingSystemOutOfReach() {
  if (server_) cupsSetServer(server_->c_str());
}

std::unique_ptr<QPrinter> NewSystemPrinter(std::chrono::milliseconds bound) {
  const TPrintingSystemOutOfReach away(!SystemPrinters(bound));
  return std::make_unique<QPrinter>(QPrinter::HighResolution);
}

}  // namespace tavrilon
