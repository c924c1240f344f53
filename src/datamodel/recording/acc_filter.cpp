/*
 * Holds acceleration and duration limits per axis, converts them to and from the user's text, and
 * tests measured values against them. Accelerations are kept in hundredths of a G, so 250 means
 * 2.5 G. Text that cannot be read leaves the old limit in place. A list keeps such filters under
 * names and copies their values to or from another list of equal length.
 */
#include "datamodel/recording/acc_filter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QString>

#include <cmath>
#include <cstdlib>

#include "foundation/format.h"

namespace tavrilon {
namespace {

// With a decimal comma in the current locale, "12.5" becomes "12,5", the form ParseHundredths
// reads back.
std::string LocalDecimal(std::string s) {
  QString point = QLocale().decimalPoint();
  if (point != ".") {
    auto at = s.find('.');
    if (at != std::string::npos) s.replace(at, 1, point.toStdString());
  }
  return s;
}

bool ParseHundredths(const std::string& text, int16_t& out) {
  bool ok = false;
  double v = QLocale().toDouble(QString::fromStdString(text).trimmed(), &ok);
  if (!ok || !std::isfinite(v)) return false;
  // Digits past the second decimal are cut off, not rounded: "12.345" gives 1234.
  double scaled = std::trunc(v * 100.0);
  // Converting a double outside the int64 range is undefined, so such values are refused before
  // the cast.
  if (std::fabs(scaled) >= 9.2e18) return false;
  out = static_cast<int16_t>(static_cast<uint16_t>(static_cast<int64_t>(scaled) & 0xFFFF));
  return true;
}

bool ParseInteger(const std::string& text, int16_t& out) {
  bool ok = false;
  // Whole numbers only; "12.5" fails and the caller keeps its old value.
  qlonglong v = QString::fromStdString(text).trimmed().toLongLong(&ok);
  if (!ok) return false;
  out = static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFF));
  return true;
}

}  // namespace

void TAccFilter::DefaultValues() {
  for (int i = 0; i < 3; ++i) {
    // 50 G at most, with no lower limit and no minimum duration.
    max_[i] = 5000;
    min_[i] = 0;
    ms_[i] = 0;
  }
}

std::string TAccFilter::MaxStr(TAccAxis a) const { return LocalDecimal(FloatToStr(Max(a) / 100.0)); }
std::string TAccFilter::MinStr(TAccAxis a) const { return LocalDecimal(FloatToStr(Min(a) / 100.0)); }
std::string TAccFilter::MsStr(TAccAxis a) const { return std::to_string(Ms(a)); }

void TAccFilter::SetMax(TAccAxis a, const std::string& text) {
  int16_t v;
  if (ParseHundredths(text, v)) max_[Index(a)] = v;
}

void TAccFilter::SetMin(TAccAxis a, const std::string& text) {
  int16_t v;
  if (ParseHundredths(text, v)) min_[Index(a)] = v;
}

void TAccFilter::SetMs(TAccAxis a, const std::string& text) {
  int16_t v;
  if (ParseInteger(text, v)) ms_[Index(a)] = v;
}

void TAccFilter::SetValues(int16_t xmax, int16_t xmin, int16_t xMs, int16_t ymax, int16_t ymin, int16_t yMs,
                           int16_t zmax, int16_t zmin, int16_t zMs) {
  max_[0] = xmax, min_[0] = xmin, ms_[0] = xMs;
  max_[1] = ymax, min_[1] = ymin, ms_[1] = yMs;
  max_[2] = zmax, min_[2] = zmin, ms_[2] = zMs;
}

bool TAccFilter::Passes(TAccAxis a, int value, int durationMs, int arf) const {
  // arf is the number of raw units per G; the fallback also keeps the comparison meaningful for
  // zero or negative input.
  if (arf <= 0) arf = 100;
  // |value| / arf G compared with bounds / 100 G, without rounding.
  int64_t v100 = std::llabs(static_cast<int64_t>(value)) * 100;
  return static_cast<int64_t>(Min(a)) * arf <= v100 && v100 <= static_cast<int64_t>(Max(a)) * arf &&
         durationMs >= Ms(a);
}

TAccFilterList::TAccFilterList(int initCount) {
  // Names run from A to Z and then repeat; a lookup by name finds the first match.
  for (int i = 0; i < initCount; ++i) Add(std::string(1, static_cast<char>('A' + i % 26)));
}

void TAccFilterList::Add(const std::string& name, const TAccFilter& f) { items_.emplace_back(name, f); }

void TAccFilterList::Clear() {
  items_.clear();
  idx_ = -1;
}

TAccFilter& TAccFilterList::GetFilter(int idx) {
  // An index out of range yields default_, whereas an unknown name yields a null pointer.
  if (idx < 0 || idx >= Count()) return default_;
  return items_[static_cast<size_t>(idx)].second;
}

TAccFilter* TAccFilterList::GetFilter(const std::string& name) {
  for (auto& [n, f] : items_)
    if (n == name) return &f;
  return nullptr;
}

void TAccFilterList::SetFilter(const std::string& name, const TAccFilter& values) {
  if (TAccFilter* f = GetFilter(name)) f->SetValues(values);
}

void TAccFilterList::GetFilters(TAccFilterList& list) const {
  // Filters are matched by position, so lists of different length are left alone. Names are not
  // copied.
  if (list.Count() != Count()) return;
  for (size_t i = 0; i < items_.size(); ++i) list.items_[i].second = items_[i].second;
}

void TAccFilterList::SetFilters(const TAccFilterList& list) {
  if (list.Count() != Count()) return;
  for (size_t i = 0; i < items_.size(); ++i) items_[i].second = list.items_[i].second;
}

void TAccFilterList::SetMarkerIcon(const std::string& value) {
  // The name is kept even if no such file lies beside the program; only the icon address is then
  // emptied.
  markerIconName_ = value;
  QString folder = QCoreApplication::applicationDirPath() + "/";
  QString path = folder + QString::fromStdString(value);
  if (!value.empty() && QFileInfo(path).isFile())
    markerIcon_ = QString("File://" + path).replace(QChar(0x5C), QChar(0x2F)).toStdString();
  else
    markerIcon_.clear();
}

}  // namespace tavrilon
