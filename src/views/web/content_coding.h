// The content codings of the local web server's answers: texts compressed in
// gzip or Brotli at settings chosen for speed, and a store that compresses a
// document kept by its reader once per coding and keeps the bytes.
//
// A browser asks for every document in Brotli, and for the same documents on
// every load; the HTTP library would compress each answer anew at Brotli's
// slowest setting, seconds per page.  A document kept by its reader (the
// stored front-end, a recording's documents) is compressed at its first
// request in a coding, and every later request, HEAD or GET, is sent the
// kept bytes.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "views/web/web_request.h"

namespace tavrilon {

// The settings of a compression, by the size of the text.  Texts of the
// front-end's size (its largest script is 0.9 MiB) at Brotli quality 5 and
// gzip level 6: a few tens of milliseconds each, near the best sizes of text.
// Larger texts (a recording's sensor table, tens of MB) at settings chosen
// for speed: Brotli quality 3 and gzip level 1 take a 28 MB table in about
// 150 ms (quality 4 in 250 ms, 5 in 450 ms, gzip 6 in 800 ms), its bytes cut
// to an eighth and a sixth.
struct TCodingSettings {
  int brotliQuality;
  int gzipLevel;
};
constexpr size_t kLargeText = 1u << 20;
constexpr TCodingSettings kSmallTextCoding{5, 6};
constexpr TCodingSettings kLargeTextCoding{3, 1};
inline TCodingSettings CodingSettingsFor(size_t size) {
  return size > kLargeText ? kLargeTextCoding : kSmallTextCoding;
}

// `bytes` in `coding` (identity: as they are), at the settings for their
// size.  Throws std::runtime_error when the coder fails (out of memory).
std::string CompressText(std::string_view bytes, TContentCoding coding);

// Compressed forms of documents that readers keep (shared and never changed),
// each made once per coding while its document lives and its owner (the
// registration whose reader gave it) is not withdrawn.
class TCodingStore {
 public:
  // `document` in `coding` (not identity): the kept bytes, or made now and
  // kept for `owner` (null: the server's own).  nullptr while another
  // request is making them: that request's answer is sent in the document's
  // own bytes meanwhile, so that no worker waits for another's compression.
  std::shared_ptr<const std::string> Coded(const std::shared_ptr<const std::string>& document,
                                           TContentCoding coding, const void* owner = nullptr);
  // A text made for one answer only, in `coding`; counted.
  std::string CompressOnce(std::string_view bytes, TContentCoding coding);
  // Lets go of the compressed forms of the documents `owner` gave (it is
  // withdrawn) and of every document gone.  An answer being sent keeps its
  // bytes until it is sent.
  void Forget(const void* owner);
  // Lets go of every compressed form (the server stops).
  void Clear();
  // How many compressions have been made.
  uint64_t Compressions() const { return compressions_.load(); }
  // The bytes of the compressed forms kept.
  size_t KeptBytes() const;

 private:
  struct TEntry {
    std::weak_ptr<const std::string> document;
    const void* owner = nullptr;
    std::mutex making[2];                        // per coding: held while it is being made
    std::shared_ptr<const std::string> coded[2];  // under the store's mutex
  };

  mutable std::mutex mutex_;
  // By the document's address; an entry whose document is gone is dropped
  // (a new document at that address is another one).
  std::unordered_map<const std::string*, std::shared_ptr<TEntry>> entries_;
  std::atomic<uint64_t> compressions_{0};
};

}  // namespace tavrilon
