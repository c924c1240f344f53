// Rows and row values of a loaded recording, as light handles (store, index)
// over the columns of TEntryStore.  A default-made handle is "nil".
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "datamodel/recording/entry_store.h"
#include "datamodel/recording/entry_types.h"

namespace tavrilon {

class TDataEntry;
class TAccEntry;
class TTemperatureEntry;
class TMoistEntry;
class TPressureEntry;
class TAngleEntry;
class TBitsEntry;
class TExtraEntry;
class TAccFilter;

// One value of a row (any kind).
class TEntry {
 public:
  TEntry() = default;
  TEntry(TEntryStore* store, TValidTypes kind, int index) : store_(store), kind_(kind), index_(index) {}

  explicit operator bool() const { return store_ != nullptr && index_ >= 0; }
  bool operator==(const TEntry& o) const {
    return store_ == o.store_ && (index_ < 0 ? o.index_ < 0 : kind_ == o.kind_ && index_ == o.index_);
  }
  TEntryStore* Store() const { return store_; }
  TValidTypes Kind() const { return kind_; }
  int Index() const { return index_; }

  TDataEntry GetEntry() const;
  TEntry GetNext() const;
  TEntry GetPrev() const;
  int32_t Doubles() const { return Sub().doubles; }
  int32_t SensorID() const { return Sub().sensor; }
  void SetSensorID(int32_t id) { Sub().sensor = id; }
  // The row's time is inside the range of `opt` (true without a range).
  bool CheckRange(PEntryCompare opt) const;

  // The winner of this value and `e` (of the same kind, or nil).
  TEntry GetMax(const TEntry& e, PEntryCompare opt) const;
  TEntry GetMin(const TEntry& e, PEntryCompare opt) const;

  std::string ToString(TEntryStringFormat fmt) const;
  // Name of the value's class ("TTemperatureEntry").
  const char* ClassName() const;

 protected:
  TSubRec& Sub() const { return store_->Sub(kind_, index_); }
  TEntry Winner(const TEntry& e, PEntryCompare opt, bool max) const;

  TEntryStore* store_ = nullptr;
  TValidTypes kind_ = TValidTypes::dsACC;
  int index_ = -1;
};

template <TValidTypes K, typename R>
class TEntryOf : public TEntry {
 public:
  TEntryOf() { kind_ = K; }
  TEntryOf(TEntryStore* store, int index) : TEntry(store, K, index) {}
  // The value `e` viewed as this kind (nil when it is of another kind).
  static TEntryOf From(const TEntry& e) {
    return e && e.Kind() == K ? TEntryOf(e.Store(), e.Index()) : TEntryOf();
  }
  // As TEntry's, straight from the chain of this kind.
  int32_t Doubles() const { return Rec().doubles; }
  int32_t SensorID() const { return Rec().sensor; }
  void SetSensorID(int32_t id) { Rec().sensor = id; }

 protected:
  R& Rec() const { return store_->ChainOf<K>()[index_]; }
};

// An acceleration event: peak values in counts of 1/ARF G, durations in ms.
class TAccEntry : public TEntryOf<TValidTypes::dsACC, TAccRec> {
 public:
  using TEntryOf::TEntryOf;
  TAccEntry() = default;
  TAccEntry(const TEntryOf& e) : TEntryOf(e) {}
  static TAccEntry From(const TEntry& e) { return TEntryOf::From(e); }
  int16_t max() const { return Rec().max; }
  int32_t length() const { return Rec().length; }
  int16_t x() const { return Rec().x; }
  int16_t y() const { return Rec().y; }
  int16_t z() const { return Rec().z; }
  int32_t x_tid() const { return Rec().x_tid; }
  int32_t y_tid() const { return Rec().y_tid; }
  int32_t z_tid() const { return Rec().z_tid; }
  void set_max(int16_t v) { Rec().max = v; }
  void set_length(int32_t v) { Rec().length = v; }
  void set_x(int16_t v) { Rec().x = v; }
  void set_y(int16_t v) { Rec().y = v; }
  void set_z(int16_t v) { Rec().z = v; }
  void set_x_tid(int32_t v) { Rec().x_tid = v; }
  void set_y_tid(int32_t v) { Rec().y_tid = v; }
  void set_z_tid(int32_t v) { Rec().z_tid = v; }
  bool x_visible() const { return Rec().visible & 1; }
  bool y_visible() const { return Rec().visible & 2; }
  bool z_visible() const { return Rec().visible & 4; }
  void set_visible(int axis, bool v) { SetBit(Rec().visible, axis, v); }
  // Copies the peak values and durations of `e` (not the visible flags).
  void Copy(const TAccEntry& e);

 private:
  static void SetBit(uint8_t& bits, int n, bool v) {
    bits = static_cast<uint8_t>(v ? bits | (1u << n) : bits & ~(1u << n));
  }
};

class TTemperatureEntry : public TEntryOf<TValidTypes::dsTEMP, TScalarRec> {
 public:
  using TEntryOf::TEntryOf;
  TTemperatureEntry() = default;
  TTemperatureEntry(const TEntryOf& e) : TEntryOf(e) {}
  static TTemperatureEntry From(const TEntry& e) { return TEntryOf::From(e); }
  int16_t temp() const { return Rec().value; }  // tenths of °C
  void set_temp(int16_t v) { Rec().value = v; }
  bool visible() const { return Rec().visible; }
  void set_visible(bool v) { Rec().visible = v; }
};

class TPressureEntry : public TEntryOf<TValidTypes::dsPRESSURE, TScalarRec> {
 public:
  using TEntryOf::TEntryOf;
  TPressureEntry() = default;
  TPressureEntry(const TEntryOf& e) : TEntryOf(e) {}
  static TPressureEntry From(const TEntry& e) { return TEntryOf::From(e); }
  int16_t Pressure() const { return Rec().value; }  // mbar
  void SetPressure(int16_t v) { Rec().value = v; }
  bool visible() const { return Rec().visible; }
  void set_visible(bool v) { Rec().visible = v; }
};

class TMoistEntry : public TEntryOf<TValidTypes::dsMOIST, TScalarRec> {
 public:
  using TEntryOf::TEntryOf;
  TMoistEntry() = default;
  TMoistEntry(const TEntryOf& e) : TEntryOf(e) {}
  static TMoistEntry From(const TEntry& e) { return TEntryOf::From(e); }
  int16_t Moist() const { return Rec().value; }  // tenths of %RH
  // Stores the value; with ClampRh on and RawRh off it is limited to 0..1000,
  // and a 1000 right after a 0 in the chain becomes 0.
  void SetMoist(int16_t v);
  bool visible() const { return Rec().visible; }
  void set_visible(bool v) { Rec().visible = v; }
};

class TAngleEntry : public TEntryOf<TValidTypes::dsANGLE, TAngleRec> {
 public:
  using TEntryOf::TEntryOf;
  TAngleEntry() = default;
  TAngleEntry(const TEntryOf& e) : TEntryOf(e) {}
  static TAngleEntry From(const TEntry& e) { return TEntryOf::From(e); }
  int16_t x_angle() const { return Rec().x; }
  int16_t y_angle() const { return Rec().y; }
  int16_t z_angle() const { return Rec().z; }
  void set_angles(int16_t x, int16_t y, int16_t z) {
    auto& r = Rec();
    r.x = x;
    r.y = y;
    r.z = z;
  }
};

class TBitsEntry : public TEntryOf<TValidTypes::dsBITS, TBitsRec> {
 public:
  using TEntryOf::TEntryOf;
  TBitsEntry() = default;
  TBitsEntry(const TEntryOf& e) : TEntryOf(e) {}
  static TBitsEntry From(const TEntry& e) { return TEntryOf::From(e); }
  TDEStatusBits Bits() const { return Rec().bits; }
  void SetBits(TDEStatusBits b) { Rec().bits = b; }
  bool Has(TDEStatusBit b) const { return Rec().bits & DEBit(b); }
};

// Free text lines of a row (GPS positions "T...", errors "E...", messages).
class TExtraEntry : public TEntryOf<TValidTypes::dsEXTRA, TExtraRec> {
 public:
  using TEntryOf::TEntryOf;
  TExtraEntry() = default;
  TExtraEntry(const TEntryOf& e) : TEntryOf(e) {}
  static TExtraEntry From(const TEntry& e) { return TEntryOf::From(e); }
  const std::vector<std::string>& Lines() const { return Rec().lines; }
  int32_t Pos() const { return Rec().pos; }
  int32_t Error() const { return Rec().error; }
};

// One row: a time and the values present at that time.
class TDataEntry {
 public:
  TDataEntry() = default;
  TDataEntry(TEntryStore* store, int row) : store_(store), row_(row) {}

  explicit operator bool() const { return store_ != nullptr && row_ >= 0; }
  bool operator==(const TDataEntry& o) const { return store_ == o.store_ && row_ == o.row_; }
  TEntryStore* Store() const { return store_; }
  // The row's slot in the store (also for a row that was not accepted).
  int Slot() const { return row_; }
  // Position in the store's row list; -1 for a row that was not accepted.
  int32_t Idx() const { return store_->IsPending(row_) ? -1 : row_; }

  TDateTime Time() const { return store_->Time(row_); }
  void SetTime(TDateTime t) { store_->SetTime(row_, t); }
  TDEVset Valid() const { return store_->Valid(row_); }
  int32_t MaxDoubles() const { return store_->MaxDoubles(row_); }
  TDataEntry Next() const;
  TDataEntry Prev() const;

  // (Inline: a load adds millions of values.)
  TAccEntry AddAccEntry() { return TAccEntry(store_, store_->AddValueOf<TValidTypes::dsACC>(row_)); }
  TTemperatureEntry AddTemperatureEntry() {
    return TTemperatureEntry(store_, store_->AddValueOf<TValidTypes::dsTEMP>(row_));
  }
  TMoistEntry AddMoistEntry() { return TMoistEntry(store_, store_->AddValueOf<TValidTypes::dsMOIST>(row_)); }
  TBitsEntry AddBitsEntry() { return TBitsEntry(store_, store_->AddValueOf<TValidTypes::dsBITS>(row_)); }
  TAngleEntry AddAngleEntry() { return TAngleEntry(store_, store_->AddValueOf<TValidTypes::dsANGLE>(row_)); }
  TPressureEntry AddPressureEntry() {
    return TPressureEntry(store_, store_->AddValueOf<TValidTypes::dsPRESSURE>(row_));
  }
  // Adds a text line; "E..." is an error line, "T..." a position line.
  void AddExtraEntry(const std::string& s);

  // The first value of the first kind of `ds` (priority acceleration, pressure,
  // temperature, humidity, bits, extra, angle) when every kind of `ds` is
  // present; nil otherwise.
  TEntry Entry(TDEVset ds) const;
  // The sub-th value of a kind (the row's last one when it has fewer; nil when none).
  TAccEntry GetAccEntry(int sub = 0) const { return TAccEntry::From(Nth(TValidTypes::dsACC, sub)); }
  TAngleEntry GetAngleEntry(int sub = 0) const { return TAngleEntry::From(Nth(TValidTypes::dsANGLE, sub)); }
  TBitsEntry GetBitsEntry(int sub = 0) const { return TBitsEntry::From(Nth(TValidTypes::dsBITS, sub)); }
  TExtraEntry GetExtraEntry(int sub = 0) const { return TExtraEntry::From(Nth(TValidTypes::dsEXTRA, sub)); }
  TMoistEntry GetMoistEntry(int sub = 0) const { return TMoistEntry::From(Nth(TValidTypes::dsMOIST, sub)); }
  TPressureEntry GetPressureEntry(int sub = 0) const {
    return TPressureEntry::From(Nth(TValidTypes::dsPRESSURE, sub));
  }
  TTemperatureEntry GetTemperatureEntry(int sub = 0) const {
    return TTemperatureEntry::From(Nth(TValidTypes::dsTEMP, sub));
  }
  // The sub-th value of kind `k` or nil when the row has fewer (no clamping).
  TEntry Exact(TValidTypes k, int sub) const;
  TEntry Nth(TValidTypes k, int sub) const;

  // The text export of this row, or of it and every later row when `all`
  // (`dbg`: the debug listing).  The file overload writes the header line
  // first (export only) and replaces the file once it is complete; before
  // every 25th row it calls `progress` with the rows begun (from 1) and all
  // rows, and when that answers false it stops and leaves no file (false).
  using RowProgressFn = std::function<bool(int row, int rows)>;
  void SaveTo(std::ostream& s, const TAccFilter* accFilter, bool dbg, bool all) const;
  bool SaveTo(const std::string& fileName, const TAccFilter* accFilter, bool dbg, bool all,
              const RowProgressFn& progress = {}) const;
  void WriteHeader(std::ostream& s) const;

 private:
  int Add(TValidTypes k);

  TEntryStore* store_ = nullptr;
  int row_ = -1;
};

}  // namespace tavrilon
