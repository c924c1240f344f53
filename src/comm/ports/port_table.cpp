/*
 * Keeps the port rows in a vector, with the port name as unique key, and serves the visible ones
 * to Qt views. Each change of rows or filter ends in Changed, which calls the owner's handler. The
 * model works on its own copy of the visible rows, so it shows a change only after Reload.
 */
#include "comm/ports/port_table.h"

#include <algorithm>

#include "foundation/exceptions.h"

namespace tavrilon {

// The pointer leads into rows_, so don't keep it across an Append, which may move the rows.
const TPortRow* TPortTable::Find(const std::string& portName) const {
  auto it = std::find_if(rows_.begin(), rows_.end(), [&](const TPortRow& r) { return r.PortName == portName; });
  return it == rows_.end() ? nullptr : &*it;
}

size_t TPortTable::Append(TPortRow row) {
  // Checked before anything changes: a second "COM3" throws and leaves the table and its listener
  // untouched.
  if (Find(row.PortName)) throw Exception("Key violation: " + row.PortName);
  rows_.push_back(std::move(row));
  Changed();
  return rows_.size() - 1;
}

void TPortTable::Update(const TPortRow& row) {
  auto it = std::find_if(rows_.begin(), rows_.end(), [&](const TPortRow& r) { return r.PortName == row.PortName; });
  if (it == rows_.end()) throw Exception("Record not found: " + row.PortName);
  *it = row;
  Changed();
}

// The test for an empty filter_ comes before the call, because calling an empty std::function
// throws.
bool TPortTable::IsVisible(const TPortRow& row) const { return !filtered_ || !filter_ || filter_(row); }

std::vector<const TPortRow*> TPortTable::Visible() const {
  std::vector<const TPortRow*> out;
  for (const auto& r : rows_)
    if (IsVisible(r)) out.push_back(&r);
  return out;
}

void TPortTable::SetFilter(Filter filter) {
  filter_ = std::move(filter);
  Changed();
}

void TPortTable::SetFiltered(bool on) {
  if (filtered_ == on) return;
  filtered_ = on;
  Changed();
}

void TPortTable::Changed() {
  if (onChange_) onChange_();
}

TPortTableModel::TPortTableModel(TPortTable& table, QObject* parent) : QAbstractTableModel(parent), table_(table) {
  Reload();
}

// A valid parent means a cell, and cells of a flat table have no children.
int TPortTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TPortTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant TPortTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  const TPortRow& r = rows_[index.row()];
  auto text = [](const std::string& s) { return QString::fromStdString(s); };
  // A missing id gives an invalid QVariant, so views can tell it from an id of 0.
  auto id = [](const std::optional<int>& v) { return v ? QVariant(*v) : QVariant(); };
  switch (index.column()) {
    case PortName: return text(r.PortName);
    case FriendlyName: return text(r.FriendlyName);
    case DeviceName: return text(r.DeviceName);
    case Description: return text(r.Description);
    case Present: return r.Present;
    case Busy: return r.Busy;
    case ImageIndex: return r.ImageIndex;
    case HardwareID: return text(r.HardwareID);
    case VID: return id(r.VID);
    case PID: return id(r.PID);
    case State: return static_cast<int>(r.State);
    default: return {};
  }
}

QVariant TPortTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Indexed by Column, so the order must match that enum.
  static const char* const names[] = {"PortName", "FriendlyName", "DeviceName", "Description", "Present", "Busy",
                                      "ImageIndex", "HardwareID", "VID", "PID", "State"};
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount) return {};
  return QString::fromLatin1(names[section]);
}

// The reset calls must enclose the exchange of rows, so that views drop their old indexes.
void TPortTableModel::Reload() {
  beginResetModel();
  rows_.clear();
  for (const TPortRow* r : table_.Visible()) rows_.push_back(*r);
  endResetModel();
}

}  // namespace tavrilon
