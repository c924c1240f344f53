// Jobs for a system printer, handed to the printing system (CUPS) by the
// program itself.  Qt's own hand-over drops the printing system's answer, so
// a job it refused (a stopped scheduler, a removed queue) vanished without a
// word; here the answer is read and a refused job raises, naming the printer
// and the reason.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "views/print/printing_system.h"

class QPageLayout;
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

// Hands a finished PDF to the printing system as one request (the job exists
// there only once the whole file arrived) and returns its id; raises
// ESystemPrintJob with the printing system's reason when it does not take it
// whole.  Blocks while the file is sent: call it off the window thread.
// `onSent` (tests) is called with the bytes sent after each piece of the file.
int SubmitSystemPrintJob(const std::string& printerName, const std::string& pdfFile, const std::string& title,
                         const TSystemPrintOptions& options,
                         const std::function<void(long long sent)>& onSent = nullptr);

// Hands a finished PDF to `printer`'s queue with the options its settings ask
// for (SystemPrintOptionsOf), sent from a thread of its own while the window
// thread goes on answering; returns the job's id.  Raises ESystemPrintJob
// as SubmitSystemPrintJob does, and when no system printer is chosen.
int SendPdfToSystemPrinter(QPrinter& printer, const std::string& pdfFile, const std::string& title);

// A printer that writes a PDF file, made without asking the printing system
// (Qt looks for a default system printer while it makes any printer, and
// waits minutes for one that does not answer).
std::unique_ptr<QPrinter> NewPdfPrinter();

// The page layout a job for `printer` is drawn in.  A system printer's
// printable area is known for the sheet upright; a landscape page is turned
// onto the sheet (by a quarter turn anticlockwise), and so are its margins.
QPageLayout JobPageLayout(QPrinter& printer);

// Takes a job back from the printing system (as far as it still can).
void CancelSystemPrintJob(const std::string& printerName, int job);

// Why the printer cannot take a job now ("" when it can): the printing
// system does not answer, or it does not know the printer.  Asked through
// AskPrintingSystem: the caller waits at most `bound`, after which the
// printing system counts as not answering, and it does at once while a
// question given up at its bound is still out there.
std::string SystemPrinterProblem(const std::string& printerName,
                                 std::chrono::milliseconds bound = kSystemPrintAnswerBound);

// The reason given when the printing system kept silent past the bound.
std::string SystemPrintingNotAnswering();

}  // namespace tavrilon
