// Fuzz target for the options store: the options are loaded from a settings
// store holding any values (each stored option may get a text, a number or a
// switch of any content) and a "Params" template of any bytes, applied to the
// display settings, saved into an empty store and loaded again.  The first
// byte picks the locale.  Beyond "no crash": a load of what was saved never
// fails; after one save the options are a fixed point (saved and loaded they
// are equal, numbers written as texts included); the display settings'
// slope steps and range are whatever the shown scale rounds to.
#include <QBuffer>
#include <QByteArray>

#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/options/option_values.h"
#include "datamodel/data_stream.h"
#include "datamodel/recording/tr_data_db.h"
#include "foundation/exceptions.h"
#include "foundation/settings_registry.h"
#include "foundation/tr_settings.h"
#include "fuzz_support.h"

using namespace tavrilon;
using namespace tavrilon::fuzz;

namespace {

struct Stored {
  const char* key;
  std::string name;
};

// Every option the store holds, found by saving the defaults once.
const std::vector<Stored>& StoredOptions() {
  static const std::vector<Stored> names = [] {
    SettingsStorePaths paths;
    paths.user = FuzzFolder() + "/names.reg";
    TTRRegistry reg(TTRRegistry::kAppName, paths);
    TOptionValues v = DefaultOptionValues();
    v.graphFontPicked = true;
    SaveOptions(reg, v);
    std::vector<Stored> out;
    for (const char* key : {kGraphKey, kMiscKey, kPrinterKey, kErrorReportKey}) {
      std::vector<std::string> list;
      reg.ListValues(list, key);
      for (const std::string& n : list) out.push_back({key, n});
    }
    RemoveFuzzFile(paths.user);
    return out;
  }();
  return names;
}

std::string LoadWithTemplate(TTRRegistry& reg, TOptionValues& v) {
  TTRDataDB db;
  TOptionSteps steps;
  steps.params = [&] {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    if (reg.GetSettings("Params", buffer, kParamsReadLimit, kParametersKey)) {
      TMemoryStream stream(Bytes(bytes.begin(), bytes.end()));
      db.LoadStream(stream, true, true, "(registry)");
    }
  };
  return LoadOptions(reg, v, steps);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AnsweringDialogs().answer = mrNo;
  const auto& names = StoredOptions();
  FuzzInput in(data, size);
  const uint8_t mode = in.Byte();
  if (!std::setlocale(LC_ALL, mode & 1 ? "de_DE.UTF-8" : "C")) std::setlocale(LC_ALL, "C");

  SettingsStorePaths paths;
  paths.user = FuzzFolder() + "/options.reg";
  RemoveFuzzFile(paths.user);
  TOptionValues loaded = DefaultOptionValues();
  {
    TTRRegistry reg(TTRRegistry::kAppName, paths);
    const ByteSpan params = in.Piece();
    if (!params.empty()) {
      QByteArray bytes(reinterpret_cast<const char*>(params.data()), static_cast<qsizetype>(params.size()));
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::ReadOnly);
      reg.SetSettings("Params", buffer, kParametersKey);
    }
    while (!in.Empty()) {
      const uint8_t pick = in.Byte();
      const Stored& s = names[pick % names.size()];
      switch (in.Byte() % 3) {
        case 0: reg.SetSettings(s.name, in.PieceText(), s.key); break;
        case 1: reg.SetSettings(s.name, static_cast<int32_t>(in.Long()), s.key); break;
        default: reg.SetSettings(s.name, (in.Byte() & 1) != 0, s.key); break;
      }
    }
    try {
      (void)LoadWithTemplate(reg, loaded);  // a failed step keeps the values of later ones
    } catch (const Exception&) {
      // the template's damage is the template step's error, shown by the dialog
    }
  }
  RemoveFuzzFile(paths.user);
  ApplyToTTRSettings(loaded, ShownScaleOf(loaded));

  TOptionValues once = DefaultOptionValues(), twice = DefaultOptionValues();
  for (TOptionValues* into : {&once, &twice}) {
    TTRRegistry reg(TTRRegistry::kAppName, paths);
    SaveOptions(reg, into == &once ? loaded : once);
    FUZZ_CHECK(LoadOptions(reg, *into).empty());
    RemoveFuzzFile(paths.user);
  }
  FUZZ_CHECK(twice == once);
  ApplyToTTRSettings(once, ShownScaleOf(once));
  TTRSettings::Reset();
  return 0;
}
