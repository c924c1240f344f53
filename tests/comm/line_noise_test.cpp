// The noisy line of the simulated logger: seeded damage per direction, each
// change recorded with the chunk (frame) and offset it hit.
#include <gtest/gtest.h>

#include "tools/logger_sim/line_noise.h"

namespace tavrilon::test {
namespace {

using sim::TLineNoise;
using sim::TNoiseDirection;
using sim::TNoiseKind;
using sim::TNoiseSettings;

Bytes Frame(size_t n, uint8_t v = 0x55) { return Bytes(n, v); }

TEST(LineNoise, SameSeedSameDamageAndDirectionsApart) {
  TNoiseSettings s;
  s.bitErrorRate = 1e-3;
  s.dropRate = 1e-3;
  s.insertRate = 1e-3;
  // Each run builds a fresh noise object, so equal output comes from the seed and settings, not
  // from state left by an earlier run.
  auto run = [&](uint64_t seed, bool withRequests) {
    TLineNoise noise(seed, s, s);
    Bytes out;
    for (int i = 0; i < 40; ++i) {
      // Traffic the other way is mixed in before each answer; its result is dropped because only
      // its effect on the ToPC bytes matters.
      if (withRequests) noise.Pass(TNoiseDirection::ToDevice, Frame(30));
      Bytes a = noise.Pass(TNoiseDirection::ToPC, Frame(1031));
      out.insert(out.end(), a.begin(), a.end());
    }
    return out;
  };
  const Bytes a = run(7, false);
  EXPECT_EQ(run(7, false), a);
  EXPECT_NE(run(8, false), a);
  // What the PC sends does not move the damage of the logger's answers.
  EXPECT_EQ(run(7, true), a);
  // Rules out a run that damages nothing: 40 frames of 1031 bytes are 41,240 bytes, which must not
  // come out as sent.
  EXPECT_NE(a, Bytes(40 * 1031, 0x55));
}

// Two 100-byte chunks go first, so the third starts at stream offset 200: a burst at 230 must be
// reported as chunk offset 30.
TEST(LineNoise, RecordsWhatItDidWhereItDidIt) {
  struct Case {
    const char* name;
    TNoiseSettings settings;
    TNoiseKind kind;
    size_t outSize;  // of the third chunk (100 bytes)
    size_t chunkOffset;
  };
  TNoiseSettings flipAll;
  flipAll.bitErrorRate = 1.0;
  TNoiseSettings burst;
  burst.burstAt = 230;
  burst.burstLength = 10;
  TNoiseSettings stall;
  stall.stallAt = 250;
  stall.stall = std::chrono::milliseconds(40);
  TNoiseSettings drop;
  drop.dropRate = 1.0;
  TNoiseSettings insert;
  insert.insertRate = 1.0;
  const Case cases[] = {
      {"every bit", flipAll, TNoiseKind::BitFlip, 100, 0},
      {"burst in the third frame", burst, TNoiseKind::Burst, 100, 30},
      {"stall before byte 250", stall, TNoiseKind::Stall, 100, 50},
      {"every byte lost", drop, TNoiseKind::Drop, 0, 0},
      {"a byte after every byte", insert, TNoiseKind::Insert, 200, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TLineNoise noise(3, TNoiseSettings(), c.settings);
    noise.Pass(TNoiseDirection::ToPC, Frame(100));
    noise.Pass(TNoiseDirection::ToPC, Frame(100));
    // The PC's direction is clean.
    EXPECT_EQ(noise.Pass(TNoiseDirection::ToDevice, Frame(100)), Frame(100));
    std::chrono::milliseconds stalled{0};
    Bytes third = noise.Pass(TNoiseDirection::ToPC, Frame(100), &stalled);
    EXPECT_EQ(third.size(), c.outSize);
    if (c.kind == TNoiseKind::BitFlip) {
      EXPECT_EQ(third, Frame(100, 0xAA));
    }
    EXPECT_EQ(stalled.count(), c.kind == TNoiseKind::Stall ? 40 : 0);
    auto events = noise.Events();
    ASSERT_FALSE(events.empty());
    // At rate 1.0 there is one event per byte, so the first two chunks fill events 0 to 199 and
    // events[200] opens the third. A burst or stall has one starting place, so its first event is
    // the one wanted.
    const auto& e = c.kind == TNoiseKind::Burst || c.kind == TNoiseKind::Stall ? events.front() : events[200];
    EXPECT_EQ(e.kind, c.kind);
    EXPECT_EQ(e.direction, TNoiseDirection::ToPC);
    EXPECT_EQ(e.chunk, 2u);
    EXPECT_EQ(e.chunkOffset, c.chunkOffset);
    // Offsets count the bytes going in: with a byte inserted after every byte, 400 have already
    // come out, yet 200 is expected.
    EXPECT_EQ(e.offset, 200 + c.chunkOffset);
    EXPECT_EQ(noise.Count(c.kind, TNoiseDirection::ToDevice), 0u);
  }
}

TEST(LineNoise, RateIsKeptAndOffPassesBytesUnchanged) {
  TNoiseSettings s;
  s.bitErrorRate = 1e-3;
  TLineNoise noise(11, TNoiseSettings(), s);
  for (int i = 0; i < 100; ++i) noise.Pass(TNoiseDirection::ToPC, Frame(1000));
  // 800,000 bits at 1e-3: 800 flips expected; a flip may share its byte.
  const size_t flips = noise.Count(TNoiseKind::BitFlip);
  // The seed is fixed, so the count repeats from run to run; the margin covers the spread around
  // 800.
  EXPECT_GT(flips, 700u);
  EXPECT_LT(flips, 900u);
  noise.SetEnabled(false);
  EXPECT_EQ(noise.Pass(TNoiseDirection::ToPC, Frame(1000)), Frame(1000));
  EXPECT_EQ(noise.Count(TNoiseKind::BitFlip), flips);
}

}  // namespace
}  // namespace tavrilon::test
