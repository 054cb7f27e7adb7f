#include "platform/writable_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

IoResult<void> can_write_in(const std::filesystem::path& folder) {
  // The effective ids decide, as they do when the run creates a file; a
  // read-only mount refuses even root.
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    return std::unexpected(std::error_code(errno, std::system_category()));
  }
  return {};
}

}  // namespace platform
