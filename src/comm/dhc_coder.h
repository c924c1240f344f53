// Adaptive Huffman coder (dynamic Huffman in Vitter's style) over an alphabet
// of S symbols, as the logger's firmware runs it behind LZJB.
//
// The tree lives in a table of 2S nodes; the root is the last node.  An inner
// node's children are `down` - 1 (left, odd index, bit 1) and `down` (right,
// even index, bit 0).  Weights are twice the count, plus one for inner nodes.
// Symbols not seen yet are all represented by the escape node; a new symbol is
// sent as the escape's code followed by its rank among the unseen symbols.
#pragma once

#include <bit>
#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/exceptions.h"

namespace tavrilon {

struct TVE_DHC_Node {
  int32_t up;      // parent, 0 for the root
  int32_t down;    // right child of an inner node, 0 for leaves and the escape
  int32_t weight;  // 2 * count, + 1 for inner nodes
  int32_t symbol;  // for leaves
};

class TVE_DHC_Coder {
 public:
  explicit TVE_DHC_Coder(int size);

  void Initialize();

  // Bit sink and source of Encode and Decode; the source answers 0, 1, or -1
  // when no bit is left.
  std::function<void(int bit)> OnWriteBit;
  std::function<int()> OnReadBit;

  void Encode(int symbol) {
    EncodeWith(symbol, [this](uint64_t bits, int count) {
      for (int i = 0; i < count; ++i) OnWriteBit(int(bits >> i) & 1);
    });
  }
  // The next symbol, or -1 when the bits ran out before it was complete.
  int Decode() {
    return DecodeWith([this] { return OnReadBit(); });
  }

  // `writeBits(bits, count)` sends `count` (1..64) bits, bit 0 first.
  template <typename WriteBits>
  void EncodeWith(int symbol, WriteBits&& writeBits);
  template <typename ReadBit>
  int DecodeWith(ReadBit&& readBit);
  // Decode from a reader of a bit buffer: `Window()` holds the next bits,
  // bit 0 first, of which `Count()` are valid; `Skip(n)` takes n of them and
  // `Bit()` the next one (-1 when none is left).
  template <typename Reader>
  int DecodeFrom(Reader& in);

  int Size() const { return size_; }
  int EscapeNode() const { return esc_; }
  int RootNode() const { return root_; }
  TVE_DHC_Node Node(int index) const {
    size_t i = size_t(index);
    return {up_[i], down_[i], weight_[i], symbol_[i]};
  }

 private:
  // Bit length of the rank of a new symbol.
  int IdBits() const {
    const int m = size_ - (root_ - esc_) / 2 - 1;
    return m > 0 ? std::bit_width(unsigned(m)) : 0;
  }
  // Number of unseen symbols below `symbol`; the unseen symbol with `rank`
  // unseen symbols below it (-1: none).
  int UnseenBelow(int symbol) const {
    size_t w = size_t(symbol) >> 6;
    int n = 0;
    for (size_t i = 0; i < w; ++i) n += unseenCount_[i];
    uint64_t below = unseen_[w] & ((uint64_t(1) << (symbol & 63)) - 1);
    return n + std::popcount(below);
  }
  int UnseenWithRank(int rank) const;
  // The symbol of the leaf or escape node that a walk from the root reached.
  template <typename ReadBit>
  int Reached(int node, ReadBit&& readBit);
  void SplitEscape(int symbol);
  void Increment(int leaf);
  // Whether the leaf at `n` keeps its place when its weight goes up: its
  // parent follows it, or it is the last of its weight and no node of the
  // next weight follows it.
  bool StaysInPlace(int n) const {
    const int32_t w = weight_.data()[n];
    return up_.data()[n] == n + 1 ||
           (lighter_.data()[w + 1] == n + 1 && lighter_.data()[w + 2] == n + 1);
  }
  // Increment of a leaf that keeps its place, whose walk to the root also
  // gives the leaf's code: returned as EncodeWith sends it, with its
  // `length`; the bits are in path_ too, the leaf's first.
  uint64_t IncrementInPlace(int leaf, int& length);
  // The weight of the node at `n` goes from `w` to w + 2.
  void Raise(int64_t n, uint32_t w) {
    weight_.data()[n] = int32_t(w + 2);
    int32_t* const from = lighter_.data() + w;
    --from[1];
    --from[2];
  }
  // Raises the weights from the inner node `n` up to the root, each node
  // passing the lighter nodes above it first; `visit(n)` sees each node
  // below the root.
  template <typename Visit>
  void Climb(int64_t n, Visit&& visit) {
    int32_t* const weight = weight_.data();
    int32_t* const lighter = lighter_.data();
    const int32_t* const up = up_.data();
    for (;;) {
      const uint32_t w = uint32_t(weight[n]);
      weight[n] = int32_t(w + 2);
      int32_t* const from = lighter + w;
      --from[1];
      const int32_t t = --from[2];  // the last node lighter than w + 2 was
      const int64_t parent = up[n];
      if (parent == 0) {
        if (w + 5 > lighter_.size()) lighter_.resize(2 * lighter_.size(), 2 * size_);
        return;
      }
      visit(n);
      if (t != int32_t(n)) [[unlikely]] Slide(n, t);
      n = parent;
    }
  }
  // Points the children of the inner node at `pos`, or the map entry of the
  // leaf at `pos`, to `pos`.
  void Attach(int64_t pos) {
    const int32_t d = down_.data()[pos];
    if (d != 0) {
      int32_t* const up = up_.data();
      up[d] = int32_t(pos);
      up[d - 1] = int32_t(pos);
    } else {
      map_.data()[symbol_.data()[pos]] = int32_t(pos);
    }
  }
  void Slide(int64_t n, int64_t t);

  int size_;
  int esc_ = 0;
  int root_ = 0;
  // The node table, one array per field (a node's parent stays with its
  // position when entries move).
  std::vector<int32_t> up_;
  std::vector<int32_t> down_;
  std::vector<int32_t> weight_;
  std::vector<int32_t> symbol_;
  std::vector<int32_t> map_;  // leaf of each symbol, 0 when not seen yet
  // The weights rise with the position, so the number of nodes lighter than
  // w is also the first position of weight w or more: kept for every weight
  // up to the root's + 2, it tells where each run of lighter nodes ends.
  std::vector<int32_t> lighter_;
  std::vector<int> path_;     // scratch of EncodeWith
  std::vector<uint64_t> unseen_;     // bit per symbol not seen yet
  std::vector<int> unseenCount_;     // set bits of each word of unseen_
};

template <typename WriteBits>
void TVE_DHC_Coder::EncodeWith(int symbol, WriteBits&& writeBits) {
  if (symbol < 0 || symbol >= size_) return;
  int node = map_[size_t(symbol)];
  const bool fresh = node == 0;
  if (!fresh && StaysInPlace(node)) {
    int length;
    const uint64_t code = IncrementInPlace(node, length);
    if (length <= 64) {
      writeBits(code, length);
    } else {
      while (length-- > 0) writeBits(uint64_t(path_[size_t(length)]), 1);
    }
    return;
  }
  if (fresh) {
    if (esc_ == 0) return;
    node = esc_;
  }
  // Path bits from the node up to the root; the one just below the root is
  // sent first, so it goes to bit 0.
  const int32_t* const up = up_.data();
  const int64_t root = root_;
  uint64_t code = 0;
  int length = 0;
  for (int64_t n = node; n != root; n = up[n], ++length) code = code << 1 | uint64_t(n & 1);
  if (length <= 64) {
    if (length > 0) writeBits(code, length);
  } else {  // a path deeper than 64 nodes, bit by bit
    int depth = 0;
    for (int n = node; n != root; n = up[n]) path_[size_t(depth++)] = n & 1;
    while (depth-- > 0) writeBits(uint64_t(path_[size_t(depth)]), 1);
  }
  if (fresh) {
    if (int b = IdBits()) writeBits(uint64_t(UnseenBelow(symbol)), b);
    SplitEscape(symbol);
    node = map_[size_t(symbol)];
  }
  Increment(node);
}

template <typename ReadBit>
int TVE_DHC_Coder::DecodeWith(ReadBit&& readBit) {
  int node = root_;
  for (int d; (d = down_[size_t(node)]) != 0;) {
    int bit = readBit();
    if (bit < 0) return -1;
    node = d - bit;
  }
  return Reached(node, readBit);
}

template <typename Reader>
int TVE_DHC_Coder::DecodeFrom(Reader& in) {
  // The window's bits are walked unchecked; a walk longer than the valid
  // bits (a cut-off code, or a very deep tree) is done again bit by bit.
  const int32_t* const down = down_.data();
  uint64_t bits = in.Window();
  int64_t node = root_;
  int used = 0;
  for (int64_t d; (d = down[node]) != 0; ++used, bits >>= 1) node = d - int64_t(bits & 1);
  auto readBit = [&in] { return in.Bit(); };
  if (used > in.Count()) return DecodeWith(readBit);
  in.Skip(used);
  return Reached(int(node), readBit);
}

template <typename ReadBit>
int TVE_DHC_Coder::Reached(int node, ReadBit&& readBit) {
  int symbol;
  if (node == esc_) {
    if (esc_ == 0) return 0;
    int rank = 0;
    for (int b = 0, n = IdBits(); b < n; ++b) {
      int bit = readBit();
      if (bit < 0) return -1;
      rank |= bit << b;
    }
    symbol = UnseenWithRank(rank);
    if (symbol < 0) throw EAssertionFailed("decoding error");
    SplitEscape(symbol);
    node = map_[size_t(symbol)];
  } else {
    symbol = symbol_[size_t(node)];
  }
  // The leaf is known already: the tree update need not wait for the symbol.
  Increment(node);
  return symbol;
}

}  // namespace tavrilon
