#include "views/print/report_panel_printer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPainter>
#include <QPicture>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <stdexcept>
#include <vector>

#include "views/data/hand_over_progress.h"
#include "views/print/paper_choice.h"
#include "views/print/print_file_target.h"
#include "views/print/report_logo.h"
#include "views/print/system_print_job.h"

namespace tavrilon {

namespace {

struct TPageGeometry {
  // Device pixels from the sheet's corner; the painter stands at the corner
  // of the printable area, `origin` from it.
  QPointF origin;
  QRectF content;
  QRectF header;
  double scale = 1;    // device pixels per panel pixel
  int sliceHeight = 1; // panel pixels per page at most
  std::vector<int> starts{0};  // the panel row each page starts at
  int pages = 1;
  int Start(int page) const { return starts[page]; }
  int Height(int page, int panelHeight) const {
    return (page + 1 < pages ? starts[page + 1] : panelHeight) - starts[page];
  }
};

// Where the next page starts after one that starts at `top`.
int NextPageStart(const QWidget& panel, int top, int sliceHeight, bool keepSectionsWhole) {
  int end = top + sliceHeight;
  if (!keepSectionsWhole) return end;
  int breakAt = end;
  for (const QWidget* section : panel.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (!section->isVisibleTo(&panel)) continue;
    const int y = section->y();
    if (y > top && y < end && y + section->height() > end) breakAt = std::min(breakAt, y);
  }
  return breakAt;
}

// The pages on `printer` as drawn in `layout`, the printer's own unless a job
// for it is drawn in another (JobPageLayout).
TPageGeometry GeometryOf(const QWidget& panel, QPrinter& printer, const TReportPageSetup& s,
                         const QPageLayout& layout) {
  TPageGeometry g;
  const double dpmm = printer.resolution() / 25.4;
  const QRectF page(QPointF(0, 0), layout.fullRectPixels(printer.resolution()).size());
  // The report's margins are measured on the sheet, but nothing is drawn
  // where the printer cannot print.
  const QRectF printable = layout.paintRectPixels(printer.resolution());
  g.origin = printer.pageLayout().paintRectPixels(printer.resolution()).topLeft();
  g.content = page.adjusted(s.marginsMm.left() * dpmm, s.marginsMm.top() * dpmm, -s.marginsMm.right() * dpmm,
                            -s.marginsMm.bottom() * dpmm) &
              printable;
  const double headerTop = std::max(s.headerMm * dpmm, printable.top());
  g.header = QRectF(g.content.left(), headerTop, g.content.width(),
                    std::max(1.0, std::min(12 * dpmm, g.content.top() - headerTop - 2 * dpmm)));
  g.scale = g.content.width() / std::max(1, panel.width());
  g.sliceHeight = std::max(1, static_cast<int>(std::floor(g.content.height() / g.scale)));
  while (g.starts.back() + g.sliceHeight < panel.height())
    g.starts.push_back(NextPageStart(panel, g.starts.back(), g.sliceHeight, s.keepSectionsWhole));
  g.pages = static_cast<int>(g.starts.size());
  return g;
}

void PaintHeader(QPainter& p, const TPageGeometry& g, const TReportPageSetup& s, int page, double dpi) {
  p.save();
  PaintReportLogo(p, QRectF(g.header.left(), g.header.top(), g.header.height() * 3, g.header.height()));
  QFont f("Liberation Sans");
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(11.0 * dpi / 96))));
  p.setFont(f);
  p.setPen(Qt::black);
  const QString format =
      s.pageText.isEmpty() ? QCoreApplication::translate("TReportPreview", "Page %1 / %2") : s.pageText;
  p.drawText(g.header, Qt::AlignRight | Qt::AlignVCenter, format.arg(page).arg(g.pages));
  p.restore();
}

int DrawReportPanel(QWidget& panel, QPrinter& printer, const TReportPageSetup& setup, const QPageLayout& layout) {
  const TPageGeometry g = GeometryOf(panel, printer, setup, layout);
  QPainter p;
  if (!p.begin(&printer)) return 0;
  p.translate(-g.origin);
  for (int page = 0; page < g.pages; ++page) {
    if (page > 0) printer.newPage();
    PaintHeader(p, g, setup, page + 1, printer.resolution());
    const int y0 = g.Start(page);
    const int h = g.Height(page, panel.height());
    // A printer would get the panel as one picture of pixels; recorded
    // drawing keeps its texts as text.
    QPicture picture;
    {
      QPainter rec(&picture);
      panel.render(&rec, QPoint(0, 0), QRegion(0, y0, panel.width(), h),
                   QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    // Only this page's rows: nothing of the next page shows below them.
    const QRectF slice(g.content.topLeft(), QSizeF(g.content.width(), std::min(g.content.height(), h * g.scale)));
    p.save();
    p.setClipRect(slice);
    p.translate(g.content.topLeft());
    // Playing a picture scales it from its resolution to the printer's.
    const double play = g.scale * picture.logicalDpiX() / printer.logicalDpiX();
    p.scale(play, play);
    p.drawPicture(0, 0, picture);
    p.restore();
    // Graphics views (charts) replay badly from a picture: their scenes are
    // drawn straight onto the page over the recorded view.
    p.save();
    p.setClipRect(slice);
    p.translate(g.content.topLeft());
    p.scale(g.scale, g.scale);
    p.translate(0, -y0);
    for (QGraphicsView* view : panel.findChildren<QGraphicsView*>()) {
      if (!view->isVisibleTo(&panel) || !view->scene()) continue;
      const QRect r(view->mapTo(&panel, QPoint(0, 0)), view->size());
      if (r.bottom() < y0 || r.top() >= y0 + h) continue;
      p.fillRect(r, Qt::white);
      view->scene()->render(&p, QRectF(r), view->mapToScene(view->viewport()->rect()).boundingRect());
    }
    p.restore();
  }
  p.end();
  return g.pages;
}

int DrawReportPanel(QWidget& panel, QPrinter& printer, const TReportPageSetup& setup) {
  return DrawReportPanel(panel, printer, setup, printer.pageLayout());
}

// The preview's pages: drawn as a job for its printer would be, without
// asking the printing system anything and without sending a job (the
// preview hands its own printer to be drawn on, a system printer too).
void PreviewReportPanel(QWidget& panel, QPrinter& printer, const TReportPageSetup& setup) {
  printer.setFullPage(false);
  printer.setDocName(setup.title);
  DrawReportPanel(panel, printer, setup, JobPageLayout(printer));
}

// The preview's own printer for the printer the user chose last.
std::unique_ptr<QPrinter> PreviewPrinterFor(const QPrinter* chosen) {
  if (chosen && chosen->outputFormat() != QPrinter::NativeFormat && !chosen->outputFileName().isEmpty())
    return NewPdfPrinter();
  std::unique_ptr<QPrinter> printer = NewSystemPrinter();
  if (chosen && chosen->outputFormat() == QPrinter::NativeFormat && printer->outputFormat() == QPrinter::NativeFormat &&
      !chosen->printerName().isEmpty() && chosen->printerName() != printer->printerName())
    printer->setPrinterName(chosen->printerName());
  return printer;
}


}  // namespace

void ApplyPageSetup(QPrinter& printer, const TReportPageSetup& setup) {
  // The printer's page layout keeps its margins: they are its printable area.
  printer.setFullPage(false);
  printer.setPageSize(setup.paper);
  printer.setPageOrientation(setup.orientation);
  printer.setDocName(setup.title);
}

int ReportPageCount(const QWidget& panel, QPrinter& printer, const TReportPageSetup& setup) {
  return GeometryOf(panel, printer, setup, printer.pageLayout()).pages;
}

int PrintReportPanel(QWidget& panel, QPrinter& printer, const TReportPageSetup& setup, QWidget* window) {
  // The paper and the orientation are the printer's as the print dialog left
  // them; nothing is drawn where the printer cannot print.
  printer.setFullPage(false);
  printer.setDocName(setup.title);
  if (printer.outputFormat() != QPrinter::NativeFormat) {
    // A file is written under a name of its own and becomes the file once
    // every page is in it; one that cannot be made is named with the reason.
    // A FIFO or a device takes the document at its reader's pace, off the
    // window thread; a print stopped there is named as such.
    const QString chosen = printer.outputFileName();
    TPrintFileTarget file(printer);
    const int pages = DrawReportPanel(panel, printer, setup);
    if (pages > 0) {
      THandOverProgress progress(QCoreApplication::translate("TReportPreview", "Printing..."),
                                 QCoreApplication::translate("TReportPreview", "Writing the pages into \"%1\"...").arg(chosen),
                                 window);
      if (!file.Commit([&progress] { return progress.Waiting(); })) throw EPrintFile::Aborted(chosen);
    }
    return pages;
  }
  // A system printer gets a finished PDF drawn in the page layout of its job
  // (a landscape page with the printable area turned with it), handed over
  // with the printing system's answer read.
  // A report's own paper that the printer does not have, but one within a
  // few points of it, is printed on that one: the printing system would put
  // the page onto it anyway, shifted past the printable area.
  // The printer's papers come from the printing system: one that does not
  // answer within its bound is named as the job's problem before it is asked.
  const std::string name = printer.printerName().toStdString();
  if (const std::string problem = SystemPrinterProblem(name); !problem.empty()) throw ESystemPrintJob(name, problem);
  const QSizeF paper = printer.pageLayout().pageSize().size(QPageSize::Point);
  for (const QPageSize& own : QPrinterInfo(printer).supportedPageSizes()) {
    const QSizeF size = own.size(QPageSize::Point);
    if (std::abs(size.width() - paper.width()) <= 3 && std::abs(size.height() - paper.height()) <= 3) {
      if (!own.isEquivalentTo(printer.pageLayout().pageSize())) printer.setPageSize(own);
      break;
    }
  }
  QTemporaryDir dir;
  if (!dir.isValid()) throw std::runtime_error("No folder for the print job's temporary file");
  const std::unique_ptr<QPrinter> pdf = NewPdfPrinter();
  pdf->setResolution(printer.resolution());
  pdf->setOutputFileName(dir.filePath("job.pdf"));
  pdf->setPageLayout(JobPageLayout(printer));
  pdf->setFullPage(false);
  pdf->setDocName(setup.title);
  const int pages = DrawReportPanel(panel, *pdf, setup);
  if (pages > 0) SendPdfToSystemPrinter(printer, pdf->outputFileName().toStdString(), setup.title.toStdString());
  return pages;
}

int PrintReportPanelToPdf(QWidget& panel, const TReportPageSetup& setup, const QString& fileName) {
  const std::unique_ptr<QPrinter> printer = NewPdfPrinter();
  printer->setResolution(300);
  printer->setOutputFileName(fileName);
  ApplyPageSetup(*printer, setup);
  return PrintReportPanel(panel, *printer, setup);
}

TReportPreview::TReportPreview(QWidget& panel, TReportPageSetup setup, QWidget* parent, QPrinter* chosen)
    : QDialog(parent), panel_(panel), setup_(std::move(setup)), chosen_(chosen),
      printer_(PreviewPrinterFor(chosen)) {
  setObjectName("TReportPreview");
  ApplyPageSetup(*printer_, setup_);
  preview_ = new QPrintPreviewWidget(printer_.get(), this);
  connect(preview_, &QPrintPreviewWidget::paintRequested, this,
          [this](QPrinter* printer) { PreviewReportPanel(panel_, *printer, setup_); });
  print_ = new QPushButton(this);
  print_->setObjectName("btnPrint");
  printDialog_ = new QPushButton(this);
  printDialog_->setObjectName("btnPrintDialog");
  close_ = new QPushButton(this);
  close_->setObjectName("btnClose");
  connect(print_, &QPushButton::clicked, this, &TReportPreview::PrintNow);
  connect(printDialog_, &QPushButton::clicked, this, &TReportPreview::PrintWithDialog);
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(print_);
  buttons->addWidget(printDialog_);
  buttons->addStretch();
  buttons->addWidget(close_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(preview_, 1);
  resize(800, 900);
  RetranslateUi();
}

TReportPreview::~TReportPreview() = default;

void TReportPreview::PrintWithDialog() {
  // The print dialog asks the printing system for its printers: one that
  // does not answer is left out, and the dialog offers a file.
  const TPrintingSystemOutOfReach away(!SystemPrinters());
  QPrintDialog dialog(printer_.get(), this);
  const QPageSize paper = printer_->pageLayout().pageSize();
  if ((ExecPrintDialog ? ExecPrintDialog(dialog) : dialog.exec()) != QDialog::Accepted) return;
  KeepChosenPaper(dialog, *printer_, paper);
  // The printer chosen here is the one every print uses from now on.
  if (chosen_ && printer_->outputFormat() == QPrinter::NativeFormat &&
      (chosen_->outputFormat() != QPrinter::NativeFormat || chosen_->printerName() != printer_->printerName()))
    chosen_->setPrinterName(printer_->printerName());
  PrintPages();
}

void TReportPreview::PrintNow() {
  // A printer made while the printing system did not answer has no printer
  // and no file yet: the user chooses where the pages go.
  if (printer_->outputFormat() != QPrinter::NativeFormat && printer_->outputFileName().isEmpty()) PrintWithDialog();
  else PrintPages();
}

void TReportPreview::PrintPages() {
  try {
    if (PrintReportPanel(panel_, *printer_, setup_, this) == 0)
      throw std::runtime_error(
          (printer_->outputFormat() == QPrinter::NativeFormat
               ? tr("Nothing was printed: the printer \"%1\" could not be started.").arg(printer_->printerName())
               : tr("Nothing was printed: the file \"%1\" could not be written.").arg(printer_->outputFileName()))
              .toStdString());
  } catch (const std::exception& e) {
    // The preview stays open: the user may choose another printer.
    QMessageBox::warning(this, windowTitle(), QString::fromUtf8(e.what()));
    return;
  }
  accept();
}

void TReportPreview::changeEvent(QEvent* e) {
  if (e->type() == QEvent::LanguageChange) RetranslateUi();
  QDialog::changeEvent(e);
}

void TReportPreview::RetranslateUi() {
  setWindowTitle(tr("Print preview"));
  print_->setText(tr("&Print"));
  printDialog_->setText(tr("Print..."));
  close_->setText(tr("Close"));
}

}  // namespace tavrilon
