// The string conversions at the engine boundary: item names, comments and
// error texts come from archives in any encoding, and wide strings from the
// engine may hold surrogates or values past U+10FFFF.
//
// Invariants:
// - utf8_to_wide gives only Unicode scalar values; well-formed UTF-8 comes
//   back unchanged through wide_to_utf8, and anything else differs.
// - wide_to_utf8 of any wide string is well-formed UTF-8, keeps every scalar
//   value, joins well-formed surrogate pairs and is stable on a second pass.
// - An engine string (BSTR) made from UTF-8 reads back as the same text, and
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

bool is_scalar(wchar_t c) {
  const auto value = static_cast<std::uint32_t>(c);
  return value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
}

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
  for (const wchar_t c : wide) FUZZ_CHECK(is_scalar(c), input);
  const std::string back = wide_to_utf8(wide);
  FUZZ_CHECK(fuzz::is_well_formed_utf8(back), input);
  FUZZ_CHECK((back == input) == fuzz::is_well_formed_utf8(input), input);
  FUZZ_CHECK(utf8_to_wide(back) == wide, input);

  Bstr bstr = Bstr::from_utf8(input);
  FUZZ_CHECK(bstr.get() != nullptr, input);
  FUZZ_CHECK(bstr.utf8() == back, input);
}

void check_from_wide(std::string_view input) {
  std::wstring wide(input.size() / sizeof(wchar_t), L'\0');
  std::memcpy(wide.data(), input.data(), wide.size() * sizeof(wchar_t));
  const std::string utf8 = wide_to_utf8(wide);
  FUZZ_CHECK(fuzz::is_well_formed_utf8(utf8), input);
  const std::wstring again = utf8_to_wide(utf8);
  FUZZ_CHECK(wide_to_utf8(again) == utf8, input);
  std::size_t w = 0;
  for (std::size_t i = 0; i < wide.size(); ++i, ++w) {
    FUZZ_CHECK(w < again.size(), input);
    const auto c = static_cast<std::uint32_t>(wide[i]);
    const bool pair = c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size() &&
                      static_cast<std::uint32_t>(wide[i + 1]) >= 0xDC00 && static_cast<std::uint32_t>(wide[i + 1]) <= 0xDFFF;
    if (pair) {
      const auto low = static_cast<std::uint32_t>(wide[i + 1]);
      FUZZ_CHECK(static_cast<std::uint32_t>(again[w]) == 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00), input);
      ++i;
    } else if (is_scalar(wide[i])) {
      FUZZ_CHECK(again[w] == wide[i], input);
    } else {
      FUZZ_CHECK(again[w] == 0xFFFD, input);
    }
  }
  FUZZ_CHECK(w == again.size(), input);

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
