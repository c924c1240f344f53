// Fuzz target for the parameter model from a logger's blocks and back: a
// .DAT, .PAR and .INI file set of any bytes is read through the new data parser
// or the older loader into a model, which then gives its data set, its device
// parameter set and a .TPF file.  The first byte picks the loader (bit 0), the
// file that is opened (bits 1-2) and the dialogs' answer (bit 3); then come the
// three files separated by "|SIBLING|".  Beyond "no crash": each way out of the
// model reads back into a model, and after that first trip the model is a
// fixed point (a second trip gives the same stored properties and the same
// file).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "datamodel/data_set.h"
#include "datamodel/params/device_params.h"
#include "foundation/config/component_stream.h"
#include "foundation/config/persistent.h"
#include "foundation/date_time.h"
#include "foundation/exceptions.h"
#include "foundation/tr_settings.h"
#include "fuzz_support.h"
#include "params/parameters_ex.h"
#include "params/params_classes.h"

using namespace tavrilon;
using namespace tavrilon::fuzz;

namespace {

Bytes Snapshot(TParametersEx& p) {
  Bytes b;
  TVEWriter w(b);
  WritePersistentProperties(w, p);
  return b;
}

// The model through its data set and back.
void ThroughDataSet(TParametersEx& model) {
  TParametersEx9 once, twice;
  std::shared_ptr<TDataSet> d = model.Data();
  once.SetData(*d);
  std::shared_ptr<TDataSet> again = once.Data();
  twice.SetData(*again);
  FUZZ_CHECK(Snapshot(twice) == Snapshot(once));
}

// The model through a device parameter set and back (the logger may refuse).
// A set the model writes holds no block versions, so the second trip cuts the
// texts to the room of such a set, which may be less than the logger's own:
// the texts settle from the second trip on, everything else from the first.
void ThroughParameters(TParametersEx& model) {
  TParametersEx9 once, twice, thrice;
  try {
    once.SetParameters(*model.Parameters());
    twice.SetParameters(*once.Parameters());
    thrice.SetParameters(*twice.Parameters());
  } catch (const Exception&) {
    return;  // settings the logger cannot take
  }
  FUZZ_CHECK(Snapshot(thrice) == Snapshot(twice));
  for (TParametersEx* m : {&once, &twice}) {
    m->SetUserData("");
    m->SetExtSwDesc("");
  }
  FUZZ_CHECK(Snapshot(twice) == Snapshot(once));
}

// The model through a .TPF file: what a loaded model writes reads back as a
// model that writes the same file again.
void ThroughFile(TParametersEx& model) {
  Bytes tpf, again;
  model.SaveToStream(tpf);
  TParametersEx9 back, twice;
  back.LoadFromStream(tpf);
  back.SaveToStream(again);
  twice.LoadFromStream(again);
  FUZZ_CHECK(Snapshot(twice) == Snapshot(back));
  Bytes third;
  twice.SaveToStream(third);
  FUZZ_CHECK(third == again);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    SetNowSource([] { return 45000.5; });
    RegisterParameterClasses();
    return true;
  }();
  (void)ready;
  FuzzInput in(data, size);
  const uint8_t mode = in.Byte();
  TTRSettings::UseNewDataParser = mode & 1;
  AnsweringDialogs().answer = mode & 8 ? mrYes : mrNo;
  const char* const kExtensions[] = {".DAT", ".PAR", ".INI"};
  const std::string base = FuzzFolder() + "/LOGGER";
  for (const char* ext : kExtensions) WriteFuzzFile(base + ext, in.Until("|SIBLING|"));
  const std::string named = base + kExtensions[(mode >> 1) % 3];

  TParametersEx9 model;
  try {
    model.LoadFromFile(named);
  } catch (const Exception&) {
    return 0;  // no parameters in the files: the caller shows the message
  }
  ThroughFile(model);
  ThroughDataSet(model);
  ThroughParameters(model);
  return 0;
}
