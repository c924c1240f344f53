// TDataCompiler writes the blocks of a data set (or one chosen block) as device
// blocks to a byte stream or a file.  Files are replaced only once the new
// content is complete: a failure leaves an existing file as it was.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "datamodel/data_set.h"
#include "datamodel/writers/data_block_compiler.h"
#include "foundation/bytes.h"

namespace tavrilon {

class TDataCompiler {
 public:
  TDataCompiler() = default;
  // `now`: the moment the blocks are written at, which a start on download
  // takes (0: the current time).
  explicit TDataCompiler(double now) : now_(now) {}
  TDataCompiler(const TDataCompiler&) = delete;
  TDataCompiler& operator=(const TDataCompiler&) = delete;

  // Appends one block compiled from `data` (the items of one block) as
  // `header` describes it; the writer is kept for the next block.
  void CompileStream(Bytes& stream, int32_t newArf, const TDataSetBlockIterator& data,
                     const TBlockHeaderDataValue& header);
  // Appends one block to a file (created when missing).
  void CompileFile(const std::string& fileName, int32_t newArf, const TDataSetBlockIterator& data,
                   const TBlockHeaderDataValue& header);

  // One block with a fresh compiler; the file is created or replaced.
  static void SaveDataToStream(Bytes& stream, int32_t newArf, const TDataSetBlockIterator& data,
                               const TBlockHeaderDataValue& header, double now = 0);
  static void SaveDataToFile(const std::string& fileName, int32_t newArf, const TDataSetBlockIterator& data,
                             const TBlockHeaderDataValue& header);
  // The blocks of a whole data set whose types `blocks` lists (comma- or
  // space-separated, double quotes group; compared without regard to case;
  // empty: all blocks), in the data set's order.  A block that cannot be
  // written stops the stream there (the blocks before it are in it); the file
  // is then not touched.
  static void SaveDataToStream(Bytes& stream, int32_t newArf, const std::string& blocks, const IDataInterface& data,
                               double now = 0);
  static void SaveDataToFile(const std::string& fileName, int32_t newArf, const std::string& blocks,
                             const IDataInterface& data, double now = 0);

 private:
  std::unique_ptr<TDataBlockCompiler> FBlockCompiler;
  double now_ = 0;
};

// Writes the data set's blocks named in `blockList` (empty: all) to a file;
// a start on download is written as `now` (0: the current time).
void SaveData(const std::string& fileName, int32_t newArf, const IDataInterface& data,
              const std::string& blockList, double now = 0);

// The entries of a comma-separated list (spaces also separate, double quotes group).
std::vector<std::string> SplitCommaText(const std::string& text);

}  // namespace tavrilon
