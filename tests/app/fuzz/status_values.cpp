// Fuzz target for a logger's status file as the device commands read it:
// ReadStatusValues through the data items (new data parser) and through the
// status record (older loader), and the status check that decides whether
// the logger may be formatted, once from the data items (TTQ52Utils) and once
// from the record (TTRDeviceParams).  The first byte picks the debug mode and
// the dialog's answers; the rest is the file.  Beyond "no crash": where both
// ways read the file, they give the same memory state and EEPROM check, and
// for a known memory state and read flag the two checks give the same verdict.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/device/status_checks.h"
#include "comm/utils/tq52_utils.h"
#include "datamodel/params/device_params.h"
#include "datamodel/recording/tr_data_db.h"
#include "foundation/exceptions.h"
#include "fuzz_support.h"

using namespace tavrilon;
using namespace tavrilon::fuzz;

namespace {

std::optional<TStatusValues> Read(const std::string& file, bool debug, bool useNew) {
  try {
    return ReadStatusValues(file, debug, useNew);
  } catch (const std::exception&) {
    return std::nullopt;  // no status in the file: the command fails with the message
  }
}

template <typename Fn>
std::optional<int> Verdict(Fn&& fn) {
  try {
    return fn();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  const uint8_t mode = in.Byte();
  const int answers[] = {mrYes, mrNo, mrIgnore, mrAbort};
  AnsweringDialogs().answer = answers[(mode >> 1) & 3];
  const std::string file = FuzzFolder() + "/STATUS.STA";
  WriteFuzzFile(file, in.Rest());
  const bool debug = mode & 1;

  const auto items = Read(file, debug, true), record = Read(file, debug, false);
  if (items && record) {
    FUZZ_CHECK(items->run == record->run);
    FUZZ_CHECK(items->eepromValid == record->eepromValid);
  }

  std::optional<int> fromItems = Verdict([&] { return static_cast<int>(TTQ52Utils::CheckStatusBlock(file)); });
  std::optional<int> fromRecord;
  int run = -1, readFlag = -1;
  try {
    TTRDataDB store(file, debug, "", false);
    const TTRDeviceParams& p = store.Parameters();
    run = static_cast<uint8_t>(p.sb.check_run);
    readFlag = static_cast<uint8_t>(p.sb.read_flag);
    fromRecord = Verdict([&] { return p.CheckStatusBlock(); });
  } catch (const std::exception&) {
  }
  if (items && record && fromItems && fromRecord && run >= 0 && run <= 2 && readFlag <= 1) FUZZ_CHECK(*fromItems == *fromRecord);
  RemoveFuzzFile(file);
  return 0;
}
