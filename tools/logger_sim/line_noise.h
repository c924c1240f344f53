// A noisy line between the PC and a simulated logger, as a long USB-serial
// cable or a radio link makes it: bits flip, bytes get lost, stray bytes
// appear, a burst of garbage replaces a stretch of bytes, the line stalls.
// Each direction has its own settings and its own random sequence, drawn from
// one seed, so a run can be repeated exactly.  Every change is recorded with
// the chunk it hit (one write of the PC, or one answer of the logger, which
// is one frame as a rule) and the offset inside it.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <random>
#include <vector>

#include "foundation/bytes.h"

namespace tavrilon::sim {

enum class TNoiseDirection { ToDevice, ToPC };

enum class TNoiseKind { BitFlip, Drop, Insert, Burst, Stall };

// The damage of one direction.  Rates are probabilities per bit (flips) or
// per byte (drops, inserts); 0 turns a kind off.
struct TNoiseSettings {
  double bitErrorRate = 0;
  double dropRate = 0;
  double insertRate = 0;
  // `burstLength` random bytes take the place of the bytes from stream offset `burstAt` on.
  std::optional<uint64_t> burstAt;
  size_t burstLength = 0;
  // The line carries nothing for `stall` before the byte at stream offset `stallAt`.
  std::optional<uint64_t> stallAt;
  std::chrono::milliseconds stall{0};
};

struct TNoiseEvent {
  TNoiseDirection direction;
  TNoiseKind kind;
  uint64_t offset;     // in the direction's byte stream, before the damage
  size_t chunk;        // number of the chunk in its direction, from 0
  size_t chunkOffset;  // offset inside that chunk
  uint8_t value;       // BitFlip: the mask; Drop: the byte lost; Insert: the byte added; else 0
};

class TLineNoise {
 public:
  TLineNoise(uint64_t seed, TNoiseSettings toDevice, TNoiseSettings toPC);

  // The bytes as the other end receives them.  `stall` (when given) gets the
  // time the line stands still before they arrive.
  Bytes Pass(TNoiseDirection direction, ByteSpan bytes, std::chrono::milliseconds* stall = nullptr);

  // Off: bytes pass unchanged and uncounted (the streams' offsets stand still).
  void SetEnabled(bool on);
  bool Enabled() const;

  std::vector<TNoiseEvent> Events() const;
  size_t Count(TNoiseKind kind, std::optional<TNoiseDirection> direction = std::nullopt) const;
  void ClearEvents();
  uint64_t Seed() const { return seed_; }

 private:
  struct TLane {
    TNoiseSettings settings;
    std::mt19937_64 random;
    uint64_t offset = 0;  // bytes passed so far
    size_t chunks = 0;
    uint64_t nextFlipBit = 0;  // absolute bit number of the next flip
    uint64_t nextDrop = 0;     // absolute byte numbers of the next drop and insert
    uint64_t nextInsert = 0;
    size_t burstLeft = 0;
  };
  static uint64_t Gap(std::mt19937_64& random, double rate);
  static uint64_t Never() { return UINT64_MAX; }
  void Arm(TLane& lane);

  mutable std::mutex mutex_;
  uint64_t seed_;
  bool enabled_ = true;
  TLane lanes_[2];
  std::vector<TNoiseEvent> events_;
};

}  // namespace tavrilon::sim
