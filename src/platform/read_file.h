#pragma once
// Reading small files that another program or the user may have replaced
// with anything at all.
#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>

namespace platform {

// The whole contents of `path`, which must be a regular file (after
// following links) of at most `max_bytes`. A folder, pipe or device fails at
// once instead of blocking or reading forever.
std::expected<std::string, std::string> read_regular_file(const std::filesystem::path& path,
                                                          std::size_t max_bytes);

}  // namespace platform
