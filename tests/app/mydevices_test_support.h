// Helpers of the My Devices and device details tests: the streamed parameter
// classes for the test's life, a private settings store and ini file, and
// devices to fill them with.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "foundation/config/persistent.h"
#include "foundation/settings_registry.h"
#include "params/device_details.h"
#include "params/parameters_ex.h"
#include "params/params_classes.h"
#include "test_support.h"

namespace tavrilon::test {

// Registers the parameter classes unless the program or another test did.
class ScopedParamClasses {
 public:
  ScopedParamClasses() : own_(!IsPersistentClassRegistered("TTRDeviceDetails")) {
    if (own_) RegisterParameterClasses();
  }
  ~ScopedParamClasses() {
    if (own_) UnregisterParameterClasses();
  }
  ScopedParamClasses(const ScopedParamClasses&) = delete;
  ScopedParamClasses& operator=(const ScopedParamClasses&) = delete;

 private:
  bool own_;
};

inline std::shared_ptr<TTRRegistry> TempStore() {
  return std::make_shared<TTRRegistry>("\\Test", SettingsStorePaths{MakeTempDir("store") + "/settings.reg", ""});
}

// A settings ini with the given text.
inline std::string TempIni(const std::string& text) {
  const std::string path = MakeTempDir("ini") + "/tavrilon.ini";
  std::ofstream(path) << text;
  return path;
}

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A GSM logger with a product of two batteries.
inline TRDeviceDetailsPtr GsmLogger(int32_t serial = 4711) {
  TRDeviceDetailsPtr d = NewDeviceDetails();
  d->SetSerialNumber(serial);
  d->SetLastSeen(45000.5);
  d->SetItems(TVEStringList{"Name=Container 12", "Passwd=secret", "SIMPIN=1234", "SN=+46701234567",
                            "APN=online.telia.se", "PN=TQ52-2GSM-30", "MB=LS33600", "SB=LSH20"});
  d->GetFeatures()->SetItems(TVEStringList{"ACC=", "TEMP=", "RH=", "GPS=", "GSM=", "PARv=7", "INIv=9", "MaxG=10",
                                           "UD_SIZE=50"});
  return d;
}

// A logger's blocks as a parameter set (features included), read from copies
// of the PAR.DAT and INIT.DAT in `folder`.
inline std::unique_ptr<TParametersEx9> LoggerSet(const std::string& folder) {
  const std::string copy = MakeTempDir("blocks");
  std::filesystem::copy_file(folder + "/PAR.DAT", copy + "/LOGGER.PAR");
  std::filesystem::copy_file(folder + "/INIT.DAT", copy + "/LOGGER.INI");
  auto set = std::make_unique<TParametersEx9>();
  set->LoadFromLoggerFile(copy + "/LOGGER.PAR");
  return set;
}

}  // namespace tavrilon::test
