// The list of access point names in the settings ini file: completion at
// start, and the checks and changes of the options dialog's "Add" and "Remove".
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/options/apn_list.h"
#include "foundation/config/ini_file.h"
#include "test_support.h"

namespace tavrilon {
namespace {

std::string Write(const std::string& text) {
  const std::string path = test::MakeTempDir("apn") + "/tavrilon.ini";
  std::ofstream(path) << text;
  return path;
}

std::string Read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ApnList, CompletionAtStart) {
  struct Case {
    const char* what;
    const char* before;
    std::vector<TApnEntry> after;
  } cases[] = {
      {"no section", "[LANGUAGE]\nID=1053\n", {{"Tele2 IoT", kDefaultApn}}},
      {"no default entry", "[APN]\nMy operator=my.apn\n", {{"My operator", "my.apn"}, {"Tele2 IoT", kDefaultApn}}},
      {"the default entry with another value keeps it", "[APN]\nTele2 IoT=own.apn\n", {{"Tele2 IoT", "own.apn"}}},
      {"entries of earlier installations go", "[APN]\nKestrova=k.apn\nTele2 IoT=t.apn\nTelenor=n.apn\n",
       {{"Tele2 IoT", "t.apn"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Write(c.before);
    {
      TVEIniFile ini(path);
      CompleteApnSection(ini);
      ini.UpdateFile();
    }
    TVEIniFile again(path);
    EXPECT_EQ(ReadApnList(again), c.after);
  }
  // Other sections keep their lines.
  const std::string path = Write("[LANGUAGE]\nID=1053\n");
  {
    TVEIniFile ini(path);
    CompleteApnSection(ini);
    ini.UpdateFile();
  }
  EXPECT_NE(Read(path).find("[LANGUAGE]\nID=1053\n"), std::string::npos) << Read(path);
}

TEST(ApnList, AddAndRemove) {
  const std::string path = Write("[APN]\nTele2 IoT=t.apn\n");
  TVEIniFile ini(path);
  EXPECT_EQ(ApnGridRows(ini).size(), 1u);
  EXPECT_EQ(AddApn(ini, "", "x.apn"), TApnEdit::Empty);
  EXPECT_EQ(AddApn(ini, "Other", ""), TApnEdit::Empty);
  // A name with "=" or a line break in either text would corrupt the section:
  // refused, the file unchanged.
  const std::string before = Read(path);
  const struct {
    const char* name;
    const char* apn;
  } refused[] = {{"a=b", "x.apn"}, {"=", "x.apn"}, {"two\nlines", "x.apn"}, {"cr\r", "x.apn"},
                 {"Other", "x.apn\n[LANGUAGE]"}, {"Other", "x\r\nID=1031"}};
  for (const auto& r : refused) {
    EXPECT_EQ(AddApn(ini, r.name, r.apn), TApnEdit::Invalid) << r.name << " / " << r.apn;
  }
  EXPECT_EQ(Read(path), before);
  EXPECT_EQ(ReadApnList(ini), (std::vector<TApnEntry>{{"Tele2 IoT", "t.apn"}}));
  EXPECT_EQ(AddApn(ini, "Key", "a=b"), TApnEdit::Done);  // the APN is the text after the first "="
  EXPECT_EQ(ReadApnList(ini).back(), (TApnEntry{"Key", "a=b"}));
  RemoveApn(ini, "Key");
  EXPECT_EQ(AddApn(ini, "Other", "o.apn"), TApnEdit::Done);
  EXPECT_EQ(AddApn(ini, "Tele2 IoT", "new.apn"), TApnEdit::Done);  // an existing name is overwritten
  EXPECT_EQ(ReadApnList(ini), (std::vector<TApnEntry>{{"Tele2 IoT", "new.apn"}, {"Other", "o.apn"}}));
  EXPECT_NE(Read(path).find("Other=o.apn"), std::string::npos);  // written at once

  EXPECT_EQ(CanRemoveApn("Other", "", 2), TApnEdit::Empty);
  EXPECT_EQ(CanRemoveApn("Other", "o.apn", 1), TApnEdit::LastOne);
  EXPECT_EQ(CanRemoveApn("Other", "o.apn", 2), TApnEdit::Done);
  RemoveApn(ini, "Other");
  EXPECT_EQ(ReadApnList(ini), (std::vector<TApnEntry>{{"Tele2 IoT", "new.apn"}}));
  RemoveApn(ini, "Tele2 IoT");
  // An empty section still shows one (empty) row.
  EXPECT_EQ(ApnGridRows(ini), (std::vector<TApnEntry>{TApnEntry{}}));
}

}  // namespace
}  // namespace tavrilon
