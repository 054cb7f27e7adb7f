#pragma once
// Small text helpers every module needs: lower case and trimming.
#include <string>
#include <string_view>

namespace base {

constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only A-Z change: for extensions, format names and other ASCII keys, where
// the user's locale must not matter.
std::string ascii_lower(std::string_view text);
bool ascii_iequals(std::string_view a, std::string_view b);

// Every letter lower-cased by the Unicode tables ("ÁRVORE" gives "árvore"),
// whatever the user's locale; bytes that are not UTF-8 stay as they are.
std::string lower_case(std::string_view text);

// Without the blanks (space, tab, line breaks, form feed, vertical tab) at
// either end.
std::string_view trim(std::string_view text);

}  // namespace base
