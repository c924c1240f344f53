/*
 * Runs the node chooser across two threads. BeginPresent has the main thread build the dialog and
 * then queues ShowModal there, keeping the pending call in modal_; EndPresent closes the model,
 * collects the address ShowModal returned and frees the dialog. User input goes from the widgets'
 * signals into the node list model, and Sync carries the model's state back to the widgets and
 * closes the dialog once the model is done. Both model_ and view_ are used inside main-thread
 * calls, and they must outlive ShowModal, which reads them after the dialog's loop ends.
 */
#include "comm/zigbee/zigbee_connect_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "comm/zigbee/zigbee_node_list.h"
#include "foundation/main_thread.h"
#include "foundation/window_texts.h"

namespace tavrilon {

// Plain pointers that own nothing: the widgets are children of the dialog, or of the group box
// inside it, and go when the dialog is deleted.
struct TZigbeeConnectWidgets {
  QDialog* dialog = nullptr;
  QTreeWidget* lvDevices = nullptr;
  QPushButton* btnSelect = nullptr;
  QPushButton* btnCancel = nullptr;
  QRadioButton* rbManSelect = nullptr;
  QLineEdit* editManSelect = nullptr;
  QRadioButton* rbComboSelect = nullptr;
  QComboBox* luAutoSelectFilter = nullptr;
  QRadioButton* rbAutoSelect = nullptr;
  QCheckBox* cbAutoSelect = nullptr;
  QTimer* deviceListTimer = nullptr;
};

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

TZigbeeConnectForm::TZigbeeConnectForm() = default;

TZigbeeConnectForm::~TZigbeeConnectForm() {
  // view_ is still set only when no EndPresent has freed the dialog. Errors are swallowed because
  // an exception leaving a destructor ends the program.
  if (view_) {
    try {
      InvokeOnMainThread([this] { FreeDialog(); });
    } catch (...) {
    }
  }
}

void TZigbeeConnectForm::BeginPresent() {
  InvokeOnMainThread([this] { CreateDialog(); });
  try {
    modal_ = BeginInvoke([this]() -> std::string { return ShowModal(); });
  } catch (...) {
    // modal_ is still empty here, so EndPresent has no call to wait for and just frees the dialog
    // made above.
    EndPresent();
    throw;
  }
}

// False before BeginPresent and again after EndPresent, since modal_ is empty then; otherwise true
// as soon as ShowModal has returned, whether with an address or with "".
bool TZigbeeConnectForm::IsPresentDone() { return modal_ && modal_->GetIsCompleted(); }

std::string TZigbeeConnectForm::EndPresent() {
  // The model must be closed before the wait below: ShowModal returns only when the dialog's loop
  // ends, and a wait for a dialog left open would last until the user closes it.
  InvokeOnMainThread([this] {
    if (!model_) return;
    model_->RestoreFilter();
    model_->Close(mrCancel);
  });
  std::string address;
  if (modal_) {
    // modal_ is emptied before the wait, so a second EndPresent skips it and returns "".
    auto modal = std::move(modal_);
    address = EndFunctionInvoke<std::string>(modal);
  }
  InvokeOnMainThread([this] { FreeDialog(); });
  return address;
}

bool TZigbeeConnectForm::PresentDevice(const std::string& desc, const std::string& eui, const std::string& rssi) {
  // Capturing by reference works because the call waits for its result. A node reported after the
  // dialog is freed counts as not new.
  return InvokeOnMainThread([&]() -> bool { return model_ && model_->PresentDevice(desc, eui, rssi); });
}

std::string TZigbeeConnectForm::ShowModal() {
  if (!view_ || !model_) return {};
  view_->deviceListTimer->start();
  model_->FormShow();
  Sync();
  // This runs as a queued main-thread call: calls queued behind it (the modem
  // thread's node reports) are served by the dialog's own loop, not after it.
  PostToMainThread([] {});
  // FormShow may already settle the choice, and Sync closes only a visible dialog, so exec is
  // skipped then instead of opening a dialog whose result is fixed.
  if (!model_->Done()) view_->dialog->exec();
  // The dialog's loop serves other main-thread calls too, so both pointers are tested again after
  // it.
  if (view_) view_->deviceListTimer->stop();
  return model_ && model_->ModalResult() == mrOk ? model_->Result() : std::string();
}

void TZigbeeConnectForm::CreateDialog() {
  model_ = std::make_unique<TZigbeeNodeList>();
  view_ = std::make_unique<TZigbeeConnectWidgets>();
  auto& v = *view_;
  v.dialog = new QDialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint);
  // Owned by the dialog; sets the texts again on a language change.
  auto& texts = *new TWindowTexts(*v.dialog, "TZigbeeConnectForm");
  texts.Title(v.dialog, "Zigbee Connect");
  v.dialog->setModal(true);

  v.lvDevices = new QTreeWidget(v.dialog);
  v.lvDevices->setColumnCount(4);
  texts.Also([&texts, list = v.lvDevices] {
    list->setHeaderLabels({texts.Tr("Device Name"), texts.Tr("Serial Number"), texts.Tr("Signal Strength"),
                           texts.Tr("dBm")});
  });
  v.lvDevices->setRootIsDecorated(false);
  v.lvDevices->setSelectionMode(QAbstractItemView::SingleSelection);
  v.lvDevices->setSelectionBehavior(QAbstractItemView::SelectRows);
  v.lvDevices->setEditTriggers(QAbstractItemView::NoEditTriggers);

  v.rbManSelect = new QRadioButton(v.dialog);
  v.editManSelect = new QLineEdit(v.dialog);
  v.rbComboSelect = new QRadioButton(v.dialog);
  v.luAutoSelectFilter = new QComboBox(v.dialog);
  v.rbAutoSelect = new QRadioButton(v.dialog);
  // Checked before the signals are connected, so this initial state does not reach the model as a
  // click on a rule.
  v.rbAutoSelect->setChecked(true);
  v.cbAutoSelect = new QCheckBox(v.dialog);
  texts.Text(v.cbAutoSelect, "&Auto select");
  texts.ToolTip(v.cbAutoSelect, "Select first available device from My Devices");
  v.btnSelect = new QPushButton(v.dialog);
  texts.Text(v.btnSelect, "&Select");
  v.btnCancel = new QPushButton(v.dialog);
  texts.Text(v.btnCancel, "&Cancel");
  v.deviceListTimer = new QTimer(v.dialog);
  v.deviceListTimer->setInterval(1000);

  auto* rules = new QGroupBox(v.dialog);
  auto* grid = new QVBoxLayout(rules);
  // Puts a rule's button and its input side by side. Adding the row to the group's layout makes
  // the group box the parent of both, so the three radio buttons are siblings and exclude each
  // other.
  auto row = [&](QWidget* a, QWidget* b) {
    auto* h = new QHBoxLayout;
    h->addWidget(a);
    if (b) h->addWidget(b, 1);
    grid->addLayout(h);
  };
  row(v.rbManSelect, v.editManSelect);
  row(v.rbComboSelect, v.luAutoSelectFilter);
  row(v.rbAutoSelect, v.cbAutoSelect);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(v.btnSelect);
  buttons->addWidget(v.btnCancel);
  auto* layout = new QVBoxLayout(v.dialog);
  layout->addWidget(v.lvDevices, 1);
  layout->addWidget(rules);
  layout->addLayout(buttons);
  v.dialog->resize(560, 380);

  model_->FormCreate();
  // The first entry carries an invalid QVariant, which the handler below turns into nullopt: no
  // serial number chosen. The combo is filled before its signal is connected, so the first entry
  // becoming current does not call the model.
  v.luAutoSelectFilter->addItem(QString(), QVariant());
  for (const auto& [name, serial] : model_->ComboItems()) {
    v.luAutoSelectFilter->addItem(Q(name) + ";" + QString::number(serial), QVariant::fromValue<qlonglong>(serial));
  }
  model_->SetOnChange([this] { Sync(); });

  QObject::connect(v.lvDevices, &QTreeWidget::itemSelectionChanged, v.dialog, [this] {
    auto items = view_->lvDevices->selectedItems();
    // Row -1 stands for no selection.
    model_->SelectRow(items.size() == 1 ? view_->lvDevices->indexOfTopLevelItem(items.front()) : -1);
    Sync();
  });
  QObject::connect(v.lvDevices, &QTreeWidget::itemDoubleClicked, v.dialog, [this] { model_->Accept(); });
  QObject::connect(v.btnSelect, &QPushButton::clicked, v.dialog, [this] { model_->Accept(); });
  QObject::connect(v.btnCancel, &QPushButton::clicked, v.dialog, [this] { model_->Close(mrCancel); });
  // Escape and the window's close button reject the dialog without passing through the model, so
  // the cancel is recorded here.
  QObject::connect(v.dialog, &QDialog::rejected, v.dialog, [this] {
    if (model_) model_->Close(mrCancel);
  });
  // A change of rule toggles two buttons: going from auto to manual, rbAutoSelect reports false
  // and rbManSelect true. Only the one switched on reaches the model, so ClickRule runs once.
  auto onRule = [this](TZigbeeSelectRule rule) {
    return [this, rule](bool on) {
      if (!on) return;
      model_->ClickRule(rule);
      Sync();
    };
  };
  QObject::connect(v.rbManSelect, &QRadioButton::toggled, v.dialog, onRule(TZigbeeSelectRule::srManual));
  QObject::connect(v.rbComboSelect, &QRadioButton::toggled, v.dialog, onRule(TZigbeeSelectRule::srCombo));
  QObject::connect(v.rbAutoSelect, &QRadioButton::toggled, v.dialog, onRule(TZigbeeSelectRule::srAuto));
  // clicked comes from the user alone, whereas toggled would also follow a setChecked from code.
  QObject::connect(v.cbAutoSelect, &QCheckBox::clicked, v.dialog, [this](bool on) {
    model_->SetAutoSelectChecked(on);
    Sync();
  });
  QObject::connect(v.editManSelect, &QLineEdit::textChanged, v.dialog, [this](const QString& text) {
    model_->SetManualText(text.toStdString());
    Sync();
  });
  QObject::connect(v.luAutoSelectFilter, qOverload<int>(&QComboBox::currentIndexChanged), v.dialog, [this](int) {
    QVariant serial = view_->luAutoSelectFilter->currentData();
    model_->SetComboSerial(serial.isValid() ? std::optional<int64_t>(serial.toLongLong()) : std::nullopt);
  });
  QObject::connect(v.deviceListTimer, &QTimer::timeout, v.dialog, [this] { model_->ExpireNodes(); });
}

// Main thread only, and harmless when repeated. The dialog goes before the model because its
// signal handlers use model_ without a test in most places.
void TZigbeeConnectForm::FreeDialog() {
  if (view_) {
    view_->deviceListTimer->stop();
    delete view_->dialog;
    view_.reset();
  }
  if (model_) {
    model_->RestoreFilter();
    model_.reset();
  }
}

// Shows the model's state in the widgets.
void TZigbeeConnectForm::Sync() {
  if (!view_ || !model_) return;
  auto& v = *view_;
  const auto& rows = model_->Rows();
  {
    // Without the block, removing or selecting items would emit itemSelectionChanged, whose
    // handler calls SelectRow and then Sync again.
    QSignalBlocker block(v.lvDevices);
    // Items are reused by position and surplus ones dropped from the end: with 5 items and 3 rows,
    // items 4 and 3 go and the first three are rewritten.
    while (v.lvDevices->topLevelItemCount() > static_cast<int>(rows.size())) {
      delete v.lvDevices->takeTopLevelItem(v.lvDevices->topLevelItemCount() - 1);
    }
    for (size_t i = 0; i < rows.size(); ++i) {
      const auto& r = rows[i];
      QTreeWidgetItem* item = v.lvDevices->topLevelItem(static_cast<int>(i));
      if (!item) {
        item = new QTreeWidgetItem(v.lvDevices);
        auto* bar = new QProgressBar;
        bar->setRange(0, 100);
        bar->setTextVisible(false);
        bar->setContentsMargins(3, 3, 3, 3);
        v.lvDevices->setItemWidget(item, 2, bar);
      }
      item->setText(0, Q(r.caption));
      item->setText(1, Q(r.serialNumber));
      item->setText(3, Q(r.dBm));
      item->setData(0, Qt::UserRole, Q(r.eui));
      if (auto* bar = qobject_cast<QProgressBar*>(v.lvDevices->itemWidget(item, 2))) {
        // QProgressBar ignores a value outside its range and would keep the old one, so 120 is
        // shown as 100 and -5 as 0.
        bar->setValue(std::clamp(r.signal, 0, 100));
      }
      item->setSelected(static_cast<int>(i) == model_->SelectedRow());
    }
  }
  v.btnSelect->setEnabled(model_->CanSelect());
  {
    // Setting the buttons from the model must not come back as ClickRule calls, which would end in
    // another Sync.
    QSignalBlocker b1(v.cbAutoSelect), b2(v.rbManSelect), b3(v.rbComboSelect), b4(v.rbAutoSelect);
    v.cbAutoSelect->setChecked(model_->AutoSelectChecked());
    v.cbAutoSelect->setEnabled(model_->AutoSelectEnabled());
    v.rbManSelect->setChecked(model_->Rule() == TZigbeeSelectRule::srManual);
    v.rbComboSelect->setChecked(model_->Rule() == TZigbeeSelectRule::srCombo);
    v.rbAutoSelect->setChecked(model_->Rule() == TZigbeeSelectRule::srAuto);
  }
  // Ends the exec in ShowModal. Before the dialog is visible there is no loop to end, and
  // ShowModal tests Done itself.
  if (model_->Done() && v.dialog->isVisible()) v.dialog->done(model_->ModalResult());
}

}  // namespace tavrilon
