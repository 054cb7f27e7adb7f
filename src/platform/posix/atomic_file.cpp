#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <system_error>

#include "platform/posix/file_descriptor.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using posix::FileDescriptor;

std::unexpected<std::string> failure(const fs::path& path, int error) {
  return std::unexpected(path.string() + ": " + std::generic_category().message(error));
}

// A name nobody else uses in that folder: hidden, after the target, with a
// suffix that differs per process, call and attempt.
fs::path temporary_name(const fs::path& target, unsigned attempt) {
  static std::atomic<unsigned> counter{0};
  const auto ticks = static_cast<unsigned long long>(
      std::chrono::steady_clock::now().time_since_epoch().count());
  char suffix[64];
  std::snprintf(suffix, sizeof suffix, ".tmp-%d-%u-%u-%llx", static_cast<int>(getpid()),
                counter.fetch_add(1), attempt, ticks & 0xFFFFFFu);
  return target.parent_path() / ("." + target.filename().string() + suffix);
}

std::expected<void, int> write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(errno);
    }
    if (written == 0) return std::unexpected(ENOSPC);
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

// Makes the rename itself survive a power cut. The new contents are already
// in place, so a failure here is not worth reporting.
void sync_folder(const fs::path& folder) {
  FileDescriptor dir(::open(folder.empty() ? "." : folder.c_str(),
                            O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.valid()) ::fsync(dir.get());
}

}  // namespace

std::expected<void, std::string> write_file_atomically(const fs::path& path,
                                                       std::string_view bytes,
                                                       fs::perms permissions) {
  if (path.filename().empty()) return failure(path, EISDIR);

  fs::path temporary;
  FileDescriptor file;
  for (unsigned attempt = 0; attempt < 100 && !file.valid(); ++attempt) {
    temporary = temporary_name(path, attempt);
    file = FileDescriptor(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                                 static_cast<mode_t>(permissions & fs::perms::mask)));
    if (!file.valid() && errno != EEXIST) return failure(path, errno);
  }
  if (!file.valid()) return failure(path, EEXIST);

  int error = 0;
  if (auto written = write_all(file.get(), bytes); !written)
    error = written.error();
  else if (::fsync(file.get()) != 0)
    error = errno;
  if (const int closed = file.close(); error == 0) error = closed;
  if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    return failure(path, error);
  }
  sync_folder(path.parent_path());
  return {};
}

}  // namespace platform
