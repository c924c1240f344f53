// Helpers of the data-model tests: parse bytes and list the items as text.
#pragma once

#include <string>
#include <vector>

#include "datamodel/data_parser.h"
#include "foundation/date_time.h"
#include "test_support.h"
#include "recording_builder/recording_builder.h"

namespace tavrilon::test {

// "<item type identifier> <value text>" per item; date-times as yyyy-mm-dd hh:nn:ss.
inline std::vector<std::string> ItemLines(TDataSet& data) {
  std::vector<std::string> out;
  for (TDataItem item : data) {
    std::string line(TVEEnum<TDataItemType>::ToStr(item.GetItemType()));
    std::string text = item.GetValue().ToString();
    if (!text.empty()) line += " " + text;
    out.push_back(line);
  }
  return out;
}

inline IDataInterface ParseBytes(const Bytes& bytes) {
  TMemoryStream stream{ByteSpan(bytes)};
  return NewDataSetFromStream(stream);
}

inline std::vector<std::string> ParseLines(const Bytes& bytes) { return ItemLines(*ParseBytes(bytes)); }

// Lines after the block's header and version items of a single-block file.
inline std::vector<std::string> BlockItemLines(const Bytes& block) {
  auto lines = ParseLines(block);
  if (lines.size() >= 2) lines.erase(lines.begin(), lines.begin() + 2);
  return lines;
}

inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace tavrilon::test
