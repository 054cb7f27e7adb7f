#include "platform/local_time.h"

#include "platform/win32/win32_text.h"

namespace platform {

std::optional<CivilTime> local_time(std::int64_t unix_seconds) {
  constexpr std::int64_t kEpochDifference = 11644473600;  // seconds from 1601 to 1970
  const std::int64_t since_1601 = unix_seconds + kEpochDifference;
  if (since_1601 < 0) return std::nullopt;
  const auto ticks = static_cast<std::uint64_t>(since_1601) * 10'000'000u;
  const FILETIME utc{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};

  // Looked up at run time: without it the time stays in UTC.
  using ToLocal = BOOL(WINAPI*)(const FILETIME*, FILETIME*);
  static const auto to_local = reinterpret_cast<ToLocal>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "FileTimeToLocalFileTime")));
  FILETIME local = utc;
  if (to_local && !to_local(&utc, &local)) local = utc;

  SYSTEMTIME parts{};
  if (!FileTimeToSystemTime(&local, &parts)) return std::nullopt;
  return CivilTime{.year = parts.wYear,
                   .month = parts.wMonth,
                   .day = parts.wDay,
                   .hour = parts.wHour,
                   .minute = parts.wMinute,
                   .second = parts.wSecond};
}

}  // namespace platform
