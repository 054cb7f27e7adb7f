#pragma once
// Reading uz-bench's numbers and sizes: a malformed one is refused, never
// taken for 0 or thrown.
#include <cstdint>
#include <optional>
#include <string_view>

// A whole decimal number that fits in 64 bits.
std::optional<std::uint64_t> parse_count(std::string_view text);

// A level from 0 to 9.
std::optional<std::uint32_t> parse_level(std::string_view text);

// Bytes, with an optional k, M or G suffix (powers of 1024); never 0.
std::optional<std::uint64_t> parse_size(std::string_view text);
