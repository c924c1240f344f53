// TDataSet: a parsed logger file as a flat, ordered list of typed data items.
//
// Items are stored compactly (12 bytes each: type, storage kind, a small and a
// 32-bit payload, the record's DOS time stamp); measurement values, texts and
// other values live in side tables, and value objects are made on request.  So a
// recording of millions of items needs no heap object per item.  A first-
// occurrence index per item type answers the lookups (serial number, maximum G,
// ...) without scanning the set.
#pragma once

#include <array>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>

#include "datamodel/chunked_vector.h"
#include "datamodel/dat_values.h"
#include "datamodel/data_item_type.h"
#include "datamodel/data_value.h"
#include "datamodel/value.h"
#include "foundation/exceptions.h"
#include "foundation/format.h"
#include "foundation/readable.h"

namespace tavrilon {

TAVRILON_EXCEPTION(EListError, Exception);  // "List index out of bounds (%d)"

class TDataSet;

// The raw fields of an acceleration event as the readers store them (the
// maximum and duration 0 when the event has none of its own).  A plain record
// (no initialisers), so that the storage of millions of them is not written
// before use; create one with TAccRecord r{}.
struct TAccRecord {
  float max;
  float x, y, z;
  uint16_t length, lx, ly, lz;
};

// One item of a data set (a handle: the set and the item's position).
class TDataItem {
 public:
  TDataItem() = default;
  TDataItem(TDataSet* set, int index) : set_(set), index_(index) {}

  explicit operator bool() const { return set_ != nullptr; }
  TDataSet* DataSet() const { return set_; }

  int GetIndex() const { return index_; }
  // Moves the item to position `index`; this handle follows it.
  void SetIndex(int index);
  TDataItemType GetItemType() const;
  void SetItemType(TDataItemType t);
  // Readable name of the item type ("STA Check Run").
  std::string ItemTypeAsString() const;
  TValue GetValue() const;
  void SetValue(const TValue& v);
  // The value object of the item when it is one of class T.
  template <typename T>
  std::shared_ptr<T> ValueAsInterface() const {
    TValue v = GetValue();
    if (v.kind() != TValue::Kind::Interface) return nullptr;
    return std::dynamic_pointer_cast<T>(v.AsInterface());
  }
  std::string ToString() const;

  // Fast paths for measurement items, without making a value object:
  // the record's time stamp (0 for items without one) and the value's own data.
  double Timestamp() const;
  TValue Data() const;
  // The same for the structured measurements; false when the item holds none.
  bool AccData(TAccRecord& out) const;
  bool AngleData(int16_t& x, int16_t& y, int16_t& z) const;
  bool StatusBits(TDAT_StatusBits& out) const;

 private:
  TDataSet* set_ = nullptr;
  int index_ = -1;
};

class TDataSet {
 public:
  TDataSet();
  TDataSet(const TDataSet&) = delete;
  TDataSet& operator=(const TDataSet&) = delete;

  int Count() const { return static_cast<int>(recs_.size()); }
  // The item at `index`; outside the set raises EListError.
  TDataItem GetItem(int index);
  // Moves `item` (from this or another data set) to position `index` of this set.
  void SetItem(int index, const TDataItem& item);

  TDataItem FindDataItem(TDataItemType type);
  TValue FindDataItemValue(TDataItemType type) const;
  bool FindDataItemValue(TDataItemType type, TValue& out) const;
  template <typename T>
  bool FindDataItemValue(TDataItemType type, std::shared_ptr<T>& out) {
    auto item = FindDataItem(type);
    if (!item) return false;
    out = item.ValueAsInterface<T>();
    return out != nullptr;
  }
  TValue FindDataItemValueDef(TDataItemType type, const TValue& def) const;
  // The first item's value converted to T (false when absent or not convertible).
  template <typename T>
  bool FindDataItemValueAs(TDataItemType type, T& out) const {
    TValue v;
    return FindDataItemValue(type, v) && v.TryAs(out);
  }
  template <typename T>
  T FindDataItemValueDefAs(TDataItemType type, T def) const {
    T out{};
    return FindDataItemValueAs(type, out) ? out : def;
  }

  // Appending items.
  TDataItem Add(TDataItemType type, const TValue& value);
  // An item shown as a date-time (start and stop of a recording).
  TDataItem AddDateTime(TDataItemType type, double dateTime);
  // An item carrying a value object; its type is the object's default type
  // unless one is given.
  TDataItem AddObject(std::shared_ptr<TDataValue> value, TDataItemType type = DIT_UnknownItemType);

  // Measurement items with the DOS time stamp of their record (0: none).
  void AddDatTenths(TDataItemType type, uint32_t stamp, int32_t tenths);  // value tenths / 10
  void AddDatInt(TDataItemType type, uint32_t stamp, int32_t value);
  // Returns the index of the stored text, which AddDatSharedText can reuse.
  uint32_t AddDatText(TDataItemType type, uint32_t stamp, std::string text);
  void AddDatSharedText(TDataItemType type, uint32_t stamp, uint32_t textIndex);
  void AddDatAcc(uint32_t stamp, const TAccRecord& acc);
  void AddDatAngle(uint32_t stamp, int16_t x, int16_t y, int16_t z);
  void AddDatStatusBits(uint32_t stamp, TDAT_StatusBits bits);
  void AddSensorDef(int32_t serialNumber, TExtSensorType kinds);
  // A plain Word item (always inside the Word range, so no range check).
  void AddWord(TDataItemType type, uint16_t value);

  // Iteration over all items in order.
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = TDataItem;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = TDataItem;
    iterator(TDataSet* s, int i) : s_(s), i_(i) {}
    TDataItem operator*() const { return TDataItem(s_, i_); }
    iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator==(const iterator& o) const { return i_ == o.i_; }

   private:
    TDataSet* s_;
    int i_;
  };
  iterator begin() { return iterator(this, 0); }
  iterator end() { return iterator(this, Count()); }

  // Bytes held by the item storage (for the benchmarks).
  size_t MemoryBytes() const;

  class TReader;

 private:
  friend class TDataItem;
  friend class TReader;
  bool AccOf(int i, TAccRecord& out) const;
  enum class Store : uint8_t {
    Empty,
    Ordinal,       // payload: value bits, aux: TOrdinalType
    Tenths,        // payload: signed tenths; value tenths / 10 (extended)
    Text,          // payload: index into texts_
    Boxed,         // payload: index into boxed_
    DateTimeItem,  // as Boxed; the item shows its value as a date-time
    // The measurement records, which have a time stamp (kept together: the
    // reader tells them by their range).
    DatTenths,
    DatInt,
    DatText,
    DatAcc,        // payload: index into acc_
    DatAngle,      // aux: X, payload: Y | Z << 16
    DatBits,       // aux: the bits
    SensorDef,     // payload: serial number, aux: the kinds
  };
  // 8 bytes per item.  The time stamps of measurement items are kept as runs
  // (first item, stamp): the items of one record share one entry.
  struct Rec {
    uint8_t type;
    Store store;
    uint16_t aux;
    uint32_t payload;
  };
  struct StampRun {
    uint32_t first;
    uint32_t stamp;
  };

  TDataItem Append(const Rec& r);
  void AppendDat(Rec r, uint32_t stamp);
  uint32_t StampOf(int i) const;
  // Before items move: one stamp per item from then on.
  void MakeStampsExplicit();
  void CheckIndex(int index) const;
  Rec& At(int i) { return recs_[static_cast<size_t>(i)]; }
  const Rec& At(int i) const { return recs_[static_cast<size_t>(i)]; }
  TValue ValueOf(int i) const;
  TValue DataOf(int i) const;
  double TimestampOf(int i) const;
  std::string TextOf(int i) const;
  void StoreValue(Rec& r, const TValue& v);
  void RemoveAt(int i);
  int FirstIndex(TDataItemType t) const;
  void RebuildIndex() const;

  LargeChunkedVector<Rec, 4> recs_;
  LargeChunkedVector<StampRun, 2> runs_;
  std::unique_ptr<ChunkedVector<uint32_t, 16>> stamps_;  // per item, once items have moved
  mutable size_t lastRun_ = 0;
  ChunkedVector<std::string, 8> texts_;
  ChunkedVector<TValue, 8> boxed_;
  LargeChunkedVector<TAccRecord, 2> acc_;
  mutable std::array<int32_t, 256> first_;
  mutable bool indexDirty_ = false;
};

// The per-item adds of the measurement readers run millions of times per
// recording; they are inline so that the reader loop stays tight, and the
// record goes by value (in a register rather than through memory).
inline void TDataSet::AppendDat(Rec r, uint32_t stamp) {
  auto i = static_cast<uint32_t>(Count());
  recs_.push_back(r);
  if (stamps_)
    stamps_->push_back(stamp);
  else if (runs_.empty() || runs_[runs_.size() - 1].stamp != stamp)
    runs_.push_back(StampRun{i, stamp});
  if (!indexDirty_ && first_[r.type] < 0) first_[r.type] = static_cast<int32_t>(i);
}

inline void TDataSet::AddDatTenths(TDataItemType type, uint32_t stamp, int32_t tenths) {
  AppendDat(Rec{type, Store::DatTenths, 0, static_cast<uint32_t>(tenths)}, stamp);
}

inline void TDataSet::AddDatInt(TDataItemType type, uint32_t stamp, int32_t value) {
  AppendDat(Rec{type, Store::DatInt, 0, static_cast<uint32_t>(value)}, stamp);
}

inline void TDataSet::AddDatAcc(uint32_t stamp, const TAccRecord& acc) {
  auto idx = static_cast<uint32_t>(acc_.size());
  acc_.push_back(acc);
  AppendDat(Rec{DAT_AccData, Store::DatAcc, 0, idx}, stamp);
}

inline void TDataSet::AddDatAngle(uint32_t stamp, int16_t x, int16_t y, int16_t z) {
  AppendDat(Rec{DAT_AngleData, Store::DatAngle, static_cast<uint16_t>(x),
                static_cast<uint32_t>(static_cast<uint16_t>(y)) |
                    (static_cast<uint32_t>(static_cast<uint16_t>(z)) << 16)},
            stamp);
}

inline void TDataSet::AddDatStatusBits(uint32_t stamp, TDAT_StatusBits bits) {
  AppendDat(Rec{DAT_StatusBitsData, Store::DatBits, bits, 0}, stamp);
}

inline void TDataSet::AddWord(TDataItemType type, uint16_t value) {
  auto i = static_cast<int32_t>(Count());
  recs_.push_back(Rec{type, Store::Ordinal, static_cast<uint16_t>(TOrdinalType::Word), value});
  if (stamps_) stamps_->push_back(0);
  if (!indexDirty_ && first_[type] < 0) first_[type] = i;
}

// Reads the items of a set in order from a given position, the measurement
// records without an index check or a value object per item: what a loader
// needs of millions of items.  Each read gives the same as the TDataItem call
// it names.  The set must not change while a reader walks it.
class TDataSet::TReader {
 public:
  TReader(TDataSet& set, int from);

  bool AtEnd() const { return i_ >= count_; }
  void Next() {
    if (++i_ == nextRunFirst_) NextRun();
    if (i_ % decltype(set_.recs_)::kChunk != 0) ++cur_;
    else if (i_ < count_) cur_ = &set_.recs_[i_];
  }
  int Index() const { return static_cast<int>(i_); }
  TDataItem Item() const { return TDataItem(&set_, Index()); }
  TDataItemType Type() const { return static_cast<TDataItemType>(Cur().type); }

  // TDataItem::Timestamp().
  double Timestamp() {
    if (!IsDat(Cur().store)) return set_.TimestampOf(Index());
    const uint32_t stamp = set_.stamps_ ? (*set_.stamps_)[i_] : stamp_;
    if (stamp != clockStamp_) SetClock(stamp);
    return clockValue_;
  }
  // Data().TryAs(out) for a floating and an integer `out`.
  bool Number(double& out) const {
    const Rec& r = Cur();
    int64_t i = 0;
    if (r.store == Store::DatTenths) out = static_cast<int32_t>(r.payload) / 10.0;
    else if (OrdinalOf(r, i)) out = static_cast<double>(i);
    else return set_.DataOf(Index()).TryAs(out);
    return true;
  }
  bool Integer(int64_t& out) const {
    const Rec& r = Cur();
    if (r.store == Store::DatTenths) return false;
    if (!OrdinalOf(r, out)) return set_.DataOf(Index()).TryAs(out);
    return true;
  }
  // The value of a measurement kept in tenths (Number() * 10, exactly); false
  // for other items.
  bool Tenths(int32_t& out) const {
    const Rec& r = Cur();
    if (r.store != Store::DatTenths) return false;
    out = static_cast<int32_t>(r.payload);
    return true;
  }
  // AccData, AngleData and StatusBits.
  bool Acc(TAccRecord& out) const {
    const Rec& r = Cur();
    if (r.store != Store::DatAcc) return set_.AccOf(Index(), out);
    out = set_.acc_[r.payload];
    return true;
  }
  bool Angle(int16_t& x, int16_t& y, int16_t& z) const {
    const Rec& r = Cur();
    if (r.store != Store::DatAngle) return Item().AngleData(x, y, z);
    x = static_cast<int16_t>(r.aux);
    y = static_cast<int16_t>(r.payload & 0xFFFF);
    z = static_cast<int16_t>(r.payload >> 16);
    return true;
  }
  bool Bits(TDAT_StatusBits& out) const {
    const Rec& r = Cur();
    if (r.store != Store::DatBits) return Item().StatusBits(out);
    out = static_cast<TDAT_StatusBits>(r.aux);
    return true;
  }

 private:
  const Rec& Cur() const { return *cur_; }
  static bool IsDat(Store s) { return s >= Store::DatTenths && s <= Store::DatBits; }
  // The value of an integer item (a sensor id, a pressure).
  static bool OrdinalOf(const Rec& r, int64_t& out) {
    if (r.store == Store::DatInt) out = static_cast<int32_t>(r.payload);
    else if (r.store != Store::Ordinal) return false;
    else if (static_cast<TOrdinalType>(r.aux) == TOrdinalType::Cardinal) out = r.payload;
    else out = static_cast<int32_t>(r.payload);
    return true;
  }
  void NextRun() {
    stamp_ = set_.runs_[run_].stamp;
    ++run_;
    nextRunFirst_ = run_ < set_.runs_.size() ? set_.runs_[run_].first : SIZE_MAX;
  }
  void SetClock(uint32_t stamp);

  TDataSet& set_;
  size_t i_;
  size_t count_;
  const Rec* cur_ = nullptr;  // item i_
  // The stamp of the run holding item i_, and where the next run starts.
  uint32_t stamp_ = 0;
  size_t run_ = 0;
  size_t nextRunFirst_ = SIZE_MAX;
  // The last stamp converted, and the day of the last date converted.
  uint32_t clockStamp_ = 0;
  double clockValue_ = 0;
  uint32_t clockDay_ = 0;
  double clockDayValue_ = 0;
};

using IDataInterface = std::shared_ptr<TDataSet>;

// Walks the items of a data set; MoveNext skips nothing in a plain data set.
class TDataEnumerator {
 public:
  explicit TDataEnumerator(TDataSet* set) : set_(set) {}
  virtual ~TDataEnumerator() = default;
  virtual bool MoveNext();
  TDataItem Current() const { return TDataItem(set_, index_); }

 protected:
  TDataSet* set_;
  int index_ = -1;
};

// Iterates the items of one block (created with the index of its DIT_BlockHeader
// item), or only the block headers (created without an index).
class TDataSetBlockIterator {
 public:
  TDataSetBlockIterator(IDataInterface data, int index) : data_(std::move(data)), index_(index), headers_(false) {}
  explicit TDataSetBlockIterator(IDataInterface data) : data_(std::move(data)), index_(-1), headers_(true) {}

  class TDataSetBlockIteratorEnumerator : public TDataEnumerator {
   public:
    TDataSetBlockIteratorEnumerator(TDataSet* set, int start, bool headers)
        : TDataEnumerator(set), iterateBlockHeaders_(headers) {
      index_ = start;
    }
    bool MoveNext() override;

   private:
    bool iterateBlockHeaders_;
  };

  std::unique_ptr<TDataEnumerator> GetEnumerator() const {
    return std::make_unique<TDataSetBlockIteratorEnumerator>(data_.get(), index_, headers_);
  }
  // The data set's total count (not the number of items of the block).
  int Count() const { return data_->Count(); }

 private:
  IDataInterface data_;
  int index_;
  bool headers_;
};

// The range-checked add: an ordinal `raw` outside the range of T first adds a
// DIT_Error item "%s value out of range [%d .. %d]: %d." and then the item
// itself with the zero value of T.
template <OrdinalValueType T>
TDataItem CollectionAddCheckedDataItem(TDataSet& set, TDataItemType type, int64_t raw) {
  constexpr TOrdinalType ot = OrdinalTypeOf<T>::value;
  const auto& info = OrdinalTypeInfo(ot);
  if (raw < info.min || raw > info.max) {
    set.Add(DIT_Error, TValue::Text(Fmt("%s value out of range [%d .. %d]: %d.",
                                        TVEEnum<TDataItemType>::Readable(type, 0), info.min, info.max,
                                        raw)));
    raw = 0;
  }
  return set.Add(type, TValue::Ordinal(raw, ot));
}
inline TDataItem CollectionAddCheckedDataItem(TDataSet& set, TDataItemType type, std::string text) {
  return set.Add(type, TValue::Text(std::move(text)));
}
inline TDataItem CollectionAddCheckedDataItem(TDataSet& set, TDataItemType type, double v,
                                              TFloatType ft = TFloatType::Extended) {
  return set.Add(type, TValue::Float(v, ft));
}

}  // namespace tavrilon
