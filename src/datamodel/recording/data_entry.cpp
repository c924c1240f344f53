/*
 * Walks, compares and fills the values of a recording through handles that hold only a store
 * pointer and an index. Each kind of value has its own chain in the store, and a value's sub
 * record names its row, which leads to the time and the valid set. GetMax and GetMin both go
 * through Winner, which picks between two values by rules that differ per kind. Lookups that find
 * nothing answer with a nil handle, so callers test the handle before reading it.
 */
#include "datamodel/recording/data_entry.h"

#include <cstdlib>

#include "foundation/tr_settings.h"

namespace tavrilon {

// ------------------------------------------------------------------ TEntry

TDataEntry TEntry::GetEntry() const {
  if (!*this) return {};
  return TDataEntry(store_, Sub().row);
}

TEntry TEntry::GetNext() const {
  // Follows the chain of this kind across row borders. The nil at the end keeps store and kind.
  if (!*this || index_ + 1 >= store_->ChainCount(kind_)) return TEntry(store_, kind_, -1);
  return TEntry(store_, kind_, index_ + 1);
}

TEntry TEntry::GetPrev() const {
  if (!*this || index_ == 0) return TEntry(store_, kind_, -1);
  return TEntry(store_, kind_, index_ - 1);
}

bool TEntry::CheckRange(PEntryCompare opt) const {
  if (opt == nullptr || !opt->ranged) return true;
  const TDateTime t = store_->Time(Sub().row);
  // Both ends of the range are included.
  return opt->range_from <= t && t <= opt->range_to;
}

namespace {

// "b beats a": larger (max) or smaller (min), of absolute values when asked.
bool Beats(int64_t b, int64_t a, bool useAbs, bool max) {
  // The int64_t parameters leave room for the absolute value of -32768, which does not fit
  // int16_t.
  if (useAbs) {
    a = std::llabs(a);
    b = std::llabs(b);
  }
  // Strict comparison: on a tie the value already held stays.
  return max ? b > a : b < a;
}

int ScalarValue(const TEntry& e) {
  const TEntryStore& s = *e.Store();
  switch (e.Kind()) {
    case TValidTypes::dsTEMP: return s.Temp()[e.Index()].value;
    case TValidTypes::dsMOIST: return s.Moist()[e.Index()].value;
    default: return s.Pressure()[e.Index()].value;
  }
}

}  // namespace

TEntry TEntry::Winner(const TEntry& e, PEntryCompare opt, bool max) const {
  const TEntry nil(store_, kind_, -1);
  switch (kind_) {
    case TValidTypes::dsTEMP:
    case TValidTypes::dsMOIST:
    case TValidTypes::dsPRESSURE: {
      // Without options e is never chosen, and this value is returned as it is.
      if (e && opt != nullptr && e.CheckRange(opt) && Beats(ScalarValue(e), ScalarValue(*this), opt->abs, max))
        return e;
      return CheckRange(opt) ? *this : nil;
    }
    case TValidTypes::dsACC: {
      const int32_t exclude = opt ? opt->exclude : 0;
      const auto& acc = store_->Acc();
      const TAccRec& me = acc[index_];
      // The event as a whole must last at least the excluded duration; the chosen axis is tested
      // separately below.
      TEntry self = CheckRange(opt) && me.length >= exclude ? *this : nil;
      if (!e || opt == nullptr) return self;
      const TAccRec& other = acc[e.Index()];
      if (!e.CheckRange(opt) || other.length < exclude) return self;
      int32_t myTid, otherTid, myValue, otherValue;
      // Selects the axis to compare: 1 is x, 2 is y, 4 is z. With another code e cannot win.
      switch (opt->what) {
        case 1: myTid = me.x_tid, otherTid = other.x_tid, myValue = me.x, otherValue = other.x; break;
        case 2: myTid = me.y_tid, otherTid = other.y_tid, myValue = me.y, otherValue = other.y; break;
        case 4: myTid = me.z_tid, otherTid = other.z_tid, myValue = me.z, otherValue = other.z; break;
        default: return self;
      }
      // An event can be long enough while its peak on this axis is too short: with exclude 10,
      // length 20 and x_tid 5 it drops out for x.
      if (myTid < exclude) self = nil;
      if (otherTid < exclude) return self;
      return Beats(otherValue, myValue, opt->abs, max) ? e : self;
    }
    case TValidTypes::dsANGLE: {
      // Angles compare signed values; the range and the abs option play no part.
      if (e && opt != nullptr) {
        const auto& angle = store_->Angle();
        if (opt->what == 4384 && Beats(angle[e.Index()].x, angle[index_].x, false, max)) return e;
        if (opt->what == 4640 && Beats(angle[e.Index()].y, angle[index_].y, false, max)) return e;
      }
      return *this;
    }
    case TValidTypes::dsEXTRA: {
      constexpr TDEVset kMarks = DS(TValidTypes::dsEXTRA, TValidTypes::dsPOS, TValidTypes::dsERROR);
      if (e && e.CheckRange(opt)) {
        const TDEVset mine = store_->Valid(Sub().row) & kMarks;
        // e wins when its row has at least the marks of this row, so equal marks favour e. A row
        // marked dsPOS gives way to one with dsPOS and dsERROR, but not to one with dsERROR alone.
        // Max and min behave alike here.
        if ((store_->Valid(e.Sub().row) & mine) == mine) return e;
      }
      return CheckRange(opt) ? *this : nil;
    }
    default:  // status bits
      // Bits have no order: GetMax takes e when there is one, GetMin keeps this value.
      if (max && e) return e;
      return *this;
  }
}

TEntry TEntry::GetMax(const TEntry& e, PEntryCompare opt) const {
  // A nil handle stays nil even when e holds a value, so a running maximum must start from a real
  // one.
  if (!*this) return *this;
  return Winner(e, opt, true);
}

TEntry TEntry::GetMin(const TEntry& e, PEntryCompare opt) const {
  if (!*this) return *this;
  return Winner(e, opt, false);
}

const char* TEntry::ClassName() const {
  switch (kind_) {
    case TValidTypes::dsACC: return "TAccEntry";
    case TValidTypes::dsTEMP: return "TTemperatureEntry";
    case TValidTypes::dsMOIST: return "TMoistEntry";
    case TValidTypes::dsEXTRA: return "TExtraEntry";
    case TValidTypes::dsANGLE: return "TAngleEntry";
    case TValidTypes::dsBITS: return "TBitsEntry";
    case TValidTypes::dsPRESSURE: return "TPressureEntry";
    default: return "TEntry";
  }
}

void TAccEntry::Copy(const TAccEntry& e) {
  TAccRec& d = Rec();
  const TAccRec& s = e.Rec();
  d.max = s.max;
  d.length = s.length;
  d.x = s.x;
  d.y = s.y;
  d.z = s.z;
  d.x_tid = s.x_tid;
  d.y_tid = s.y_tid;
  d.z_tid = s.z_tid;
}

void TMoistEntry::SetMoist(int16_t v) {
  if (TTRSettings::ClampRh && !TTRSettings::RawRh) {
    if (v < 0) v = 0;
    if (v > 1000) v = 1000;
    // Runs after the limiting, so a raw 1050 following a 0 is stored as 0 too. The predecessor is
    // the previous value in the chain, which may belong to an earlier row.
    if (v == 1000 && index_ > 0 && store_->Moist()[index_ - 1].value == 0) v = 0;
  }
  Rec().value = v;
}

// -------------------------------------------------------------- TDataEntry

TDataEntry TDataEntry::Next() const {
  if (!*this || row_ + 1 >= store_->RowCount()) return TDataEntry(store_, -1);
  return TDataEntry(store_, row_ + 1);
}

TDataEntry TDataEntry::Prev() const {
  // A slot equal to the row count may still step back: with 5 rows, slot 5 leads to row 4, while
  // slot 6 gives nil.
  if (!*this || row_ == 0 || row_ > store_->RowCount()) return TDataEntry(store_, -1);
  return TDataEntry(store_, row_ - 1);
}

int TDataEntry::Add(TValidTypes k) { return store_->AddValue(k, row_); }

void TDataEntry::AddExtraEntry(const std::string& s) {
  // All text lines of a row gather in one extra value, created by the first line.
  int i = store_->First(TValidTypes::dsEXTRA, row_);
  if (i < 0) i = Add(TValidTypes::dsEXTRA);
  TExtraRec& rec = store_->Extra()[i];
  rec.lines.push_back(s);
  const int32_t line = static_cast<int32_t>(rec.lines.size()) - 1;
  if (!s.empty() && s[0] == 'E') {
    store_->AddValid(row_, DS(TValidTypes::dsERROR));
    // Holds the index of the latest error line; a further one replaces it, though the earlier text
    // stays in lines. The position index works the same way.
    rec.error = line;
  } else if (!s.empty() && s[0] == 'T') {
    store_->AddValid(row_, DS(TValidTypes::dsPOS));
    rec.pos = line;
  } else {
    store_->AddValid(row_, DS(TValidTypes::dsINFO));
  }
}

TEntry TDataEntry::Entry(TDEVset ds) const {
  if (!*this || (Valid() & ds) != ds) return {};
  static constexpr TValidTypes kOrder[] = {TValidTypes::dsACC,  TValidTypes::dsPRESSURE, TValidTypes::dsTEMP,
                                           TValidTypes::dsMOIST, TValidTypes::dsBITS,     TValidTypes::dsEXTRA,
                                           TValidTypes::dsANGLE};
  for (TValidTypes k : kOrder)
    if (ds & DS(k)) return TEntry(store_, k, store_->First(k, row_));
  // Reached when ds is empty or names only kinds outside kOrder, such as dsERROR.
  return {};
}

TEntry TDataEntry::Nth(TValidTypes k, int sub) const {
  const int first = *this ? store_->First(k, row_) : -1;
  if (first < 0) return TEntry(store_, k, -1);
  int i = first;
  const int n = store_->ChainCount(k);
  // Relies on a row's values being adjacent in the chain. If they sit at 7 and 8, sub 1 gives 8,
  // and sub 5 stops at 8 as well.
  for (int s = 0; s < sub && i + 1 < n && store_->Sub(k, i + 1).row == row_; ++s) ++i;
  return TEntry(store_, k, i);
}

TEntry TDataEntry::Exact(TValidTypes k, int sub) const {
  const int first = *this ? store_->First(k, row_) : -1;
  if (first < 0) return TEntry(store_, k, -1);
  // Jumps directly instead of stepping, so the row check must follow: with values at 7 and 8, sub
  // 2 lands on 9, which is another row's value or past the end, and gives nil.
  const int i = first + sub;
  if (i >= store_->ChainCount(k) || store_->Sub(k, i).row != row_) return TEntry(store_, k, -1);
  return TEntry(store_, k, i);
}

}  // namespace tavrilon
