// What formatting its memory does to a logger's files: the recordings
// "DATA.DAT" and "NEWDATA.DAT" are emptied and "STATUS.DAT" reports the
// memory initialised and empty.  No file is deleted: the parameter and init
// blocks and every other file stay as they are.
#pragma once

#include <string>

namespace tavrilon::sim {

void FormatMemory(const std::string& folder);

}  // namespace tavrilon::sim
