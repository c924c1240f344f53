/*
 * Tests the settings registry from typed reads and writes down to the stored bytes. The
 * SettingsStore fixture gives each test two files in a new folder: reg_ writes the user file and
 * falls back to the machine file when reading, while machine_ writes the machine file directly.
 * Tests set values through one object, read them through reg_, and in places look at the file text
 * or a hive snapshot. The last tests leave the fixture and check the paths derived from the
 * environment.
 */
#include "foundation/settings_registry.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <thread>

#include "foundation/record_fields.h"
#include "locale_zone.h"
#include "test_support.h"

namespace tavrilon {
namespace {

const std::string kApp = TTRRegistry::kAppName;

// A user store and a machine store in a private folder, plus a writer that
// fills the machine store (the program itself never writes there).
class SettingsStore : public test::LocaleZoneTest {
 protected:
  // machine_ takes the machine file as its user store and has no fallback of its own, so its
  // SetSettings calls write the file that reg_ falls back to.
  SettingsStore()
      : dir_(test::MakeTempDir("reg")),
        paths_{dir_ + "/user/tavrilon/settings.reg", dir_ + "/machine/tavrilon/settings.reg"},
        reg_(kApp, paths_),
        machine_(kApp, SettingsStorePaths{paths_.machine, ""}) {}

  // Members are initialised in declaration order: paths_ is built from dir_, and both registries
  // from paths_, so this order must stay.
  std::string dir_;
  SettingsStorePaths paths_;
  TTRRegistry reg_;
  TTRRegistry machine_;
};

TEST_P(SettingsStore, ValueTypesRoundTripWithNamesIgnoringCase) {
  reg_.SetSettings("Count", 42, "\\Properties\\Misc");
  reg_.SetSettings("Negative", -7, "\\Properties\\Misc");
  reg_.SetSettings("Folder", std::string("/home/å \"x\"\n%20"), "");
  // A string literal converts to bool by a built-in conversion, which C++ ranks above the one to
  // std::string. Reading it back as text shows that it was not stored as a Boolean.
  reg_.SetSettings("Literal", "text");
  reg_.SetSettings("Flag", true, "\\Properties\\Graph");
  reg_.SetSettings("When", 45322.75, "\\Properties\\Misc");

  int32_t count = 0, negative = 0;
  std::string folder, literal;
  bool flag = false;
  TDateTime when = 0;
  EXPECT_TRUE(reg_.GetSettings("COUNT", count, "\\properties\\MISC"));
  EXPECT_TRUE(reg_.GetSettings("negative", negative, "\\Properties\\Misc"));
  EXPECT_TRUE(reg_.GetSettings("folder", folder));
  EXPECT_TRUE(reg_.GetSettings("Literal", literal));
  EXPECT_TRUE(reg_.GetSettings("Flag", flag, "\\Properties\\Graph"));
  EXPECT_TRUE(reg_.GetSettings("When", when, "\\Properties\\Misc"));
  EXPECT_EQ(count, 42);
  EXPECT_EQ(negative, -7);
  EXPECT_EQ(folder, "/home/å \"x\"\n%20");
  EXPECT_EQ(literal, "text");
  EXPECT_TRUE(flag);
  EXPECT_EQ(when, 45322.75);

  // Storage layouts: Booleans are integers, date-times 8-byte doubles.
  int32_t flagAsInt = 0;
  EXPECT_TRUE(reg_.GetSettings("Flag", flagAsInt, "\\Properties\\Graph"));
  EXPECT_EQ(flagAsInt, 1);
  reg_.SetSettings("Flag", 2, "\\Properties\\Graph");  // any non-zero integer reads true
  flag = false;
  EXPECT_TRUE(reg_.GetSettings("Flag", flag, "\\Properties\\Graph"));
  EXPECT_TRUE(flag);
  reg_.SetSettings("Flag", false, "\\Properties\\Graph");
  EXPECT_TRUE(reg_.GetSettings("Flag", flagAsInt, "\\Properties\\Graph"));
  EXPECT_EQ(flagAsInt, 0);
  QByteArray raw;
  QBuffer buf(&raw);
  buf.open(QIODevice::ReadWrite);
  EXPECT_TRUE(reg_.GetSettings("When", buf, 8, "\\Properties\\Misc"));
  ASSERT_EQ(raw.size(), 8);
  EXPECT_EQ(GetLEDouble(reinterpret_cast<const uint8_t*>(raw.data())), 45322.75);

  // A later write of another case keeps one value.
  reg_.SetSettings("count", 43, "\\Properties\\Misc");
  std::vector<std::string> names;
  reg_.ListValues(names, "\\Properties\\Misc");
  // The value keeps the spelling it was first written with: "Count" stays although the last write
  // said "count".
  EXPECT_EQ(names, (std::vector<std::string>{"Count", "Negative", "When"}));
}

TEST_P(SettingsStore, MissingValueLeavesCallersDefault) {
  int32_t value = 99;
  std::string text = "default";
  EXPECT_FALSE(reg_.GetSettings("Nothing", value));
  EXPECT_FALSE(reg_.GetSettings("Nothing", text, "\\No\\Such\\Key"));
  EXPECT_EQ(value, 99);
  EXPECT_EQ(text, "default");
}

TEST_P(SettingsStore, ReadsFallBackToMachineStoreAndWritesGoToUser) {
  machine_.SetSettings("OnlyMachine", 1, "\\Properties\\Misc");
  machine_.SetSettings("Both", 2, "\\Properties\\Misc");
  reg_.SetSettings("Both", 3, "\\Properties\\Misc");
  machine_.SetSettings("KeyInBoth", 4, "\\Properties\\Misc");  // user key exists, value not
  const std::string machineBefore = test::FileText(paths_.machine);

  int32_t v = 0;
  EXPECT_TRUE(reg_.GetSettings("OnlyMachine", v, "\\Properties\\Misc"));
  EXPECT_EQ(v, 1);
  EXPECT_TRUE(reg_.GetSettings("Both", v, "\\Properties\\Misc"));
  EXPECT_EQ(v, 3);
  EXPECT_TRUE(reg_.GetSettings("KeyInBoth", v, "\\Properties\\Misc"));
  EXPECT_EQ(v, 4);

  reg_.SetSettings("OnlyMachine", 10, "\\Properties\\Misc");
  EXPECT_TRUE(reg_.GetSettings("OnlyMachine", v, "\\Properties\\Misc"));
  EXPECT_EQ(v, 10);
  EXPECT_EQ(test::FileText(paths_.machine), machineBefore);

  std::vector<std::string> names{"untouched"};
  reg_.ListValues(TRootKey::LocalMachine, names, "\\Properties\\Misc");
  // The list is replaced, not extended, and follows the order in which the values were first
  // written.
  EXPECT_EQ(names, (std::vector<std::string>{"OnlyMachine", "Both", "KeyInBoth"}));
  // Listing has no fallback: each store lists its own keys.
  machine_.SetSettings("Port", "ttyS0", "\\Profiles\\Machine");
  std::vector<std::string> keys{"untouched"};
  reg_.ListKeys(keys, "\\Profiles");
  // A missing key leaves the caller's list alone, so the old entry survives; the next call finds
  // its key and replaces the list.
  EXPECT_EQ(keys, std::vector<std::string>{"untouched"});
  reg_.ListKeys(TRootKey::LocalMachine, keys, "\\Profiles");
  EXPECT_EQ(keys, std::vector<std::string>{"Machine"});
}

TEST_P(SettingsStore, WrongTypeOrSizeRaisesReadError) {
  reg_.SetSettings("Text", "abc");
  reg_.SetSettings("Number", 5);
  QByteArray four("\1\2\3\4", 4);
  QBuffer buf(&four);
  buf.open(QIODevice::ReadOnly);
  reg_.SetSettings("Four", static_cast<QIODevice&>(buf));
  machine_.SetSettings("MachineText", "x");

  // ADD_FAILURE records a failure without throwing, so a read that wrongly succeeds does not reach
  // the handler. The expected message names the value alone, without its key.
  auto expectFailure = [](const std::function<void()>& read, const std::string& name) {
    try {
      read();
      ADD_FAILURE() << "no error for " << name;
    } catch (const ERegistryException& e) {
      EXPECT_EQ(e.Message(), "Registry read failed for " + name);
    }
  };
  int32_t i = 0;
  bool b = false;
  std::string s;
  TDateTime d = 0;
  expectFailure([&] { reg_.GetSettings("Text", i); }, "Text");
  expectFailure([&] { reg_.GetSettings("Text", b); }, "Text");
  expectFailure([&] { reg_.GetSettings("Number", s); }, "Number");
  expectFailure([&] { reg_.GetSettings("Four", d); }, "Four");
  // This value lies in the machine store, so a type mismatch met through the fallback must raise
  // as well, not return false.
  expectFailure([&] { reg_.GetSettings("MachineText", i); }, "MachineText");
  expectFailure(
      [&] {
        QByteArray out;
        QBuffer o(&out);
        o.open(QIODevice::ReadWrite);
        // Asking for 3 of the 4 stored bytes fails instead of returning a truncated value.
        reg_.GetSettings("Four", o, 3);
      },
      "Four");
}

TEST_P(SettingsStore, WindowPositionIsClampedAndKeepsDefaultSize) {
  reg_.SetScreenSizeSource([] { return TPoint{1024, 768}; });
  const TRect def{10, 20, 410, 320};
  EXPECT_EQ(reg_.GetWindowSettings("Main", def), def);  // nothing stored

  // The stored origin counts, and the size comes from def, 400 by 300. So 100,50 gives 500,350 as
  // the far corner; a negative coordinate becomes 0; an origin at 1024,768 is off the screen and
  // moves to its middle, 512,384. At 1023,767 the origin is still on the screen and stays, though
  // the window reaches beyond it.
  struct Case {
    TRect stored;
    TRect expected;
  } cases[] = {
      {{100, 50, 900, 700}, {100, 50, 500, 350}},
      {{-50, -1, 0, 0}, {0, 0, 400, 300}},
      {{1024, 768, 0, 0}, {512, 384, 912, 684}},
      {{1023, 767, 0, 0}, {1023, 767, 1423, 1067}},
  };
  for (const auto& c : cases) {
    reg_.SetWindowSettings("Main", c.stored);
    EXPECT_EQ(reg_.GetWindowSettings("Main", def), c.expected) << c.stored.Left;
  }

  // The rectangle lies in the key "SettingsWnds" beside "Settings", as 16 bytes.
  const auto hive = SettingsFile::Open(paths_.user)->Snapshot();
  ASSERT_EQ(hive->FindKey(kApp + "\\Settings\\Wnds"), nullptr);
  const RegKey* wnds = hive->FindKey(kApp + "\\SettingsWnds");
  ASSERT_NE(wnds, nullptr);
  const RegValue* main = SettingsHive::FindValue(*wnds, "Main");
  ASSERT_NE(main, nullptr);
  ASSERT_EQ(main->data.size(), 16u);
  // The last case stored {1023, 767, 0, 0}. Its zero at byte 12 shows that SetWindowSettings
  // writes the rectangle as given: clamping and resizing happen on reading.
  EXPECT_EQ(GetLEInt32(&main->data[0]), 1023);
  EXPECT_EQ(GetLEInt32(&main->data[12]), 0);

  QByteArray twelve(12, '\0');
  QBuffer b12(&twelve);
  b12.open(QIODevice::ReadOnly);
  // "Wnds" has no leading backslash and is joined straight to "Settings", so this value lands
  // where GetWindowSettings looks. Its 12 bytes are too few for a rectangle, which raises an error
  // and does not fall back to def.
  reg_.SetSettings("Short", static_cast<QIODevice&>(b12), "Wnds");
  try {
    reg_.GetWindowSettings("Short", def);
    ADD_FAILURE() << "no error";
  } catch (const ERegistryException& e) {
    EXPECT_EQ(e.Message(), "Registry read failed for Short");
  }
}

TEST_P(SettingsStore, WindowPositionNearTheIntegerLimitStaysInRange) {
  // Without a screen only the integer range bounds the rectangle: a stored
  // origin near the limit moves back so that the far edge stays valid.
  reg_.SetScreenSizeSource([] { return TPoint{}; });
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  const TRect def{10, 20, 410, 320};
  // With a size of 400 by 300, an origin at kMax moves back to kMax - 400, while kMax - 400 itself
  // still fits, as its far edge is exactly kMax. The width from -10 to kMax would be kMax + 10,
  // beyond int32_t, and {10, 0, 0, 10} has the negative width -10. Both of those defaults come
  // back unchanged.
  struct Case {
    TRect stored;
    TRect def;
    TRect expected;
  } cases[] = {
      {{kMax, kMax - 5, 0, 0}, def, {kMax - 400, kMax - 300, kMax, kMax}},
      {{kMax - 400, 7, 0, 0}, def, {kMax - 400, 7, kMax, 307}},
      {{std::numeric_limits<int32_t>::min(), 3, 0, 0}, def, {0, 3, 400, 303}},
      // A default wider than the integer range cannot be placed: it stays.
      {{5, 5, 0, 0}, {-10, 0, kMax, 10}, {-10, 0, kMax, 10}},
      {{5, 5, 0, 0}, {10, 0, 0, 10}, {10, 0, 0, 10}},
  };
  for (const auto& c : cases) {
    reg_.SetWindowSettings("Main", c.stored);
    EXPECT_EQ(reg_.GetWindowSettings("Main", c.def), c.expected) << c.stored.Left;
  }
}

TEST_P(SettingsStore, FontValues) {
  TFontValue font;
  font.Name = "DejaVu Sans";
  font.SetSize(10);
  font.Style = {TFontStyle::fsBold, TFontStyle::fsUnderline};
  font.Color = 0x0000FF;
  reg_.SetSettings("GraphFont", font, "\\Properties\\Graph");

  std::vector<std::string> names;
  reg_.ListValues(names, "\\Properties\\Graph");
  EXPECT_EQ(names, (std::vector<std::string>{"GraphFont.Size", "GraphFont.Height",
                                             "GraphFont.Style", "GraphFont.Color",
                                             "GraphFont.Name"}));
  int32_t height = 0, size = 0;
  reg_.GetSettings("GraphFont.Height", height, "\\Properties\\Graph");
  reg_.GetSettings("GraphFont.Size", size, "\\Properties\\Graph");
  // The height is negative and matches 96 dots per inch: 10 * 96 / 72 = 13.3, rounded to 13.
  EXPECT_EQ(height, -13);
  EXPECT_EQ(size, 10);

  TFontValue back;
  EXPECT_TRUE(reg_.GetSettings("GraphFont", back, "\\Properties\\Graph"));
  EXPECT_EQ(back, font);

  // The height wins over the size.
  reg_.SetSettings("GraphFont.Height", -16, "\\Properties\\Graph");
  EXPECT_TRUE(reg_.GetSettings("GraphFont", back, "\\Properties\\Graph"));
  // GraphFont.Size still holds 10, but the height gives 16 * 72 / 96 = 12.
  EXPECT_EQ(back.Size(), 12);

  // An empty style keeps the caller's style; other values are applied.
  QByteArray empty;
  QBuffer e(&empty);
  e.open(QIODevice::ReadOnly);
  reg_.SetSettings("GraphFont.Style", static_cast<QIODevice&>(e), "\\Properties\\Graph");
  TFontValue italic;
  italic.Style = {TFontStyle::fsItalic};
  EXPECT_TRUE(reg_.GetSettings("GraphFont", italic, "\\Properties\\Graph"));
  EXPECT_EQ(italic.Style, TFontStyles{TFontStyle::fsItalic});
  EXPECT_EQ(italic.Name, "DejaVu Sans");

  // Two style bytes or a missing size raise; the caller's font is unchanged.
  QByteArray two(2, '\1');
  QBuffer t(&two);
  t.open(QIODevice::ReadOnly);
  reg_.SetSettings("GraphFont.Style", static_cast<QIODevice&>(t), "\\Properties\\Graph");
  TFontValue untouched;
  EXPECT_THROW(reg_.GetSettings("GraphFont", untouched, "\\Properties\\Graph"),
               ERegistryException);
  // The stored name and height are valid here, so a reader that assigned parts before checking the
  // style would leave them in untouched.
  EXPECT_EQ(untouched, TFontValue{});
  // A lone name already makes "Other" a stored font, so its missing size is an error. "Missing"
  // has no parts at all and simply gives false.
  reg_.SetSettings("Other.Name", "x");
  EXPECT_THROW(reg_.GetSettings("Other", untouched), ERegistryException);
  EXPECT_FALSE(reg_.GetSettings("Missing", untouched));
  EXPECT_EQ(untouched, TFontValue{});
}

TEST_P(SettingsStore, StreamProcedures) {
  bool called = false;
  qint64 seen = -1;
  // For a missing value the procedure still runs, on an empty stream, and the call returns false.
  // Being called is therefore no proof of a stored value.
  EXPECT_FALSE(reg_.GetSettings("Blob", [&](QIODevice& s) {
    called = true;
    seen = s.size();
  }));
  EXPECT_TRUE(called);
  EXPECT_EQ(seen, 0);

  reg_.SetSettings("Blob", [](QIODevice& s) { s.write("hello"); });
  QByteArray got;
  EXPECT_TRUE(reg_.GetSettings("Blob", [&](QIODevice& s) { got = s.readAll(); }));
  EXPECT_EQ(got, "hello");

  // The plain stream read appends at the stream's position, then rewinds it.
  QByteArray held("ab");
  QBuffer target(&held);
  target.open(QIODevice::ReadWrite);
  // Position 2 is the end of "ab", so the 5 bytes land behind it and overwrite nothing.
  target.seek(2);
  EXPECT_TRUE(reg_.GetSettings("Blob", target, 5));
  EXPECT_EQ(held, "abhello");
  EXPECT_EQ(target.pos(), 0);

  // The write of 8193 bytes is accepted, but reading into a procedure refuses more than 8192, so
  // the error comes on the read.
  reg_.SetSettings("Big", [](QIODevice& s) { s.write(QByteArray(8193, 'x')); });
  EXPECT_THROW(reg_.GetSettings("Big", [](QIODevice&) {}), ERegistryException);
  reg_.SetSettings("Limit", [](QIODevice& s) { s.write(QByteArray(8192, 'x')); });
  EXPECT_TRUE(reg_.GetSettings("Limit", [&](QIODevice& s) { got = s.readAll(); }));
  EXPECT_EQ(got.size(), 8192);
}

TEST_P(SettingsStore, KeysListsAndDeletes) {
  reg_.SetSettings("Port", "ttyUSB0", "\\Profiles\\Default");
  reg_.SetSettings("Port", "ttyUSB1", "\\Profiles\\Lab");
  reg_.SetSettings("Deep", 1, "\\Profiles\\Lab\\Sub");
  std::vector<std::string> keys{"untouched"};
  reg_.ListKeys(keys, "\\Nothing");
  EXPECT_EQ(keys, std::vector<std::string>{"untouched"});
  reg_.ListKeys(keys, "\\Profiles");
  EXPECT_EQ(keys, (std::vector<std::string>{"Default", "Lab"}));

  // The whole subtree goes with the key, which is why the read of "Deep" in Lab\Sub finds nothing
  // afterwards.
  EXPECT_TRUE(reg_.DeleteKey("LAB", "\\Profiles"));
  EXPECT_FALSE(reg_.DeleteKey("Lab", "\\Profiles"));
  EXPECT_FALSE(reg_.DeleteKey("x", "\\Nothing"));
  int32_t deep = 0;
  EXPECT_FALSE(reg_.GetSettings("Deep", deep, "\\Profiles\\Lab\\Sub"));
  reg_.ListKeys(keys, "\\Profiles");
  EXPECT_EQ(keys, std::vector<std::string>{"Default"});

  EXPECT_TRUE(reg_.DeleteValue("port", "\\Profiles\\Default"));
  EXPECT_FALSE(reg_.DeleteValue("port", "\\Profiles\\Default"));
  EXPECT_FALSE(reg_.DeleteValue("port", "\\Nothing"));

  // Deletes never reach the machine store.
  machine_.SetSettings("M", 1);
  // False means that the user store had nothing to remove; the read after it still finds the value
  // through the fallback.
  EXPECT_FALSE(reg_.DeleteValue("M"));
  int32_t m = 0;
  EXPECT_TRUE(reg_.GetSettings("M", m));
}

TEST_P(SettingsStore, LanguageOverrideIsAValueOfTheUserStore) {
  EXPECT_EQ(reg_.DefaultLocale(), "");
  reg_.SetDefaultLocale("DEU");
  EXPECT_EQ(reg_.DefaultLocale(), "DEU");
  EXPECT_NE(test::FileText(paths_.user).find("sz:\"DEU\""), std::string::npos);
}

TEST_P(SettingsStore, ConcurrentWritersFromThreadsAndInstancesLoseNothing) {
  // 6 threads write 25 names each, V0_0 to V5_24, and no name repeats, so all 150 must be present
  // at the end.
  constexpr int kThreads = 6, kValues = 25;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      TTRRegistry own(kApp, paths_);  // a separate object on the same files
      // Threads 1, 3 and 5 use their own object, and 0, 2 and 4 share reg_. That covers concurrent
      // calls on one object as well as separate objects whose writes to the same file must be
      // merged.
      TTRRegistry& reg = t % 2 ? own : reg_;
      for (int i = 0; i < kValues; ++i) {
        std::string name = "V";
        name += std::to_string(t);
        name += '_';
        name += std::to_string(i);
        reg.SetSettings(name, i, "\\Load");
        int32_t back = -1;
        if (!reg.GetSettings(name, back, "\\Load") || back != i) ADD_FAILURE() << "lost " << name;
      }
    });
  }
  for (auto& th : threads) th.join();
  std::vector<std::string> names;
  reg_.ListValues(names, "\\Load");
  EXPECT_EQ(names.size(), static_cast<size_t>(kThreads * kValues));
  // Only the store and its lock file remain: no temporary files left behind.
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir_ + "/user/tavrilon")) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 2);
}

TEST_P(SettingsStore, UnwritableStoreWritesNothingAndReportsNothing) {
  std::filesystem::create_directories(dir_ + "/blocked");
  std::ofstream(dir_ + "/blocked/tavrilon") << "a file where the folder should be";
  // A plain file named tavrilon stands where the store's folder belongs, so the folder cannot be
  // created. This holds even for root, which permission bits would not stop.
  TTRRegistry blocked(kApp, SettingsStorePaths{dir_ + "/blocked/tavrilon/settings.reg", ""});
  blocked.SetSettings("X", 1);
  int32_t x = 0;
  // The failed write leaves nothing behind in memory either: the same object cannot read the value
  // back.
  EXPECT_FALSE(blocked.GetSettings("X", x));
  EXPECT_FALSE(blocked.DeleteValue("X"));
}

// TEST_P bodies run just for the parameters of an instantiation; without this line the
// SettingsStore tests above would not run.
TAVRILON_LOCALES_AND_ZONES(SettingsStore);

TEST(SettingsStorePaths, ProgramStoreLiesBelowTheVersionKeyInTheUsersConfigFolder) {
  const auto reg = SettingsRegistry();
  ASSERT_NE(reg, nullptr);
  EXPECT_EQ(reg->AppName(), "\\Software\\Kestrova AB\\TavriLon\\5.9");
  EXPECT_EQ(reg->Paths().user, test::TempHome() + "/config/tavrilon/settings.reg");
  EXPECT_EQ(SettingsRegistry(), reg);
}

TEST(SettingsStorePaths, FollowXdgFolders) {
  test::ScopedEnv home("XDG_CONFIG_HOME", "/tmp/cfg-home");
  test::ScopedEnv dirs("XDG_CONFIG_DIRS", "/tmp/cfg-a:/tmp/cfg-b");
  SettingsStorePaths p = SettingsStorePaths::FromEnvironment();
  EXPECT_EQ(p.user, "/tmp/cfg-home/tavrilon/settings.reg");
  // XDG_CONFIG_DIRS is a colon-separated list in order of preference, and its first entry is used.
  EXPECT_EQ(p.machine, "/tmp/cfg-a/tavrilon/settings.reg");
  // Null stands for an unset variable; the path then comes from the XDG default, /etc/xdg.
  test::ScopedEnv none("XDG_CONFIG_DIRS", nullptr);
  EXPECT_EQ(SettingsStorePaths::FromEnvironment().machine, "/etc/xdg/tavrilon/settings.reg");
}

}  // namespace
}  // namespace tavrilon
