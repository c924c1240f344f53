// Whole-file reads.  (A file is written as any file of the user's is:
// user_file.h.)
#pragma once

#include <optional>
#include <string>

#include "foundation/bytes.h"

namespace tavrilon {

// The file's bytes; nothing when it does not exist.  A file that exists but
// cannot be read raises EFileError.
std::optional<Bytes> ReadWholeFile(const std::string& path);

}  // namespace tavrilon
