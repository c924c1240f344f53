#include "foundation/mm_to_pix.h"

namespace tavrilon {

double MM_TO_PIX = kMmToPix;

}  // namespace tavrilon
