#include "platform/folder_walk.h"

#include <cerrno>

#include "platform/win32/final_path.h"
#include "platform/win32/native_file.h"
#include "platform/win32/win32_text.h"

namespace platform {

namespace {

std::unexpected<std::error_code> posix_failure(int code) {
  return std::unexpected(std::error_code(code, std::generic_category()));
}

// Without delete sharing the folder cannot be renamed or swapped while we
// hold it.
HANDLE open_folder(const std::wstring& path, DWORD extra_flags) {
  return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS | extra_flags, nullptr);
}

IoResult<File> checked(HANDLE handle, const FileIdentity& expected) {
  if (handle == INVALID_HANDLE_VALUE) return std::unexpected(win32::last_error());
  File folder = win32::file_from(handle);
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info)) return std::unexpected(win32::last_error());
  // A link or junction in a folder's place is refused, never followed.
  if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return posix_failure(ELOOP);
  if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return posix_failure(ENOTDIR);
  const FileIdentity identity{info.dwVolumeSerialNumber,
                              (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
  if (identity != expected) return posix_failure(ENOTDIR);
  return folder;
}

}  // namespace

IoResult<File> open_walk_root(const std::filesystem::path& path, const FileIdentity& expected) {
  return checked(open_folder(win32::long_path(std::filesystem::absolute(path)), 0), expected);
}

IoResult<File> open_walk_folder(const File& parent, const std::string& name, const FileIdentity& expected) {
  const auto path = win32::path_below(win32::handle_of(parent), name);
  if (!path) return std::unexpected(path.error());
  return checked(open_folder(*path, FILE_FLAG_OPEN_REPARSE_POINT), expected);
}

IoResult<std::vector<FolderEntry>> list_folder(const File& folder) {
  const auto path = win32::folder_path(win32::handle_of(folder));
  if (!path) return std::unexpected(path.error());
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileExW((*path + L"*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return std::unexpected(win32::last_error());
  std::vector<FolderEntry> entries;
  do {
    const std::wstring_view name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    auto status = file_status(std::filesystem::path(*path + found.cFileName), /*follow_links=*/false);
    if (status) entries.push_back({win32::narrow(name), *status});
  } while (FindNextFileW(search, &found));
  const DWORD ended = GetLastError();
  FindClose(search);
  if (ended != ERROR_NO_MORE_FILES) return std::unexpected(win32::error_code(ended));
  return entries;
}

std::expected<std::string, std::string> link_target_in(const File& folder, const std::string& name) {
  const auto path = win32::path_below(win32::handle_of(folder), name);
  if (!path) return std::unexpected(path.error().message());
  return link_target(std::filesystem::path(*path));
}

}  // namespace platform
