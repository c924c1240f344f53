// Downloads of a recording over a noisy line, per framing, at a level where
// frames get damaged now and then: each download ends byte-exact or as a
// reported failure, never as a saved file that differs from the logger's.
#include <gtest/gtest.h>

#include <cstdio>

#include "recording_builder/recording_builder.h"
#include "tools/logger_sim/noise_soak.h"

namespace tavrilon::test {
namespace {

TEST(NoisyLine, DownloadsEndExactOrReportedInEveryFraming) {
  const Bytes recording = recording::MakeRecording(8 << 10).dat;
  struct Case {
    int protocol;
    double ber;       // bit flips, both directions
    double byteRate;  // lost and stray bytes, each, per byte
  } cases[] = {
      // Two flips in one frame pass V1's 8-bit sum in about 7 of 100 cases
      // and V2's check word in about 3 of 100 (when their bits line up), so
      // flips stay rare enough here that no frame is hit twice; lost and stray
      // bytes both framings see.  V3's compressed frames are shorter and a
      // damaged one rarely decodes to the right length.
      {1, 3e-6, 3e-5},
      {2, 3e-6, 3e-5},
      {3, 1e-5, 3e-5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.protocol);
    sim::TSoakSettings s;
    s.protocol = c.protocol;
    s.noise.bitErrorRate = c.ber;
    s.noise.dropRate = c.byteRate;
    s.noise.insertRate = c.byteRate;
    s.seed = 20 + static_cast<uint64_t>(c.protocol);
    s.downloads = 10;
    s.budget = std::chrono::seconds(20);
    s.replyTimeoutMs = 100;
    const sim::TSoakResult r = sim::RunDownloadSoak(s, recording);
    ASSERT_EQ(r.setupFailure, "");
    EXPECT_GT(r.downloads, 0);
    EXPECT_EQ(r.silentlyWrong, 0) << r.exact << " exact, " << r.failed << " failed (" << r.firstFailure << ")";
    EXPECT_EQ(r.partialLeft, 0);
    EXPECT_EQ(r.exact + r.failed, r.downloads);
    EXPECT_GT(r.damage, 0u);  // the line did harm
    std::printf("V%d: %d downloads, %d exact, %d failed, %ld resent, %zu changes\n", c.protocol, r.downloads, r.exact,
                r.failed, r.retries, r.damage);
  }
}

}  // namespace
}  // namespace tavrilon::test
