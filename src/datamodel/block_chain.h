// Whether a logger file is a whole chain of blocks: every block header sits
// where the block before it ends, and no block runs past the end of the file.
// A download that lost, repeated or shifted bytes fails this test where its
// frames did not show it.
#pragma once

#include <string>

#include "foundation/bytes.h"

namespace tavrilon {

// "" when `file` is a chain of whole blocks, or has no block header at its
// start (an older headerless file, or an empty one: nothing to check), or
// ends in erased memory (a tail of only 00 or only FF bytes).  Otherwise what
// is wrong, with the offset where it is.  A block whose length field is 0
// (a payload above 65535 bytes) takes the rest of the file unless a block
// header follows it directly.
std::string BlockChainFault(ByteSpan file);

}  // namespace tavrilon
