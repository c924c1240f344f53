/*
 * Checks how installed drivers are read from the machine's settings store and how the quiet switch
 * is recognised on a command line. Each listing test writes a store through MachineStore, reads it
 * back with ListFromStore() and compares the outcome. That outcome has three forms: no value when
 * the key or its sub-keys are missing, an empty list when the sub-keys belong to other companies,
 * and otherwise one entry per matching installation.
 */
#include "uninstaller/driver_listing.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "uninstaller_fixture.h"

namespace tavrilon::uninstaller {
namespace {

using test::InstallationText;
using test::kVendorSection;
using test::MachineStore;

// MachineHivePath() finds the store through the environment that MachineStore sets, so a
// MachineStore has to be alive during the call.
std::optional<std::vector<TDriverEntry>> ListFromStore() {
  return ListDriverInstallations(*ReadMachineHive(MachineHivePath()));
}

TEST(DriverListing, NothingToListWithoutTheKeyOrItsSubKeys) {
  struct Case {
    const char* what;
    std::string store;  // empty: no file at all
  } cases[] = {
      {"no store file", ""},
      {"other keys only", "[SOFTWARE\\Kestrova AB\\TavriLon]\n\"x\"=sz:\"y\"\n"},
      {"the key's parent only", "[SOFTWARE\\Silicon Laboratories, Inc.\\Silicon Laboratories Driver Installations]\n"
                                "\"x\"=dword:00000001\n"},
      {"the key without sub-keys", "[" + kVendorSection + "]\n\"CompanyName\"=sz:\"Kestrova AB\"\n"},
  };
  for (const Case& c : cases) {
    MachineStore store(c.store);
    EXPECT_EQ(ListFromStore(), std::nullopt) << c.what;
  }
}

TEST(DriverListing, ListsThisCompanysInstallationsInTheStoresOrder) {
  MachineStore store(
      // Sub-keys come in the store's order (by name, ignoring case), not the file's.
      InstallationText("{C3}", "Kestrova AB", "Tavrilon USB Communicator", "6.7.4") +
      InstallationText("{a1}", "Kestrova AB", "Tavrilon USB Communicator", "5.40.24") +
      InstallationText("{B2}", "Other Instruments Ltd", "Tavrilon USB Communicator", "5.40.24") +
      InstallationText("{D4}", "kestrova ab", "Tavrilon USB Communicator", "5.40.24") +
      InstallationText("{E5}", "Kestrova AB ", "Tavrilon USB Communicator", "5.40.24") +
      InstallationText("{F6}", "Kestrova AB", "Logger Cable", "") +
      // A value of another type reads as missing.
      "[" + kVendorSection + "\\{G7}]\n\"CompanyName\"=dword:00000001\n\"ProductName\"=sz:\"Typed company\"\n"
      "\"DriverVersion\"=sz:\"5.1\"\n\n" +
      "[" + kVendorSection + "\\{H8}]\n\"CompanyName\"=sz:\"Kestrova AB\"\n\"ProductName\"=hex:41,42\n"
      "\"DriverVersion\"=dword:00000005\n\n" +
      // Values missing altogether.
      "[" + kVendorSection + "\\{I9}]\n\"CompanyName\"=sz:\"Kestrova AB\"\n\n" +
      InstallationText("{J0}", "Kestrova AB", "Tavrilon USB Communicator", "50"));

  const auto entries = ListFromStore();
  ASSERT_TRUE(entries.has_value());
  // {B2}, {D4}, {E5} and {G7} are left out: the company has to match exactly, so a different
  // letter case or a trailing blank drops an entry. The flag is true for "5.40.24" and also for
  // "50", but false for "6.7.4" and for an empty version, so it does not mean a major version of
  // 5.
  const std::vector<TDriverEntry> expected = {
      {"Tavrilon USB Communicator", "5.40.24", "VCP CP210x Cardinal\\{a1}", true},
      {"Tavrilon USB Communicator", "6.7.4", "VCP CP210x Cardinal\\{C3}", false},
      {"Logger Cable", "", "VCP CP210x Cardinal\\{F6}", false},
      {"", "", "VCP CP210x Cardinal\\{H8}", false},
      {"", "", "VCP CP210x Cardinal\\{I9}", false},
      {"Tavrilon USB Communicator", "50", "VCP CP210x Cardinal\\{J0}", true},
  };
  EXPECT_EQ(*entries, expected);
}

TEST(DriverListing, OnlyInstallationsOfOtherCompaniesGiveAnEmptyList) {
  // The key has sub-keys, so there is something installed: an empty list, not
  // "nothing installed".
  MachineStore store(InstallationText("x", "Other Instruments Ltd", "Tavrilon USB Communicator", "5.40.24"));
  const auto entries = ListFromStore();
  ASSERT_TRUE(entries.has_value());
  EXPECT_TRUE(entries->empty());
}

TEST(DriverListing, TheStoreIsReadOnlyAndNeverWritten) {
  MachineStore store(InstallationText("x", "Kestrova AB", "Tavrilon USB Communicator", "5.40.24"));
  const std::string before = test::ReadFile(store.Path());
  ::chmod(store.Path().c_str(), 0444);
  // A folder without write permission also blocks new files and renames inside it, which a
  // read-only store file alone would not.
  const std::string folder = store.Path().substr(0, store.Path().rfind('/'));
  ::chmod(folder.c_str(), 0555);
  // The folder's mode is put back right after this call and before the first assertion: a failing
  // ASSERT leaves the test at once and would otherwise leave behind a folder whose contents cannot
  // be deleted.
  const auto entries = ListFromStore();
  ::chmod(folder.c_str(), 0755);
  ASSERT_TRUE(entries.has_value());
  EXPECT_EQ(entries->size(), 1u);
  EXPECT_EQ(test::ReadFile(store.Path()), before);
  EXPECT_FALSE(test::Exists(store.Path() + ".lock"));
}

// The switch is a single '-' or '/' followed by exactly "quiet" in any letter case, at any
// position after the program name.
TEST(DriverListing, QuietSwitch) {
  struct Case {
    QStringList args;
    bool quiet;
  } cases[] = {
      {{"prog"}, false},
      {{"prog", "-quiet"}, true},
      {{"prog", "/QUIET"}, true},
      {{"prog", "/Quiet"}, true},
      {{"prog", "other", "-QuIeT"}, true},
      {{"prog", "quiet"}, false},
      {{"prog", "--quiet"}, false},
      {{"prog", "-quieter"}, false},
      {{"prog", "\\quiet"}, false},
      {{"-quiet"}, false},  // the program's own name is no switch
  };
  for (const Case& c : cases) EXPECT_EQ(HasQuietSwitch(c.args), c.quiet) << c.args.join(' ').toStdString();
}

}  // namespace
}  // namespace tavrilon::uninstaller
