#include "comm/dhc_coder.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavrilon {
namespace {

// The first index from `from` on whose weight is at least `weight`.  Runs of
// lighter nodes are mostly short: a plain scan, sixteen weights at a time,
// which the padding behind the root stops at the latest.
inline int FirstHeavier(const int32_t* w, int from, int32_t weight) {
#if defined(__SSE2__)
  const __m128i limit = _mm_set1_epi32(weight);
  auto lighter4 = [&](int at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + at));
    return unsigned(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmplt_epi32(v, limit))));
  };
  for (;; from += 16) {
    const unsigned lighter = lighter4(from) | lighter4(from + 4) << 4 | lighter4(from + 8) << 8 |
                             lighter4(from + 12) << 12;
    if (lighter != 0xFFFF) return from + std::countr_one(lighter);
  }
#else
  while (w[from] < weight) ++from;
  return from;
#endif
}

}  // namespace

TVE_DHC_Coder::TVE_DHC_Coder(int size) : size_(size > 1 ? size : 2) {
  const size_t nodes = size_t(2 * size_);
  up_.resize(nodes);
  down_.resize(nodes);
  weight_.resize(nodes + kPadding, std::numeric_limits<int32_t>::max());
  symbol_.resize(nodes);
  map_.resize(size_t(size_));
  path_.resize(nodes);
  unseen_.resize(size_t(size_ + 63) / 64);
  unseenCount_.resize(unseen_.size());
  Initialize();
}

void TVE_DHC_Coder::Initialize() {
  esc_ = root_ = 2 * size_ - 1;
  for (auto* v : {&up_, &down_, &symbol_, &map_}) std::fill(v->begin(), v->end(), 0);
  std::fill(weight_.begin(), weight_.begin() + 2 * size_, 0);
  std::fill(unseen_.begin(), unseen_.end(), ~uint64_t(0));
  if (size_ % 64) unseen_.back() = (uint64_t(1) << (size_ % 64)) - 1;
  std::fill(unseenCount_.begin(), unseenCount_.end(), 64);
  if (size_ % 64) unseenCount_.back() = size_ % 64;
}

int TVE_DHC_Coder::UnseenWithRank(int rank) const {
  for (size_t i = 0; i < unseen_.size(); ++i) {
    if (rank >= unseenCount_[i]) {
      rank -= unseenCount_[i];
      continue;
    }
    uint64_t w = unseen_[i];
    int base = int(i * 64);
    for (int n; rank >= (n = std::popcount(w & 0xFF)); w >>= 8, base += 8) rank -= n;
    for (; rank > 0; --rank) w &= w - 1;  // drops the lowest set bits
    return base + std::countr_zero(w);
  }
  return -1;
}

// The new symbol becomes the right child of the former escape position and
// the new escape node its left child.
void TVE_DHC_Coder::SplitEscape(int symbol) {
  int pair = esc_;
  int leaf;
  --esc_;
  if (esc_ != 0) {
    leaf = esc_;
    down_[size_t(pair)] = leaf;
    weight_[size_t(pair)] = 1;
    up_[size_t(leaf)] = pair;
    --esc_;
  } else {
    // The last symbol of the alphabet takes the escape's place.
    pair = 0;
    leaf = 1;
  }
  symbol_[size_t(leaf)] = symbol;
  weight_[size_t(leaf)] = 0;
  down_[size_t(leaf)] = 0;
  map_[size_t(symbol)] = leaf;
  unseen_[size_t(symbol) >> 6] &= ~(uint64_t(1) << (symbol & 63));
  --unseenCount_[size_t(symbol) >> 6];
  weight_[size_t(esc_)] = 0;
  down_[size_t(esc_)] = 0;
  up_[size_t(esc_)] = pair;
}

// Both slides are entered only when the node at n + 1 is lighter.

// An inner node passes the run of lighter nodes above it and changes places
// with the last of them.
inline void TVE_DHC_Coder::Slide(int n) {
  int32_t* const down = down_.data();
  int32_t* const weight = weight_.data();
  int32_t* const symbol = symbol_.data();
  int32_t* const up = up_.data();
  const int t = FirstHeavier(weight, n + 2, weight[n]) - 1;
  const int32_t d = down[n], w = weight[n], s = symbol[n];
  down[n] = down[t];
  weight[n] = weight[t];
  symbol[n] = symbol[t];
  Attach(n);
  down[t] = d;
  weight[t] = w;
  symbol[t] = s;
  up[d] = t;
  up[d - 1] = t;
}

// The leaf's weight goes up, moved first to the top of its weight class;
// then each node on the way to the root, after passing the lighter nodes
// above it.  Only the first node is a leaf: the rest are parents.
void TVE_DHC_Coder::Increment(int leaf) {
  int32_t* const weight = weight_.data();
  const int32_t* const up = up_.data();
  int n = leaf;
  if (up[n] == n + 1) {
    weight[n] += 2;
  } else {
    if (weight[n + 1] == weight[n]) {
      const int lead = FirstHeavier(weight, n + 2, weight[n] + 1) - 1;
      int32_t* const symbol = symbol_.data();
      int32_t* const map = map_.data();
      std::swap(symbol[n], symbol[lead]);
      map[symbol[n]] = n;
      map[symbol[lead]] = lead;
      n = lead;
    }
    if ((weight[n] += 2) > weight[n + 1]) n = SlideLeaf(n);
  }
  for (n = up[n];;) {
    const int32_t w = weight[n] += 2;
    const int parent = up[n];
    if (parent == 0) break;
    if (w > weight[n + 1]) Slide(n);
    n = parent;
  }
}

// A leaf passes the lighter nodes above it one at a time, which moves each
// of them down by one position.
int TVE_DHC_Coder::SlideLeaf(int n) {
  int32_t* const down = down_.data();
  int32_t* const weight = weight_.data();
  int32_t* const symbol = symbol_.data();
  const int32_t w = weight[n];
  const int32_t s = symbol[n];
  const int t = FirstHeavier(weight, n + 2, w) - 1;
  int32_t* const up = up_.data();
  int32_t* const map = map_.data();
  for (int p = n; p < t; ++p) {
    const int32_t d = down[p] = down[p + 1];
    weight[p] = weight[p + 1];
    symbol[p] = symbol[p + 1];
    if (d != 0) {
      up[d] = p;
      up[d - 1] = p;
    } else {
      map[symbol[p]] = p;
    }
  }
  down[t] = 0;
  weight[t] = w;
  symbol[t] = s;
  map[s] = t;
  return t;
}

}  // namespace tavrilon
