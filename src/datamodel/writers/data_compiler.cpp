/*
 * Saves blocks of a data set as device blocks, either to a byte stream or to a file. The data set
 * variants walk the block headers, filter them by type and compile each chosen block through a
 * TDataCompiler, which obtains its writer from TDataBlockCompiler::Factory. File variants build
 * the full content in memory and call SaveUserFile last, so a compile error comes before any
 * write.
 */
#include "datamodel/writers/data_compiler.h"

#include <algorithm>
#include <cctype>

#include "foundation/config/atomic_file.h"
#include "foundation/config/user_file.h"

namespace tavrilon {

namespace {

bool SameText(const std::string& a, const std::string& b) {
  // The casts keep bytes from 0x80 up from reaching toupper as negative numbers, which would be
  // undefined.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

// The cast matters where char is signed: UTF-8 bytes would otherwise be negative and count as
// separators.
bool IsSeparator(char ch) { return ch == ',' || static_cast<unsigned char>(ch) <= ' '; }

}  // namespace

// Runs of separators count as one, so "PAR,,INI" gives two entries; an empty entry needs a pair of
// quotes.
std::vector<std::string> SplitCommaText(const std::string& text) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsSeparator(text[i])) ++i;
    if (i >= text.size()) break;
    std::string entry;
    if (text[i] == '"') {
      ++i;
      while (i < text.size()) {
        if (text[i] == '"') {
          // A doubled quote inside quotes stands for one quote character. A missing closing quote
          // lets the entry run to the end of the text.
          if (i + 1 < text.size() && text[i + 1] == '"') {
            entry += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        entry += text[i++];
      }
    } else {
      while (i < text.size() && !IsSeparator(text[i])) entry += text[i++];
    }
    out.push_back(entry);
  }
  return out;
}

void TDataCompiler::CompileStream(Bytes& stream, int32_t newArf, const TDataSetBlockIterator& data,
                                  const TBlockHeaderDataValue& header) {
  // The old writer is moved into Factory; if that throws, FBlockCompiler is left null and the next
  // call starts with a new writer.
  FBlockCompiler = TDataBlockCompiler::Factory(newArf, header, std::move(FBlockCompiler));
  FBlockCompiler->FNow = now_;
  FBlockCompiler->CompileStream(stream, data);
}

void TDataCompiler::CompileFile(const std::string& fileName, int32_t newArf, const TDataSetBlockIterator& data,
                                const TBlockHeaderDataValue& header) {
  // The old content is read first and the whole file rewritten with the new block at its end.
  Bytes content = ReadWholeFile(fileName).value_or(Bytes{});
  CompileStream(content, newArf, data, header);
  SaveUserFile(fileName, content);
}

void TDataCompiler::SaveDataToStream(Bytes& stream, int32_t newArf, const TDataSetBlockIterator& data,
                                     const TBlockHeaderDataValue& header, double now) {
  TDataCompiler compiler(now);
  compiler.CompileStream(stream, newArf, data, header);
}

void TDataCompiler::SaveDataToFile(const std::string& fileName, int32_t newArf, const TDataSetBlockIterator& data,
                                   const TBlockHeaderDataValue& header) {
  Bytes content;
  // No `now` is passed, so a start on download takes the current time.
  SaveDataToStream(content, newArf, data, header);
  SaveUserFile(fileName, content);
}

void TDataCompiler::SaveDataToStream(Bytes& stream, int32_t newArf, const std::string& blocks,
                                     const IDataInterface& data, double now) {
  const std::vector<std::string> list = SplitCommaText(blocks);
  TDataSetBlockIterator headers(data);
  auto e = headers.GetEnumerator();
  while (e->MoveNext()) {
    const TDataItem item = e->Current();
    const auto header = item.ValueAsInterface<TBlockHeaderDataValue>();
    if (!header) continue;
    const std::string type = header->GetBlockType();
    // A list of separators only, such as " , ", also yields no entries and therefore selects all
    // blocks.
    if (!list.empty() &&
        std::none_of(list.begin(), list.end(), [&](const std::string& t) { return SameText(t, type); }))
      continue;
    // The header item's index selects the items of its block.
    SaveDataToStream(stream, newArf, TDataSetBlockIterator(data, item.GetIndex()), *header, now);
  }
}

void TDataCompiler::SaveDataToFile(const std::string& fileName, int32_t newArf, const std::string& blocks,
                                   const IDataInterface& data, double now) {
  Bytes content;
  SaveDataToStream(content, newArf, blocks, data, now);
  // When no block matches, empty content is saved.
  SaveUserFile(fileName, content);
}

void SaveData(const std::string& fileName, int32_t newArf, const IDataInterface& data,
              const std::string& blockList, double now) {
  // The block list comes after `data` in SaveData but before it in SaveDataToFile.
  TDataCompiler::SaveDataToFile(fileName, newArf, blockList, data, now);
}

}  // namespace tavrilon
