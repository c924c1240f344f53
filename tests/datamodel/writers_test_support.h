// Helpers of the block-writer and parameter-set tests: data sets built item by
// item, and writing a data set's blocks.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "datamodel/ggv_value.h"
#include "datamodel/writers/data_compiler.h"
#include "datamodel_test_support.h"
#include "foundation/config/atomic_file.h"

namespace tavrilon::test {

// Appends a block header item to `set` and returns its index.
inline int AddHeader(TDataSet& set, const std::string& type, uint8_t version) {
  auto h = std::make_shared<TBlockHeaderDataValue>();
  h->SetBlockType(type);
  h->SetBlockVersion(version);
  h->SetBlockLength(0);
  return set.AddObject(h).GetIndex();
}

// A data set of one block with the given items.
inline IDataInterface OneBlock(const std::string& type, uint8_t version,
                               const std::vector<std::pair<TDataItemType, TValue>>& items) {
  auto set = std::make_shared<TDataSet>();
  AddHeader(*set, type, version);
  for (const auto& [t, v] : items) {
    if (t == INI_Start || t == INI_Stop)
      set->AddDateTime(t, v.AsFloat());
    else
      set->Add(t, v);
  }
  return set;
}

// All blocks of a data set (or those `blocks` lists) as bytes.
inline Bytes WriteBlocks(const IDataInterface& data, int32_t arf = 100, const std::string& blocks = "") {
  Bytes out;
  TDataCompiler::SaveDataToStream(out, arf, blocks, data);
  return out;
}

// The payload of a single written block (header dropped).
inline Bytes Payload(const Bytes& block) { return Bytes(block.begin() + 6, block.end()); }

// `count` bytes of `bytes` from `offset`.
inline Bytes Slice(const Bytes& bytes, size_t offset, size_t count) {
  return Bytes(bytes.begin() + static_cast<long>(offset), bytes.begin() + static_cast<long>(offset + count));
}

inline TValue Bool(bool b) { return TValue::From(b); }
inline TValue Int(int32_t i) { return TValue::From(i); }
inline TValue Real(double d) { return TValue::Float(d); }
inline TValue Text(const std::string& s) { return TValue::Text(s); }
template <typename E>
TValue Enum(E e) {
  return TValue::From(e);
}

// The bytes of a file (empty when it does not exist).
inline Bytes FileBytes(const std::string& path) { return ReadWholeFile(path).value_or(Bytes{}); }

}  // namespace tavrilon::test
