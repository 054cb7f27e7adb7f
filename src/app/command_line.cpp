#include "app/command_line.h"

#include <cstddef>
#include <cstdint>

namespace {

bool is_valid_utf8(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<std::uint8_t>(text[i]);
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, code = lead & 0x07u;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<std::uint8_t>(text[i + k]);
      if ((next & 0xC0u) != 0x80u) return false;
      code = (code << 6) | (next & 0x3Fu);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    if (overlong || surrogate || code > 0x10FFFF) return false;
    i += length;
  }
  return true;
}

}  // namespace

std::expected<CommandLine, std::string> parse_command_line(const std::vector<std::string>& args) {
  for (const auto& arg : args)
    if (!is_valid_utf8(arg)) return std::unexpected("an argument is not valid UTF-8 text");

  CommandLine result;
  std::vector<std::filesystem::path> compress_list;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool has_next = i + 1 < args.size();
    if (arg == "--open") {
      if (has_next) result.mode = start::Open{args[++i]};
    } else if (arg == "--extract-here") {
      if (has_next) result.mode = start::ExtractHere{args[++i]};
    } else if (arg == "--compress") {
      compress_list.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
      break;
    } else if (arg == "--screenshot") {
      if (has_next)
        result.screenshot = args[++i];
      else
        result.screenshot.reset();
    } else if (arg == "--selftest") {
      // Acts at once: nothing before it matters, nothing after it is read.
      return CommandLine{.mode = start::None{},
                         .screenshot = std::nullopt,
                         .selftest_dir = has_next ? args[i + 1] : "selftest"};
    } else if (arg.starts_with("--")) {
      // Unknown options are ignored.
    } else {
      result.mode = start::Open{arg};
    }
  }
  if (!compress_list.empty()) result.mode = start::Compress{std::move(compress_list)};
  return result;
}
