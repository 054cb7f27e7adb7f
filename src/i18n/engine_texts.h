#pragma once
// The engine layer words its per-item results and failures in Portuguese.
// The interface shows them in its own language: every Portuguese phrase known
// here is replaced by its English or Spanish form; paths and anything not in
// the table stay as they are.
#include <string>
#include <string_view>

#include "i18n/messages.h"

std::string localize_engine_text(std::string_view text, Lang lang);
