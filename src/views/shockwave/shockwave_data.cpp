/*
 * Takes the shock wave with a given time stamp out of a parsed recording and turns it into chart
 * series, an axis range and CSV text. ExtractShockwave finds the sample block, then converts each
 * wanted axis to G or keeps its raw counts, tracking the extremes as it goes. ShockwaveCsv works
 * from the finished TShockwave alone, so an export needs no access to the recording.
 */
#include "views/shockwave/shockwave_data.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>

#include "datamodel/data_block_header.h"
#include "datamodel/dbg_rem_values.h"
#include "datamodel/par_values.h"
#include "foundation/bytes.h"
#include "foundation/config/user_file.h"

namespace tavrilon {
namespace {

constexpr TDataItemType kAxisItems[3] = {PAR_AccParX, PAR_AccParY, PAR_AccParZ};

int16_t SampleOf(const TACDValue& v, int axis) { return axis == 0 ? v.X : axis == 1 ? v.Y : v.Z; }

// counts x k1 / 1000, rounded half to even and kept inside 16 bits.
int16_t CalibratedCounts(int16_t sample, int16_t k1) {
  // Clamped while still a double, since converting an out-of-range double to int16_t is undefined.
  // With k1 = 500 a sample of 5 gives 2.5 and so 2; with k1 = 1200 a sample of 30000 gives 36000
  // and so 32767.
  const double v = std::nearbyint(static_cast<double>(sample) * k1 / 1000.0);
  return static_cast<int16_t>(std::clamp(v, double(std::numeric_limits<int16_t>::min()),
                                         double(std::numeric_limits<int16_t>::max())));
}

std::shared_ptr<TDBG_ACDValue> FindWave(TDataSet& data, TDateTime stamp) {
  if (data.Count() < 2) return nullptr;
  for (TDataSet::TReader r(data, 1); !r.AtEnd(); r.Next()) {
    if (r.Type() != DBG_ACD || r.Timestamp() != stamp) continue;
    // An item that matches but does not yield a TDBG_ACDValue is passed over, and the search goes
    // on.
    if (auto wave = r.Item().ValueAsInterface<TDBG_ACDValue>()) return wave;
  }
  return nullptr;
}

}  // namespace

int TShockwave::SampleCount() const {
  size_t n = 0;
  for (const auto& s : series) n = std::max(n, s.size());
  return static_cast<int>(n);
}

TShockwave ExtractShockwave(TDataSet& data, TDateTime stamp, std::array<bool, 3> active) {
  TShockwave wave;
  wave.active = active;
  const int32_t arf = MaxGToArf(data.FindDataItemValueDefAs<double>(PAR_MaxG, 10.0));
  const auto samples = FindWave(data, stamp);
  if (!samples) return wave;
  wave.found = true;

  // Without a block version the default of -1 keeps all series in raw counts.
  const int32_t version = data.FindDataItemValueDefAs<int32_t>(DAT_BlockVersion, -1);
  std::array<std::shared_ptr<TPAR_AccParValue>, 3> axes;
  for (int a = 0; a < 3; ++a) data.FindDataItemValue(kAxisItems[a], axes[a]);

  float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
  for (int a = 0; a < 3; ++a) {
    if (!active[a]) continue;
    auto& out = wave.series[a];
    out.reserve(samples->Values().size());
    for (const TACDValue& s : samples->Values()) {
      const int16_t raw = SampleOf(s, a);
      // Decided per axis, so one wave can hold G for X and raw counts for Y when only X has its
      // axis record.
      const float v = version >= 0 && axes[a]
                          ? AccCountsToG(version, arf, CalibratedCounts(raw, axes[a]->Value().acc_k1))
                          : static_cast<float>(raw);
      out.push_back(v);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  }
  // False when no value was read, as lo then still lies above hi; both axis limits stay 0. Values
  // from -3 to 5 give -5 to 5, and values from -7 to 5 give -7 to 7.
  if (lo <= hi) {
    // Symmetric about 0, holding every value.
    wave.axisMax = std::max(-static_cast<double>(lo), static_cast<double>(hi));
    wave.axisMin = std::min(-wave.axisMax, static_cast<double>(lo));
  }
  return wave;
}

std::string ShockwaveCsv(const TShockwave& wave) {
  std::string out;
  const auto field = [&out](bool& first) {
    if (!first) out += ';';
    first = false;
  };
  bool first = true;
  for (int a = 0; a < 3; ++a)
    if (wave.active[a]) field(first), out += TShockwave::kTitles[a];
  out += "\r\n";
  const int n = wave.SampleCount();
  for (int k = 0; k < n; ++k) {
    first = true;
    for (int a = 0; a < 3; ++a) {
      if (!wave.active[a]) continue;
      field(first);
      const auto& s = wave.series[a];
      // The separator is already written, so a series that ends early leaves an empty field and
      // later columns stay under their titles.
      if (k >= static_cast<int>(s.size())) continue;
      char buf[32];
      // to_chars ignores the locale, which keeps the decimal point a "." and apart from the ";"
      // separator. It writes the shortest text that reads back as the same float.
      const auto res = std::to_chars(buf, buf + sizeof buf, s[static_cast<size_t>(k)]);
      out.append(buf, res.ptr);
    }
    out += "\r\n";
  }
  return out;
}

void ExportShockwave(const std::string& fileName, const TShockwave& wave) {
  SaveUserFile(fileName, ToBytes(ShockwaveCsv(wave)));
}

}  // namespace tavrilon
