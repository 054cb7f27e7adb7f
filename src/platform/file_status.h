#pragma once
// What the file system says about one path: kind, size, times and mode.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>

#include "platform/file_io.h"

namespace platform {

enum class FileKind : std::uint8_t { Regular, Directory, Symlink, Other };

// Which file a path led to: the same device and inode is the same file.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

struct FileStatus {
  FileKind kind = FileKind::Other;
  std::uint64_t size = 0;
  // FILETIME units (100 ns since 1601-01-01 UTC). `created` is the birth
  // time where the file system keeps one, else the last status change.
  std::uint64_t modified = 0;
  std::uint64_t created = 0;
  std::uint64_t accessed = 0;
  // st_mode: file type and permission bits.
  std::uint32_t mode = 0;
  FileIdentity identity;
};

// The status of `path`, following a final symbolic link when `follow_links`;
// the system's error text on failure.
std::expected<FileStatus, std::string> file_status(const std::filesystem::path& path,
                                                   bool follow_links);

// What the symbolic link at `path` holds, never followed: the bytes as
// written here, UTF-8 with "/" separators on Windows. The system's error
// text on failure.
std::expected<std::string, std::string> link_target(const std::filesystem::path& path);

// Windows attribute bits (directory or archive, read-only) with 0x8000 and
// the POSIX mode in the high 16 bits: the way the engine stores Unix
// attributes in archives.
std::uint32_t archive_attributes(const FileStatus& status);

// Opens `path` (links followed) for reading only when it is a regular file:
// a FIFO, socket or device fails at once with EINVAL instead of blocking.
IoResult<File> open_regular_for_reading(const std::filesystem::path& path);

struct OpenedFile {
  File file;
  FileIdentity identity;
};
// The same, and which file was opened. Without `follow_links`, a symbolic
// link at `path` fails with ELOOP instead of opening what it points to.
IoResult<OpenedFile> open_regular_for_reading(const std::filesystem::path& path, bool follow_links);

}  // namespace platform
