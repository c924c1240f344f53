// An append-mostly sequence stored in fixed-size chunks: growing it never copies
// what is already stored, so a data set of millions of items does not need twice
// its size while it grows.  Chunks of plain records are left uninitialised, so a
// large chunk costs memory only as far as it is filled; chunks of 2 MiB and more
// are aligned for huge pages, which cuts the page faults of a big recording.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include <sys/mman.h>

namespace tavrilon {

// `ChunkItems` elements per chunk.
template <typename T, size_t ChunkItems>
class ChunkStore {
 public:
  static constexpr size_t kChunk = ChunkItems;

  ChunkStore() = default;
  ChunkStore(const ChunkStore&) = delete;
  ChunkStore& operator=(const ChunkStore&) = delete;
  ~ChunkStore() { clear(); }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  T& operator[](size_t i) { return chunks_[i / kChunk][i % kChunk]; }
  const T& operator[](size_t i) const { return chunks_[i / kChunk][i % kChunk]; }

  T& push_back(T v) {
    if (tail_ == tailEnd_) MakeRoom();
    T& slot = *tail_++;
    slot = std::move(v);
    ++size_;
    return slot;
  }

  // A new last element to be filled in place (a plain record is left
  // uninitialised).
  T& emplace_back() {
    if (tail_ == tailEnd_) MakeRoom();
    ++size_;
    return *tail_++;
  }

  void pop_back() {
    --size_;
    (*this)[size_] = T();
    SetTail();
  }

  void clear() {
    for (T* c : chunks_) FreeChunk(c);
    chunks_.clear();
    size_ = 0;
    firstCapacity_ = 0;
    SetTail();
  }

  // Moves the element at `from` to `to`, shifting those in between.
  void move(size_t from, size_t to) {
    if (from == to) return;
    T v = std::move((*this)[from]);
    if (from < to)
      for (size_t i = from; i < to; ++i) (*this)[i] = std::move((*this)[i + 1]);
    else
      for (size_t i = from; i > to; --i) (*this)[i] = std::move((*this)[i - 1]);
    (*this)[to] = std::move(v);
  }

  // Bytes of the chunks in use (a partly filled last chunk counts as filled).
  size_t MemoryBytes() const { return size_ * sizeof(T); }

 private:
  static constexpr bool kPlain = std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>;
  static constexpr size_t kBytes = kChunk * sizeof(T);
  static constexpr size_t kHugePage = size_t{2} << 20;

  // Room for the next element: a grown first chunk or a further chunk.
  void MakeRoom() {
    if constexpr (kPlain) {
      // The first chunk grows by doubling, so a small set stays small.
      if (size_ < kChunk && size_ == firstCapacity_) GrowFirstChunk();
    }
    if (size_ / kChunk == chunks_.size()) chunks_.push_back(NewChunk());
    SetTail();
  }
  // The slot of element size_ and the end of its chunk (none when the chunk
  // is still to be made).
  void SetTail() {
    const size_t c = size_ / kChunk;
    if (c >= chunks_.size()) {
      tail_ = tailEnd_ = nullptr;
      return;
    }
    tail_ = chunks_[c] + size_ % kChunk;
    tailEnd_ = chunks_[c] + (kPlain && c == 0 ? firstCapacity_ : kChunk);
  }

  static T* NewChunk() {
    if constexpr (kPlain) {
      size_t align = kBytes >= kHugePage ? kHugePage : alignof(std::max_align_t);
      size_t bytes = (kBytes + align - 1) / align * align;
      void* p = std::aligned_alloc(align, bytes);
      if (!p) throw std::bad_alloc();
      if (align == kHugePage) madvise(p, bytes, MADV_HUGEPAGE);
      return static_cast<T*>(p);
    } else {
      return new T[kChunk];
    }
  }
  void GrowFirstChunk() {
    size_t cap = firstCapacity_ ? firstCapacity_ * 2 : 64;
    if (cap * sizeof(T) >= kHugePage / 2 || cap >= kChunk) {
      cap = kChunk;
      T* full = NewChunk();
      if (size_) std::memcpy(static_cast<void*>(full), chunks_[0], size_ * sizeof(T));
      if (chunks_.empty()) chunks_.push_back(full);
      else {
        FreeChunk(chunks_[0]);
        chunks_[0] = full;
      }
    } else {
      void* p = std::realloc(chunks_.empty() ? nullptr : chunks_[0], cap * sizeof(T));
      if (!p) throw std::bad_alloc();
      if (chunks_.empty()) chunks_.push_back(static_cast<T*>(p));
      else chunks_[0] = static_cast<T*>(p);
    }
    firstCapacity_ = cap;
  }

  static void FreeChunk(T* p) {
    if constexpr (kPlain)
      std::free(p);
    else
      delete[] p;
  }

  std::vector<T*> chunks_;
  T* tail_ = nullptr;  // where the next element goes
  T* tailEnd_ = nullptr;
  size_t size_ = 0;
  size_t firstCapacity_ = 0;  // plain types: elements the first chunk holds
};

// 2^ChunkBits elements per chunk.
template <typename T, unsigned ChunkBits = 14>
using ChunkedVector = ChunkStore<T, (size_t{1} << ChunkBits)>;

// As many elements per chunk as fill `MiB` mebibytes (a multiple of the huge-page size).
template <typename T, size_t MiB = 4>
using LargeChunkedVector = ChunkStore<T, (MiB << 20) / sizeof(T)>;

}  // namespace tavrilon
