#include "platform/unicode_case.h"

#include <windows.h>

namespace platform {

char32_t unicode_lower(char32_t c) {
  if (c < 0x80) return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c;
  wchar_t units[2]{};
  int count = 1;
  if (c >= 0x10000 && c <= 0x10FFFF) {
    units[0] = static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
    units[1] = static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    count = 2;
  } else if (c < 0x10000) {
    units[0] = static_cast<wchar_t>(c);
  } else {
    return c;
  }
  wchar_t lower[2]{};
  // Invariant: the same answer whatever the user's language (no Turkish i).
  if (LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, units, count, lower, 2, nullptr, nullptr, 0) != count) {
    return c;
  }
  if (count == 1) return static_cast<char32_t>(static_cast<unsigned short>(lower[0]));
  return 0x10000 + ((static_cast<char32_t>(lower[0]) - 0xD800) << 10) + (static_cast<char32_t>(lower[1]) - 0xDC00);
}

}  // namespace platform
