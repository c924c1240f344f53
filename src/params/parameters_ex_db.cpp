// Parameters of a recording: from a loaded recording store and from logger files.
#include "datamodel/data_set.h"
#include "params/parameters_ex.h"
#include "params/recording_params.h"

namespace tavrilon {

void TParametersEx::LoadFromDb(TTRDataDB& db) {
  // The values of a new set, for what the recording does not hold.
  const auto startAnew = [this] { TParametersEx9().AssignTo(*this); };
  if (const TTRDeviceParams* p = RecordingDeviceParams(db)) {
    startAnew();
    SetParameters(*p);
  } else if (std::shared_ptr<TDataSet> data = RecordingDataSet(db)) {
    ApplyDataItems(*data, true);  // a value of the wrong kind raises before anything changes
    startAnew();
    SetData(*data);
  }
}

void TParametersEx::LoadFromLoggerFile(const std::string& fileName) {
  WithLoggerFileParameters(fileName, DebugMode, [this](TTRDataDB& db) { LoadFromDb(db); });
}

}  // namespace tavrilon
