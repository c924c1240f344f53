// The simulated logger's own frames, checked against the wire examples, so
// that the end-to-end tests do not rest on the system's framing alone.
#include <gtest/gtest.h>

#include "tools/logger_sim/logger_sim.h"

namespace tavrilon::test {
namespace {

Bytes Ff(size_t n) { return Bytes(n, 0xFF); }

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(LoggerSimFrames, MatchTheWireExamples) {
  TPDU idle(TPDUCode::pcIdle, Bytes(), 5);
  EXPECT_EQ(sim::TLoggerSim::FrameV1(idle), Cat({{0x1B, 0x1B}, Ff(10), {0x01, 0x30, 0x05, 0x00, 0x00, 0xCA, 0x17}}));
  EXPECT_EQ(sim::TLoggerSim::FrameV2(idle, false, false),
            Cat({Ff(5), {0x1B, 0x02, 0x30, 0x05, 0x00, 0x00, 0xD5, 0xFF, 0x1B, 0x03}, Ff(3)}));
  // A data byte 1B before 00..0F is followed by 0F; before 10 or more it is sent alone.
  Bytes esc = sim::TLoggerSim::FrameV2(TPDU(TPDUCode::pcData, Bytes{0x1B, 0x05, 0x1B, 0x41}, 1), false, false);
  const Bytes expect{0x1B, 0x0F, 0x05, 0x1B, 0x41};
  EXPECT_NE(std::search(esc.begin(), esc.end(), expect.begin(), expect.end()), esc.end());
  // V3: bit 12 of the length marks a compressed payload.
  Bytes v3 = sim::TLoggerSim::FrameV2(TPDU(TPDUCode::pcData, Bytes(5, 0x20), 1), true, true);
  EXPECT_EQ(v3[9], 0x10);
  EXPECT_EQ(v3[10], 0x05);
}

TEST(LoggerSimFrames, RequestsOfEveryFramingAreAnswered) {
  for (int protocol : {1, 2, 3}) {
    SCOPED_TRACE(protocol);
    sim::TLoggerOptions o;
    o.protocol = protocol;
    sim::TLoggerSim device(o);
    TPDU request(TPDUCode::pcTime, Bytes(), 9);
    Bytes frame = protocol == 1 ? sim::TLoggerSim::FrameV1(request)
                                : sim::TLoggerSim::FrameV2(request, false, protocol == 3);
    // Fed in two pieces: the device waits for the whole frame.
    Bytes first(frame.begin(), frame.begin() + 7), rest(frame.begin() + 7, frame.end());
    EXPECT_TRUE(device.Feed(first).empty());
    Bytes answer = device.Feed(rest);
    EXPECT_FALSE(answer.empty());
    ASSERT_EQ(device.Requests().size(), 1u);
    EXPECT_EQ(device.Requests()[0].seq, 9);
    // Two requests that arrive together are both answered, in order.
    TPDU idle(TPDUCode::pcIdle, Bytes(), 10);
    Bytes second = protocol == 1 ? sim::TLoggerSim::FrameV1(idle) : sim::TLoggerSim::FrameV2(idle, false, protocol == 3);
    Bytes both = frame;
    both.insert(both.end(), second.begin(), second.end());
    EXPECT_GT(device.Feed(both).size(), answer.size());
    ASSERT_EQ(device.Requests().size(), 3u);
    EXPECT_EQ(device.Requests()[2].seq, 10);
  }
}

}  // namespace
}  // namespace tavrilon::test
