/*
 * Reference drops for a counted QObject, with a report when one dies while still held.
 */
#include "foundation/config/interfaced_persistent.h"

#include "foundation/debug_output.h"

namespace tavrilon {

int32_t TVEInterfacedPersistent::Release() {
  // Kept in a local, as the delete takes ref_count_ away.
  int32_t n = --ref_count_;
  if (n == 0) delete this;
  return n;
}

TVEInterfacedPersistent::~TVEInterfacedPersistent() {
  if (ref_count_.load() != 0)
    TVEDebug::OutputDebugStringFmt("Invalid pointer operation: %s destroyed with %d references",
                                   metaObject()->className(), ref_count_.load());
}

}  // namespace tavrilon
