#include "platform/folder_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/status_at.h"

namespace platform {

namespace {

std::error_code last_error() { return {errno, std::system_category()}; }

// The open folder is the one that was examined, and a folder.
IoResult<File> checked(File folder, const FileIdentity& expected) {
  const auto status = posix::status_at(folder.native(), "", AT_EMPTY_PATH);
  if (!status) return std::unexpected(std::error_code{EIO, std::system_category()});
  if (status->kind != FileKind::Directory) return std::unexpected(std::error_code{ENOTDIR, std::system_category()});
  // Swapped since it was listed: not the folder the user chose.
  if (status->identity != expected) return std::unexpected(std::error_code{ENOTDIR, std::system_category()});
  return folder;
}

}  // namespace

IoResult<File> open_walk_root(const std::filesystem::path& path, const FileIdentity& expected) {
  int fd = -1;
  do fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return std::unexpected(last_error());
  return checked(File(fd), expected);
}

IoResult<File> open_walk_folder(const File& parent, const std::string& name, const FileIdentity& expected) {
  int fd = -1;
  do fd = ::openat(parent.native(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return std::unexpected(last_error());
  return checked(File(fd), expected);
}

IoResult<std::vector<FolderEntry>> list_folder(const File& folder) {
  // fdopendir takes the descriptor over: give it a copy.
  const int copy = ::fcntl(folder.native(), F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return std::unexpected(last_error());
  DIR* listing = ::fdopendir(copy);
  if (!listing) {
    const auto error = last_error();
    ::close(copy);
    return std::unexpected(error);
  }
  ::rewinddir(listing);
  std::vector<FolderEntry> entries;
  std::error_code failure;
  while (true) {
    errno = 0;
    const dirent* entry = ::readdir(listing);
    if (!entry) {
      if (errno != 0) failure = last_error();
      break;
    }
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    auto status = posix::status_at(::dirfd(listing), name.c_str(), AT_SYMLINK_NOFOLLOW);
    if (status) entries.push_back({name, *status});
  }
  ::closedir(listing);
  if (failure) return std::unexpected(failure);
  return entries;
}

std::expected<std::string, std::string> link_target_in(const File& folder, const std::string& name) {
  std::string target(256, '\0');
  while (true) {
    const ssize_t got = ::readlinkat(folder.native(), name.c_str(), target.data(), target.size());
    if (got < 0) return std::unexpected(std::system_category().message(errno));
    if (static_cast<std::size_t>(got) < target.size()) {
      target.resize(static_cast<std::size_t>(got));
      return target;
    }
    target.resize(target.size() * 2);
  }
}

}  // namespace platform
