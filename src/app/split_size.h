#pragma once
// The check of the "Other size (MB)" text of the split choice.
#include <optional>
#include <string_view>

// None when the text is a size the program can split by: a number of MB
// with at most one decimal separator (dot or comma), above 0 and at most
// 1 TB. Otherwise the message key that says why not.
std::optional<std::string_view> custom_split_problem(std::string_view text);
