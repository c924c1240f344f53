/*
 * Walks a file from block to block: each header gives a payload length, and the next header must
 * sit directly behind that payload. BlockChainFault drives the walk through HeaderAt and stops at
 * the first fault or when nothing is left to check.
 */
#include "datamodel/block_chain.h"

#include <algorithm>

#include "datamodel/data_block_header.h"
#include "datamodel/data_stream.h"
#include "foundation/format.h"

namespace tavrilon {

namespace {

struct THead {
  std::string type;
  size_t length = 0;
};

// The header at `at`, when there is a valid one (the length as written, not
// clamped to the file as the loader clamps it).
bool HeaderAt(ByteSpan file, size_t at, THead& head) {
  if (file.size() - at < static_cast<size_t>(TDataBlockHeader::kSize)) return false;
  TMemoryStream stream(file.subspan(at));
  TDataBlockHeader header;
  if (!header.Read(stream, nullptr) || !header.ValidBlockType()) return false;
  head.type = header.BlockType();
  // Low byte first: the bytes 10 02 (hex) are 0x0210, a length of 528.
  head.length = static_cast<size_t>(file[at + 4]) | static_cast<size_t>(file[at + 5]) << 8;
  return true;
}

bool ErasedTail(ByteSpan tail) {
  return std::all_of(tail.begin(), tail.end(), [](uint8_t b) { return b == 0x00; }) ||
         std::all_of(tail.begin(), tail.end(), [](uint8_t b) { return b == 0xFF; });
}

}  // namespace

std::string BlockChainFault(ByteSpan file) {
  THead header;
  if (!HeaderAt(file, 0, header)) return "";
  size_t at = 0;
  while (at < file.size()) {
    if (!HeaderAt(file, at, header)) {
      if (ErasedTail(file.subspan(at))) return "";
      return Fmt("No block header at offset %d of %d bytes", static_cast<int64_t>(at),
                 static_cast<int64_t>(file.size()));
    }
    const size_t payload = at + TDataBlockHeader::kSize;
    const size_t length = header.length;
    if (length == 0) {
      // A header directly behind makes this an empty block, and the walk goes on.
      THead next;
      if (payload < file.size() && !HeaderAt(file, payload, next)) return "";
    }
    // HeaderAt found a full header here, so payload is at most the file size and the subtraction
    // cannot wrap.
    if (length > file.size() - payload)
      return Fmt("Block %s at offset %d runs %d bytes past the end of the file", header.type,
                 static_cast<int64_t>(at), static_cast<int64_t>(length - (file.size() - payload)));
    at = payload + length;
  }
  return "";
}

}  // namespace tavrilon
