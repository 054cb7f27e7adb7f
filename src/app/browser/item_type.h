#pragma once
// What a row is, in words: the browser's Type column and the Properties
// window say it the same way.
#include <string>

#include "app/browser/browser_state.h"
#include "i18n/messages.h"

// "Folder", "Link", "Hard link", a special file's kind ("FIFO"), or the
// name's extension in capitals ("TXT"); empty for a file without one.
std::string item_type_text(const BrowserState& browser, BrowserEntry entry, Lang lang);
