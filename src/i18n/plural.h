#pragma once
// The singular rows of the table: "<key>_one" beside "<key>" for a count of 1.
#include <string_view>

#include "i18n/messages.h"

// tr(), or the singular form "<key>_one" where `one` and the table has one.
std::string_view tr_for_count(Lang lang, std::string_view key, bool one);
