/*
 * Serves the scheduled periods to a table view as display text. The rows are pulled through the
 * Periods callback at each request and only the translated headers are stored here, so whoever
 * changes the collection must call Reset for the view to notice.
 */
#include "app/params/ggv_table_model.h"

#include "app/params/param_frame_logic.h"

namespace tavrilon {

void TGGVTableModel::Reset() {
  beginResetModel();
  endResetModel();
}

void TGGVTableModel::Retranslate() {
  // The headers are empty until the first call, and headerData then returns nothing.
  headers_ = {tr("Begin Date"), tr("End Date"), tr("GSM On"), tr("GPS"), tr("Alarms")};
  emit headerDataChanged(Qt::Horizontal, 0, 4);
}

int TGGVTableModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || !Periods) return 0;
  const TGGVCollection* p = Periods();
  return p ? p->Count() : 0;
}

int TGGVTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 5; }

QVariant TGGVTableModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || !Periods) return {};
  const TGGVCollection* p = Periods();
  // The collection can shrink before Reset runs, so the row is checked against the present count.
  if (!p || index.row() >= p->Count()) return {};
  const TGGVRowTexts r = FillGGVListItem(*p->Item(index.row()), GPSTicked && GPSTicked());
  const std::string* cols[] = {&r.begin, &r.end, &r.gsmOn, &r.gps, &r.alarms};
  return QString::fromStdString(*cols[index.column()]);
}

QVariant TGGVTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= headers_.size()) return {};
  return headers_.at(section);
}

}  // namespace tavrilon
