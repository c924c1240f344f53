// The About box: the version label's fields, the system text from the
// optional library or the system, and the sorted list of loaded modules.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <fstream>

#include "app/about/about_box.h"
#include "app/about/loaded_modules_frm.h"
#include "app/about/os_version.h"
#include "app/about/version_label.h"
#include "app/language/language_module.h"
#include "foundation/date_time.h"
#include "foundation/user_locale.h"
#include "screenshot.h"
#include "scripted_user_interaction.h"
#include "test_support.h"

namespace tavrilon {
namespace {

using R = TVersionResources;

// The running test executable itself, which carries the version record these tests read. Passed as
// an explicit file name it must give the same record as an empty name does.
std::string Program() { return QCoreApplication::applicationFilePath().toStdString(); }

// Builds a fresh label for each call, so no setting leaks from one case to the next. The inner
// check compares the displayed text with InfoString after all setters have run, so each use also
// proves that the label repainted its text.
std::string Label(R r, const std::string& file = {}, bool prefix = true) {
  TqrmVersionLabel label;
  label.SetVersionResource(r);
  label.SetShowInfoPrefix(prefix);
  label.SetFilename(file);
  EXPECT_EQ(label.text().toStdString(), label.InfoString());
  return label.InfoString();
}

TEST(VersionLabel, EachFieldOfTheProgramsRecord) {
  // The Comments row covers a record that exists but lacks that one string, which reads
  // differently from a file with no record at all. The Flags row takes its expected text from the
  // same helpers, so it checks only the prefix and the wiring; the wording of the flags is checked
  // in the next test.
  const struct {
    R field;
    std::string text;
  } cases[] = {
      {R::vrCompanyName, "Company Name: Kestrova AB"},
      {R::vrFileDescription, "File Description: Tavrilon logger software"},
      {R::vrFileVersion, "File Version: 5.9.11.19"},
      {R::vrInternalName, "Internal Name: Tavrilon"},
      {R::vrLegalCopyright, "Legal Copyright: Copyright (C) Kestrova AB"},
      {R::vrLegalTrademarks, "Legal Trademarks: Tavrilon is a trademark of Kestrova AB"},
      {R::vrOriginalFilename, "Original Filename: tavrilon"},
      {R::vrProductName, "Product Name: Tavrilon"},
      {R::vrProductVersion, "Product Version: 5.9.11.19"},
      {R::vrComments, "Comments: < No Version Info >"},
      {R::vrFlags, "Flags: " + VersionFlagsText(VersionFileFlags())},
      {R::vrShortFileVersion, "v 5.09"},
  };
  for (const auto& c : cases) EXPECT_EQ(Label(c.field), c.text) << static_cast<int>(c.field);
  // Turning the prefix off also drops the "v " of the short version, not just the long field
  // names.
  EXPECT_EQ(Label(R::vrShortFileVersion, Program(), false), "5.09");
  // A plain file has no record.
  const std::string plain = test::MakeTempDir("ver") + "/plain.txt";
  // The temporary stream closes at the end of this statement, so the byte is on disk before the
  // label opens the file.
  std::ofstream(plain) << "x";
  EXPECT_EQ(Label(R::vrFileVersion, plain), "File Version: < No Data Available >");
  // Even the size, which the file system could supply, is withheld when the file has no version
  // record.
  EXPECT_EQ(Label(R::vrFileSize, plain, false), "< No Data Available >");

  // The first translation replaces "-1"; another one has no strings.
  TqrmVersionLabel label;
  EXPECT_EQ(label.LangCharset(), "040904E4");
  label.SetLangCharset("041D04E4");
  EXPECT_EQ(label.InfoString(), "File Version: < Error retrieving string version info >");
  label.SetVersionResourceKey("FileVersion");
  label.SetLangCharset("-1");
  label.SetInfoPrefix("Version:");
  EXPECT_EQ(label.InfoString(), "Version: 5.9.11.19");
}

TEST(VersionLabel, FlagsShortVersionsAndSizes) {
  EXPECT_EQ(VersionFlagsText(0), "");
  EXPECT_EQ(VersionFlagsText(1), "Debug Build");
  // Names follow ascending bit order, joined by ", ": 1 | 4 | 32 gives bits 1, 4 and 32 in that
  // sequence.
  EXPECT_EQ(VersionFlagsText(1 | 4 | 32), "Debug Build, Patched Build, Special Build");
  EXPECT_EQ(VersionFlagsText(2 | 8 | 16), "Pre-Release Build, Private Build, InfoInferred");
  // The second number is padded to two digits but never cut: 9 becomes "09", 345 stays. A missing
  // or non-numeric part counts as 0, so "7.x1.2" gives "7.00".
  const struct {
    const char* version;
    const char* text;
  } versions[] = {{"5.9.11.19", "5.09"}, {"12.345", "12.345"}, {"5", "5.00"}, {"a.b.c", "0.00"}, {"7.x1.2", "7.00"}};
  for (const auto& v : versions) EXPECT_EQ(ShortVersionText(v.version), v.text) << v.version;
}

TEST(VersionLabel, DateAndSizeOfTheProgramFileInTheUsersLocale) {
  const QFileInfo info(QCoreApplication::applicationFilePath());
  const QDateTime t = info.lastModified();
  // Built from plain integers, so the expected date is the same under each locale of the loop.
  const std::string date = Fmt("%.4d-%.2d-%.2d", t.date().year(), t.date().month(), t.date().day());
  for (const char* locale : test::kTestLocales) {
    test::ScopedLocale scoped(locale);
    const std::string sep = std::string(locale) == "C" ? "," : ".";
    EXPECT_EQ(Label(R::vrDateTime), "File Date/Time: " + date);
    std::string digits = std::to_string(info.size());
    // Inserts from the right so that positions still to come stay valid: 1234567 is split at 4,
    // then at 1. Stopping at 0 keeps a six-digit size from getting a leading separator.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<size_t>(at), sep);
    EXPECT_EQ(Label(R::vrFileSize), "File Size: " + digits + " Bytes");
    EXPECT_EQ(FormatFileSize("#,#0' Bytes'", 1234567), "1" + sep + "234" + sep + "567 Bytes");
    EXPECT_EQ(FormatFileSize("#,#0' Bytes'", 999), "999 Bytes");
    // A format without a comma gives no grouping, whatever the locale.
    EXPECT_EQ(FormatFileSize("0", 1234567), "1234567");
  }
}

// Resolves against the executable's folder, so the test libraries are found from any working
// directory.
std::string Beside(const char* name) {
  return QDir(QCoreApplication::applicationDirPath()).filePath(name).toStdString();
}

TEST(AboutBox, TheSystemTextComesFromTheLibraryWhenItHasTheFunction) {
  test::ScopedDialogs dialogs;
  EXPECT_EQ(GetOSVersionString(Beside("libtest_osinfo.so")), "Test OS 1.0 (\u00e9)");
  // A library that writes no terminator: at most the buffer is read.
  EXPECT_EQ(GetOSVersionString(Beside("libtest_osinfo_full.so")), std::string(256, 'x'));
  EXPECT_TRUE(dialogs->Texts().empty());
  // Without the function: one message, then the system's text.
  const std::string text = GetOSVersionString(Beside("libtest_osinfo_none.so"));
  EXPECT_EQ(text, SystemVersionString());
  // The recorder lives for the whole test, so its counts add up: none so far, one here, and still
  // one after the missing library. The fatal check guards the index below.
  ASSERT_EQ(dialogs->Texts().size(), 1u);
  EXPECT_EQ(dialogs->Texts()[0].rfind("OS Version string DLL error: ", 0), 0u);
  // No library at all is no error.
  EXPECT_EQ(GetOSVersionString(Beside("libnone_such.so")), SystemVersionString());
  EXPECT_EQ(dialogs->Texts().size(), 1u);
  EXPECT_EQ(SystemVersionString().rfind(Fmt("Running in %d bit mode under\r\n", sizeof(void*) * 8), 0), 0u);
}

TEST(AboutBox, TheModulesListIsSortedAndHoldsTheProgramAndALoadedTranslation) {
  // A translation file of the program's language, loaded as a module.
  const std::string dir = test::MakeTempDir("mods");
  const std::string program = dir + "/tavrilon";
  {
    // The smallest valid translation file: the magic number alone.
    static const unsigned char kMagic[] = {0x3C, 0xB8, 0x64, 0x18, 0xCA, 0xEF, 0x9C, 0x95,
                                           0xCD, 0x21, 0x1C, 0xBF, 0x60, 0xA1, 0xBD, 0xDD};
    std::ofstream(program + ".DEU", std::ios::binary).write(reinterpret_cast<const char*>(kMagic), sizeof(kMagic));
  }
  TLanguageEnv env;
  // Only the translation exists in the folder; the module's name is derived from this path plus
  // ".DEU".
  env.programFile = program;
  ASSERT_EQ(LoadLanguageModule(1031, env), program + ".DEU");

  TAboutBox box;
  EXPECT_EQ(box.windowTitle(), "About TavriLon");
  EXPECT_EQ(box.VersionLabel()->InfoString(), "Version: 5.9.11.19");
  EXPECT_FALSE(box.Comments()->text().isEmpty());
  int shown = 0;
  QStringList rows, versions;
  // Stands in for running the dialog, so the click returns without waiting for a user. The texts
  // are copied out here, while the form is at hand; a dialog of another type makes the reference
  // cast throw.
  box.ExecDialog = [&](QDialog& d) {
    ++shown;
    auto& frm = dynamic_cast<TLoadedModulesFrm&>(d);
    frm.Fill();
    for (int i = 0; i < frm.Modules()->topLevelItemCount(); ++i) {
      rows << frm.Modules()->topLevelItem(i)->text(0);
      versions << frm.Modules()->topLevelItem(i)->text(1);
    }
    return 0;
  };
  box.ModulesButton()->click();
  // Unloading must wait until the list has been taken, or the translation would be missing from
  // it. It comes before the fatal checks so that a failure there doesn't leave the module loaded
  // for later tests.
  UnloadLanguageModules();
  EXPECT_EQ(shown, 1);
  QStringList sorted = rows;
  sorted.sort();
  EXPECT_EQ(rows, sorted);
  // Both lists were filled in step, so a row's index also finds its version. A missing row gives
  // -1, which the fatal check stops before it is used as an index.
  const int self = rows.indexOf(QCoreApplication::applicationFilePath());
  ASSERT_GE(self, 0);
  EXPECT_EQ(versions[self], "5.9.11.19");
  const int translation = rows.indexOf(QString::fromStdString(program + ".DEU"));
  ASSERT_GE(translation, 0);
  EXPECT_EQ(versions[translation], "< No Data Available >");
  EXPECT_GT(rows.size(), 3) << "the shared objects of the process";
}

}  // namespace
}  // namespace tavrilon
