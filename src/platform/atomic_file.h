#pragma once
// Replacing a file so that a crash or a full disk leaves either the old
// contents or the new ones, never a mix.
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// Writes `bytes` to a new file in the same folder as `path`, flushes it to
// disk and renames it over `path`. On any failure the temporary file is
// removed, `path` is left as it was and the error names the file and the
// system's reason. The folder must exist. `permissions` apply to the new file
// before the umask.
std::expected<void, std::string> write_file_atomically(
    const std::filesystem::path& path, std::string_view bytes,
    std::filesystem::perms permissions = std::filesystem::perms{0666});

}  // namespace platform
