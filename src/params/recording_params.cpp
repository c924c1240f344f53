/*
 * Gives a recording's parameters in one of two forms chosen by TTRSettings::UseNewDataParser, so
 * at most one of the two getters returns something other than null.
 */
#include "params/recording_params.h"

#include "datamodel/recording/tr_data_db.h"
#include "foundation/tr_settings.h"

namespace tavrilon {

const TTRDeviceParams* RecordingDeviceParams(TTRDataDB& db) {
  return TTRSettings::UseNewDataParser ? nullptr : &db.Parameters();
}

std::shared_ptr<TDataSet> RecordingDataSet(TTRDataDB& db) {
  return TTRSettings::UseNewDataParser ? db.Data() : nullptr;
}

void WithLoggerFileParameters(const std::string& fileName, bool forceFilterOff,
                              const std::function<void(TTRDataDB&)>& use) {
  // The store lives only for this call, so `use` must keep no reference to it.
  TTRDataDB db(fileName, forceFilterOff, ".DAT .PAR .INI", true);
  use(db);
}

}  // namespace tavrilon
