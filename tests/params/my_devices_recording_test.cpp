// The register of known devices reading loggers: a new logger is added, one
// read again reports its feature changes, newer blocks are refused; with
// either data loader.
#include <gtest/gtest.h>

#include <cstdio>

#include "datamodel/recording/tr_data_db.h"
#include "foundation/tr_settings.h"
#include "my_devices_fixture.h"
#include "recording_builder/recording_builder.h"

namespace tavrilon {
namespace {

using test::FixedClock;

TEST_F(MyDevicesRegisterTest, AddsAndUpdatesFromLoadedRecordings) {
  const std::string dir = test::MakeTempDir("rec");
  auto load = [&](int parVersion, int iniVersion, uint16_t featureWord, int16_t pin) {
    recording::Parameters par;
    par.serialNumber = 5150;
    par.password = "pw";
    par.pin = pin;
    par.features = featureWord;
    recording::StartSettings ini;
    auto write = [](const std::string& path, const Bytes& b) {
      FILE* f = std::fopen(path.c_str(), "wb");
      std::fwrite(b.data(), 1, b.size(), f);
      std::fclose(f);
    };
    write(dir + "/INIT.PAR", recording::Block("PAR", uint8_t(parVersion), recording::ParametersPayload(par, parVersion)));
    write(dir + "/INIT.INI", recording::Block("INI", uint8_t(iniVersion), recording::StartSettingsPayload(ini, iniVersion)));
    return std::make_unique<TTRDataDB>(dir + "/INIT.INI", true, ".PAR", false);
  };
  for (bool newParser : {true, false}) {
    SCOPED_TRACE(newParser);
    const bool saved = TTRSettings::UseNewDataParser;
    TTRSettings::UseNewDataParser = newParser;
    TMyDevicesRegister reg(store_);
    store_->DeleteValue("#5150", kKey);

    auto first = load(6, 6, 0x0004, 1111);  // GSM
    auto added = reg.AddFromRecording(*first);
    EXPECT_EQ(added.outcome, TMyDevicesRegister::TAddOutcome::aoAdded);
    EXPECT_EQ(added.message, "Successfully added info about Tavrilon device: Unit#5150");
    ASSERT_TRUE(Stored(5150));
    EXPECT_EQ(Stored(5150)->GetDetail(kDetPasswd), "pw");
    EXPECT_EQ(Stored(5150)->GetDetailAsInteger(kDetSIMPIN), 1111);

    auto again = load(6, 6, 0x0002 | 0x0010, 2222);  // GPS and Zigbee, no GSM
    auto updated = reg.AddFromRecording(*again);
    EXPECT_EQ(updated.outcome, TMyDevicesRegister::TAddOutcome::aoUpdated);
    EXPECT_EQ(updated.message,
              "Successfully updated info about TQ52 device: Unit#5150\r\n\r\n"
              "Removed feature(s): GSM.\r\nAdded feature(s): GPS, Zigbee.\r\n");
    EXPECT_EQ(reg.RowCount(), 1);
    EXPECT_EQ(reg.Row(0).type, "ZIGBEE");
    EXPECT_EQ(reg.CurrentRow(), 0);
    EXPECT_EQ(Stored(5150)->GetDetailAsInteger(kDetSIMPIN), 1111);  // no GSM: the PIN stays

    // Blocks newer than this program reads (the older loader reads none of them).
    if (newParser) for (auto [par, ini] : {std::pair{9, 10}, std::pair{8, 11}}) {
      auto tooNew = load(par, ini, 0, 0);
      EXPECT_EQ(reg.AddFromRecording(*tooNew).message, "Tavrilon Device not supported by this program version.");
    }
    TTRSettings::UseNewDataParser = saved;
  }
}

}  // namespace
}  // namespace tavrilon
