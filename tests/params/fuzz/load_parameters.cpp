// Fuzz target: reading a parameter file into a model.  Damaged input must raise
// and leave the model as it was; accepted input must save to a file that reads
// again.
#include <cstdint>
#include <cstdlib>

#include "foundation/config/component_stream.h"
#include "foundation/config/persistent.h"
#include "foundation/date_time.h"
#include "params/parameters_ex.h"
#include "params/params_classes.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

tavrilon::Bytes Snapshot(tavrilon::TParametersEx& p) {
  tavrilon::Bytes b;
  tavrilon::TVEWriter w(b);
  tavrilon::WritePersistentProperties(w, p);
  return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    tavrilon::SetNowSource([] { return 45000.5; });
    tavrilon::RegisterParameterClasses();
    return true;
  }();
  (void)ready;

  tavrilon::TParametersEx9 model;
  model.SetTempI(600);
  model.AddGGVItem()->SetGSMOn(5);
  tavrilon::Bytes before = Snapshot(model);
  try {
    model.LoadFromStream(tavrilon::ByteSpan(data, size));
  } catch (const tavrilon::Exception&) {
    Check(Snapshot(model) == before);
    return 0;
  }
  tavrilon::Bytes saved;
  model.SaveToStream(saved);
  tavrilon::TParametersEx9 again;
  again.LoadFromStream(saved);  // what was written reads again
  return 0;
}
