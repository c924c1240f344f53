/*
 * Compresses text with the Brotli and zlib libraries and keeps finished results keyed by document
 * address. Both coders drain their output through a fixed-size piece into a growing string, and
 * CompressText picks between them. Coded looks up or adds an entry under the store's mutex,
 * compresses holding just the entry's lock for that coding, then takes the store's mutex again to
 * publish the bytes, so lookups go on during a long compression.
 */
#include "views/web/content_coding.h"

#include <brotli/encode.h>
#include <zlib.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace tavrilon {

namespace {

constexpr size_t kPiece = 64 * 1024;

std::string Brotli(std::string_view bytes, int quality) {
  std::unique_ptr<BrotliEncoderState, decltype(&BrotliEncoderDestroyInstance)> state(
      BrotliEncoderCreateInstance(nullptr, nullptr, nullptr), &BrotliEncoderDestroyInstance);
  if (!state) throw std::runtime_error("Brotli coder not made");
  BrotliEncoderSetParameter(state.get(), BROTLI_PARAM_QUALITY, uint32_t(quality));
  BrotliEncoderSetParameter(state.get(), BROTLI_PARAM_LGWIN, BROTLI_DEFAULT_WINDOW);
  BrotliEncoderSetParameter(state.get(), BROTLI_PARAM_MODE, BROTLI_MODE_TEXT);
  // Only a hint to the encoder; the cap keeps the size within the parameter's 32 bits.
  BrotliEncoderSetParameter(state.get(), BROTLI_PARAM_SIZE_HINT,
                            uint32_t(std::min<size_t>(bytes.size(), size_t(1) << 30)));
  std::string out;
  std::string piece(kPiece, '\0');
  size_t availableIn = bytes.size();
  const uint8_t* nextIn = reinterpret_cast<const uint8_t*>(bytes.data());
  // FINISH is passed from the first call because the whole input is at hand. Each round empties
  // one piece of output, and the encoder reports finished once nothing is pending, which also ends
  // an empty text properly.
  for (;;) {
    size_t availableOut = piece.size();
    uint8_t* nextOut = reinterpret_cast<uint8_t*>(piece.data());
    if (!BrotliEncoderCompressStream(state.get(), BROTLI_OPERATION_FINISH, &availableIn, &nextIn, &availableOut,
                                     &nextOut, nullptr))
      throw std::runtime_error("Brotli coder failed");
    out.append(piece.data(), piece.size() - availableOut);
    if (BrotliEncoderIsFinished(state.get())) return out;
  }
}

std::string Gzip(std::string_view bytes, int level) {
  z_stream z{};
  // 15 is the largest window; adding 16 makes zlib write a gzip header and trailer instead of its
  // own.
  if (deflateInit2(&z, level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("gzip coder not made");
  std::string out;
  std::string piece(kPiece, '\0');
  int result = Z_OK;
  // zlib counts in 32 bits: the input goes in pieces.
  while (result != Z_STREAM_END) {
    // Refilled only once zlib has used up the last piece. A text of 2.5 GiB goes in as 1, 1 and
    // 0.5 GiB; the third leaves `bytes` empty, which switches deflate to Z_FINISH from then on.
    if (z.avail_in == 0 && !bytes.empty()) {
      const size_t n = std::min<size_t>(bytes.size(), size_t(1) << 30);
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
      z.avail_in = uInt(n);
      bytes.remove_prefix(n);
    }
    z.next_out = reinterpret_cast<Bytef*>(piece.data());
    z.avail_out = uInt(piece.size());
    result = deflate(&z, bytes.empty() ? Z_FINISH : Z_NO_FLUSH);
    // Z_BUF_ERROR only means that this call could make no progress, so the loop goes on with a
    // fresh output piece.
    if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) {
      deflateEnd(&z);
      throw std::runtime_error("gzip coder failed");
    }
    out.append(piece.data(), piece.size() - z.avail_out);
  }
  deflateEnd(&z);
  return out;
}

// Index into an entry's `making` and `coded`. Identity would share gzip's slot, so Coded returns
// before asking for it.
int Slot(TContentCoding coding) { return coding == TContentCoding::kBrotli ? 1 : 0; }

}  // namespace

std::string CompressText(std::string_view bytes, TContentCoding coding) {
  const TCodingSettings settings = CodingSettingsFor(bytes.size());
  switch (coding) {
    case TContentCoding::kBrotli:
      return Brotli(bytes, settings.brotliQuality);
    case TContentCoding::kGzip:
      return Gzip(bytes, settings.gzipLevel);
    case TContentCoding::kIdentity:
      break;
  }
  return std::string(bytes);
}

std::string TCodingStore::CompressOnce(std::string_view bytes, TContentCoding coding) {
  ++compressions_;
  return CompressText(bytes, coding);
}

std::shared_ptr<const std::string> TCodingStore::Coded(const std::shared_ptr<const std::string>& document,
                                                       TContentCoding coding, const void* owner) {
  if (!document || coding == TContentCoding::kIdentity) return document;
  const int slot = Slot(coding);
  std::shared_ptr<TEntry> entry;
  {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(document.get());
    // An address can be reused after its document is freed, so the weak pointer must still lead to
    // this very document.
    if (it == entries_.end() || it->second->document.lock() != document) {
      // Entries of documents gone (withdrawn recordings) go with a new one.
      std::erase_if(entries_, [](const auto& e) { return e.second->document.expired(); });
      auto made = std::make_shared<TEntry>();
      made->document = document;
      made->owner = owner;
      it = entries_.insert_or_assign(document.get(), std::move(made)).first;
    }
    // The shared copy keeps the entry and its mutexes alive if Forget or Clear drops it during the
    // compression; the caller still gets its bytes.
    entry = it->second;
    if (entry->coded[slot]) return entry->coded[slot];
  }
  // Declared after `entry`, so it unlocks before the entry can be destroyed. If the coder throws,
  // the slot stays empty and a later request tries again.
  std::unique_lock making(entry->making[slot], std::try_to_lock);
  if (!making.owns_lock()) return nullptr;
  {
    std::lock_guard lock(mutex_);
    if (entry->coded[slot]) return entry->coded[slot];  // made meanwhile
  }
  ++compressions_;
  auto coded = std::make_shared<const std::string>(CompressText(*document, coding));
  std::lock_guard lock(mutex_);
  entry->coded[slot] = coded;
  return coded;
}

void TCodingStore::Forget(const void* owner) {
  // The bytes are freed outside the lock.
  std::vector<std::shared_ptr<TEntry>> gone;
  // Declared after `gone`, so it is released before the entries are destroyed.
  std::lock_guard lock(mutex_);
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second->owner == owner || it->second->document.expired()) {
      gone.push_back(std::move(it->second));
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

void TCodingStore::Clear() {
  decltype(entries_) gone;
  std::lock_guard lock(mutex_);
  gone.swap(entries_);
}

// Counts both codings, including those of expired documents not yet dropped.
size_t TCodingStore::KeptBytes() const {
  std::lock_guard lock(mutex_);
  size_t bytes = 0;
  for (const auto& [address, entry] : entries_)
    for (const auto& coded : entry->coded)
      if (coded) bytes += coded->size();
  return bytes;
}

}  // namespace tavrilon
