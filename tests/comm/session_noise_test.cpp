// Downloads of a recording over a noisy line, per framing, at a level where
// frames get damaged often: each download ends byte-exact or as a reported
// failure, never as a saved file that differs from the logger's.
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
      // V1's 8-bit sum misses two flips that cancel (about 1 in 16 frames hit
      // twice), so its flips stay rare; lost and stray bytes it does see.
      {1, 3e-6, 3e-5},
      {2, 3e-5, 1e-5},
      {3, 3e-5, 1e-5},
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
