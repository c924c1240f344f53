// Parameters of a recording: from a loaded recording store and from logger files.
#include "datamodel/data_set.h"
#include "params/parameters_ex.h"
#include "params/recording_params.h"

namespace tavrilon {

void TParametersEx::LoadFromDb(TTRDataDB& db) {
  if (const TTRDeviceParams* p = RecordingDeviceParams(db)) {
    SetParameters(*p);
  } else if (std::shared_ptr<TDataSet> data = RecordingDataSet(db)) {
    SetData(*data);
  }
}

void TParametersEx::LoadFromLoggerFile(const std::string& fileName) {
  WithLoggerFileParameters(fileName, DebugMode, [this](TTRDataDB& db) { LoadFromDb(db); });
}

}  // namespace tavrilon
