#pragma once
// Calendar time in the user's time zone.
#include <cstdint>
#include <optional>

namespace platform {

struct CivilTime {
  std::int64_t year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// Seconds since 1970-01-01 UTC as local calendar time (the TZ variable, else
// the system zone); nullopt when the system cannot convert the instant.
std::optional<CivilTime> local_time(std::int64_t unix_seconds);

}  // namespace platform
