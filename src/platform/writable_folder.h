#pragma once
// Whether an extraction can write in a folder, asked before it starts.
#include <filesystem>

#include "platform/file_io.h"

namespace platform {

// Whether files can be made in the existing folder `folder`; the system's
// error when not (a read-only file system, no permission). Writes nothing.
IoResult<void> can_write_in(const std::filesystem::path& folder);

}  // namespace platform
