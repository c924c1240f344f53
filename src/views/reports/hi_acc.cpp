/*
 * Ranks acceleration events by their dominant axis and keeps the ten highest in order. The
 * constructor settles that axis once, in HiFlg; IsHigher then compares two events by the value and
 * duration HiFlg points to, and Add relies on IsHigher both to admit an event and to place it.
 */
#include "views/reports/hi_acc.h"

#include <cmath>
#include <utility>

namespace tavrilon {

namespace {
// `b` beats `a` on the absolute value, then on the duration.
bool Beats(double b, int bms, double a, int ams) {
  const double fa = std::fabs(a), fb = std::fabs(b);
  return fb > fa || (fb == fa && bms > ams);
}
}  // namespace

THiAcc::THiAcc(TDateTime timeStamp, double x, double y, double z, int xms, int yms, int zms, uint8_t exBits,
               uint8_t visBits)
    : TimeStamp(timeStamp), X(x), Y(y), Z(z), Xms(xms), Yms(yms), Zms(zms), ExcludedAxis(exBits),
      VisValues(visBits) {
  const bool cx = Shows(1), cy = Shows(2), cz = Shows(4);
  HiFlg = cx ? 1 : cy ? 2 : cz ? 4 : 0;
  // A full tie keeps the earlier axis, as Beats is strict. With X 2.0 g, Y -3.0 g for 5 ms and Z
  // 3.0 g for 8 ms, Y takes over from X here, and Z then wins on duration.
  if (HiFlg == 1 && cy && Beats(Y, Yms, X, Xms)) HiFlg = 2;
  if (HiFlg == 1 && cz && Beats(Z, Zms, X, Xms)) HiFlg = 4;
  if (HiFlg == 2 && cz && Beats(Z, Zms, Y, Yms)) HiFlg = 4;
}

void THiAcc::GetFlaggedValues(double& acc, int& ms) const {
  switch (HiFlg) {
    case 1: acc = X, ms = Xms; break;
    case 2: acc = Y, ms = Yms; break;
    case 4: acc = Z, ms = Zms; break;
    default: break;
  }
}

bool THiAcc::IsHigher(const THiAcc& other) const {
  // Tested before this event's own flag, so of two events without a dominant axis neither ranks
  // above the other.
  if (other.VisValues == 0 || other.HiFlg == 0) return false;
  if (HiFlg == 0) return true;
  double a = 0, b = 0;
  int am = 0, bm = 0;
  GetFlaggedValues(a, am);
  other.GetFlaggedValues(b, bm);
  return Beats(b, bm, a, am);
}

int THiAccList::Add(const THiAcc& e) {
  if (Count() < kCapacity) {
    items_.push_back(e);
  } else {
    // The last item is the lowest, so one comparison decides; an event equal to the tenth is
    // turned away.
    if (!items_.back().IsHigher(e)) return -1;
    items_.back() = e;
  }
  // The rest is in order: the new event moves up past every event it ranks
  // above, so that equal events keep their order of arrival.
  for (size_t k = items_.size() - 1; k > 0 && items_[k - 1].IsHigher(items_[k]); --k)
    std::swap(items_[k - 1], items_[k]);
  return Count();
}

int THiAccList::Add(TDateTime timeStamp, double x, double y, double z, int xms, int yms, int zms, uint8_t exBits,
                    uint8_t visBits) {
  return Add(THiAcc(timeStamp, x, y, z, xms, yms, zms, exBits, visBits));
}

const THiAcc* THiAccList::GetItem(int idx) const {
  // The pointer leads into the vector, so use it before the next Add or Clear.
  return idx >= 0 && idx < Count() ? &items_[static_cast<size_t>(idx)] : nullptr;
}

}  // namespace tavrilon
