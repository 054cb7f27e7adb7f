#include "platform/atomic_file.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>

#include "platform/path_text.h"
#include "platform/win32/win32_text.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

std::unexpected<std::string> failure(const fs::path& path, DWORD error) {
  return std::unexpected(path_to_utf8(path) + ": " + win32::error_text(error));
}

// A name nobody else uses in that folder, after the target, with a suffix
// that differs per process, call and attempt.
fs::path temporary_name(const fs::path& target, unsigned attempt) {
  static std::atomic<unsigned> counter{0};
  const auto ticks = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  char suffix[64];
  std::snprintf(suffix, sizeof suffix, ".tmp-%lu-%u-%u-%llx", GetCurrentProcessId(), counter.fetch_add(1), attempt,
                ticks & 0xFFFFFFu);
  return target.parent_path() / path_from_utf8("." + path_to_utf8(target.filename()) + suffix);
}

}  // namespace

std::expected<void, std::string> write_file_atomically(const fs::path& path, std::string_view bytes, fs::perms) {
  if (path.filename().empty()) return failure(path, ERROR_DIRECTORY);

  fs::path temporary;
  HANDLE file = INVALID_HANDLE_VALUE;
  for (unsigned attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
    temporary = temporary_name(path, attempt);
    file = CreateFileW(win32::long_path(temporary).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) return failure(path, GetLastError());
  }
  if (file == INVALID_HANDLE_VALUE) return failure(path, ERROR_FILE_EXISTS);

  DWORD error = 0;
  while (!bytes.empty() && error == 0) {
    DWORD written = 0;
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) error = GetLastError();
    else if (written == 0) error = ERROR_DISK_FULL;
    bytes.remove_prefix(written);
  }
  if (error == 0 && !FlushFileBuffers(file)) error = GetLastError();
  if (!CloseHandle(file) && error == 0) error = GetLastError();
  if (error == 0 && !MoveFileExW(win32::long_path(temporary).c_str(), win32::long_path(path).c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = GetLastError();
  }
  if (error != 0) {
    DeleteFileW(win32::long_path(temporary).c_str());
    return failure(path, error);
  }
  return {};
}

}  // namespace platform
