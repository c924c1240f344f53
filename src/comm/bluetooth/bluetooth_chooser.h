// What the Bluetooth device chooser "Handle Bluetooth devices" holds and
// decides, without its widgets: the paired and the newly found loggers, the
// device search with its progress, pairing, removing and the password.  The
// dialog TfrmCfgBlueTooth shows this model; tests drive it directly.  Main
// thread only (the end of a search is handed to the main thread).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comm/bluetooth/bluetooth_platform.h"
#include "foundation/user_interaction.h"

namespace tavrilon {

// A logger in one of the chooser's lists.
struct TTRBTDevice {
  std::string DeviceName;  // the device's name without its first 9 characters
  std::string Address;
};

// The dialog's pages: "Scan / Select", "Connect", "Paring".
enum class TBTChooserPage { pgScanSelect, pgConnect, pgParing };

class TBluetoothChooser {
 public:
  static constexpr uint32_t kDiscoveryTimeoutMs = 20000;
  static constexpr size_t kPasswordLength = 7;
  static constexpr const char* kNamePrefix = "Tavrilon";

  TBluetoothChooser();
  ~TBluetoothChooser();
  TBluetoothChooser(const TBluetoothChooser&) = delete;
  TBluetoothChooser& operator=(const TBluetoothChooser&) = delete;

  // A radio is present; a platform failure is shown as "Error: " and its message.
  bool BTAvailable();
  // The dialog is shown: empty password, first page, lists filled.
  void Show();
  // Refills both lists from the radio; false (lists empty) when the radio failed.
  bool FillLists(bool afterScan);

  // "Scan for new devices", the progress timer's tick and the end of the search.
  void ScanClick();
  void TimerTick();
  void DiscoveryEnd();

  // Clicks.
  void ClickPaired(int index);
  void ClickUnpaired(int index);
  // "Select device" or a double click in the paired list.
  void SelectClick();
  void RemoveClick();
  void ConnectClick();
  void CloseClick();
  void SetPassword(const std::string& password);

  std::string GetBTAddress() const;
  const std::string& GetPassword() const { return password_; }
  int ModalResult() const { return modalResult_; }

  // State shown by the dialog.
  const std::vector<TTRBTDevice>& Paired() const { return paired_; }      // lbDevices
  const std::vector<TTRBTDevice>& Unpaired() const { return unpaired_; }  // lbUnpaired
  int SelectedPaired() const { return selPaired_; }
  int SelectedUnpaired() const { return selUnpaired_; }
  TBTChooserPage Page() const { return page_; }
  bool SelectEnabled() const { return selectEnabled_; }
  bool RemoveEnabled() const { return removeEnabled_; }
  bool ScanEnabled() const { return scanEnabled_; }
  bool CloseEnabled() const { return closeEnabled_; }
  bool ListsEnabled() const { return listsEnabled_; }
  bool ProgressEnabled() const { return progressEnabled_; }
  int Progress() const { return progress_; }
  bool TimerOn() const { return timerOn_; }
  bool Scanning() const { return scanning_; }

  // Called after each change the model makes by itself (search end, pairing page, result).
  void SetOnChange(std::function<void()> handler) { onChange_ = std::move(handler); }
  // Lets pending window messages run (before pairing blocks the dialog).
  void SetOnProcessMessages(std::function<void()> handler) { onProcessMessages_ = std::move(handler); }

  // The short name of a logger's device name; empty when it is no logger.
  static std::string ShortName(const std::string& deviceName);

 private:
  void AddDevice(const TBTDeviceInfo& device, std::vector<TTRBTDevice>& list);
  bool IsPairedName(const std::string& name) const;
  void Changed();

  std::vector<TTRBTDevice> paired_;
  std::vector<TTRBTDevice> unpaired_;
  int selPaired_ = -1;
  int selUnpaired_ = -1;
  TBTChooserPage page_ = TBTChooserPage::pgScanSelect;
  bool selectEnabled_ = false;
  bool removeEnabled_ = false;
  bool scanEnabled_ = true;
  bool closeEnabled_ = true;
  bool listsEnabled_ = true;
  bool progressEnabled_ = false;
  int progress_ = 0;
  bool timerOn_ = false;
  bool scanning_ = false;
  std::string password_;
  int modalResult_ = mrNone;
  std::function<void()> onChange_;
  std::function<void()> onProcessMessages_;
  // Search ends queued to the main thread check it before touching the model.
  std::shared_ptr<TBluetoothChooser*> self_;
};

// Before a device command on the Bluetooth link: shows the chooser through
// `showModal` (its modal result); on OK the chosen address goes to the port
// list and the password to the global communication settings, otherwise both
// are cleared.  Without a radio it says "No available Bluetooth port could be
// found." instead.  True when the command may run.
bool ChooseBluetoothDevice(TBluetoothChooser& chooser, const std::function<int()>& showModal);

}  // namespace tavrilon
