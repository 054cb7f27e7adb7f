#include "platform/file_placement.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>

namespace platform {
namespace {

std::unexpected<std::error_code> failure(int code = errno) {
  return std::unexpected(std::error_code(code, std::system_category()));
}

FileIdentity identity(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

}  // namespace

IoResult<void> rename_no_replace_in(const File& parent, const std::string& from, const std::string& to) {
  const int folder = parent.native();
  if (::renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return failure();
  // A file system without the flag: a second name made exclusively, then the
  // first removed, is the same move.
  if (::linkat(folder, from.c_str(), folder, to.c_str(), 0) == 0) {
    (void)::unlinkat(folder, from.c_str(), 0);
    return {};
  }
  if (errno == EEXIST) return failure();
  // Nor hard links (vfat): look, then move; the window between is the best
  // such a file system allows.
  struct stat info {};
  if (::fstatat(folder, to.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) return failure(EEXIST);
  if (::renameat(folder, from.c_str(), folder, to.c_str()) != 0) return failure();
  return {};
}

IoResult<void> move_between(const File& from_parent, const std::string& from, const File& to_parent,
                            const std::string& to) {
  if (::renameat2(from_parent.native(), from.c_str(), to_parent.native(), to.c_str(), RENAME_NOREPLACE) == 0) return {};
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return failure();
  // Without the flag: look, then move; the window between is the best such a
  // file system allows.
  struct stat info {};
  if (::fstatat(to_parent.native(), to.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) return failure(EEXIST);
  if (::renameat(from_parent.native(), from.c_str(), to_parent.native(), to.c_str()) != 0) return failure();
  return {};
}

IoResult<FileIdentity> identity_of(const File& file) {
  struct stat info {};
  if (::fstat(file.native(), &info) != 0) return failure();
  return identity(info);
}

IoResult<FileIdentity> identity_in(const File& parent, const std::string& name) {
  struct stat info {};
  if (::fstatat(parent.native(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return failure();
  return identity(info);
}

IoResult<SpaceInfo> space_of(const File& folder) {
  struct statvfs info {};
  if (::fstatvfs(folder.native(), &info) != 0) return failure();
  return SpaceInfo{static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize,
                   static_cast<std::uint64_t>(info.f_blocks) * info.f_frsize};
}

}  // namespace platform
