// Readers of whole files: older files without block headers, text files and
// memory dumps (also used for unreadable bytes at the end of a block file).
#pragma once

#include <functional>

#include "datamodel/data_block_parser.h"

namespace tavrilon {

// A headerless status, parameter, start-settings or measurement file.
class TOLD_BlockParser : public TDataBlockParser {
 public:
  static const TDataBlockParserClass kClass;
  const TDataBlockParserClass& Class() const override { return kClass; }
  using TDataBlockParser::TDataBlockParser;
  // Type and version deduced from the stream's total size; a size that is not
  // in the table raises data_block_header::EDataBlockException.
  explicit TOLD_BlockParser(const TDataStream& guessBlockTypeFromStream);
  TDataItemType BlockVersionItemType() const override { return OLD_BlockVersion; }
  void ParseStream(TDataStream& stream, TDataSet& data) override;
};

// A text file: one DIT_Text item per line.
class TTXT_Parser : public TDataBlockParser {
 public:
  static const TDataBlockParserClass kClass;
  const TDataBlockParserClass& Class() const override { return kClass; }
  using TDataBlockParser::TDataBlockParser;
  void ParseStream(TDataStream& stream, TDataSet& data) override;
};

using TDUMPCallback = std::function<void(TDataBlockParser& reader, TDataStream& stream, TDataSet& data)>;

// A memory dump: one DIT_Text item with the hex dump of the rest of the stream,
// or, with a callback, whatever the callback does.
class TDUMP_Parser : public TDataBlockParser {
 public:
  static const TDataBlockParserClass kClass;
  const TDataBlockParserClass& Class() const override { return kClass; }
  using TDataBlockParser::TDataBlockParser;
  TDUMP_Parser(const TDataBlockHeader& header, TDUMPCallback callback)
      : TDataBlockParser(header), callback_(std::move(callback)) {}
  void ParseStream(TDataStream& stream, TDataSet& data) override;

 private:
  TDUMPCallback callback_;
};

}  // namespace tavrilon
