// The data set: lookups, iteration by block, moving items, values.
#include <gtest/gtest.h>

#include "datamodel_test_support.h"

namespace tavrilon {
namespace {

using Lines = std::vector<std::string>;

// Seven items, with the indexes noted at the right; the tests rely on them. The serial number
// occurs twice, the block at 4 is empty because another header follows at once, and the last item
// has a type but no value.
IDataInterface Sample() {
  auto d = std::make_shared<TDataSet>();
  d->Add(DIT_FileName, TValue::Text("f"));
  d->AddObject(std::make_shared<TBlockHeaderDataValue>());      // 1
  d->Add(PAR_SerialNumber, TValue::From<int32_t>(1));           // 2
  d->Add(PAR_SerialNumber, TValue::From<int32_t>(2));           // 3
  d->AddObject(std::make_shared<TBlockHeaderDataValue>());      // 4
  d->AddObject(std::make_shared<TBlockHeaderDataValue>());      // 5
  d->Add(DIT_Text, TValue());                                   // 6
  return d;
}

// Collects the indexes of the items visited; the enumerator is used up afterwards.
Lines Walk(TDataEnumerator& e) {
  Lines out;
  while (e.MoveNext()) out.push_back(std::to_string(e.Current().GetIndex()));
  return out;
}

TEST(DataSet, Lookups) {
  auto d = Sample();
  // Of two items with the same type the first one answers.
  EXPECT_EQ(d->FindDataItemValue(PAR_SerialNumber).AsOrdinal(), 1);
  // The default serves both an item without a value, as here, and a type that is absent, as in the
  // next line.
  EXPECT_EQ(d->FindDataItemValueDef(DIT_Text, TValue::Text("def")).AsText(), "def");
  EXPECT_EQ(d->FindDataItemValueDef(DIT_Warning, TValue::Text("none")).AsText(), "none");
  TValue v;
  EXPECT_FALSE(d->FindDataItemValue(DIT_Text, v));
  std::shared_ptr<TDataValue> obj;
  EXPECT_FALSE(d->FindDataItemValue(PAR_SerialNumber, obj));  // an Integer is no value object
  int32_t serial = 0;
  EXPECT_TRUE(d->FindDataItemValueAs(PAR_SerialNumber, serial));
  EXPECT_EQ(d->GetItem(3).GetValue().AsOrdinal(), 2);
  EXPECT_THROW(d->GetItem(7), EListError);
  // The first-occurrence index follows type changes and moves.
  d->GetItem(2).SetItemType(DIT_Warning);
  // Item 2 is no serial number any more, so the one at index 3 with value 2 is now the first.
  EXPECT_EQ(d->FindDataItemValue(PAR_SerialNumber).AsOrdinal(), 2);
  d->GetItem(3).SetIndex(0);
  EXPECT_EQ(d->FindDataItem(PAR_SerialNumber).GetIndex(), 0);
}

TEST(DataSet, BlockIterators) {
  auto d = Sample();
  auto block = TDataSetBlockIterator(d, 1).GetEnumerator();
  // The walk starts after the header at 1 and stops before the next one at 4.
  EXPECT_EQ(Walk(*block), (Lines{"2", "3"}));
  EXPECT_TRUE(Walk(*TDataSetBlockIterator(d, 4).GetEnumerator()).empty());
  EXPECT_EQ(Walk(*TDataSetBlockIterator(d, 5).GetEnumerator()), Lines{"6"});
  // Without a header index the walk visits the block headers themselves.
  EXPECT_EQ(Walk(*TDataSetBlockIterator(d).GetEnumerator()), (Lines{"1", "4", "5"}));
  // Count() tells the size of the whole data set, not the two items of the block.
  EXPECT_EQ(TDataSetBlockIterator(d, 1).Count(), 7);
  auto none = std::make_shared<TDataSet>();
  none->Add(DIT_Text, TValue::Text("x"));
  EXPECT_TRUE(Walk(*TDataSetBlockIterator(none).GetEnumerator()).empty());
}

TEST(DataSet, SetItemMovesBetweenSets) {
  auto a = Sample();
  TDataSet b;
  b.Add(DIT_Text, TValue::Text("b0"));
  // The item leaves its old set, which shrinks from 7 to 6, and goes in before "b0" instead of
  // replacing it, so b grows to 2.
  b.SetItem(0, a->GetItem(3));
  EXPECT_EQ(a->Count(), 6);
  EXPECT_EQ(b.Count(), 2);
  EXPECT_EQ(b.GetItem(0).GetValue().AsOrdinal(), 2);
  EXPECT_EQ(b.FindDataItem(PAR_SerialNumber).GetIndex(), 0);
  EXPECT_EQ(a->FindDataItemValue(PAR_SerialNumber).AsOrdinal(), 1);
}

TEST(DataSet, ValuesAndTexts) {
  TDataSet d;
  d.AddDateTime(INI_Start, EncodeDateTime(2024, 1, 2, 3, 4, 6, 0));
  EXPECT_EQ(d.GetItem(0).GetValue().ToString(), "2024-01-02 03:04:06");
  EXPECT_FALSE(d.GetItem(0).ToString().empty());
  EXPECT_EQ(d.GetItem(0).ItemTypeAsString(), "INI Start");
  // Too large for 32 bits, so a narrowed value would show.
  d.Add(DIT_Text, TValue::Int64(int64_t{1} << 40));
  EXPECT_EQ(d.GetItem(1).GetValue().AsInt64(), int64_t{1} << 40);
  d.GetItem(1).SetValue(TValue::From<TINI_TiltLevel>(TINI_TiltLevel::tlVibration));
  EXPECT_EQ(d.GetItem(1).ToString(), "tlVibration");
  uint8_t small = 0;
  // 300 is above the 255 that a uint8_t holds, so the conversion is refused rather than cut.
  EXPECT_FALSE(TValue::From<int32_t>(300).TryAs(small));
  EXPECT_TRUE(TValue::From<int32_t>(30).TryAs(small));
  double f = 0;
  EXPECT_TRUE(TValue::From<int32_t>(30).TryAs(f));
  int32_t i = 0;
  // An integer converts to a float, but a float does not convert back, even when it is whole.
  EXPECT_FALSE(TValue::Float(3.0).TryAs(i));
}

}  // namespace
}  // namespace tavrilon
