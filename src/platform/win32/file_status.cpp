#include "platform/file_status.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/win32/native_file.h"
#include "platform/win32/win32_text.h"

#include <winioctl.h>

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

// The volume's serial number and the file's index on it name one file, as
// device and inode do elsewhere.
FileIdentity identity_of(const BY_HANDLE_FILE_INFORMATION& info) {
  return {info.dwVolumeSerialNumber, (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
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
  status.identity = identity_of(info);
  return status;
}

namespace {

// The reparse data of a symbolic link or junction: a header, the offsets of
// two names, and (for a symbolic link only) a flags word before the names.
struct ReparseHeader {
  ULONG tag;
  USHORT data_length;
  USHORT reserved;
  USHORT substitute_offset;
  USHORT substitute_length;
  USHORT print_offset;
  USHORT print_length;
};

}  // namespace

std::expected<std::string, std::string> link_target(const std::filesystem::path& path) {
  win32::Handle handle(CreateFileW(win32::long_path(path).c_str(), FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!handle.valid()) return std::unexpected(win32::error_text(GetLastError()));
  std::vector<unsigned char> data(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
  DWORD got = 0;
  if (!DeviceIoControl(handle.get(), FSCTL_GET_REPARSE_POINT, nullptr, 0, data.data(), static_cast<DWORD>(data.size()),
                       &got, nullptr)) {
    return std::unexpected(win32::error_text(GetLastError()));
  }
  ReparseHeader header{};
  if (got < sizeof header) return std::unexpected(win32::error_text(ERROR_INVALID_REPARSE_DATA));
  std::memcpy(&header, data.data(), sizeof header);
  std::size_t names_at = sizeof header;
  if (header.tag == IO_REPARSE_TAG_SYMLINK) names_at += sizeof(ULONG);
  else if (header.tag != IO_REPARSE_TAG_MOUNT_POINT) return std::unexpected(win32::error_text(ERROR_NOT_A_REPARSE_POINT));
  // The name shown to people is the target as written; the other one carries
  // the \??\ prefix of an absolute path.
  const bool printed = header.print_length > 0;
  const std::size_t offset = names_at + (printed ? header.print_offset : header.substitute_offset);
  const std::size_t length = printed ? header.print_length : header.substitute_length;
  if (offset + length > got) return std::unexpected(win32::error_text(ERROR_INVALID_REPARSE_DATA));
  std::wstring target(length / sizeof(wchar_t), L'\0');
  std::memcpy(target.data(), data.data() + offset, target.size() * sizeof(wchar_t));
  if (!printed && target.starts_with(L"\\??\\")) target.erase(0, 4);
  std::ranges::replace(target, L'\\', L'/');
  return win32::narrow(target);
}

std::uint32_t archive_attributes(const FileStatus& status) {
  // Windows archives carry the plain attribute bits, as 7-Zip writes them here.
  std::uint32_t attributes = status.kind == FileKind::Directory ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  if ((status.mode & 0200u) == 0) attributes |= FILE_ATTRIBUTE_READONLY;
  return attributes;
}

IoResult<OpenedFile> open_regular_for_reading(const std::filesystem::path& path, bool follow_links) {
  const DWORD flags = FILE_FLAG_SEQUENTIAL_SCAN | (follow_links ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  HANDLE handle = CreateFileW(win32::long_path(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::unexpected(win32::last_error());
  File file = win32::file_from(handle);
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info)) return std::unexpected(win32::last_error());
  // Opened without following, a link or junction is the reparse point itself.
  if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    return std::unexpected(std::error_code(ELOOP, std::generic_category()));
  }
  if (GetFileType(handle) != FILE_TYPE_DISK || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return std::unexpected(win32::error_code(ERROR_INVALID_FUNCTION));
  }
  return OpenedFile{std::move(file), identity_of(info)};
}

IoResult<File> open_regular_for_reading(const std::filesystem::path& path) {
  auto opened = open_regular_for_reading(path, /*follow_links=*/true);
  if (!opened) return std::unexpected(opened.error());
  return std::move(opened->file);
}

}  // namespace platform
