// What a loaded recording tells of its parameters, kept apart from the model's
// own sources (the recording store and the component stream each declare a
// stream error of their own).
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace tavrilon {

class TTRDataDB;
class TTRDeviceParams;
class TDataSet;

// The recording's parameter set while the option to use the new data parser
// is off, else nullptr.
const TTRDeviceParams* RecordingDeviceParams(TTRDataDB& db);
// The recording's data set while the option is on (nullptr without one).
std::shared_ptr<TDataSet> RecordingDataSet(TTRDataDB& db);
// Loads the parameter blocks of a logger file and its .DAT, .PAR and .INI
// siblings and hands the store to `use`.
void WithLoggerFileParameters(const std::string& fileName, bool forceFilterOff,
                              const std::function<void(TTRDataDB&)>& use);

}  // namespace tavrilon
