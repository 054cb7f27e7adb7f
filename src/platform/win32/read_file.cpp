#include "platform/read_file.h"

#include <algorithm>

#include "platform/path_text.h"
#include "platform/win32/win32_text.h"

namespace platform {
namespace {

std::unexpected<std::string> failure(const std::filesystem::path& path, const std::string& why) {
  return std::unexpected(path_to_utf8(path) + ": " + why);
}

}  // namespace

std::expected<std::string, std::string> read_regular_file(const std::filesystem::path& path,
                                                          std::size_t max_bytes) {
  win32::Handle file(CreateFileW(win32::long_path(path).c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.valid()) return failure(path, win32::error_text(GetLastError()));
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file.get(), &info)) return failure(path, win32::error_text(GetLastError()));
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return failure(path, win32::error_text(ERROR_DIRECTORY));
  if (GetFileType(file.get()) != FILE_TYPE_DISK) return failure(path, "not a regular file");
  const std::uint64_t size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  if (size > max_bytes) return failure(path, win32::error_text(ERROR_FILE_TOO_LARGE));

  // The size may change while we read; never hold more than max_bytes + 1.
  std::string contents(static_cast<std::size_t>(size) + 1, '\0');
  std::size_t filled = 0;
  while (true) {
    if (filled == contents.size()) {
      if (contents.size() > max_bytes) return failure(path, win32::error_text(ERROR_FILE_TOO_LARGE));
      contents.resize(std::min(contents.size() * 2, max_bytes + 1));
    }
    DWORD got = 0;
    const auto want = static_cast<DWORD>(std::min<std::size_t>(contents.size() - filled, 1u << 30));
    if (!ReadFile(file.get(), contents.data() + filled, want, &got, nullptr)) {
      return failure(path, win32::error_text(GetLastError()));
    }
    if (got == 0) break;
    filled += got;
  }
  contents.resize(filled);
  return contents;
}

}  // namespace platform
