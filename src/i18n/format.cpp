#include "i18n/format.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace {

constexpr std::uint64_t kUnixEpochAsFileTime = 116444736000000000ULL;
constexpr std::uint64_t kFileTimeTicksPerSecond = 10000000ULL;
// 2^64 as a double: the first value a uint64 cannot hold.
constexpr double kTwoTo64 = 18446744073709551616.0;

std::string digits(std::uint64_t n) {
  char buffer[24];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, n).ptr;
  return std::string(buffer, end);
}

std::string padded(std::int64_t n, int width) {
  std::string text = digits(static_cast<std::uint64_t>(n < 0 ? -n : n));
  if (text.size() < static_cast<std::size_t>(width))
    text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
  return n < 0 ? "-" + text : text;
}

// value * 10^decimals rounded to the nearest integer, halves to even, decided
// on the exact binary value: multiplying in floating point first could round
// a value just below a half onto the half. value is finite, >= 0 and < 2^53.
std::uint64_t round_scaled_half_even(double value, int decimals) {
  int exponent = 0;
  const double fraction = std::frexp(value, &exponent);  // value = fraction * 2^exponent
  auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  exponent -= 53;  // value = mantissa * 2^exponent exactly
  for (int i = 0; i < decimals; ++i) mantissa *= 10;  // < 2^57 for one decimal
  if (exponent >= 0) return mantissa << exponent;
  const int shift = -exponent;
  if (shift > 60) return 0;  // below 2^57 / 2^61: less than a half
  const std::uint64_t whole = mantissa >> shift;
  const std::uint64_t rest = mantissa & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  if (rest > half || (rest == half && (whole & 1) != 0)) return whole + 1;
  return whole;
}

bool uses_decimal_comma(Lang lang) { return lang != Lang::En; }

}  // namespace

std::string format_size(std::uint64_t bytes, Lang lang) {
  if (bytes < 1024) return digits(bytes) + " B";
  static constexpr std::string_view kUnits[] = {"KB", "MB", "GB", "TB"};
  std::size_t unit = 0;
  double value = static_cast<double>(bytes) / 1024.0;
  while (value >= 1024.0 && unit + 1 < std::size(kUnits)) {
    value /= 1024.0;
    ++unit;
  }
  std::string number;
  if (value < 100.0) {
    const std::uint64_t tenths = round_scaled_half_even(value, 1);
    number = digits(tenths / 10) + (uses_decimal_comma(lang) ? "," : ".") + digits(tenths % 10);
  } else {
    number = digits(round_scaled_half_even(value, 0));
  }
  return number + " " + std::string(kUnits[unit]);
}

std::string format_speed(double bytes_per_second, Lang lang) {
  std::uint64_t bytes = 0;
  if (bytes_per_second >= kTwoTo64) {
    bytes = std::numeric_limits<std::uint64_t>::max();
  } else if (bytes_per_second > 0.0) {  // false for NaN as well
    bytes = static_cast<std::uint64_t>(bytes_per_second);
  }
  return format_size(bytes, lang) + "/s";
}

std::string format_duration(double seconds) {
  if (!std::isfinite(seconds) || seconds < 0.0) return "--:--";
  const double rounded = std::round(seconds);
  const std::uint64_t total = rounded >= kTwoTo64 ? std::numeric_limits<std::uint64_t>::max()
                                                  : static_cast<std::uint64_t>(rounded);
  const auto minutes = static_cast<std::int64_t>(total / 60 % 60);
  const auto secs = static_cast<std::int64_t>(total % 60);
  if (total >= 3600) return digits(total / 3600) + ":" + padded(minutes, 2) + ":" + padded(secs, 2);
  return padded(minutes, 2) + ":" + padded(secs, 2);
}

platform::CivilTime utc_civil_time(std::int64_t unix_seconds) {
  // Days since the epoch to a date, counting in 400-year eras from 0000-03-01
  // so that leap days fall at the end of each counted year.
  std::int64_t days = unix_seconds / 86400;
  std::int64_t second_of_day = unix_seconds % 86400;
  if (second_of_day < 0) {
    second_of_day += 86400;
    --days;
  }
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t day_of_era = days - era * 146097;
  const std::int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const std::int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const std::int64_t shifted_month = (5 * day_of_year + 2) / 153;  // 0 = March
  const std::int64_t day = day_of_year - (153 * shifted_month + 2) / 5 + 1;
  const std::int64_t month = shifted_month < 10 ? shifted_month + 3 : shifted_month - 9;
  const std::int64_t year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
  return platform::CivilTime{.year = year,
                             .month = static_cast<int>(month),
                             .day = static_cast<int>(day),
                             .hour = static_cast<int>(second_of_day / 3600),
                             .minute = static_cast<int>(second_of_day / 60 % 60),
                             .second = static_cast<int>(second_of_day % 60)};
}

std::string format_file_time(std::uint64_t file_time, Lang lang) {
  if (file_time <= kUnixEpochAsFileTime) return {};
  const auto unix_seconds =
      static_cast<std::int64_t>((file_time - kUnixEpochAsFileTime) / kFileTimeTicksPerSecond);
  const auto local = platform::local_time(unix_seconds);
  const platform::CivilTime t = local ? *local : utc_civil_time(unix_seconds);
  const std::string clock = padded(t.hour, 2) + ":" + padded(t.minute, 2);
  if (lang == Lang::En)
    return padded(t.year, 4) + "-" + padded(t.month, 2) + "-" + padded(t.day, 2) + " " + clock;
  return padded(t.day, 2) + "/" + padded(t.month, 2) + "/" + padded(t.year, 4) + " " + clock;
}

std::string format_count(std::uint64_t n) { return digits(n); }

std::string format_percent(double percent) {
  if (!std::isfinite(percent)) return "--%";
  constexpr double kLimit = 9.2e18;  // inside int64 with room to spare
  const double rounded = std::round(std::fmax(-kLimit, std::fmin(kLimit, percent)));
  const auto whole = static_cast<std::int64_t>(rounded);
  return padded(whole, 1) + "%";
}
