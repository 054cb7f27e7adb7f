#pragma once
// The one way text becomes a path and a path becomes text. The program's
// text is UTF-8 everywhere; a path is bytes on Linux (the same bytes, so
// this is the identity there) and UTF-16 on Windows, where a path built
// from a narrow string would go through the old code page instead.
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

std::filesystem::path path_from_utf8(std::string_view text);

std::string path_to_utf8(const std::filesystem::path& path);

}  // namespace platform
