#include "comm/dhc_coder.h"

#include <algorithm>
#include <bit>
#include <utility>


namespace tavrilon {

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
  lighter_.assign(64, 2 * size_);
  Initialize();
}

void TVE_DHC_Coder::Initialize() {
  // All nodes weigh 0 again; only the counts up to the former root's
  // weight + 2 were in use.
  const size_t used = std::min(lighter_.size(), size_t(weight_[size_t(root_)]) + 3);
  std::fill(lighter_.begin(), lighter_.begin() + long(used), 2 * size_);
  lighter_[0] = 0;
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
    // The set bits of each byte, side by side (std::popcount is a library
    // call in a build for processors without a population count instruction).
    uint64_t counts = w - ((w >> 1) & 0x5555555555555555);
    counts = (counts & 0x3333333333333333) + ((counts >> 2) & 0x3333333333333333);
    counts = (counts + (counts >> 4)) & 0x0F0F0F0F0F0F0F0F;
    for (int n; rank >= (n = int(counts & 0xFF)); counts >>= 8, w >>= 8, base += 8) rank -= n;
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
    --lighter_[1];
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

// Each step of an update raises one node from weight w to w + 2 and leaves
// the weights rising with the position: one node fewer is lighter than w + 1
// and than w + 2.

// An inner node changes places with the last node `t` of the run of lighter
// nodes above it.
inline void TVE_DHC_Coder::Slide(int64_t n, int64_t t) {
  int32_t* const down = down_.data();
  int32_t* const weight = weight_.data();
  int32_t* const symbol = symbol_.data();
  int32_t* const up = up_.data();
  const int32_t d = down[n], w = weight[n];
  down[n] = down[t];
  weight[n] = weight[t];
  symbol[n] = symbol[t];
  Attach(n);
  down[t] = d;
  weight[t] = w;
  up[d] = int32_t(t);
  up[d - 1] = int32_t(t);
}

// The leaf's weight goes up, moved first to the top of its weight class and
// past the inner nodes of the next weight above it; then each node on the
// way to the root, after passing the lighter nodes above it.  Only the first
// node is a leaf: the rest are parents.
void TVE_DHC_Coder::Increment(int leaf) {
  int32_t* const weight = weight_.data();
  int32_t* const lighter = lighter_.data();
  int32_t* const up = up_.data();
  int64_t n = leaf;
  uint32_t w = uint32_t(weight[n]);
  if (up[n] != n + 1) {
    // The last leaf of weight w takes this leaf's place (itself, if it is
    // the last), and the inner nodes of weight w + 1 move down by one.
    int32_t* const down = down_.data();
    int32_t* const symbol = symbol_.data();
    int32_t* const map = map_.data();
    const int64_t lead = lighter[w + 1] - 1;
    const int64_t t = lighter[w + 2] - 1;
    const int32_t s = symbol[n];
    const int32_t other = symbol[n] = symbol[lead];
    map[other] = int32_t(n);
    for (int64_t p = lead; p < t; ++p) {
      const int32_t d = down[p] = down[p + 1];
      up[d] = int32_t(p);
      up[d - 1] = int32_t(p);
    }
    weight[lead] = weight[t];
    down[t] = 0;
    symbol[t] = s;
    map[s] = int32_t(t);
    n = t;
  }
  Raise(n, w);
  Climb(up[n], [](int64_t) {});
}

uint64_t TVE_DHC_Coder::IncrementInPlace(int leaf, int& length) {
  int64_t n = leaf;
  Raise(n, uint32_t(weight_.data()[n]));
  uint64_t code = uint64_t(n & 1);
  int depth = 0;
  int* const path = path_.data();
  path[0] = int(n & 1);
  Climb(up_.data()[n], [&](int64_t node) {
    code = code << 1 | uint64_t(node & 1);
    path[++depth] = int(node & 1);
  });
  length = depth + 1;
  return code;
}

}  // namespace tavrilon
