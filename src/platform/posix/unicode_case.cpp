#include "platform/unicode_case.h"

#include <cwchar>
#include <exception>
#include <locale>

namespace platform {
namespace {

// The C.UTF-8 locale carries the Unicode case tables; without it only ASCII
// letters change.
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

}  // namespace

char32_t unicode_lower(char32_t c) {
  if (c < 0x80) return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c;
  const std::ctype<wchar_t>* facet = unicode_case();
  if (!facet || c > static_cast<char32_t>(WCHAR_MAX)) return c;
  return static_cast<char32_t>(facet->tolower(static_cast<wchar_t>(c)));
}

}  // namespace platform
