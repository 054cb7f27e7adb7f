#include "platform/win32/final_path.h"

#include <cstddef>
#include <vector>

#include "platform/win32/win32_text.h"

namespace platform::win32 {
namespace {

bool too_small(DWORD error) {
  return error == ERROR_MORE_DATA || error == ERROR_NOT_ENOUGH_MEMORY || error == ERROR_INSUFFICIENT_BUFFER;
}

// The path below the volume's root ("\dir\name"), asked again with the size
// the system gives until it fits.
std::expected<std::wstring, DWORD> volume_relative_path(HANDLE handle) {
  std::vector<std::byte> buffer(sizeof(FILE_NAME_INFO) + MAX_PATH * sizeof(wchar_t));
  while (true) {
    auto* info = reinterpret_cast<FILE_NAME_INFO*>(buffer.data());
    if (GetFileInformationByHandleEx(handle, FileNameInfo, info, static_cast<DWORD>(buffer.size()))) {
      return std::wstring(info->FileName, info->FileNameLength / sizeof(wchar_t));
    }
    const DWORD error = GetLastError();
    if (!too_small(error)) return std::unexpected(error);
    const std::size_t needed = sizeof(FILE_NAME_INFO) + info->FileNameLength + sizeof(wchar_t);
    buffer.resize(needed > buffer.size() ? needed : buffer.size() * 2);
  }
}

bool same_file(HANDLE handle, const std::wstring& path) {
  const HANDLE other = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (other == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION a{};
  BY_HANDLE_FILE_INFORMATION b{};
  const bool same = GetFileInformationByHandle(handle, &a) && GetFileInformationByHandle(other, &b) &&
                    a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
                    a.nFileIndexLow == b.nFileIndexLow;
  CloseHandle(other);
  return same;
}

// Where the system's own answer is cut at a fixed size (Wine's is): the path
// below the volume's root, on the drive whose volume holds this very file.
std::expected<std::wstring, DWORD> assembled_path(HANDLE handle) {
  const auto relative = volume_relative_path(handle);
  if (!relative) return relative;
  const DWORD drives = GetLogicalDrives();
  for (wchar_t letter = L'A'; letter <= L'Z'; ++letter) {
    if (!(drives & (1u << (letter - L'A')))) continue;
    std::wstring path = L"\\\\?\\";
    path += letter;
    path += L':';
    path += *relative;
    if (same_file(handle, path)) return path;
  }
  return std::unexpected(static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

}  // namespace

std::expected<std::wstring, DWORD> final_path(HANDLE handle) {
  std::wstring path(MAX_PATH, L'\0');
  while (true) {
    const DWORD length = GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()),
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) {
      const DWORD error = GetLastError();
      if (too_small(error)) return assembled_path(handle);
      return std::unexpected(error);
    }
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(length);  // the size it needs, with its terminating NUL
  }
}

std::expected<std::wstring, std::error_code> folder_path(HANDLE folder) {
  auto path = final_path(folder);
  if (!path) return std::unexpected(error_code(path.error()));
  if (!path->ends_with(L'\\')) *path += L'\\';
  return *path;
}

std::expected<std::wstring, std::error_code> path_below(HANDLE folder, std::string_view utf8_name) {
  if (utf8_name.empty() || utf8_name == "." || utf8_name == ".." || utf8_name.find_first_of("\\/:") != std::string_view::npos)
    return std::unexpected(error_code(ERROR_INVALID_NAME));
  auto path = folder_path(folder);
  if (!path) return path;
  return *path + widen(utf8_name);
}

}  // namespace platform::win32
