// Fuzz target for the block step of a load: what a logger sends back as its
// PAR.DAT and INIT.DAT (any bytes), and the set read from those same files, as
// the parameter window reads it.  The step either refuses the load or makes
// blocks for upload; those never hold zero in a field of the logger's own
// share of its parameter block (program version, serial number, calibration,
// memory limit) where the logger's block held a value, and always its own
// serial number, as an independent reader of each version's layout decodes
// them.
//
// Input: one byte whose low bit picks the loader, a little-endian word with
// the length of PAR.DAT, its bytes, and INIT.DAT as the rest.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "../logger_block_fields.h"
#include "app/params/param_load.h"
#include "app/params/param_load_blocks.h"
#include "foundation/exceptions.h"
#include "foundation/tr_settings.h"
#include "fuzz_support.h"
#include "params/parameters_ex.h"
#include "params/params_classes.h"

using namespace tavrilon;
using namespace tavrilon::fuzz;

namespace {

Bytes ReadFile(const std::string& path) {
  Bytes out;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    uint8_t buf[4096];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    std::fclose(f);
  }
  return out;
}

test::BlockFields OwnFields(const TRawDeviceBlock& par) {
  test::BlockFields all = test::ParFields(par.version, par.payload);
  test::BlockFields own;
  for (const auto& [name, value] : all) {
    const bool settable = name == "PAR.password" || name == "PAR.maxG" || name == "PAR.features" ||
                          name == "PAR.pin" || name == "PAR.text";
    if (!settable) own[name] = value;
  }
  return own;
}

bool IsZero(const std::string& value) { return value.find_first_not_of("0x") == std::string::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    setenv("XDG_CONFIG_HOME", (FuzzFolder() + "/config").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (FuzzFolder() + "/machine").c_str(), 1);
    SetNowSource([] { return 46000.5; });
    RegisterParameterClasses();
    AnsweringDialogs().answer = mrOk;
    return true;
  }();
  (void)ready;
  FuzzInput in(data, size);
  const bool newParser = (in.Byte() & 1) != 0;
  TTRSettings::UseNewDataParser = newParser;
  const ByteSpan parBytes = in.Take(in.Word());
  const ByteSpan iniBytes = in.Rest();
  const std::string folder = FuzzFolder();
  WriteFuzzFile(folder + "/LOGGER.PAR", parBytes);
  WriteFuzzFile(folder + "/LOGGER.INI", iniBytes);
  WriteFuzzFile(folder + "/INIT.PAR", parBytes);
  WriteFuzzFile(folder + "/INIT.INI", iniBytes);

  TParametersEx9 set;
  try {
    set.LoadFromLoggerFile(folder + "/LOGGER.PAR");
    PrepareDeviceBlocks(set, folder + "/INIT.PAR", folder + "/INIT.INI", false, newParser);
  } catch (const std::exception&) {
    return 0;  // refused: nothing goes to the logger
  }
  const std::optional<TRawDeviceBlock> logger = LoggerParBlock(parBytes);
  FUZZ_CHECK(logger.has_value());
  const std::optional<TRawDeviceBlock> upload = LoggerParBlock(ReadFile(folder + "/INIT.PAR"));
  FUZZ_CHECK(upload.has_value());
  FUZZ_CHECK(upload->version == logger->version && upload->headed == logger->headed);
  const test::BlockFields before = OwnFields(*logger);
  const test::BlockFields after = OwnFields(*upload);
  // A logger is known by its serial number: the upload carries its own.
  FUZZ_CHECK(after.count("PAR.serial") == before.count("PAR.serial"));
  if (before.count("PAR.serial")) FUZZ_CHECK(after.at("PAR.serial") == before.at("PAR.serial"));
  for (const auto& [name, value] : before) {
    if (IsZero(value)) continue;
    const auto it = after.find(name);
    if (it == after.end() || IsZero(it->second)) {
      std::fprintf(stderr, "%s: %s -> %s\n", name.c_str(), value.c_str(),
                   it == after.end() ? "<none>" : it->second.c_str());
      FUZZ_CHECK(!"a field of the logger's own share became zero");
    }
  }
  return 0;
}
