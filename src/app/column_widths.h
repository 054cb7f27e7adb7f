#pragma once
// The browser's column widths as the settings keep them: by column name, in
// whole pixels, only the ones the user changed.
#include <cstdint>
#include <map>
#include <string>

#include "app/views/browser_layout.h"

// Missing columns have their defaults; stored values out of reason (a
// hand-edited file) are brought within the columns' least and most widths.
BrowserColumnWidths column_widths_from(const std::map<std::string, std::uint32_t>& stored);

std::map<std::string, std::uint32_t> stored_column_widths(const BrowserColumnWidths& widths);
