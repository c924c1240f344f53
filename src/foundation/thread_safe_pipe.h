// Two byte buffers between a device-side thread and its users, each guarded by
// its own lock taken with a time limit: a read gives up after 100 ms and returns
// nothing; a write waits up to 1000 ms and reports whether its data went in.
#pragma once

#include <bitset>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "foundation/bytes.h"
#include "foundation/timed_mutex.h"

namespace tavrilon {

using ByteSet = std::bitset<256>;

inline ByteSet MakeByteSet(std::initializer_list<uint8_t> bytes) {
  ByteSet s;
  for (auto b : bytes) s.set(b);
  return s;
}

class TVEThreadSafePipe {
 public:
  static constexpr std::chrono::milliseconds kReadLockTimeout{100};
  static constexpr std::chrono::milliseconds kWriteLockTimeout{1000};

  void ClearBuffers();

  // Consumer side: takes received bytes; writes bytes to be sent.
  Bytes SinkRead(size_t maxBytes = 0) { return rx_.Read(maxBytes, nullptr); }
  Bytes SinkRead(const ByteSet& upToDelim, size_t maxBytes) { return rx_.Read(maxBytes, &upToDelim); }
  std::string SinkReadString(size_t maxBytes = 0) { return AsText(SinkRead(maxBytes)); }
  std::string SinkReadString(const ByteSet& upToDelim, size_t maxBytes) {
    return AsText(SinkRead(upToDelim, maxBytes));
  }
  [[nodiscard]] bool SinkWrite(ByteSpan data) { return tx_.Write(data); }
  [[nodiscard]] bool SinkWriteString(std::string_view data) { return tx_.Write(AsBytes(data)); }

  // Device side: takes bytes to send; appends received bytes.
  Bytes SourceRead(size_t maxBytes = 0) { return tx_.Read(maxBytes, nullptr); }
  Bytes SourceRead(const ByteSet& upToDelim, size_t maxBytes) { return tx_.Read(maxBytes, &upToDelim); }
  std::string SourceReadString(size_t maxBytes = 0) { return AsText(SourceRead(maxBytes)); }
  [[nodiscard]] bool SourceWrite(ByteSpan data) { return rx_.Write(data); }
  [[nodiscard]] bool SourceWriteString(std::string_view data) { return rx_.Write(AsBytes(data)); }

  size_t RxPending() { return rx_.Pending(); }
  size_t TxPending() { return tx_.Pending(); }

  // ASCII text of bytes: a byte of 128 or more reads as "?".
  static std::string AsText(const Bytes& b);
  // ASCII bytes of text: a character outside ASCII is written as "?".
  static Bytes AsBytes(std::string_view s);

 private:
  friend class PipeTestAccess;

  struct Buffer {
    Bytes Read(size_t maxBytes, const ByteSet* delims);
    bool Write(ByteSpan data);
    void Clear();
    size_t Pending();

    TimedMutex mutex_;
    Bytes data_;
    size_t pos_ = 0;
  };

  Buffer rx_;
  Buffer tx_;
};

}  // namespace tavrilon
