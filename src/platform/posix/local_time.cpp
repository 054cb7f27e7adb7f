#include "platform/local_time.h"

#include <ctime>

namespace platform {

std::optional<CivilTime> local_time(std::int64_t unix_seconds) {
  // localtime_r need not look at TZ again; tzset does, and glibc also notices
  // a changed /etc/localtime there.
  tzset();
  const auto instant = static_cast<std::time_t>(unix_seconds);
  std::tm parts{};
  if (localtime_r(&instant, &parts) == nullptr) return std::nullopt;
  return CivilTime{.year = std::int64_t{parts.tm_year} + 1900,
                   .month = parts.tm_mon + 1,
                   .day = parts.tm_mday,
                   .hour = parts.tm_hour,
                   .minute = parts.tm_min,
                   .second = parts.tm_sec};
}

}  // namespace platform
