#pragma once
// One strict UTF-8 check for text that must be shown, stored or passed on.
#include <string_view>

// False for overlong forms, surrogates, values above U+10FFFF and cut-off sequences.
bool is_valid_utf8(std::string_view text);
