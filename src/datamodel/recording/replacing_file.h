// A file written through a temporary file in the same folder that replaces the
// old file only when Commit is called; otherwise (an error, an exception, a
// cancel) the temporary file is removed and the old file stays as it was.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace tavrilon {

class TReplacingFile {
 public:
  // Creates the temporary file; EFileError when it cannot be made.
  explicit TReplacingFile(std::string fileName);
  ~TReplacingFile();
  TReplacingFile(const TReplacingFile&) = delete;
  TReplacingFile& operator=(const TReplacingFile&) = delete;

  void Write(std::string_view bytes);
  // Bytes written so far.
  long long Position() const { return written_; }
  // Flushes, syncs and renames the temporary file over the target.
  void Commit();

 private:
  std::string fileName_;
  std::string tempName_;
  std::FILE* file_ = nullptr;
  long long written_ = 0;
};

}  // namespace tavrilon
