/*
 * Keeps the schedule conditions of a parameter set in the order they were added and renders them
 * as text. Access by index goes through Item, so GetGgv and MakeCopy share its range check and its
 * EListError. GetString needs no list and works on a single condition.
 */
#include "datamodel/params/ggv_conds.h"

#include <utility>

#include "datamodel/data_set.h"
#include "datamodel/value.h"
#include "foundation/date_time.h"
#include "foundation/format.h"

namespace tavrilon {

void Tggv_conds::Add(const ggv_V1& g) {
  Tggv c;
  c.ggv_version = 1;
  c.ggv1 = g;
  conds_.push_back(c);
}

Tggv& Tggv_conds::Item(int idx) {
  if (idx < 0 || idx >= Count()) throw EListError(Fmt("List index out of bounds (%d)", idx));
  return conds_[static_cast<size_t>(idx)];
}

// The cast lets both overloads share one range check; the called one changes nothing itself.
const Tggv& Tggv_conds::Item(int idx) const { return const_cast<Tggv_conds*>(this)->Item(idx); }

const ggv_V1& Tggv_conds::GetGgv(int idx) const {
  const Tggv& c = Item(idx);
  if (c.ggv_version != 1) throw EAssertionFailed("wrong ggv version");
  return c.ggv1;
}

Tggv Tggv_conds::MakeCopy(int idx) const { return Item(idx); }

std::string Tggv_conds::GetString(const Tggv& g) {
  if (g.ggv_version != 1) return {};
  // Bit 0x01 makes the time a number of seconds; without it a positive time is a DOS date and zero
  // or less never ends. Flags 0x20081 with time 30 give "DONE: 30s, 0s 0s [GSM_int]" when both
  // window fields are zero.
  const int32_t flags = g.ggv1.flags();
  const int32_t time = g.ggv1.time();
  std::string timePart = (flags & 0x80) ? "DONE: " : "";
  if (flags & 0x01)
    timePart += Fmt("%ds", time);
  else if (time > 0)
    timePart += DateTimeText(DosDateTimeToDateTime(static_cast<uint32_t>(time)));
  else
    timePart += "Infinity";

  static const std::pair<int32_t, const char*> kNames[] = {
      {0x00002, "GPS_req"}, {0x00100, "Acc"},    {0x00200, "Temp"},    {0x00400, "Rh"},
      {0x00800, "Angle"},   {0x01000, "Ext_sw"}, {0x10000, "GSM_on"},  {0x20000, "GSM_int"},
      {0x40000, "GPS_on"},  {0x80000, "GSM_NewData"}};
  std::string list;
  for (const auto& [bit, name] : kNames) {
    if (!(flags & bit)) continue;
    if (!list.empty()) list += ",";
    list += name;
  }
  if (flags & 0x20000)
    return Fmt("%s, %ds %ds [%s]", timePart, g.ggv1.win_intervall(), g.ggv1.win_time(), list);
  return Fmt("%s, [%s]", timePart, list);
}

}  // namespace tavrilon
