/*
 * Implements the pipe's byte queues, each a vector plus a read offset. Write appends at the end,
 * Read copies from the offset and moves it on, and the consumed front is dropped later, so small
 * reads need not shift the rest each time.
 */
#include "foundation/thread_safe_pipe.h"

#include "foundation/util.h"

namespace tavrilon {

Bytes TVEThreadSafePipe::Buffer::Read(size_t maxBytes, const ByteSet* delims) {
  std::unique_lock<TimedMutex> lock(mutex_, std::defer_lock);
  if (!lock.try_lock_for(kReadLockTimeout)) return {};
  size_t avail = data_.size() - pos_;
  if (avail == 0) return {};
  size_t count = (maxBytes == 0 || maxBytes > avail) ? avail : maxBytes;
  if (delims && delims->any()) {
    // The search stays within count and the delimiter is included: from "AB\nCD" with "\n" as
    // delimiter a read gives "AB\n", but with maxBytes 2 it gives "AB", since a missing delimiter
    // does not hold the data back.
    for (size_t i = 0; i < count; ++i) {
      if (delims->test(data_[pos_ + i])) {
        count = i + 1;
        break;
      }
    }
  }
  Bytes out(data_.begin() + static_cast<long>(pos_), data_.begin() + static_cast<long>(pos_ + count));
  pos_ += count;
  if (pos_ >= data_.size()) {
    // Swapping with an empty vector gives the memory back, which clear() would keep.
    Bytes().swap(data_);
    pos_ = 0;
  } else if (pos_ > 65536 && pos_ * 2 > data_.size()) {
    // Keep a long-lived buffer from growing without bound.
    data_.erase(data_.begin(), data_.begin() + static_cast<long>(pos_));
    pos_ = 0;
  }
  return out;
}

bool TVEThreadSafePipe::Buffer::Write(ByteSpan data) {
  std::unique_lock<TimedMutex> lock(mutex_, std::defer_lock);
  if (!lock.try_lock_for(kWriteLockTimeout)) return false;
  data_.insert(data_.end(), data.begin(), data.end());
  return true;
}

void TVEThreadSafePipe::Buffer::Clear() {
  std::lock_guard<TimedMutex> lock(mutex_);
  Bytes().swap(data_);
  pos_ = 0;
}

size_t TVEThreadSafePipe::Buffer::Pending() {
  std::lock_guard<TimedMutex> lock(mutex_);
  return data_.size() - pos_;
}

void TVEThreadSafePipe::ClearBuffers() {
  rx_.Clear();
  tx_.Clear();
}

std::string TVEThreadSafePipe::AsText(const Bytes& b) {
  std::string s;
  s.reserve(b.size());
  for (uint8_t c : b) s += c < 0x80 ? static_cast<char>(c) : '?';
  return s;
}

Bytes TVEThreadSafePipe::AsBytes(std::string_view s) { return ToBytes(AsciiOnly(s)); }

}  // namespace tavrilon
