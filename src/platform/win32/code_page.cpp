#include "platform/code_page.h"

#include <charconv>
#include <string>

#include "platform/win32/win32_text.h"

namespace platform {
namespace {

std::optional<UINT> code_page_number(std::string_view name) {
  unsigned number = 0;
  auto parse = [&number](std::string_view digits) {
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    return error == std::errc{} && end == digits.data() + digits.size();
  };
  if (name.starts_with("CP") && parse(name.substr(2))) return number;
  // ISO-8859-n are 28590 + n in Windows' numbering, with gaps where it has none.
  if (name.starts_with("ISO-8859-") && parse(name.substr(9))) {
    if (number >= 1 && number <= 9) return 28590 + number;
    if (number == 13 || number == 15) return 28590 + number;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> decode_code_page(std::string_view bytes, std::string_view code_page) {
  const auto number = code_page_number(code_page);
  if (!number || !IsValidCodePage(*number)) return std::nullopt;
  if (bytes.empty()) return std::string();
  const int length = MultiByteToWideChar(*number, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()),
                                         nullptr, 0);
  if (length <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(*number, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), wide.data(), length);
  return win32::narrow(wide);
}

}  // namespace platform
