/*
 * Checks the payload codec layer by layer: LZJB matching, the bit stream, the adaptive Huffman
 * coder, then the codec that joins them. Generated data goes through round trips or is compared
 * bit for bit with two slow references. One is a Huffman coder that works node by node, the other
 * a packer that sends LZJB output through the table-driven coder's write callback into a bit
 * stream. Tests that need random data seed their own generator, so draws in one never shift the
 * data of another.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "comm/bit_stream.h"
#include "comm/codec.h"
#include "comm/dhc_coder.h"
#include "comm/lzjb.h"

namespace tavrilon {
namespace {

Bytes RandomBytes(std::mt19937& rng, size_t n, int alphabet = 256) {
  Bytes b(n);
  for (auto& x : b) x = static_cast<uint8_t>(rng() % unsigned(alphabet));
  return b;
}

// Readings of a slowly changing sensor, the kind of data a logger sends.
Bytes LoggerLikeData(std::mt19937& rng, size_t n) {
  Bytes b;
  int t = 215, h = 480;
  while (b.size() < n) {
    t += int(rng() % 3) - 1;
    h += int(rng() % 5) - 2;
    // The record number wraps after 256 records and readings go low byte first, so neighbouring
    // records differ in few bytes and LZJB finds matches.
    uint8_t rec[8] = {0x11, uint8_t(b.size() / 8), uint8_t(t), uint8_t(t >> 8), uint8_t(h),
                      uint8_t(h >> 8), 0, 0};
    b.insert(b.end(), rec, rec + 8);
  }
  b.resize(n);
  return b;
}

Bytes LzjbRoundTrip(const Bytes& in) {
  // Short input can grow: a single byte needs a copy map and the literal, so two bytes.
  Bytes packed(in.size() + 64);
  auto n = TVE_LZJB::Compress(in.data(), in.size(), packed.data(), packed.size());
  // A refusal gives an empty result, so comparing it with non-empty input fails.
  if (!n) return {};
  Bytes out(in.size());
  auto r = TVE_LZJB::Decompress(packed.data(), *n, out.data(), out.size());
  EXPECT_EQ(r.status, TVE_LZJB::TDecodeStatus::dsOk);
  out.resize(r.length);
  return out;
}

TEST(LZJB, RoundTripsAndFindsMatches) {
  std::mt19937 rng(1);
  Bytes runs(300, 'a');
  Bytes packed(364);
  auto n = TVE_LZJB::Compress(runs.data(), runs.size(), packed.data(), packed.size());
  ASSERT_TRUE(n);
  EXPECT_LT(*n, runs.size() / 5);
  EXPECT_EQ(LzjbRoundTrip(runs), runs);
  // One match covers at most 66 bytes, so 65 to 67 lie around that limit.
  for (size_t len : {1u, 65u, 66u, 67u, 500u, 3000u}) {
    Bytes d = LoggerLikeData(rng, len);
    EXPECT_EQ(LzjbRoundTrip(d), d) << len;
  }
}

TEST(LZJB, GivesUpOnIncompressibleData) {
  std::mt19937 rng(2);
  Bytes noise = RandomBytes(rng, 600);
  Bytes packed(noise.size() + 64);
  EXPECT_FALSE(TVE_LZJB::Compress(noise.data(), noise.size(), packed.data(), packed.size()));
}

TEST(LZJB, DecoderRejectsDamagedStreams) {
  using St = TVE_LZJB::TDecodeStatus;
  // Copy map bits are read from the lowest up and a set bit marks a match: 0x02 means a literal,
  // then a match. `produced` counts the bytes written before decoding stopped, also for a damaged
  // stream.
  struct Case {
    Bytes stream;
    St status;
    size_t produced;
  } cases[] = {
      {{0x00, 'a', 'b'}, St::dsOk, 2},
      {{0x02, 'a', 0x00, 0x01}, St::dsOk, 4},        // length 3 from one back: "aaaa"
      {{0x02, 'a', 0x00}, St::dsDamaged, 1},         // match cut off by the end
      {{0x02, 'a', 0x00, 0x00}, St::dsDamaged, 1},   // offset 0
      {{0x02, 'a', 0x00, 0x02}, St::dsDamaged, 1},   // before the start of the output
      {{0x01, 0x00, 0x01}, St::dsDamaged, 0},
      {{0x00}, St::dsOk, 0},                         // a copy map with no items
  };
  for (const auto& c : cases) {
    Bytes out(64);
    auto r = TVE_LZJB::Decompress(c.stream.data(), c.stream.size(), out.data(), out.size());
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.length, c.produced);
  }
  // This stream needs four bytes of output and gets three: the literal and two bytes of the match
  // are kept, with a status distinct from damage.
  Bytes out(3);
  Bytes stream{0x02, 'a', 0x00, 0x01};
  auto r = TVE_LZJB::Decompress(stream.data(), stream.size(), out.data(), out.size());
  EXPECT_EQ(r.status, St::dsOutputFull);
  EXPECT_EQ(r.length, 3u);
}

TEST(BitStream, BitOrderAndBounds) {
  TVEBitStream s;
  s.SetBitPosition(8);
  for (int bit : {1, 0, 1, 1, 0, 0, 0, 0, 1}) s.WriteNextBit(bit);
  EXPECT_EQ(s.NumBits(), 17);
  ASSERT_EQ(s.Size(), 3u);
  EXPECT_EQ(s.Data()[0], 0x00);
  EXPECT_EQ(s.Data()[1], 0x0D);  // bits 8, 10, 11 -> values 1, 4, 8
  EXPECT_EQ(s.Data()[2], 0x01);
  s.SetBitPosition(10);
  EXPECT_TRUE(s.ReadNextBit());
  EXPECT_EQ(s.BitPosition(), 11);
  s.SetBitPosition(17);
  EXPECT_TRUE(s.Eof());
  // Sequential reading ends at the 17 bits written, not at the end of the third byte; 24 is the
  // first bit past the bytes held.
  EXPECT_THROW(s.ReadNextBit(), EAssertionFailed);
  EXPECT_THROW(s.GetBit(24), EAssertionFailed);

  TVEBitStream t;
  t.Assign(Bytes{0xFF, 0x00});
  EXPECT_EQ(t.NumBits(), 16);  // 0 with bytes held means all of them
}

TEST(DHCCoder, FirstTwoNewSymbolsAreSentAsEscapeAndRank) {
  TVE_DHC_Coder coder(256);
  std::vector<int> bits;
  coder.OnWriteBit = [&](int b) { bits.push_back(b); };
  coder.Encode('A');  // 65: eight rank bits, least significant first, no tree bits
  EXPECT_EQ(bits, (std::vector<int>{1, 0, 0, 0, 0, 0, 1, 0}));
  bits.clear();
  coder.Encode('B');  // escape (left child: 1), then rank 65 among the 255 unseen
  EXPECT_EQ(bits, (std::vector<int>{1, 1, 0, 0, 0, 0, 0, 1, 0}));
  bits.clear();
  coder.Encode('A');  // a seen symbol: tree bits only
  EXPECT_FALSE(bits.empty());
  EXPECT_LE(bits.size(), 2u);
}

TEST(DHCCoder, DecodesWhatItEncodedAcrossTheWholeAlphabet) {
  std::mt19937 rng(3);
  std::vector<int> symbols;
  for (int i = 0; i < 256; ++i) symbols.push_back(i);
  std::shuffle(symbols.begin(), symbols.end(), rng);
  // About six draws in seven fall on eight symbols, which keeps the weights uneven while rare
  // symbols still occur.
  for (int i = 0; i < 20000; ++i) symbols.push_back(int(rng() % 7 == 0 ? rng() % 256 : rng() % 8));

  TVE_DHC_Coder enc(256), dec(256);
  std::vector<int> bits;
  enc.OnWriteBit = [&](int b) { bits.push_back(b); };
  for (size_t i = 0; i < symbols.size(); ++i) {
    enc.Encode(symbols[i]);
    // Weights never decrease from the escape node up to the root.
    for (int n = std::max(enc.EscapeNode(), 1); n < enc.RootNode(); ++n)
      ASSERT_LE(enc.Node(n).weight, enc.Node(n + 1).weight) << "symbol " << i << " node " << n;
  }
  EXPECT_EQ(enc.EscapeNode(), 0);  // every symbol seen
  size_t at = 0;
  dec.OnReadBit = [&]() { return at < bits.size() ? bits[at++] : -1; };
  for (size_t i = 0; i < symbols.size(); ++i) ASSERT_EQ(dec.Decode(), symbols[i]) << i;
  // The callback's -1 for "no more bits" comes back as -1, not as a symbol.
  EXPECT_EQ(dec.Decode(), -1);
}

// The coder as the firmware runs it, one node and one step at a time: the
// tree numbering and bit order are part of the wire format, so the table-
// driven coder must send exactly these bits.
class StepwiseCoder {
 public:
  // Nodes are numbered up to the root, 511 for 256 symbols. Index 0 means "none" in map_ and in
  // the root's up link, and the escape node starts out as the root.
  explicit StepwiseCoder(int size) : s_(size), node_(size_t(2 * size)), map_(size_t(size)) {
    esc_ = root_ = 2 * size - 1;
  }

  void Encode(int symbol, std::vector<int>& bits) {
    int node = map_[size_t(symbol)];
    const bool fresh = node == 0;
    if (fresh) node = esc_;
    std::vector<int> path;
    // A node's parity is its code bit. The walk goes from leaf to root but the bits are sent from
    // the root down, hence the reversal.
    for (int n = node; n != root_; n = node_[size_t(n)].up) path.push_back(n & 1);
    bits.insert(bits.end(), path.rbegin(), path.rend());
    if (fresh) {
      // The rank counts smaller symbols not yet seen: after 'A' (65), 'B' (66) has rank 65. Rank
      // and width must be taken before Split, which marks the symbol as seen and moves the escape
      // node.
      int rank = 0;
      for (int x = 0; x < symbol; ++x) rank += map_[size_t(x)] == 0;
      for (int b = 0, n = IdBits(); b < n; ++b) bits.push_back((rank >> b) & 1);
      Split(symbol);
    }
    Increment(map_[size_t(symbol)]);
  }

 private:
  struct Node {
    int up = 0, down = 0, weight = 0, symbol = 0;
  };

  // Width of the largest possible rank, the unseen count minus one. Each split so far took two
  // nodes, so half the distance from root to escape is the number of symbols seen: 128 unseen give
  // 127 and 7 bits, a single one gives 0 bits.
  int IdBits() const {
    int b = 0;
    for (int m = s_ - (root_ - esc_) / 2 - 1; m > 0; m >>= 1) ++b;
    return b;
  }

  // Makes the escape node the parent of a new leaf and a new escape: the first split puts leaf 510
  // and escape 509 under 511. Leaves start at weight 0, inner nodes at 1, and raises add 2, so an
  // odd weight marks an inner node.
  void Split(int symbol) {
    int pair = esc_, leaf;
    --esc_;
    if (esc_ != 0) {
      leaf = esc_;
      node_[size_t(pair)].down = leaf;
      node_[size_t(pair)].weight = 1;
      node_[size_t(leaf)].up = pair;
      --esc_;
    } else {
      // For the last unseen symbol the escape is node 1, with no pair left below it. It becomes
      // the leaf itself and keeps its up link.
      pair = 0;
      leaf = 1;
    }
    node_[size_t(leaf)].symbol = symbol;
    node_[size_t(leaf)].weight = 0;
    node_[size_t(leaf)].down = 0;
    map_[size_t(symbol)] = leaf;
    node_[size_t(esc_)].weight = 0;
    node_[size_t(esc_)].down = 0;
    node_[size_t(esc_)].up = pair;
  }

  Node& N(int i) { return node_[size_t(i)]; }

  void Increment(int n) {
    // A fresh leaf goes from 0 to 2 while its parent, the next node, still weighs 1. Raising it
    // here keeps the sliding below from moving it over its own parent.
    if (N(n).up == n + 1) {
      N(n).weight += 2;
      n = N(n).up;
    } else {
      int lead = n;
      while (lead + 1 <= root_ && N(lead + 1).weight == N(n).weight) ++lead;
      if (lead != n) {
        // Leaves of equal weight trade only their symbols, as the links belong to the position.
        // Starting at the highest of them means the raised leaf has no equal leaf left to pass.
        std::swap(N(n).symbol, N(lead).symbol);
        map_[size_t(N(n).symbol)] = n;
        map_[size_t(N(lead).symbol)] = lead;
        n = lead;
      }
    }
    for (;;) {
      N(n).weight += 2;
      const int parent = N(n).up;
      // Only the root has no parent; leaving here also keeps n + 1 inside node_.
      if (parent == 0) break;
      while (N(n).weight > N(n + 1).weight) n = Slide(n);
      // The raise must follow the subtree whose total grew. An inner node going from 3 to 5 leaves
      // a leaf of weight 4 in its old place, so the old parent gained one; a leaf going from 2 to
      // 4 leaves an inner node of weight 3, so its new parent did.
      n = (N(n).weight & 1) ? parent : N(n).up;
    }
  }

  // Moves n past lighter nodes and returns its new number. A leaf steps over one inner node per
  // call; an inner node trades places with the last of a run of lighter leaves.
  int Slide(int n) {
    const bool inner = N(n).weight & 1;
    int t = n + 1;
    if (inner)
      while (N(n).weight > N(t + 1).weight) ++t;
    Node moved = N(n), other = N(t);
    // Parent links stay with the position, so the two nodes exchange them.
    moved.up = N(t).up;
    other.up = N(n).up;
    N(t) = moved;
    N(n) = other;
    // Both children, down and down - 1, must point to the inner node's new place, and map_ must
    // follow the leaf that was exchanged.
    if (inner) {
      N(moved.down).up = t;
      N(moved.down - 1).up = t;
      map_[size_t(N(n).symbol)] = n;
    } else {
      N(N(n).down).up = n;
      N(N(n).down - 1).up = n;
      map_[size_t(moved.symbol)] = t;
    }
    return t;
  }

  int s_, esc_, root_;
  std::vector<Node> node_;
  std::vector<int> map_;
};

TEST(DHCCoder, SendsTheBitsOfTheStepwiseCoder) {
  std::mt19937 rng(7);
  std::vector<std::vector<int>> inputs;
  inputs.push_back(std::vector<int>(3000, 'x'));
  std::vector<int> all;
  // In descending order each new symbol has the largest rank possible, while the rank field
  // shrinks from 8 bits to none.
  for (int i = 0; i < 256; ++i) all.push_back(255 - i);
  for (int i = 0; i < 4000; ++i) all.push_back(int(rng() % 256));
  inputs.push_back(all);
  for (int skew : {2, 8, 40}) {
    std::vector<int> v;
    for (int i = 0; i < 6000; ++i) v.push_back(int(rng() % 9 ? rng() % unsigned(skew) : rng() % 256));
    inputs.push_back(v);
  }
  {  // the LZJB stream of logger data, as the codec sees it
    Bytes d = LoggerLikeData(rng, 4000);
    Bytes packed(d.size() + 64);
    auto n = TVE_LZJB::Compress(d.data(), d.size(), packed.data(), packed.size());
    ASSERT_TRUE(n);
    inputs.emplace_back(packed.begin(), packed.begin() + long(*n));
  }
  for (size_t k = 0; k < inputs.size(); ++k) {
    TVE_DHC_Coder coder(256);
    StepwiseCoder ref(256);
    std::vector<int> got, want;
    coder.OnWriteBit = [&](int b) { got.push_back(b); };
    for (size_t i = 0; i < inputs[k].size(); ++i) {
      got.clear();
      want.clear();
      coder.Encode(inputs[k][i]);
      ref.Encode(inputs[k][i], want);
      ASSERT_EQ(got, want) << "input " << k << ", symbol " << i;
    }
  }
}

TEST(DHCCoder, RankBeyondTheUnseenSymbolsIsADecodingError) {
  TVE_DHC_Coder dec(256);
  // 'A', then the escape and rank 255 although only 255 symbols (ranks 0..254) are unseen.
  std::vector<int> bits{1, 0, 0, 0, 0, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  size_t at = 0;
  dec.OnReadBit = [&]() { return at < bits.size() ? bits[at++] : -1; };
  EXPECT_EQ(dec.Decode(), 'A');
  try {
    dec.Decode();
    FAIL();
  } catch (const EAssertionFailed& e) {
    EXPECT_STREQ(e.what(), "decoding error");
  }
}

TEST(Codec, EdgeCases) {
  TCodec codec;
  Bytes out{9};
  // Sixteen bytes is the shortest input accepted here, and a refusal leaves the output as it was.
  EXPECT_FALSE(codec.Compress(Bytes(15, 'x'), out));
  EXPECT_EQ(out, Bytes{9});

  ASSERT_TRUE(codec.Compress(Bytes(16, 'x'), out));
  EXPECT_EQ(codec.Decompress(out), Bytes(16, 'x'));

  std::mt19937 rng(4);
  Bytes noise = RandomBytes(rng, 700);
  EXPECT_FALSE(codec.Compress(noise, out));

  EXPECT_TRUE(codec.Decompress({}).empty());
  EXPECT_TRUE(codec.Decompress(Bytes{0x03}).empty());  // three valid bits: header only
}

TEST(Codec, HeaderHoldsTheValidBitsOfTheLastByte) {
  // Among these inputs some end their code bits on a byte boundary (header 0)
  // and some do not; all must come back.
  std::mt19937 rng(5);
  int onBoundary = 0, offBoundary = 0;
  for (size_t len = 16; len < 120; ++len) {
    Bytes in = LoggerLikeData(rng, len);
    TCodec codec;
    Bytes coded;
    ASSERT_TRUE(codec.Compress(in, coded)) << len;
    EXPECT_LT(coded[0], 8);
    (coded[0] == 0 ? onBoundary : offBoundary)++;
    EXPECT_EQ(codec.Decompress(coded), in) << len;
  }
  EXPECT_GT(onBoundary, 0);
  EXPECT_GT(offBoundary, 0);
}

// An LZJB stream Huffman-coded one bit at a time: each code bit of the coder
// written into a bit stream behind the header byte.
Bytes CodedBitByBit(const Bytes& lzjb) {
  TVE_DHC_Coder coder(256);
  TVEBitStream bits;
  // Bit 8 leaves room for the header byte, which does not change the remainder: 17 bits make three
  // bytes with header 1, and 16 bits make two with header 0, a full last byte.
  bits.SetBitPosition(8);
  coder.OnWriteBit = [&](int b) { bits.WriteNextBit(b); };
  for (uint8_t b : lzjb) coder.Encode(b);
  Bytes coded(bits.Data().begin(), bits.Data().begin() + (bits.NumBits() + 7) / 8);
  coded[0] = uint8_t(bits.NumBits() % 8);
  return coded;
}

// The coded form of `in` built one bit at a time.
Bytes PackedBitByBit(const Bytes& in) {
  Bytes packed(in.size() + 64);
  auto n = TVE_LZJB::Compress(in.data(), in.size(), packed.data(), packed.size());
  if (!n) return {};
  packed.resize(*n);
  return CodedBitByBit(packed);
}

TEST(Codec, CompressGivesTheBytesOfTheBitByBitPacking) {
  std::mt19937 rng(8);
  std::vector<Bytes> inputs;
  for (size_t len = 16; len < 200; len += 7) inputs.push_back(LoggerLikeData(rng, len));
  for (size_t len : {1000u, 2047u, 4095u}) {
    inputs.push_back(LoggerLikeData(rng, len));
    inputs.push_back(RandomBytes(rng, len, 6));
  }
  inputs.push_back(Bytes(4095, 0));
  TCodec codec;
  for (const Bytes& in : inputs) {
    Bytes coded;
    if (!codec.Compress(in, coded)) continue;
    EXPECT_EQ(coded, PackedBitByBit(in)) << in.size() << " bytes";
  }
}

TEST(Codec, RoundTripsRandomPayloads) {
  std::mt19937 rng(6);
  TCodec codec;
  for (int i = 0; i < 300; ++i) {
    // Lengths run from 0 to 4095 and alphabets from 2 to 256 symbols; inputs the codec refuses are
    // skipped.
    size_t len = rng() % 4096;
    int alphabet = 2 + int(rng() % 255);
    Bytes in = (i % 3 == 0) ? LoggerLikeData(rng, len) : RandomBytes(rng, len, alphabet);
    Bytes coded;
    if (!codec.Compress(in, coded)) continue;
    ASSERT_EQ(codec.Decompress(coded), in) << "payload " << i << " of " << len << " bytes";
  }
}

TEST(Codec, LongRunsAreNotCutShort) {
  // A run compresses far more than 20:1; all of it comes back.
  TCodec codec;
  Bytes run(4000, 0x55);
  Bytes coded;
  ASSERT_TRUE(codec.Compress(run, coded));
  EXPECT_LT(coded.size() * 20, run.size());
  EXPECT_EQ(codec.Decompress(coded), run);
}

TEST(Codec, OutputBeyondTheLimitIsDamage) {
  // An LZJB stream of only maximal matches expands 33 times; enough of them
  // exceed the decompression limit.
  Bytes stream;
  stream.push_back(0x00);
  stream.push_back('a');
  size_t produced = 1;
  while (produced <= TCodec::kMaxDecompressed) {
    stream.push_back(0xFF);
    for (int i = 0; i < 8; ++i) {
      stream.push_back(0xFC);  // length 66
      stream.push_back(0x01);  // offset 1
      produced += 66;
    }
  }
  // Huffman-code it the way TCodec.Compress does.
  TCodec codec;
  EXPECT_THROW(codec.Decompress(CodedBitByBit(stream)), ECodecError);
}

}  // namespace
}  // namespace tavrilon
