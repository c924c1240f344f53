// Prints a report window's panel on paper: the panel scaled to the page width
// and cut into as many pages as its height needs, each page with the logo at
// the left of its header and "Page n / N" at the right.  One printer, one
// preview and one PDF path for every report window.
#pragma once

#include <QDialog>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <functional>
#include <memory>

class QPrinter;
class QPrintDialog;
class QPrintPreviewWidget;
class QPushButton;
class QWidget;

namespace tavrilon {

struct TReportPageSetup {
  QString title;  // the print job's title
  QPageSize paper{QPageSize::A4};
  QMarginsF marginsMm{12.7, 32, 12.7, 12.7};  // left, top, right, bottom
  double headerMm = 6.35;                     // from the paper's top edge to the header
  QPageLayout::Orientation orientation = QPageLayout::Portrait;
  // The header's page number, %1 the page and %2 the pages; empty for
  // "Page n / N".
  QString pageText;
  // Page breaks fall above a section (a child widget of the panel) that would
  // be cut, unless it starts the page; else the panel is cut by page height.
  bool keepSectionsWhole = false;
};

// Paper, orientation and title of the setup on the printer, whose page layout
// keeps its margins (its printable area).  The report's margins are measured
// on the sheet, and the report draws only inside the printable area.
void ApplyPageSetup(QPrinter& printer, const TReportPageSetup& setup);
// The number of pages the panel needs on that printer.
int ReportPageCount(const QWidget& panel, QPrinter& printer, const TReportPageSetup& setup);
// Prints the panel on the paper and in the orientation the printer has (the
// preview sets the report's up, the print dialog may change them); the number
// of pages printed, 0 when the printer could not be opened.  A file becomes
// the file only once every page is in it; one that cannot be written raises
// EPrintFile with the reason.  A system printer gets the job through the
// printing system, whose refusal raises ESystemPrintJob.  A FIFO or a device
// gets the document off the window thread, with a progress window over
// `window` once that takes a while; its Cancel stops the document there and
// raises EPrintFile::Aborted.
int PrintReportPanel(QWidget& panel, QPrinter& printer, const TReportPageSetup& setup, QWidget* window = nullptr);
// The same into a PDF file at 300 dpi on the report's paper.
int PrintReportPanelToPdf(QWidget& panel, const TReportPageSetup& setup, const QString& fileName);

// The print preview of a panel: the pages, "Print" (to the printer as set up)
// and "Print..." (the print dialog first), and "Close".  It owns its printer
// (high resolution).  Its pages are drawn as a job for that printer would be,
// but nothing is sent and the printing system is not asked while they are.
// `chosen` is the printer the user chose last (in the printer set-up or a
// print dialog), null when none: the preview's printer is that system
// printer, on the report's own paper, and a system printer chosen in the
// preview's print dialog becomes the one chosen.  A file chosen last belongs
// to the print it was chosen for: "Print" asks where the pages go.
class TReportPreview : public QDialog {
  Q_OBJECT

 public:
  TReportPreview(QWidget& panel, TReportPageSetup setup, QWidget* parent = nullptr, QPrinter* chosen = nullptr);
  ~TReportPreview() override;

  QPrinter& Printer() { return *printer_; }
  QPrintPreviewWidget* PreviewWidget() const { return preview_; }
  // Runs the print dialog modally (tests replace it).
  std::function<int(QPrintDialog&)> ExecPrintDialog;

 protected:
  void changeEvent(QEvent* e) override;

 private:
  void RetranslateUi();
  // Prints to the printer as set up, or through the print dialog when there
  // is none to print to yet.
  void PrintNow();
  void PrintWithDialog();
  // Prints to the printer as it is; the preview closes once it has.
  void PrintPages();

  QWidget& panel_;
  TReportPageSetup setup_;
  QPrinter* chosen_ = nullptr;
  std::unique_ptr<QPrinter> printer_;
  QPrintPreviewWidget* preview_ = nullptr;
  QPushButton* print_ = nullptr;
  QPushButton* printDialog_ = nullptr;
  QPushButton* close_ = nullptr;
};

}  // namespace tavrilon
