/*
 * Takes TVEIniFile through its cycle: load a file, read and change values, save with UpdateFile,
 * then compare the text on disk and read it again with a fresh object. A change is visible in the
 * object at once but reaches the file only through UpdateFile, so each test saves before it looks
 * at the disk. The last test lets several objects share one file and pins down whose changes win.
 */
#include "foundation/config/ini_file.h"

#include <gtest/gtest.h>

#include "foundation/config/atomic_file.h"
#include "foundation/config/user_file.h"
#include "foundation/exceptions.h"
#include "test_support.h"

namespace tavrilon {
namespace {

// A file that cannot be read gives an empty text, which still fails the comparisons below because
// they all expect content.
std::string ReadText(const std::string& path) {
  auto b = ReadWholeFile(path);
  return b ? std::string(b->begin(), b->end()) : std::string();
}

void WriteText(const std::string& path, const std::string& text) {
  SaveUserFile(path, ByteSpan(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

class IniFileTest : public ::testing::Test {
 protected:
  // The folder is new for each test and the file does not exist until something writes it. A
  // TVEIniFile opened on the missing file starts empty, which some tests rely on.
  std::string path_ = test::MakeTempDir("ini") + "/test.ini";
};

TEST_F(IniFileTest, KeepsOrderSpellingAndComments) {
  WriteText(path_,
            "; settings\n"
            "[Main]\n"
            "Zeta = last \n"
            "; keep me\n"
            "alpha=1\n"
            "\n"
            "[Other\\Sub]\n"
            "Quoted=\"x y\"\n");
  TVEIniFile ini(path_);
  // Section and key names match in any case, and the blanks around "=" and at the end of the line
  // are no part of the value.
  EXPECT_EQ(ini.ReadString("MAIN", "zeta", "d"), "last");
  EXPECT_EQ(ini.ReadString("main", "ALPHA", "d"), "1");
  EXPECT_EQ(ini.ReadString("Other\\Sub", "Quoted", "d"), "x y");
  EXPECT_EQ(ini.ReadString("Main", "missing", "d"), "d");
  EXPECT_EQ(ini.ReadString("Nowhere", "alpha", "d"), "d");

  ini.WriteString("main", "ALPHA", "2");   // keeps the key's spelling
  ini.WriteString("Main", "New", "n");     // before the blank line that ends the section
  ini.WriteString("Third", "k", "v");      // a new section at the end
  ini.UpdateFile();
  // Lines that were not changed come back byte for byte, including the blanks in "Zeta = last ". A
  // new section is set off by a blank line.
  EXPECT_EQ(ReadText(path_),
            "; settings\n"
            "[Main]\n"
            "Zeta = last \n"
            "; keep me\n"
            "alpha=2\n"
            "New=n\n"
            "\n"
            "[Other\\Sub]\n"
            "Quoted=\"x y\"\n"
            "\n"
            "[Third]\n"
            "k=v\n");

  // The list is reused: each call replaces what it held before.
  TVEStringList l;
  ini.ReadSections(l);
  EXPECT_EQ(l.Lines(), (std::vector<std::string>{"Main", "Other\\Sub", "Third"}));
  ini.ReadSection("Main", l);
  EXPECT_EQ(l.Lines(), (std::vector<std::string>{"Zeta", "alpha", "New"}));
  // Gives the values as the reader sees them, so the quotes in the file are gone here.
  ini.ReadSectionValues("Other\\Sub", l);
  EXPECT_EQ(l.Lines(), (std::vector<std::string>{"Quoted=x y"}));
  // Sub-sections are named by what follows "Other\" in the section header.
  ini.ReadSubSections("Other", l);
  EXPECT_EQ(l.Lines(), (std::vector<std::string>{"Sub"}));
  EXPECT_TRUE(ini.ValueExists("main", "new"));
  EXPECT_FALSE(ini.SectionExists("Empty"));

  ini.DeleteKey("Main", "zeta");
  ini.EraseSection("Third");
  ini.UpdateFile();
  TVEIniFile again(path_);
  EXPECT_EQ(again.ReadString("Main", "Zeta", "gone"), "gone");
  EXPECT_FALSE(again.SectionExists("Third"));
}

// Values the reader would trim or unquote are written in quotes; lines written
// before read as they always did.
TEST_F(IniFileTest, ValuesWithBlanksOrQuotesAtTheirEndsReadBack) {
  // The reader strips blanks at the ends and then one pair of enclosing quotes, so the writer adds
  // a pair exactly where that would lose something. The value "quoted", with its own quotes, gets
  // a second pair; a single quote or "half has no pair to lose and is written as it is.
  const struct {
    std::string value, line;
  } cases[] = {
      {"plain", "v=plain"},
      {"inner space", "v=inner space"},
      {"", "v="},
      {" ", "v=\" \""},
      {"name.dat ", "v=\"name.dat \""},
      {"\tlead", "v=\"\tlead\""},
      {"\"quoted\"", "v=\"\"quoted\"\""},
      {"\"", "v=\""},
      {"\"half", "v=\"half"},
  };
  for (const auto& c : cases) {
    {
      // All cases use the same file, and each write replaces the value of the case before, so the
      // file holds a single key.
      TVEIniFile ini(path_);
      ini.WriteString("Main", "v", c.value);
      // The default differs from every case, so an empty stored value cannot be mistaken for a
      // missing key.
      EXPECT_EQ(ini.ReadString("Main", "v", "<none>"), c.value) << c.line;
      ini.UpdateFile();
    }
    EXPECT_EQ(ReadText(path_), "[Main]\n" + c.line + "\n");
    TVEIniFile again(path_);
    EXPECT_EQ(again.ReadString("Main", "v", "<none>"), c.value) << c.line;
  }
  WriteText(path_, "[Main]\nold= trimmed \nquoted=\" kept \"\n");
  TVEIniFile old(path_);
  EXPECT_EQ(old.ReadString("Main", "old", ""), "trimmed");
  EXPECT_EQ(old.ReadString("Main", "quoted", ""), " kept ");
}

// Byte order marks before the first line are no part of it, however many.
TEST_F(IniFileTest, ByteOrderMarksBeforeTheFirstSection) {
  for (const std::string marks : {"", "\xEF\xBB\xBF", "\xEF\xBB\xBF\xEF\xBB\xBF"}) {
    WriteText(path_, marks + "[Main]\nk=v\n");
    {
      TVEIniFile ini(path_);
      // A mark left on the first line would hide the "[" that starts the section, and the default
      // would come back.
      EXPECT_EQ(ini.ReadString("Main", "k", "<none>"), "v") << marks.size();
      ini.WriteString("Main", "n", "w");
      ini.UpdateFile();
    }
    // Saving drops the marks, so the file starts directly with the section.
    EXPECT_EQ(ReadText(path_), "[Main]\nk=v\nn=w\n") << marks.size();
  }
}

TEST_F(IniFileTest, TypedValuesReadBackUnderEveryLocale) {
  for (const char* loc : test::kTestLocales) {
    // Stays in force for both the writing and the reading object of this pass.
    test::ScopedLocale scoped(loc);
    {
      TVEIniFile ini(path_);
      ini.WriteFloat("T", "Third", 1.0 / 3);
      ini.WriteFloat("T", "Tenth", 0.1);
      ini.WriteFloat("T", "Big", 1e20);
      ini.WriteInteger("T", "Int", -42);
      ini.WriteBool("T", "Bool", true);
      ini.WriteDate("T", "Date", EncodeDate(2024, 2, 29));
      ini.WriteDateTime("T", "Stamp", EncodeDateTime(2024, 2, 29, 13, 5, 9, 250));
      ini.WriteTime("T", "Time", EncodeTime(23, 59, 58, 0));
      ini.WriteBinaryStream("T", "Bin", Bytes{0x00, 0xAB, 0x7F});
      ini.UpdateFile();
    }
    std::string text = ReadText(path_);
    // The text must be the same under every locale: a dot as decimal separator, no plus sign in
    // exponents, 1 for true, and two hexadecimal digits per byte, so 00 AB 7F gives "00AB7F".
    for (const char* line : {"Tenth=0.1\n", "Big=1E20\n", "Int=-42\n", "Bool=1\n", "Date=2024-02-29\n",
                             "Stamp=2024-02-29 13:05:09.250\n", "Time=23:59:58\n", "Bin=00AB7F\n"})
      EXPECT_NE(text.find(line), std::string::npos) << loc << " " << line;
    TVEIniFile ini(path_);
    // Compared exactly: the number is written with enough digits to give back the same double.
    EXPECT_EQ(ini.ReadFloat("T", "Third", 0), 1.0 / 3) << loc;
    EXPECT_EQ(ini.ReadFloat("T", "Big", 0), 1e20);
    EXPECT_EQ(ini.ReadInteger("T", "Int", 0), -42);
    EXPECT_TRUE(ini.ReadBool("T", "Bool", false));
    EXPECT_EQ(ini.ReadDate("T", "Date", 0), EncodeDate(2024, 2, 29));
    EXPECT_DOUBLE_EQ(ini.ReadDateTime("T", "Stamp", 0), EncodeDateTime(2024, 2, 29, 13, 5, 9, 250));
    EXPECT_DOUBLE_EQ(ini.ReadTime("T", "Time", 0), EncodeTime(23, 59, 58, 0));
    EXPECT_EQ(ini.ReadBinaryStream("T", "Bin"), (Bytes{0x00, 0xAB, 0x7F}));
  }
  // Unparsable values give the default; a decimal comma and hexadecimal are read.
  WriteText(path_, "[T]\nF=1,5\nBad=abc\nHex=$10\nDate=31.12.2020\n");
  // "$10" is hexadecimal and gives 16. "31.12.2020" is not in the year-month-day form the writer
  // uses, so the default 3 comes back.
  TVEIniFile ini(path_);
  EXPECT_EQ(ini.ReadFloat("T", "F", 0), 1.5);
  EXPECT_EQ(ini.ReadFloat("T", "Bad", 7), 7);
  EXPECT_EQ(ini.ReadInteger("T", "Bad", 7), 7);
  EXPECT_EQ(ini.ReadInteger("T", "Hex", 0), 16);
  EXPECT_EQ(ini.ReadDate("T", "Date", 3), 3);
  EXPECT_TRUE(ini.ReadBinaryStream("T", "Bad").empty());
}

TEST_F(IniFileTest, FailedSaveIsReportedAndKeptPending) {
  // The file's folder does not exist, so no temporary file can be made there.
  TVEIniFile ini(test::MakeTempDir("ini") + "/missing/test.ini");
  // Succeeds although the folder is missing, since nothing touches the disk before UpdateFile.
  ini.WriteString("S", "k", "v");
  EXPECT_THROW(ini.UpdateFile(), EFileError);
  // The object stays modified and keeps the value, so a caller can try the save again.
  EXPECT_TRUE(ini.Modified());
  EXPECT_EQ(ini.ReadString("S", "k", ""), "v");
}

}  // namespace
}  // namespace tavrilon

namespace tavrilon {
namespace {

// Two programs' objects of one file: each value set, key deleted or section
// erased is laid onto the file at the save, also one that changes nothing in
// what the object read (another program saved another value meanwhile).
TEST_F(IniFileTest, EverythingSetIsSavedOverWhatAnotherProgramSavedMeanwhile) {
  WriteText(path_, "[Options]\nLanguage=ENU\nUnits=C\n\n[Old]\nA=1\n");
  // Both objects load before either saves, so each holds Language=ENU and A=1 whatever the other
  // does later.
  TVEIniFile a(path_);
  TVEIniFile b(path_);
  b.WriteString("Options", "Language", "DEU");
  b.WriteString("Options", "Extra", "1");
  b.WriteString("Old", "A", "5");
  b.UpdateFile();
  a.WriteString("Options", "Language", "ENU");  // what `a` read
  a.DeleteKey("Options", "Extra");                // `a` never saw it
  a.UpdateFile();
  // Setting ENU counts as a change although a had read the same value, so it overrides DEU. A=5
  // survives because a never set that key.
  EXPECT_EQ(ReadText(path_), "[Options]\nLanguage=ENU\nUnits=C\n\n[Old]\nA=5\n");
  // Loads before b adds B=6, so the erase below must also remove a line c has never read.
  TVEIniFile c(path_);
  b.WriteString("Old", "B", "6");
  b.UpdateFile();
  c.EraseSection("Old");
  c.UpdateFile();
  // Language is still ENU after b's second save: changes already saved are not laid on again, or
  // b's earlier DEU would return.
  EXPECT_EQ(ReadText(path_), "[Options]\nLanguage=ENU\nUnits=C\n\n");
}

}  // namespace
}  // namespace tavrilon
