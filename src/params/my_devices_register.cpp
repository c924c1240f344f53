/*
 * Keeps the device list in memory, mirrors it as table rows and writes changes through to the
 * settings store. Devices from the store, an old record, a recording or the user meet in
 * AddDeviceDetails, which refuses a serial number already present and appends a row. Each row
 * holds texts copied from its details object, so a change to the object shows only after
 * RefreshRow; StoreDeviceDetails does that and then saves. The rows point into the details list by
 * index, so the two are changed together, and the listener is told before and after rows come or
 * go.
 */
#include "params/my_devices_register.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cstring>

#include "foundation/config/component_stream.h"
#include "foundation/config/persistent.h"
#include "foundation/debug_output.h"
#include "foundation/format.h"
#include "foundation/settings_registry.h"
#include "foundation/user_interaction.h"
#include "foundation/util.h"
#include "params/device_changes.h"
#include "params/device_details_migration.h"

namespace tavrilon {

namespace {

std::string Trim(std::string_view s) {
  // [b, e) is the part kept; text of blanks alone ends with b == e and gives an empty string. The
  // cast is needed because isspace is undefined for negative char values.
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(b, e - b));
}

// "<field> = '<text>'" as field and text; false when the filter has another form.
bool ParseFilter(const std::string& filter, std::string& field, std::string& text) {
  // Splits at the first '=', so the text may hold more of them: "Type = 'V1'" gives field Type and
  // text V1.
  const size_t eq = filter.find('=');
  if (eq == std::string::npos) return false;
  field = Trim(std::string_view(filter).substr(0, eq));
  std::string v = Trim(std::string_view(filter).substr(eq + 1));
  // Quotes come off only as a pair; the size check keeps a single quote character from counting as
  // both ends.
  if (v.size() >= 2 && v.front() == '\'' && v.back() == '\'') v = v.substr(1, v.size() - 2);
  text = v;
  return true;
}

void ReportException(const std::exception& e) {
  UserInteraction()->MessageDlg(e.what(), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
}

const TDateTime kEarliestLastSeen = 36526;  // 1 January 2000

// The class name a component stream starts with ("" when there is none).
std::string StreamClassName(ByteSpan data) {
  // The first byte is the name's length: with 5 there, at least 6 bytes must be present, or the
  // name would be read past the end.
  if (data.empty() || data.size() < 1u + data[0]) return {};
  return std::string(reinterpret_cast<const char*>(data.data() + 1), data[0]);
}

}  // namespace

std::string DeviceTypeText(const ITRDeviceDetails& d) {
  TRDeviceFeaturesPtr f = d.HeldFeatures();
  if (!f) return "V2";
  // Version 0 wins over the radio features below. A missing value is tested separately, so that it
  // is not taken for a 0.
  if (!f->GetFeature(kFeatPARv).empty() && f->GetFeatureAsInteger(kFeatPARv) == 0) return "V1";
  if (f->GetHasFeature(kFeatZIGBEE)) return "ZIGBEE";
  if (f->GetHasFeature(kFeatBLUETOOTH)) return "BLUETOOTH";
  return "V2";
}

std::string DeviceFeaturesText(const ITRDeviceDetails& d) {
  std::string text;
  const std::string mail = d.GetDetail(kDetEMail);
  if (!mail.empty()) text = mail + "; ";
  if (TRDeviceFeaturesPtr f = d.HeldFeatures()) text += FeaturesToText(WithoutUserDataSize(f->GetItems()));
  return text;
}

TMyDevicesRegister::TMyDevicesRegister(std::shared_ptr<TTRRegistry> store) : store_(std::move(store)) {}

TMyDevicesRegister::~TMyDevicesRegister() = default;

// ---- rows

TRDeviceDetailsPtr TMyDevicesRegister::DetailsOfRow(int row) const {
  if (row < 0 || row >= RowCount()) return {};
  // The index is checked as well, and a slot emptied by DeleteRows gives an empty pointer, so
  // callers must test the result.
  const int idx = rows_[static_cast<size_t>(row)].deviceDetails;
  if (idx < 0 || idx >= static_cast<int>(list_.size())) return {};
  return list_[static_cast<size_t>(idx)];
}

int TMyDevicesRegister::RowOfSerial(int32_t serial) const {
  for (int i = 0; i < RowCount(); ++i)
    if (rows_[static_cast<size_t>(i)].serialNumber == serial) return i;
  return -1;
}

int TMyDevicesRegister::RowOfDetails(const ITRDeviceDetails* d) const {
  // Compares the object, not its serial number, so the row is still found after the number in the
  // details has changed.
  for (int i = 0; i < RowCount(); ++i)
    if (DetailsOfRow(i).get() == d) return i;
  return -1;
}

std::vector<TRDeviceDetailsPtr> TMyDevicesRegister::AllDetails() const {
  std::vector<TRDeviceDetailsPtr> all;
  for (int i = 0; i < RowCount(); ++i) all.push_back(DetailsOfRow(i));
  return all;
}

void TMyDevicesRegister::SetCurrentRow(int row) { current_ = (row >= 0 && row < RowCount()) ? row : -1; }

TRDeviceDetailsPtr TMyDevicesRegister::CurrentDeviceDetails() const { return DetailsOfRow(current_); }

void TMyDevicesRegister::FillRow(TMyDeviceRow& r, const ITRDeviceDetails& d) const {
  r.type = DeviceTypeText(d);
  r.name = d.GetDetail(kDetName);
  r.lastSeen = d.GetLastSeen() > kEarliestLastSeen ? d.GetLastSeen() : 0;
  r.serialNumber = d.GetSerialNumber();
  r.features = DeviceFeaturesText(d);
}

void TMyDevicesRegister::AppendRow(TRDeviceDetailsPtr details) {
  TMyDeviceRow r;
  // The index the details will get, so it must be read before the push_back below.
  r.deviceDetails = static_cast<int>(list_.size());
  FillRow(r, *details);
  list_.push_back(std::move(details));
  // The row count before the insert is the new row's index; the listener needs it before rows_
  // grows.
  const int row = RowCount();
  if (listener_) listener_->BeginInsertRow(row);
  rows_.push_back(std::move(r));
  if (listener_) listener_->EndInsertRow();
}

void TMyDevicesRegister::RefreshRow(int row) {
  TRDeviceDetailsPtr d = DetailsOfRow(row);
  // Also covers row -1, which RowOfDetails returns for an object that is not in the register.
  if (!d) return;
  FillRow(rows_[static_cast<size_t>(row)], *d);
  if (listener_) listener_->RowChanged(row);
}

// ---- filter

void TMyDevicesRegister::SetFilter(const std::string& filter) {
  // Setting the same filter again must not notify, since the notice clears the table's selection.
  if (filter == filter_) return;
  filter_ = filter;
  if (listener_) listener_->FilterChanged();
}

bool TMyDevicesRegister::PassesFilter(int row) const {
  if (filter_.empty()) return true;
  std::string field, text;
  // A filter that cannot be parsed hides every row, as does an unknown field at the end.
  if (!ParseFilter(filter_, field, text)) return false;
  const TMyDeviceRow& r = Row(row);
  if (field == "Type") return r.type == text;
  if (field == "Name") return r.name == text;
  // Compared as decimal text, so '0123' does not match serial number 123.
  if (field == "Serial Number") return std::to_string(r.serialNumber) == text;
  return false;
}

const std::vector<std::string>& TMyDevicesRegister::TabCaptions() {
  // Translated by the window (context "TMyDevicesFrm").
  static const std::vector<std::string> captions{
      QT_TRANSLATE_NOOP("TMyDevicesFrm", "All"), QT_TRANSLATE_NOOP("TMyDevicesFrm", "V1"),
      QT_TRANSLATE_NOOP("TMyDevicesFrm", "V2"), QT_TRANSLATE_NOOP("TMyDevicesFrm", "Zigbee"),
      QT_TRANSLATE_NOOP("TMyDevicesFrm", "Bluetooth")};
  return captions;
}

std::string TMyDevicesRegister::TabFilter(int tab) {
  static const char* const types[] = {"", "V1", "V2", "ZIGBEE", "BLUETOOTH"};
  // Tab 0 and numbers outside the table give the empty filter, which shows all rows; tab 2 gives
  // "Type = 'V2'".
  if (tab <= 0 || tab >= 5) return {};
  return Fmt("Type = '%s'", types[tab]);
}

int TMyDevicesRegister::TabOfFilter(const std::string& filter) {
  // Compares the exact filter text: an empty filter is tab 0, while one on Name, or with other
  // spacing, gives -1.
  for (int t = 0; t < 5; ++t)
    if (TabFilter(t) == filter) return t;
  return -1;
}

// ---- lookups

TRDeviceDetailsPtr TMyDevicesRegister::FindDeviceDetails(int32_t serial, bool touch, bool select) {
  const int row = RowOfSerial(serial);
  if (row < 0) return {};
  TRDeviceDetailsPtr d = DetailsOfRow(row);
  // Changes the details and the row only; nothing is written to the store here.
  if (touch && d) {
    d->SetLastSeen(Now());
    RefreshRow(row);
  }
  if (select) {
    // The filter goes first: its notice clears the table's selection, which would undo the row
    // selected below.
    if (!PassesFilter(row)) SetFilter({});
    current_ = row;
    if (listener_) listener_->CurrentRowChanged(row);
  }
  return d;
}

std::string TMyDevicesRegister::LookupDeviceName(int32_t serial) const {
  // An unknown serial number gives row -1, for which DetailsOfRow returns an empty pointer.
  TRDeviceDetailsPtr d = DetailsOfRow(RowOfSerial(serial));
  return d ? d->GetDetail(kDetName) : std::string();
}

// ---- adding

bool TMyDevicesRegister::AddDeviceDetails(TRDeviceDetailsPtr details, bool save) {
  if (!details) return false;
  if (FindDeviceDetails(details->GetSerialNumber(), save, false)) return false;
  // Added before saving, so a failed write still leaves the device in the list.
  AppendRow(details);
  if (save) SaveDeviceDetails(*details);
  return true;
}

bool TMyDevicesRegister::AddDeviceDetails(ByteSpan oldRecord, bool /*save*/) {
  // Zero-filled, so a record shorter than the buffer reads as zeros at its end; an empty one
  // yields version 0 and is refused.
  std::array<uint8_t, kOldDetailsRecordSize> buf{};
  // An old value may be longer than any record: only a record's worth is read.
  std::memcpy(buf.data(), oldRecord.data(), std::min(oldRecord.size(), buf.size()));
  const auto version = static_cast<int32_t>(GetLE32(buf.data()));
  if (version < 1 || version > 5) {
    DebugOutputFmt("Unknown device details version: %d.", version);
    return false;
  }
  TRDeviceDetailsPtr d = NewDeviceDetails();
  // Each version by its own layout, so that GSM and server details survive.
  MigrateDeviceDetails(TOldDetailsRecord(buf), *d);
  // Not saved, whatever the caller passed; the stored value keeps its old form until the device is
  // next saved.
  return AddDeviceDetails(d, false);
}

bool TMyDevicesRegister::CreateUserDevice() {
  TRDeviceDetailsPtr d = NewDeviceDetails();
  d->SetDetail(kDetName, "User Created");
  // Serial numbers are unique in the register, so a second user device is refused while one with
  // number 0 exists.
  d->SetSerialNumber(0);
  d->SetLastSeen(Now());
  d->GetFeatures()->AddFeatures({kFeatACC, kFeatTEMP, kFeatRH});
  d->GetFeatures()->SetFeatureAsInteger(kFeatMaxG, 1);
  return AddDeviceDetails(d, true);
}

// ---- storage

std::string TMyDevicesRegister::ValueName(int32_t serial) { return Fmt("#%d", serial); }

void TMyDevicesRegister::SaveDeviceDetails(ITRDeviceDetails& details) {
  if (!store_) return;
  // Streamed in full before the store is called, so an exception while streaming leaves the stored
  // value alone.
  const Bytes data = SavePersistentToStream(details);
  store_->SetSettings(
      ValueName(details.GetSerialNumber()),
      [&](QIODevice& s) { s.write(reinterpret_cast<const char*>(data.data()), static_cast<qint64>(data.size())); },
      kStoreKey);
  const std::string error = store_->UserFile() ? store_->UserFile()->LastError() : std::string();
  if (!error.empty() && OnSaveFailed) OnSaveFailed(error);
}

void TMyDevicesRegister::StoreDeviceDetails(ITRDeviceDetails& details) {
  // An object without a row refreshes nothing but is still saved.
  RefreshRow(RowOfDetails(&details));
  SaveDeviceDetails(details);
}

void TMyDevicesRegister::LoadDeviceDetails(const std::string& valueName) {
  if (!store_) return;
  try {
    Bytes data;
    store_->GetSettings(
        valueName,
        [&](QIODevice& s) {
          const QByteArray all = s.read(kMaxValueSize);
          data.assign(all.begin(), all.end());
        },
        kStoreKey);
    AddStoredValue(data, valueName);
  } catch (const std::exception& e) {
    // Reported and left out; the values after it still load.
    ReportException(e);
  }
}

void TMyDevicesRegister::AddStoredValue(ByteSpan data, const std::string& valueName) {
  // An old record starts with its version: 3 is stored as 03 00 00 00, which reads as a name of
  // three zero bytes and matches no class.
  if (!IsPersistentClassRegistered(StreamClassName(data))) {
    AddDeviceDetails(data.first(std::min<size_t>(data.size(), kMaxValueSize)), false);
    return;
  }
  std::unique_ptr<QObject> obj = LoadPersistentFromStream(data);
  auto* details = dynamic_cast<ITRDeviceDetails*>(obj.get());
  if (!details) throw Exception(Fmt("Registry value %s holds no device details", valueName));
  // Released only after the type check, so an object of the wrong class is still deleted on the
  // throw, and the right one gets a single owner.
  obj.release();
  AddDeviceDetails(TRDeviceDetailsPtr(details), false);
}

void TMyDevicesRegister::ReloadDevices() {
  if (listener_) listener_->BeginReset();
  // Both lists are emptied together because rows hold indexes into the details. The filter is
  // kept.
  list_.clear();
  rows_.clear();
  current_ = -1;
  if (listener_) listener_->EndReset();
  if (!store_) return;
  std::vector<std::string> names;
  store_->ListValues(names, kStoreKey);
  // The reset has ended by now, so each loaded device reaches the listener as an insert of its
  // own.
  for (const auto& name : names) LoadDeviceDetails(name);
}

void TMyDevicesRegister::DeleteRows(std::vector<int> rows) {
  // Rows go from the highest down, so a removal does not shift those still to come. Duplicates
  // must go, or a repeated index would delete the row that moved up: {1, 3, 1} becomes {1, 3} and
  // removes 3, then 1.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    const int row = *it;
    if (row < 0 || row >= RowCount()) continue;
    // A reference into rows_, valid only until the erase below; the slot and the stored value must
    // be dealt with before that.
    const TMyDeviceRow& r = rows_[static_cast<size_t>(row)];
    if (r.deviceDetails >= 0 && r.deviceDetails < static_cast<int>(list_.size()))
      list_[static_cast<size_t>(r.deviceDetails)].reset();
    if (store_) store_->DeleteValue(ValueName(r.serialNumber), kStoreKey);
    if (listener_) listener_->BeginRemoveRow(row);
    rows_.erase(rows_.begin() + row);
    // Keeps the same device current: with row 4 current, removing row 2 makes it 3, and removing
    // row 4 itself leaves none.
    if (current_ == row) current_ = -1;
    else if (current_ > row) --current_;
    if (listener_) listener_->EndRemoveRow();
  }
}

// ---- editing

bool TMyDevicesRegister::ApplyEditedDetails(ITRDeviceDetails& target, const ITRDeviceDetails& edited) {
  // Read before the target is changed, since the old number is needed at the end to name the value
  // to delete.
  const int32_t oldSerial = target.GetSerialNumber();
  const int32_t newSerial = edited.GetSerialNumber();
  if (newSerial != oldSerial) {
    TRDeviceDetailsPtr other = DetailsOfRow(RowOfSerial(newSerial));
    if (other && other.get() != &target) {
      UserInteraction()->MessageDlg(
          Fmt("Serial number %d is already registered for '%s'.", newSerial, other->GetDetail(kDetName)),
          TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
      return false;
    }
  }
  target.SetItems(edited.GetItems());
  // A copy without features clears the target's, rather than leaving the old ones.
  target.GetFeatures()->SetItems(edited.HeldFeatures() ? edited.HeldFeatures()->GetItems() : TVEStringList{});
  target.SetSerialNumber(newSerial);
  target.SetLastSeen(edited.GetLastSeen());
  StoreDeviceDetails(target);
  // A change from 5 to 7 was saved as "#7"; were "#5" left, the next reload would add the device
  // under its old number too.
  if (newSerial != oldSerial && store_) store_->DeleteValue(ValueName(oldSerial), kStoreKey);
  return true;
}

// ---- keeping copies and the register in step

std::string TMyDevicesRegister::DescribeChanges(ITRDeviceDetails& details, bool toRegistered) {
  TRDeviceDetailsPtr reg = FindDeviceDetails(details.GetSerialNumber(), false, false);
  if (!reg) return {};
  // The arguments are the state before and the state after. The namespace is spelled out because
  // this method hides the free function of the same name.
  return toRegistered ? tavrilon::DescribeChanges(details, *reg) : tavrilon::DescribeChanges(*reg, details);
}

namespace {

void TakeState(ITRDeviceDetails& to, const ITRDeviceDetails& from) {
  to.SetItems(from.GetItems());
  // The serial number needs no copying: both callers found the pair by the same number.
  to.GetFeatures()->SetItems(from.HeldFeatures() ? from.HeldFeatures()->GetItems() : TVEStringList{});
}

bool Confirmed(const std::string& question) {
  // Any answer other than Yes counts as a refusal.
  return UserInteraction()->MessageDlg(question, TMsgDlgType::mtConfirmation,
                                       {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, 0) == mrYes;
}

}  // namespace

bool TMyDevicesRegister::UpdateDeviceDetails(ITRDeviceDetails& details, bool interactive) {
  // Number 0 belongs to user-created devices and does not identify a particular logger, so such
  // copies are not matched.
  if (details.GetSerialNumber() == 0) return false;
  TRDeviceDetailsPtr reg = FindDeviceDetails(details.GetSerialNumber(), false, false);
  if (!reg || reg.get() == &details) return false;
  const std::string changes = tavrilon::DescribeChanges(details, *reg);
  if (changes.empty()) return false;
  if (interactive &&
      !Confirmed(Fmt("Device information changed in My Tavrilon Devices for '%s'.\r\n\r\n"
                     "Do you want to apply these changes:\r\n\r\n",
                     details.GetDetail(kDetName)) +
                 changes))
    return false;
  // Only the caller's copy changes; the register, its row and the store are left alone.
  TakeState(details, *reg);
  return true;
}

bool TMyDevicesRegister::UpdateMyDevices(ITRDeviceDetails& details, bool interactive) {
  if (details.GetSerialNumber() == 0) return false;
  // Touches the registered entry, so its last-seen time moves on even when nothing differs or the
  // user declines.
  TRDeviceDetailsPtr reg = FindDeviceDetails(details.GetSerialNumber(), true, false);
  if (!reg || reg.get() == &details) return false;
  const std::string changes = tavrilon::DescribeChanges(*reg, details);
  if (changes.empty()) return false;
  if (interactive &&
      !Confirmed(Fmt("Device information changed for '%s'.\r\n\r\n"
                     "Do you want to apply these changes to My Tavrilon Devices:\r\n\r\n",
                     details.GetDetail(kDetName)) +
                 changes))
    return false;
  TakeState(*reg, details);
  // The changed device's own row, wherever the table stands.
  StoreDeviceDetails(*reg);
  return true;
}

}  // namespace tavrilon
