// Parameter block writers (versions 7 and 8): bytes against independently built
// blocks, and writer-to-reader round trips.
#include <gtest/gtest.h>

#include "writers_test_support.h"

namespace tavrilon {
namespace {

using namespace recording;
using test::Bool;
using test::Int;
using test::Real;
using test::Text;

// Parameters whose every byte the writer can reproduce: no calibration
// coefficients (the writer leaves them 0).
Parameters Writable() {
  Parameters p;
  p.x = AccPar{};
  p.humidK = p.humidM = 0;
  p.tempWord = 0;
  return p;
}

// Reading a block built from the layout and writing its items back gives the
// same bytes, and the written block reads back to the same items.
TEST(ParWriter, ReadWriteRoundTripsToTheSameBytes) {
  struct Case {
    const char* name;
    Parameters p;
  };
  std::vector<Case> cases;
  {
    Parameters p = Writable();
    cases.push_back({"plain", p});
  }
  {
    Parameters p = Writable();
    p.maxGCode = 1;  // 2.5 G
    p.customText = "Kestrova Logistics";
    p.extSwDesc = "Door";
    p.password = "abc";
    // 0x3F77 leaves bits 3, 7, 14 and 15 clear; a bit the readers skip would be lost on the way
    // and fail the byte comparison.
    p.features = 0x3F77;  // every feature bit the readers know
    // Stored in units of 65536, so 8 stands for 524288.
    p.memoryLimit = 8;
    cases.push_back({"texts, features, 2.5 G", p});
  }
  {
    Parameters p = Writable();
    p.maxGCode = 0;  // 25 G
    p.password = "12345678";
    // The text area has 51 bytes for two zero-terminated texts: 45 + 1 here and 4 + 1 for "Door".
    p.customText = std::string(45, 'c');
    p.extSwDesc = "Door";  // fills the area up to its last byte
    p.features = 0x0002;
    p.pin = -1;
    cases.push_back({"full text area, 8-character password, 25 G", p});
  }
  {
    Parameters p = Writable();
    // An empty customer text still takes its terminator, which leaves 51 - 1 - 1 = 49 characters.
    p.extSwDesc = std::string(49, 'd');
    cases.push_back({"longest description", p});
  }
  {
    Parameters p = Writable();
    // The literal is split because a hex escape runs on through every hex digit: "\x9fe" would be
    // read as one escape that does not fit a char.
    p.customText = "Gr\xc3\xb6\xc3\x9f" "e";  // Windows-1252 characters
    p.extSwDesc = "T\xc3\xbcr";
    p.password = "\xc3\xa9t\xc3\xa9";
    cases.push_back({"Windows-1252 texts", p});
  }
  for (const auto& c : cases) {
    for (int version : {7, 8}) {
      const Bytes block = Block("PAR", static_cast<uint8_t>(version), ParametersPayload(c.p, version));
      const auto lines = test::ParseLines(block);
      // The source block does not come from the writer, so an offset that reader and writer get
      // wrong alike still shows as a byte difference.
      const Bytes written = test::WriteBlocks(test::ParseBytes(block));
      EXPECT_EQ(written, block) << c.name << " v" << version;
      EXPECT_EQ(test::ParseLines(written), lines) << c.name << " v" << version;
    }
  }
}

// Single items into a version-7 block: where they land.
TEST(ParWriter, FieldEdgeCases) {
  // The G range is stored as a code: about 2.5 gives 1, about 25 gives 0, and 16 or 2.0 are stored
  // as the number itself. Of the two features, the true one sets bit 4 (0x10) and the false one
  // adds nothing. In the last case the text area starts at 81 and the 48 letters are cut to 45, so
  // the slice from 125 shows the last 'c', its terminator, "Door" and the final terminator.
  struct Case {
    const char* name;
    std::vector<std::pair<TDataItemType, TValue>> items;
    // Counted from the start of the payload, after the 6 header bytes.
    size_t offset;
    // Its length also sets how many bytes are compared.
    Bytes expected;
  } cases[] = {
      {"max G 2.505", {{PAR_MaxG, Real(2.505)}}, 49, {1, 0}},
      {"max G 24.995", {{PAR_MaxG, Real(24.995)}}, 49, {0, 0}},
      {"max G 16", {{PAR_MaxG, Real(16)}}, 49, {16, 0}},
      {"max G 2.0", {{PAR_MaxG, Real(2.0)}}, 49, {2, 0}},
      {"memory limit 524288", {{PAR_MemoryLimit, TValue::Ordinal(524288, TOrdinalType::MemoryLimit)}}, 71, {8}},
      {"memory limit beyond one byte stays the largest", {{PAR_MemoryLimit, Int(0x7FFFFFFF)}}, 71, {255}},
      {"9-character password", {{PAR_Password, Text("abcdefghi")}}, 9, ToBytes("abcdefgh")},
      {"3-character password", {{PAR_Password, Text("abc")}}, 9, {'a', 'b', 'c', 0, 0, 0, 0, 0}},
      {"false feature leaves its bit", {{PAR_GSM_Enabled, Bool(false)}, {PAR_ZIGBEE_Enabled, Bool(true)}}, 51,
       {0x10, 0}},
      {"customer text cut for the description",
       {{PAR_CustomText, Text(std::string(48, 'c'))}, {PAR_ExtSwDesc, Text("Door")}},
       81 + 44,
       {'c', 0, 'D', 'o', 'o', 'r', 0}},
  };
  for (const auto& c : cases) {
    const Bytes payload = test::Payload(test::WriteBlocks(test::OneBlock("PAR", 7, c.items)));
    // Stops before Slice, which does not check its bounds. 132 is the 81 bytes ahead of the text
    // area plus its 51.
    ASSERT_EQ(payload.size(), 132u) << c.name;
    EXPECT_EQ(test::Slice(payload, c.offset, c.expected.size()), c.expected) << c.name;
  }
}

// The description gets its room first and the customer text what remains: "Door" leaves 51 - 4 - 2
// = 45 characters, while a description of 49 leaves none, so even "abc" reads back empty.
TEST(ParWriter, TextsAndPasswordReadBack) {
  struct Case {
    const char* name;
    std::string custom, desc, password;
    // In the order the reader yields the items, password first, not the order in which they are
    // added below. A name followed by a bare space is an item with an empty value.
    std::vector<std::string> expected;
  } cases[] = {
      {"ten characters and Door", "0123456789", "Door", "",
       {"PAR_Password ", "PAR_CustomText 0123456789", "PAR_ExtSwDesc Door"}},
      {"cut of the customer text", std::string(50, 'x'), "Door", "",
       {"PAR_Password ", "PAR_CustomText " + std::string(45, 'x'), "PAR_ExtSwDesc Door"}},
      {"description cut to 49", "abc", std::string(60, 'y'), "",
       {"PAR_Password ", "PAR_CustomText ", "PAR_ExtSwDesc " + std::string(49, 'y')}},
      {"eight-character password", "", "", "pass1234", {"PAR_Password pass1234", "PAR_CustomText "}},
      {"nine-character password", "", "", "pass12345", {"PAR_Password pass1234", "PAR_CustomText "}},
  };
  for (const auto& c : cases) {
    std::vector<std::pair<TDataItemType, TValue>> items = {{PAR_CustomText, Text(c.custom)}};
    // Without this item the reader yields no description at all, whereas password and customer
    // text are listed even when empty.
    if (!c.desc.empty()) items.push_back({PAR_ExtSwDesc, Text(c.desc)});
    if (!c.password.empty()) items.push_back({PAR_Password, Text(c.password)});
    auto data = test::ParseBytes(test::WriteBlocks(test::OneBlock("PAR", 7, items)));
    std::vector<std::string> got;
    for (TDataItem item : *data) {
      const auto t = item.GetItemType();
      if (t == PAR_CustomText || t == PAR_ExtSwDesc || t == PAR_Password)
        got.push_back(std::string(TVEEnum<TDataItemType>::ToStr(t)) + " " + item.GetValue().ToString());
    }
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

// From the G range on, fields lie 8 bytes further than in version 7: the range moves from 49 to
// 57, the text area from 81 to 89, and the size grows from 132 to 140.
TEST(ParWriter, Version8Layout) {
  const Bytes payload = test::Payload(test::WriteBlocks(test::OneBlock(
      "PAR", 8,
      {{PAR_ProgramVersion, Int(0x11223344)}, {PAR_BiosVersion, Int(5)}, {PAR_PICVersion, Int(6)},
       {PAR_SerialNumber, Int(777)}, {PAR_MaxG, Real(16)}, {PAR_CustomText, Text("Hi")}})));
  ASSERT_EQ(payload.size(), 140u);
  EXPECT_EQ(GetLE32(&payload[0]), 0x11223344u);
  EXPECT_EQ(GetLE32(&payload[4]), 5u);
  EXPECT_EQ(GetLE32(&payload[8]), 6u);
  EXPECT_EQ(GetLE32(&payload[12]), 777u);
  EXPECT_EQ(GetLE16(&payload[16 + 41]), 16);
  EXPECT_EQ(payload[89], 'H');
  // Byte 88 lies just before the text area and 139 is its last byte.
  EXPECT_EQ(payload[88], 0);
  EXPECT_EQ(payload[139], 0);
}

// A value must fit its item in kind and in range: digits in a text are not converted to a number,
// 40000 exceeds the signed 16-bit maximum of 32767, and a number is not turned into text.
TEST(ParWriter, WrongValueKindsAreRefused) {
  EXPECT_THROW(test::WriteBlocks(test::OneBlock("PAR", 7, {{PAR_SerialNumber, Text("12")}})), EInvalidCast);
  EXPECT_THROW(test::WriteBlocks(test::OneBlock("PAR", 7, {{PAR_PINCode, Int(40000)}})), EInvalidCast);
  EXPECT_THROW(test::WriteBlocks(test::OneBlock("PAR", 7, {{PAR_CustomText, Int(1)}})), EInvalidCast);
}

}  // namespace
}  // namespace tavrilon
