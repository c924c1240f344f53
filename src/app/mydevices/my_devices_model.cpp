/*
 * Presents the register as a flat Qt table without storing rows of its own. The register reports
 * its changes through the listener interface, which the model turns into Qt's begin/end calls and
 * signals. Each begin call must come before the rows change and its end call after, or attached
 * views lose track. The proxy asks the register itself whether a row passes the filter.
 */
#include "app/mydevices/my_devices_model.h"

#include "foundation/user_locale.h"

namespace tavrilon {

TMyDevicesModel::TMyDevicesModel(TMyDevicesRegister& reg, QObject* parent) : QAbstractTableModel(parent), reg_(reg) {
  reg_.SetListener(this);
}

// The register must outlive the model, which detaches here so that no later change is reported to
// a destroyed listener.
TMyDevicesModel::~TMyDevicesModel() { reg_.SetListener(nullptr); }

// A valid parent means a cell, and cells in a flat table have no children.
int TMyDevicesModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : reg_.RowCount(); }

int TMyDevicesModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : colCount; }

QVariant TMyDevicesModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= reg_.RowCount()) return {};
  if (role != Qt::DisplayRole && role != kSortRole && role != Qt::ToolTipRole) return {};
  const TMyDeviceRow& r = reg_.Row(index.row());
  const bool sort = role == kSortRole;
  switch (index.column()) {
    case colDeviceDetails:
      return r.deviceDetails;
    case colType:
      return QString::fromStdString(r.type);
    case colName:
      // Lower case makes the sort ignore case; otherwise "Zeta" would come before "alpha".
      return sort ? QVariant(QString::fromStdString(r.name).toLower()) : QString::fromStdString(r.name);
    case colLastSeen:
      // Sorting uses the raw number, as formatted dates would sort as text; 0 is shown as an empty
      // cell.
      if (sort) return r.lastSeen;
      return r.lastSeen == 0 ? QString() : QString::fromStdString(DateTimeToStr(r.lastSeen));
    case colSerialNumber:
      return r.serialNumber;
    case colFeatures:
      return QString::fromStdString(r.features);
    default:
      return {};
  }
}

QVariant TMyDevicesModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  // The titles follow the order of the Column enum.
  static const char* const titles[] = {QT_TR_NOOP("DeviceDetails"), QT_TR_NOOP("Type"),
                                       QT_TR_NOOP("Name "),         QT_TR_NOOP("Last Seen "),
                                       QT_TR_NOOP("Serial Number "), QT_TR_NOOP("Features ")};
  return (section >= 0 && section < colCount) ? tr(titles[section]) : QVariant();
}

// Reporting the whole row lets the proxy sort and filter it again.
void TMyDevicesModel::RowChanged(int row) { emit dataChanged(index(row, 0), index(row, colCount - 1)); }

TMyDevicesProxy::TMyDevicesProxy(TMyDevicesRegister& reg, QObject* parent)
    : QSortFilterProxyModel(parent), reg_(reg) {
  setSortRole(TMyDevicesModel::kSortRole);
  setDynamicSortFilter(true);
}

bool TMyDevicesProxy::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
  return sourceRow < reg_.RowCount() && reg_.PassesFilter(sourceRow);
}

}  // namespace tavrilon
