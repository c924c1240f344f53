/*
 * Loads logger files and streams into a data set, one block at a time. The static entry points
 * each make a temporary parser, and all of them end in ParseStream, which asks the block factory
 * for a parser and lets it read its block from the shared stream. The stream position is the only
 * progress marker, so each block parser continues where the last one stopped. Files matched by one
 * wildcard name go into the same data set one after another, through the same parser.
 */
#include "datamodel/data_parser.h"

#include "datamodel/whole_file_parsers.h"
#include "foundation/debug_output.h"
#include "foundation/find_files.h"

namespace tavrilon {

TDataParser::TDataParser() { InstallDataBlockParsers(); }
TDataParser::~TDataParser() = default;

void TDataParser::LoadDataFromFile(const std::string& fileName, TDataSet& data) {
  TDataParser parser;
  if (fileName.find('*') != std::string::npos) {
    std::vector<std::string> names;
    TVEFindFiles::Pattern(fileName, names, false);
    for (const auto& n : names) parser.ParseFile(n, data);
  } else {
    parser.ParseFile(fileName, data);
  }
}

IDataInterface TDataParser::LoadDataFromFile(const std::string& fileName) {
  auto data = std::make_shared<TDataSet>();
  LoadDataFromFile(fileName, *data);
  return data;
}

void TDataParser::LoadDataFromStream(TDataStream& stream, IDataInterface& data, const BlockHook& onBlock) {
  if (!data) data = std::make_shared<TDataSet>();
  TDataParser parser;
  parser.ParseStream(stream, *data, onBlock);
}

void TDataParser::ParseFile(const std::string& fileName, TDataSet& data) {
  TVEDebug::OutputDebugStringFmt("Parse File: %s", fileName);
  TFileStream stream(fileName);
  ParseStream(stream, data);
}

void TDataParser::ParseStream(TDataStream& stream, TDataSet& data, const BlockHook& onBlock) {
  if (stream.IsFileStream()) data.Add(DIT_FileName, TValue::Text(stream.FileName()));
  while (stream.Position() < stream.Size()) {
    // Called outside both try blocks, so an exception from the hook ends the whole parse instead
    // of becoming an error item.
    if (onBlock) onBlock(stream.Position());
    try {
      block_ = TDataBlockParser::Factory(stream, std::move(block_), &data);
    } catch (const data_block_parser::EDataBlockException&) {
      // The old block format is tried only when the factory fails with the stream still at its
      // start; a failure further on goes to the caller.
      if (stream.Position() != 0) throw;
      block_ = std::make_unique<TOLD_BlockParser>(stream);
    }
    if (!block_) break;
    try {
      block_->ParseStream(stream, data);
    } catch (const data_block_parser::EDataBlockException& e) {
      // Items the block added before it failed stay in the set, and the error item follows them.
      // The loop then asks for the next block from wherever the failed one left the stream.
      data.Add(DIT_Error, TValue::Text(e.Message()));
      TVEDebug::OutputDebugStringFmt("Parse error: %s", e.Message());
    }
  }
}

IDataInterface NewDataSetFromFile(const std::string& fileName) {
  return TDataParser::LoadDataFromFile(fileName);
}

IDataInterface NewDataSetFromStream(TDataStream& stream) {
  IDataInterface data;
  TDataParser::LoadDataFromStream(stream, data);
  return data;
}

void LoadData(TDataStream& stream, IDataInterface& data) { TDataParser::LoadDataFromStream(stream, data); }

}  // namespace tavrilon
