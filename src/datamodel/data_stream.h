// Byte streams the data parser reads from: a memory stream over bytes (what the
// fuzz target and most tests use) and a read-only file stream.  A stream that
// came from a file knows its file name; the parser treats it as a file stream.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "foundation/bytes.h"
#include "foundation/exceptions.h"

namespace tavrilon {

class TDataStream {
 public:
  virtual ~TDataStream() = default;
  virtual int64_t Size() const = 0;
  virtual int64_t Position() const = 0;
  // Moves to `pos`, clamped to [0, Size()].
  virtual void Seek(int64_t pos) = 0;
  // Reads up to `n` bytes; returns how many were read.
  virtual size_t Read(uint8_t* dst, size_t n) = 0;
  // The name the file was opened with; empty for a stream that is not a file.
  virtual const std::string& FileName() const { return empty_; }

  bool IsFileStream() const { return !FileName().empty(); }
  int64_t Remaining() const { return Size() - Position(); }
  // Reads exactly `n` bytes or raises EReadError "Stream read error".
  void ReadBuffer(uint8_t* dst, size_t n);
  // All bytes from the position to the end.
  Bytes ReadRest();

 private:
  static const std::string empty_;
};

// A stream over bytes it does not own (the bytes must outlive the stream), or
// over its own copy.
class TMemoryStream : public TDataStream {
 public:
  explicit TMemoryStream(ByteSpan bytes) : bytes_(bytes) {}
  explicit TMemoryStream(Bytes&& owned) : owned_(std::move(owned)), bytes_(owned_) {}
  TMemoryStream(const TMemoryStream&) = delete;
  TMemoryStream& operator=(const TMemoryStream&) = delete;

  int64_t Size() const override { return static_cast<int64_t>(bytes_.size()); }
  int64_t Position() const override { return pos_; }
  void Seek(int64_t pos) override;
  size_t Read(uint8_t* dst, size_t n) override;

 private:
  Bytes owned_;
  ByteSpan bytes_;
  int64_t pos_ = 0;
};

// A file opened for reading (others may read it too).  Opening fails with
// EFileError "Cannot open file \"%s\". %s".
class TFileStream : public TDataStream {
 public:
  explicit TFileStream(const std::string& fileName);
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  int64_t Size() const override { return size_; }
  int64_t Position() const override { return pos_; }
  void Seek(int64_t pos) override;
  size_t Read(uint8_t* dst, size_t n) override;
  const std::string& FileName() const override { return fileName_; }

 private:
  std::string fileName_;
  std::FILE* file_ = nullptr;
  int64_t size_ = 0;
  int64_t pos_ = 0;
};

}  // namespace tavrilon
