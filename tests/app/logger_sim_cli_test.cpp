// The simulated logger's command line: options, faults and the folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "comm/config_value.h"
#include "comm/utils/profile.h"
#include "options_test_support.h"
#include "test_support.h"
#include "tools/logger_sim/cli_options.h"
#include "tools/logger_sim/sim_profile.h"

namespace tavrilon::test {
namespace {

using sim::TFaultKind;

// Each row gives the text, whether it parses and the parts expected from it. Without "*N" the
// fault counts once, and without ":name" the field on stays empty, so "repeat-block*3" gives three
// times and no request name. An unknown request, a count of zero or an unknown kind gives no value
// at all.
TEST(LoggerSimCli, FaultsAsWritten) {
  struct Case {
    const char* text;
    bool ok;
    TFaultKind kind;
    std::optional<TPDUCode> on;
    int times;
  } cases[] = {
      {"silence:sendfile", true, TFaultKind::Silence, TPDUCode::pcSendFile, 1},
      {"drop:getfile*2", true, TFaultKind::DropFrame, TPDUCode::pcGetFile, 2},
      {"error-reply", true, TFaultKind::ErrorReply, std::nullopt, 1},
      {"repeat-block*3", true, TFaultKind::RepeatBlock, std::nullopt, 3},
      {"silence:nothing", false, {}, {}, 0},
      {"drop*0", false, {}, {}, 0},
      {"quiet", false, {}, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto f = sim::ParseFault(c.text);
    ASSERT_EQ(f.has_value(), c.ok);
    // A refused text has no fault to look into, and the last three columns of such a row are only
    // fillers.
    if (!f) continue;
    EXPECT_EQ(f->kind, c.kind);
    EXPECT_EQ(f->on, c.on);
    EXPECT_EQ(f->times, c.times);
  }
}

TEST(LoggerSimCli, OptionsAndErrors) {
  std::string error;
  // No --terminal is given here, so the check on terminal.enabled shows that --memory-limit turns
  // the terminal on by itself. The bare word at the end is the folder.
  auto o = sim::ParseCliOptions({"--memory-limit", "127", "--fault", "silence:format", "--baud", "19200", "mem"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->logger.terminal.enabled);
  EXPECT_EQ(o->logger.terminal.memoryLimit, 127);
  EXPECT_EQ(o->baud, 19200);
  EXPECT_EQ(o->logger.folder, "mem");
  ASSERT_EQ(o->faults.size(), 1u);
  EXPECT_TRUE(sim::ParseCliOptions({"--help"}, error)->help);
  EXPECT_EQ(sim::ParseCliOptions({"--profile", "Sim", "mem"}, error)->profile, "Sim");
  EXPECT_NE(std::string(sim::CliHelpText()).find("--profile NAME"), std::string::npos);
  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
           {"--baud", "fast", "mem"}, {"--fault", "nonsense", "mem"}, {"--terminal"}, {"--colour", "mem"},
           {"--profile", "Zigbee", "mem"}, {"--profile", "a\\b", "mem"}, {"--profile"}}) {
    // Cleared for each row, or the message of the row before would satisfy the check that this one
    // reported something.
    error.clear();
    EXPECT_FALSE(sim::ParseCliOptions(bad, error)) << bad.front();
    EXPECT_FALSE(error.empty());
  }
  // The help names every fault kind.
  for (const char* kind : {"drop", "corrupt-check", "wrong-seq", "stale-seq", "duplicate", "silence", "ack-marker",
                           "error-marker", "error-reply", "endless-data", "init-flood", "skip-block", "repeat-block"})
    EXPECT_NE(std::string(sim::CliHelpText()).find(std::string("  ") + kind + " "), std::string::npos) << kind;
}

TEST(LoggerSimCli, FillWritesWhatIsMissingOnly) {
  // The subfolder is not made here, so the first fill has to create it as well as the files.
  const std::string folder = MakeTempDir("sim") + "/logger";
  ASSERT_TRUE(sim::FillLoggerFolder(folder));
  for (const char* f : {"STATUS.DAT", "PAR.DAT", "INIT.DAT", "DATA.DAT"})
    EXPECT_GT(std::filesystem::file_size(folder + "/" + f), 6u) << f;
  // The fill writes more than 6 bytes to each file, so an emptied DATA.DAT that is still 0 bytes
  // after the second fill was not written again.
  std::filesystem::resize_file(folder + "/DATA.DAT", 0);
  ASSERT_TRUE(sim::FillLoggerFolder(folder));
  EXPECT_EQ(std::filesystem::file_size(folder + "/DATA.DAT"), 0u) << "an existing file stays";
}

// The simulator's profile as the program's own profile code reads it: in the
// user's store, current, on the simulator's port with the serial link and the
// protocol of its framing, keeping what the profile held before.
TEST(LoggerSimCli, ProfileIsStoredForTheProgram) {
  // The list of names is compared exactly at the end, so profiles left by another test would break
  // it.
  ClearSettingsStore();
  {
    // The block ends this object before the simulator stores its profile. The port set here has to
    // be replaced, while the parameter block and the tilt setting have to survive.
    TProfile earlier("Sim");
    earlier.GetTQ52Config()->SetValue(ConfigKey::SerialPort, std::string("/dev/pts/1"));
    earlier.SetParams(QByteArray("own block"));
    earlier.SetExcludeTilts(true);
  }
  { TProfile bench("Bench"); }  // the current profile until now

  // An empty string means success; otherwise the result is the error text. The framing 3 is what
  // becomes the protocol "V3" below.
  ASSERT_EQ(sim::StoreSimulatorProfile("Sim", "/dev/pts/77", 3), "");

  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  ASSERT_TRUE(xdg);
  // rfind with position 0 matches only at the start, so a result of 0 means that the path begins
  // with the XDG folder.
  EXPECT_EQ(sim::UserSettingsStoreFile().rfind(xdg, 0), 0u) << sim::UserSettingsStoreFile();
  std::vector<std::string> names;
  auto current = LoadProfileList(names);
  ASSERT_TRUE(current);
  EXPECT_EQ(current->Name(), "Sim");
  EXPECT_NE(std::find(names.begin(), names.end(), "Bench"), names.end());
  auto config = current->GetTQ52Config();
  EXPECT_EQ(ConfigValueToString(config->GetValue(ConfigKey::SerialPort)), "/dev/pts/77");
  EXPECT_EQ(ConfigValueToString(config->GetValue(ConfigKey::Link)), "Serial Port");
  EXPECT_EQ(ConfigValueToString(config->GetValue(ConfigKey::Protocol)), "V3");
  EXPECT_EQ(current->Params(), QByteArray("own block"));
  EXPECT_TRUE(current->ExcludeTilts());
  // Lets go of the open profile, so the checks below open the current one anew.
  current.reset();

  // Names the program keeps for itself, and a framing without a protocol,
  // store nothing: the current profile stays.
  struct Case {
    const char* name;
    int protocol;
  } refused[] = {{"V2", 2}, {"Zigbee", 2}, {"__current", 2}, {"a\\b", 2}, {" ", 2}, {"", 2}, {"Other", 4}};
  // The first six rows have a framing that would do, so it is the name that is refused. "Other" is
  // the reverse: a usable name with framing 4.
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    EXPECT_NE(sim::StoreSimulatorProfile(c.name, "/dev/pts/78", c.protocol), "");
    EXPECT_EQ(TProfile(TProfile::kCurrentProfile).Name(), "Sim");
  }
  // The exact list also shows that no refused call left a half-made profile behind, "Other"
  // included.
  EXPECT_EQ(UserProfileNames(), (std::vector<std::string>{"Bench", "Sim"}));
  ClearSettingsStore();
}

}  // namespace
}  // namespace tavrilon::test
