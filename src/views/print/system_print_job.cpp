#include "views/print/system_print_job.h"

#include <cups/cups.h>

#include <QCoreApplication>
#include <QPrintEngine>
#include <QPrinter>
#include <QStringList>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace tavrilon {

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("TSystemPrintJob", text); }

// The print engine's key of the options chosen in the print dialog's
// properties (name, value, name, value, ...), as Qt's CUPS engine keeps them.
constexpr auto kCupsOptionsKey = static_cast<QPrintEngine::PrintEnginePropertyKey>(0xfe00);

struct HttpClose {
  void operator()(http_t* http) const { httpClose(http); }
};
using Http = std::unique_ptr<http_t, HttpClose>;

// Why a connection to the printing system failed.  For a local socket the
// library's own answer ("Host is down") hides the cause: the socket is tried
// once more by hand for the system's reason.
std::string ConnectFailure(const char* server) {
  std::string why = cupsLastErrorString() ? cupsLastErrorString() : "";
  if (server && server[0] == '/') {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, server, sizeof addr.sun_path - 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0) {
      if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) why = std::strerror(errno);
      close(fd);
    }
  }
  return Tr("the printing system at %1 does not answer (%2)")
      .arg(QString::fromLocal8Bit(server ? server : ""), QString::fromLocal8Bit(why.c_str()))
      .toStdString();
}

// A connection of this thread to the printing system; empty with `reason`
// set when it does not answer.
Http Connect(int msec, std::string& reason) {
  const char* server = cupsServer();
  Http http(httpConnect2(server, ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, msec, nullptr));
  if (!http) reason = ConnectFailure(server);
  return http;
}

}  // namespace

ESystemPrintJob::ESystemPrintJob(const std::string& printer, const std::string& reason)
    : std::runtime_error(Tr("The print job for the printer \"%1\" did not reach the printing system: %2")
                             .arg(QString::fromStdString(printer), QString::fromStdString(reason))
                             .toStdString()),
      printer_(printer),
      reason_(reason) {}

std::string SystemQueueName(const std::string& printerName) { return printerName.substr(0, printerName.find('/')); }

TSystemPrintOptions SystemPrintOptionsOf(QPrinter& printer) {
  TSystemPrintOptions o;
  const QPageLayout layout = printer.pageLayout();
  o.emplace_back("media", layout.pageSize().key().toStdString());
  const int copies = printer.copyCount();
  if (copies > 1) {
    o.emplace_back("copies", std::to_string(copies));
    if (printer.collateCopies()) o.emplace_back("Collate", "True");
  }
  const bool portrait = layout.orientation() == QPageLayout::Portrait;
  switch (printer.duplex()) {
    case QPrinter::DuplexNone:
      o.emplace_back("sides", "one-sided");
      break;
    case QPrinter::DuplexAuto:
      o.emplace_back("sides", portrait ? "two-sided-long-edge" : "two-sided-short-edge");
      break;
    case QPrinter::DuplexLongSide:
      o.emplace_back("sides", "two-sided-long-edge");
      break;
    case QPrinter::DuplexShortSide:
      o.emplace_back("sides", "two-sided-short-edge");
      break;
  }
  if (!portrait) o.emplace_back("landscape", "");
  if (QPrintEngine* engine = printer.printEngine()) {
    const QStringList chosen = engine->property(kCupsOptionsKey).toStringList();
    for (qsizetype i = 0; i + 1 < chosen.size(); i += 2)
      o.emplace_back(chosen[i].toStdString(), chosen[i + 1].toStdString());
  }
  return o;
}

int SubmitSystemPrintJob(const std::string& printerName, const std::string& pdfFile, const std::string& title,
                         const TSystemPrintOptions& options) {
  std::string reason;
  Http http = Connect(30000, reason);
  if (!http) throw ESystemPrintJob(printerName, reason);
  cups_option_t* cupsOptions = nullptr;
  int count = 0;
  for (const auto& [name, value] : options) count = cupsAddOption(name.c_str(), value.c_str(), count, &cupsOptions);
  const int job = cupsPrintFile2(http.get(), SystemQueueName(printerName).c_str(), pdfFile.c_str(), title.c_str(),
                                 count, cupsOptions);
  cupsFreeOptions(count, cupsOptions);
  if (job <= 0) {
    const char* why = cupsLastErrorString();
    throw ESystemPrintJob(printerName, why && *why ? why : Tr("the job was refused").toStdString());
  }
  return job;
}

void CancelSystemPrintJob(const std::string& printerName, int job) {
  std::string reason;
  Http http = Connect(5000, reason);
  if (http) cupsCancelJob2(http.get(), SystemQueueName(printerName).c_str(), job, 0);
}

std::string SystemPrinterProblem(const std::string& printerName) {
  std::string reason;
  Http http = Connect(5000, reason);
  if (!http) return reason;
  const std::string queue = SystemQueueName(printerName);
  const size_t slash = printerName.find('/');
  const std::string instance = slash == std::string::npos ? std::string() : printerName.substr(slash + 1);
  cups_dest_t* dest = cupsGetNamedDest(http.get(), queue.c_str(), instance.empty() ? nullptr : instance.c_str());
  if (!dest) return Tr("the printing system does not know it").toStdString();
  cupsFreeDests(1, dest);
  return {};
}

}  // namespace tavrilon
