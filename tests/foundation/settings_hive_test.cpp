/*
 * Tests the in-memory key tree and its text form. Hives are built with CreateKey and SetValue or
 * parsed by FromText, then examined through FindKey, SubKeyNames and whole-hive comparison. Each
 * test makes its own hives, so none depends on another.
 */
#include "foundation/settings_hive.h"

#include <gtest/gtest.h>

namespace tavrilon {
namespace {

TEST(SettingsHive, TextFormRoundTripsAwkwardNamesAndValues) {
  SettingsHive hive;
  RegKey& key = hive.CreateKey("\\Software\\Kestrova AB\\Profiles\\[odd] 100%\\Ünïcode");
  // Quotes, line breaks and percent signs would upset the quoted, line-based text form, so name
  // and data must both be escaped.
  SettingsHive::SetValue(key, RegValue{"quote\"d\nname", RegValueType::String, "a\"b%c\r\n\td", 0, {}});
  SettingsHive::SetValue(key, RegValue{"n", RegValueType::DWord, "", 0xFFFFFFFFu, {}});
  SettingsHive::SetValue(key, RegValue{"empty", RegValueType::Binary, "", 0, {}});
  SettingsHive::SetValue(key, RegValue{"bin", RegValueType::Binary, "", 0, {0, 0xFF, 0x10}});
  const std::string text = hive.ToText();
  EXPECT_EQ(SettingsHive::FromText(text), hive) << text;
  EXPECT_NE(text.find("\"n\"=dword:ffffffff"), std::string::npos);
  EXPECT_NE(text.find("\"bin\"=hex:00,ff,10"), std::string::npos);
}

TEST(SettingsHive, DamagedLinesAreSkipped) {
  const SettingsHive hive = SettingsHive::FromText(
      "\"orphan\"=dword:00000001\n"
      "[A\\B]\r\n"
      "\"good\"=dword:0000002a\n"
      "\"short\"=dword:2a\n"
      "\"badhex\"=hex:0g\n"
      "\"trailing\"=hex:01,\n"
      "\"unclosed=sz:\"x\"\n"
      "\"badescape\"=sz:\"%4\"\n"
      "[\n"
      "[C\n"
      "\"after\"=sz:\"lost: no key open\"\n");
  // Of the values listed below [A\B], just "good" parses: 0x2a is 42. "[C" lacks its bracket, so
  // it makes no key, and "after" must not fall into A\B either.
  const RegKey* key = hive.FindKey("a\\b");
  ASSERT_NE(key, nullptr);
  ASSERT_EQ(key->values.size(), 1u);
  EXPECT_EQ(key->values[0].dword, 42u);
  EXPECT_EQ(hive.SubKeyNames(""), std::vector<std::string>{"A"});
}

TEST(SettingsHive, KeysIgnoreCaseAndDeleteWithTheirSubtree) {
  SettingsHive hive;
  hive.CreateKey("Root\\Äpfel\\Deep");
  hive.CreateKey("Root\\Äpfel!");
  hive.CreateKey("Root\\Birnen");
  EXPECT_NE(hive.FindKey("\\ROOT\\äPFEL\\"), nullptr);
  EXPECT_EQ(hive.SubKeyNames("root"), (std::vector<std::string>{"Birnen", "Äpfel", "Äpfel!"}));
  EXPECT_TRUE(hive.DeleteKey("root\\ÄPFEL"));
  EXPECT_EQ(hive.FindKey("Root\\Äpfel\\Deep"), nullptr);
  // '!' sorts before '\', so a subtree delete that matched a bare name prefix would take this
  // sibling too.
  EXPECT_NE(hive.FindKey("Root\\Äpfel!"), nullptr);
  EXPECT_FALSE(hive.DeleteKey("Root\\Äpfel"));
}

TEST(SettingsHive, OverDeepKeysInAFileAreDropped) {
  std::string deep = "[";
  // 600 levels are too deep: the key goes with its value, yet [ok] is still read.
  for (int i = 0; i < 600; ++i) deep += "k\\";
  deep += "]\n\"v\"=dword:00000001\n[ok]\n";
  const SettingsHive hive = SettingsHive::FromText(deep);
  EXPECT_EQ(hive.SubKeyNames(""), std::vector<std::string>{"ok"});
}

}  // namespace
}  // namespace tavrilon
