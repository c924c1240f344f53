// The register's rows as a Qt table (the fields DeviceDetails, Type, Name,
// Last Seen, Serial Number, Features) and the view of it through the tab
// filter, sorted by any column.
#pragma once

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

#include "params/my_devices_register.h"

namespace tavrilon {

class TMyDevicesModel : public QAbstractTableModel, public IMyDevicesListener {
  Q_OBJECT

 public:
  enum Column { colDeviceDetails, colType, colName, colLastSeen, colSerialNumber, colFeatures, colCount };
  // The value a column sorts by.
  static constexpr int kSortRole = Qt::UserRole;

  explicit TMyDevicesModel(TMyDevicesRegister& reg, QObject* parent = nullptr);
  ~TMyDevicesModel() override;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // IMyDevicesListener
  void BeginReset() override { beginResetModel(); }
  void EndReset() override { endResetModel(); }
  void BeginInsertRow(int row) override { beginInsertRows({}, row, row); }
  void EndInsertRow() override { endInsertRows(); }
  void BeginRemoveRow(int row) override { beginRemoveRows({}, row, row); }
  void EndRemoveRow() override { endRemoveRows(); }
  void RowChanged(int row) override;
  void FilterChanged() override { emit filterChanged(); }
  void CurrentRowChanged(int row) override { emit currentRowRequested(row); }

 signals:
  void filterChanged();
  void currentRowRequested(int row);

 private:
  TMyDevicesRegister& reg_;
};

// Rows that pass the register's filter, sorted by the sort role.
class TMyDevicesProxy : public QSortFilterProxyModel {
  Q_OBJECT

 public:
  TMyDevicesProxy(TMyDevicesRegister& reg, QObject* parent = nullptr);
  // Applies a changed register filter.
  void Refilter() { invalidateFilter(); }

 protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

 private:
  TMyDevicesRegister& reg_;
};

}  // namespace tavrilon
