#include "sevenzip/text.h"

#include <cstdint>
#include <type_traits>

#include "base/utf8.h"

namespace sevenzip {
namespace {

// File names are bytes on POSIX systems and UTF-16 on Windows, so only the
// former need the escape.
#ifdef _WIN32
constexpr bool kNamesAreBytes = false;
#else
constexpr bool kNamesAreBytes = true;
#endif

constexpr char32_t kEscapeBase = 0xEF00;
constexpr char32_t kFirstEscape = kEscapeBase + 0x80;
constexpr char32_t kLastEscape = kEscapeBase + 0xFF;

bool is_high_surrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool is_low_surrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool is_escape(char32_t c) { return kNamesAreBytes && c >= kFirstEscape && c <= kLastEscape; }

char32_t unit_at(std::wstring_view wide, std::size_t i) {
  // wchar_t is 32-bit here and 16-bit on Windows; both carry UTF-16 units.
  return static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(wide[i]));
}

// The length of the valid UTF-8 sequence at `i` and its code point; 0 when
// the byte there does not start one.
std::size_t decode_utf8(std::string_view utf8, std::size_t i, char32_t& c) {
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(utf8[at]); };
  const unsigned char lead = byte(i);
  std::size_t length = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    c = lead;
    return 1;
  }
  if ((lead & 0xE0) == 0xC0) {
    length = 2, c = lead & 0x1Fu, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, c = lead & 0x0Fu, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, c = lead & 0x07u, minimum = 0x10000;
  } else {
    return 0;
  }
  if (i + length > utf8.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    c = (c << 6) | (byte(i + k) & 0x3Fu);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not characters.
  if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

std::string wide_to_utf8(std::wstring_view wide) {
  std::string out;
  out.reserve(wide.size());
  for (std::size_t i = 0; i < wide.size(); ++i) {
    char32_t c = unit_at(wide, i);
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    if (is_escape(c)) {
      out += static_cast<char>(c - kEscapeBase);
      continue;
    }
    if (is_high_surrogate(c) && i + 1 < wide.size() && is_low_surrogate(unit_at(wide, i + 1))) {
      base::append_utf8(out, 0x10000 + ((c - 0xD800) << 10) + (unit_at(wide, i + 1) - 0xDC00));
      ++i;
      continue;
    }
    // Unpaired surrogates and values past U+10FFFF come out as U+FFFD.
    base::append_utf8(out, c);
  }
  return out;
}

std::wstring utf8_to_wide(std::string_view utf8) {
  std::wstring out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    char32_t c = 0;
    const std::size_t length = decode_utf8(utf8, i, c);
    if (length == 0 && !kNamesAreBytes) {
      out += static_cast<wchar_t>(0xFFFD);
      ++i;
      continue;
    }
    if (length == 0 || is_escape(c)) {
      // One escape per byte that is not a character of its own.
      const std::size_t bytes = length == 0 ? 1 : length;
      for (std::size_t k = 0; k < bytes; ++k)
        out += static_cast<wchar_t>(kEscapeBase + static_cast<unsigned char>(utf8[i + k]));
      i += bytes;
      continue;
    }
    if (c >= 0x10000) {
      out += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<wchar_t>(c);
    }
    i += length;
  }
  return out;
}

}  // namespace sevenzip
