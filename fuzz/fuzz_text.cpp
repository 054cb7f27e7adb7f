// The string conversions at the engine boundary: item names, comments and
// error texts come from archives in any encoding, and wide strings from the
// engine may hold surrogates or values past U+10FFFF.
//
// Invariants (this platform's engine convention: UTF-16 units in wchar_t,
// bytes that are not UTF-8 as the escape units U+EF80..U+EFFF):
// - utf8_to_wide gives UTF-16: units up to U+FFFF, surrogates only in pairs;
//   wide_to_utf8 gives every byte string back as it was, byte for byte.
// - wide_to_utf8 of any wide string is stable on a second pass, and
//   well-formed UTF-8 when it holds no escape unit.
// - An engine string (BSTR) made from UTF-8 reads back as the same bytes, and
//   reading one never goes past its stored byte length, even an odd one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "sevenzip/bstr.h"
#include "sevenzip/text.h"
#include "utf8_oracle.h"

namespace {

using namespace sevenzip;

bool is_high_surrogate(std::uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(std::uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
bool is_escape(std::uint32_t unit) { return unit >= 0xEF80 && unit <= 0xEFFF; }

// BSTRs the way the engine lays them out: a 4-byte byte length just before
// the characters, a terminating NUL after them.
BSTR alloc_byte_len(const char* bytes, std::uint32_t length) {
  auto* block = static_cast<char*>(std::malloc(sizeof(std::uint32_t) + length + sizeof(wchar_t)));
  if (!block) return nullptr;
  std::memcpy(block, &length, sizeof length);
  if (bytes) std::memcpy(block + sizeof length, bytes, length);
  std::memset(block + sizeof length + length, 0, sizeof(wchar_t));
  return reinterpret_cast<BSTR>(block + sizeof length);
}
BSTR alloc_len(const wchar_t* text, std::uint32_t length) {
  return alloc_byte_len(reinterpret_cast<const char*>(text), static_cast<std::uint32_t>(length * sizeof(wchar_t)));
}
void free_bstr(BSTR text) {
  if (text) std::free(reinterpret_cast<char*>(text) - sizeof(std::uint32_t));
}

void check_from_utf8(std::string_view input) {
  const std::wstring wide = utf8_to_wide(input);
  for (std::size_t i = 0; i < wide.size(); ++i) {
    const auto unit = static_cast<std::uint32_t>(wide[i]);
    FUZZ_CHECK(unit <= 0xFFFF, input);
    FUZZ_CHECK(!is_low_surrogate(unit), input);
    if (is_high_surrogate(unit)) {
      FUZZ_CHECK(i + 1 < wide.size() && is_low_surrogate(static_cast<std::uint32_t>(wide[i + 1])), input);
      ++i;
    }
  }
  const std::string back = wide_to_utf8(wide);
  FUZZ_CHECK(back == input, input);

  Bstr bstr = Bstr::from_utf8(input);
  FUZZ_CHECK(bstr.get() != nullptr, input);
  FUZZ_CHECK(bstr.utf8() == input, input);
}

void check_from_wide(std::string_view input) {
  std::wstring wide(input.size() / sizeof(wchar_t), L'\0');
  std::memcpy(wide.data(), input.data(), wide.size() * sizeof(wchar_t));
  const std::string utf8 = wide_to_utf8(wide);
  FUZZ_CHECK(wide_to_utf8(utf8_to_wide(utf8)) == utf8, input);
  bool escapes = false;
  for (const wchar_t unit : wide) escapes = escapes || is_escape(static_cast<std::uint32_t>(unit));
  if (!escapes) {
    FUZZ_CHECK(fuzz::is_well_formed_utf8(utf8), input);
    // Pairs stay pairs, code points past U+FFFF become pairs, anything else
    // that is not a scalar value becomes U+FFFD.
    std::wstring expected;
    for (std::size_t i = 0; i < wide.size(); ++i) {
      const auto unit = static_cast<std::uint32_t>(wide[i]);
      if (is_high_surrogate(unit) && i + 1 < wide.size() && is_low_surrogate(static_cast<std::uint32_t>(wide[i + 1]))) {
        expected += wide[i];
        expected += wide[++i];
      } else if (is_high_surrogate(unit) || is_low_surrogate(unit) || unit > 0x10FFFF) {
        expected += static_cast<wchar_t>(0xFFFD);
      } else if (unit > 0xFFFF) {
        expected += static_cast<wchar_t>(0xD800 + ((unit - 0x10000) >> 10));
        expected += static_cast<wchar_t>(0xDC00 + ((unit - 0x10000) & 0x3FF));
      } else {
        expected += wide[i];
      }
    }
    FUZZ_CHECK(utf8_to_wide(utf8) == expected, input);
  }

  // Any byte length the engine may store, including one that is not a whole
  // number of characters.
  Bstr raw(alloc_byte_len(input.data(), static_cast<std::uint32_t>(input.size())));
  FUZZ_CHECK(bstr_byte_length(raw.get()) == input.size(), input);
  FUZZ_CHECK(raw.utf8() == utf8, input);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  install_bstr_functions({alloc_len, alloc_byte_len, free_bstr});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  check_from_utf8(input);
  check_from_wide(input);
  return 0;
}
