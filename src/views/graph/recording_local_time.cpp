/*
 * Rewrites a recording's UTC times as local times in place, so a second run would convert them
 * again; stamps of 0 or less stay as they are, and one converter serves both samples and rows.
 */
#include "views/graph/recording_local_time.h"

#include "datamodel/dbg_rem_values.h"
#include "foundation/local_time.h"

namespace tavrilon {

void ConvertRecordingToLocalTime(TTRDataDB& db) {
  TUtcToLocalConverter toLocal;
  if (IDataInterface data = db.Data()) {
    for (int i = 1; i < data->Count(); ++i) {
      TDataItem item = data->GetItem(i);
      if (item.GetItemType() != DBG_ACD) continue;
      if (auto v = item.ValueAsInterface<TDBG_ACDValue>(); v && v->GetTimestamp() > 0)
        v->SetTimestamp(toLocal(v->GetTimestamp()));
    }
  }
  TEntryStore& rows = db.Rows();
  for (int r = 0; r < rows.RowCount(); ++r)
    if (rows.Time(r) > 0) rows.SetTime(r, toLocal(rows.Time(r)));
}

}  // namespace tavrilon
