// The installations of the USB communicator's driver package, as the chip
// vendor's installer records them in the machine branch of the settings store:
// one sub-key per installation below the vendor's key, holding the texts
// "CompanyName", "ProductName" and "DriverVersion".
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QStringList>

#include "foundation/settings_hive.h"

namespace tavrilon::uninstaller {

// The vendor's key and the name the key paths of its entries start with.
inline constexpr const char* kVendorKey =
    "\\SOFTWARE\\Silicon Laboratories, Inc.\\Silicon Laboratories Driver Installations\\VCP CP210x Cardinal";
inline constexpr const char* kVendorKeyName = "VCP CP210x Cardinal";
// Only installations made for this company are listed.
inline constexpr const char* kCompanyName = "Kestrova AB";

struct TDriverEntry {
  std::string product;  // "ProductName"
  std::string version;  // "DriverVersion"
  std::string keyPath;  // relative to the vendor's key's parent: "VCP CP210x Cardinal\<sub-key>"
  bool ticked = false;  // version 5 installations are offered for removal
  bool operator==(const TDriverEntry&) const = default;
};

// The entries of this company in the hive's sub-key order; nullopt when the
// vendor's key is missing or has no sub-keys (nothing installed at all).
std::optional<std::vector<TDriverEntry>> ListDriverInstallations(const SettingsHive& machine);

// The machine branch of the settings store, read from its file (never written).
std::shared_ptr<const SettingsHive> ReadMachineHive(const std::string& path);
// Where the settings store keeps the machine branch.
std::string MachineHivePath();

// True when the arguments after the program's name hold the switch "quiet"
// after "-" or "/", in any letter case.
bool HasQuietSwitch(const QStringList& arguments);

}  // namespace tavrilon::uninstaller
