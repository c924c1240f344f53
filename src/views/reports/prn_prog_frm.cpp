/*
 * Runs one print job from a modal window. Showing it starts a timer, whose timeout calls
 * PrintGraph directly; the printer then calls back through OnProgress, where pending events are
 * processed so that a click on Cancel can arrive at all. The button's enabled state is the cancel
 * flag: CancelClicked disables it, Progress turns that into an abort, and StartPrinting derives
 * the result from it.
 */
#include "views/reports/prn_prog_frm.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrilon {

TPrnProgFrm::TPrnProgFrm(QPrinter& printer, QWidget* parent) : QDialog(parent), device_(printer) {
  setObjectName("PrnProgFrm");
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setWindowModality(Qt::ApplicationModal);
  box_ = new QGroupBox(this);
  auto* grid = new QGridLayout(box_);
  pageCaption_ = new QLabel(box_);
  pageLabel_ = new QLabel(box_);
  printerCaption_ = new QLabel(box_);
  printerLabel_ = new QLabel(box_);
  status_ = new QLabel(box_);
  grid->addWidget(pageCaption_, 0, 0);
  grid->addWidget(pageLabel_, 0, 1);
  grid->addWidget(printerCaption_, 1, 0);
  grid->addWidget(printerLabel_, 1, 1);
  cancel_ = new QPushButton(this);
  connect(cancel_, &QPushButton::clicked, this, &TPrnProgFrm::CancelClicked);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(box_);
  layout->addWidget(cancel_, 0, Qt::AlignHCenter);
  timer_ = new QTimer(this);
  timer_->setSingleShot(true);
  // A second's delay lets the window paint before printing occupies the thread.
  timer_->setInterval(1000);
  connect(timer_, &QTimer::timeout, this, &TPrnProgFrm::StartPrinting);
  printer_.OnProgress = [this](int page, int, bool& abort) {
    // The graph page about to be drawn, counted as the run goes.
    if (!abort) ShowPage(page);
    Progress(abort);
  };
  printer_.RenderFirst = printer.outputFormat() == QPrinter::NativeFormat;
  RetranslateUi();
  printerLabel_->setText(device_.printerName().isEmpty() ? (device_.outputFormat() == QPrinter::PdfFormat
                                                                 ? device_.outputFileName()
                                                                 : tr("no printer?"))
                                                           : device_.printerName());
}

TPrnProgFrm::~TPrnProgFrm() = default;

int TPrnProgFrm::Run() {
  const int result = exec();
  // Raised only after exec() has returned, because an exception must not pass through Qt's event
  // loop.
  if (error_) std::rethrow_exception(error_);
  return result;
}

void TPrnProgFrm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // finished_ is not reset, so one window makes one run, however often it is shown.
  if (running_ || finished_) return;
  ShowPage(0);
  timer_->start();
}

// With 3 pages, page 4 shows as 1 and page 6 as 3. Page 0, before the start, is shown as it is.
void TPrnProgFrm::ShowPage(int page) {
  const TGraphPrinter& p = printer_;
  // An open bound (-1) counts as a single page; FromPage 3 and ToPage 5 make 3.
  const int pages = p.FromPage == -1 || p.ToPage == -1 ? 1 : p.ToPage - p.FromPage + 1;
  // A report with several runs of graph pages (summary, each sensor) counts
  // each run from its first page.
  if (page > pages) page = (page - 1) % pages + 1;
  pageLabel_->setText(tr("%1 of %2").arg(page).arg(pages));
}

void TPrnProgFrm::StartPrinting() {
  status_->setText(tr("Status: printing..."));
  box_->setTitle(status_->text());
  running_ = true;
  try {
    printer_.PrintGraph(device_, SelectedPages);
  } catch (...) {
    // Kept for the caller; the run's guard has put the graph back.
    error_ = std::current_exception();
  }
  // Both flags change before done(), so that closeEvent and reject no longer hold the window open.
  running_ = false;
  finished_ = true;
  done(error_ || !cancel_->isEnabled() ? kAbort : QDialog::Accepted);
}

// Only marks the wish; printing goes on until the next Progress call sees the disabled button.
void TPrnProgFrm::CancelClicked() {
  cancel_->setEnabled(false);
  status_->setText(tr("Status: aborting print job..."));
  box_->setTitle(status_->text());
}

void TPrnProgFrm::Progress(bool& abort) {
  if (abort) return;  // the end of a run: StartPrinting closes the window
  if (cancel_->isEnabled()) {
    // Cancel, the close box and Escape get in here; the window is modal.
    QCoreApplication::processEvents();
  }
  // Tested after the events are processed, so a click that has just arrived already stops this
  // page.
  if (!cancel_->isEnabled()) {
    abort = true;
    status_->setText(tr("Status: print job aborted..."));
    box_->setTitle(status_->text());
  }
}

void TPrnProgFrm::closeEvent(QCloseEvent* e) {
  // PrintGraph is still on the stack, so the window has to stay: closing becomes a cancel.
  if (running_) {
    CancelClicked();
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);
}

void TPrnProgFrm::reject() {
  if (running_ || !finished_) {
    // Escape: cancel the run (before the start it ends at the first page).
    if (cancel_->isEnabled()) CancelClicked();
    return;
  }
  QDialog::reject();
}

void TPrnProgFrm::changeEvent(QEvent* e) {
  if (e->type() == QEvent::LanguageChange) RetranslateUi();
  QDialog::changeEvent(e);
}

void TPrnProgFrm::RetranslateUi() {
  setWindowTitle(tr("Printing..."));
  // A language change during or after a run leaves the current status alone.
  if (!running_ && !finished_ && cancel_->isEnabled()) status_->setText(tr("Status: not started"));
  box_->setTitle(status_->text());
  // The label stays hidden and only holds the text; the box title is where the user reads it.
  status_->hide();
  pageCaption_->setText(tr("Page:"));
  printerCaption_->setText(tr("Printer:"));
  cancel_->setText(tr("&Cancel"));
}

}  // namespace tavrilon
