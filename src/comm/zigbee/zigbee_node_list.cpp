/*
 * Turns node sightings, timer ticks and user input into one final choice. Rows are keyed by EUI:
 * PresentDevice adds or refreshes them and ExpireNodes removes silent ones, both reporting through
 * Changed. A choice ends in Close, by way of Accept for the user or SelectAutomatically for a
 * rule, and the first Close wins because later calls see Done. The auto-select flag is shared by
 * all instances in the process, while each instance keeps its own copy for the check box.
 */
#include "comm/zigbee/zigbee_node_list.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>

#include "comm/device_name.h"
#include "comm/zigbee/known_devices.h"

namespace tavrilon {
namespace {

std::atomic<bool> gAutoSelect{false};

std::string Trimmed(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

// A decimal serial number: digits only, within 32 bits.
std::optional<uint32_t> SerialOf(const std::string& text) {
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  uint32_t v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Text such as 4294967296 has only digits but exceeds 32 bits; it yields nothing and is then
  // treated as plain text.
  if (ec != std::errc() || p != text.data() + text.size()) return std::nullopt;
  return v;
}

std::optional<int> IntOf(const std::string& text) {
  std::string t = Trimmed(text);
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  int v = 0;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (t.empty() || ec != std::errc() || p != t.data() + t.size()) return std::nullopt;
  return v;
}

// Serial numbers compare as numbers when both are numbers, else as texts.
bool SameSerial(const std::string& a, const std::string& b) {
  auto x = SerialOf(Trimmed(a)), y = SerialOf(Trimmed(b));
  // "007" and "7" are the same serial number here, though their texts differ.
  if (x && y) return *x == *y;
  return Trimmed(a) == Trimmed(b);
}

}  // namespace

TZigbeeNodeList::TZigbeeNodeList(TNow now) : now_(now ? std::move(now) : TNow(Clock::now)) {}

bool TZigbeeNodeList::GlobalAutoSelect() { return gAutoSelect.load(); }
void TZigbeeNodeList::SetGlobalAutoSelect(bool on) { gAutoSelect = on; }

std::string TZigbeeNodeList::DisplayName(const std::string& desc) {
  if (desc.empty()) return "Unknown device";
  if (auto serial = SerialOf(desc)) {
    std::string name = LookupDeviceName(*serial);
    return name.empty() ? "Unit#" + desc : name;
  }
  return desc;
}

std::optional<int> TZigbeeNodeList::SignalPosition(const std::string& rssi) {
  auto r = IntOf(rssi);
  if (!r) return std::nullopt;
  // A reading of -70 gives -84 + 100 = 16; -90 gives -8, which stays negative because only the top
  // is capped.
  int pos = static_cast<int>(std::nearbyint(*r * 1.2)) + 100;
  return std::min(pos, 100);
}

void TZigbeeNodeList::FormCreate() {
  autoSelectChecked_ = GlobalAutoSelect();
  if (auto devices = KnownDevices()) {
    // An inactive filter is saved as empty text, which RestoreFilter takes to mean that filtering
    // goes off again.
    savedFilter_ = devices->Filtered() ? devices->Filter() : std::string();
    filterSaved_ = true;
    devices->SetFilter(kZigbeeDeviceFilter, true);
  }
}

void TZigbeeNodeList::FormShow() {
  // If FormCreate found the shared flag on, this switches it off too. The flag is already off when
  // the setter calls ApplyAutoSelect, so opening the dialog picks nothing.
  SetAutoSelectChecked(false);
  ClickRule(TZigbeeSelectRule::srAuto);
}

void TZigbeeNodeList::RestoreFilter() {
  if (!filterSaved_) return;
  filterSaved_ = false;
  if (auto devices = KnownDevices()) devices->SetFilter(savedFilter_, !savedFilter_.empty());
}

bool TZigbeeNodeList::PresentDevice(const std::string& desc, const std::string& eui, const std::string& rssi) {
  int index = FindRow(eui);
  if (index < 0) {
    TZigbeeNodeRow row;
    row.caption = DisplayName(desc);
    row.serialNumber = desc.empty() ? eui : desc;
    row.signal = SignalPosition(rssi).value_or(0);
    row.dBm = rssi;
    row.eui = eui;
    row.lastSeen = now_();
    rows_.push_back(std::move(row));
    Changed();
    return true;
  }
  TZigbeeNodeRow& row = rows_[static_cast<size_t>(index)];
  row.lastSeen = now_();
  if (!rssi.empty()) {
    row.dBm = rssi;
    // An unreadable strength keeps the old bar position, whereas a new row starts at 0.
    if (auto pos = SignalPosition(rssi)) row.signal = *pos;
  }
  if (!desc.empty()) {
    row.caption = DisplayName(desc);
    // A caption equal to the description normally means it was no decimal serial number, so the
    // stored one stays. For "123" the caption is a device name or "Unit#123", and the serial
    // number becomes "123".
    if (row.caption != desc) {
      row.serialNumber = desc;
      if (GlobalAutoSelect() && !AutoSelectFilter(desc)) SelectAutomatically(index);
    }
  }
  Changed();
  return false;
}

void TZigbeeNodeList::ExpireNodes() {
  const auto limit = now_() - kNodeLifetime;
  // Erasing shifts the indexes, so the selection is remembered by address: with the third of three
  // rows selected and the first expired, selected_ goes from 2 to 1. If the selected row itself
  // expired, FindRow gives -1.
  std::string selectedEui = CanSelect() ? rows_[static_cast<size_t>(selected_)].eui : std::string();
  size_t before = rows_.size();
  std::erase_if(rows_, [&](const TZigbeeNodeRow& r) { return r.lastSeen < limit; });
  if (rows_.size() == before) return;
  selected_ = selectedEui.empty() ? -1 : FindRow(selectedEui);
  Changed();
}

bool TZigbeeNodeList::AutoSelectFilter(const std::string& desc) const {
  if (!SerialOf(Trimmed(desc))) return true;
  if (rule_ == TZigbeeSelectRule::srCombo) {
    // Without a chosen device any decimal serial number passes.
    return comboSerial_ && !SameSerial(desc, std::to_string(*comboSerial_));
  }
  return !Trimmed(manualText_).empty() && !SameSerial(desc, manualText_);
}

void TZigbeeNodeList::ApplyAutoSelect() {
  if (!GlobalAutoSelect() || Done()) return;
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (!AutoSelectFilter(rows_[i].serialNumber)) {
      SelectAutomatically(static_cast<int>(i));
      return;
    }
  }
}

void TZigbeeNodeList::ClickRule(TZigbeeSelectRule rule) {
  // Set first, because checking the box below may pick a row under this rule at once.
  rule_ = rule;
  if (rule == TZigbeeSelectRule::srAuto) {
    autoSelectEnabled_ = true;
  } else {
    autoSelectEnabled_ = false;
    SetAutoSelectChecked(true);
  }
}

void TZigbeeNodeList::SetAutoSelectChecked(bool checked) {
  if (autoSelectChecked_ == checked) return;
  autoSelectChecked_ = checked;
  // ApplyAutoSelect tests the shared flag, so it must be set before that call.
  SetGlobalAutoSelect(checked);
  ApplyAutoSelect();
}

void TZigbeeNodeList::SetManualText(const std::string& text) {
  if (manualText_ == text) return;
  manualText_ = text;
  if (rule_ == TZigbeeSelectRule::srManual) ApplyAutoSelect();
}

std::vector<std::pair<std::string, int64_t>> TZigbeeNodeList::ComboItems() const {
  std::vector<std::pair<std::string, int64_t>> items;
  if (auto devices = KnownDevices()) {
    for (const auto& d : devices->Records()) items.emplace_back(d.name, d.serialNumber);
  }
  return items;
}

void TZigbeeNodeList::SelectRow(int index) {
  if (Done()) return;
  selected_ = (index >= 0 && index < static_cast<int>(rows_.size())) ? index : -1;
}

void TZigbeeNodeList::Accept() {
  if (CanSelect()) Close(mrOk);
}

void TZigbeeNodeList::Close(int modalResult) {
  if (Done()) return;
  // mrNone would leave Done false after closing, so it counts as Cancel.
  modalResult_ = modalResult == mrNone ? mrCancel : modalResult;
  result_ = (modalResult_ == mrOk && CanSelect()) ? rows_[static_cast<size_t>(selected_)].eui : std::string();
  Changed();
}

int TZigbeeNodeList::FindRow(const std::string& eui) const {
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].eui == eui) return static_cast<int>(i);
  }
  return -1;
}

void TZigbeeNodeList::SelectAutomatically(int index) {
  if (Done()) return;
  selected_ = index;
  Close(mrOk);
}

void TZigbeeNodeList::Changed() {
  if (onChange_) onChange_();
}

}  // namespace tavrilon
