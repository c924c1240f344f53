/*
 * Reads bytes from memory or from a file behind one interface. Both streams keep their position
 * between 0 and the size, so a read near the end comes back short instead of failing. ReadBuffer
 * turns such a short read into an exception, while ReadRest accepts it.
 */
#include "datamodel/data_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "foundation/format.h"
#include "datamodel/component_texts.h"

namespace tavrilon {

const std::string TDataStream::empty_;

void TDataStream::ReadBuffer(uint8_t* dst, size_t n) {
  if (Read(dst, n) != n) throw EReadError("Stream read error");
}

Bytes TDataStream::ReadRest() {
  Bytes out(static_cast<size_t>(std::max<int64_t>(0, Remaining())));
  // A file can deliver fewer bytes than its size promised, so the result shrinks to what Read
  // returned.
  out.resize(Read(out.data(), out.size()));
  return out;
}

void TMemoryStream::Seek(int64_t pos) { pos_ = std::clamp<int64_t>(pos, 0, Size()); }

size_t TMemoryStream::Read(uint8_t* dst, size_t n) {
  size_t avail = static_cast<size_t>(Size() - pos_);
  n = std::min(n, avail);
  if (n) std::memcpy(dst, bytes_.data() + pos_, n);
  pos_ += static_cast<int64_t>(n);
  return n;
}

TFileStream::TFileStream(const std::string& fileName) : fileName_(fileName) {
  file_ = std::fopen(fileName.c_str(), "rb");
  if (!file_) throw EFileError(Fmt(ComponentText("TFileStream", "Cannot open file \"%s\". %s"), fileName, std::strerror(errno)));
  if (std::fseek(file_, 0, SEEK_END) == 0) {
    long end = std::ftell(file_);
    // ftell answers -1 on failure; the size then stays 0 and every read returns nothing.
    size_ = end > 0 ? end : 0;
  }
  std::fseek(file_, 0, SEEK_SET);
}

TFileStream::~TFileStream() {
  if (file_) std::fclose(file_);
}

void TFileStream::Seek(int64_t pos) {
  pos_ = std::clamp<int64_t>(pos, 0, size_);
  std::fseek(file_, static_cast<long>(pos_), SEEK_SET);
}

size_t TFileStream::Read(uint8_t* dst, size_t n) {
  n = std::min(n, static_cast<size_t>(std::max<int64_t>(0, size_ - pos_)));
  size_t got = n ? std::fread(dst, 1, n, file_) : 0;
  pos_ += static_cast<int64_t>(got);
  return got;
}

}  // namespace tavrilon
