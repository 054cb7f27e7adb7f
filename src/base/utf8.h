#pragma once
// The one UTF-8 codec of the program: strict reading, U+FFFD for what is not
// UTF-8, and writing of code points.
#include <string>
#include <string_view>

namespace base {

// The code point starting at `pos`, and how many bytes it takes. A byte that
// does not start a well-formed sequence (overlong forms, surrogates, values
// above U+10FFFF, cut-off sequences) reads as U+FFFD and takes one byte, so
// that a reader always moves on.
struct CodePoint {
  char32_t value;
  std::size_t length;
  bool valid;
};
CodePoint read_code_point(std::string_view text, std::size_t pos);

// False when any byte sequence is not well-formed UTF-8.
bool is_valid_utf8(std::string_view text);

std::u32string decode_utf8(std::string_view text);

// Surrogates and values above U+10FFFF are written as U+FFFD.
void append_utf8(std::string& out, char32_t code);
std::string encode_utf8(std::u32string_view text);

}  // namespace base
