#pragma once
// Extended attributes: the download mark browsers put on downloaded files
// (user.xdg.origin.url, user.xdg.referrer.url and the other user.xdg.* ones).
#include <string>
#include <utility>
#include <vector>
#include <filesystem>

#include "platform/file_io.h"

namespace platform {

using Attributes = std::vector<std::pair<std::string, std::string>>;

// The file's user.xdg.* attributes; empty when it has none or the file
// system keeps no user attributes.
Attributes read_download_mark(const std::filesystem::path& path);

// Every user attribute of the file (the download mark among them; on Windows
// the Zone.Identifier stream), to carry over to a file that replaces it.
Attributes read_user_attributes(const std::filesystem::path& path);

// Sets each attribute on the open file; false when one could not be set.
bool write_attributes(const File& file, const Attributes& attributes);

// Whether the folder's file system accepts user attributes.
bool supports_user_attributes(const std::filesystem::path& folder);

// The process's file creation mask (read without changing it).
std::uint32_t current_umask();

}  // namespace platform
