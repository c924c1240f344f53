/*
 * Pins down the binary form in which objects are saved, and shows that loading either restores an
 * object or leaves it alone. Str and Cat spell out expected streams by hand, while SmallThingBytes
 * and FillSettings supply samples shared by several tests. A stream is a class name, 0x01, pairs
 * of property name and tagged value, and a closing 0x00. Tests compare saved bytes with such a
 * stream, or load changed bytes and look at the target. The last test covers a reference-counted
 * object and uses no stream.
 */
#include "foundation/config/persistent.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "config_test_objects.h"
#include "foundation/config/collection.h"
#include "foundation/config/interfaced_persistent.h"
#include "test_support.h"

namespace tavrilon {
namespace {

using test::TestItem;
using test::TestSettings;
using test::TSmallThing;
using test::TDefinedThing;

// Builds a name as the stream holds it: one length byte, then the characters, so "Count" becomes
// 0x05 and five letters. The length is cut to eight bits, so the text may have at most 255 bytes.
Bytes Str(std::string_view s) {
  Bytes b;
  b.push_back(static_cast<uint8_t>(s.size()));
  for (char c : s) b.push_back(static_cast<uint8_t>(c));
  return b;
}
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The stream of a TSmallThing {Count 5, Name "ab", Ratio 0.5, Enabled, Kind tkShock}.
Bytes SmallThingBytes() {
  // Ratio is a ten-byte extended float, low byte first: exponent 0x3FFE is 16383 - 1 and only the
  // top mantissa bit is set, which gives 1.0 * 2^-1 = 0.5. Enabled has no data after its tag,
  // since 0x09 itself means true and 0x08 false.
  return Cat({Str("TSmallThing"), {0x01},
              Str("Count"), {0x02, 0x05},
              Str("Name"), {0x06, 0x02, 'a', 'b'},
              Str("Ratio"), {0x05, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFE, 0x3F},
              Str("Enabled"), {0x09},
              Str("Kind"), {0x07}, Str("tkShock"),
              {0x00}});
}

// Uses values that a careless round trip would damage: 70000 does not fit in 16 bits, 1.0 / 3
// changes if rounded to a shorter float, and the last line is empty. Items are added without
// clearing, so pass a new object.
void FillSettings(TestSettings& s) {
  s.tag = 7;
  s.count2 = 70000;
  s.enabled = true;
  s.mode = TestSettings::mdManual;
  s.ratio = 1.0 / 3;
  s.caption = QString::fromUtf8("Grüße, \"quoted\" 日本");
  s.lines = {"one", "two words", ""};
  s.font.name = "Courier New";
  s.font.size = -12;
  for (int i = 0; i < 3; ++i) {
    auto* item = static_cast<TestItem*>(s.items.Add());
    item->width = 100 * (i + 1);
    item->caption = QString("item %1").arg(i);
  }
}

TEST(PersistentStreamTest, SmallObjectHasFixedBytes) {
  TSmallThing t;
  t.count = 5;
  t.name = "ab";
  t.ratio = 0.5;
  t.enabled = true;
  t.kind = TSmallThing::tkShock;
  EXPECT_EQ(SavePersistentToStream(t), SmallThingBytes());

  // Defaults: empty texts and zero floats are left out, ordinals are always written.
  TSmallThing empty;
  EXPECT_EQ(SavePersistentToStream(empty),
            Cat({Str("TSmallThing"), {0x01}, Str("Count"), {0x02, 0x00}, Str("Enabled"), {0x08},
                 Str("Kind"), {0x07}, Str("tkNone"), {0x00}}));
}

TEST(PersistentStreamTest, IntegersAndTextsTakeTheirShortestForm) {
  Bytes out;
  TVEWriter w(out);
  w.WriteInteger(-128);
  w.WriteInteger(128);
  w.WriteInteger(-32769);
  w.WriteInteger(int64_t{1} << 40);
  w.WriteString("");
  w.WriteString("\xE6\x97\xA5");  // one CJK character: UTF-16 is shorter
  // Integers are stored low byte first in the narrowest signed form: -128 still fits one byte, 128
  // needs two, -32769 needs four and 2^40 takes eight. The length after 0x12 counts UTF-16 units,
  // not bytes, so the single character has length 1 and two data bytes.
  EXPECT_EQ(out, (Bytes{0x02, 0x80, 0x03, 0x80, 0x00, 0x04, 0xFF, 0x7F, 0xFF, 0xFF,
                        0x13, 0, 0, 0, 0, 0, 1, 0, 0, 0x06, 0x00,
                        0x12, 1, 0, 0, 0, 0xE5, 0x65}));
  TVEReader r(out);
  EXPECT_EQ(r.ReadInteger(), -128);
  EXPECT_EQ(r.ReadInteger(), 128);
  EXPECT_EQ(r.ReadInteger(), -32769);
  EXPECT_EQ(r.ReadInteger(), int64_t{1} << 40);
  EXPECT_EQ(r.ReadString(), "");
  EXPECT_EQ(r.ReadString(), "\xE6\x97\xA5");
  EXPECT_TRUE(r.AtEnd());
}

TEST(PersistentStreamTest, TextFormFollowsTheCharacters) {
  struct Case {
    const char* what;
    std::string text;
    Bytes head;  // tag and length
  };
  // The shorter encoding wins and a tie goes to UTF-16: "äb" takes 3 bytes against 4, but "ä"
  // alone takes 2 either way. The literal before "b" is split because the hex escape would
  // otherwise take in the b as another digit.
  const Case cases[] = {
      {"ASCII", "ab", {0x06, 0x02}},
      {"ASCII of 255 bytes", std::string(255, 'x'), {0x06, 0xFF}},
      {"ASCII of 256 bytes", std::string(256, 'x'), {0x0C, 0x00, 0x01, 0x00, 0x00}},
      {"umlaut and ASCII: UTF-8 is shorter", "\xC3\xA4" "b", {0x14, 0x03, 0x00, 0x00, 0x00}},
      {"umlaut alone: UTF-8 is not shorter", "\xC3\xA4", {0x12, 0x01, 0x00, 0x00, 0x00}},
      {"CJK: UTF-16 is shorter", "\xE6\x97\xA5", {0x12, 0x01, 0x00, 0x00, 0x00}},
  };
  for (const auto& c : cases) {
    Bytes out;
    TVEWriter(out).WriteString(c.text);
    // Must stop the test here, because the next line builds a range of head.size() bytes from out.
    ASSERT_GE(out.size(), c.head.size()) << c.what;
    EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<long>(c.head.size())), c.head) << c.what;
    TVEReader r(out);
    EXPECT_EQ(r.ReadString(), c.text) << c.what;
    EXPECT_TRUE(r.AtEnd()) << c.what;
  }
}

TEST(PersistentStreamTest, DefinedPropertiesFollowThePublishedOnes) {
  TDefinedThing t;
  t.count = 1;
  // Level 0 is stored all the same; no "Extra" while there is none.
  EXPECT_EQ(SavePersistentToStream(t),
            Cat({Str("TDefinedThing"), {0x01}, Str("Count"), {0x02, 0x01}, Str("Level"),
                 {0x05, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0x00}}));

  t.extra = std::make_shared<TSmallThing>();
  t.extra->count = 5;
  t.extra->name = "ab";
  t.extra->ratio = 0.5;
  t.extra->enabled = true;
  t.extra->kind = TSmallThing::tkShock;
  // The nested object follows its property name as a complete stream, with its own class name and
  // closing 0x00; the last 0x00 closes the outer object.
  Bytes withExtra = Cat({Str("TDefinedThing"), {0x01}, Str("Count"), {0x02, 0x01}, Str("Level"),
                         {0x05, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, Str("Extra"), SmallThingBytes(),
                         {0x00}});
  EXPECT_EQ(SavePersistentToStream(t), withExtra);

  TDefinedThing back;
  // Starts at a value other than zero, so that the check below proves the stored 0 was really
  // applied.
  back.level = 2;
  LoadPersistentFromStream(withExtra, back);
  EXPECT_EQ(back.level, 0);
  ASSERT_NE(back.extra, nullptr);
  EXPECT_EQ(back.extra->name, "ab");

  // A damaged nested object fails before anything is set.
  Bytes damaged = withExtra;
  // Counted from the end: two closing zeros, then the eight bytes of the length and "tkShock",
  // which puts the 0x07 tag at size - 11.
  damaged[damaged.size() - 11] = 0x42;  // the tag of the nested Kind
  TDefinedThing kept;
  // The stream holds Count 1 ahead of the damaged part, so a loader that assigned while reading
  // would leave 1 here.
  kept.count = 9;
  EXPECT_THROW(LoadPersistentFromStream(damaged, kept), EStreamError);
  EXPECT_EQ(kept.count, 9);
  EXPECT_EQ(kept.extra, nullptr);
}

TEST(PersistentStreamTest, NestedObjectCollectionAndStringListRoundTrip) {
  TestSettings src;
  FillSettings(src);
  Bytes bytes = SavePersistentToStream(src);

  TestSettings dst;
  dst.items.Add();  // replaced by the stored items
  LoadPersistentFromStream(bytes, dst);
  EXPECT_EQ(dst.tag, 7);
  EXPECT_EQ(dst.count2, 70000);
  EXPECT_TRUE(dst.enabled);
  EXPECT_EQ(dst.mode, TestSettings::mdManual);
  EXPECT_EQ(dst.ratio, 1.0 / 3);
  EXPECT_EQ(dst.caption, src.caption);
  EXPECT_EQ(dst.lines, src.lines);
  EXPECT_EQ(dst.font.name, "Courier New");
  EXPECT_EQ(dst.font.size, -12);
  ASSERT_EQ(dst.items.Count(), 3);
  EXPECT_EQ(static_cast<TestItem*>(dst.items.Item(2))->width, 300);
  EXPECT_EQ(static_cast<TestItem*>(dst.items.Item(2))->caption, "item 2");
  EXPECT_EQ(dst.hidden, 0);  // not stored
  // Saving the copy again also covers stored values that have no check of their own above.
  EXPECT_EQ(SavePersistentToStream(dst), bytes);
}

// The property name "count" is matched without regard to case, and 0x2710 is 10000. In the text,
// 0xE4 and 0x80 are "ä" and "€" in Windows-1252. Ratio comes as an eight-byte double, Enabled as
// an identifier instead of a tag, and Kind as ordinal 2 instead of a name.
TEST(PersistentStreamTest, OlderValueFormsAreRead) {
  // Texts as single-byte code page strings, integers and floats in other widths.
  Bytes b = Cat({Str("TSmallThing"), {0x01},
                 Str("count"), {0x04, 0x10, 0x27, 0x00, 0x00},
                 Str("Name"), {0x06, 0x03, 'G', 0xE4, 0x80},
                 Str("Ratio"), {0x15, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F},
                 Str("Enabled"), {0x07}, Str("TRUE"),
                 Str("Kind"), {0x02, 0x02},
                 {0x00}});
  TSmallThing t;
  LoadPersistentFromStream(b, t);
  EXPECT_EQ(t.count, 10000);
  EXPECT_EQ(t.name, QString::fromUtf8("Gä€"));
  EXPECT_EQ(t.ratio, 1.5);
  EXPECT_TRUE(t.enabled);
  EXPECT_EQ(t.kind, TSmallThing::tkClimate);
}

TEST(PersistentStreamTest, RegisteredClassesOnly) {
  RegisterPersistentClass<TSmallThing>();
  // Without a target the loader creates the object from the stored class name, so the class has to
  // be registered first. The caller owns the result.
  std::unique_ptr<QObject> obj = LoadPersistentFromStream(SmallThingBytes());
  auto* t = qobject_cast<TSmallThing*>(obj.get());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->count, 5);
  EXPECT_EQ(t->kind, TSmallThing::tkShock);

  // A stored class name is looked up without regard to case; unknown ones fail.
  Bytes lower = SmallThingBytes();
  // Index 0 is the length byte, so this changes the first letter of the class name.
  lower[1] = 't';
  EXPECT_NE(LoadPersistentFromStream(lower), nullptr);
  UnregisterPersistentClass("TSmallThing");
  EXPECT_THROW(LoadPersistentFromStream(SmallThingBytes()), EClassNotFound);
}

TEST(PersistentStreamTest, DamagedStreamsChangeNothing) {
  TestSettings original;
  FillSettings(original);
  Bytes good = SavePersistentToStream(original);

  std::vector<std::pair<std::string, Bytes>> cases;
  for (size_t n = 0; n < good.size(); ++n)
    cases.emplace_back("truncated at " + std::to_string(n), Bytes(good.begin(), good.begin() + n));
  // Wraps the given properties in a valid header and end, so that the fault under test is the only
  // one in the stream.
  auto small = [](std::initializer_list<Bytes> props) {
    Bytes b = Cat({Str("TestSettings"), {0x01}});
    for (const auto& p : props) b.insert(b.end(), p.begin(), p.end());
    b.push_back(0x00);
    return b;
  };
  cases.emplace_back("unknown tag", small({Str("Count2"), {0x42}}));
  cases.emplace_back("length past the end", small({Str("Caption"), {0x14, 0xFF, 0xFF, 0, 0, 'x'}}));
  cases.emplace_back("negative length", small({Str("Caption"), {0x14, 0xFF, 0xFF, 0xFF, 0xFF}}));
  cases.emplace_back("wide length past the end", small({Str("Caption"), {0x12, 0x03, 0, 0, 0, 'a', 0}}));
  // The valid Count2 in front matters: if it were applied before "Nope" is met, the target would
  // hold 1 instead of 70000.
  cases.emplace_back("unknown property", small({Str("Count2"), {0x02, 1}, Str("Nope"), {0x02, 1}}));
  cases.emplace_back("text for an integer", small({Str("Count2"), {0x06, 1, 'x'}}));
  cases.emplace_back("integer for a text", small({Str("Caption"), {0x02, 1}}));
  cases.emplace_back("unknown enumeration name", small({Str("Mode"), {0x07}, Str("mdTurbo")}));
  cases.emplace_back("enumeration ordinal out of range", small({Str("Mode"), {0x02, 9}}));
  cases.emplace_back("path through a simple property", small({Str("Count2.X"), {0x02, 1}}));
  // The two zeros after Bogus close the item and the collection; the outer end comes from small.
  cases.emplace_back("item with an unknown property",
                     small({Str("Tag"), {0x02, 1}, Str("Items"), {0x0E, 0x01}, Str("Bogus"), {0x02, 1, 0x00, 0x00}}));
  cases.emplace_back("string list item not a text", small({Str("Lines.Strings"), {0x01, 0x02, 0x01, 0x00}}));
  Bytes deep = Cat({Str("TestSettings"), {0x01}, Str("Lines.Strings")});
  // A hundred lists are opened, and 101 zeros close them and the object, so the stream does not
  // fail for want of an end.
  for (int i = 0; i < 100; ++i) deep.push_back(0x01);
  for (int i = 0; i < 101; ++i) deep.push_back(0x00);
  cases.emplace_back("deep nesting", deep);

  for (const auto& [what, bytes] : cases) {
    TestSettings target;
    // The target starts out equal to the original, so saving it after the failed load must give
    // the good bytes again.
    FillSettings(target);
    EXPECT_THROW(LoadPersistentFromStream(bytes, target), EStreamError) << what;
    EXPECT_EQ(SavePersistentToStream(target), good) << what;
  }
}

TEST(PersistentStreamTest, FilesAreReplacedWhole) {
  std::string dir = test::MakeTempDir("persist");
  std::string path = dir + "/thing.bin";
  TSmallThing t;
  t.count = 5;
  t.name = "ab";
  t.ratio = 0.5;
  t.enabled = true;
  t.kind = TSmallThing::tkShock;
  SavePersistentToFile(path, t);
  TSmallThing back;
  LoadPersistentFromFile(path, back);
  EXPECT_EQ(back.name, "ab");
  // A single entry shows that saving left no helper file beside the target.
  EXPECT_EQ(QDir(QString::fromStdString(dir)).entryList(QDir::Files).size(), 1);

  // A folder in the way of the file: the save fails and reports it.
  std::string blocked = dir + "/sub";
  QDir().mkpath(QString::fromStdString(blocked + "/x.bin"));
  EXPECT_THROW(SavePersistentToFile(blocked + "/x.bin", t), EFileError);
  EXPECT_THROW(LoadPersistentFromFile(dir + "/missing.bin", back), EFileError);
}

TEST(InterfacedPersistentTest, FreedWithItsLastReference) {
  bool destroyed = false;
  auto* obj = new TVEInterfacedPersistent();
  QObject::connect(obj, &QObject::destroyed, [&] { destroyed = true; });
  EXPECT_EQ(obj->RefCount(), 0);  // a new object holds no reference of its own
  {
    // The count lives in the object, so pointers made from it share one count: two here, one after
    // a.reset(). When b leaves the block the object is deleted, and obj must not be used after
    // that.
    TVEInterfacedPtr<TVEInterfacedPersistent> a(obj);
    TVEInterfacedPtr<TVEInterfacedPersistent> b = a;
    EXPECT_EQ(obj->RefCount(), 2);
    a.reset();
    EXPECT_FALSE(destroyed);
  }
  EXPECT_TRUE(destroyed);
}

}  // namespace
}  // namespace tavrilon
