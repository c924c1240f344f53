#include "views/graph/max_page_extremes.h"

#include <charconv>

#include "foundation/user_locale.h"

namespace tavrilon {
namespace {

bool ParseCNumber(const std::string& text, double& value) {
  const char* end = text.data() + text.size();
  const char* b = text.data();
  while (b < end && *b == ' ') ++b;
  const auto r = std::from_chars(b, end, value);
  return r.ec == std::errc() && r.ptr == end;
}

TExtremeValue Extreme(TTRDataDB& db, TValidTypes kind, bool max) {
  TExtremeValue v;
  // Plain values (not absolute), no range.
  const TEntryCompare compare;
  const TEntry e = max ? db.FindMax(DS(kind), &compare) : db.FindMin(DS(kind), &compare);
  if (!e) return v;
  v.found = true;
  v.entry = e;
  v.text = e.ToString(TEntryStringFormat::sfPlain);
  // Temperatures and humidities come in the user's format, pressures with ".".
  v.parsed = TryStrToFloatUser(v.text, v.value) || ParseCNumber(v.text, v.value);
  v.time = e.GetEntry().Time();
  v.sensor = e.SensorID();
  return v;
}

}  // namespace

TMaxPageExtremes ComputeMaxPageExtremes(TTRDataDB& db) {
  TMaxPageExtremes m;
  m.tempMin = Extreme(db, TValidTypes::dsTEMP, false);
  m.tempMax = Extreme(db, TValidTypes::dsTEMP, true);
  m.rhMin = Extreme(db, TValidTypes::dsMOIST, false);
  m.rhMax = Extreme(db, TValidTypes::dsMOIST, true);
  m.pressureMin = Extreme(db, TValidTypes::dsPRESSURE, false);
  m.pressureMax = Extreme(db, TValidTypes::dsPRESSURE, true);
  return m;
}

}  // namespace tavrilon
