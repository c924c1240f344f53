/*
 * Finds the entries with the lowest and highest temperature, humidity and pressure, then turns
 * each into text, number, time and sensor. As the two steps are separate, found entries can be
 * formatted again after a unit change without another walk through the recording.
 */
#include "views/graph/max_page_extremes.h"

#include <charconv>

#include "foundation/user_locale.h"

namespace tavrilon {
namespace {

// Reads "." as the decimal point in any locale. All text after leading spaces must belong to the
// number, so "12.5" passes while "12.5 x" and an empty text fail.
bool ParseCNumber(const std::string& text, double& value) {
  const char* end = text.data() + text.size();
  const char* b = text.data();
  while (b < end && *b == ' ') ++b;
  const auto r = std::from_chars(b, end, value);
  return r.ec == std::errc() && r.ptr == end;
}

TEntry Find(TTRDataDB& db, TValidTypes kind, bool max) {
  // Plain values (not absolute), no range.
  const TEntryCompare compare;
  return max ? db.FindMax(DS(kind), &compare) : db.FindMin(DS(kind), &compare);
}

// An entry whose text reads in neither number format still has found set, so parsed must be
// checked before value is used.
TExtremeValue Extreme(const TEntry& e) {
  TExtremeValue v;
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

TMaxPageEntries FindMaxPageEntries(TTRDataDB& db) {
  TMaxPageEntries m;
  m.tempMin = Find(db, TValidTypes::dsTEMP, false);
  m.tempMax = Find(db, TValidTypes::dsTEMP, true);
  m.rhMin = Find(db, TValidTypes::dsMOIST, false);
  m.rhMax = Find(db, TValidTypes::dsMOIST, true);
  m.pressureMin = Find(db, TValidTypes::dsPRESSURE, false);
  m.pressureMax = Find(db, TValidTypes::dsPRESSURE, true);
  return m;
}

TMaxPageExtremes MaxPageExtremesOf(const TMaxPageEntries& e) {
  TMaxPageExtremes m;
  m.tempMin = Extreme(e.tempMin);
  m.tempMax = Extreme(e.tempMax);
  m.rhMin = Extreme(e.rhMin);
  m.rhMax = Extreme(e.rhMax);
  m.pressureMin = Extreme(e.pressureMin);
  m.pressureMax = Extreme(e.pressureMax);
  return m;
}

TMaxPageExtremes ComputeMaxPageExtremes(TTRDataDB& db) { return MaxPageExtremesOf(FindMaxPageEntries(db)); }

}  // namespace tavrilon
