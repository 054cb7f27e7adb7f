#include "engine/compress_formats.h"

#include <algorithm>
#include <array>
#include <bitset>

namespace {

struct FormatRule {
  std::string_view name;
  std::string_view extension;
  // Bit n set: level n is permitted.
  std::bitset<10> levels;
};

constexpr std::bitset<10> all_levels{0b11'1111'1111};

const std::array<FormatRule, 10> RULES{{
    {"7z", "7z", all_levels},
    {"zip", "zip", std::bitset<10>{0b10'1010'1011}},
    {"xz", "xz", std::bitset<10>{0b11'1111'1110}},
    {"bzip2", "bz2", std::bitset<10>{0b10'1010'1010}},
    {"gzip", "gz", std::bitset<10>{0b10'1010'0010}},
    {"tar", "tar", std::bitset<10>{0b1}},
    {"wim", "wim", std::bitset<10>{0b1}},
    // Tarballs: the compressor's levels.
    {"tar.gz", "tar.gz", std::bitset<10>{0b10'1010'0010}},
    {"tar.xz", "tar.xz", std::bitset<10>{0b11'1111'1110}},
    {"tar.bz2", "tar.bz2", std::bitset<10>{0b10'1010'1010}},
}};

const FormatRule* find_rule(std::string_view format) {
  for (const auto& rule : RULES)
    if (equals_ascii_nocase(rule.name, format)) return &rule;
  return nullptr;
}

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool equals_ascii_nocase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

std::uint32_t effective_level(std::string_view format, std::uint32_t requested) {
  const FormatRule* rule = find_rule(format);
  const std::bitset<10> permitted = rule ? rule->levels : all_levels;
  for (std::size_t n = std::min<std::uint32_t>(requested, 9); n >= 1; --n)
    if (permitted[n]) return static_cast<std::uint32_t>(n);
  for (std::size_t n = 0; n < permitted.size(); ++n)
    if (permitted[n]) return static_cast<std::uint32_t>(n);
  return 0;
}

bool is_known_format(std::string_view format) { return find_rule(format) != nullptr; }

std::string_view archive_extension(std::string_view format) {
  const FormatRule* rule = find_rule(format);
  return rule ? rule->extension : "7z";
}

bool format_holds_links(std::string_view format) {
  constexpr std::array<std::string_view, 7> holders{"7z", "zip", "wim", "tar", "tar.gz", "tar.xz", "tar.bz2"};
  return std::ranges::any_of(holders, [&](std::string_view name) { return equals_ascii_nocase(name, format); });
}

namespace {
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kTarballs{{
    {"tar.gz", "gzip"},
    {"tar.xz", "xz"},
    {"tar.bz2", "bzip2"},
}};
}  // namespace

std::string_view tarball_compressor(std::string_view format) {
  for (const auto& [tarball, compressor] : kTarballs)
    if (equals_ascii_nocase(tarball, format)) return compressor;
  return {};
}

std::string_view tarball_of(std::string_view compressor) {
  for (const auto& [tarball, stream] : kTarballs)
    if (equals_ascii_nocase(stream, compressor)) return tarball;
  return {};
}

bool is_single_file_format(std::string_view format) {
  constexpr std::array<std::string_view, 6> single{"xz", "lz4", "gzip", "zstd", "lzma", "bzip2"};
  return std::ranges::any_of(single, [&](std::string_view name) { return equals_ascii_nocase(name, format); });
}
