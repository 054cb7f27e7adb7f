#pragma once
// The stored form of Settings: one compact JSON object, members in field order.
#include <optional>
#include <string>
#include <string_view>

#include "settings/settings.h"

std::string settings_to_json(const Settings& settings);

// Strict: a syntax error, a member given twice or a value of the wrong type
// rejects the whole text. Missing members take their default, unknown ones
// are skipped, and an array of the eight values in field order is accepted.
std::optional<Settings> settings_from_json(std::string_view text);

// The text is settings whose theme was stored (an object with "dark", or the
// array form); false for anything settings_from_json() rejects.
bool settings_json_holds_theme(std::string_view text);
