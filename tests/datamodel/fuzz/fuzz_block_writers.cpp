// Writes back whatever the readers make of arbitrary bytes: the block writers
// and the parameter set must answer with blocks or one of their exceptions,
// never a crash.  Writing normalizes (a start field of 0 comes back as the
// button's 1, a condition without end gets its duration bit), so from the
// second pass on a written block must read back to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "datamodel/data_parser.h"
#include "datamodel/params/device_params.h"
#include "datamodel/writers/data_compiler.h"

namespace {

using namespace tavrilon;

// Writes the PAR, INI and GGV blocks of a data set, each with the acceleration
// range factor its reader used (that of the first PAR_MaxG item before it);
// empty when a block cannot be written.
Bytes WriteBack(const IDataInterface& set) {
  Bytes out;
  try {
    double maxG = 10.0;
    bool found = false;
    for (TDataItem item : *set) {
      if (!found && item.GetItemType() == PAR_MaxG) found = item.GetValue().TryAs(maxG);
      if (item.GetItemType() != DIT_BlockHeader) continue;
      const auto header = item.ValueAsInterface<TBlockHeaderDataValue>();
      const std::string type = header ? header->GetBlockType() : std::string();
      if (type != "PAR" && type != "INI" && type != "GGV") continue;
      TDataCompiler::SaveDataToStream(out, MaxGToArf(found ? maxG : 10.0),
                                      TDataSetBlockIterator(set, item.GetIndex()), *header);
    }
  } catch (const Exception&) {
    return {};
  }
  return out;
}

void Blocks(const uint8_t* data, size_t size) {
  IDataInterface set;
  try {
    TMemoryStream stream{ByteSpan(data, size)};
    set = NewDataSetFromStream(stream);
  } catch (const Exception&) {
    return;
  }
  const Bytes once = WriteBack(set);
  if (once.empty()) return;
  TMemoryStream again{ByteSpan(once)};
  const Bytes twice = WriteBack(NewDataSetFromStream(again));
  TMemoryStream third{ByteSpan(twice)};
  if (WriteBack(NewDataSetFromStream(third)) != twice) std::abort();
}

void Params(const uint8_t* data, size_t size) {
  if (size < 2) return;
  TTRDeviceParams p;
  const ByteSpan rest(data + 2, size - 2);
  try {
    p.SetIbBytes(data[0] % 8, rest);
    p.SetPbBytes(data[1] % 7, rest);
    p.SetSbBytes(data[1] % 2, rest);
    for (size_t i = 0; i + 12 <= rest.size() && i < 48; i += 12) {
      ggv_V1 g;
      ggv_V1::Load(g, rest.subspan(i, 12));
      p.ggv().Add(g);
    }
    (void)p.DebugSave(nullptr, kAllBlockTypes);
    Bytes out;
    p.SaveIb(out, Tfile_type::ftNew);
    p.SavePb(out, Tfile_type::ftNew);
    for (int v = 0; v <= 7; ++v) {
      TTRDeviceParams q(p);
      q.Apply(v, v % 7, data[0] % 5 - 1);
      q.SaveIb(out, Tfile_type::ftOld);
      q.SavePb(out, Tfile_type::ftOld);
    }
  } catch (const Exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Blocks(data, size);
  Params(data, size);
  return 0;
}
