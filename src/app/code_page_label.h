#pragma once
// How a code page is named in the name-encoding list: its own name and the
// script it writes, "CP866 — Cyrillic (DOS)".
#include <string>
#include <string_view>

#include "i18n/messages.h"

// The code page's name, " — " and its script in `lang`; the name alone for a
// code page this list does not know.
std::string code_page_label(Lang lang, std::string_view code_page);
