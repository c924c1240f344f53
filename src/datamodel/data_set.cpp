/*
 * Stores typed items as small records whose payload is either the value itself or an index into a
 * side table, and turns them back into values, texts and timestamps on request. TDataItem handles
 * check their position and then call the set, while TReader walks the records directly.
 * Measurement stamps are kept as runs over item positions until an item is moved or removed, after
 * which there is one stamp per item. The lookup by type uses a first-occurrence table, which
 * appends keep current and other changes mark for rebuilding.
 */
#include "datamodel/data_set.h"

#include <QDateTime>
#include <QLocale>

#include "foundation/date_time.h"

namespace tavrilon {
namespace {

// The items of one record share its stamp, and they are mostly read in order:
// one conversion serves them all.
double StampToDateTime(uint32_t stamp) {
  // The starting pair maps stamp 0 to 0, so an item without a stamp gets 0 with no conversion.
  // Each thread has its own pair, so no thread can read a stamp with another thread's value.
  thread_local uint32_t lastStamp = 0;
  thread_local double lastValue = 0;
  if (stamp != lastStamp) {
    lastValue = DosDateTimeToDateTime(stamp);
    lastStamp = stamp;
  }
  return lastValue;
}

int32_t AsSigned(uint32_t v) { return static_cast<int32_t>(v); }

std::string LocaleDateTimeText(double dt) {
  // A value of 0 stands for no date and gives an empty text rather than the calendar's base date.
  if (dt == 0) return {};
  auto p = DecodeDateTime(dt);
  QDateTime qdt(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second));
  return QLocale::system().toString(qdt, QLocale::ShortFormat).toStdString();
}

}  // namespace

// ---------------------------------------------------------------- TDataItem

void TDataItem::SetIndex(int index) {
  // Both positions are checked before anything changes, so a bad index leaves the set as it was.
  // Other handles hold only a position, so after the move they may refer to a different item.
  set_->CheckIndex(index_);
  set_->CheckIndex(index);
  set_->MakeStampsExplicit();
  set_->recs_.move(static_cast<size_t>(index_), static_cast<size_t>(index));
  set_->stamps_->move(static_cast<size_t>(index_), static_cast<size_t>(index));
  set_->indexDirty_ = true;
  index_ = index;
}

TDataItemType TDataItem::GetItemType() const {
  set_->CheckIndex(index_);
  return static_cast<TDataItemType>(set_->At(index_).type);
}

void TDataItem::SetItemType(TDataItemType t) {
  set_->CheckIndex(index_);
  set_->At(index_).type = t;
  // The old type may have lost its first item and the new type may have gained an earlier one, so
  // the table must be rebuilt.
  set_->indexDirty_ = true;
}

std::string TDataItem::ItemTypeAsString() const {
  return TVEEnum<TDataItemType>::Readable(GetItemType(), 0);
}

TValue TDataItem::GetValue() const {
  set_->CheckIndex(index_);
  return set_->ValueOf(index_);
}

void TDataItem::SetValue(const TValue& v) {
  set_->CheckIndex(index_);
  // A measurement item given a new value becomes a plain or boxed one: its stamp entry stays in
  // place but is no longer read for it.
  set_->StoreValue(set_->At(index_), v);
}

std::string TDataItem::ToString() const {
  set_->CheckIndex(index_);
  return set_->TextOf(index_);
}

double TDataItem::Timestamp() const {
  set_->CheckIndex(index_);
  return set_->TimestampOf(index_);
}

TValue TDataItem::Data() const {
  set_->CheckIndex(index_);
  return set_->DataOf(index_);
}

bool TDataItem::AccData(TAccRecord& out) const {
  set_->CheckIndex(index_);
  return set_->AccOf(index_, out);
}

bool TDataItem::AngleData(int16_t& x, int16_t& y, int16_t& z) const {
  set_->CheckIndex(index_);
  const auto& r = set_->At(index_);
  if (r.store == TDataSet::Store::DatAngle) {
    // The casts to int16_t bring the signs back. For y = -2 and z = 3 the payload is 0x0003FFFE:
    // the low half 0xFFFE reads as -2, the high half as 3.
    x = static_cast<int16_t>(r.aux);
    y = static_cast<int16_t>(r.payload & 0xFFFF);
    z = static_cast<int16_t>(r.payload >> 16);
    return true;
  }
  auto v = ValueAsInterface<TDAT_AngleDataValue>();
  if (!v) return false;
  x = v->GetX();
  y = v->GetY();
  z = v->GetZ();
  return true;
}

bool TDataItem::StatusBits(TDAT_StatusBits& out) const {
  set_->CheckIndex(index_);
  const auto& r = set_->At(index_);
  if (r.store == TDataSet::Store::DatBits) {
    out = static_cast<TDAT_StatusBits>(r.aux);
    return true;
  }
  auto v = ValueAsInterface<TDAT_StatusBitsDataValue>();
  if (!v) return false;
  out = v->GetStatusBits();
  return true;
}

// ----------------------------------------------------------------- TDataSet

bool TDataSet::AccOf(int i, TAccRecord& out) const {
  const Rec& r = At(i);
  if (r.store == Store::DatAcc) {
    out = acc_[r.payload];
    return true;
  }
  // The kind is tested first because only a boxed interface value can hold an acceleration object;
  // an item of another store kind has a payload that does not index boxed_ or is no such object.
  if (r.store != Store::Boxed || boxed_[r.payload].kind() != TValue::Kind::Interface) return false;
  auto v = std::dynamic_pointer_cast<TDAT_AccDataValue>(boxed_[r.payload].AsInterface());
  if (!v) return false;
  out = TAccRecord{v->StoredMaxValue(), v->GetX().Value, v->GetY().Value, v->GetZ().Value,
                   v->StoredLength(), v->GetX().Length, v->GetY().Length, v->GetZ().Length};
  return true;
}

// -1 marks a type with no item; Append and FirstIndex rely on it.
TDataSet::TDataSet() { first_.fill(-1); }

void TDataSet::CheckIndex(int index) const {
  if (index < 0 || index >= Count()) throw EListError(Fmt("List index out of bounds (%d)", index));
}

TDataItem TDataSet::GetItem(int index) {
  CheckIndex(index);
  return TDataItem(this, index);
}

void TDataSet::MakeStampsExplicit() {
  // Runs are keyed by item position, so they would be wrong once items move. With 5 items and runs
  // starting at 0 (stamp A) and 3 (stamp B), the list becomes A A A B B; items before the first
  // run get 0. The change is one-way: later appends add one stamp per item.
  if (stamps_) return;
  stamps_ = std::make_unique<ChunkedVector<uint32_t, 16>>();
  size_t run = 0;
  for (size_t i = 0; i < recs_.size(); ++i) {
    while (run < runs_.size() && runs_[run].first <= i) ++run;
    stamps_->push_back(run > 0 ? runs_[run - 1].stamp : 0);
  }
  runs_.clear();
}

uint32_t TDataSet::StampOf(int index) const {
  if (stamps_) return (*stamps_)[static_cast<size_t>(index)];
  size_t n = runs_.size();
  auto i = static_cast<uint32_t>(index);
  // Run r covers the items from its own start up to the start of run r + 1, or to the end of the
  // set for the last run.
  auto holds = [&](size_t r) { return runs_[r].first <= i && (r + 1 == n || runs_[r + 1].first > i); };
  if (n == 0) return 0;
  // Reading in order stays in the same run or steps to the next, so these two tests avoid most
  // searches.
  if (lastRun_ < n && holds(lastRun_)) return runs_[lastRun_].stamp;
  if (lastRun_ + 1 < n && holds(lastRun_ + 1)) return runs_[++lastRun_].stamp;
  // Finds the last run starting at or before i. With runs starting at 0, 10 and 25 and i = 12, mid
  // = 1 moves lo to 1, then mid = 2 moves hi to 2, leaving run 1.
  size_t lo = 0, hi = n;
  while (hi - lo > 1) {
    size_t mid = lo + (hi - lo) / 2;
    if (runs_[mid].first <= i) lo = mid;
    else hi = mid;
  }
  // Plain items added before the first measurement belong to no run.
  if (runs_[lo].first > i) return 0;
  lastRun_ = lo;
  return runs_[lo].stamp;
}

void TDataSet::RemoveAt(int i) {
  MakeStampsExplicit();
  // Moving the item to the end before dropping it shifts the later ones down by one. Its side
  // table entry stays, so the payload indices of the other records remain valid.
  recs_.move(static_cast<size_t>(i), recs_.size() - 1);
  recs_.pop_back();
  stamps_->move(static_cast<size_t>(i), stamps_->size() - 1);
  stamps_->pop_back();
  indexDirty_ = true;
}

void TDataSet::SetItem(int index, const TDataItem& item) {
  if (!item) return;
  TDataSet* from = item.DataSet();
  from->CheckIndex(item.GetIndex());
  // Within one set this is a plain move, and an index outside the set raises. An item from another
  // set is inserted instead, with the index clamped.
  if (from == this) {
    CheckIndex(index);
    TDataItem(this, item.GetIndex()).SetIndex(index);
    return;
  }
  // Value and record are both taken before RemoveAt, after which that position holds another item
  // or none.
  TValue v = item.GetValue();
  Rec r = from->At(item.GetIndex());
  from->RemoveAt(item.GetIndex());
  // The old payload may index the other set's side tables, so the value is stored anew in this
  // one. A measurement arrives as a boxed object that carries its own timestamp, which is why a
  // stamp of 0 is enough below.
  Rec mine{r.type, Store::Empty, 0, 0};
  StoreValue(mine, v);
  // StoreValue saw an empty record here and could not know that the item is shown as a date-time.
  if (r.store == Store::DateTimeItem) mine.store = Store::DateTimeItem;
  MakeStampsExplicit();
  recs_.push_back(mine);
  stamps_->push_back(0);
  int last = Count() - 1;
  // For a set that had 3 items, last is 3: index 10 puts the new item at 3, and index -1 puts it
  // at 0.
  recs_.move(static_cast<size_t>(last), static_cast<size_t>(std::clamp(index, 0, last)));
  stamps_->move(static_cast<size_t>(last), static_cast<size_t>(std::clamp(index, 0, last)));
  indexDirty_ = true;
}

void TDataSet::RebuildIndex() const {
  first_.fill(-1);
  // Going backwards lets the lowest position of each type be written last and so win.
  for (int i = Count() - 1; i >= 0; --i) first_[At(i).type] = i;
  indexDirty_ = false;
}

int TDataSet::FirstIndex(TDataItemType t) const {
  if (indexDirty_) RebuildIndex();
  return first_[t];
}

TDataItem TDataSet::FindDataItem(TDataItemType type) {
  int i = FirstIndex(type);
  return i < 0 ? TDataItem() : TDataItem(this, i);
}

TValue TDataSet::FindDataItemValue(TDataItemType type) const {
  int i = FirstIndex(type);
  return i < 0 ? TValue() : ValueOf(i);
}

// An item that is present but holds an empty value counts as not found, just like a missing one.
bool TDataSet::FindDataItemValue(TDataItemType type, TValue& out) const {
  out = FindDataItemValue(type);
  return !out.IsEmpty();
}

TValue TDataSet::FindDataItemValueDef(TDataItemType type, const TValue& def) const {
  TValue v = FindDataItemValue(type);
  return v.IsEmpty() ? def : v;
}

TDataItem TDataSet::Append(const Rec& r) {
  int i = Count();
  recs_.push_back(r);
  // Once stamps are explicit, both lists must keep the same length. Without them, a plain item
  // simply falls inside the preceding run, which does no harm because stamps are read for
  // measurement kinds only.
  if (stamps_) stamps_->push_back(0);
  // An item added at the end can be the first of its type only when there is none yet, so the
  // table stays right without a rebuild.
  if (!indexDirty_ && first_[r.type] < 0) first_[r.type] = i;
  return TDataItem(this, i);
}

void TDataSet::StoreValue(Rec& r, const TValue& v) {
  // Read first, because the switch overwrites the store kind.
  bool dateTimeItem = r.store == Store::DateTimeItem;
  switch (v.kind()) {
    case TValue::Kind::Empty:
      r.store = Store::Empty;
      break;
    case TValue::Kind::Ordinal:
      // Only values that survive the 32-bit payload are stored inline. ValueOf picks the sign by
      // type: 0xFFFFFFFF is 4294967295 for a Cardinal and -1 for the others. An Int64 of
      // 5000000000 does not fit and falls through to be boxed.
      if (v.ordinalType() == TOrdinalType::Cardinal ||
          (v.AsOrdinal() >= INT32_MIN && v.AsOrdinal() <= INT32_MAX)) {
        r.store = Store::Ordinal;
        r.aux = static_cast<uint16_t>(v.ordinalType());
        r.payload = static_cast<uint32_t>(v.AsOrdinal());
        break;
      }
      [[fallthrough]];
    default:
      if (v.kind() == TValue::Kind::Text) {
        r.store = Store::Text;
        // Always a new entry, never an overwrite of the item's old text, since other items may
        // share that one through AddDatSharedText.
        r.payload = static_cast<uint32_t>(texts_.size());
        texts_.push_back(v.AsText());
      } else {
        r.store = Store::Boxed;
        r.payload = static_cast<uint32_t>(boxed_.size());
        boxed_.push_back(v);
      }
      break;
  }
  // A date-time item keeps its display kind when its new value is boxed too; an inline ordinal, a
  // text or an empty value ends it.
  if (dateTimeItem && r.store == Store::Boxed) r.store = Store::DateTimeItem;
}

TDataItem TDataSet::Add(TDataItemType type, const TValue& value) {
  Rec r{type, Store::Empty, 0, 0};
  StoreValue(r, value);
  return Append(r);
}

TDataItem TDataSet::AddDateTime(TDataItemType type, double dateTime) {
  // The payload is taken before the push, so it is the position the new value is about to get.
  Rec r{type, Store::DateTimeItem, 0, static_cast<uint32_t>(boxed_.size())};
  boxed_.push_back(TValue::DateTime(dateTime));
  return Append(r);
}

TDataItem TDataSet::AddObject(std::shared_ptr<TDataValue> value, TDataItemType type) {
  // The default type must be asked for before the pointer is moved away in the next statement.
  if (type == DIT_UnknownItemType && value) type = value->DefaultItemType();
  return Add(type, TValue::Object(std::move(value)));
}

uint32_t TDataSet::AddDatText(TDataItemType type, uint32_t stamp, std::string text) {
  // Entries of texts_ are not removed or reordered, so the returned index stays usable for later
  // shared adds to this set.
  auto idx = static_cast<uint32_t>(texts_.size());
  texts_.push_back(std::move(text));
  AddDatSharedText(type, stamp, idx);
  return idx;
}

void TDataSet::AddDatSharedText(TDataItemType type, uint32_t stamp, uint32_t textIndex) {
  AppendDat(Rec{type, Store::DatText, 0, textIndex}, stamp);
}

void TDataSet::AddSensorDef(int32_t serialNumber, TExtSensorType kinds) {
  // Added without a stamp and kept outside the measurement kinds, so its timestamp reads as 0.
  Append(Rec{DAT_SensorDef, Store::SensorDef, kinds, static_cast<uint32_t>(serialNumber)});
}

TValue TDataSet::DataOf(int i) const {
  const Rec& r = At(i);
  switch (r.store) {
    case Store::DatTenths:
      // A reading of -55 tenths is held as 0xFFFFFFC9; the signed cast makes it -55 again, giving
      // -5.5.
      return TValue::Float(AsSigned(r.payload) / 10.0, TFloatType::Extended);
    case Store::DatInt:
      return TValue::Ordinal(AsSigned(r.payload), TOrdinalType::Integer);
    case Store::DatText:
      return TValue::Text(texts_[r.payload]);
    case Store::DatAcc:
    case Store::DatAngle:
    case Store::DatBits:
    case Store::SensorDef:
      // These kinds have several fields and no single value; AccData, AngleData, StatusBits or the
      // value object give them.
      return TValue();
    default: {
      // ValueOf calls back into this method for DatTenths, DatInt and DatText, so those three must
      // be handled above; reaching this line with one of them would recurse without end.
      TValue v = ValueOf(i);
      if (v.kind() == TValue::Kind::Interface) return v.AsInterface()->GetData();
      return v;
    }
  }
}

double TDataSet::TimestampOf(int i) const {
  const Rec& r = At(i);
  switch (r.store) {
    case Store::DatTenths:
    case Store::DatInt:
    case Store::DatText:
    case Store::DatAcc:
    case Store::DatAngle:
    case Store::DatBits:
      return StampToDateTime(StampOf(i));
    // A measurement moved in from another set is boxed here and has its time in the value object,
    // not in the stamp list.
    case Store::Boxed: {
      const TValue& v = boxed_[r.payload];
      if (v.kind() == TValue::Kind::Interface)
        if (auto d = std::dynamic_pointer_cast<TDAT_DataValue>(v.AsInterface())) return d->GetTimestamp();
      return 0;
    }
    default:
      return 0;
  }
}

TValue TDataSet::ValueOf(int i) const {
  // Packed kinds get a new object on each call, so changing that object leaves the item as it is;
  // SetValue stores the change.
  const Rec& r = At(i);
  switch (r.store) {
    case Store::Empty:
      return TValue();
    case Store::Ordinal: {
      auto t = static_cast<TOrdinalType>(r.aux);
      int64_t v = t == TOrdinalType::Cardinal ? static_cast<int64_t>(r.payload) : AsSigned(r.payload);
      return TValue::Ordinal(v, t);
    }
    case Store::Tenths:
      return TValue::Float(AsSigned(r.payload) / 10.0, TFloatType::Extended);
    case Store::Text:
      return TValue::Text(texts_[r.payload]);
    case Store::Boxed:
    case Store::DateTimeItem:
      return boxed_[r.payload];
    case Store::DatTenths:
    case Store::DatInt:
    case Store::DatText: {
      auto v = std::make_shared<TDAT_DataValue>();
      v->SetTimestamp(StampToDateTime(StampOf(i)));
      v->SetData(DataOf(i));
      return TValue::Object(v);
    }
    case Store::DatAcc: {
      const TAccRecord& a = acc_[r.payload];
      auto v = std::make_shared<TDAT_AccDataValue>();
      v->SetTimestamp(StampToDateTime(StampOf(i)));
      v->SetX({a.x, a.lx});
      v->SetY({a.y, a.ly});
      v->SetZ({a.z, a.lz});
      v->SetMaxValue(a.max);
      v->SetLength(a.length);
      return TValue::Object(v);
    }
    case Store::DatAngle: {
      auto v = std::make_shared<TDAT_AngleDataValue>();
      v->SetTimestamp(StampToDateTime(StampOf(i)));
      v->SetX(static_cast<int16_t>(r.aux));
      v->SetY(static_cast<int16_t>(r.payload & 0xFFFF));
      v->SetZ(static_cast<int16_t>(r.payload >> 16));
      return TValue::Object(v);
    }
    case Store::DatBits: {
      auto v = std::make_shared<TDAT_StatusBitsDataValue>();
      v->SetTimestamp(StampToDateTime(StampOf(i)));
      v->SetStatusBits(static_cast<TDAT_StatusBits>(r.aux));
      return TValue::Object(v);
    }
    case Store::SensorDef: {
      auto v = std::make_shared<TDAT_SensorDefDataValue>();
      v->SetSerialNumber(AsSigned(r.payload));
      v->SetSensorType(static_cast<TExtSensorType>(r.aux));
      return TValue::Object(v);
    }
  }
  return TValue();
}

std::string TDataSet::TextOf(int i) const {
  const Rec& r = At(i);
  // Only this kind is shown in the system's short date and time format; the rest use the text of
  // their value.
  if (r.store == Store::DateTimeItem) {
    const TValue& v = boxed_[r.payload];
    return v.IsEmpty() ? std::string() : LocaleDateTimeText(v.AsFloat());
  }
  return ValueOf(i).ToString();
}

size_t TDataSet::MemoryBytes() const {
  return recs_.MemoryBytes() + runs_.MemoryBytes() + (stamps_ ? stamps_->MemoryBytes() : 0) +
         texts_.MemoryBytes() + boxed_.MemoryBytes() + acc_.MemoryBytes();
}

// ------------------------------------------------------------------ reader

TDataSet::TReader::TReader(TDataSet& set, int from)
    : set_(set), i_(static_cast<size_t>(std::max(from, 0))), count_(static_cast<size_t>(set.Count())) {
  // A negative start counts as 0. A start at or past the end leaves cur_ null, so AtEnd must be
  // tested before an item is read.
  if (i_ < count_) cur_ = &set_.recs_[i_];
  // With one stamp per item, Timestamp reads the list directly, and nextRunFirst_ keeps its
  // SIZE_MAX so that Next does not look for a run.
  if (set_.stamps_) return;
  // The first run starting after i_; the run before it holds i_.
  size_t lo = 0, hi = set_.runs_.size();
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (set_.runs_[mid].first <= i_) lo = mid + 1;
    else hi = mid;
  }
  // With runs starting at 0, 10 and 25 and i_ = 12, lo ends at 2: the stamp comes from run 1, and
  // the next run begins at item 25.
  run_ = lo;
  stamp_ = run_ > 0 ? set_.runs_[run_ - 1].stamp : 0;
  // SIZE_MAX is a position the walk does not reach, so the last run holds to the end.
  nextRunFirst_ = run_ < set_.runs_.size() ? set_.runs_[run_].first : SIZE_MAX;
}

// DosDateTimeToDateTime, with the date of the last day met kept: the records
// of a day differ in their time only.
void TDataSet::TReader::SetClock(uint32_t stamp) {
  clockStamp_ = stamp;
  const uint32_t day = stamp >> 16;
  // The starting day 0 is paired with the value 0, so a stamp without a date gives 0 without a
  // conversion.
  if (day != clockDay_) {
    clockDay_ = day;
    clockDayValue_ = DosDateTimeToDateTime(day << 16);  // 0: not a valid date
  }
  // The low half holds 5 bits of hour, 6 of minute and 5 of seconds in steps of two. 0x6BB5 gives
  // 13, 29 and 21 * 2 = 42, so 13:29:42.
  const int hour = static_cast<int>((stamp >> 11) & 0x1F);
  const int minute = static_cast<int>((stamp >> 5) & 0x3F);
  const int second = static_cast<int>(stamp & 0x1F) * 2;
  // The bit fields can hold more than a clock allows, such as a seconds field of 30, which gives
  // 60. Such a stamp, or one with an invalid date, yields 0.
  if (clockDayValue_ == 0 || hour >= 24 || minute >= 60 || second >= 60)
    clockValue_ = 0;
  else  // the date plus EncodeTime(hour, minute, second, 0)
    clockValue_ = clockDayValue_ + static_cast<TDateTime>(((hour * 60 + minute) * 60 + second) * 1000) / kMSecsPerDay;
}

// ------------------------------------------------------------- enumerators

bool TDataEnumerator::MoveNext() {
  // The index starts one before the first item and stays on the last one when the walk ends.
  if (index_ + 1 >= set_->Count()) return false;
  ++index_;
  return true;
}

bool TDataSetBlockIterator::TDataSetBlockIteratorEnumerator::MoveNext() {
  int n = set_->Count();
  // The index starts on the block's own header, or at -1 when walking headers, and is advanced
  // before each test. So the starting header is not returned as an item of its block.
  if (index_ >= n - 1) return false;
  while (index_ < n - 1) {
    ++index_;
    bool header = TDataItem(set_, index_).GetItemType() == DIT_BlockHeader;
    if (!iterateBlockHeaders_) {
      // With headers at 0 and 4, a walk from 0 gives items 1, 2 and 3 and stops at 4. The index
      // then stands on that header, so a caller must stop at the first false; another call would
      // go on into the next block.
      if (header) return false;
      return true;
    }
    // Other items are passed over by the loop, so for the same set a header walk gives 0 and then
    // 4.
    if (header) return true;
  }
  return false;
}

}  // namespace tavrilon
