/*
 * Keeps the six histogram limits as slider positions and derives every value and text from them. A
 * change of range therefore rescales all limits while the handles stay where they are. Typed,
 * stored and numeric input is converted to steps and ends in SetPosition, which holds a handle
 * against its neighbours.
 */
#include "views/reports/hist_limits.h"

#include <algorithm>
#include <cmath>

#include <QLocale>
#include <QString>

#include "foundation/format.h"
#include "foundation/user_locale.h"

namespace tavrilon {

namespace {
int Rnd(double v) { return static_cast<int>(std::nearbyint(v)); }
}  // namespace

THistLimits::THistLimits(double maxG) { SetMaxRange(Rnd(maxG * 100)); }

// At least 1, because the range is a divisor in the conversions to steps.
void THistLimits::SetMaxRange(int hundredths) { maxRange_ = std::max(1, hundredths); }

int THistLimits::Position(int index) const { return Valid(index) ? pos_[static_cast<size_t>(index - 1)] : 0; }

void THistLimits::SetPosition(int index, int p) {
  if (!Valid(index)) return;
  p = std::clamp(p, 0, kSteps);
  // With neighbours at 200 and 300, a request for 320 lands on 295 and one for 150 on 205; 299
  // stays, as it does not touch.
  if (index < kCount && p >= Position(index + 1)) p = Position(index + 1) - 5;
  if (index > 1 && Position(index - 1) >= p) p = Position(index - 1) + 5;
  pos_[static_cast<size_t>(index - 1)] = p;
}

// Position 250 in a range of 1000 gives 500 hundredths, or 5.00 g.
int THistLimits::Value(int index) const { return Rnd(static_cast<double>(Position(index)) * maxRange_ / kSteps); }

void THistLimits::SetValue(int index, int v) {
  if (!Valid(index)) return;
  v = std::clamp(v, 0, maxRange_);
  const int gap = Rnd(100.0 / maxRange_);
  if (index < kCount && Value(index + 1) < v) v = Value(index + 1) - gap;
  if (index > 1 && v < Value(index - 1)) v = Value(index - 1) + gap;
  SetPosition(index, Rnd(static_cast<double>(kSteps) / maxRange_ * v));
}

std::string THistLimits::StoredText(int index) const {
  return Fmt("%3.2f", static_cast<double>(maxRange_) / kSteps * Position(index) / 100);
}

std::string THistLimits::Text(int index) const { return LocalizeDecimalPoint(StoredText(index)); }

void THistLimits::ApplyG(int index, double g) {
  // Both clamps keep the result within int before Rnd casts it; a small range can multiply the
  // figure by up to 500. Callers have already rejected NaN.
  const double hundredths = std::clamp(std::nearbyint(g * 100), -1e9, 1e9);
  SetPosition(index, Rnd(std::clamp(static_cast<double>(kSteps) / maxRange_ * hundredths, -1e9, 1e9)));
}

bool THistLimits::ApplyTyped(int index, const std::string& text) {
  double g = 0;
  if (!TryStrToFloatUser(text, g) || !std::isfinite(g)) return false;
  ApplyG(index, g);
  return true;
}

void THistLimits::Reset() {
  const int fifth = Rnd(maxRange_ / 5.0);
  // Top down, since a new object has all handles at 0 and a lower one set first would be held back
  // by the handle above it.
  SetValue(6, maxRange_);
  SetValue(5, 4 * fifth);
  SetValue(4, 3 * fifth);
  SetValue(3, 2 * fifth);
  SetValue(2, fifth);
  SetValue(1, 0);
  for (int i = 1; i <= kCount; ++i) ApplyTyped(i, Text(i));
}

void THistLimits::Load(int maxRange, const std::array<std::string, kCount>& texts) {
  // Packs handles 1 to 5 at 5 to 25. A text that does not read as a number leaves its handle
  // there.
  for (int i = 1; i < kCount; ++i) pos_[static_cast<size_t>(i - 1)] = 5 * i;
  pos_[kCount - 1] = kSteps;
  SetMaxRange(maxRange);
  for (int i = kCount; i >= 1; --i) {
    const QString text = QString::fromStdString(texts[static_cast<size_t>(i - 1)]).trimmed();
    bool ok = false;
    // The "." reading comes first, so "4.00" means the same under any user locale.
    const double g = QLocale::c().toDouble(text, &ok);
    if (ok && std::isfinite(g)) ApplyG(i, g);
    else ApplyTyped(i, text.toStdString());
  }
}

std::array<int, THistLimits::kCount> THistLimits::Values() const {
  std::array<int, kCount> v{};
  for (int i = 1; i <= kCount; ++i) v[static_cast<size_t>(i - 1)] = Value(i);
  return v;
}

}  // namespace tavrilon
