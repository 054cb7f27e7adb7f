/*
 * Feeds timed byte counts to SpeedSamples and checks the rate it derives, then checks the fraction
 * done. Each Case is one parameterized run: it adds its samples in order and reads the speed once
 * at the end. Times are offsets from one start, so nothing sleeps.
 */
#include "app/progress_figures.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = SpeedSamples::Clock;

struct Case {
  const char* name;
  std::vector<std::pair<Clock::duration, std::uint64_t>> samples;  // offset from start, completed
  double speed;
};

class Speed : public ::testing::TestWithParam<Case> {};

TEST_P(Speed, FromOldestToNewestSample) {
  const Case& c = GetParam();
  const auto start = Clock::now();
  SpeedSamples samples;
  for (const auto& [offset, completed] : c.samples) samples.add(start + offset, completed);
  EXPECT_DOUBLE_EQ(samples.bytes_per_second(), c.speed) << c.name;
}

// With samples at 0, 1, 5 and 6 s, the last two lie within 3 s of the newest, so the rate is (8000
// - 4000) / 1 s = 4000. Two samples 10 s apart both stay: 5000 / 10 = 500.
INSTANTIATE_TEST_SUITE_P(
    Cases, Speed,
    ::testing::Values(Case{"no sample", {}, 0.0}, Case{"one sample", {{0ms, 100}}, 0.0},
                      Case{"no time between", {{1s, 100}, {1s, 300}}, 0.0},
                      Case{"counter went down", {{0s, 500}, {1s, 100}}, 0.0},
                      Case{"steady", {{0s, 0}, {1s, 1000}, {2s, 2000}}, 1000.0},
                      // Samples older than 3 s go, so the speed follows the recent rate.
                      Case{"old samples dropped", {{0s, 0}, {1s, 0}, {5s, 4000}, {6s, 8000}}, 4000.0},
                      Case{"two old samples kept", {{0s, 0}, {10s, 5000}}, 500.0}));

TEST(ProgressFraction, IsBoundedAndZeroWithoutTotal) {
  EXPECT_DOUBLE_EQ(progress_fraction(50, 200), 0.25);
  EXPECT_DOUBLE_EQ(progress_fraction(300, 200), 1.0);
  EXPECT_DOUBLE_EQ(progress_fraction(300, 0), 0.0);
}

}  // namespace
