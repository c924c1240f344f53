#include "comm/dhc_coder.h"

#include <algorithm>
#include <utility>

namespace tavrilon {

const uint8_t TVE_DHC_Coder::kBitsSet[256] = {
#define TAVRILON_B2(n) n, n + 1, n + 1, n + 2
#define TAVRILON_B4(n) TAVRILON_B2(n), TAVRILON_B2(n + 1), TAVRILON_B2(n + 1), TAVRILON_B2(n + 2)
#define TAVRILON_B6(n) TAVRILON_B4(n), TAVRILON_B4(n + 1), TAVRILON_B4(n + 1), TAVRILON_B4(n + 2)
    TAVRILON_B6(0), TAVRILON_B6(1), TAVRILON_B6(1), TAVRILON_B6(2)
#undef TAVRILON_B6
#undef TAVRILON_B4
#undef TAVRILON_B2
};

TVE_DHC_Coder::TVE_DHC_Coder(int size) : size_(size > 1 ? size : 2) {
  const size_t nodes = size_t(2 * size_);
  up_.resize(nodes);
  down_.resize(nodes);
  weight_.resize(nodes);
  symbol_.resize(nodes);
  map_.resize(size_t(size_));
  path_.resize(nodes);
  unseen_.resize(size_t(size_ + 63) / 64);
  unseenCount_.resize(unseen_.size());
  Initialize();
}

void TVE_DHC_Coder::Initialize() {
  esc_ = root_ = 2 * size_ - 1;
  for (auto* v : {&up_, &down_, &weight_, &symbol_, &map_}) std::fill(v->begin(), v->end(), 0);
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
    for (int n; rank >= (n = kBitsSet[w & 0xFF]); w >>= 8, base += 8) rank -= n;
    for (;; w >>= 1, ++base)
      if ((w & 1) && rank-- == 0) return base;
  }
  return -1;
}

// Weights never decrease with the index from the escape node to the root, so
// the end of a run of lighter nodes is found by search: steps of growing
// size (runs are mostly short), then halving the last step.
int TVE_DHC_Coder::FirstHeavier(int from, int weight) const {
  const int end = 2 * size_;
  const int32_t* w = weight_.data();
  if (from >= end || w[from] >= weight) return from;
  int lo = from + 1;  // everything below lo is lighter
  int step = 1;
  int hi = lo;
  while (hi < end && w[hi] < weight) {
    lo = hi + 1;
    step *= 2;
    hi = lo + step - 1 < end ? lo + step - 1 : end;
  }
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (w[mid] < weight)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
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

void TVE_DHC_Coder::Increment(int leaf) {
  const int last = 2 * size_ - 1;
  int32_t* weight = weight_.data();
  const int32_t* up = up_.data();
  int n = leaf;
  if (up[n] == n + 1) {
    weight[n] += 2;
    n = up[n];
  } else {
    // Move the symbol to the leader of its weight class.
    int lead = n;
    if (n < last && weight[n + 1] == weight[n]) lead = FirstHeavier(n + 2, weight[n] + 1) - 1;
    if (lead != n) {
      int32_t* symbol = symbol_.data();
      std::swap(symbol[n], symbol[lead]);
      map_[size_t(symbol[n])] = n;
      map_[size_t(symbol[lead])] = lead;
      n = lead;
    }
  }
  for (;;) {
    const int w = weight[n] += 2;
    const int parent = up[n];
    if (parent == 0) break;
    // n is below the root, so n + 1 exists.  A slide keeps the kind of node.
    if (w & 1) {
      if (w > weight[n + 1]) Slide(n);
      n = parent;
    } else {
      if (w > weight[n + 1]) n = SlideLeaf(n);
      n = up[n];
    }
  }
}

// Both slides are entered only when the node at n + 1 is lighter.

// An inner node passes the run of lighter nodes above it and changes places
// with the last of them.
int TVE_DHC_Coder::Slide(int n) {
  int32_t* down = down_.data();
  int32_t* weight = weight_.data();
  int32_t* symbol = symbol_.data();
  const int t = FirstHeavier(n + 2, weight[n]) - 1;
  std::swap(down[n], down[t]);
  std::swap(weight[n], weight[t]);
  std::swap(symbol[n], symbol[t]);
  Attach(n);
  Attach(t);
  return t;
}

// A leaf passes the lighter nodes above it one at a time, which moves each
// of them down by one position.
int TVE_DHC_Coder::SlideLeaf(int n) {
  int32_t* down = down_.data();
  int32_t* weight = weight_.data();
  int32_t* symbol = symbol_.data();
  const int32_t w = weight[n];
  const int32_t s = symbol[n];
  const int t = FirstHeavier(n + 2, w) - 1;
  for (int p = n; p < t; ++p) {
    down[p] = down[p + 1];
    weight[p] = weight[p + 1];
    symbol[p] = symbol[p + 1];
    Attach(p);
  }
  down[t] = 0;
  weight[t] = w;
  symbol[t] = s;
  map_[size_t(s)] = t;
  return t;
}

}  // namespace tavrilon
