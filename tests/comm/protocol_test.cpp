/*
 * Checks three wire framings byte by byte, then the behaviour they share through TProtocol.
 * Expected frames come from literal byte lists or from V2Frame, which builds V2 and V3 frames
 * without calling Encode. A typical test takes such a frame, may damage or split it, feeds it to
 * Decode and inspects the optional unit, its status and the next sequence number. Decoders keep
 * unread bytes and numbering between calls, so a new strategy object gives a fresh start and the
 * order of calls on one object matters. MapConfiguration passes settings to Configure from a plain
 * map.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>

#include "comm/codec.h"
#include "comm/comm_exceptions.h"
#include "comm/strategy_v1.h"
#include "comm/strategy_v2.h"
#include "comm/strategy_v3.h"

namespace tavrilon {
namespace {

using C = TPDUCode;
using S = TPDUStatus;

// Encode and Decode do nothing here: settings enter through values or SetValue, and a test can
// read back what Configure stored.
class MapConfiguration : public IConfiguration {
 public:
  std::string Encode() const override { return {}; }
  void Decode(const std::string&) override {}
  // A missing key reads as an empty string instead of failing; ValueExists tells it from a key
  // that holds an empty string.
  TConfigValue GetValue(const std::string& key) const override {
    auto it = values.find(key);
    return it == values.end() ? TConfigValue(std::string()) : it->second;
  }
  void SetValue(const std::string& key, const TConfigValue& value) override {
    values[key] = value;
  }
  bool ValueExists(const std::string& key) const override { return values.count(key) != 0; }
  bool IsValid() const override { return true; }
  std::map<std::string, TConfigValue> values;
};

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The parentheses matter: Bytes(10, 0xFF) is ten bytes of FF, while braces would make the two
// bytes 0A and FF. The preamble is 12 bytes long.
const Bytes kV1Preamble = Cat({{0x1B, 0x1B}, Bytes(10, 0xFF)});
const Bytes kV2Lead = Bytes(5, 0xFF);
const Bytes kV2Tail = {0x1B, 0x03, 0xFF, 0xFF, 0xFF};

// The V2 frame of a unit, written out by hand from its data bytes (no byte 1B).
Bytes V2Frame(uint8_t typ, uint8_t seq, uint16_t field, const Bytes& payload) {
  // The field goes out high byte first, so 0x1005 becomes 10 05. It is not compared with
  // payload.size(), which lets a caller set flag bits in it.
  Bytes data = Cat({{typ, seq, uint8_t(field >> 8), uint8_t(field)}, payload});
  uint16_t check = 0;
  // The check word starts from 0 and runs over type, sequence number, field and payload, leaving
  // out the lead and the markers.
  for (uint8_t b : data) check = TStrategyV2::NextCheck(check, b);
  // No 0F is inserted after a 1B, so a check byte of 1B followed by a low byte could read as a
  // marker. Watch for this when choosing new data.
  return Cat({kV2Lead, {0x1B, 0x02}, data, {uint8_t(check >> 8), uint8_t(check)}, kV2Tail});
}

TEST(StrategyV1, FrameOfAnIdleUnit) {
  TStrategyV1 p;
  TPDU idle(C::pcIdle, {}, 5);
  Bytes frame = p.Encode(idle);
  // The check byte brings the sum of the bytes from 01 onwards to 0 modulo 256: in hex, 01 + 30 +
  // 05 = 36, and 100 - 36 = CA.
  EXPECT_EQ(frame, Cat({kV1Preamble, {0x01, 0x30, 0x05, 0x00, 0x00, 0xCA, 0x17}}));
  auto back = p.Decode(frame, true);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Code(), C::pcIdle);
  EXPECT_TRUE(back->SeqIs(5));
  EXPECT_EQ(back->Status(), S::psOk);
}

TEST(StrategyV1, DamagedAndFalseFrames) {
  const Bytes good = {0x01, 0x44, 0x07, 0x00, 0x02, 'h', 'i', 0x00, 0x17};
  Bytes frame = good;
  unsigned sum = 0;
  for (size_t i = 0; i < 7; ++i) sum += frame[i];
  // The seven bytes add up to 0x11F, so the check byte becomes E1.
  frame[7] = uint8_t(-sum);

  {  // bad check byte: a damaged unit
    TStrategyV1 p;
    Bytes bad = frame;
    bad[7] ^= 1;
    auto u = p.Decode(bad, true);
    ASSERT_TRUE(u);
    // Length and end byte still fit, so the unit is returned and marked, not dropped as with the
    // wrong end byte below.
    EXPECT_EQ(u->Status(), S::psEChecksum);
    EXPECT_EQ(p.GetNextSeq(), 0);  // a damaged unit does not move the numbering
  }
  {  // wrong end byte: nothing
    TStrategyV1 p;
    Bytes bad = frame;
    bad.back() = 0x18;
    EXPECT_FALSE(p.Decode(Cat({kV1Preamble, bad}), true));
  }
  {  // a false start byte before the frame, in the same or an earlier chunk
    TStrategyV1 p;
    // Read as a frame, this has length 0, check byte 00 and a 33 where the end byte 17 belongs, so
    // the decoder has to give it up and search on.
    Bytes noise = {0x01, 0x44, 0x00, 0x00, 0x00, 0x00, 0x33};
    auto u = p.Decode(Cat({noise, kV1Preamble, frame}), true);
    ASSERT_TRUE(u);
    EXPECT_EQ(u->DataString(), "hi");
    EXPECT_EQ(u->Status(), S::psOk);
    TStrategyV1 q;
    EXPECT_FALSE(q.Decode(noise, true));
    // The frame is found without its preamble, and the noise kept from the previous call does not
    // spoil it.
    EXPECT_TRUE(q.Decode(frame, true));
  }
  {  // a false start that claims a long payload does not block the real frame
    TStrategyV1 p;
    // Field 4000 claims 16384 bytes; a decoder that waited for them would hold back the "hi" frame
    // that follows.
    EXPECT_FALSE(p.Decode(Bytes{0x01, 0x44, 0x00, 0x40, 0x00}, true));
    auto u = p.Decode(Cat({kV1Preamble, frame}), true);
    ASSERT_TRUE(u);
    EXPECT_EQ(u->DataString(), "hi");
  }
  {  // an unknown type letter is a damaged frame, not a failure
    TStrategyV1 p;
    TPDU odd('x', ToBytes("a"), 1);
    auto u = p.Decode(p.Encode(odd), true);
    ASSERT_TRUE(u);
    EXPECT_EQ(u->Status(), S::psEChecksum);
    TPDU req(C::pcData, {}, 1);
    EXPECT_EQ(req.CheckReply(&*u), S::psEChecksum);
  }
}

TEST(StrategyV2, FrameOfAnIdleUnit) {
  TStrategyV2 p;
  TPDU idle(C::pcIdle, {}, 5);
  Bytes expected = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x1B, 0x02, 0x30, 0x05, 0x00,
                    0x00, 0xD5, 0xFF, 0x1B, 0x03, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(p.Encode(idle), expected);
  // Ties V2Frame to the literal bytes, so that later tests can use the helper as wire data.
  EXPECT_EQ(V2Frame(0x30, 5, 0, {}), expected);
  auto u = p.Decode(expected, true);
  ASSERT_TRUE(u);
  EXPECT_EQ(u->Code(), C::pcIdle);
  EXPECT_EQ(u->Status(), S::psOk);
}

// A 1B in the data gets a 0F after it when the next byte is low enough to look like a marker: 05,
// 00 and 0A need it, 41 and a second 1B do not. The rule runs on from the payload into the check
// word, as the fourth case shows.
TEST(StrategyV2, Escapes) {
  struct Case {
    Bytes payload;
    Bytes wire;  // payload, check word and end marker as sent
  } cases[] = {
      {{0x1B, 0x05}, {0x1B, 0x0F, 0x05, 0xCE, 0x59, 0x1B, 0x03}},
      {{0x1B, 0x41}, {0x1B, 0x41, 0x4E, 0x52, 0x1B, 0x03}},
      {{0x1B, 0x1B, 0x00}, {0x1B, 0x1B, 0x0F, 0x00, 0xC1, 0xBA, 0x1B, 0x03}},
      {{0x1C, 0x1B}, {0x1C, 0x1B, 0x0F, 0x0A, 0x57, 0x1B, 0x03}},        // check byte below 10
      // check byte 1B, then the end marker
      {{0x20, 0x7F, 0xEE}, {0x20, 0x7F, 0xEE, 0x6F, 0x1B, 0x1B, 0x03}},
  };
  for (const auto& c : cases) {
    TStrategyV2 p;
    TPDU u(C::pcData, c.payload, 1);
    Bytes frame = p.Encode(u);
    Bytes expected = Cat({kV2Lead, {0x1B, 0x02, 'D', 0x01, 0x00, uint8_t(c.payload.size())}, c.wire,
                          {0xFF, 0xFF, 0xFF}});
    EXPECT_EQ(frame, expected);
    auto back = p.Decode(frame, true);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Data(), c.payload);
    EXPECT_EQ(back->Status(), S::psOk);
  }
}

TEST(StrategyV2, ReadsEscapedBytesAndMarkers) {
  Bytes frame = V2Frame('D', 3, 4, ToBytes("wxyz"));
  // 5 lead bytes, 2 for the start marker, 4 header bytes and "wx" make index 13, the 'y' of
  // "wxyz".
  const size_t mid = 5 + 2 + 6;  // inside the payload
  {  // the acknowledge marker inside a frame is invisible to it
    TStrategyV2 p;
    Bytes f = frame;
    f.insert(f.begin() + mid, {0x1B, 0x06});
    // The chunk ends right after the marker, so the acknowledge is reported while the frame is
    // half read, and the next call has to resume that frame.
    auto u = p.Decode(Bytes(f.begin(), f.begin() + mid + 2), true);
    EXPECT_FALSE(u);
    EXPECT_TRUE(p.ReceivedAck());
    u = p.Decode(Bytes(f.begin() + mid + 2, f.end()), true);
    ASSERT_TRUE(u);
    EXPECT_EQ(u->DataString(), "wxyz");
    EXPECT_EQ(u->Status(), S::psOk);
    EXPECT_FALSE(p.ReceivedAck());  // cleared by the unit
  }
  {  // the error marker breaks the frame off and is reported
    TStrategyV2 p;
    Bytes f = frame;
    f.insert(f.begin() + mid, {0x1B, 0x07});
    EXPECT_FALSE(p.Decode(f, true));
    EXPECT_TRUE(p.ReceivedError());
    p.ResetState();
    EXPECT_FALSE(p.ReceivedError());
  }
  {  // a frame start inside a frame drops the broken frame and reads the new one
    TStrategyV2 p;
    // This holds a header that announces four bytes but just "wx" of them. Without the restart,
    // the next frame's bytes would be taken as the rest of the payload.
    Bytes broken(frame.begin(), frame.begin() + long(mid));
    EXPECT_FALSE(p.Decode(broken, true));
    auto u = p.Decode(V2Frame('D', 4, 2, ToBytes("ok")), true);
    ASSERT_TRUE(u);
    EXPECT_EQ(u->DataString(), "ok");
    EXPECT_TRUE(u->SeqIs(4));
  }
  {  // a damaged check word
    TStrategyV2 p;
    Bytes f = frame;
    // Turns the payload's 'y' into 'x' and leaves the check word as it was, so the two no longer
    // agree.
    f[mid] ^= 0x01;
    auto u = p.Decode(f, true);
    ASSERT_TRUE(u);
    EXPECT_EQ(u->Status(), S::psEChecksum);
  }
}

TEST(StrategyV2, ConnectRequestStartsWithAnExtra1B) {
  for (auto* p : std::initializer_list<TProtocol*>{new TStrategyV2, new TStrategyV3}) {
    // The list holds raw pointers from new; owner frees each one at the end of its turn.
    std::unique_ptr<TProtocol> owner(p);
    TPDU connect(C::pcConnect, {}, 0);
    Bytes frame = p->Encode(connect);
    EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 8),
              (Bytes{0x1B, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x1B, 0x02}));
    TPDU data(C::pcData, {}, 0);
    EXPECT_EQ(p->Encode(data)[0], 0xFF);
  }
}

TEST(StrategyV3, LengthFieldCarriesTheCompressionFlag) {
  // A received frame with field 1005: five compressed payload bytes.
  TCodec codec;
  Bytes coded;
  Bytes plain(64, 'q');
  ASSERT_TRUE(codec.Compress(plain, coded));
  // The length must stay below bit 12, or the OR in the next frame would mix it with the flag.
  ASSERT_LT(coded.size(), 0x1000u);
  TStrategyV3 p;
  auto u = p.Decode(V2Frame('D', 1, uint16_t(0x1000 | coded.size()), coded), true);
  ASSERT_TRUE(u);
  EXPECT_EQ(u->Status(), S::psOk);
  EXPECT_EQ(u->Data(), plain);
  EXPECT_TRUE(u->Decompressed());

  // Bits 13 to 15 are ignored.
  Bytes five = {0x01, 0x02, 0x03, 0x04, 0x05};
  // E005 has bits 13 to 15 set and bit 12 clear, leaving a length of 5 and no compression.
  auto plainFive = TStrategyV3().Decode(V2Frame('D', 1, 0xE005, five), true);
  ASSERT_TRUE(plainFive);
  EXPECT_EQ(plainFive->Data(), five);
  EXPECT_FALSE(plainFive->Decompressed());

  // Sending with compression on: bit 12 set and the length of the coded bytes.
  TStrategyV3 s;
  MapConfiguration cfg;
  cfg.values["Compress"] = int64_t(1);
  s.Configure(cfg);
  ASSERT_TRUE(s.CompressTX());
  TPDU out(C::pcData, plain, 9);
  // Encode compresses the caller's own unit, so out.Data() is the coded form afterwards, and its
  // size is what the length byte must show.
  Bytes frame = s.Encode(out);
  EXPECT_TRUE(out.Compressed());
  // Index 9 follows 5 lead bytes, the 2-byte marker, type and sequence number. It is the high
  // field byte: 10 is bit 12 alone, as the coded length fits in the low byte.
  EXPECT_EQ(frame[9], 0x10);
  EXPECT_EQ(frame[10], out.Data().size());
  EXPECT_EQ(TStrategyV3().Decode(frame, true)->Data(), plain);

  // A unit compressed earlier is flagged even with compression off.
  TStrategyV3 off;
  TPDU pre(C::pcData, plain, 2);
  pre.Compress();
  Bytes f2 = off.Encode(pre);
  EXPECT_EQ(f2[9] & 0x10, 0x10);
  // ... and so is an empty payload compressed by the unit.
  TPDU empty(C::pcData, {}, 2);
  empty.Compress();
  EXPECT_EQ(off.Encode(empty)[9], 0x10);
}

TEST(StrategyV3, DecompressesOnlyIntactFrames) {
  TCodec codec;
  Bytes coded;
  ASSERT_TRUE(codec.Compress(Bytes(100, 'r'), coded));
  {  // damaged check word: left as received
    Bytes f = V2Frame('D', 1, uint16_t(0x1000 | coded.size()), coded);
    // The tail takes the last 5 bytes and the check word the 2 before it, so this index is the
    // first check byte.
    f[f.size() - 7] ^= 0x40;  // check low byte
    auto u = TStrategyV3().Decode(f, true);
    ASSERT_TRUE(u);
    EXPECT_EQ(u->Status(), S::psEChecksum);
    EXPECT_EQ(u->Data(), coded);
  }
  {  // intact frame (field 1005: five compressed bytes), but they do not decode
    // The check word matches, so the failure comes from decompressing. It is reported with the
    // same status as a bad check word, and the payload stays as received.
    Bytes junk = {0x00, 0xFF, 0xFF, 0xFF, 0xFF};
    auto u = TStrategyV3().Decode(V2Frame('D', 1, 0x1005, junk), true);
    ASSERT_TRUE(u);
    EXPECT_EQ(u->Status(), S::psEChecksum);
    EXPECT_EQ(u->Data(), junk);
  }
}

TEST(StrategyV3, CodingThatOutgrowsTheLengthFieldSendsThePlainPayload) {
  // Near-random data with just enough short repeats that LZJB does not give
  // up: the coded form of some 4095-byte payloads is longer than 4095 bytes.
  std::mt19937 rng(12);
  TCodec codec;
  Bytes payload, coded;
  // The fixed seed makes the search repeatable. If 1000 payloads are not enough, the assertion
  // after the loop fails, so the test cannot pass without reaching the fallback.
  for (int tries = 0; tries < 1000 && coded.size() <= TStrategyV3::kMaxPayload; ++tries) {
    payload.resize(TStrategyV3::kMaxPayload);
    for (auto& b : payload) b = uint8_t(rng());
    // Three bytes in every four are copied from 1 to 1000 positions back, and the fourth stays
    // random. Starting at 1150 keeps the source index at 150 or more.
    for (size_t k = 1150; k + 3 < payload.size(); k += 4) {
      size_t back = 1 + rng() % 1000;
      for (size_t j = 0; j < 3; ++j) payload[k + j] = payload[k + j - back];
    }
    // A refused payload counts as size 0, so the loop tries another.
    if (!codec.Compress(payload, coded)) coded.clear();
  }
  ASSERT_GT(coded.size(), TStrategyV3::kMaxPayload) << "no payload whose coding outgrows the field";

  TStrategyV3 tx;
  tx.SetCompressTX(true);
  TPDU u(C::pcData, payload, 3);
  Bytes frame = tx.Encode(u);
  EXPECT_FALSE(u.Compressed());
  // 0F FF is 4095, the full 12-bit length. A coded length of 4096 or more would have spilled into
  // bit 12, the flag.
  EXPECT_EQ(frame[9], 0x0F) << "length field without the compression flag";
  EXPECT_EQ(frame[10], 0xFF);
  auto back = TStrategyV3().Decode(frame, true);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Status(), S::psOk);
  EXPECT_EQ(back->Data(), payload);
}

TEST(Protocol, UnknownTypeLetterIsADamagedFrame) {
  TStrategyV1 v1;
  TStrategyV2 v2;
  TStrategyV3 v3;
  for (TProtocol* p : std::initializer_list<TProtocol*>{&v1, &v2, &v3}) {
    SCOPED_TRACE(p->ToString());
    TPDU odd('x', ToBytes("a"), 1);
    auto u = p->Decode(p->Encode(odd), true);
    ASSERT_TRUE(u);
    EXPECT_EQ(u->Status(), S::psEChecksum);
    EXPECT_EQ(p->GetNextSeq(), 0);
    TPDU req(C::pcData, {}, 1);
    EXPECT_EQ(req.CheckReply(&*u), S::psEChecksum);
    EXPECT_EQ(u->ToString(), "PDU(Unknown x:1, 1 bytes)");
  }
}

TEST(Protocol, PayloadsTooLongForTheLengthFieldAreRefused) {
  TStrategyV1 v1;
  TStrategyV2 v2;
  TStrategyV3 v3;
  // 65536 is one more than a 16-bit field can hold. V3 has 12 bits for the length, so 4096 is the
  // first size refused and 4095 the last accepted.
  TPDU big(C::pcData, Bytes(65536, 1), 0);
  EXPECT_THROW(v1.Encode(big), ETQ52Exception);
  EXPECT_THROW(v2.Encode(big), ETQ52Exception);
  TPDU v3big(C::pcData, Bytes(4096, 1), 0);
  EXPECT_THROW(v3.Encode(v3big), ETQ52Exception);
  TPDU v3max(C::pcData, Bytes(4095, 1), 0);
  EXPECT_NO_THROW(v3.Encode(v3max));
  TPDU v2max(C::pcData, Bytes(65535, 1), 0);
  EXPECT_EQ(v2.Decode(v2.Encode(v2max), true)->Data().size(), 65535u);
}

TEST(Protocol, UnitsWithoutSequenceNumberAreNotFramed) {
  TStrategyV1 v1;
  TStrategyV2 v2;
  TStrategyV3 v3;
  for (TProtocol* p : std::initializer_list<TProtocol*>{&v1, &v2, &v3}) {
    // Built from a code alone, the unit has no sequence number. FAIL returns from the test and
    // throws nothing, so the catch below cannot swallow it.
    TPDU u(C::pcData);
    try {
      p->Encode(u);
      FAIL() << p->ToString();
    } catch (const EAssertionFailed& e) {
      EXPECT_STREQ(e.what(), "PDU seq not set");
    }
  }
}

TEST(Protocol, DecodeKeepsFollowingBytesAndTracksNumbers) {
  TStrategyV2 p;
  // Both frames arrive in one chunk, but a call returns one unit. The second stays buffered until
  // the next call, which may bring no bytes. The next number is the unit's plus one: 7 gives 8.
  Bytes two = Cat({V2Frame('D', 7, 1, {'a'}), V2Frame('D', 8, 1, {'b'})});
  auto u = p.Decode(two, true);
  ASSERT_TRUE(u);
  EXPECT_EQ(u->DataString(), "a");
  EXPECT_EQ(p.GetNextSeq(), 8);
  u = p.Decode({}, true);  // already complete in the buffer
  ASSERT_TRUE(u);
  EXPECT_EQ(u->DataString(), "b");
  EXPECT_EQ(p.GetNextSeq(), 9);
  EXPECT_FALSE(p.Decode({}, true));

  // Byte by byte; and accumulate = false drops what came before.
  Bytes f = V2Frame('D', 20, 3, ToBytes("abc"));
  // The frame has 21 bytes, so end is 18: the first 17 bytes yield nothing, and the 03 at index 17
  // completes the unit without the trailing FFs.
  const size_t end = f.size() - 3;  // after 1B 03, before the trailing FF
  for (size_t i = 0; i + 1 < end; ++i) EXPECT_FALSE(p.Decode(Bytes{f[i]}, true)) << i;
  EXPECT_TRUE(p.Decode(Bytes{f[end - 1]}, true));
  EXPECT_FALSE(p.Decode(Bytes(f.begin() + long(end), f.end()), true));
  // Twelve bytes reach as far as the 'a'. With accumulate false they are dropped, and the
  // remainder has no start marker of its own.
  EXPECT_FALSE(p.Decode(Bytes(f.begin(), f.begin() + 12), true));
  EXPECT_FALSE(p.Decode(Bytes(f.begin() + 12, f.end()), false));

  // Sending a request drops whatever was still waiting.
  EXPECT_FALSE(p.Decode(Bytes(f.begin(), f.begin() + 12), true));
  TPDU req(C::pcData, {}, 21);
  // Encode empties the receive buffer, so the rest of an old reply cannot be joined to its
  // beginning after a new request.
  p.Encode(req);
  EXPECT_TRUE(p.PendingBytes().empty());
  EXPECT_FALSE(p.Decode(Bytes(f.begin() + 12, f.end()), true));

  // pcInit and idle replies do not move the numbering the same way.
  TStrategyV2 q;
  // 'C' with number 50 leaves the next number at 0, and '0' with 50 sets it to 50, where a data
  // unit would give 51.
  q.Decode(V2Frame('C', 50, 0, {}), true);
  EXPECT_EQ(q.GetNextSeq(), 0);
  q.Decode(V2Frame('0', 50, 0, {}), true);
  EXPECT_EQ(q.GetNextSeq(), 50);
  q.ResetState();
  EXPECT_EQ(q.GetNextSeq(), 0);
}

TEST(Protocol, EventsMayReplaceTheUnit) {
  TStrategyV2 p;
  p.SetOnEncodePDU([](IProtocol&, TPDU& u) { u.SetDataString("patched"); });
  int decoded = 0;
  p.SetOnDecodePDU([&](IProtocol& sender, TPDU& u) {
    EXPECT_EQ(sender.ToString(), "V2");
    ++decoded;
    // The decoder takes its numbering from the unit as the event leaves it: 99 gives 100, where
    // the unit sent with number 1 would give 2.
    u = TPDU(C::pcAck, {}, 99);
  });
  TPDU u(C::pcData, ToBytes("x"), 1);
  Bytes frame = p.Encode(u);
  EXPECT_EQ(u.DataString(), "patched");
  auto back = p.Decode(frame, true);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Code(), C::pcAck);
  EXPECT_EQ(decoded, 1);
  EXPECT_EQ(p.GetNextSeq(), 100);
}

TEST(Protocol, ConfigureFillsInTheLineSettings) {
  struct Case {
    std::unique_ptr<TProtocol> p;
    const char* mode;
    int version;
  };
  // A plain array, because the unique_ptr members can be moved but not copied, which rules out an
  // initializer list.
  Case cases[3] = {{std::make_unique<TStrategyV1>(), "baud=9600 data=8 parity=N stop=1", 1},
                   {std::make_unique<TStrategyV2>(), "baud=19200 data=8 parity=N stop=1", 2},
                   {std::make_unique<TStrategyV3>(), "baud=19200 data=8 parity=N stop=1", 3}};
  for (auto& c : cases) {
    MapConfiguration cfg;
    c.p->Configure(cfg);
    // Configure writes the default into the caller's configuration when the key is missing; a
    // value already there is kept, as the second half shows.
    EXPECT_EQ(ConfigValueToString(cfg.GetValue("Serial Mode")), c.mode);
    EXPECT_EQ(c.p->ProtocolVersion(), c.version);
    MapConfiguration given;
    given.values["Serial Mode"] = std::string("baud=57600");
    c.p->Configure(given);
    EXPECT_EQ(ConfigValueToString(given.GetValue("Serial Mode")), "baud=57600");
  }
  TStrategyV3 v3;
  MapConfiguration on;
  on.values["Compress"] = true;
  v3.Configure(on);
  EXPECT_TRUE(v3.CompressTX());
  MapConfiguration none;
  v3.Configure(none);
  EXPECT_TRUE(v3.CompressTX());  // unchanged without the key
  MapConfiguration off;
  off.values["Compress"] = int64_t(0);
  v3.Configure(off);
  EXPECT_FALSE(v3.CompressTX());
}

// Random payloads of 0 to 4095 bytes through every framing, in random chunks.
TEST(Protocol, RoundTripsRandomPayloads) {
  std::mt19937 rng(11);
  for (int version = 1; version <= 4; ++version) {  // 4: V3 with compression
    std::unique_ptr<TProtocol> tx, rx;
    if (version == 1) {
      tx = std::make_unique<TStrategyV1>();
      rx = std::make_unique<TStrategyV1>();
    } else if (version == 2) {
      tx = std::make_unique<TStrategyV2>();
      rx = std::make_unique<TStrategyV2>();
    } else {
      auto v3 = std::make_unique<TStrategyV3>();
      // The receiver is not told about compression; it goes by the flag in the frame.
      v3->SetCompressTX(version == 4);
      tx = std::move(v3);
      rx = std::make_unique<TStrategyV3>();
    }
    for (int i = 0; i < 150; ++i) {
      // The first two rounds force the limits, an empty payload and V3's maximum of 4095; the
      // others draw 0 to 4095.
      size_t len = i == 0 ? 0 : i == 1 ? 4095 : rng() % 4096;
      Bytes payload(len);
      // An alphabet of 1 gives a payload of zeros, which compresses well; one of 256 gives nearly
      // incompressible data.
      int alphabet = 1 + int(rng() % 256);
      for (auto& b : payload) b = uint8_t(rng() % unsigned(alphabet));
      if (i % 4 == 0)
        for (auto& b : payload) b = (rng() % 2) ? 0x1B : b;  // many escapes
      // The modulus must match the 20 letters in the string. A letter the protocol does not know
      // would come back as psEChecksum.
      const uint8_t typ = uint8_t(std::string_view("CANE0DZLBU1KGF423WPQ")[rng() % 20]);
      TPDU u(typ, payload, uint8_t(rng()));
      const uint8_t seq = u.Seq();
      // Encode may replace the unit's data with its coded form, so the result is compared with
      // payload and not with u.
      Bytes frame = tx->Encode(u);
      std::optional<TPDU> back;
      for (size_t at = 0; at < frame.size();) {
        size_t n = std::min<size_t>(frame.size() - at, 1 + rng() % 700);
        auto u = rx->Decode(ByteSpan(frame.data() + at, n), true);
        // However the frame is cut, it may yield no more than one unit.
        ASSERT_FALSE(u && back);
        if (u) back = std::move(u);
        at += n;
      }
      ASSERT_TRUE(back) << "V" << version << " payload " << i;
      EXPECT_EQ(back->Typ(), typ);
      EXPECT_TRUE(back->SeqIs(seq));
      EXPECT_EQ(back->Status(), S::psOk);
      ASSERT_EQ(back->Data(), payload) << "V" << version << " payload " << i;
      // The same rx serves all 150 frames of a version, so a unit left over here would be mistaken
      // for the next reply.
      EXPECT_FALSE(rx->Decode({}, true));
    }
  }
}

}  // namespace
}  // namespace tavrilon
