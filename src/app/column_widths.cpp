#include "app/column_widths.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

struct Column {
  std::string_view name;
  float BrowserColumnWidths::*width;
};

constexpr Column kColumns[] = {{"type", &BrowserColumnWidths::type},
                               {"size", &BrowserColumnWidths::size},
                               {"packed", &BrowserColumnWidths::packed},
                               {"modified", &BrowserColumnWidths::modified}};

}  // namespace

BrowserColumnWidths column_widths_from(const std::map<std::string, std::uint32_t>& stored) {
  BrowserColumnWidths widths;
  for (const Column& column : kColumns) {
    const auto found = stored.find(std::string(column.name));
    if (found == stored.end()) continue;
    widths.*column.width = std::clamp(static_cast<float>(found->second), kBrowserColumnsLeast.*column.width,
                                      kBrowserColumnMost);
  }
  return widths;
}

std::map<std::string, std::uint32_t> stored_column_widths(const BrowserColumnWidths& widths) {
  constexpr BrowserColumnWidths defaults;
  std::map<std::string, std::uint32_t> stored;
  for (const Column& column : kColumns) {
    const float width = std::round(widths.*column.width);
    if (width != defaults.*column.width) stored.emplace(column.name, static_cast<std::uint32_t>(std::max(width, 0.0f)));
  }
  return stored;
}
