// The application-wide list of communication ports and the selected port.
// A worker thread probes the ports named in a small queue (an empty name: all
// of them) and hands each result to the main thread, which keeps the table;
// device notices and a status timer fill the queue.  The selected port is kept
// pointing at a usable port and changes are announced in a tray balloon.
#pragma once

#include <QObject>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "comm/interfaces.h"
#include "comm/ports/device_name_queue.h"
#include "comm/ports/port_table.h"
#include "foundation/devices/device_class_info.h"
#include "foundation/serial/serial_port.h"

class QSystemTrayIcon;

namespace tavrilon {

class TVEDeviceMonitor;
class TVEThread;

// What the port-list thread found for one port.
struct TArg {
  std::string PortName;
  std::string FriendlyName;
  std::string DeviceName;
  std::string Description;
  std::string HardwareID;
  int ImageIndex = 0;
  std::string vid;  // "$" and four hex digits, or empty
  std::string pid;
  bool Present = false;
  bool Busy = false;
  TVESerialPortStatus State = TVESerialPortStatus::psUnknownStatus;
};

// The USB vendor and product id texts ("$10C4") of a hardware-id text; a
// later USB id overwrites an earlier one; empty when none is found.
void ParseUsbIds(const std::string& hardwareId, std::string& vid, std::string& pid);

enum class TBalloonFlags { bfNone, bfInfo, bfWarning, bfError };

struct TCommSettingsOptions {
  std::string sysfsRoot = TVEDeviceClassInfo::kDefaultSysfsRoot;
  // Tells whether a port exists and is free; TVESerialPort::PortStatus by default.
  std::function<TVESerialPortStatus(const std::string& portName)> probe;
};

class TCommSettingsModule : public QObject {
 public:
  // Device-change notices, numbered as the window messages that carry them elsewhere.
  static constexpr uint32_t kDeviceArrival = 0x8000;
  static constexpr uint32_t kDeviceRemoveComplete = 0x8004;
  static constexpr uint32_t kDeviceTypePort = 3;
  // Intervals of the port status timer.
  static constexpr int kFirstInterval = 1000;
  static constexpr int kUsableInterval = 5000;
  static constexpr int kUnusableInterval = 1500;
  static constexpr int kTrayTime = 30000;
  static constexpr const char* kBluetoothPort = "Bluetooth";
  static constexpr const char* kBluetoothHardwareId = "KESTROVA\\BLUETOOTH";

  explicit TCommSettingsModule(TCommSettingsOptions options = {}, QObject* parent = nullptr);
  ~TCommSettingsModule() override;
  TCommSettingsModule(const TCommSettingsModule&) = delete;
  TCommSettingsModule& operator=(const TCommSettingsModule&) = delete;

  // A device-change notice: arrival or removal of a port queues that port.
  void DeviceChange(uint32_t event, uint32_t deviceType, const std::string& portName);
  // Feeds the kernel's device notices into DeviceChange; false when they cannot be had.
  bool WatchDevices();

  void MonitorPortStatus(bool enable);
  void SetPortInUse();
  void FreePortInUse();
  std::string PortInUse() const;

  bool SelectPortIfAvailable(const std::string& portName);
  const std::string& PreferredPortName() const { return preferredPortName_; }
  void SetPreferredPortName(const std::string& name);

  std::string LinkType() const;
  void SetLinkType(const std::string& name);
  ILinkPtr Link() const { return link_; }

  std::string BTAddress() const;
  void SetBTAddress(const std::string& address);

  void TrayNotify(const std::string& title, const std::string& hint, TBalloonFlags flags);

  // The selected port and the look-ups of its row (false/0 without a row).
  const std::string& SelectedPortName() const { return selectedPortName_; }
  bool SelectedPresent() const;
  bool SelectedBusy() const;
  int SelectedState() const;

  void SetOnSelectedDeviceChange(std::function<void()> handler) { onSelectedDeviceChange_ = std::move(handler); }
  // Asked before each status tick; setting IsIdle to false skips the tick.
  void SetOnIdleCheck(std::function<void(bool& isIdle)> handler) { onIdleCheck_ = std::move(handler); }

  TPortTable& Devices() { return devices_; }
  TPortTableModel& DevicesModel() { return *model_; }
  QTimer& UpdateCommBusyTimer() { return busyTimer_; }
  QTimer& TrayTimer() { return trayTimer_; }
  TDeviceNameQueue& DeviceNameQueue() { return queue_; }

  // One tick of the port status timer.
  void UpdateCommBusyTimerTimer();

  // The port-list thread's result for one port (main thread).
  void UpdateDevice(const TArg& arg);

 private:
  void UpdateCommStateThreadExecute(TVEThread& thread);
  void UpdateDeviceList(const std::string& name);
  void QueueToMainThread(std::function<void(TCommSettingsModule&)> work);
  void MarkMissing(const std::vector<std::string>& seen, const std::string& skipped);
  void PresentChanged(const TPortRow& row, bool oldValue);
  bool RowFilter(const TPortRow& row) const;
  void SelectPort(const std::string& name);
  void PostSelected();
  void TableChanged();

  TCommSettingsOptions options_;
  TVEDeviceClassInfo deviceClass_;
  TDeviceNameQueue queue_;
  TPortTable devices_;
  std::unique_ptr<TPortTableModel> model_;
  QTimer busyTimer_;
  QTimer trayTimer_;
  QSystemTrayIcon* tray_ = nullptr;
  std::unique_ptr<TVEDeviceMonitor> monitor_;
  std::shared_ptr<TVEThread> thread_;
  // Guards queued main-thread calls against a module that is gone.
  std::shared_ptr<TCommSettingsModule*> self_;
  std::atomic<bool> destroying_{false};

  std::function<void()> onSelectedDeviceChange_;
  std::function<void(bool&)> onIdleCheck_;
  ILinkPtr link_;
  std::string preferredPortName_;
  std::string selectedPortName_;
  mutable std::mutex mutex_;  // guards portInUse_ and btAddress_
  std::string portInUse_;
  std::string btAddress_;
};

// The program's port list; null when none exists.
TCommSettingsModule* CommSettingsModule();

}  // namespace tavrilon

TAVRILON_ENUM_NAMES(tavrilon::TBalloonFlags, "bfNone", "bfInfo", "bfWarning", "bfError");
