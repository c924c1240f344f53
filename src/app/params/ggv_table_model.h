// The rows of the scheduled periods: one per period, five columns.
#pragma once

#include <QAbstractTableModel>
#include <functional>

#include "params/ggv_item.h"

namespace tavrilon {

class TGGVTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit TGGVTableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  // The periods shown and whether the GPS box is ticked (for the "GPS" column).
  std::function<const TGGVCollection*()> Periods;
  std::function<bool()> GPSTicked;

  // Re-reads the number of periods and repaints every row.
  void Reset();
  void Retranslate();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  QStringList headers_;
};

}  // namespace tavrilon
