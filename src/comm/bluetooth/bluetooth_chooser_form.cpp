/*
 * Builds the Bluetooth device dialog out of Qt widgets and keeps it in step with a
 * TBluetoothChooser. Clicks go to the model first, then Sync copies the model's state back into
 * the widgets; changes the model makes by itself reach Sync through its change handler. The
 * password text is the exception: it stays in its edit field until Connect is clicked. ShowModal
 * resets the model and runs the dialog's loop, which ends when Sync finds a modal result or the
 * user rejects the dialog.
 */
#include "comm/bluetooth/bluetooth_chooser_form.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "foundation/main_thread.h"
#include "foundation/window_texts.h"

namespace tavrilon {

// Plain pointers into the Qt object tree. The widgets and the timer end up below the dialog, so
// deleting the dialog frees them; this struct owns nothing itself.
struct TBluetoothChooserWidgets {
  QDialog* dialog = nullptr;
  QStackedWidget* pc = nullptr;
  QListWidget* lbUnpaired = nullptr;
  QListWidget* lbDevices = nullptr;
  QPushButton* btnSelect = nullptr;
  QPushButton* btnRemove = nullptr;
  QPushButton* btnScan = nullptr;
  QPushButton* btnClose = nullptr;
  QPushButton* btnConnect = nullptr;
  QProgressBar* progress = nullptr;
  QLineEdit* editPassWord = nullptr;
  QTimer* timer1 = nullptr;
};

namespace {

const char* kPressAndHold = "Press and hold 'Check' on device (>6 sec) until only Angle is lit. ";

QLabel* Text(TWindowTexts& texts, const char* text, QWidget* parent) {
  auto* l = new QLabel(parent);
  texts.Text(l, text);
  l->setWordWrap(true);
  return l;
}

}  // namespace

TfrmCfgBlueTooth::TfrmCfgBlueTooth(QWidget* owner) : view_(std::make_unique<TBluetoothChooserWidgets>()) {
  auto& v = *view_;
  // With these hints the title bar asks for no close button, so the user leaves through btnClose
  // or the Escape key, which arrives as the rejected signal.
  v.dialog = new QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  // Owned by the dialog; sets the texts again on a language change.
  auto& texts = *new TWindowTexts(*v.dialog, "TfrmCfgBlueTooth");
  texts.Title(v.dialog, "Handle Bluetooth devices");
  v.pc = new QStackedWidget(v.dialog);

  auto* scan = new QWidget;
  v.lbUnpaired = new QListWidget(scan);
  v.lbDevices = new QListWidget(scan);
  v.btnSelect = new QPushButton(scan);
  texts.Text(v.btnSelect, "Select device");
  v.btnRemove = new QPushButton(scan);
  texts.Text(v.btnRemove, "Remove device");
  v.btnScan = new QPushButton(scan);
  texts.Text(v.btnScan, "Scan for new devices");
  v.progress = new QProgressBar(scan);
  v.progress->setRange(0, 100);
  auto* scanLayout = new QVBoxLayout(scan);
  scanLayout->addWidget(Text(texts, "Devices not paired yet:", scan));
  scanLayout->addWidget(v.lbUnpaired);
  scanLayout->addWidget(Text(texts, "Paired devices:", scan));
  scanLayout->addWidget(v.lbDevices);
  auto* scanButtons = new QHBoxLayout;
  scanButtons->addWidget(v.btnSelect);
  scanButtons->addWidget(v.btnRemove);
  scanButtons->addWidget(v.btnScan);
  scanLayout->addLayout(scanButtons);
  scanLayout->addWidget(v.progress);
  scanLayout->addWidget(Text(texts, kPressAndHold, scan));
  scanLayout->addWidget(
      Text(texts, "Wait until Angle is blinking before clicking the 'Select device' or 'Scan for new devices' buttons", scan));

  auto* connect = new QWidget;
  v.editPassWord = new QLineEdit(connect);
  v.editPassWord->setMaxLength(static_cast<int>(TBluetoothChooser::kPasswordLength));
  v.editPassWord->setEchoMode(QLineEdit::Password);
  v.btnConnect = new QPushButton(connect);
  texts.Text(v.btnConnect, "Connect Device");
  auto* connectLayout = new QVBoxLayout(connect);
  connectLayout->addWidget(Text(texts, "Wait until Angle is blinking before clicking the 'Connect Device' button.", connect));
  connectLayout->addWidget(Text(texts, kPressAndHold, connect));
  connectLayout->addWidget(Text(texts, "Password, if any:", connect));
  connectLayout->addWidget(v.editPassWord);
  connectLayout->addWidget(v.btnConnect);
  connectLayout->addStretch(1);

  auto* paring = new QWidget;
  auto* paringLayout = new QVBoxLayout(paring);
  for (const char* line : {"Trying to pair with selected device.",
                           "A smal popup should soon be seen in the lower right corner for a short time. Click on the "
                           "popup.",
                           "A dialog simular to the picture below should come up.",
                           "Windows might show a message that a driver could not be installed.",
                           "Press Enter to complete the pairing.", "That is not a problem and should be ignored."}) {
    paringLayout->addWidget(Text(texts, line, paring));
  }
  paringLayout->addStretch(1);

  // The order of the pages must match TBTChooserPage, because Sync casts the enum to the index:
  // pgScanSelect is 0, pgConnect 1 and pgParing 2. Adding a page to the stack also hands its
  // ownership over.
  v.pc->addWidget(scan);
  v.pc->addWidget(connect);
  v.pc->addWidget(paring);
  v.btnClose = new QPushButton(v.dialog);
  texts.Text(v.btnClose, "Close");
  v.timer1 = new QTimer(v.dialog);
  v.timer1->setInterval(1000);
  auto* layout = new QVBoxLayout(v.dialog);
  layout->addWidget(v.pc, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(v.btnClose);
  layout->addLayout(bottom);

  model_.SetOnChange([this] { Sync(); });
  model_.SetOnProcessMessages([] { QApplication::processEvents(); });
  // Wraps a click so that Sync follows the model's action. The action is captured by copy, since
  // the connections outlive this constructor.
  auto after = [this](auto action) {
    return [this, action] {
      action();
      Sync();
    };
  };
  QObject::connect(v.btnClose, &QPushButton::clicked, v.dialog, after([this] { model_.CloseClick(); }));
  QObject::connect(v.btnSelect, &QPushButton::clicked, v.dialog, after([this] { model_.SelectClick(); }));
  QObject::connect(v.btnRemove, &QPushButton::clicked, v.dialog, after([this] { model_.RemoveClick(); }));
  QObject::connect(v.btnScan, &QPushButton::clicked, v.dialog, after([this] { model_.ScanClick(); }));
  // The model gets the typed password here and must have it before ConnectClick runs.
  QObject::connect(v.btnConnect, &QPushButton::clicked, v.dialog, after([this] {
                     model_.SetPassword(view_->editPassWord->text().toStdString());
                     model_.ConnectClick();
                   }));
  QObject::connect(v.lbDevices, &QListWidget::itemSelectionChanged, v.dialog,
                   after([this] { model_.ClickPaired(view_->lbDevices->currentRow()); }));
  QObject::connect(v.lbUnpaired, &QListWidget::itemSelectionChanged, v.dialog,
                   after([this] { model_.ClickUnpaired(view_->lbUnpaired->currentRow()); }));
  QObject::connect(v.lbDevices, &QListWidget::itemDoubleClicked, v.dialog, after([this] { model_.SelectClick(); }));
  QObject::connect(v.timer1, &QTimer::timeout, v.dialog, [this] { model_.TimerTick(); });
  // Escape closes the dialog without a click on btnClose, so the model is told here. A result that
  // is already set is kept.
  QObject::connect(v.dialog, &QDialog::rejected, v.dialog, [this] {
    if (model_.ModalResult() == mrNone) model_.CloseClick();
  });
}

// Runs while model_ and view_ still exist, so the handlers that capture this go away together with
// the dialog before the members they use.
TfrmCfgBlueTooth::~TfrmCfgBlueTooth() { delete view_->dialog; }

int TfrmCfgBlueTooth::ShowModal() {
  // Sync does not write the password field, so the text of the previous run has to be cleared
  // here.
  view_->editPassWord->clear();
  model_.Show();
  Sync();
  // Main-thread calls queued before the dialog opened are served by its loop.
  PostToMainThread([] {});
  view_->dialog->exec();
  // The dialog can close while the model still wants ticks, and the timer would go on firing
  // behind the hidden dialog.
  view_->timer1->stop();
  int result = model_.ModalResult();
  // Callers get a definite answer: a dialog that ended without a result counts as closed.
  return result == mrNone ? mrClose : result;
}

// Copies one way, from model to widgets, and may be called at any moment on the main thread, also
// while the dialog is hidden.
void TfrmCfgBlueTooth::Sync() {
  auto& v = *view_;
  auto fill = [](QListWidget* list, const std::vector<TTRBTDevice>& items, int selected) {
    // Without the block, clear and setCurrentRow would emit itemSelectionChanged, whose handler
    // changes the model's selection and calls Sync again.
    QSignalBlocker block(list);
    list->clear();
    for (const auto& d : items) list->addItem(QString::fromStdString(d.DeviceName));
    // A selection of -1 leaves the list without a current row.
    list->setCurrentRow(selected);
  };
  fill(v.lbDevices, model_.Paired(), model_.SelectedPaired());
  fill(v.lbUnpaired, model_.Unpaired(), model_.SelectedUnpaired());
  v.lbDevices->setEnabled(model_.ListsEnabled());
  v.lbUnpaired->setEnabled(model_.ListsEnabled());
  v.btnSelect->setEnabled(model_.SelectEnabled());
  v.btnRemove->setEnabled(model_.RemoveEnabled());
  v.btnScan->setEnabled(model_.ScanEnabled());
  v.btnClose->setEnabled(model_.CloseEnabled());
  v.progress->setEnabled(model_.ProgressEnabled());
  v.progress->setValue(model_.Progress());
  // An active timer is left alone, because start would begin its 1000 ms anew and frequent calls
  // of Sync could keep putting the next tick off.
  if (model_.TimerOn() && !v.timer1->isActive()) v.timer1->start();
  if (!model_.TimerOn()) v.timer1->stop();
  v.pc->setCurrentIndex(static_cast<int>(model_.Page()));
  // Sync also runs before exec and may run after the dialog has closed; done is called just for a
  // visible dialog.
  if (model_.ModalResult() != mrNone && v.dialog->isVisible()) v.dialog->done(model_.ModalResult());
}

}  // namespace tavrilon
