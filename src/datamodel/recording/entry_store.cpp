/*
 * Keeps rows and their values in step while a recording loads, and answers lookups on them. NewRow
 * opens a slot behind the accepted rows, AddValue fills it, and AcceptPending or DiscardPending
 * decides its fate; accepted_ is the border all of them share. Calls that name a kind at run time
 * are sent to the matching typed chain through a switch. TimeIndex builds its sorted row lists on
 * demand and drops them once accepted_ or timeIndexRows_ shows a change.
 */
#include "datamodel/recording/entry_store.h"

#include "foundation/exceptions.h"
#include "foundation/format.h"

namespace tavrilon {

// Calls f with the chain of kind k. As the chains differ in record type, f must be generic, and
// decltype(auto) lets Sub pass a reference out.
template <typename F>
decltype(auto) TEntryStore::WithChain(TValidTypes k, F&& f) {
  switch (k) {
    case TValidTypes::dsACC: return f(acc_);
    case TValidTypes::dsTEMP: return f(temp_);
    case TValidTypes::dsMOIST: return f(moist_);
    case TValidTypes::dsEXTRA: return f(extra_);
    case TValidTypes::dsANGLE: return f(angle_);
    case TValidTypes::dsBITS: return f(bits_);
    case TValidTypes::dsPRESSURE: return f(pressure_);
    default: throw EAssertionFailed(Fmt("no values of kind %d", static_cast<int>(k)));
  }
}

template <typename F>
decltype(auto) TEntryStore::WithChain(TValidTypes k, F&& f) const {
  return const_cast<TEntryStore*>(this)->WithChain(k, std::forward<F>(f));
}

bool TEntryStore::HasChain(TValidTypes k) {
  switch (k) {
    case TValidTypes::dsACC:
    case TValidTypes::dsTEMP:
    case TValidTypes::dsMOIST:
    case TValidTypes::dsEXTRA:
    case TValidTypes::dsANGLE:
    case TValidTypes::dsBITS:
    case TValidTypes::dsPRESSURE:
      return true;
    default:
      return false;
  }
}

int TEntryStore::NewRow(TDateTime t) {
  // The slot after the accepted rows can hold one pending row, so a leftover goes first.
  if (HasPending()) DiscardPending();
  times_.push_back(t);
  valid_.push_back(0);
  maxDoubles_.push_back(0);
  return SlotCount() - 1;
}

// Counts up to 254 fit the byte. A count of 300 stores 255 there as a marker and 300 in
// manyDoubles_, where MaxDoubles looks it up.
void TEntryStore::SetMaxDoubles(int row, int32_t v) {
  if (v < kManyDoubles) {
    maxDoubles_[static_cast<size_t>(row)] = static_cast<uint8_t>(v);
  } else {
    maxDoubles_[static_cast<size_t>(row)] = kManyDoubles;
    manyDoubles_[row] = v;
  }
}

void TEntryStore::AcceptPending() {
  if (!HasPending()) return;
  // Only the border moves; TimeIndex notices the new count and rebuilds.
  ++accepted_;
}

void TEntryStore::DiscardPending() {
  if (!HasPending()) return;
  // The pending row's number equals accepted_, and chains are ordered by row, so cutting from
  // there leaves accepted values alone.
  const int row = accepted_;
  acc_.TruncateFromRow(row);
  temp_.TruncateFromRow(row);
  moist_.TruncateFromRow(row);
  pressure_.TruncateFromRow(row);
  angle_.TruncateFromRow(row);
  bits_.TruncateFromRow(row);
  extra_.TruncateFromRow(row);
  manyDoubles_.erase(manyDoubles_.lower_bound(row), manyDoubles_.end());
  while (SlotCount() > accepted_) {
    times_.pop_back();
    valid_.pop_back();
    maxDoubles_.pop_back();
  }
}

void TEntryStore::Clear() {
  times_.clear();
  valid_.clear();
  maxDoubles_.clear();
  manyDoubles_.clear();
  accepted_ = 0;
  acc_.Clear();
  temp_.Clear();
  moist_.Clear();
  pressure_.Clear();
  angle_.Clear();
  bits_.Clear();
  extra_.Clear();
  timeIndexRows_ = -1;
  timeIndex_.clear();
}

int TEntryStore::AddValue(TValidTypes k, int row) {
  switch (k) {
    case TValidTypes::dsACC: return AddValueOf<TValidTypes::dsACC>(row);
    case TValidTypes::dsTEMP: return AddValueOf<TValidTypes::dsTEMP>(row);
    case TValidTypes::dsMOIST: return AddValueOf<TValidTypes::dsMOIST>(row);
    case TValidTypes::dsEXTRA: return AddValueOf<TValidTypes::dsEXTRA>(row);
    case TValidTypes::dsANGLE: return AddValueOf<TValidTypes::dsANGLE>(row);
    case TValidTypes::dsBITS: return AddValueOf<TValidTypes::dsBITS>(row);
    case TValidTypes::dsPRESSURE: return AddValueOf<TValidTypes::dsPRESSURE>(row);
    default: throw EAssertionFailed(Fmt("no values of kind %d", static_cast<int>(k)));
  }
}

int TEntryStore::First(TValidTypes k, int row) const {
  // The row's kind bit answers most misses without a search in the chain.
  if (!HasChain(k) || !(Valid(row) & DS(k))) return -1;
  return WithChain(k, [&](const auto& chain) { return chain.First(row); });
}

int TEntryStore::ChainCount(TValidTypes k) const {
  if (!HasChain(k)) return 0;
  return WithChain(k, [](const auto& chain) { return chain.Count(); });
}

TSubRec& TEntryStore::Sub(TValidTypes k, int i) {
  return WithChain(k, [&](auto& chain) -> TSubRec& { return chain[i]; });
}

const TSubRec& TEntryStore::Sub(TValidTypes k, int i) const {
  return const_cast<TEntryStore*>(this)->Sub(k, i);
}

const std::vector<int32_t>& TEntryStore::TimeIndex(TDEVset ds) const {
  // Pending rows are not indexed, so only a change of accepted_, or the -1 set by a changed time
  // or kind, empties the cache.
  if (timeIndexRows_ != accepted_) {
    timeIndex_.clear();
    timeIndexRows_ = accepted_;
  }
  auto found = timeIndex_.find(ds);
  if (found != timeIndex_.end()) return found->second;
  std::vector<int32_t>& ix = timeIndex_[ds];
  bool sorted = true;
  for (int r = 0; r < accepted_; ++r) {
    if ((Valid(r) & ds) != ds) continue;
    // Sorting is needed only if some time steps back; the stable sort then keeps equal times in
    // row order.
    if (!ix.empty() && Time(ix.back()) > Time(r)) sorted = false;
    ix.push_back(r);
  }
  if (!sorted)
    std::stable_sort(ix.begin(), ix.end(), [this](int32_t a, int32_t b) { return Time(a) < Time(b); });
  ix.shrink_to_fit();
  return ix;
}

size_t TEntryStore::MemoryBytes() const {
  return times_.MemoryBytes() + valid_.MemoryBytes() + maxDoubles_.MemoryBytes() + acc_.MemoryBytes() +
         temp_.MemoryBytes() + moist_.MemoryBytes() + pressure_.MemoryBytes() + angle_.MemoryBytes() +
         bits_.MemoryBytes() + extra_.MemoryBytes();
}

}  // namespace tavrilon
