// The register of known loggers ("My Tavrilon Devices") without its window:
// one details object per serial number, a row per device as the window's table
// shows it, the tab filter, the lookups other parts use, and the storage below
// the settings store's "\MyDevices" key (one binary value "#<serial>" per
// device, the streamed details object or, from older releases, a raw record).
//
// Rows are kept in the order devices were added; a deleted device leaves an
// empty slot in the details list, so a row's DeviceDetails index stays valid.
// Lookups by serial number see every device, whatever the filter.  Main thread
// only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/bytes.h"
#include "foundation/date_time.h"
#include "params/device_details.h"
#include "params/device_register.h"

namespace tavrilon {

class TTRRegistry;
class TTRDataDB;

// One table row.
struct TMyDeviceRow {
  int deviceDetails = -1;  // index into the details list
  std::string type;        // "V1", "V2", "ZIGBEE" or "BLUETOOTH"
  std::string name;
  TDateTime lastSeen = 0;  // 0 for times before 2000
  int32_t serialNumber = 0;
  std::string features;
};

// The row texts of a device.
std::string DeviceTypeText(const ITRDeviceDetails& d);
std::string DeviceFeaturesText(const ITRDeviceDetails& d);

// What the table showing the rows is told; every call comes in pairs around a
// change except RowChanged and FilterChanged.
class IMyDevicesListener {
 public:
  virtual ~IMyDevicesListener() = default;
  virtual void BeginReset() = 0;
  virtual void EndReset() = 0;
  virtual void BeginInsertRow(int row) = 0;
  virtual void EndInsertRow() = 0;
  virtual void BeginRemoveRow(int row) = 0;
  virtual void EndRemoveRow() = 0;
  virtual void RowChanged(int row) = 0;
  // The filter changed: the table's selection is cleared.
  virtual void FilterChanged() = 0;
  // The register made `row` the current one (a lookup with selecting on).
  virtual void CurrentRowChanged(int row) = 0;
};

class TMyDevicesRegister : public ITRDeviceRegister {
 public:
  static constexpr const char* kStoreKey = "\\MyDevices";
  // Old values larger than this are cut to it before they are read.
  static constexpr int kMaxValueSize = 8192;

  // Stores through `store`; nothing is stored or loaded without one.
  explicit TMyDevicesRegister(std::shared_ptr<TTRRegistry> store);
  ~TMyDevicesRegister() override;

  void SetListener(IMyDevicesListener* listener) { listener_ = listener; }

  // ---- rows
  int RowCount() const { return static_cast<int>(rows_.size()); }
  const TMyDeviceRow& Row(int row) const { return rows_.at(static_cast<size_t>(row)); }
  TRDeviceDetailsPtr DetailsOfRow(int row) const;
  // The row of the device with this serial number, or of this object; -1 when none.
  int RowOfSerial(int32_t serial) const;
  int RowOfDetails(const ITRDeviceDetails* d) const;
  // Every device with its details, in row order.
  std::vector<TRDeviceDetailsPtr> AllDetails() const;

  // The current row (-1 when none); the window keeps it in step with its table.
  int CurrentRow() const { return current_; }
  void SetCurrentRow(int row);
  // The current row's details; empty when there is no current row.
  TRDeviceDetailsPtr CurrentDeviceDetails() const;

  // ---- filter: "" (all rows) or "<field> = '<text>'" on Type, Name or Serial Number
  const std::string& Filter() const { return filter_; }
  void SetFilter(const std::string& filter);
  bool PassesFilter(int row) const;
  // The tabs "All", "V1", "V2", "Zigbee", "Bluetooth" and their filters.
  static const std::vector<std::string>& TabCaptions();
  static std::string TabFilter(int tab);
  // The tab whose filter is `filter`; -1 when none is.
  static int TabOfFilter(const std::string& filter);

  // ---- lookups (every device, whatever the filter)
  // The details of the serial number, or empty.  `touch` sets the last-seen
  // time to now and refreshes the row; `select` makes the row current (the
  // filter is lifted when it hides the row).
  TRDeviceDetailsPtr FindDeviceDetails(int32_t serial, bool touch, bool select);
  TRDeviceDetailsPtr FindDeviceDetails(int32_t serial) override { return FindDeviceDetails(serial, false, false); }
  // "Name" of the registered device; empty when the serial number is unknown.
  std::string LookupDeviceName(int32_t serial) const;

  // ---- adding
  // Adds the device unless its serial number is registered (whose entry is
  // then touched when `save` is on); true when added.
  bool AddDeviceDetails(TRDeviceDetailsPtr details, bool save);
  // An old raw record (at most its first 438 bytes are read), migrated by its
  // version; added without saving.
  bool AddDeviceDetails(ByteSpan oldRecord, bool save);
  // A device built from a loaded recording: "Unit#<serial>", its password,
  // features and, with GSM, its PIN.
  bool AddDeviceDetails(TTRDataDB& recording, bool save);
  // "C&reate": a "User Created" device with serial number 0.
  bool CreateUserDevice();

  // ---- storage
  // When the store could not be written (the device stays in the list),
  // OnSaveFailed is told why, once.
  void SaveDeviceDetails(ITRDeviceDetails& details);
  std::function<void(const std::string& error)> OnSaveFailed;
  // Refreshes the device's own row and saves it.
  void StoreDeviceDetails(ITRDeviceDetails& details);
  // Reads one stored value and adds it.  A value that cannot be read is
  // reported and left out; the rest loads on.
  void LoadDeviceDetails(const std::string& valueName);
  // Adds what a stored value holds: a streamed details object or an old
  // record.  A value that cannot be read raises (nothing is added).
  void AddStoredValue(ByteSpan data, const std::string& valueName);
  // Empties the register and loads every stored value.
  void ReloadDevices();
  // Deletes the rows (indexes into the current rows) and their stored values.
  void DeleteRows(std::vector<int> rows);

  // ---- editing
  // The registered `target` takes what the user changed in `edited` (a copy).
  // A serial number that another device has is refused with a message and
  // changes nothing (false); a changed one moves the stored value.
  bool ApplyEditedDetails(ITRDeviceDetails& target, const ITRDeviceDetails& edited);

  // ---- keeping copies and the register in step
  // The change text between the given details and the registered ones of the
  // same serial number (to the registered ones when `toRegistered`); empty
  // when the device is not registered.
  std::string DescribeChanges(ITRDeviceDetails& details, bool toRegistered);
  // A foreign copy takes the register's state; true when it changed.
  bool UpdateDeviceDetails(ITRDeviceDetails& details, bool interactive);
  // The register takes a foreign copy's state; true when it changed.
  bool UpdateMyDevices(ITRDeviceDetails& details, bool interactive);

  // ---- reading a logger ("&Add")
  enum class TAddOutcome { aoAdded, aoUpdated, aoNotSupported };
  struct TAddResult {
    TAddOutcome outcome;
    std::string message;
  };
  // The block versions this program reads: INI up to 10, PAR up to 8.
  static bool RecordingSupported(TTRDataDB& recording);
  // Adds or updates the logger of a loaded recording and says what happened.
  TAddResult AddFromRecording(TTRDataDB& recording);

 private:
  void AppendRow(TRDeviceDetailsPtr details);
  void RefreshRow(int row);
  void FillRow(TMyDeviceRow& r, const ITRDeviceDetails& d) const;
  static std::string ValueName(int32_t serial);

  std::shared_ptr<TTRRegistry> store_;
  IMyDevicesListener* listener_ = nullptr;
  std::vector<TRDeviceDetailsPtr> list_;
  std::vector<TMyDeviceRow> rows_;
  std::string filter_;
  int current_ = -1;
};

}  // namespace tavrilon
