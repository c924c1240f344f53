// The block step of a load (the batch's "Check device features" callback):
// the new blocks are read back as the program reads a logger's files before
// anything is sent, and blocks that do not read back in the logger's own
// start-settings and parameter versions are refused with a message the user
// can act on.
#include <gtest/gtest.h>

#include "app/params/param_load.h"
#include "comm/comm_exceptions.h"
#include "device_test_support.h"
#include "mydevices_test_support.h"
#include "params/device_details.h"
#include "params/parameters_ex.h"
#include "params/tr_device_features.h"
#include "scripted_user_interaction.h"

namespace tavrilon::test {
namespace {

// A feature list that takes any logger for its own, so that the features
// check lets a set of other block versions through to the blocks (the
// compiled blocks take their versions from the set's list).
class FitsAnyLogger : public TTRDeviceFeatures {
 public:
  bool IsCompatibleWith(const ITRDeviceFeatures&) const override { return true; }
};

// A logger's PAR.DAT and INIT.DAT (start settings and parameters of the
// given versions) in a folder of their own.
std::string LoggerFiles(int iniVersion, int parVersion) {
  const std::string folder = MakeTempDir("logger");
  WriteBytes(folder + "/INIT.DAT", InitFileOfVersion(iniVersion, recording::DosTime(2026, 1, 1, 8, 0, 0),
                                                     recording::DosTime(2026, 6, 1, 8, 0, 0)));
  WriteBytes(folder + "/PAR.DAT", ParFile(123456, parVersion));
  return folder;
}

// A set read from a logger of `setIni`, loaded into one of `loggerIni` (both
// with a version-8 parameter block, so the logger's own share carries over):
// the compiled blocks are of the set's version and do not read back as the
// logger's.  The user is told which side is older; the detail says what the
// blocks read back as.
TEST(ParamLoadBlocks, BlocksThatDoNotReadBackInTheLoggersVersionsAreNotSent) {
  ScopedParamClasses classes;
  const struct {
    const char* name;
    int setIni, loggerIni;
    std::string text;
  } cases[] = {
      {"set for INI 10, logger INI 8", 10, 8,
       "The Tavrilon device's firmware is older than this parameter set needs: read the parameters from the device, "
       "set them again and load them.\r\nINIv 10 instead of 8. "},
      {"set for INI 8, logger INI 10", 8, 10,
       "This parameter set was made for older Tavrilon device firmware: read the parameters from the device, set "
       "them again and load them.\r\nINIv 8 instead of 10. "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedDialogs dialogs;
    auto set = LoggerSet(LoggerFiles(c.setIni, 8));
    TRDeviceFeaturesPtr features(new FitsAnyLogger);
    features->SetItems(set->Features()->GetItems());
    set->DeviceDetails()->SetFeatures(features);
    ASSERT_EQ(set->Features()->GetFeatureAsInteger("INIv"), c.setIni);

    const std::string logger = LoggerFiles(c.loggerIni, 8);
    const std::string pc = MakeTempDir("pc");
    WriteBytes(pc + "/INIT.PAR", ReadBytes(logger + "/PAR.DAT"));
    WriteBytes(pc + "/INIT.INI", ReadBytes(logger + "/INIT.DAT"));
    try {
      PrepareDeviceBlocks(*set, pc + "/INIT.PAR", pc + "/INIT.INI", false, true);
      ADD_FAILURE() << "blocks of INI " << c.setIni << " made for upload into a logger of INI " << c.loggerIni;
    } catch (const ECommandException& e) {
      // The progress window puts "Load failed: " before it.
      EXPECT_EQ(std::string(e.what()), c.text);
    }
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{"Error downloading parameters into Tavrilon Device. Aborting."});
  }
}

}  // namespace
}  // namespace tavrilon::test
