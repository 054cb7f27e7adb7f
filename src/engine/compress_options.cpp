#include "engine/compress_options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "base/text.h"

namespace {

constexpr double MEBIBYTE = 1048576.0;

std::optional<double> parse_decimal(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::uint64_t saturating_bytes(double bytes) {
  // 2^64 is exactly representable; anything at or above it saturates.
  constexpr double limit = 18446744073709551616.0;
  if (bytes >= limit) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(bytes);
}

}  // namespace

std::optional<std::uint64_t> split_volume_size(std::size_t row, std::string_view custom_mib) {
  if (row == SPLIT_CUSTOM_ROW) {
    std::string text{custom_mib};
    std::ranges::replace(text, ',', '.');
    const auto number = parse_decimal(base::trim(text));
    if (!number || !(*number > 0)) return std::nullopt;
    return saturating_bytes(*number * MEBIBYTE);
  }
  if (row == 0 || row >= SPLIT_CHOICES.size()) return std::nullopt;
  return SPLIT_CHOICES[row].mebibytes * 1048576;
}

CompressOptions build_compress_options(std::string_view format, std::size_t preset_row,
                                       std::string_view password, bool encrypt_names,
                                       bool zip_crypto, std::uint32_t threads,
                                       std::size_t split_row, std::string_view custom_mib) {
  const bool takes_password = format == "7z" || format == "zip";
  // A preset row outside the table (a hand-edited settings file) means Balanced.
  const std::uint32_t requested = preset_row < PRESETS.size() ? PRESETS[preset_row].level : PRESETS[1].level;

  CompressOptions options;
  options.format = std::string{format};
  if (takes_password && !password.empty()) options.password = std::string{password};
  options.level = effective_level(format, requested);
  options.threads = std::max(threads, 1u);
  options.encrypt_names = format == "7z" && encrypt_names;
  options.zip_crypto = format == "zip" && zip_crypto;
  options.split_volume = split_volume_size(split_row, custom_mib);
  return options;
}

std::vector<EngineProperty> engine_properties(const CompressOptions& options) {
  const std::uint32_t level = effective_level(options.format, options.level);
  const std::uint32_t threads = std::max(options.threads, 1u);
  const std::string_view format = options.format;
  const bool has_password = options.password.has_value();

  std::vector<EngineProperty> properties;
  if (equals_ascii_nocase(format, "7z")) {
    properties = {{"x", level}, {"mt", threads}};
    if (has_password && options.encrypt_names) properties.push_back({"he", true});
  } else if (equals_ascii_nocase(format, "zip")) {
    properties = {{"x", level}, {"mt", threads}};
    if (has_password)
      properties.push_back({"em", std::string{options.zip_crypto ? "ZipCrypto" : "AES256"}});
  } else if (equals_ascii_nocase(format, "xz") || equals_ascii_nocase(format, "bzip2")) {
    properties = {{"x", level}, {"mt", threads}};
  } else if (equals_ascii_nocase(format, "gzip")) {
    properties = {{"x", level}};
  }
  return properties;
}
