// The table of communication ports: one row per port name, in the order the
// ports were found, and a filter that decides which rows are visible.  A plain
// in-memory table; TPortTableModel shows its visible rows to Qt views.
#pragma once

#include <QAbstractTableModel>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/serial/serial_port.h"

namespace tavrilon {

struct TPortRow {
  std::string PortName;
  std::string FriendlyName;
  std::string DeviceName;
  std::string Description;
  bool Present = false;
  bool Busy = false;
  int ImageIndex = 0;
  std::string HardwareID;
  std::optional<int> VID;  // empty when no USB vendor id was found
  std::optional<int> PID;
  TVESerialPortStatus State = TVESerialPortStatus::psAvailable;
};

class TPortTable {
 public:
  using Filter = std::function<bool(const TPortRow&)>;
  // Called after every change of the rows or of the filter.
  using ChangeHandler = std::function<void()>;

  // The row with that port name, or null.
  const TPortRow* Find(const std::string& portName) const;
  // Appends a row (its name must be new); returns its index.
  size_t Append(TPortRow row);
  // Replaces the row of the same port name.
  void Update(const TPortRow& row);

  const std::vector<TPortRow>& Rows() const { return rows_; }
  // The rows the filter lets through (all of them without a filter or while
  // filtering is off), in table order.
  std::vector<const TPortRow*> Visible() const;
  bool IsVisible(const TPortRow& row) const;

  void SetFilter(Filter filter);
  void SetFiltered(bool on);
  bool Filtered() const { return filtered_; }
  // Evaluates the filter again (after something it depends on changed).
  void Refilter() { Changed(); }

  void SetOnChange(ChangeHandler handler) { onChange_ = std::move(handler); }

 private:
  void Changed();

  std::vector<TPortRow> rows_;
  Filter filter_;
  bool filtered_ = true;
  ChangeHandler onChange_;
};

// The visible rows of a port table as a Qt table model, columns in field order.
class TPortTableModel : public QAbstractTableModel {
 public:
  enum Column { PortName, FriendlyName, DeviceName, Description, Present, Busy, ImageIndex, HardwareID, VID, PID,
                State, ColumnCount };

  explicit TPortTableModel(TPortTable& table, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // Re-reads the table (the owner calls it after every change).
  void Reload();

 private:
  TPortTable& table_;
  std::vector<TPortRow> rows_;
};

}  // namespace tavrilon
