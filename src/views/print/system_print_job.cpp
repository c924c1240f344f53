#include "views/print/system_print_job.h"

#include "views/print/cups_connection.h"

#include <cups/cups.h>

#include <QCoreApplication>
#include <QFile>
#include <QPageLayout>
#include <QPrintEngine>
#include <QPrinter>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <future>
#include <memory>

namespace tavrilon {

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("TSystemPrintJob", text); }

// The print engine's key of the options chosen in the print dialog's
// properties (name, value, name, value, ...), as Qt's CUPS engine keeps them.
constexpr auto kCupsOptionsKey = static_cast<QPrintEngine::PrintEnginePropertyKey>(0xfe00);

// Why a request on `http` failed, as the printing system or the system
// reported it; never the text of a success.
std::string RequestFailure(http_t* http, const char* otherwise) {
  // The connection's own error first: the library's last error may be an
  // older one of this thread when the failure was the connection's.
  const int error = httpError(http);
  if (error == ETIMEDOUT) return SystemPrintingNotAnswering();
  if (error != 0) return std::strerror(error);
  if (cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
    const char* why = cupsLastErrorString();
    if (why && *why && std::strcmp(why, std::strerror(0)) != 0) return why;
  }
  return Tr(otherwise).toStdString();
}

}  // namespace

std::string SystemPrintingNotAnswering() { return Tr("the printing system does not answer").toStdString(); }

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
  // A boolean option: without "true" the scheduler reads it as false.
  if (!portrait) o.emplace_back("landscape", "true");
  if (QPrintEngine* engine = printer.printEngine()) {
    const QStringList chosen = engine->property(kCupsOptionsKey).toStringList();
    for (qsizetype i = 0; i + 1 < chosen.size(); i += 2)
      o.emplace_back(chosen[i].toStdString(), chosen[i + 1].toStdString());
  }
  return o;
}

int SubmitSystemPrintJob(const std::string& printerName, const std::string& pdfFile, const std::string& title,
                         const TSystemPrintOptions& options, const std::function<void(long long sent)>& onSent) {
  QFile file(QString::fromStdString(pdfFile));
  if (!file.open(QIODevice::ReadOnly))
    throw ESystemPrintJob(printerName, Tr("the job's file %1 could not be read: %2")
                                           .arg(file.fileName(), file.errorString())
                                           .toStdString());
  std::string reason;
  Http http = ConnectPrintingSystem(cupsServer(), reason);
  if (!http) throw ESystemPrintJob(printerName, reason);
  // One Print-Job request carries the file: the scheduler makes the job only
  // once all of it arrived, so an upload cut off leaves no empty job behind.
  const std::string queue = SystemQueueName(printerName);
  const std::string resource = "/printers/" + queue;
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                   queue.c_str());
  ipp_t* request = ippNewRequest(IPP_OP_PRINT_JOB);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, "application/pdf");
  cups_option_t* cupsOptions = nullptr;
  int count = 0;
  for (const auto& [name, value] : options) count = cupsAddOption(name.c_str(), value.c_str(), count, &cupsOptions);
  cupsEncodeOptions2(request, count, cupsOptions, IPP_TAG_OPERATION);
  cupsEncodeOptions2(request, count, cupsOptions, IPP_TAG_JOB);
  cupsFreeOptions(count, cupsOptions);
  const auto failed = [&](ipp_t* answer, const char* otherwise) {
    reason = RequestFailure(http.get(), otherwise);
    ippDelete(answer);
    ippDelete(request);
    throw ESystemPrintJob(printerName, reason);
  };
  // The length of the request is that of its attributes and the file.
  if (cupsSendRequest(http.get(), request, resource.c_str(), ippLength(request) + static_cast<size_t>(file.size())) !=
      HTTP_STATUS_CONTINUE)
    failed(nullptr, QT_TR_NOOP("the printing system closed the connection"));
  long long sent = 0;
  QByteArray piece;
  while (!(piece = file.read(64 * 1024)).isEmpty()) {
    if (cupsWriteRequestData(http.get(), piece.constData(), static_cast<size_t>(piece.size())) !=
        HTTP_STATUS_CONTINUE)
      failed(nullptr, QT_TR_NOOP("the printing system closed the connection"));
    sent += piece.size();
    if (onSent) onSent(sent);
  }
  if (sent != file.size()) {
    reason = Tr("the job's file %1 could not be read whole").arg(file.fileName()).toStdString();
    ippDelete(request);
    throw ESystemPrintJob(printerName, reason);
  }
  // A job the scheduler took has its id (from 1) in the answer; no answer,
  // or one without an id, is a job refused.
  ipp_t* response = cupsGetResponse(http.get(), resource.c_str());
  ipp_attribute_t* id = ippFindAttribute(response, "job-id", IPP_TAG_INTEGER);
  const int job = id ? ippGetInteger(id, 0) : 0;
  if (job <= 0) failed(response, QT_TR_NOOP("the job was refused"));
  ippDelete(response);
  ippDelete(request);
  return job;
}

int SendPdfToSystemPrinter(QPrinter& printer, const std::string& pdfFile, const std::string& title) {
  const std::string name = printer.printerName().toStdString();
  if (name.empty()) throw ESystemPrintJob(Tr("(none)").toStdString(), Tr("no system printer is chosen").toStdString());
  const TSystemPrintOptions options = SystemPrintOptionsOf(printer);
  auto sent = std::async(std::launch::async, [=] { return SubmitSystemPrintJob(name, pdfFile, title, options); });
  while (sent.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return sent.get();
}

std::unique_ptr<QPrinter> NewPdfPrinter() {
  // Qt asks for a default system printer while it makes any printer.
  const TPrintingSystemOutOfReach away;
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  return printer;
}

QPageLayout JobPageLayout(QPrinter& printer) {
  QPageLayout layout = printer.pageLayout();
  if (printer.outputFormat() != QPrinter::NativeFormat || layout.orientation() != QPageLayout::Landscape)
    return layout;
  // The margins a system printer gives belong to the upright sheet (left,
  // top, right, bottom).  Turned anticlockwise onto it, the page's top lies
  // along the sheet's left edge, its left along the sheet's bottom, its
  // bottom along the sheet's right and its right along the sheet's top.
  const QMarginsF upright = layout.margins();
  layout.setMinimumMargins(QMarginsF());
  layout.setMargins(QMarginsF(upright.bottom(), upright.left(), upright.top(), upright.right()));
  return layout;
}

void CancelSystemPrintJob(const std::string& printerName, int job) {
  std::string reason;
  Http http = ConnectPrintingSystem(cupsServer(), reason);
  if (http) cupsCancelJob2(http.get(), SystemQueueName(printerName).c_str(), job, 0);
}

namespace {

std::string AskPrinterProblem(const std::string& server, const std::string& printerName) {
  std::string reason;
  Http http = ConnectPrintingSystem(server, reason);
  if (!http) return reason;
  const std::string queue = SystemQueueName(printerName);
  const size_t slash = printerName.find('/');
  const std::string instance = slash == std::string::npos ? std::string() : printerName.substr(slash + 1);
  cups_dest_t* dest = cupsGetNamedDest(http.get(), queue.c_str(), instance.empty() ? nullptr : instance.c_str());
  if (!dest) {
    if (httpError(http.get()) == ETIMEDOUT) return SystemPrintingNotAnswering();
    return Tr("the printing system does not know it").toStdString();
  }
  cupsFreeDests(1, dest);
  return {};
}

}  // namespace

std::string SystemPrinterProblem(const std::string& printerName, std::chrono::milliseconds bound) {
  return AskPrintingSystem<std::string>(
             [printerName](const std::string& server) { return AskPrinterProblem(server, printerName); }, bound)
      .value_or(SystemPrintingNotAnswering());
}

}  // namespace tavrilon
