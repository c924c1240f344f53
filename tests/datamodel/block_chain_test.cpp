// The chain test of downloaded logger files: whole blocks end to end pass,
// lost, repeated or cut blocks are named with their offset.
#include <gtest/gtest.h>

#include "datamodel/block_chain.h"
#include "datamodel_test_support.h"

namespace tavrilon {
namespace {

using recording::Block;

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Drops n bytes from offset `from` on; the stretch must lie within b, since erase() checks no
// bounds.
Bytes Cut(const Bytes& b, size_t from, size_t n) {
  Bytes out = b;
  out.erase(out.begin() + static_cast<long>(from), out.begin() + static_cast<long>(from + n));
  return out;
}

TEST(BlockChain, PassesWholeChainsAndNamesTheFirstBreak) {
  // A block is a header of 6 bytes and its data, so par takes 146 bytes and dat 3006. Both
  // together end at 3152, where the repeated 700 bytes begin and no header is found. With 1024
  // bytes lost inside dat, the file has 2128 bytes while the header at 146 still claims an end at
  // 3152, 1024 too far.
  const Bytes par = Block("PAR", 8, Bytes(140, 0x11));
  const Bytes dat = Block("DAT", 2, Bytes(3000, 0x22));
  const Bytes chain = Cat({par, dat, Block("REM", 2, Bytes(75, 'r'))});
  const Bytes real = recording::MakeRecording(64 << 10).dat;
  struct Case {
    const char* name;
    Bytes file;
    std::string fault;
  } cases[] = {
      {"a recording", real, ""},
      {"small blocks", chain, ""},
      {"empty file", Bytes(), ""},
      {"headerless older file", Bytes(200, 0x01), ""},
      {"erased memory after the last block", Cat({chain, Bytes(512, 0xFF)}), ""},
      {"empty block before another", Cat({Block("DBG", 0, Bytes()), dat}), ""},
      {"block of more than 65535 bytes", Cat({par, Block("DAT", 2, Bytes(70000, 0x22))}), ""},
      {"a stretch lost inside a block", Cut(Cat({par, dat}), 1000, 1024),
       "Block DAT at offset 146 runs 1024 bytes past the end of the file"},
      {"a recording short of its last stretch", Cut(real, real.size() - 1024, 1024), "bytes past the end of the file"},
      {"a stretch repeated", Cat({par, dat, Bytes(dat.end() - 700, dat.end())}),
       "No block header at offset 3152 of 3852 bytes"},
      {"a cut header at the end", Cat({par, Bytes(dat.begin(), dat.begin() + 4)}),
       "No block header at offset 146 of 150 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string fault = BlockChainFault(c.file);
    // An intact chain must give exactly an empty text. A fault is only searched for a part,
    // because the case of the shortened recording leaves out the block and offset that its message
    // names.
    if (c.fault.empty())
      EXPECT_EQ(fault, "");
    else
      EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
  }
}

}  // namespace
}  // namespace tavrilon
