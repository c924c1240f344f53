/*
 * Builds the wizard page and drives its list, from filling it to running the tools for the ticked
 * rows. Entering the page calls ListDrivers, which turns each entry into a row whose texts, check
 * box and hidden key path are all that TickedEntries needs to rebuild it. Finish hands those
 * entries to RunUninstallers, waits under BusyScope and lists again, so removing the last driver
 * leads on to the end of the application. Both event paths go through Guarded, and busy_ turns
 * away a second Finish while the wait keeps serving events.
 */
#include "uninstaller/main_form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWizardPage>

#include <algorithm>

#include "foundation/main_thread.h"
#include "foundation/user_interaction.h"
#include "uninstaller/uninstall_command.h"
#include "uninstaller/uninstall_run.h"
#include "uninstaller/watermark.h"

namespace tavrilon::uninstaller {
namespace {

constexpr int kClientWidth = 645;
constexpr int kClientHeight = 266;
constexpr int kTitlePixels = 16;
constexpr int kWatermarkWidth = 150;
// The page height left between the frame and the button bar.
constexpr int kWatermarkHeight = 198;
constexpr int kListMinHeight = 80;
constexpr int kProductWidth = 300, kProductMinWidth = 100;
constexpr int kVersionWidth = 80, kVersionMinWidth = 80;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Input off and the wait cursor on while the tools run; the window still paints.
class BusyScope {
 public:
  BusyScope(QWidget* window, bool& busy) : window_(window), busy_(busy) {
    busy_ = true;
    window_->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  // Also runs when an exception leaves the wait, so the window cannot stay disabled with the flag
  // set.
  ~BusyScope() {
    QApplication::restoreOverrideCursor();
    window_->setEnabled(true);
    busy_ = false;
  }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  QWidget* window_;
  bool& busy_;
};

}  // namespace

TMainForm::TMainForm(TOptions options, QWidget* parent) : QWizard(parent), options_(std::move(options)) {
  setObjectName("MainForm");
  setWindowTitle(tr("Uninstall Tavrilon USB Communicator Drivers"));
  setWizardStyle(QWizard::ClassicStyle);
  setOption(QWizard::NoBackButtonOnStartPage);
  setOption(QWizard::NoBackButtonOnLastPage);
  setButtonLayout({QWizard::Stretch, QWizard::FinishButton, QWizard::CancelButton});
  setButtonText(QWizard::FinishButton, tr("&Finish"));
  setButtonText(QWizard::CancelButton, tr("Cancel"));

  // A welcome page: the watermark fills the left side from top to button bar,
  // the page's title and subtitle head the right side.
  WizPage = new QWizardPage(this);
  WizPage->setObjectName("WizPage");
  lblTitle = new QLabel(tr("Uninstall Tavrilon USB Communicator drivers"), WizPage);
  lblTitle->setObjectName("lblTitle");
  QFont titleFont = lblTitle->font();
  titleFont.setPixelSize(kTitlePixels);
  titleFont.setBold(true);
  lblTitle->setFont(titleFont);
  lblTitle->setWordWrap(true);
  lblSubtitle = new QLabel(tr("Uninstall selected Tavrilon USB Communicator drivers"), WizPage);
  lblSubtitle->setObjectName("lblSubtitle");
  lblSubtitle->setWordWrap(true);

  lblSelect = new QLabel(tr("Select device drivers to uninstall:"), WizPage);
  lblSelect->setObjectName("lblSelect");
  lvDrivers = new QTreeWidget(WizPage);
  lvDrivers->setObjectName("lvDrivers");
  lvDrivers->setColumnCount(2);
  lvDrivers->setHeaderLabels({tr("Product"), tr("Driver Version")});
  lvDrivers->setRootIsDecorated(false);
  lvDrivers->setItemsExpandable(false);
  lvDrivers->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvDrivers->setSelectionMode(QAbstractItemView::SingleSelection);
  lvDrivers->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvDrivers->setAllColumnsShowFocus(true);
  // The list takes the height the window has rather than asking for more.
  lvDrivers->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
  lvDrivers->setMinimumHeight(kListMinHeight);
  QHeaderView* header = lvDrivers->header();
  header->setStretchLastSection(false);
  header->setSectionsMovable(false);
  header->setMinimumSectionSize(kVersionMinWidth);
  lvDrivers->setColumnWidth(0, kProductWidth);
  // At least the design width, and wide enough for its caption.
  lvDrivers->setColumnWidth(1, std::max(kVersionWidth, header->sectionSizeHint(1)));
  // The header's minimum of 80 holds for both columns, so the first one's larger minimum is
  // enforced here. Dragged to 90, it is set back to 100; that resize signals again, but 100 is not
  // below the limit and the chain stops.
  connect(header, &QHeaderView::sectionResized, this, [this](int column, int, int size) {
    if (column == 0 && size < kProductMinWidth) lvDrivers->setColumnWidth(0, kProductMinWidth);
  });
  lblSelect->setBuddy(lvDrivers);

  auto* layout = new QVBoxLayout(WizPage);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(lblTitle);
  layout->addWidget(lblSubtitle);
  layout->addSpacing(8);
  layout->addWidget(lblSelect);
  layout->addWidget(lvDrivers, 1);
  addPage(WizPage);

  setPixmap(QWizard::WatermarkPixmap, DrawWatermark(QSize(kWatermarkWidth, kWatermarkHeight)));
  resize(kClientWidth, kClientHeight);

  // The page is listed each time it is entered (the first time when shown).
  connect(this, &QWizard::currentIdChanged, this, [this](int id) {
    // The id is -1 when the wizard has no current page, and then there is nothing to list.
    if (id >= 0) Guarded([this] { ListDrivers(); });
  });
}

void TMainForm::accept() {
  Guarded([this] { Finish(); });
}

void TMainForm::Guarded(const std::function<void()>& handler) {
  // Qt does not support exceptions passing out of a handler into its event loop, so whatever is
  // thrown stops here.
  try {
    handler();
  } catch (...) {
    HandleApplicationException(std::current_exception());
  }
}

// Quitting before the event loop runs has no effect, and the first listing can come that early;
// the queued call waits until the loop handles it.
void TMainForm::EndApplication() {
  endRequested_ = true;
  if (options_.endApplication)
    options_.endApplication();
  else
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

void TMainForm::ListDrivers() {
  // Deletes the old rows and their ticks before the store is read, so a failing read leaves the
  // list empty rather than stale.
  lvDrivers->clear();
  const auto entries = ListDriverInstallations(*ReadMachineHive(options_.hivePath));
  if (!entries) {
    if (!options_.quiet)
      UserInteraction()->ShowMessage(tr("No installed Tavrilon USB Communicator device drivers found.").toStdString());
    EndApplication();
    return;
  }
  for (const TDriverEntry& e : *entries) {
    auto* item = new QTreeWidgetItem(lvDrivers, {Q(e.product), Q(e.version)});
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(0, e.ticked ? Qt::Checked : Qt::Unchecked);
    // The exact bytes: the tool gets the key as the store spells it.
    item->setData(0, kKeyPathRole, QByteArray::fromStdString(e.keyPath));
  }
}

std::vector<TDriverEntry> TMainForm::TickedEntries() const {
  std::vector<TDriverEntry> entries;
  for (int i = 0; i < lvDrivers->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = lvDrivers->topLevelItem(i);
    if (item->checkState(0) != Qt::Checked) continue;
    // Only ticked rows get this far, hence the fixed true. The version is read back from its
    // column because it decides which tool is started.
    entries.push_back({item->text(0).toStdString(), item->text(1).toStdString(),
                       item->data(0, kKeyPathRole).toByteArray().toStdString(), true});
  }
  return entries;
}

void TMainForm::Finish() {
  if (busy_) return;
  const std::vector<TDriverEntry> ticked = TickedEntries();
  if (ticked.empty()) {
    // The base class is named because a plain accept() would come back here through Guarded
    // without end.
    QWizard::accept();
    return;
  }
  TUninstallResult result;
  {
    // The inner block ends this scope before the message and the new listing, so both find the
    // window enabled and the cursor restored.
    BusyScope busy(this, busy_);
    result = RunUninstallers(ticked, options_.toolFolder, [this](pid_t pid) {
      // One waiter per tool, living on the stack: its destruction also drops the connection below,
      // so a later close cannot reach a dead waiter.
      TToolWaiter waiter(pid);
      // Closing the window ends the wait; the tool runs on.
      connect(this, &QDialog::finished, &waiter, &TToolWaiter::Abandon);
      return waiter.Wait();
    });
  }
  // The window is closing or the application quitting, so tools already done go unreported and the
  // list is left alone.
  if (result.abandoned) return;
  // Failures have had their own error boxes by now; with three ticked and one failed, this says "2
  // device drivers uninstalled".
  UserInteraction()->ShowMessage(UninstalledText(result.done));
  ListDrivers();
}

}  // namespace tavrilon::uninstaller
