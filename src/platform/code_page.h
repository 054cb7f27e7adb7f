#pragma once
// Text in a legacy code page ("CP866", "ISO-8859-5") turned into UTF-8 by the
// system's own converters.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Empty when the code page is unknown here or `bytes` is not valid text in it.
std::optional<std::string> decode_code_page(std::string_view bytes, std::string_view code_page);

}  // namespace platform
