#include "platform/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "platform/posix/file_descriptor.h"

namespace platform {

namespace {
std::unexpected<std::string> failure(const std::filesystem::path& path, const std::string& why) {
  return std::unexpected(path.string() + ": " + why);
}
std::unexpected<std::string> failure(const std::filesystem::path& path, int error) {
  return failure(path, std::generic_category().message(error));
}
}  // namespace

std::expected<std::string, std::string> read_regular_file(const std::filesystem::path& path,
                                                          std::size_t max_bytes) {
  // Non-blocking so that a pipe put in the file's place cannot stall us
  // before the type check below.
  posix::FileDescriptor file(
      ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!file.valid()) return failure(path, errno);

  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return failure(path, errno);
  if (S_ISDIR(info.st_mode)) return failure(path, EISDIR);
  if (!S_ISREG(info.st_mode)) return failure(path, "not a regular file");
  if (static_cast<std::size_t>(info.st_size) > max_bytes) return failure(path, EFBIG);

  // The size may change while we read; never hold more than max_bytes + 1.
  std::string contents(static_cast<std::size_t>(info.st_size) + 1, '\0');
  std::size_t filled = 0;
  while (true) {
    if (filled == contents.size()) {
      if (contents.size() > max_bytes) return failure(path, EFBIG);
      contents.resize(std::min(contents.size() * 2, max_bytes + 1));
    }
    const ssize_t got = ::read(file.get(), contents.data() + filled, contents.size() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      return failure(path, errno);
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  contents.resize(filled);
  return contents;
}

}  // namespace platform
