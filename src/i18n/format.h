#pragma once
// Numbers, sizes, speeds, durations and dates as the screens show them.
#include <cstdint>
#include <string>

#include "i18n/messages.h"
#include "platform/local_time.h"

// "512 B", "1.5 KB" ("1,5 KB" in Pt and Es), "100 KB", "99.9 GB": steps of
// 1024 up to TB, one decimal below 100, halves rounded to even.
std::string format_size(std::uint64_t bytes, Lang lang);

// format_size of the rate, truncated to whole bytes, plus "/s". Negative and
// not-a-number rates show as 0, rates beyond 2^64 saturate.
std::string format_speed(double bytes_per_second, Lang lang);

// "00:05", "59:59", "1:02:03"; "--:--" for a negative or non-finite value
// (the caller's way of saying "not known yet"). Halves round up.
std::string format_duration(double seconds);

// A Windows file time (100 ns steps since 1601-01-01 UTC) as local time:
// "2024-02-29 13:45" in En, "29/02/2024 13:45" in Pt and Es. Times at or
// before 1970-01-01 00:00 UTC give an empty text.
std::string format_file_time(std::uint64_t file_time, Lang lang);

// Plain decimal digits, no grouping: 1234567 gives "1234567".
std::string format_count(std::uint64_t n);

// A percentage rounded to a whole number: 42.5 gives "43%"; "--%" when the
// value is not finite (nothing to compare with yet).
std::string format_percent(double percent);

// Seconds since 1970-01-01 UTC broken into the proleptic Gregorian calendar,
// in UTC; used when the local conversion is unavailable.
platform::CivilTime utc_civil_time(std::int64_t unix_seconds);
