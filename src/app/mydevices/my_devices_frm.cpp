/*
 * Runs the dialog that lists the known devices and passes its commands to the register. The
 * register owns the data; the model reports its changes to Qt, the proxy filters and sorts them,
 * and the grid shows the result. Selection runs both ways: a move in the grid sets the register's
 * current row, and a row requested by the register is selected in the grid. Grid rows are proxy
 * rows, so they are mapped to source rows before the register sees them. One window serves as
 * register and as selection dialog, with isSelectModal_ choosing captions and button rules.
 */
#include "app/mydevices/my_devices_frm.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

#include "app/mydevices/device_details_frm_ex.h"
#include "app/mydevices/known_devices_adapter.h"
#include "app/mydevices/my_devices_model.h"
#include "foundation/settings_registry.h"
#include "foundation/user_interaction.h"
#include "foundation/user_locale.h"

namespace tavrilon {

// The order matters: the model and the proxy keep references to the register, and BuildForm needs
// both. The signals are connected before ReloadDevices, so the grid and the buttons follow the
// loading.
TMyDevicesFrm::TMyDevicesFrm(QWidget* parent, TMyDevicesServices services)
    : QDialog(parent), services_(std::move(services)) {
  setObjectName("MyDevicesFrm");
  if (!services_.store) services_.store = SettingsRegistry();
  reg_ = std::make_shared<TMyDevicesRegister>(services_.store);
  model_ = new TMyDevicesModel(*reg_, this);
  proxy_ = new TMyDevicesProxy(*reg_, this);
  proxy_->setSourceModel(model_);
  BuildForm();
  PublishMyDevices(reg_);
  reg_->ReloadDevices();
  proxy_->sort(TMyDevicesModel::colName, Qt::AscendingOrder);
  UpdateActions();
}

TMyDevicesFrm::~TMyDevicesFrm() {
  // The hooks go first, so nobody reaches the register through them during the teardown. The proxy
  // and the model are deleted here rather than left to their Qt parent: the parent deletes its
  // children only after the members are destroyed, and the model's destructor still calls the
  // register.
  WithdrawMyDevices();
  grid_->setModel(nullptr);
  delete proxy_;
  delete model_;
}

void TMyDevicesFrm::BuildForm() {
  auto* root = new QVBoxLayout(this);
  root->setSpacing(0);
  tabs_ = new QTabBar(this);
  tabs_->setObjectName("tcDevices");
  // The tabs start without text; RetranslateUi fills them in, so their number must match
  // TabCaptions.
  for (size_t i = 0; i < TMyDevicesRegister::TabCaptions().size(); ++i) tabs_->addTab(QString());
  tabs_->setDrawBase(false);
  tabs_->setExpanding(false);
  root->addWidget(tabs_);

  grid_ = new QTableView(this);
  grid_->setObjectName("dbgDevices");
  // setModel installs a new selection model, so it must come before the connection to
  // selectionModel() further down.
  grid_->setModel(proxy_);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSortingEnabled(true);
  grid_->setWordWrap(false);
  grid_->verticalHeader()->setVisible(false);
  grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
  grid_->horizontalHeader()->setHighlightSections(false);
  grid_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // These two columns stay in the model and are only hidden in the view.
  grid_->setColumnHidden(TMyDevicesModel::colDeviceDetails, true);
  grid_->setColumnHidden(TMyDevicesModel::colType, true);
  grid_->horizontalHeader()->setSortIndicator(TMyDevicesModel::colName, Qt::AscendingOrder);
  root->addWidget(grid_, 1);
  grid_->viewport()->installEventFilter(this);

  auto* panel = new QHBoxLayout();
  panel->setContentsMargins(0, 8, 0, 0);
  auto button = [&](const char* name) {
    auto* b = new QPushButton(this);
    b->setObjectName(name);
    // Without this, a focused button would take over the Enter key from the default button set
    // below.
    b->setAutoDefault(false);
    panel->addWidget(b);
    return b;
  };
  addBtn_ = button("btnAdd");
  detailsBtn_ = button("btnDetails");
  deleteBtn_ = button("btnDelete");
  createBtn_ = button("btnCreate");
  panel->addStretch(1);
  cancelBtn_ = button("btnCancel");
  selectBtn_ = button("btnSelect");
  selectBtn_->setDefault(true);
  root->addLayout(panel);
  RetranslateUi();
  resize(952, 337);

  connect(addBtn_, &QPushButton::clicked, this, [this] { AddExecute(); });
  connect(detailsBtn_, &QPushButton::clicked, this, [this] { DetailsExecute(); });
  connect(deleteBtn_, &QPushButton::clicked, this, [this] { DeleteExecute(); });
  connect(createBtn_, &QPushButton::clicked, this, [this] { CreateExecute(); });
  connect(cancelBtn_, &QPushButton::clicked, this, &QDialog::reject);
  connect(selectBtn_, &QPushButton::clicked, this, &QDialog::accept);
  connect(tabs_, &QTabBar::currentChanged, this, [this](int tab) {
    // The guard stops a loop: when the filter changed elsewhere and the tab merely follows, the
    // register must not be given a filter again.
    if (!syncingTab_) reg_->SetFilter(TMyDevicesRegister::TabFilter(tab));
  });
  connect(grid_, &QTableView::doubleClicked, this, [this] {
    if (isSelectModal_) {
      // In selection mode a double click accepts only when there is a current device.
      if (reg_->CurrentDeviceDetails()) accept();
    } else {
      DetailsExecute();
    }
  });
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { SyncCurrentRow(); });
  // The proxy is refiltered first, so that the current row read at the end belongs to the new
  // view. A negative tab number leaves the tab bar as it is.
  connect(model_, &TMyDevicesModel::filterChanged, this, [this] {
    proxy_->Refilter();
    grid_->clearSelection();
    const int tab = TMyDevicesRegister::TabOfFilter(reg_->Filter());
    if (tab >= 0 && tab != tabs_->currentIndex()) {
      syncingTab_ = true;
      tabs_->setCurrentIndex(tab);
      syncingTab_ = false;
    }
    SyncCurrentRow();
  });
  connect(model_, &TMyDevicesModel::currentRowRequested, this, [this](int row) { SelectSourceRow(row); });
  // The proxy is watched rather than the model, because the buttons depend on the rows that pass
  // the filter.
  connect(proxy_, &QAbstractItemModel::rowsInserted, this, [this] { UpdateActions(); });
  connect(proxy_, &QAbstractItemModel::rowsRemoved, this, [this] { UpdateActions(); });
  connect(proxy_, &QAbstractItemModel::modelReset, this, [this] { UpdateActions(); });
}

void TMyDevicesFrm::RetranslateUi() {
  const auto& captions = TMyDevicesRegister::TabCaptions();
  for (int i = 0; i < tabs_->count(); ++i) tabs_->setTabText(i, QCoreApplication::translate("TMyDevicesFrm", captions[static_cast<size_t>(i)].c_str()));
  addBtn_->setText(tr("&Add"));
  // Must follow setText, which replaces the shortcut with the one from the "&" in the text.
  addBtn_->setShortcut(QKeySequence("Ctrl+A"));
  detailsBtn_->setText(tr("&Details"));
  deleteBtn_->setText(tr("Delete"));
  createBtn_->setText(tr("C&reate"));
  cancelBtn_->setText(tr("&Cancel"));
  setWindowTitle(isSelectModal_ ? tr("Select Tavrilon Device") : tr("My Tavrilon Devices"));
  selectBtn_->setText(isSelectModal_ ? tr("&Select") : tr("Clo&se"));
  // Makes the header fetch its titles again in the new language.
  emit model_->headerDataChanged(Qt::Horizontal, 0, TMyDevicesModel::colCount - 1);
}

void TMyDevicesFrm::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) RetranslateUi();
  QDialog::changeEvent(event);
}

// Selecting the tab that is already current emits no signal, so the filter is not applied again.
void TMyDevicesFrm::SetTab(int tab) { tabs_->setCurrentIndex(tab); }

void TMyDevicesFrm::SyncCurrentRow() {
  const QModelIndex cur = grid_->selectionModel()->currentIndex();
  // The register receives the source row, or -1 when the grid has no current row.
  reg_->SetCurrentRow(cur.isValid() ? proxy_->mapToSource(cur).row() : -1);
  UpdateActions();
}

void TMyDevicesFrm::SelectSourceRow(int row) {
  const QModelIndex at = proxy_->mapFromSource(model_->index(row, TMyDevicesModel::colName));
  grid_->clearSelection();
  if (at.isValid()) {
    // Only the found row is selected, so that it shows.
    grid_->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    grid_->scrollTo(at);
  }
  // Needed for a row the filter hides: it has no proxy index, so the grid cannot report it, yet it
  // still becomes the register's current row.
  reg_->SetCurrentRow(row);
}

void TMyDevicesFrm::UpdateActions() {
  const bool rows = proxy_->rowCount() > 0;
  detailsBtn_->setEnabled(rows);
  deleteBtn_->setEnabled(rows);
  // As the register, this button only closes the window and stays enabled; as a selection it needs
  // a current device.
  selectBtn_->setEnabled(reg_->CurrentDeviceDetails() || !isSelectModal_);
}

// ---- showing

int TMyDevicesFrm::ShowRegister() {
  FormShow(false);
  const int result = exec();
  isSelectModal_ = false;
  return result;
}

// A negative serial skips the search and keeps the current row. The mode flag is reset only after
// exec() returns, since the captions and the double click depend on it while the dialog runs.
int TMyDevicesFrm::SelectModal(int32_t serial) {
  if (serial >= 0) reg_->FindDeviceDetails(serial, false, true);
  FormShow(true);
  const int result = exec();
  isSelectModal_ = false;
  return result;
}

void TMyDevicesFrm::FormShow(bool selectMode) {
  // Set before RetranslateUi and UpdateActions, which both read it.
  isSelectModal_ = selectMode;
  addBtn_->setEnabled(true);
  cancelBtn_->setVisible(selectMode);
  RetranslateUi();
  grid_->setColumnWidth(TMyDevicesModel::colName, 124);
  // Wide enough for the date-time of the user's locale.
  const int seen = grid_->fontMetrics().horizontalAdvance(QString::fromStdString(DateTimeToStr(45000.5))) + 14;
  // A sample text 150 pixels wide gives 150 + 14 = 164; one of 100 gives 114 and is raised to 124.
  grid_->setColumnWidth(TMyDevicesModel::colLastSeen, std::max(124, seen));
  grid_->setColumnWidth(TMyDevicesModel::colSerialNumber, 94);
  ApplyResizeRule();
  if (QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
  grid_->setFocus();
  UpdateActions();
}

// The features take the rest of the table's width, at least 500 pixels.
void TMyDevicesFrm::ApplyResizeRule() {
  const int others = grid_->columnWidth(TMyDevicesModel::colName) + grid_->columnWidth(TMyDevicesModel::colLastSeen) +
                     grid_->columnWidth(TMyDevicesModel::colSerialNumber);
  // With columns of 124, 124 and 94 pixels, a viewport of 930 leaves 588 for the features. One of
  // 700 leaves 358, so 500 is used and the table scrolls sideways.
  const int w = grid_->viewport()->width() - others;
  grid_->setColumnWidth(TMyDevicesModel::colFeatures, std::max(w, 500));
}

bool TMyDevicesFrm::eventFilter(QObject* watched, QEvent* event) {
  // The viewport is watched because its width also changes when a scroll bar appears. The event is
  // still passed on, so the grid handles it as usual.
  if (watched == grid_->viewport() && event->type() == QEvent::Resize) ApplyResizeRule();
  return QDialog::eventFilter(watched, event);
}

void TMyDevicesFrm::closeEvent(QCloseEvent* event) {
  isSelectModal_ = false;
  QDialog::closeEvent(event);
}

// ---- commands

void TMyDevicesFrm::DetailsExecute() {
  TRDeviceDetailsPtr current = reg_->CurrentDeviceDetails();
  if (!current || !services_.detailsFrm) return;
  services_.detailsFrm->SetDebugMode(services_.debugMode);
  // The dialog works on a copy, so cancelling leaves the register's entry untouched; on acceptance
  // the register gets both the old and the edited details.
  TRDeviceDetailsPtr edited = CopyDeviceDetails(*current);
  if (services_.detailsFrm->EditDeviceDetails(*edited) != QDialog::Accepted) return;
  reg_->ApplyEditedDetails(*current, *edited);
}

void TMyDevicesFrm::DeleteExecute() {
  // The set holds source rows, ascending and without duplicates, whatever order the view is sorted
  // in. With nothing selected, the register's current row is used instead.
  std::set<int> rows;
  for (const QModelIndex& i : grid_->selectionModel()->selectedRows()) rows.insert(proxy_->mapToSource(i).row());
  if (rows.empty() && reg_->CurrentRow() >= 0) rows.insert(reg_->CurrentRow());
  if (rows.empty()) return;
  const std::string question = rows.size() == 1 ? "Delete record?" : "Delete all selected records?";
  if (UserInteraction()->MessageDlg(question, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel},
                                    0) != mrOk)
    return;
  reg_->DeleteRows(std::vector<int>(rows.begin(), rows.end()));
  // The deletion may have moved the grid's current index, so the register is told the row again.
  SyncCurrentRow();
}

void TMyDevicesFrm::CreateExecute() {
  reg_->CreateUserDevice();
  // The created device (or the one registered before under serial number 0)
  // becomes the current row, as an appended record does.
  reg_->FindDeviceDetails(0, false, true);
}

}  // namespace tavrilon
