// Whole-file reads and atomic whole-file writes (temporary file + rename).
#pragma once

#include <optional>
#include <string>

#include "foundation/bytes.h"

namespace tavrilon {

// Writes `data` to a temporary file beside `path` and renames it over `path`;
// on failure the old file is left as it was and EFileError is raised.
void SaveFileAtomically(const std::string& path, ByteSpan data);
// The file's bytes; nothing when it does not exist.  A file that exists but
// cannot be read raises EFileError.
std::optional<Bytes> ReadWholeFile(const std::string& path);

}  // namespace tavrilon
