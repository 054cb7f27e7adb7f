#include "platform/file_status.h"

#include "platform/win32/native_file.h"
#include "platform/win32/win32_text.h"

namespace platform {
namespace {

std::uint64_t ticks(const FILETIME& time) { return (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime; }

// The POSIX mode the rest of the program reads: file type, and write bits
// cleared for a read-only file.
std::uint32_t mode_of(FileKind kind, DWORD attributes) {
  std::uint32_t mode = kind == FileKind::Directory ? 0040755u : kind == FileKind::Symlink ? 0120777u : 0100644u;
  if (attributes & FILE_ATTRIBUTE_READONLY) mode &= ~0222u;
  return mode;
}

}  // namespace

std::expected<FileStatus, std::string> file_status(const std::filesystem::path& path, bool follow_links) {
  const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (follow_links ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  win32::Handle handle(CreateFileW(win32::long_path(path).c_str(), FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   flags, nullptr));
  if (!handle.valid()) return std::unexpected(win32::error_text(GetLastError()));
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle.get(), &info)) return std::unexpected(win32::error_text(GetLastError()));

  FileStatus status;
  if (!follow_links && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) status.kind = FileKind::Symlink;
  else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) status.kind = FileKind::Directory;
  else if (GetFileType(handle.get()) == FILE_TYPE_DISK) status.kind = FileKind::Regular;
  status.size = status.kind == FileKind::Regular ? (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow : 0;
  status.modified = ticks(info.ftLastWriteTime);
  status.created = ticks(info.ftCreationTime);
  status.accessed = ticks(info.ftLastAccessTime);
  status.mode = mode_of(status.kind, info.dwFileAttributes);
  return status;
}

std::uint32_t archive_attributes(const FileStatus& status) {
  // Windows archives carry the plain attribute bits, as 7-Zip writes them here.
  std::uint32_t attributes = status.kind == FileKind::Directory ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  if ((status.mode & 0200u) == 0) attributes |= FILE_ATTRIBUTE_READONLY;
  return attributes;
}

IoResult<File> open_regular_for_reading(const std::filesystem::path& path) {
  HANDLE handle = CreateFileW(win32::long_path(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::unexpected(win32::last_error());
  File file = win32::file_from(handle);
  if (GetFileType(handle) != FILE_TYPE_DISK) return std::unexpected(win32::error_code(ERROR_INVALID_FUNCTION));
  return file;
}

}  // namespace platform
