/*
 * Keeps a table of communication ports up to date and chooses the one to use. A worker thread
 * takes port names from a queue, enumerates and probes the ports, and posts its findings to the
 * main thread, which changes the table, the selection and the tray icon. An empty name in the
 * queue asks for a scan of all ports. Names come from a polling timer and from device arrival and
 * removal events. The port in use is shared with the worker under a mutex, and posted work reaches
 * the module through a weak pointer that goes dead on destruction.
 */
#include "comm/ports/comm_settings_module.h"

#include <QApplication>
#include <QStyle>
#include <QSystemTrayIcon>
#include <algorithm>

#include "comm/links/registries.h"
#include "foundation/debug_output.h"
#include "foundation/devices/device_monitor.h"
#include "foundation/devices/hardware_id.h"
#include "foundation/invoke.h"
#include "foundation/thread.h"

namespace tavrilon {

namespace {

// The first module constructed; later instances do not replace it while it lives.
TCommSettingsModule* g_module = nullptr;

const char* BoolText(bool b) { return b ? "True" : "False"; }

// "$10C4" -> 0x10C4; anything else gives no value.
std::optional<int> IdValue(const std::string& text) {
  // A lone "$" has no digits and gives no value either.
  if (text.size() < 2 || text[0] != '$') return std::nullopt;
  int v = 0;
  for (size_t i = 1; i < text.size(); ++i) {
    char c = text[i];
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (d < 0) return std::nullopt;
    v = v * 16 + d;
  }
  return v;
}

}  // namespace

// For a USB id with the properties "VID_10C4" and "PID_EA60" this gives "$10C4" and "$EA60", the
// form that IdValue reads. Both results are cleared first, so an id of another bus leaves them
// empty. If a property occurs more than once, the last one wins.
void ParseUsbIds(const std::string& hardwareId, std::string& vid, std::string& pid) {
  vid.clear();
  pid.clear();
  TVEHardwareId ids;
  ids.ParseHardwareId(hardwareId);
  for (const auto& id : ids) {
    if (id.Enumerator() != "USB") continue;
    for (const auto& prop : id.Properties()) {
      // Exactly three letters, an underscore and four digits; the length test also makes the index
      // and the substr calls below valid.
      if (prop.size() != 8 || prop[3] != '_') continue;
      std::string head = prop.substr(0, 3);
      if (head == "VID") vid = "$" + prop.substr(4);
      else if (head == "PID") pid = "$" + prop.substr(4);
    }
  }
}

TCommSettingsModule* CommSettingsModule() { return g_module; }

TCommSettingsModule::TCommSettingsModule(TCommSettingsOptions options, QObject* parent)
    : QObject(parent),
      options_(std::move(options)),
      // Empty UART slots (no hardware behind them) are left out along with the
      // devices of other hardware profiles.
      deviceClass_("Ports", DeviceFilter(TDeviceFilterFlag::dfProfile) | DeviceFilter(TDeviceFilterFlag::dfPresent),
                   options_.sysfsRoot),
      queue_(TDeviceNameQueue::kDefaultDepth, std::chrono::milliseconds(10), std::nullopt),
      self_(std::make_shared<TCommSettingsModule*>(this)) {
  if (!options_.probe) options_.probe = [](const std::string& port) { return TVESerialPort::PortStatus(port); };
  if (!g_module) g_module = this;
  // The filter is in place before the model is built on the table, and the change callback comes
  // after the model it reloads.
  devices_.SetFilter([this](const TPortRow& row) { return RowFilter(row); });
  model_ = std::make_unique<TPortTableModel>(devices_);
  devices_.SetOnChange([this] { TableChanged(); });

  busyTimer_.setInterval(kFirstInterval);
  connect(&busyTimer_, &QTimer::timeout, this, [this] { UpdateCommBusyTimerTimer(); });
  busyTimer_.start();
  trayTimer_.setInterval(kTrayTime);
  trayTimer_.setSingleShot(false);
  // The timer repeats by its settings, so the handler stops it itself and the icon is hidden once
  // per message.
  connect(&trayTimer_, &QTimer::timeout, this, [this] {
    trayTimer_.stop();
    if (tray_) tray_->hide();
  });

  // Started last, because the worker at once uses the options, the device class, the queue and
  // self_.
  thread_ = TVEThread::Spawn("CommSettings:UpdateCommState", this, &TCommSettingsModule::UpdateCommStateThreadExecute);
}

TCommSettingsModule::~TCommSettingsModule() {
  // The order matters. The flag makes a running scan leave its loop, and clearing the shared
  // pointer turns work still queued for the main thread into a no-op. The monitor stops before the
  // queue it feeds is shut down, and the queue is shut down before WaitFor, since the worker may
  // be blocked in Pop. Members are destroyed only after the thread has ended.
  destroying_ = true;
  onSelectedDeviceChange_ = nullptr;
  *self_ = nullptr;
  if (monitor_) monitor_->Stop();
  queue_.Shutdown();
  if (thread_) {
    thread_->Terminate();
    thread_->WaitFor();
  }
  busyTimer_.stop();
  trayTimer_.stop();
  if (g_module == this) g_module = nullptr;
}

// Arrival and removal are handled alike: the name is queued and the worker finds out by
// enumeration whether the port is there. Other events and device types are ignored.
void TCommSettingsModule::DeviceChange(uint32_t event, uint32_t deviceType, const std::string& portName) {
  if ((event == kDeviceArrival || event == kDeviceRemoveComplete) && deviceType == kDeviceTypePort)
    queue_.Push(portName);
}

// May be called again: a running monitor is kept and reported as success. The callback holds just
// a weak reference, so it does not keep the module's pointer alive.
bool TCommSettingsModule::WatchDevices() {
  if (!monitor_) monitor_ = std::make_unique<TVEDeviceMonitor>();
  if (monitor_->Running()) return true;
  std::weak_ptr<TCommSettingsModule*> self = self_;
  return monitor_->Start([self](bool arrived, const std::string& portName) {
    auto s = self.lock();
    if (s && *s) (*s)->DeviceChange(arrived ? kDeviceArrival : kDeviceRemoveComplete, kDeviceTypePort, portName);
  });
}

void TCommSettingsModule::MonitorPortStatus(bool enable) {
  if (enable) busyTimer_.start();
  else busyTimer_.stop();
}

// Stops the polling while the port is in use. The lock is needed because the worker reads
// portInUse_ during its scans.
void TCommSettingsModule::SetPortInUse() {
  busyTimer_.stop();
  std::lock_guard<std::mutex> lock(mutex_);
  portInUse_ = preferredPortName_;
}

void TCommSettingsModule::FreePortInUse() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    portInUse_.clear();
  }
  // Polling resumes only after the name is cleared and the lock released.
  busyTimer_.start();
}

std::string TCommSettingsModule::PortInUse() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return portInUse_;
}

std::string TCommSettingsModule::BTAddress() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return btAddress_;
}

void TCommSettingsModule::SetBTAddress(const std::string& address) {
  std::lock_guard<std::mutex> lock(mutex_);
  btAddress_ = address;
}

// The name is remembered as preferred even when this returns false, so the polling timer can still
// turn to it once the selected port is gone. A port that is already selected gives true without a
// look at its state. Otherwise only rows that pass the current link's filter count, and the port
// must be present and not busy.
bool TCommSettingsModule::SelectPortIfAvailable(const std::string& portName) {
  preferredPortName_ = portName;
  if (portName.empty()) return false;
  if (portName == selectedPortName_) return true;
  for (const TPortRow* row : devices_.Visible()) {
    if (row->PortName == portName && row->Present && !row->Busy) {
      SelectPort(portName);
      PostSelected();
      return true;
    }
  }
  return false;
}

void TCommSettingsModule::SetPreferredPortName(const std::string& name) {
  // Setting the same name again does nothing, so it does not retry a selection that failed before.
  if (name != preferredPortName_) SelectPortIfAvailable(name);
}

std::string TCommSettingsModule::LinkType() const { return link_ ? link_->LinkTypeName() : std::string(); }

// An empty name drops the link, after which RowFilter hides every row. A name the registry does
// not know leaves both link and filter as they were. Naming the current type keeps the existing
// link object.
void TCommSettingsModule::SetLinkType(const std::string& name) {
  if (name.empty()) {
    link_.reset();
  } else {
    TLinkRegistry* registry = GlobalLinkRegistry();
    if (!registry || !registry->Find(name)) return;
    if (name != LinkType()) link_ = registry->CreateLink(name);
  }
  // RowFilter depends on link_, so the visible rows must be worked out again.
  devices_.Refilter();
}

bool TCommSettingsModule::RowFilter(const TPortRow& row) const {
  if (!link_ || !row.Present) return false;
  // Rows without USB ids are offered to the link as 0/0 before the full hardware id is tried.
  if (link_->SupportsUSBHardware(static_cast<uint16_t>(row.VID.value_or(0)), static_cast<uint16_t>(row.PID.value_or(0))))
    return true;
  return link_->SupportsHardware(row.HardwareID);
}

// Stopping the timer here and starting it at the end gives each message its full time, even if it
// follows another closely.
void TCommSettingsModule::TrayNotify(const std::string& title, const std::string& hint, TBalloonFlags flags) {
  TVEDebug::OutputDebugStringFmt("TrayNotify: %s: %s", title, hint);
  trayTimer_.stop();
  // The icon is created on first need and only under a QApplication, as a tray icon needs the
  // widgets application object. Without one the message goes just to the debug output.
  if (!tray_ && QSystemTrayIcon::isSystemTrayAvailable() && qobject_cast<QApplication*>(QCoreApplication::instance())) {
    tray_ = new QSystemTrayIcon(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon), this);
  }
  if (tray_) {
    QSystemTrayIcon::MessageIcon icon = QSystemTrayIcon::NoIcon;
    switch (flags) {
      case TBalloonFlags::bfInfo: icon = QSystemTrayIcon::Information; break;
      case TBalloonFlags::bfWarning: icon = QSystemTrayIcon::Warning; break;
      case TBalloonFlags::bfError: icon = QSystemTrayIcon::Critical; break;
      case TBalloonFlags::bfNone: break;
    }
    tray_->setToolTip(QString::fromStdString(title + "\n" + hint));
    tray_->show();
    tray_->showMessage(QString::fromStdString(title), QString::fromStdString(hint), icon);
  }
  trayTimer_.start();
}

bool TCommSettingsModule::SelectedPresent() const {
  const TPortRow* row = devices_.Find(selectedPortName_);
  return row && row->Present;
}

bool TCommSettingsModule::SelectedBusy() const {
  const TPortRow* row = devices_.Find(selectedPortName_);
  return row && row->Busy;
}

// Gives 0 when no row has the selected name.
int TCommSettingsModule::SelectedState() const {
  const TPortRow* row = devices_.Find(selectedPortName_);
  return row ? static_cast<int>(row->State) : 0;
}

void TCommSettingsModule::SelectPort(const std::string& name) { selectedPortName_ = name; }

// Polls at one pace while the selected port is usable and at another while it is not. Setting the
// interval does not start a stopped QTimer, so polling that was switched off stays off.
void TCommSettingsModule::PostSelected() {
  busyTimer_.setInterval(SelectedPresent() && !SelectedBusy() ? kUsableInterval : kUnusableInterval);
}

void TCommSettingsModule::TableChanged() {
  if (model_) model_->Reload();
}

// One polling step on the main thread. It never probes a port itself but queues names for the
// worker, whose results arrive later, so each decision here rests on the table as the last
// finished scan left it.
void TCommSettingsModule::UpdateCommBusyTimerTimer() {
  if (destroying_) return;
  // Without a callback the program counts as idle and polling goes on.
  bool idle = true;
  if (onIdleCheck_) onIdleCheck_(idle);
  if (!idle) return;
  std::string inUse = PortInUse();
  if (!inUse.empty() && inUse == selectedPortName_) return;

  if (SelectedPresent()) {
    if (SelectedBusy()) {
      // A busy selection is kept, but all ports are scanned so that the table also shows the
      // alternatives.
      queue_.Push("");
    } else {
      queue_.Push(selectedPortName_);
      // The preferred port is probed too, which keeps its row current while another port is
      // selected.
      if (!preferredPortName_.empty() && preferredPortName_ != selectedPortName_) queue_.Push(preferredPortName_);
    }
  } else {
    // Say A is selected but gone and B is preferred. This step selects B without checking it. If B
    // is absent too, a full scan is queued, and the next step finds B already selected and takes
    // the first visible port that is present and free. The port chosen that way stays selected
    // until it disappears, even if B comes back.
    if (!preferredPortName_.empty() && preferredPortName_ != selectedPortName_) {
      SelectPort(preferredPortName_);
    } else {
      for (const TPortRow* row : devices_.Visible()) {
        if (row->Present && !row->Busy) {
          SelectPort(row->PortName);
          break;
        }
      }
    }
    if (SelectedPresent() && !SelectedBusy()) {
      // The lookup cannot fail here, as SelectedPresent has just found the same row.
      const TPortRow* row = devices_.Find(selectedPortName_);
      TrayNotify("Selected: " + row->FriendlyName,
                 "The interface used to communicate with your Tavrilon devices is now " + row->FriendlyName,
                 TBalloonFlags::bfInfo);
    } else {
      queue_.Push("");
    }
  }
  PostSelected();
}

// The weak pointer is checked when the work runs, not when it is queued. Work that outlives the
// module is dropped, so the worker can post without knowing whether the module is being destroyed.
void TCommSettingsModule::QueueToMainThread(std::function<void(TCommSettingsModule&)> work) {
  std::weak_ptr<TCommSettingsModule*> self = self_;
  BeginInvoke([self, work = std::move(work)] {
    auto s = self.lock();
    if (s && *s) work(**s);
  });
}

void TCommSettingsModule::UpdateCommStateThreadExecute(TVEThread& thread) {
  QueueToMainThread([](TCommSettingsModule& m) {
    // The pseudo-port is added once and as present, because no scan would ever report it.
    if (m.devices_.Find(kBluetoothPort)) return;
    TPortRow bt;
    bt.PortName = kBluetoothPort;
    bt.FriendlyName = kBluetoothPort;
    bt.Present = true;
    bt.HardwareID = kBluetoothHardwareId;
    bt.VID = 0;
    bt.PID = 0;
    bt.State = TVESerialPortStatus::psAvailable;
    m.devices_.Append(bt);
  });
  // The empty name makes the first pass a full scan before the worker waits for the queue.
  std::string name;
  do {
    if (!destroying_) {
      // An error in one scan is logged and the worker goes on with the next name; otherwise it
      // would end the thread.
      try {
        UpdateDeviceList(name);
      } catch (const std::exception& e) {
        TVEDebug::OutputDebugStringFmt("UpdateDeviceList(%s) failed: %s", name, std::string(e.what()));
      }
    }
    // A failed Pop ends the worker.
    if (!queue_.Pop(name)) break;
  } while (!thread.Terminated());
}

void TCommSettingsModule::UpdateDeviceList(const std::string& name) {
  // The Bluetooth pseudo-port is no device of the class: it is never probed,
  // and not finding it there does not make it gone.
  if (name == kBluetoothPort) return;
  // Read once, so that the loop and MarkMissing treat the same port as in use even if it changes
  // during the scan.
  const std::string inUse = PortInUse();
  std::vector<std::string> seen;
  bool found = false;
  auto e = deviceClass_.GetEnumerator();
  while (e.MoveNext() && !destroying_) {
    auto info = e.Current();
    TArg arg;
    arg.PortName = info->GetPortName();
    if (arg.PortName.empty()) continue;
    if (!name.empty() && arg.PortName != name) continue;
    seen.push_back(arg.PortName);
    // The port in use is not probed, and its row keeps its last state. It still counts as found,
    // or the code below would report it as removed.
    if (arg.PortName == inUse) {
      found = true;
      if (!name.empty()) break;
      continue;
    }
    arg.State = options_.probe(arg.PortName);
    arg.Present = arg.State == TVESerialPortStatus::psAvailable || arg.State == TVESerialPortStatus::psBusy;
    arg.Busy = arg.State == TVESerialPortStatus::psBusy;
    arg.FriendlyName = info->GetFriendlyName();
    arg.DeviceName = info->GetPhysicalDeviceObjectName();
    arg.Description = info->GetDescription();
    arg.HardwareID = info->GetHardwareId();
    arg.ImageIndex = info->GetImageIndex(0);
    ParseUsbIds(arg.HardwareID, arg.vid, arg.pid);
    // Captured by copy, since arg belongs to this loop pass and the work runs later on another
    // thread.
    QueueToMainThread([arg](TCommSettingsModule& m) { m.UpdateDevice(arg); });
    found = true;
    if (!name.empty()) break;
  }
  // A scan cut short has not seen every port, so it must not mark the others as missing.
  if (destroying_) return;
  // A port that was unplugged has left the device list altogether; its row
  // learns so here.
  if (!name.empty()) {
    if (!found) {
      TArg gone;
      gone.PortName = name;
      gone.State = TVESerialPortStatus::psPortRemoved;
      QueueToMainThread([gone](TCommSettingsModule& m) {
        // Without this check UpdateDevice would add a row for a port the table never had.
        if (m.devices_.Find(gone.PortName)) m.UpdateDevice(gone);
      });
    }
  } else {
    QueueToMainThread([seen, inUse](TCommSettingsModule& m) { m.MarkMissing(seen, inUse); });
  }
}

// Marks the rows that a full scan did not see as removed. Rows already absent are passed over, so
// a removal is announced once and not on each scan.
void TCommSettingsModule::MarkMissing(const std::vector<std::string>& seen, const std::string& skipped) {
  std::vector<std::string> missing;
  for (const auto& row : devices_.Rows()) {
    if (row.PortName == kBluetoothPort || row.PortName == skipped || !row.Present) continue;
    if (std::find(seen.begin(), seen.end(), row.PortName) == seen.end()) missing.push_back(row.PortName);
  }
  // The names are collected first because UpdateDevice changes the table that the loop above walks
  // through.
  for (const auto& port : missing) {
    TArg gone;
    gone.PortName = port;
    gone.State = TVESerialPortStatus::psPortRemoved;
    UpdateDevice(gone);
  }
}

// Updates the row of a known port or appends a new one. For a known port just the presence, busy
// flag, state and a non-empty device name are taken over; the other fields stay as first reported.
// Tray messages come from changes to known ports only, so the first scan does not announce every
// port it finds.
void TCommSettingsModule::UpdateDevice(const TArg& arg) {
  // The filter is off during the change, because RowFilter rejects absent rows and those of other
  // links, which need updates as well.
  devices_.SetFiltered(false);
  try {
    if (const TPortRow* existing = devices_.Find(arg.PortName)) {
      // Works on a copy, so the old flags can be compared and the table changes only through
      // Update.
      TPortRow row = *existing;
      const bool oldBusy = row.Busy, oldPresent = row.Present;
      if (!arg.DeviceName.empty()) row.DeviceName = arg.DeviceName;
      row.Present = arg.Present;
      row.Busy = arg.Busy;
      row.State = arg.State;
      devices_.Update(row);
      if (oldBusy != row.Busy)
        TVEDebug::OutputDebugStringFmt("Busy changed [%s -> %s] for %s", BoolText(oldBusy), BoolText(row.Busy),
                                       row.FriendlyName);
      if (oldPresent != row.Present) PresentChanged(row, oldPresent);
      // Called on each update of the selected port, whether or not a value changed.
      if (row.PortName == selectedPortName_ && onSelectedDeviceChange_) onSelectedDeviceChange_();
    } else {
      std::string text;
      text += "Port Name: " + arg.PortName + "\r\n";
      text += "Friendly Name: " + arg.FriendlyName + "\r\n";
      text += "Device Name: " + arg.DeviceName + "\r\n";
      text += "Description: " + arg.Description + "\r\n";
      text += std::string("Present: ") + BoolText(arg.Present) + "\r\n";
      text += std::string("Busy: ") + BoolText(arg.Busy) + "\r\n";
      text += "Image Index: " + std::to_string(arg.ImageIndex) + "\r\n";
      text += "Hardware ID: " + arg.HardwareID + "\r\n";
      text += "VID: " + arg.vid + "\r\n";
      text += "PID: " + arg.pid + "\r\n";
      text += "State: " + TVEEnum<TVESerialPortStatus>::Readable(arg.State, 2);
      TVEDebug::OutputDebugStringFmt("Add Device:\r\n%s", text);
      TPortRow row;
      row.PortName = arg.PortName;
      row.FriendlyName = arg.FriendlyName;
      row.DeviceName = arg.DeviceName;
      row.Description = arg.Description;
      row.Present = arg.Present;
      row.Busy = arg.Busy;
      row.ImageIndex = arg.ImageIndex;
      row.HardwareID = arg.HardwareID;
      // An empty id text gives no value here, which RowFilter later treats as 0.
      row.VID = IdValue(arg.vid);
      row.PID = IdValue(arg.pid);
      row.State = arg.State;
      devices_.Append(row);
    }
  } catch (const std::exception& e) {
    TVEDebug::OutputDebugStringFmt("UpdateDevice(%s) failed: %s", arg.PortName, std::string(e.what()));
  }
  // Placed after the catch so that the filter is switched on again when the update failed with an
  // exception caught above.
  devices_.SetFiltered(true);
}

// Runs for both directions, and row already holds the new state: true to false gives the title
// "Removed: " followed by the friendly name.
void TCommSettingsModule::PresentChanged(const TPortRow& row, bool oldValue) {
  TVEDebug::OutputDebugStringFmt("Present changed [%s -> %s] for %s", BoolText(oldValue), BoolText(row.Present),
                                 row.FriendlyName);
  TrayNotify(Fmt("%s: %s", row.Present ? "Present" : "Removed", row.FriendlyName),
             Fmt("Device %s %s", row.FriendlyName, row.Present ? "is now present" : "has been removed"),
             TBalloonFlags::bfInfo);
}

}  // namespace tavrilon
