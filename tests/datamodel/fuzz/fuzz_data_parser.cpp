// Parses arbitrary bytes as a logger file: every outcome must be items or one of
// the parser's exceptions, never a crash or a read outside the input.  The
// chain test of downloaded recordings reads the same bytes.
#include <cstddef>
#include <cstdint>

#include "datamodel/block_chain.h"
#include "datamodel/data_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavrilon;
  (void)BlockChainFault(ByteSpan(data, size));
  try {
    TMemoryStream stream{ByteSpan(data, size)};
    auto set = NewDataSetFromStream(stream);
    // Touch every item's value and text, as the windows do.
    for (TDataItem item : *set) {
      (void)item.ToString();
      (void)item.Timestamp();
    }
  } catch (const Exception&) {
    // Damaged input the parser reports to its caller.
  }
  return 0;
}
