#pragma once
// The status of `name` relative to the folder descriptor `folder`, with
// statx's flags (AT_SYMLINK_NOFOLLOW, AT_EMPTY_PATH); the system's text on
// failure.
#include <expected>
#include <string>

#include "platform/file_status.h"

namespace platform::posix {

std::expected<FileStatus, std::string> status_at(int folder, const char* name, int flags);

}  // namespace platform::posix
