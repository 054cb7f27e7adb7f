#include "i18n/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

constexpr std::uint64_t file_time_of(std::int64_t unix_seconds) {
  return (static_cast<std::uint64_t>(unix_seconds) + 11644473600ULL) * 10000000ULL;
}

}  // namespace

TEST(FormatSize, UnitsDecimalsAndExactHalves) {
  struct Case { std::uint64_t bytes; Lang lang; const char* expected; };
  const Case cases[] = {
      {0, Lang::En, "0 B"},
      {512, Lang::Pt, "512 B"},
      {1023, Lang::En, "1023 B"},
      {1024, Lang::En, "1.0 KB"},
      {1024, Lang::Pt, "1,0 KB"},
      {1024, Lang::Es, "1,0 KB"},
      {1280, Lang::En, "1.2 KB"},    // 1.25 exactly: half goes to the even digit
      {1792, Lang::En, "1.8 KB"},    // 1.75 exactly
      {1382, Lang::En, "1.3 KB"},    // 1.3496...
      {1383, Lang::En, "1.4 KB"},    // 1.3505...
      {101632, Lang::En, "99.2 KB"}, // 99.25 exactly
      {102144, Lang::En, "99.8 KB"}, // 99.75 exactly
      {102348, Lang::En, "99.9 KB"}, // 99.949...
      {102349, Lang::En, "100.0 KB"},// 99.950...: one decimal is decided before rounding
      {102400, Lang::En, "100 KB"},
      {102912, Lang::En, "100 KB"},  // 100.5: no decimals, half to even
      {103936, Lang::En, "102 KB"},  // 101.5
      {1047040, Lang::En, "1022 KB"},// 1022.5
      {1048064, Lang::En, "1024 KB"},// 1023.5
      {1048575, Lang::En, "1024 KB"},// 1023.999... stays in KB
      {1048576, Lang::En, "1.0 MB"},
      {1610612736, Lang::Pt, "1,5 GB"},
      {107266808217ULL, Lang::En, "99.9 GB"},
      {1ULL << 40, Lang::Es, "1,0 TB"},
      {1ULL << 60, Lang::En, "1048576 TB"},
      {std::numeric_limits<std::uint64_t>::max(), Lang::En, "16777216 TB"},
  };
  for (const Case& c : cases) EXPECT_EQ(format_size(c.bytes, c.lang), c.expected) << c.bytes;
}

TEST(FormatSpeed, TruncatesClampsAndAppendsPerSecond) {
  struct Case { double rate; Lang lang; const char* expected; };
  const Case cases[] = {
      {13107200.0, Lang::Pt, "12,5 MB/s"},
      {1023.9, Lang::En, "1023 B/s"},
      {0.0, Lang::En, "0 B/s"},
      {-5.0, Lang::En, "0 B/s"},
      {kNaN, Lang::En, "0 B/s"},
      {-kInf, Lang::En, "0 B/s"},
      {kInf, Lang::En, "16777216 TB/s"},
      {1e30, Lang::En, "16777216 TB/s"},
  };
  for (const Case& c : cases) EXPECT_EQ(format_speed(c.rate, c.lang), c.expected) << c.rate;
}

TEST(FormatDuration, MinutesThenHoursAndUnknown) {
  struct Case { double seconds; const char* expected; };
  const Case cases[] = {
      {0.0, "00:00"},
      {4.5, "00:05"},  // halves away from zero
      {59.49, "00:59"},
      {59.5, "01:00"},
      {3599.4, "59:59"},
      {3599.5, "1:00:00"},
      {3600.0, "1:00:00"},
      {3723.0, "1:02:03"},
      {360000.0, "100:00:00"},
      {-1.0, "--:--"},
      {-0.2, "--:--"},
      {kNaN, "--:--"},
      {kInf, "--:--"},
  };
  for (const Case& c : cases) EXPECT_EQ(format_duration(c.seconds), c.expected) << c.seconds;
  EXPECT_EQ(format_duration(1e300), "5124095576030431:00:15");  // saturates, never wraps
}

TEST(FormatCountAndPercent, PlainDigitsAndWholePercent) {
  EXPECT_EQ(format_count(0), "0");
  EXPECT_EQ(format_count(1234567), "1234567");
  struct Case { double percent; const char* expected; };
  const Case cases[] = {
      {0.0, "0%"}, {42.4, "42%"}, {42.5, "43%"}, {99.6, "100%"}, {100.0, "100%"},
      {250.0, "250%"}, {-0.3, "0%"}, {kNaN, "--%"}, {kInf, "--%"},
  };
  for (const Case& c : cases) EXPECT_EQ(format_percent(c.percent), c.expected) << c.percent;
}

TEST(UtcCivilTime, GregorianLeapRules) {
  struct Case { std::int64_t unix_seconds; std::int64_t year; int month, day, hour, minute, second; };
  const Case cases[] = {
      {0, 1970, 1, 1, 0, 0, 0},
      {951782400, 2000, 2, 29, 0, 0, 0},          // 2000 is a leap year
      {1709214359, 2024, 2, 29, 13, 45, 59},
      {1709251199, 2024, 2, 29, 23, 59, 59},
      {1709251200, 2024, 3, 1, 0, 0, 0},
      {4107542400, 2100, 3, 1, 0, 0, 0},          // 2100 is not: Feb 28 -> Mar 1
      {4107542399, 2100, 2, 28, 23, 59, 59},
      {253402300740, 9999, 12, 31, 23, 59, 0},
      {1833029933770, 60056, 5, 28, 5, 36, 10},   // the largest file time
      {-1, 1969, 12, 31, 23, 59, 59},
  };
  for (const Case& c : cases) {
    const platform::CivilTime t = utc_civil_time(c.unix_seconds);
    EXPECT_EQ(t.year, c.year) << c.unix_seconds;
    EXPECT_EQ(t.month, c.month) << c.unix_seconds;
    EXPECT_EQ(t.day, c.day) << c.unix_seconds;
    EXPECT_EQ(t.hour, c.hour) << c.unix_seconds;
    EXPECT_EQ(t.minute, c.minute) << c.unix_seconds;
    EXPECT_EQ(t.second, c.second) << c.unix_seconds;
  }
}

// File times are shown in local time, so each case pins the zone.
class FormatFileTime : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* tz = std::getenv("TZ")) saved_ = tz;
  }
  void TearDown() override {
    if (saved_) setenv("TZ", saved_->c_str(), 1);
    else unsetenv("TZ");
  }
  std::optional<std::string> saved_;
};

TEST_F(FormatFileTime, LanguagesAndZones) {
  struct Case { const char* tz; std::uint64_t file_time; Lang lang; const char* expected; };
  const Case cases[] = {
      {"UTC", 0, Lang::En, ""},
      {"UTC", 116444736000000000ULL, Lang::En, ""},  // the epoch itself is "no date"
      {"UTC", 116444736000000001ULL, Lang::En, "1970-01-01 00:00"},
      {"UTC", file_time_of(1709214359), Lang::En, "2024-02-29 13:45"},  // seconds dropped
      {"UTC", file_time_of(1709214359), Lang::Pt, "29/02/2024 13:45"},
      {"UTC", file_time_of(1709214359), Lang::Es, "29/02/2024 13:45"},
      {"UTC", std::numeric_limits<std::uint64_t>::max(), Lang::En, "60056-05-28 05:36"},
      // Three hours west: back across the leap day.
      {"BRT3", file_time_of(1709170200), Lang::Pt, "28/02/2024 22:30"},
      // Daylight saving follows the date of the instant, not of today.
      {"EST5EDT,M3.2.0,M11.1.0", file_time_of(1719835200), Lang::En, "2024-07-01 08:00"},
      {"EST5EDT,M3.2.0,M11.1.0", file_time_of(1705320000), Lang::En, "2024-01-15 07:00"},
  };
  for (const Case& c : cases) {
    setenv("TZ", c.tz, 1);
    EXPECT_EQ(format_file_time(c.file_time, c.lang), c.expected) << c.tz << " " << c.file_time;
  }
}
