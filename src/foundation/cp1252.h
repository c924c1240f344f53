// Windows-1252, the single-byte character set of the texts inside device records,
// through a fixed table (Qt's core library has no codec for it).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/bytes.h"

namespace tavrilon {

// UTF-8 text of Windows-1252 bytes.  The five unassigned codes (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) map to the control characters of the same number, as the platform does.
std::string Cp1252ToUtf8(ByteSpan bytes);
// Windows-1252 bytes of a UTF-8 text; a character without a 1252 code, and a
// malformed UTF-8 sequence, become "?".
Bytes Utf8ToCp1252(std::string_view text);

}  // namespace tavrilon
