// TDataParser: reads a logger file (or several named by a wildcard, or a stream)
// into a data set, block by block: a DIT_FileName item for a file, then per
// block its header item, its version item and the block's items.  A damaged
// block becomes a DIT_Error item and parsing goes on with the next block.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "datamodel/data_block_parser.h"
#include "datamodel/data_set.h"
#include "datamodel/data_stream.h"

namespace tavrilon {

class TDataParser {
 public:
  // Told the stream position before each block (may throw to stop the parse).
  using BlockHook = std::function<void(int64_t position)>;

  TDataParser();
  ~TDataParser();
  TDataParser(const TDataParser&) = delete;
  TDataParser& operator=(const TDataParser&) = delete;

  // Parses the file, or every file matching a name with "*", into `data`.
  static void LoadDataFromFile(const std::string& fileName, TDataSet& data);
  static IDataInterface LoadDataFromFile(const std::string& fileName);
  // Parses the stream into `data`, which is created when empty.
  static void LoadDataFromStream(TDataStream& stream, IDataInterface& data, const BlockHook& onBlock = {});

  void ParseFile(const std::string& fileName, TDataSet& data);
  void ParseStream(TDataStream& stream, TDataSet& data, const BlockHook& onBlock = {});

 private:
  std::unique_ptr<TDataBlockParser> block_;
};

// A new data set parsed from a file (a name with "*": every matching file) or a stream.
IDataInterface NewDataSetFromFile(const std::string& fileName);
IDataInterface NewDataSetFromStream(TDataStream& stream);
// Parses the stream into `data`, creating the data set when `data` is empty.
void LoadData(TDataStream& stream, IDataInterface& data);

}  // namespace tavrilon
