#pragma once
// Conversions between our UTF-8 text and the engine's wide strings. wchar_t
// is 32-bit here, but some formats still hand over UTF-16 surrogate pairs:
// a well-formed pair becomes its code point, anything else that is not a
// Unicode scalar value becomes U+FFFD.
#include <cstddef>
#include <string>
#include <string_view>

namespace sevenzip {

std::string wide_to_utf8(std::wstring_view wide);

// Invalid UTF-8 sequences each become one U+FFFD.
std::wstring utf8_to_wide(std::string_view utf8);

}  // namespace sevenzip
