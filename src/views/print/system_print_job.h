// Jobs for a system printer, handed to the printing system (CUPS) by the
// program itself.  Qt's own hand-over drops the printing system's answer, so
// a job it refused (a stopped scheduler, a removed queue) vanished without a
// word; here the answer is read and a refused job raises, naming the printer
// and the reason.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class QPrinter;

namespace tavrilon {

using TSystemPrintOptions = std::vector<std::pair<std::string, std::string>>;

// A job that did not reach the printing system.
class ESystemPrintJob : public std::runtime_error {
 public:
  ESystemPrintJob(const std::string& printer, const std::string& reason);
  const std::string& Printer() const { return printer_; }
  const std::string& Reason() const { return reason_; }

 private:
  std::string printer_, reason_;
};

// The queue name of a printer as Qt names it ("queue/instance").
std::string SystemQueueName(const std::string& printerName);

// The job options the printer's settings ask for: paper, copies, sides,
// orientation and the options chosen in the print dialog's properties.
TSystemPrintOptions SystemPrintOptionsOf(QPrinter& printer);

// Hands a finished PDF to the printing system as one job and returns its id;
// raises ESystemPrintJob when the printing system does not take it whole.
// Blocks while the file is sent: call it off the window thread.
int SubmitSystemPrintJob(const std::string& printerName, const std::string& pdfFile, const std::string& title,
                         const TSystemPrintOptions& options);

// Takes a job back from the printing system (as far as it still can).
void CancelSystemPrintJob(const std::string& printerName, int job);

// Why the printer cannot take a job now ("" when it can): the printing
// system does not answer, or it does not know the printer.
std::string SystemPrinterProblem(const std::string& printerName);

}  // namespace tavrilon
