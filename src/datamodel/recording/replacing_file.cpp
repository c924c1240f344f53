/*
 * Sends bytes through a large buffer into a uniquely named temporary file and swaps it in by a
 * rename. file_ carries the state: while it is set, the temporary file is pending and the
 * destructor discards it; Commit clears it before the rename.
 */
#include "datamodel/recording/replacing_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/exceptions.h"
#include "foundation/format.h"
#include "datamodel/component_texts.h"

namespace tavrilon {

TReplacingFile::TReplacingFile(std::string fileName) : fileName_(std::move(fileName)) {
  // mkstemp fills in the X characters in place, so it needs a writable copy; sizeof counts the
  // suffix's ending zero too.
  std::vector<char> tmpl(fileName_.begin(), fileName_.end());
  static constexpr char kSuffix[] = ".tmpXXXXXX";
  tmpl.insert(tmpl.end(), kSuffix, kSuffix + sizeof kSuffix);
  const int fd = ::mkstemp(tmpl.data());
  if (fd < 0) throw EFileError(Fmt(ComponentText("TFileStream", "Cannot create file \"%s\". %s"), fileName_, std::strerror(errno)));
  tempName_ = tmpl.data();
  ::fchmod(fd, 0644);
  file_ = ::fdopen(fd, "wb");
  if (file_ == nullptr) {
    ::close(fd);
    ::unlink(tempName_.c_str());
    throw EFileError(Fmt(ComponentText("TFileStream", "Cannot create file \"%s\". %s"), fileName_, std::strerror(errno)));
  }
  std::setvbuf(file_, nullptr, _IOFBF, 1 << 20);
}

TReplacingFile::~TReplacingFile() {
  if (file_ != nullptr) {
    std::fclose(file_);
    ::unlink(tempName_.c_str());
  }
}

void TReplacingFile::Write(std::string_view bytes) {
  if (bytes.empty()) return;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
    throw EFileError(Fmt(ComponentText("TFileStream", "Cannot write file \"%s\". %s"), fileName_, std::strerror(errno)));
  written_ += static_cast<long long>(bytes.size());
}

void TReplacingFile::Commit() {
  if (file_ == nullptr) return;
  // fflush must come first, since fsync covers only what has left the stream's buffer.
  bool ok = std::fflush(file_) == 0 && ::fsync(::fileno(file_)) == 0;
  const int err = errno;
  // fclose stands first so that it runs even after a failed flush.
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  if (!ok || std::rename(tempName_.c_str(), fileName_.c_str()) != 0) {
    const int e = ok ? errno : err;
    ::unlink(tempName_.c_str());
    throw EFileError(Fmt(ComponentText("TFileStream", "Cannot write file \"%s\". %s"), fileName_, std::strerror(e)));
  }
}

}  // namespace tavrilon
