// Small utility functions: environment folders, temporary file names, writing
// text to streams, and a deferred main-thread call.
#pragma once

#include <QIODevice>

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

namespace tavrilon {

class TVEUtil {
 public:
  // The variable's value, always ending in "/" (an unset or empty one gives "/").
  static std::string GetEnv(const std::string& envVar);
  // A path for `fileName` inside this process's private temporary folder (made
  // once with mkdtemp below $TMP, $TMPDIR or /tmp, mode 0700).
  static std::string TempFileName(const std::string& fileName);
  static const std::string& PrivateTempFolder();
};

// Writes the ASCII bytes of `s` (a character outside ASCII as "?"), with no
// length and no terminator.
void StreamWriteString(std::ostream& stream, std::string_view s);
void StreamWriteString(QIODevice& stream, std::string_view s);
std::string AsciiOnly(std::string_view s);

// Returns at once; a thread named "Resynchronize" has `proc` run on the main thread.
void Resynchronize(std::function<void()> proc);

}  // namespace tavrilon
