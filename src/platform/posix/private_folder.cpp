#include "platform/private_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/paths.h"

namespace platform {
namespace {

std::filesystem::path base_folder() {
  // The runtime folder is the user's own, in memory, and emptied at logout.
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/') {
    struct stat status {};
    if (::stat(runtime, &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::getuid())
      return std::filesystem::path(runtime) / "ulmora-zip";
  }
  if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache == '/')
    return std::filesystem::path(cache) / "ulmora-zip";
  const std::filesystem::path home = home_dir();
  if (home.empty()) return {};
  return home / ".cache" / "ulmora-zip";
}

std::string failure(const std::filesystem::path& path, int code) { return path.string() + ": " + std::strerror(code); }

}  // namespace

std::expected<std::filesystem::path, std::string> private_base_folder() {
  const std::filesystem::path base = base_folder();
  if (base.empty()) return std::unexpected(std::string("no folder for temporary files"));
  std::error_code error;
  std::filesystem::create_directories(base.parent_path(), error);
  if (::mkdir(base.c_str(), 0700) != 0 && errno != EEXIST) return std::unexpected(failure(base, errno));
  // Ours alone: a folder someone else made, or a link planted at its name, is not used.
  struct stat status {};
  if (::lstat(base.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::getuid())
    return std::unexpected(failure(base, EPERM));
  if ((status.st_mode & 077) != 0 && ::chmod(base.c_str(), 0700) != 0) return std::unexpected(failure(base, errno));
  return base;
}

std::expected<std::filesystem::path, std::string> make_private_subfolder(const std::filesystem::path& parent) {
  return make_private_subfolder(parent, "open-");
}

std::expected<std::filesystem::path, std::string> make_private_subfolder(const std::filesystem::path& parent,
                                                                         const std::string& prefix) {
  // mkdtemp makes the folder with mode 0700 under a random name, never an existing one.
  std::string pattern = (parent / (prefix + "XXXXXX")).native();
  if (::mkdtemp(pattern.data()) == nullptr) return std::unexpected(failure(parent, errno));
  return std::filesystem::path(pattern);
}

}  // namespace platform
