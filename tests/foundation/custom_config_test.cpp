/*
 * Checks that objects with Qt properties are saved to and loaded from ini files and the settings
 * store. Most tests fill a settings object, save it under a section, look at the stored text and
 * load it into a second object. Others write the stored text by hand to try counts, filters and
 * bad values. The later tests layer one configuration over another, pass load errors to a handler
 * and reach a configuration through a store object. The helpers at the top hold the sample values
 * and the comparison they share.
 */
#include "foundation/config/custom_config.h"

#include <gtest/gtest.h>

#include <QFile>

#include "config_test_objects.h"
#include "foundation/config/atomic_file.h"
#include "foundation/config/user_file.h"
#include "foundation/config/ini_file.h"
#include "foundation/config/registry_ini_file.h"
#include "foundation/exceptions.h"
#include "test_support.h"

namespace tavrilon {
namespace {

using test::TestItem;
using test::TestSettings;

std::string ReadText(const std::string& path) {
  auto b = ReadWholeFile(path);
  // When nothing could be read the text is empty, so a check that a key is absent also passes if
  // no file was written. The tests pair such checks with a key that must be present.
  return b ? std::string(b->begin(), b->end()) : std::string();
}
void WriteText(const std::string& path, const std::string& text) {
  SaveUserFile(path, ByteSpan(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}
bool HasLine(const std::string& text, const std::string& line) {
  // A newline is put before the text so that its first line matches too. The whole line must
  // agree: Count2=4 is not found in Count2=42.
  return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

// The values differ from those of a new object, so a property lost on the way shows up in a
// comparison.
void Fill(TestSettings& s) {
  s.tag = 7;
  s.count2 = 42;
  s.enabled = true;
  s.mode = TestSettings::mdManual;
  // 0.1 has no exact binary form, and the comparison is exact, so the stored text must read back
  // to the same double.
  s.ratio = 0.1;
  s.caption = "\"in quotes\"";
  s.logRx = s.logTx = true;
  s.hidden = 5;
  // The space and the comma inside the items force quotes in the comma text. Without them "x,y"
  // would come back as two items.
  s.lines = {"one", "two words", "x,y"};
  s.font.name = "Courier New";
  s.font.size = 12;
  for (int i = 0; i < 3; ++i) {
    auto* item = static_cast<TestItem*>(s.items.Add());
    item->width = 10 * (i + 1);
    item->caption = QString("c%1").arg(i);
  }
}

// Tag, Hidden and LogTxPDU are left out, because they are not stored in every test that compares
// here. Those tests check them on their own.
void ExpectSameStored(const TestSettings& a, const TestSettings& b) {
  EXPECT_EQ(a.count2, b.count2);
  EXPECT_EQ(a.enabled, b.enabled);
  EXPECT_EQ(a.mode, b.mode);
  EXPECT_EQ(a.ratio, b.ratio);
  EXPECT_EQ(a.caption, b.caption);
  EXPECT_EQ(a.logRx, b.logRx);
  EXPECT_EQ(a.lines, b.lines);
  EXPECT_EQ(a.font.name, b.font.name);
  EXPECT_EQ(a.font.size, b.font.size);
  // A different count ends this helper before the loop can index past the shorter collection. The
  // calling test goes on.
  ASSERT_EQ(a.items.Count(), b.items.Count());
  for (int i = 0; i < a.items.Count(); ++i) {
    EXPECT_EQ(static_cast<TestItem*>(a.items.Item(i))->width, static_cast<TestItem*>(b.items.Item(i))->width);
    EXPECT_EQ(static_cast<TestItem*>(a.items.Item(i))->caption,
              static_cast<TestItem*>(b.items.Item(i))->caption);
  }
}

class CustomConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    config_.setObjectName("Config");
    config_.SetFileName(path_);
  }
  std::string dir_ = test::MakeTempDir("config");
  std::string path_ = dir_ + "/settings.ini";
  TVECustomConfigIniFile config_;
};

TEST_F(CustomConfigTest, IniFileRoundTripWithKeyLayout) {
  for (const char* loc : test::kTestLocales) {
    test::ScopedLocale scoped(loc);
    // The file of the round before is removed, so the text checked is what this locale's save
    // wrote.
    QFile::remove(QString::fromStdString(path_));
    TestSettings src;
    Fill(src);
    config_.Save(src, "Main");
    std::string text = ReadText(path_);
    for (const char* line :
         {"[Main]", "Count2=42", "Enabled=1", "Mode=mdManual", "Ratio=0.1", "Caption=\"\"in quotes\"\"",
          "Lines.CommaText=one,\"two words\",\"x,y\"", "Font.Name=Courier New", "Font.Size=12",
          "Items.Count=3", "Items.0.Width=10", "Items.2.Caption=c2"})
      EXPECT_TRUE(HasLine(text, line)) << loc << ": " << line << "\n" << text;
    EXPECT_EQ(text.find("Tag="), std::string::npos);     // inherited: DeclaredOnly
    EXPECT_EQ(text.find("Hidden="), std::string::npos);  // STORED false

    TestSettings dst;
    // The target already has one item, which shows that loading adjusts the collection to three
    // items and does not append to it.
    dst.items.Add();
    config_.Load(dst, "Main");
    ExpectSameStored(src, dst);
    EXPECT_EQ(dst.tag, 0);
    EXPECT_EQ(dst.hidden, 0);
  }
}

TEST_F(CustomConfigTest, SettingsStoreRoundTrip) {
  // The store is looked up below the test's own directory, which keeps the user's settings out of
  // the test and lets the direct reader below find the same data.
  test::ScopedEnv xdg("XDG_CONFIG_HOME", dir_.c_str());
  TVEConfigRegistryIniFile reg;
  reg.SetPath("\\Software\\Kestrova AB\\TavriLon\\5.9\\Settings\\ProgressHandler");
  reg.SetIncludePropertyNames({"^LogRx"});
  // "Log" excludes both Log properties, but the include pattern brings LogRxPDU back. The part
  // before "=" limits the second pattern to sections it matches, here Window.
  reg.SetExcludePropertyNames({"Log", "Window=^Font\\.Size$"});
  TestSettings src;
  Fill(src);
  src.logTx = true;
  reg.Save(src, "Window");
  TVERegistryIniFile direct(TRootKey::CurrentUser, reg.Path());
  EXPECT_EQ(direct.ReadString("Window", "Items.1.Width", ""), "20");
  EXPECT_EQ(direct.ReadString("Window", "Caption", ""), "\"in quotes\"");  // no quoting in the store
  EXPECT_EQ(direct.ReadString("Window", "LogRxPDU", "none"), "1");
  EXPECT_EQ(direct.ReadString("Window", "LogTxPDU", "none"), "none");
  EXPECT_EQ(direct.ReadString("Window", "Font.Size", "none"), "none");
  EXPECT_EQ(direct.ReadString("Window", "Font.Name", "none"), "Courier New");

  TestSettings dst;
  // 99 is neither the starting size 8 nor the saved 12, so it shows that loading left the property
  // alone.
  dst.font.size = 99;
  reg.Load(dst, "Window");
  EXPECT_EQ(dst.font.size, 99);  // excluded: keeps its own value
  EXPECT_FALSE(dst.logTx);
  // The shared comparison covers the font size, so the excluded value is made equal first.
  dst.font.size = src.font.size;
  ExpectSameStored(src, dst);

  reg.Clear(false);
  TestSettings empty;
  reg.Load(empty, "Window");
  EXPECT_EQ(empty.count2, 0);
  EXPECT_EQ(empty.items.Count(), 0);
}

TEST_F(CustomConfigTest, IncludeAndExcludePatterns) {
  // Patterns are searched for within a name, so "Log" hits LogRxPDU and an include outweighs an
  // exclude. "Progress=Count2" drops Count2 from ProgressWindow, which contains Progress, but
  // keeps it in Main.
  struct Case {
    std::vector<std::string> include, exclude;
    const char* path;
    std::vector<const char*> stored, notStored;
  } cases[] = {
      {{}, {"Log"}, "Main", {"Count2"}, {"LogRxPDU", "LogTxPDU"}},
      {{"^LogRx"}, {"Log"}, "Main", {"LogRxPDU"}, {"LogTxPDU"}},
      {{}, {"Font\\.Size"}, "Main", {"Font.Name", "Count2"}, {"Font.Size"}},
      {{}, {"^Size$"}, "Main", {"Font.Name"}, {"Font.Size"}},  // the plain name matches too
      {{}, {"Progress=Count2"}, "ProgressWindow", {"Enabled"}, {"Count2"}},
      {{}, {"Progress=Count2"}, "Main", {"Count2"}, {}},
      {{}, {"Items"}, "Main", {"Count2"}, {"Items.Count", "Items.0.Width"}},
  };
  for (const auto& c : cases) {
    // A key left by the case before would make the checks for absent keys fail.
    QFile::remove(QString::fromStdString(path_));
    TVEStringList inc, exc;
    for (const auto& s : c.include) inc.Add(s);
    for (const auto& s : c.exclude) exc.Add(s);
    config_.SetIncludePropertyNames(inc);
    config_.SetExcludePropertyNames(exc);
    TestSettings src;
    Fill(src);
    config_.Save(src, c.path);
    std::string text = ReadText(path_);
    for (const char* k : c.stored) EXPECT_NE(text.find(std::string(k) + "="), std::string::npos) << k;
    for (const char* k : c.notStored) EXPECT_EQ(text.find(std::string(k) + "="), std::string::npos) << k;
    EXPECT_EQ(config_.ExcludePropertyNames(), exc);  // the lists stay as they were
  }
  // Exclusion applies to loading as well.
  WriteText(path_, "[Main]\nLogRxPDU=1\nCount2=5\n");
  config_.SetIncludePropertyNames({});
  config_.SetExcludePropertyNames({"Log"});
  TestSettings dst;
  config_.Load(dst, "Main");
  EXPECT_FALSE(dst.logRx);
  EXPECT_EQ(dst.count2, 5);
}

TEST_F(CustomConfigTest, DeclaredOnlyAndVisibility) {
  TestSettings src;
  Fill(src);
  // With this off, inherited properties are saved as well, so the Tag of the base class appears.
  config_.SetDeclaredOnly(false);
  config_.Save(src, "All");
  EXPECT_TRUE(HasLine(ReadText(path_), "Tag=7"));
  config_.SetStorePublished(false);
  // With published properties switched off, the include list alone brings a property in, so Count2
  // is saved and Enabled is not.
  config_.SetIncludePropertyNames({"^Count2$"});
  QFile::remove(QString::fromStdString(path_));
  config_.Save(src, "Some");
  std::string text = ReadText(path_);
  EXPECT_TRUE(HasLine(text, "Count2=42"));
  EXPECT_EQ(text.find("Enabled="), std::string::npos);
}

TEST_F(CustomConfigTest, CollectionCounts) {
  // The stored count decides, not the items already present: 5 items shrink to 3. A missing count
  // and a negative one both leave the collection empty.
  struct Case {
    const char* stored;
    int before, after;
  } cases[] = {
      {"[Main]\n", 5, 0},
      {"[Main]\nItems.Count=3\n", 5, 3},
      {"[Main]\nItems.Count=2\nItems.1.Width=77\n", 0, 2},
      {"[Main]\nItems.Count=-4\n", 2, 0},
  };
  for (const auto& c : cases) {
    WriteText(path_, c.stored);
    TestSettings s;
    for (int i = 0; i < c.before; ++i) s.items.Add();
    config_.Load(s, "Main");
    EXPECT_EQ(s.items.Count(), c.after) << c.stored;
  }
  TestSettings s;
  WriteText(path_, "[Main]\nItems.Count=2\nItems.1.Width=77\n");
  config_.Load(s, "Main");
  // Values go to the item of their index, even though nothing is stored for item 0.
  EXPECT_EQ(static_cast<TestItem*>(s.items.Item(1))->width, 77);
}

TEST_F(CustomConfigTest, ParentConfigurationsLayerAndNeverCycle) {
  std::string defaultsPath = dir_ + "/defaults.ini";
  WriteText(defaultsPath, "[Main]\nCount2=42\nItems.Count=1\nItems.0.Width=10\nMode=mdAuto\n");
  TVECustomConfigIniFile defaults;
  defaults.SetFileName(defaultsPath);
  config_.SetParentConfig(&defaults);
  defaults.SetParentConfig(&config_);  // would be a cycle: ignored
  // The second call would have made each configuration the other's parent, and lookups would have
  // had no end.
  EXPECT_EQ(defaults.ParentConfig(), nullptr);

  TestSettings s;
  // Nothing has been saved to the upper file yet, so the values come from the defaults below it.
  config_.Load(s, "Main");
  EXPECT_EQ(s.count2, 42);
  EXPECT_EQ(s.mode, TestSettings::mdAuto);
  ASSERT_EQ(s.items.Count(), 1);

  // Saving writes only what differs from the layers below; the defaults stay.
  std::string before = ReadText(defaultsPath);
  // This is the one value that differs from the layers below, and so the one expected in the upper
  // file.
  s.enabled = true;
  config_.Save(s, "Main");
  EXPECT_EQ(ReadText(defaultsPath), before);
  std::string own = ReadText(path_);
  EXPECT_TRUE(HasLine(own, "Enabled=1"));
  EXPECT_EQ(own.find("Count2="), std::string::npos);
  EXPECT_EQ(own.find("Items.Count"), std::string::npos);
  EXPECT_EQ(own.find("Items.0.Width"), std::string::npos);

  // Even without write skipping, an equal stored count is not written again.
  config_.SetSkipWriteIfNotModified(false);
  // With the old file gone, the Count2 line found below must come from this save.
  QFile::remove(QString::fromStdString(path_));
  config_.Save(s, "Main");
  own = ReadText(path_);
  EXPECT_EQ(own.find("Items.Count"), std::string::npos);
  EXPECT_TRUE(HasLine(own, "Count2=42"));
  // The local defaults object is destroyed before the fixture's configuration, which must not keep
  // a pointer to it.
  config_.SetParentConfig(nullptr);
}

TEST_F(CustomConfigTest, ClearRemovesTheStoredDataAndOptionallyTheParents) {
  std::string defaultsPath = dir_ + "/defaults.ini";
  TVECustomConfigIniFile defaults;
  defaults.SetFileName(defaultsPath);
  config_.SetParentConfig(&defaults);
  for (bool clearParents : {false, true}) {
    // Both files are written again in each round, because clearing removes them.
    WriteText(defaultsPath, "[Main]\nCount2=42\n");
    WriteText(path_, "[Main]\nEnabled=1\n");
    config_.Clear(clearParents);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path_)));
    EXPECT_EQ(QFile::exists(QString::fromStdString(defaultsPath)), !clearParents);
    TestSettings s;
    config_.Load(s, "Main");
    EXPECT_FALSE(s.enabled);
    // Without clearing the parents, 42 still comes from the defaults. Once they are cleared too,
    // the object keeps its own 0.
    EXPECT_EQ(s.count2, clearParents ? 0 : 42);
  }
  config_.SetParentConfig(nullptr);
}

TEST_F(CustomConfigTest, LoadErrorsGoToTheHandler) {
  WriteText(path_, "[Main]\nMode=mdTurbo\nCount2=3\n");
  TestSettings s;
  s.mode = TestSettings::mdAuto;
  int calls = 0;
  config_.SetOnLoadError([&](QObject* sender, QObject* target, const std::exception& e, bool& retry) {
    EXPECT_EQ(sender, &config_);
    EXPECT_EQ(target, &s);
    EXPECT_NE(std::string(e.what()).find("mdTurbo"), std::string::npos);
    // The first call counts 1 and asks for another try. The second counts 2 and gives up, so the
    // mode keeps the value it had before loading.
    retry = ++calls < 2;
  });
  config_.Load(s, "Main");
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(s.mode, TestSettings::mdAuto);
  EXPECT_EQ(s.count2, 3);  // the other properties still load

  config_.SetOnLoadError(nullptr);
  TestSettings quiet;
  config_.Load(quiet, "Main");
  // Without a handler the bad mode does not stop the load or raise an error here.
  EXPECT_EQ(quiet.count2, 3);
}

TEST(ConfigStoreTest, ForwardsToItsConfiguration) {
  TVEConfigStore store;
  store.setObjectName("store1");
  TestSettings s;
  s.setObjectName("Progress");
  try {
    store.Save(s);
    FAIL() << "no assertion";
  } catch (const EAssertionFailed& e) {
    EXPECT_STREQ(e.what(), "No config file assigned to store: store1");
  }

  int changes = 0;
  // The handlers are set before any configuration is assigned, so the assignment itself has to
  // pass the load error handler on.
  store.SetOnConfigChange([&] { ++changes; });
  bool handled = false;
  store.SetOnLoadError([&](QObject*, QObject*, const std::exception&, bool&) { handled = true; });
  TVECustomConfigIniFile config;
  std::string path = test::MakeTempDir("store") + "/s.ini";
  config.SetFileName(path);
  store.SetConfig(&config);
  store.SetConfig(&config);
  // Assigning the same configuration a second time is no change and gives no second notice.
  EXPECT_EQ(changes, 1);
  ASSERT_TRUE(config.OnLoadError());

  s.count2 = 9;
  store.Save(s);  // the object's name is the section
  EXPECT_TRUE(HasLine(ReadText(path), "[Progress]"));
  // The unknown mode raises a load error that travels from the configuration to the store's
  // handler, while Count2 is still loaded.
  WriteText(path, "[Progress]\nCount2=4\nMode=bad\n");
  store.Load(s);
  EXPECT_EQ(s.count2, 4);
  EXPECT_TRUE(handled);
}

TEST(RegistryConfigTest, RootKeyNames) {
  TVEConfigRegistryIniFile reg;
  EXPECT_EQ(reg.RootKeyName(), "HKEY_CURRENT_USER");
  reg.SetRootKeyName("hkey_local_machine");
  // Root key names are accepted without regard to case.
  EXPECT_EQ(reg.RootKey(), TVECustomConfigRegistryIniFile::THKey::LocalMachine);
  reg.SetRootKeyName("HKEY_NOWHERE");
  // An unknown name is ignored and the root set before it stays.
  EXPECT_EQ(reg.RootKeyName(), "HKEY_LOCAL_MACHINE");
  reg.SetRootKeyName("");
  EXPECT_EQ(reg.RootKeyName(), "HKEY_CURRENT_USER");
  // The root can also be set by name through the Qt property, with the same effect as the setter.
  reg.setProperty("RootKeyName", "HKEY_USERS");
  EXPECT_EQ(reg.RootKey(), TVECustomConfigRegistryIniFile::THKey::Users);
  TestSettings s;
  // The name is accepted for this root, but saving under it raises an error.
  EXPECT_THROW(reg.Save(s, "X"), ERegistryException);
}

}  // namespace
}  // namespace tavrilon
