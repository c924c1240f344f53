/*
 * Keeps the state of a device-choosing dialog: two lists, one selection, the page, the enabled
 * flags and the result. Show fills the lists from the platform; ScanClick starts a search whose
 * end is posted to the main thread, where DiscoveryEnd fills them again. A click selects an entry,
 * SelectClick moves on to the connect page, and ConnectClick pairs if needed and sets the result.
 * ChooseBluetoothDevice wraps a whole showing and stores the chosen address and password.
 */
#include "comm/bluetooth/bluetooth_chooser.h"

#include <algorithm>

#include "comm/ports/comm_settings_module.h"
#include "comm/session/comm_settings.h"
#include "datamodel/component_texts.h"
#include "foundation/debug_output.h"
#include "foundation/main_thread.h"

namespace tavrilon {
namespace {

// Needs a list already sorted by DeviceName and keeps it so; an equal name goes after the existing
// ones.
void InsertSorted(std::vector<TTRBTDevice>& list, TTRBTDevice device) {
  auto at = std::upper_bound(list.begin(), list.end(), device.DeviceName,
                             [](const std::string& name, const TTRBTDevice& d) { return name < d.DeviceName; });
  list.insert(at, std::move(device));
}

}  // namespace

// self_ is a shared cell holding the pointer to this object. Search callbacks keep only a weak
// reference to the cell, so a late one can tell that the chooser is gone.
TBluetoothChooser::TBluetoothChooser() : self_(std::make_shared<TBluetoothChooser*>(this)) {}

// Clears the cell for a callback that may still hold it.
TBluetoothChooser::~TBluetoothChooser() { *self_ = nullptr; }

// Drops the eight prefix characters and the one after them, so a matching name of 12 characters
// leaves its last three. A matching name of nine or fewer gives an empty text, just like a foreign
// name, which is why callers test the prefix themselves.
std::string TBluetoothChooser::ShortName(const std::string& deviceName) {
  if (deviceName.compare(0, 8, kNamePrefix) != 0) return {};
  return deviceName.size() > 9 ? deviceName.substr(9) : std::string();
}

bool TBluetoothChooser::BTAvailable() {
  // A failure of the platform is shown to the user and counts as no adapter.
  try {
    auto platform = BluetoothPlatform();
    return platform && platform->HasAdapter();
  } catch (const std::exception& e) {
    UserInteraction()->ShowMessage(ComponentText("TBluetoothChooser", "Error: ") + std::string(e.what()));
    return false;
  }
}

void TBluetoothChooser::Show() {
  password_.clear();
  page_ = TBTChooserPage::pgScanSelect;
  modalResult_ = mrNone;
  // Scanning is offered only if the platform could be read.
  scanEnabled_ = FillLists(false);
  closeEnabled_ = true;
}

// Rebuilds both lists and drops the selection, since its index would point into the old content.
// `afterScan` only decides whether an empty search result is worth a message. Returns false, with
// both lists empty, after reporting an error.
bool TBluetoothChooser::FillLists(bool afterScan) {
  paired_.clear();
  unpaired_.clear();
  selPaired_ = selUnpaired_ = -1;
  selectEnabled_ = removeEnabled_ = false;
  try {
    auto platform = BluetoothPlatform();
    // Thrown so that a missing radio takes the same path as a platform error: message, empty
    // lists, false.
    if (!platform || !platform->HasAdapter()) throw EBluetoothError(IBluetoothPlatform::kNoRadio);
    // The paired list must be complete first, because IsPairedName reads it to keep those devices
    // out of the unpaired list.
    for (const auto& d : platform->PairedDevices()) AddDevice(d, paired_);
    auto found = platform->LastDiscoveredDevices();
    if (!found.empty() || !afterScan) {
      for (const auto& d : found) {
        if (!IsPairedName(d.name)) AddDevice(d, unpaired_);
      }
    } else {
      UserInteraction()->MessageDlg(
          "No new unpaired devices were found. Is the device already in the paired device list?",
          TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, 0);
    }
    return true;
  } catch (const std::exception& e) {
    paired_.clear();
    unpaired_.clear();
    UserInteraction()->ShowMessage(ComponentText("TBluetoothChooser", "Error: ") + std::string(e.what()));
    return false;
  }
}

// Takes only devices whose name has the prefix, and lists a short name once: of two devices with
// the same name, the first one's address stays.
void TBluetoothChooser::AddDevice(const TBTDeviceInfo& device, std::vector<TTRBTDevice>& list) {
  if (device.name.compare(0, 8, kNamePrefix) != 0) return;
  std::string name = ShortName(device.name);
  for (const auto& entry : list) {
    if (entry.DeviceName == name) return;
  }
  InsertSorted(list, {name, device.address});
}

bool TBluetoothChooser::IsPairedName(const std::string& name) const {
  if (name.compare(0, 8, kNamePrefix) != 0) return false;
  std::string shortName = ShortName(name);
  return std::any_of(paired_.begin(), paired_.end(), [&](const TTRBTDevice& d) { return d.DeviceName == shortName; });
}

void TBluetoothChooser::ScanClick() {
  auto platform = BluetoothPlatform();
  // A second click during a search is ignored, so only one search runs for this chooser.
  if (!platform || scanning_) return;
  // Locked until DiscoveryEnd, so the lists and the dialog stay put while the search runs.
  scanEnabled_ = selectEnabled_ = closeEnabled_ = listsEnabled_ = false;
  progress_ = 0;
  progressEnabled_ = true;
  timerOn_ = true;
  // Set before the search starts, because DiscoveryEnd does nothing without it, including in the
  // error path below.
  scanning_ = true;
  std::weak_ptr<TBluetoothChooser*> self = self_;
  try {
    platform->StartDiscovery(kDiscoveryTimeoutMs, [self](const std::vector<TBTDeviceInfo>&) {
      // Reported on the search's own thread: the model is touched on the main thread only.
      PostToMainThread([self] {
        // The lock fails if the chooser was destroyed, and the inner pointer is null if its
        // destructor has begun.
        if (auto s = self.lock(); s && *s) (*s)->DiscoveryEnd();
      });
    });
  } catch (const std::exception& e) {
    UserInteraction()->ShowMessage(ComponentText("TBluetoothChooser", "Error: ") + std::string(e.what()));
    // No callback is expected after a failed start, so the flags are restored here.
    DiscoveryEnd();
  }
}

void TBluetoothChooser::TimerTick() {
  if (!timerOn_) return;
  // Runs 0, 10, ... 100 and starts over; it shows activity, not real progress.
  progress_ = progress_ >= 100 ? 0 : progress_ + 10;
  Changed();
}

void TBluetoothChooser::DiscoveryEnd() {
  // Makes a repeated call harmless.
  if (!scanning_) return;
  scanning_ = false;
  timerOn_ = false;
  progress_ = 0;
  progressEnabled_ = false;
  // The flags below are set after this call and do not depend on its result, so the user can scan
  // again or close even after an error.
  FillLists(true);
  scanEnabled_ = closeEnabled_ = listsEnabled_ = true;
  Changed();
}

// An index outside the list clears the selection. Selecting here drops the other list's selection,
// so at most one of the two is set.
void TBluetoothChooser::ClickPaired(int index) {
  selPaired_ = (index >= 0 && index < static_cast<int>(paired_.size())) ? index : -1;
  selectEnabled_ = removeEnabled_ = selPaired_ >= 0;
  selUnpaired_ = -1;
}

void TBluetoothChooser::ClickUnpaired(int index) {
  selUnpaired_ = (index >= 0 && index < static_cast<int>(unpaired_.size())) ? index : -1;
  selectEnabled_ = selUnpaired_ >= 0;
  // Only a paired device can be removed, so an unpaired selection turns this off.
  removeEnabled_ = false;
  selPaired_ = -1;
}

void TBluetoothChooser::SelectClick() {
  if (selPaired_ >= 0 || selUnpaired_ >= 0) page_ = TBTChooserPage::pgConnect;
}

void TBluetoothChooser::RemoveClick() {
  if (selPaired_ < 0) return;
  if (UserInteraction()->MessageDlg(ComponentText("TBluetoothChooser", "Are you sure you want to remove this device from the list?"),
                                    TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, 0) != mrYes) {
    return;
  }
  // Copied out, as the device is looked up again by address in a fresh list; one that is no longer
  // paired is not touched.
  const std::string address = paired_[static_cast<size_t>(selPaired_)].Address;
  try {
    auto platform = BluetoothPlatform();
    if (!platform || !platform->HasAdapter()) return;
    for (const auto& d : platform->PairedDevices()) {
      if (d.address == address) {
        platform->UnPair(address);
        break;
      }
    }
  } catch (const std::exception& e) {
    UserInteraction()->ShowMessage(ComponentText("TBluetoothChooser", "Error: ") + std::string(e.what()));
  }
  // Reloads after a platform error too, so the list shows what is really paired.
  FillLists(false);
}

// Looks the selected address up again, pairs the device if it is not yet paired, and ends the
// dialog with mrOk. With no selection, no platform or an unknown device it returns and leaves page
// and result as they were.
void TBluetoothChooser::ConnectClick() {
  const std::string address = GetBTAddress();
  if (address.empty()) return;
  auto platform = BluetoothPlatform();
  if (!platform) return;
  std::optional<TBTDeviceInfo> device;
  try {
    device = FindBluetoothDevice(*platform, address);
  } catch (const std::exception& e) {
    UserInteraction()->ShowMessage(ComponentText("TBluetoothChooser", "Error: ") + std::string(e.what()));
    return;
  }
  if (!device) return;
  if (!device->paired) {
    page_ = TBTChooserPage::pgParing;
    closeEnabled_ = false;
    Changed();
    // Pair is called directly on this thread, so the view gets a chance to draw the pairing page
    // first.
    if (onProcessMessages_) onProcessMessages_();
    bool paired = false;
    try {
      paired = platform->Pair(address);
    } catch (const std::exception& e) {
      // The details go to the debug output only; the user gets the same message as for a refused
      // pairing.
      TVEDebug::OutputDebugStringFmt("BT: pairing failed: %s", std::string(e.what()));
    }
    if (!paired) {
      UserInteraction()->MessageDlg(ComponentText("TBluetoothChooser", "Could not pair with selected Bluetooth device"), TMsgDlgType::mtError,
                                    {TMsgDlgBtn::mbOK}, 0);
    }
  }
  closeEnabled_ = true;
  modalResult_ = mrOk;
  Changed();
}

void TBluetoothChooser::CloseClick() {
  modalResult_ = mrClose;
  page_ = TBTChooserPage::pgScanSelect;
  Changed();
}

// Cuts the text to kPasswordLength characters; a shorter one is kept whole.
void TBluetoothChooser::SetPassword(const std::string& password) { password_ = password.substr(0, kPasswordLength); }

// Returns an empty text with no selection, which ConnectClick takes as nothing to do.
std::string TBluetoothChooser::GetBTAddress() const {
  if (selPaired_ >= 0) return paired_[static_cast<size_t>(selPaired_)].Address;
  if (selUnpaired_ >= 0) return unpaired_[static_cast<size_t>(selUnpaired_)].Address;
  return {};
}

void TBluetoothChooser::Changed() {
  if (onChange_) onChange_();
}

bool ChooseBluetoothDevice(TBluetoothChooser& chooser, const std::function<int()>& showModal) {
  // Either target may be absent and is then skipped.
  auto store = [](const std::string& address, const std::string& password) {
    if (TCommSettingsModule* ports = CommSettingsModule()) ports->SetBTAddress(address);
    if (TCommSettings* settings = TCommSettings::Global()) settings->SetPassword(password);
  };
  if (!chooser.BTAvailable()) {
    UserInteraction()->ShowMessage(ComponentText("TBluetoothChooser", "No available Bluetooth port could be found."));
    // Without an adapter, and likewise when the dialog ends in anything but mrOk, the stored
    // address and password are emptied, so an earlier choice does not survive.
    store("", "");
    return false;
  }
  if (showModal() != mrOk) {
    store("", "");
    return false;
  }
  // Read after the dialog has closed, so the chooser must still hold its selection then.
  store(chooser.GetBTAddress(), chooser.GetPassword());
  return true;
}

}  // namespace tavrilon
