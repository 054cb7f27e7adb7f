#include "platform/file_io.h"

#include <algorithm>
#include <cerrno>

#include "platform/win32/final_path.h"
#include "platform/win32/native_file.h"
#include "platform/win32/win32_text.h"

namespace platform {
namespace {

using win32::handle_of;

std::unexpected<std::error_code> failure() { return std::unexpected(win32::last_error()); }
std::unexpected<std::error_code> failure(DWORD code) { return std::unexpected(win32::error_code(code)); }
std::unexpected<std::error_code> posix_failure(int code) {
  return std::unexpected(std::error_code(code, std::generic_category()));
}

// One plain name below a folder: anything that could name another place
// (a separator, a drive or stream colon, "." or "..") is refused.
bool is_plain_name(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of("\\/:") == std::string::npos;
}

// The folder's own path, as the system resolved it when it was opened.
std::expected<std::wstring, std::error_code> path_in(const File& parent, const std::string& name) {
  if (!is_plain_name(name)) return failure(ERROR_INVALID_NAME);
  const auto resolved = win32::final_path(handle_of(parent));
  if (!resolved) return failure(resolved.error());
  std::wstring folder = *resolved;
  if (!folder.ends_with(L'\\')) folder += L'\\';
  return folder + win32::widen(name);
}

bool attributes_of(HANDLE handle, BY_HANDLE_FILE_INFORMATION& info) {
  return GetFileInformationByHandle(handle, &info) != 0;
}

// Opens a folder handle that keeps the folder where it is while we hold it
// (no delete sharing), and that may set the folder's times when allowed.
HANDLE open_folder_handle(const std::wstring& path, DWORD extra_flags) {
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
  const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | extra_flags;
  HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | FILE_WRITE_ATTRIBUTES, share, nullptr, OPEN_EXISTING,
                              flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED) {
    handle = CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, flags, nullptr);
  }
  return handle;
}

}  // namespace

void File::close() noexcept {
  if (fd_ >= 0) CloseHandle(win32::handle_from(std::exchange(fd_, -1)));
}

IoResult<File> open_for_reading(const std::filesystem::path& path) {
  HANDLE handle = CreateFileW(win32::long_path(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    // A folder cannot be opened as a file; say so plainly.
    const DWORD error = GetLastError();
    const DWORD attributes = GetFileAttributesW(win32::long_path(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      return posix_failure(EISDIR);
    }
    return failure(error);
  }
  return win32::file_from(handle);
}

IoResult<std::size_t> read_some(const File& file, void* data, std::size_t size) {
  DWORD got = 0;
  const auto want = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
  if (!ReadFile(handle_of(file), data, want, &got, nullptr)) {
    if (GetLastError() == ERROR_HANDLE_EOF || GetLastError() == ERROR_BROKEN_PIPE) return 0;
    return failure();
  }
  return got;
}

IoResult<std::size_t> read_at(const File& file, void* data, std::size_t size, std::uint64_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD got = 0;
  const auto want = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
  if (!ReadFile(handle_of(file), data, want, &got, &at)) {
    if (GetLastError() == ERROR_HANDLE_EOF) return 0;
    return failure();
  }
  return got;
}

IoResult<void> write_all(const File& file, const void* data, std::size_t size) {
  const auto* at = static_cast<const char*>(data);
  while (size > 0) {
    DWORD written = 0;
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    if (!WriteFile(handle_of(file), at, chunk, &written, nullptr)) return failure();
    if (written == 0) return failure(ERROR_DISK_FULL);
    at += written;
    size -= written;
  }
  return {};
}

IoResult<std::uint64_t> seek(const File& file, std::int64_t offset, SeekFrom from) {
  const DWORD method = from == SeekFrom::Start ? FILE_BEGIN : from == SeekFrom::Current ? FILE_CURRENT : FILE_END;
  LARGE_INTEGER distance{};
  distance.QuadPart = offset;
  LARGE_INTEGER now{};
  if (!SetFilePointerEx(handle_of(file), distance, &now, method)) return failure();
  return static_cast<std::uint64_t>(now.QuadPart);
}

IoResult<std::uint64_t> size_of(const File& file) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(handle_of(file), &size)) return failure();
  return static_cast<std::uint64_t>(size.QuadPart);
}

IoResult<void> set_size(const File& file, std::uint64_t size) {
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
  if (!SetFileInformationByHandle(handle_of(file), FileEndOfFileInfo, &end, sizeof end)) return failure();
  return {};
}

IoResult<void> set_modified_time(const File& file, std::uint64_t filetime) {
  const FILETIME written{static_cast<DWORD>(filetime), static_cast<DWORD>(filetime >> 32)};
  if (!SetFileTime(handle_of(file), nullptr, nullptr, &written)) return failure();
  return {};
}

// Windows files have no POSIX permission bits to restore.
IoResult<void> set_permissions(const File&, std::uint32_t) { return {}; }

IoResult<File> open_directory(const std::filesystem::path& path, bool create) {
  if (create) {
    std::error_code ignored;
    std::filesystem::create_directories(path, ignored);
  }
  HANDLE handle = open_folder_handle(win32::long_path(std::filesystem::absolute(path)), 0);
  if (handle == INVALID_HANDLE_VALUE) return failure();
  File folder = win32::file_from(handle);
  BY_HANDLE_FILE_INFORMATION info{};
  if (!attributes_of(handle, info)) return failure();
  if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return posix_failure(ENOTDIR);
  return folder;
}

IoResult<File> open_subdirectory(const File& parent, const std::string& name, bool create) {
  const auto path = path_in(parent, name);
  if (!path) return std::unexpected(path.error());
  if (create) CreateDirectoryW(path->c_str(), nullptr);
  // The entry itself, never what a link or junction points to.
  HANDLE handle = open_folder_handle(*path, FILE_FLAG_OPEN_REPARSE_POINT);
  if (handle == INVALID_HANDLE_VALUE) return failure();
  File folder = win32::file_from(handle);
  BY_HANDLE_FILE_INFORMATION info{};
  if (!attributes_of(handle, info)) return failure();
  if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return posix_failure(ELOOP);
  if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return posix_failure(ENOTDIR);
  return folder;
}

IoResult<File> create_file_in(const File& parent, const std::string& name, bool exclusive) {
  const auto path = path_in(parent, name);
  if (!path) return std::unexpected(path.error());
  // Delete sharing lets a staged file be renamed into place while it is open.
  HANDLE handle = CreateFileW(path->c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                              exclusive ? CREATE_NEW : OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return failure();
  File file = win32::file_from(handle);
  BY_HANDLE_FILE_INFORMATION info{};
  if (!attributes_of(handle, info)) return failure();
  // A link in the file's place is refused, not written through or over.
  if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return posix_failure(ELOOP);
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return posix_failure(EISDIR);
  if (auto emptied = set_size(file, 0); !emptied) return std::unexpected(emptied.error());
  return file;
}

IoResult<File> open_file_in(const File& parent, const std::string& name) {
  const auto path = path_in(parent, name);
  if (!path) return std::unexpected(path.error());
  HANDLE handle = CreateFileW(path->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return failure();
  File file = win32::file_from(handle);
  BY_HANDLE_FILE_INFORMATION info{};
  if (!attributes_of(handle, info)) return failure();
  if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return posix_failure(ELOOP);
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return posix_failure(EISDIR);
  return file;
}

IoResult<void> create_symlink_in(const File& parent, const std::string& name, const std::string& target) {
  const auto path = path_in(parent, name);
  if (!path) return std::unexpected(path.error());
  std::wstring wide_target = win32::widen(target);
  for (auto& c : wide_target) {
    if (c == L'/') c = L'\\';
  }
  // Needs developer mode or the privilege; without either it fails and says why.
  if (!CreateSymbolicLinkW(path->c_str(), wide_target.c_str(), SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE)) {
    return failure();
  }
  return {};
}

IoResult<void> create_hard_link_in(const File& from_parent, const std::string& from, const File& to_parent,
                                   const std::string& to) {
  if (auto source = open_file_in(from_parent, from); !source) return std::unexpected(source.error());
  const auto source = path_in(from_parent, from);
  if (!source) return std::unexpected(source.error());
  const auto target = path_in(to_parent, to);
  if (!target) return std::unexpected(target.error());
  if (!CreateHardLinkW(target->c_str(), source->c_str(), nullptr)) return failure();
  return {};
}

IoResult<void> rename_in(const File& parent, const std::string& from, const std::string& to) {
  const auto source = path_in(parent, from);
  if (!source) return std::unexpected(source.error());
  const auto target = path_in(parent, to);
  if (!target) return std::unexpected(target.error());
  if (!MoveFileExW(source->c_str(), target->c_str(), MOVEFILE_REPLACE_EXISTING)) return failure();
  return {};
}

IoResult<void> remove_in(const File& parent, const std::string& name) {
  const auto path = path_in(parent, name);
  if (!path) return std::unexpected(path.error());
  if (!DeleteFileW(path->c_str())) return failure();
  return {};
}

EntryKind entry_kind_in(const File& parent, const std::string& name) {
  const auto path = path_in(parent, name);
  if (!path) return EntryKind::None;
  const DWORD attributes = GetFileAttributesW(path->c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return EntryKind::None;
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return EntryKind::Symlink;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return EntryKind::Directory;
  if (attributes & FILE_ATTRIBUTE_DEVICE) return EntryKind::Other;
  return EntryKind::File;
}

namespace {

bool names_regular_file(const std::wstring& path) {
  win32::Handle handle(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle.valid()) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  return attributes_of(handle.get(), info) && !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
         GetFileType(handle.get()) == FILE_TYPE_DISK;
}

}  // namespace

bool is_file_in(const File& parent, const std::string& name) {
  const auto path = path_in(parent, name);
  return path && names_regular_file(*path);
}

bool is_regular_file(const std::filesystem::path& path) { return names_regular_file(win32::long_path(path)); }

}  // namespace platform
