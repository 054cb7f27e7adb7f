#include "platform/file_io.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace platform {
namespace {

std::error_code last_error() { return {errno, std::system_category()}; }

template <class Call>
auto retry(Call call) {
  decltype(call()) result;
  do {
    result = call();
  } while (result < 0 && errno == EINTR);
  return result;
}

}  // namespace

void File::close() noexcept {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

IoResult<File> open_for_reading(const std::filesystem::path& path) {
  const int fd = retry([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); });
  if (fd < 0) return std::unexpected(last_error());
  File file(fd);
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    return std::unexpected(std::error_code(EISDIR, std::system_category()));
  }
  return file;
}

IoResult<std::size_t> read_some(const File& file, void* data, std::size_t size) {
  const ssize_t n = retry([&] { return ::read(file.native(), data, size); });
  if (n < 0) return std::unexpected(last_error());
  return static_cast<std::size_t>(n);
}

IoResult<std::size_t> read_at(const File& file, void* data, std::size_t size, std::uint64_t offset) {
  const ssize_t n = retry([&] { return ::pread(file.native(), data, size, static_cast<off_t>(offset)); });
  if (n < 0) return std::unexpected(last_error());
  return static_cast<std::size_t>(n);
}

IoResult<void> write_all(const File& file, const void* data, std::size_t size) {
  const auto* at = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = retry([&] { return ::write(file.native(), at, size); });
    if (n < 0) return std::unexpected(last_error());
    if (n == 0) return std::unexpected(std::error_code(EIO, std::system_category()));
    at += n;
    size -= static_cast<std::size_t>(n);
  }
  return {};
}

IoResult<std::uint64_t> seek(const File& file, std::int64_t offset, SeekFrom from) {
  const int whence = from == SeekFrom::Start ? SEEK_SET : from == SeekFrom::Current ? SEEK_CUR : SEEK_END;
  const off_t at = ::lseek(file.native(), static_cast<off_t>(offset), whence);
  if (at < 0) return std::unexpected(last_error());
  return static_cast<std::uint64_t>(at);
}

IoResult<std::uint64_t> size_of(const File& file) {
  struct stat info {};
  if (::fstat(file.native(), &info) != 0) return std::unexpected(last_error());
  return static_cast<std::uint64_t>(info.st_size);
}

IoResult<void> set_size(const File& file, std::uint64_t size) {
  if (retry([&] { return ::ftruncate(file.native(), static_cast<off_t>(size)); }) != 0) {
    return std::unexpected(last_error());
  }
  return {};
}

IoResult<void> set_modified_time(const File& file, std::uint64_t filetime) {
  constexpr std::int64_t kUnixEpoch = 116444736000000000ll;
  constexpr std::int64_t kTicksPerSecond = 10000000;
  // Signed: a time before 1970 is a negative count of seconds.
  const std::int64_t since_epoch = static_cast<std::int64_t>(filetime) - kUnixEpoch;
  std::int64_t seconds = since_epoch / kTicksPerSecond;
  std::int64_t ticks = since_epoch % kTicksPerSecond;
  if (ticks < 0) {
    ticks += kTicksPerSecond;
    --seconds;
  }
  timespec times[2]{};
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = static_cast<time_t>(seconds);
  times[1].tv_nsec = static_cast<long>(ticks) * 100;
  if (::futimens(file.native(), times) != 0) return std::unexpected(last_error());
  return {};
}

IoResult<void> set_permissions(const File& file, std::uint32_t mode) {
  if (::fchmod(file.native(), static_cast<mode_t>(mode & 0777u)) != 0) return std::unexpected(last_error());
  return {};
}

IoResult<File> open_directory(const std::filesystem::path& path, bool create) {
  if (create) {
    std::error_code ignored;
    std::filesystem::create_directories(path, ignored);
  }
  const int fd = retry([&] { return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (fd < 0) return std::unexpected(last_error());
  return File(fd);
}

IoResult<File> open_subdirectory(const File& parent, const std::string& name, bool create) {
  if (create) ::mkdirat(parent.native(), name.c_str(), 0777);
  const int fd = retry([&] {
    return ::openat(parent.native(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  });
  if (fd < 0) return std::unexpected(last_error());
  return File(fd);
}

IoResult<File> create_file_in(const File& parent, const std::string& name, bool exclusive) {
  const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC | (exclusive ? O_EXCL : 0);
  const int fd = retry([&] { return ::openat(parent.native(), name.c_str(), flags, 0666); });
  if (fd < 0) return std::unexpected(last_error());
  return File(fd);
}

IoResult<File> open_file_in(const File& parent, const std::string& name) {
  const int fd = retry([&] { return ::openat(parent.native(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC); });
  if (fd < 0) return std::unexpected(last_error());
  return File(fd);
}

IoResult<void> create_symlink_in(const File& parent, const std::string& name, const std::string& target) {
  if (::symlinkat(target.c_str(), parent.native(), name.c_str()) != 0) return std::unexpected(last_error());
  return {};
}

IoResult<void> create_hard_link_in(const File& from_parent, const std::string& from, const File& to_parent,
                                   const std::string& to) {
  if (::linkat(from_parent.native(), from.c_str(), to_parent.native(), to.c_str(), 0) != 0) {
    return std::unexpected(last_error());
  }
  return {};
}

IoResult<void> rename_in(const File& parent, const std::string& from, const std::string& to) {
  if (::renameat(parent.native(), from.c_str(), parent.native(), to.c_str()) != 0) {
    return std::unexpected(last_error());
  }
  return {};
}

IoResult<void> remove_in(const File& parent, const std::string& name) {
  if (::unlinkat(parent.native(), name.c_str(), 0) != 0) return std::unexpected(last_error());
  return {};
}

EntryKind entry_kind_in(const File& parent, const std::string& name) {
  struct stat info {};
  if (::fstatat(parent.native(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return EntryKind::None;
  if (S_ISREG(info.st_mode)) return EntryKind::File;
  if (S_ISDIR(info.st_mode)) return EntryKind::Directory;
  if (S_ISLNK(info.st_mode)) return EntryKind::Symlink;
  return EntryKind::Other;
}

bool is_file_in(const File& parent, const std::string& name) {
  struct stat info {};
  return ::fstatat(parent.native(), name.c_str(), &info, 0) == 0 && S_ISREG(info.st_mode);
}

bool is_regular_file(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace platform
