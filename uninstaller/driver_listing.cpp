/*
 * Turns the driver installations recorded in a settings hive into a list of entries, and checks
 * the command line for the quiet switch. The path from MachineHivePath goes to ReadMachineHive,
 * whose snapshot ListDriverInstallations then searches without opening a file itself.
 */
#include "uninstaller/driver_listing.h"

#include "foundation/settings_file.h"
#include "foundation/settings_registry.h"

namespace tavrilon::uninstaller {
namespace {

// A text value; a missing value or one of another type reads as empty.
std::string TextValue(const RegKey& key, const char* name) {
  const RegValue* v = SettingsHive::FindValue(key, name);
  return v && v->type == RegValueType::String ? v->text : std::string();
}

}  // namespace

std::optional<std::vector<TDriverEntry>> ListDriverInstallations(const SettingsHive& machine) {
  const std::string vendorKey = NormalizeKeyPath(kVendorKey);
  if (!machine.FindKey(vendorKey)) return std::nullopt;
  const std::vector<std::string> names = machine.SubKeyNames(vendorKey);
  if (names.empty()) return std::nullopt;

  std::vector<TDriverEntry> entries;
  for (const std::string& name : names) {
    const RegKey* key = machine.FindKey(vendorKey + "\\" + name);
    // A missing or non-text company name reads as empty, so such an entry is skipped too.
    if (!key || TextValue(*key, "CompanyName") != kCompanyName) continue;
    TDriverEntry e;
    e.product = TextValue(*key, "ProductName");
    e.version = TextValue(*key, "DriverVersion");
    e.keyPath = std::string(kVendorKeyName) + "\\" + name;
    // Looks at the first character only: "5.4" starts ticked, "6.7" or a missing version does not.
    e.ticked = e.version.starts_with('5');
    entries.push_back(std::move(e));
  }
  // May be empty, unlike nullopt, when every sub-key belongs to another company.
  return entries;
}

std::shared_ptr<const SettingsHive> ReadMachineHive(const std::string& path) {
  if (path.empty()) return std::make_shared<const SettingsHive>();
  return SettingsFile::Open(path)->Snapshot();
}

std::string MachineHivePath() { return SettingsStorePaths::FromEnvironment().machine; }

bool HasQuietSwitch(const QStringList& arguments) {
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& a = arguments[i];
    // The whole remainder must match: "/QUIET" counts, "--quiet" and "-quiet=1" do not.
    if ((a.startsWith('-') || a.startsWith('/')) &&
        a.mid(1).compare(QLatin1String("quiet"), Qt::CaseInsensitive) == 0)
      return true;
  }
  return false;
}

}  // namespace tavrilon::uninstaller
