// The dialog "Handle Bluetooth devices" in which the user searches for
// loggers, pairs one, removes paired ones and types the device password.  It
// shows a TBluetoothChooser; created once on the main thread and kept.
#pragma once

#include <memory>
#include <string>

#include "comm/bluetooth/bluetooth_chooser.h"

class QWidget;

namespace tavrilon {

struct TBluetoothChooserWidgets;

class TfrmCfgBlueTooth {
 public:
  explicit TfrmCfgBlueTooth(QWidget* owner = nullptr);
  ~TfrmCfgBlueTooth();
  TfrmCfgBlueTooth(const TfrmCfgBlueTooth&) = delete;
  TfrmCfgBlueTooth& operator=(const TfrmCfgBlueTooth&) = delete;

  bool BTAvailable() { return model_.BTAvailable(); }
  // Empties the password, shows the first page and runs the dialog; the modal result.
  int ShowModal();
  std::string GetBTAddress() const { return model_.GetBTAddress(); }
  std::string GetPassword() const { return model_.GetPassword(); }
  TBluetoothChooser& Model() { return model_; }

 private:
  void Sync();

  TBluetoothChooser model_;
  std::unique_ptr<TBluetoothChooserWidgets> view_;
};

}  // namespace tavrilon
