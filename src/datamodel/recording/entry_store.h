// Storage of a recording's rows and of the per-sensor values of each kind.
//
// Rows are columns of contiguous chunked arrays indexed by row number.  The
// values of each kind form one chain across all rows, stored in its own chunked
// array in row order (a value added to an earlier row is inserted after that
// row's other values), so the values of one row are adjacent, a row's first
// value of a kind is found by binary search, and chain neighbours are the
// array neighbours.  Nothing is linked by pointers.
//
// While loading, a row that the store does not accept stays "pending" in the
// slot after the accepted rows; values may be added to it, and it is discarded
// with all its values before the next row is made or when loading ends.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "datamodel/chunked_vector.h"
#include "datamodel/recording/entry_types.h"

namespace tavrilon {

// Fields every value has: its row, the sensor's serial number (0 = none) and
// its position among the row's values of its kind (first: the number of further
// ones; k-th further one: -k).
// The records are plain (no initialisers of their own), so that their large
// chunks are touched only as far as they are filled; Init gives the defaults.
struct TSubRec {
  int32_t row;
  int32_t sensor;
  int32_t doubles;
};
struct TAccRec : TSubRec {
  int32_t length;  // ms
  int32_t x_tid, y_tid, z_tid;  // ms
  int16_t max, x, y, z;         // counts of 1/ARF G
  uint8_t visible;              // bit 0 X, 1 Y, 2 Z
  static void Init(TAccRec& r) { r.visible = 7; }
};
// Temperature (tenths of °C), humidity (tenths of %RH), pressure (mbar).
struct TScalarRec : TSubRec {
  int16_t value;
  bool visible;
  static void Init(TScalarRec& r) { r.visible = true; }
};
struct TAngleRec : TSubRec {
  int16_t x, y, z;
  uint8_t visible;
  static void Init(TAngleRec& r) { r.visible = 7; }
};
struct TBitsRec : TSubRec {
  TDEStatusBits bits;
  uint8_t visible;  // bit 0 ibSet, 1 ibReset, 2 ibVibration
  static void Init(TBitsRec& r) { r.visible = 7; }
};
struct TExtraRec : TSubRec {
  int32_t pos = -1;    // index of the last position line
  int32_t error = -1;  // index of the last error line
  std::vector<std::string> lines;
  static void Init(TExtraRec&) {}
};

// One chain: the values of one kind, ordered by row.
template <typename R, typename Store = LargeChunkedVector<R>>
class TEntryChain {
 public:
  int Count() const { return static_cast<int>(recs_.size()); }
  R& operator[](int i) { return recs_[static_cast<size_t>(i)]; }
  const R& operator[](int i) const { return recs_[static_cast<size_t>(i)]; }

  // Index of the first value of `row`, or -1.
  int First(int row) const {
    int n = Count();
    if (n == 0) return -1;
    // Most lookups are for the newest rows.
    if ((*this)[n - 1].row < row) return -1;
    int lo = 0, hi = n;
    while (lo < hi) {
      int mid = lo + (hi - lo) / 2;
      if ((*this)[mid].row < row) lo = mid + 1;
      else hi = mid;
    }
    return lo < n && (*this)[lo].row == row ? lo : -1;
  }

  // Index of the first value of the row that value `i` belongs to: a gallop
  // back from `i` and a binary search over the last step, so that a row's
  // further value costs the logarithm of the row's values, not of the chain's.
  int FirstOfRowOf(int i) const {
    const int32_t row = (*this)[i].row;
    int hi = i;  // a value of the row
    int lo = 0;  // the first value of the row is at or after lo
    for (int step = 1;; step *= 2) {
      const int probe = hi - step;
      if (probe < 0) break;
      if ((*this)[probe].row != row) {
        lo = probe + 1;
        break;
      }
      hi = probe;
      if (step > (1 << 29)) break;
    }
    while (lo < hi) {
      const int mid = lo + (hi - lo) / 2;
      if ((*this)[mid].row < row) lo = mid + 1;
      else hi = mid;
    }
    return lo;
  }

  // A new value of `row`, after the row's other values; returns its index.
  int Insert(int row) {
    const int n = Count();
    if (n == 0 || (*this)[n - 1].row <= row) {
      // Made in its slot: a record assembled elsewhere and copied costs a
      // stall per value.
      R& slot = recs_.emplace_back();
      slot = R{};
      R::Init(slot);
      slot.row = row;
      return n;
    }
    R rec{};
    R::Init(rec);
    rec.row = row;
    int lo = 0, hi = n;
    while (lo < hi) {
      int mid = lo + (hi - lo) / 2;
      if ((*this)[mid].row <= row) lo = mid + 1;
      else hi = mid;
    }
    recs_.push_back(std::move(rec));
    recs_.move(static_cast<size_t>(n), static_cast<size_t>(lo));
    return lo;
  }

  // Drops the values of rows at or after `row` (they are at the end).
  void TruncateFromRow(int row) {
    while (!recs_.empty() && recs_[recs_.size() - 1].row >= row) recs_.pop_back();
  }
  void Clear() { recs_.clear(); }
  size_t MemoryBytes() const { return recs_.MemoryBytes(); }

 private:
  Store recs_;
};

class TEntryStore {
 public:
  // Rows the store accepted.
  int RowCount() const { return accepted_; }
  // Accepted rows plus a pending one.
  int SlotCount() const { return static_cast<int>(times_.size()); }
  bool IsPending(int row) const { return row >= accepted_ && row < SlotCount(); }
  bool HasPending() const { return SlotCount() > accepted_; }

  TDateTime Time(int row) const { return times_[static_cast<size_t>(row)]; }
  void SetTime(int row, TDateTime t) {
    times_[static_cast<size_t>(row)] = t;
    timeIndexRows_ = -1;
  }
  TDEVset Valid(int row) const { return valid_[static_cast<size_t>(row)]; }
  void AddValid(int row, TDEVset s) {
    valid_[static_cast<size_t>(row)] |= s;
    timeIndexRows_ = -1;
  }
  int32_t MaxDoubles(int row) const {
    const uint8_t m = maxDoubles_[static_cast<size_t>(row)];
    return m < kManyDoubles ? m : manyDoubles_.at(row);
  }

  // A new pending row (a former pending row is discarded first).
  int NewRow(TDateTime t);
  // The pending row becomes the last accepted row.
  void AcceptPending();
  // Drops the pending row and all its values.
  void DiscardPending();
  void Clear();

  // A new value of kind `k` (acceleration, temperature, humidity, angle, bits,
  // pressure, extra) in `row`: chained, counted in the row; returns its index.
  int AddValue(TValidTypes k, int row);
  template <TValidTypes K>
  int AddValueOf(int row) {
    const int i = ChainOf<K>().Insert(row);
    TDEVset& valid = valid_[static_cast<size_t>(row)];
    if (valid & DS(K)) {
      CountFurther(ChainOf<K>(), i, row);
    } else {
      valid |= DS(K);
      timeIndexRows_ = -1;
    }
    return i;
  }
  // The row's first value of kind `k`, or -1.
  int First(TValidTypes k, int row) const;
  // Number of values in the chain of kind `k` (0 for kinds without values).
  int ChainCount(TValidTypes k) const;
  // The common fields of value `i` of kind `k`.
  TSubRec& Sub(TValidTypes k, int i);
  const TSubRec& Sub(TValidTypes k, int i) const;
  static bool HasChain(TValidTypes k);

  TEntryChain<TAccRec>& Acc() { return acc_; }
  TEntryChain<TScalarRec>& Temp() { return temp_; }
  TEntryChain<TScalarRec>& Moist() { return moist_; }
  TEntryChain<TScalarRec>& Pressure() { return pressure_; }
  TEntryChain<TAngleRec>& Angle() { return angle_; }
  TEntryChain<TBitsRec>& Bits() { return bits_; }
  TEntryChain<TExtraRec, ChunkedVector<TExtraRec, 10>>& Extra() { return extra_; }
  const TEntryChain<TAccRec>& Acc() const { return acc_; }
  const TEntryChain<TScalarRec>& Temp() const { return temp_; }
  const TEntryChain<TScalarRec>& Moist() const { return moist_; }
  const TEntryChain<TScalarRec>& Pressure() const { return pressure_; }
  const TEntryChain<TAngleRec>& Angle() const { return angle_; }
  const TEntryChain<TBitsRec>& Bits() const { return bits_; }
  const TEntryChain<TExtraRec, ChunkedVector<TExtraRec, 10>>& Extra() const { return extra_; }
  // The chain of kind K.
  template <TValidTypes K>
  auto& ChainOf() {
    if constexpr (K == TValidTypes::dsACC) return acc_;
    else if constexpr (K == TValidTypes::dsTEMP) return temp_;
    else if constexpr (K == TValidTypes::dsMOIST) return moist_;
    else if constexpr (K == TValidTypes::dsPRESSURE) return pressure_;
    else if constexpr (K == TValidTypes::dsANGLE) return angle_;
    else if constexpr (K == TValidTypes::dsBITS) return bits_;
    else if constexpr (K == TValidTypes::dsEXTRA) return extra_;
    else static_assert(K == TValidTypes::dsACC, "no values of this kind");
  }

  // Accepted rows holding every kind of `ds`, sorted by time then row (built on
  // first use for each kind set, dropped when rows change).
  const std::vector<int32_t>& TimeIndex(TDEVset ds) const;

  size_t MemoryBytes() const;

  // Counts per G of the shown acceleration values.
  int32_t GScaleFact = 10;
  // Counts per G of the stored acceleration values (the recording's ARF), which
  // the acceleration filters compare with.
  int32_t Arf = 100;

 private:
  void SetMaxDoubles(int row, int32_t v);
  // Value `i` of `chain` is a further one of its row.
  template <typename Chain>
  void CountFurther(Chain& chain, int i, int row) {
    // The row's values are adjacent, the new one last: its predecessor is the
    // first value or the (-before)-th further one.
    const int32_t before = chain[i - 1].doubles;
    int first = before < 0 ? i - 1 + before : i - 1;
    if (first < 0 || chain[first].row != row || (first > 0 && chain[first - 1].row == row))
      first = chain.FirstOfRowOf(i);
    const int32_t count = ++chain[first].doubles;
    if (count > MaxDoubles(row)) SetMaxDoubles(row, count);
    const int32_t pred = chain[i - 1].doubles;
    chain[i].doubles = pred < 0 ? pred - 1 : -1;
  }
  template <typename F>
  decltype(auto) WithChain(TValidTypes k, F&& f);
  template <typename F>
  decltype(auto) WithChain(TValidTypes k, F&& f) const;

  LargeChunkedVector<TDateTime> times_;
  LargeChunkedVector<TDEVset> valid_;
  // Counts from kManyDoubles on are kept in manyDoubles_.
  static constexpr uint8_t kManyDoubles = 255;
  LargeChunkedVector<uint8_t> maxDoubles_;
  std::map<int, int32_t> manyDoubles_;
  int accepted_ = 0;

  TEntryChain<TAccRec> acc_;
  TEntryChain<TScalarRec> temp_, moist_, pressure_;
  TEntryChain<TAngleRec> angle_;
  TEntryChain<TBitsRec> bits_;
  TEntryChain<TExtraRec, ChunkedVector<TExtraRec, 10>> extra_;

  // Time indexes by kind set, valid for `timeIndexRows_` accepted rows (-1: none).
  mutable int timeIndexRows_ = -1;
  mutable std::map<TDEVset, std::vector<int32_t>> timeIndex_;
};

}  // namespace tavrilon
