/*
 * Checks configuration layers, where a child reads its own ini data first and then falls back to
 * its parent, while writes stay in the child. One fixture stacks two text ini files, the other
 * builds its layers over a settings store in a temporary directory. The text tests cover search
 * paths, merged listings, quoting and skipped writes. The store tests cover the store-backed ini
 * itself and the insertion of default sections at different depths of the chain, which depends on
 * the key path resolution tested between them.
 */
#include "foundation/config/config_ini_file.h"

#include <gtest/gtest.h>

#include "foundation/config/atomic_file.h"
#include "foundation/config/user_file.h"
#include "foundation/config/ini_file.h"
#include "foundation/config/registry_ini_file.h"
#include "foundation/exceptions.h"
#include "test_support.h"

namespace tavrilon {
namespace {

void WriteText(const std::string& path, const std::string& text) {
  SaveUserFile(path, ByteSpan(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}
std::string ReadText(const std::string& path) {
  // No content from ReadWholeFile becomes an empty string, so callers cannot tell a file that was
  // not read from an empty one.
  auto b = ReadWholeFile(path);
  return b ? std::string(b->begin(), b->end()) : std::string();
}

// A child file over a parent file, both text ini files.
class LayeredIniTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both files are written before the ini objects are created over them. The key "shared" has a
    // different value in three places, so a result tells which layer and section it came from.
    WriteText(parentPath_,
              "[Main]\na=1\nb=2\nshared=parent\n"
              "[Old\\Main]\nold=parent-old\n"
              "[Both]\np=1\n");
    WriteText(childPath_,
              "[Main]\nb=3\nshared=child\nsame=d\n"
              "[Old\\Main]\nshared=child-old\nsame=d\n"
              "[Own]\no=1\n");
    // The parent has to exist first, because the child is given it at creation as its fallback.
    parent_ = TVEConfigIniFileEx::Create("parent", std::make_unique<TVEIniFile>(parentPath_));
    child_ = TVEConfigIniFileEx::Create("child", std::make_unique<TVEIniFile>(childPath_), parent_);
  }

  // Members are initialised in the order declared, so the directory must stay above the two paths
  // built from it.
  std::string dir_ = test::MakeTempDir("layers");
  std::string parentPath_ = dir_ + "/parent.ini";
  std::string childPath_ = dir_ + "/child.ini";
  std::shared_ptr<TVEConfigIniFileEx> parent_, child_;
};

TEST_F(LayeredIniTest, ReadsFallBackThroughSearchPathAndParent) {
  // A search path entry "a=Old\\" makes a read of Main try Old\Main first. For "old" the child has
  // nothing there, so the parent's Old\Main gives "parent-old". For "same" the stored text is d,
  // so a default of d cannot show whether it was found, while a default of x can.
  struct Case {
    const char* searchPath;  // "" for none
    const char* ident;
    const char* def;
    const char* expected;
  } cases[] = {
      {"", "a", "d", "1"},                    // only in the parent
      {"", "b", "d", "3"},                    // the own value wins
      {"", "shared", "d", "child"},
      {"", "none", "d", "d"},
      {"a=Old\\", "old", "d", "parent-old"},  // only below the prefix, in the parent
      {"a=Old\\", "shared", "d", "child-old"},  // the prefix is tried first
      {"a=Old\\", "a", "d", "1"},             // falls through to the plain section
      {"a=Old\\", "same", "d", "d"},          // equal to the default: counts as missing
      {"a=Old\\", "same", "x", "d"},
  };
  for (const auto& c : cases) {
    TVEStringList sp;
    if (*c.searchPath) sp.Add(c.searchPath);
    // The list is set even when it is empty, which clears the search path left by the case before.
    child_->SetSearchPath(sp);
    EXPECT_EQ(child_->ReadString("Main", c.ident, c.def), c.expected)
        << c.searchPath << " " << c.ident << " " << c.def;
  }
  EXPECT_EQ(child_->ReadInteger("Main", "a", 0), 1);
  EXPECT_TRUE(child_->ValueExists("Main", "a"));
  EXPECT_TRUE(child_->SectionExists("Both"));
  // Old\Main is stored, but that does not make Old a section of its own.
  EXPECT_FALSE(child_->SectionExists("Old"));
}

TEST_F(LayeredIniTest, ListingsMergeParentThenOwn) {
  TVEStringList l;
  child_->ReadSectionValues("Main", l);
  // Values are merged by name: the child's b=3 replaces b=2 at the parent's position, and "same",
  // unknown to the parent, goes to the end.
  EXPECT_EQ(l.Lines(), (std::vector<std::string>{"a=1", "b=3", "shared=child", "same=d"}));
  child_->ReadSection("Main", l);
  // Names are not merged as values are: the parent's names come first and the child's follow, so b
  // and shared appear twice.
  EXPECT_EQ(l.Lines(), (std::vector<std::string>{"a", "b", "shared", "b", "shared", "same"}));
  child_->ReadSections(l);
  EXPECT_EQ(l.Lines(), (std::vector<std::string>{"Main", "Old\\Main", "Both", "Main", "Old\\Main", "Own"}));
  child_->ReadSubSections("Old", l);
  // Both files hold Old\Main, yet the sub-section is listed once and without its prefix.
  EXPECT_EQ(l.Lines(), (std::vector<std::string>{"Main"}));
  EXPECT_EQ(child_->ToString(), "TVEConfigIniFileEx(child) [" + childPath_ + "]");
  EXPECT_EQ(child_->GetSaveFileName(), childPath_);
}

TEST_F(LayeredIniTest, WritesGoToOwnFileOnly) {
  std::string parentBefore = ReadText(parentPath_);
  child_->WriteString("Main", "a", "9");
  // A value that is itself in quotes is stored with a second pair, since reading a text ini takes
  // one pair off. A single opening quote is stored as it is.
  child_->WriteString("Main", "q", "\"quoted\"");
  child_->WriteString("Main", "half", "\"open");
  child_->EraseSection("Own");
  // The file has to be updated before its text is read back from disk below.
  child_->UpdateFile();
  EXPECT_EQ(ReadText(parentPath_), parentBefore);
  std::string own = ReadText(childPath_);
  EXPECT_NE(own.find("a=9\n"), std::string::npos);
  EXPECT_NE(own.find("q=\"\"quoted\"\"\n"), std::string::npos);
  EXPECT_NE(own.find("half=\"open\n"), std::string::npos);
  EXPECT_EQ(own.find("[Own]"), std::string::npos);

  auto again = TVEConfigIniFileEx::Create("again", std::make_unique<TVEIniFile>(childPath_));
  EXPECT_EQ(again->ReadString("Main", "q", ""), "\"quoted\"");
  EXPECT_EQ(again->ReadString("Main", "half", ""), "\"open");
}

TEST_F(LayeredIniTest, SkipWriteIfNotModified) {
  child_->SetSkipWriteIfNotModified(true);
  child_->WriteString("Main", "a", "1");       // the parent already gives it
  child_->WriteString("Main", "shared", "child");
  child_->WriteString("Main", "new", "n");
  child_->UpdateFile();
  // This layer has no parent, so "missing" proves that "a" did not reach the child's own file.
  // Read through child_ it would still be 1.
  auto own = TVEConfigIniFileEx::Create("own", std::make_unique<TVEIniFile>(childPath_));
  EXPECT_EQ(own->ReadString("Main", "a", "missing"), "missing");
  EXPECT_EQ(own->ReadString("Main", "new", "missing"), "n");
}

TEST_F(LayeredIniTest, DefaultLayersNeedTheSettingsStore) {
  try {
    // A default layer is derived from a settings store key, which a text ini does not have, so the
    // call fails with the class name in its message.
    child_->AddDefaultSection("Defaults", 0, false);
    FAIL() << "no assertion";
  } catch (const EAssertionFailed& e) {
    EXPECT_STREQ(e.what(), "Ini class not supported: TVEIniFile");
  }
  // A layer may be created without an ini object. The failure comes when that object is asked for.
  auto none = TVEConfigIniFileEx::Create("none", nullptr);
  EXPECT_THROW(none->IniFile(), EAssertionFailed);
}

TEST(ResolveKeyPathTest, RelativeAndAbsolute) {
  EXPECT_EQ(ResolveKeyPath("\\A\\B", "C"), "\\A\\B\\C");
  EXPECT_EQ(ResolveKeyPath("\\A\\B", "..\\C"), "\\A\\C");
  EXPECT_EQ(ResolveKeyPath("\\A\\B", ".\\C\\..\\D"), "\\A\\B\\D");
  EXPECT_EQ(ResolveKeyPath("\\A\\B", "\\X\\Y"), "\\X\\Y");
  // The second ".." finds nothing left to remove and stays at the root, which gives \Z.
  EXPECT_EQ(ResolveKeyPath("\\A", "..\\..\\Z"), "\\Z");
}

// Layers kept in a private settings store.
class RegistryLayerTest : public ::testing::Test {
 protected:
  // The returned objects are separate but share the same two store files, so a value written
  // through a temporary one is seen by the layers under test.
  std::unique_ptr<TVERegistryIniFile> Reg(const std::string& key) {
    return std::make_unique<TVERegistryIniFile>(TRootKey::CurrentUser, key, paths_);
  }
  std::string dir_ = test::MakeTempDir("reg");
  SettingsStorePaths paths_{dir_ + "/user.reg", dir_ + "/machine.reg"};
};

TEST_F(RegistryLayerTest, StoreBackedIniReadsAndWrites) {
  auto reg = Reg("Software\\Test");
  // A key given without a leading backslash is reported with one.
  EXPECT_EQ(reg->KeyPath(), "\\Software\\Test");
  reg->WriteString("Sec", "Name", "\"v\"");
  reg->WriteInteger("Sec", "Int", 5);
  reg->WriteString("Sec\\Sub", "x", "1");
  // Section and value names are found without regard to case.
  EXPECT_EQ(reg->ReadString("SEC", "name", ""), "\"v\"");  // no quote stripping
  EXPECT_EQ(reg->ReadInteger("Sec", "Int", 0), 5);
  TVEStringList l;
  reg->ReadSection("Sec", l);
  EXPECT_EQ(l.Lines(), (std::vector<std::string>{"Name", "Int"}));
  reg->ReadSections(l);
  EXPECT_EQ(l.Lines(), (std::vector<std::string>{"Sec"}));
  reg->ReadSubSections("Sec", l);
  EXPECT_EQ(l.Lines(), (std::vector<std::string>{}));  // only direct sub-keys are listed
  reg->DeleteKey("Sec", "Int");
  EXPECT_EQ(reg->ReadInteger("Sec", "Int", -1), -1);
  reg->EraseSection("Sec");
  EXPECT_FALSE(reg->SectionExists("Sec"));
  // Another object over the same key sees the values at once.
  Reg("Software\\Test")->WriteString("S", "k", "v");
  EXPECT_EQ(reg->ReadString("S", "k", ""), "v");
}

TEST_F(RegistryLayerTest, DefaultSectionsAreInsertedIntoTheChain) {
  auto root = TVEConfigIniFileEx::Create("root", Reg("\\App\\Root"));
  auto file = TVEConfigIniFileEx::Create("file", Reg("\\App\\K"), root);
  // These values are written after root and file were created, through other objects. The reads
  // below rely on the layers seeing such later changes.
  Reg("\\App\\Root")->WriteString("S", "fromRoot", "r");
  Reg("\\App\\K")->WriteString("S", "fromFile", "f");
  Reg("\\App\\K\\Defaults")->WriteString("S", "fromDefaults", "d");
  Reg("\\App\\Mid")->WriteString("S", "fromMid", "m");
  Reg("\\App\\Tail")->WriteString("S", "fromTail", "t");

  // Depth 0: a child layer over K\Defaults that falls back to the file.
  IVEConfigFilePtr child = file->AddDefaultSection("Defaults", 0, false);
  EXPECT_EQ(child->FileName(), "Defaults");
  // The relative name is resolved below the key of the file, \App\K.
  EXPECT_EQ(child->GetSaveFileName(), "\\App\\K\\Defaults");
  EXPECT_EQ(child->ReadString("S", "fromDefaults", ""), "d");
  EXPECT_EQ(child->ReadString("S", "fromFile", ""), "f");
  EXPECT_EQ(child->ReadString("S", "fromRoot", ""), "r");
  // Depth 0 hangs the new layer above the file, so the file's own chain is unchanged.
  EXPECT_EQ(file->ParentFile(), root);

  // Depth 1: a layer between the file and its parent, built by the parent.
  IVEConfigFilePtr mid = file->AddDefaultSection("..\\Mid", 1, false);
  EXPECT_EQ(mid->GetSaveFileName(), "\\App\\Mid");
  // The chain is now file, mid, root: the new layer took over the old parent, so values of root
  // are still reached.
  EXPECT_EQ(file->ParentFile(), mid);
  EXPECT_EQ(mid->ParentFile(), root);
  EXPECT_EQ(file->ReadString("S", "fromMid", ""), "m");
  EXPECT_EQ(file->ReadString("S", "fromRoot", ""), "r");

  // Negative depth: a new root at the end of the chain.
  IVEConfigFilePtr tail = file->AddDefaultSection("\\App\\Tail", -1, false);
  EXPECT_EQ(root->ParentFile(), tail);
  EXPECT_EQ(tail->ParentFile(), nullptr);
  // This read passes through file, mid and root before the tail answers it.
  EXPECT_EQ(file->ReadString("S", "fromTail", ""), "t");

  // As root: no parent of its own.
  IVEConfigFilePtr alone = file->AddDefaultSection("Defaults", 0, true);
  EXPECT_EQ(alone->ParentFile(), nullptr);
  // This layer covers the same key as the first child, but without a parent the value stored in
  // the file's key is out of reach.
  EXPECT_EQ(alone->ReadString("S", "fromFile", "none"), "none");
}

}  // namespace
}  // namespace tavrilon
