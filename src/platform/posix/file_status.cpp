#include "platform/file_status.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/posix/status_at.h"

namespace platform {

namespace {

// Seconds between 1601-01-01 and 1970-01-01.
constexpr std::int64_t EPOCH_DIFFERENCE = 11644473600;

std::uint64_t to_filetime(std::int64_t seconds, std::uint32_t nanoseconds) {
  const std::int64_t since_1601 = seconds + EPOCH_DIFFERENCE;
  if (since_1601 < 0) return 0;
  return static_cast<std::uint64_t>(since_1601) * 10'000'000u + nanoseconds / 100u;
}

std::uint64_t to_filetime(const struct statx_timestamp& t) { return to_filetime(t.tv_sec, t.tv_nsec); }

FileKind kind_of(std::uint32_t mode) {
  if (S_ISREG(mode)) return FileKind::Regular;
  if (S_ISDIR(mode)) return FileKind::Directory;
  if (S_ISLNK(mode)) return FileKind::Symlink;
  return FileKind::Other;
}

}  // namespace

namespace posix {

std::expected<FileStatus, std::string> status_at(int folder, const char* name, int flags) {
  struct statx info {};
  if (statx(folder, name, flags, STATX_BASIC_STATS | STATX_BTIME, &info) != 0)
    return std::unexpected(std::system_category().message(errno));

  FileStatus status;
  status.mode = info.stx_mode;
  status.kind = kind_of(info.stx_mode);
  status.size = info.stx_size;
  status.modified = to_filetime(info.stx_mtime);
  status.accessed = to_filetime(info.stx_atime);
  status.created = to_filetime((info.stx_mask & STATX_BTIME) ? info.stx_btime : info.stx_ctime);
  status.identity = {makedev(info.stx_dev_major, info.stx_dev_minor), info.stx_ino};
  return status;
}

}  // namespace posix

std::expected<FileStatus, std::string> file_status(const std::filesystem::path& path,
                                                   bool follow_links) {
  return posix::status_at(AT_FDCWD, path.c_str(), follow_links ? 0 : AT_SYMLINK_NOFOLLOW);
}

std::expected<std::string, std::string> link_target(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::path target = std::filesystem::read_symlink(path, ec);
  if (ec) return std::unexpected(ec.message());
  return std::move(target).native();
}

std::uint32_t archive_attributes(const FileStatus& status) {
  constexpr std::uint32_t READONLY = 0x01, DIRECTORY = 0x10, ARCHIVE = 0x20, UNIX_EXTENSION = 0x8000;
  std::uint32_t attributes = status.kind == FileKind::Directory ? DIRECTORY : ARCHIVE;
  if ((status.mode & S_IWUSR) == 0) attributes |= READONLY;
  return attributes | UNIX_EXTENSION | ((status.mode & 0xFFFFu) << 16);
}

IoResult<OpenedFile> open_regular_for_reading(const std::filesystem::path& path, bool follow_links) {
  // O_NONBLOCK keeps open() from waiting for a writer on a FIFO; it changes
  // nothing for reads of a regular file.
  const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (follow_links ? 0 : O_NOFOLLOW);
  int fd = -1;
  do {
    fd = ::open(path.c_str(), flags);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return std::unexpected(std::error_code{errno, std::system_category()});
  File file{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0) return std::unexpected(std::error_code{errno, std::system_category()});
  if (!S_ISREG(info.st_mode)) return std::unexpected(std::error_code{EINVAL, std::system_category()});
  return OpenedFile{std::move(file), {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)}};
}

IoResult<File> open_regular_for_reading(const std::filesystem::path& path) {
  auto opened = open_regular_for_reading(path, /*follow_links=*/true);
  if (!opened) return std::unexpected(opened.error());
  return std::move(opened->file);
}

}  // namespace platform
