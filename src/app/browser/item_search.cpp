#include "app/browser/item_search.h"

#include "base/text.h"

void filter_items(const std::vector<ArchiveItem>& items, std::string_view lowered_filter,
                  std::vector<std::uint32_t>& positions) {
  positions.clear();
  if (lowered_filter.empty()) {
    positions.resize(items.size());
    for (std::size_t i = 0; i < positions.size(); ++i) positions[i] = static_cast<std::uint32_t>(i);
    return;
  }
  // Most names are ASCII: lowered into one reused buffer; the rare others
  // go through the Unicode tables.
  std::string lowered;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string& path = items[i].path;
    lowered.assign(path);
    unsigned char high_bits = 0;
    for (char& c : lowered) {
      const auto byte = static_cast<unsigned char>(c);
      high_bits |= byte;
      if (static_cast<unsigned char>(byte - 'A') < 26u) c = static_cast<char>(byte + ('a' - 'A'));
    }
    if (high_bits & 0x80u) lowered = base::lower_case(path);
    if (lowered.find(lowered_filter) != std::string::npos) positions.push_back(static_cast<std::uint32_t>(i));
  }
}
