/*
 * Damages a byte stream on its way between two ends, repeatably for a given seed. Each direction
 * has a lane whose next flip, drop and insert are drawn ahead as absolute stream positions; Pass
 * compares them with the running offset and draws the next gap after a hit. So the split into
 * chunks affects the recorded chunk numbers but not where damage falls. One mutex guards lanes,
 * event list and switch.
 */
#include "tools/logger_sim/line_noise.h"

#include <algorithm>

namespace tavrilon::sim {

TLineNoise::TLineNoise(uint64_t seed, TNoiseSettings toDevice, TNoiseSettings toPC) : seed_(seed) {
  lanes_[0].settings = std::move(toDevice);
  lanes_[1].settings = std::move(toPC);
  // The directions draw from sequences of their own: damage on one side does
  // not move the damage on the other.
  std::seed_seq s0{seed, uint64_t{0}}, s1{seed, uint64_t{1}};
  lanes_[0].random.seed(s0);
  lanes_[1].random.seed(s1);
  for (TLane& lane : lanes_) Arm(lane);
}

// Positions until the next event of a kind that happens with `rate` per
// position: the geometric distribution, so low rates cost nothing per byte.
uint64_t TLineNoise::Gap(std::mt19937_64& random, double rate) {
  // Written as a negation so that NaN also means never; rates of 1 and above are handled apart
  // because the distribution needs a probability below 1.
  if (!(rate > 0)) return Never();
  if (rate >= 1) return 0;
  return std::geometric_distribution<uint64_t>(rate)(random);
}

// The order of these draws is part of what a seed reproduces: swapping them changes the damage of
// a run.
void TLineNoise::Arm(TLane& lane) {
  lane.nextFlipBit = Gap(lane.random, lane.settings.bitErrorRate);
  lane.nextDrop = Gap(lane.random, lane.settings.dropRate);
  lane.nextInsert = Gap(lane.random, lane.settings.insertRate);
}

void TLineNoise::SetEnabled(bool on) {
  std::lock_guard<std::mutex> l(mutex_);
  enabled_ = on;
}

bool TLineNoise::Enabled() const {
  std::lock_guard<std::mutex> l(mutex_);
  return enabled_;
}

Bytes TLineNoise::Pass(TNoiseDirection direction, ByteSpan bytes, std::chrono::milliseconds* stall) {
  if (stall) *stall = std::chrono::milliseconds(0);
  std::lock_guard<std::mutex> l(mutex_);
  if (!enabled_ || bytes.empty()) return Bytes(bytes.begin(), bytes.end());
  TLane& lane = lanes_[direction == TNoiseDirection::ToDevice ? 0 : 1];
  const size_t chunk = lane.chunks++;
  const uint64_t first = lane.offset;
  auto note = [&](TNoiseKind kind, uint64_t offset, uint8_t value) {
    events_.push_back({direction, kind, offset, chunk, static_cast<size_t>(offset - first), value});
  };
  // A gap of 0 means the very next position. Never is passed through, since adding to it would
  // wrap: at 10 the sum would be 10 again.
  auto after = [](uint64_t at, uint64_t gap) { return gap == Never() ? Never() : at + 1 + gap; };
  Bytes out;
  out.reserve(bytes.size() + 8);
  TNoiseSettings& s = lane.settings;
  for (uint8_t b : bytes) {
    const uint64_t o = lane.offset++;
    if (s.stallAt && *s.stallAt <= o) {
      note(TNoiseKind::Stall, o, 0);
      if (stall) *stall += s.stall;
      s.stallAt.reset();
    }
    if (s.burstAt && *s.burstAt <= o) {
      note(TNoiseKind::Burst, o, 0);
      lane.burstLeft = s.burstLength;
      s.burstAt.reset();
    }
    // burstLeft lives in the lane, so a burst may run on into later chunks; it has one event in
    // all, noted at its start.
    if (lane.burstLeft > 0) {
      --lane.burstLeft;
      out.push_back(static_cast<uint8_t>(lane.random()));
      continue;
    }
    uint8_t mask = 0;
    // Bit 83 belongs to byte 10 and gives mask 0x08. Several flips in one byte merge into one mask
    // and one event.
    while (lane.nextFlipBit != Never() && lane.nextFlipBit < (o + 1) * 8) {
      mask ^= static_cast<uint8_t>(1u << (lane.nextFlipBit % 8));
      lane.nextFlipBit = after(lane.nextFlipBit, Gap(lane.random, s.bitErrorRate));
    }
    if (mask) {
      note(TNoiseKind::BitFlip, o, mask);
      b ^= mask;
    }
    if (lane.nextDrop == o) {
      note(TNoiseKind::Drop, o, b);
      lane.nextDrop = after(o, Gap(lane.random, s.dropRate));
    } else {
      out.push_back(b);
    }
    // Tested apart from the drop: a byte lost at this offset can still be followed by a stray one.
    if (lane.nextInsert == o) {
      const uint8_t extra = static_cast<uint8_t>(lane.random());
      note(TNoiseKind::Insert, o, extra);
      out.push_back(extra);
      lane.nextInsert = after(o, Gap(lane.random, s.insertRate));
    }
  }
  return out;
}

std::vector<TNoiseEvent> TLineNoise::Events() const {
  std::lock_guard<std::mutex> l(mutex_);
  return events_;
}

size_t TLineNoise::Count(TNoiseKind kind, std::optional<TNoiseDirection> direction) const {
  std::lock_guard<std::mutex> l(mutex_);
  return static_cast<size_t>(std::count_if(events_.begin(), events_.end(), [&](const TNoiseEvent& e) {
    return e.kind == kind && (!direction || e.direction == *direction);
  }));
}

// Offsets, chunk numbers and random sequences run on, so later events keep counting from the start
// of the stream.
void TLineNoise::ClearEvents() {
  std::lock_guard<std::mutex> l(mutex_);
  events_.clear();
}

}  // namespace tavrilon::sim
