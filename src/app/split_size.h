#pragma once
// The check of the "Other size (MB)" text of the split choice.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "i18n/messages.h"

// None when the text is a size the program can split by: a number of MB
// with at most one decimal separator (dot or comma), above 0 and at most
// 1 TB. Otherwise the message key that says why not.
std::optional<std::string_view> custom_split_problem(std::string_view text);

// The estimated archive size cut into parts of `volume` bytes, all full but
// the last: "≈ 1 part of 467 KB", "≈ 3 parts: 50.0 MB each, the last 12.3 MB".
std::string split_estimate_text(std::uint64_t estimate, std::uint64_t volume, Lang lang);
