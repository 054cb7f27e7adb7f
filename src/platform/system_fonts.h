#pragma once
// Finding installed font files for the interface.
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace platform {

struct FontFile {
  std::filesystem::path path;
  int index = 0;  // face number inside a font collection
  std::vector<char32_t> missing;  // the asked-for characters this face lacks
};

// The installed face of `family` itself; none when the system would only
// substitute another family, or when `bold` is asked and only lighter faces exist.
std::optional<FontFile> find_installed_font(std::string_view family, bool bold,
                                            std::span<const char32_t> chars);

// The desktop's choice for a generic family such as "sans-serif".
std::optional<FontFile> find_default_font(std::string_view generic, bool bold,
                                          std::span<const char32_t> chars);

// The face that covers the most of `chars` (all of them when one can),
// preferring the desktop's sans-serif; none when no face has any of them.
std::optional<FontFile> find_font_covering(std::span<const char32_t> chars, bool bold);

}  // namespace platform
