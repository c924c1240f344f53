// Parameters of a recording: from a loaded recording store and from logger files.
#include "params/parameters_ex.h"

namespace tavrilon {

void TParametersEx::LoadFromLoggerFile(const std::string& fileName) {
  throw EParametersExException("Reading parameters from logger files is not available: " + fileName);
}

}  // namespace tavrilon
