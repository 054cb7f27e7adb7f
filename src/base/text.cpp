#include "base/text.h"

#include <algorithm>
#include <cwchar>
#include <locale>

#include "base/utf8.h"

namespace base {

namespace {

// The C.UTF-8 locale carries the Unicode case tables whatever the user's
// locale is; without it only ASCII letters change.
const std::ctype<wchar_t>* unicode_case() {
  static const std::ctype<wchar_t>* facet = []() -> const std::ctype<wchar_t>* {
    try {
      static const std::locale locale("C.UTF-8");
      return &std::use_facet<std::ctype<wchar_t>>(locale);
    } catch (const std::exception&) {
      return nullptr;
    }
  }();
  return facet;
}

bool is_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::string ascii_lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = ascii_lower(c);
  return lower;
}

bool ascii_iequals(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

std::string lower_case(std::string_view text) {
  if (is_ascii(text)) return ascii_lower(text);
  const std::ctype<wchar_t>* facet = unicode_case();
  std::string lower;
  lower.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const CodePoint c = read_code_point(text, i);
    if (!c.valid) {
      lower += text[i];
    } else if (facet && c.value <= static_cast<char32_t>(WCHAR_MAX)) {
      append_utf8(lower, static_cast<char32_t>(facet->tolower(static_cast<wchar_t>(c.value))));
    } else {
      append_utf8(lower, c.value < 0x80 ? static_cast<char32_t>(ascii_lower(static_cast<char>(c.value))) : c.value);
    }
    i += c.length;
  }
  return lower;
}

std::string_view trim(std::string_view text) {
  constexpr std::string_view blanks = " \t\r\n\f\v";
  const auto first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(blanks);
  return text.substr(first, last - first + 1);
}

}  // namespace base
