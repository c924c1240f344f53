/*
 * Checks the name=value string list, the typed helpers built on it, the expansion of variables in
 * texts, and the place of the configuration folder. The list tests compare whole lines, because
 * order and spelling are part of what callers get back.
 */
#include "foundation/config/name_value.h"

#include <gtest/gtest.h>

#include <QDir>

#include "foundation/config/bind_vars.h"
#include "foundation/config/config_folder.h"
#include "test_support.h"

namespace tavrilon {
namespace {

// Case is ignored beyond ASCII too, as "Ä" and "ä" show.
TEST(StringListTest, NamesAndValuesIgnoreCase) {
  TVEStringList l{"Alpha=1", "comment", "beta=two=2", "Äpfel=3"};
  EXPECT_EQ(l.IndexOfName("ALPHA"), 0);
  EXPECT_EQ(l.Values("Beta"), "two=2");  // split at the first "="
  EXPECT_EQ(l.Values("äPFEL"), "3");
  EXPECT_EQ(l.IndexOfName("comment"), -1);
  // The whole line is replaced, so the name takes the caller's spelling.
  l.SetValue("BETA", "9");
  EXPECT_EQ(l[2], "BETA=9");
  l.SetValue("gamma", "x");
  EXPECT_EQ(l[4], "gamma=x");
  // Setting an empty value deletes the line, and the indexes after it move down.
  l.SetValue("alpha", "");
  EXPECT_EQ(l.IndexOfName("alpha"), -1);
}

// A list with one empty item is written as a pair of quotes to tell it from an empty list, while
// next to other items an empty one is just nothing between commas.
TEST(StringListTest, CommaTextRoundTrip) {
  struct Case {
    std::vector<std::string> lines;
    std::string text;
  } cases[] = {
      {{"a", "b c", "d,e", "say \"hi\""}, "a,\"b c\",\"d,e\",\"say \"\"hi\"\"\""},
      {{}, ""},
      {{""}, "\"\""},
      {{"x", ""}, "x,"},
      {{"", "x", "", "y"}, ",x,,y"},
  };
  for (const auto& c : cases) {
    TVEStringList l;
    for (const auto& s : c.lines) l.Add(s);
    EXPECT_EQ(l.CommaText(), c.text);
    TVEStringList back;
    back.SetCommaText(c.text);
    EXPECT_EQ(back.Lines(), c.lines) << c.text;
  }
  TVEStringList blanks;
  blanks.SetCommaText("one two, three");  // unquoted blanks separate items
  EXPECT_EQ(blanks.Lines(), (std::vector<std::string>{"one", "two", "three"}));
}

TEST(NameValueTest, NumbersUseDotOnEveryLocale) {
  for (const char* loc : test::kTestLocales) {
    test::ScopedLocale scoped(loc);
    TVEStringList l{"a=1.5", "b=x", "c=-12", "d=$1F", "e=1,5"};
    EXPECT_DOUBLE_EQ(StringsGetFloat(l, "A"), 1.5) << loc;
    EXPECT_EQ(StringsGetFloat(l, "b"), 0);
    // A decimal comma is not accepted here, even under a locale that uses one; TVEIniFile's
    // ReadFloat does read it.
    EXPECT_EQ(StringsGetFloat(l, "e"), 0);
    EXPECT_EQ(StringsGetFloat(l, "missing"), 0);
    EXPECT_EQ(StringsGetInteger(l, "c"), -12);
    EXPECT_EQ(StringsGetInteger(l, "d"), 31);
    EXPECT_EQ(StringsGetInteger(l, "a"), 0);
    TVEStringList out;
    StringsSetFloat(out, "a", 0.1);
    StringsSetFloat(out, "b", 1.0 / 3);
    StringsSetFloat(out, "c", 1e-7);
    StringsSetFloat(out, "d", 12345678901.0);
    StringsSetInteger(out, "e", -7);
    // Floats keep ten significant digits, so 12345678901 loses its last digit and becomes
    // 1.23456789E10.
    EXPECT_EQ(out.Lines(), (std::vector<std::string>{"a=0.1", "b=0.3333333333", "c=1E-7",
                                                     "d=1.23456789E10", "e=-7"}))
        << loc;
  }
}

TEST(NameValueTest, DiffMergeFindAndKeep) {
  TVEStringList a{"a=1", "b=2", "c"}, b{"a=1", "b=3"}, diff;
  diff.Add("old");
  // Clears diff first, then keeps the lines of a that b lacks as they stand. "b=3", found only in
  // b, is not reported.
  StringsDiff(a, b, diff);
  EXPECT_EQ(diff.Lines(), (std::vector<std::string>{"b=2", "c"}));

  TVEStringList dest{"p.x=1", "p.y=2"};
  // An empty value removes the prefixed name, so "y=" drops p.y. A line without "=" is added
  // without the prefix.
  StringsMergePrefixed(dest, TVEStringList{"x=5", "y=", "free", "z=3"}, "p.");
  EXPECT_EQ(dest.Lines(), (std::vector<std::string>{"p.x=5", "free", "p.z=3"}));

  TVEStringList v{"a=1", "b=2", "c=2"};
  EXPECT_EQ(StringsIndexOfValue(v, "2"), 1);
  EXPECT_EQ(StringsNameOfValue(v, "2"), "b");
  EXPECT_EQ(StringsIndexOfValue(v, "3"), -1);
  EXPECT_EQ(StringsNameOfValue(v, "3"), "");

  TVEStringList five{"1", "2", "3", "4", "5"};
  StringsKeepLast(five, 2);
  EXPECT_EQ(five.Lines(), (std::vector<std::string>{"4", "5"}));
  // A negative count empties the list.
  StringsKeepLast(five, -1);
  EXPECT_TRUE(five.Empty());
}

TEST(BindVarsTest, ExpandsVariables) {
  std::vector<std::string> asked;
  // The callback appends its value to out, which already holds the text expanded so far.
  TVEBindVars vars([&](std::string& out, const std::string& name) {
    asked.push_back(name);
    out += name == "name" ? "World" : "<" + name + ">";
  });
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"Hello $(name)!", "Hello World!"},
      {"$(open", "$(open"},
      {"a $(x) b $(y", "a <x> b $(y"},
      {"$()", "<>"},
      {"$(a)$(b)", "<a><b>"},
      {"no vars", "no vars"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(vars.Process(c.in), c.out) << c.in;
  // Prefix and suffix may be the same character: the first "%" opens a name and the next one
  // closes it.
  vars.Prefix.assign(1, '%');
  vars.Suffix.assign(1, '%');
  EXPECT_EQ(vars.Process("%name% and %x%"), "World and <x>");
}

TEST(ConfigFolderTest, DocumentsTavrilonCfg) {
  std::string folder = GetConfigFolder();
  EXPECT_EQ(QDir(QString::fromStdString(folder)).dirName().toStdString(), "TavrilonCfg");
  // rfind with position 0 matches only at the start, so this checks that the folder lies under the
  // test's home.
  EXPECT_EQ(folder.rfind(test::TempHome(), 0), 0u) << folder;
}

}  // namespace
}  // namespace tavrilon
