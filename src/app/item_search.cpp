#include "app/item_search.h"

#include <algorithm>
#include <locale>

#include "sevenzip/text.h"

namespace {

// The C.UTF-8 locale carries the Unicode case tables whatever the user's
// locale is; without it only ASCII letters change.
const std::ctype<wchar_t>& unicode_case() {
  static const std::locale locale = [] {
    try {
      return std::locale("C.UTF-8");
    } catch (const std::exception&) {
      return std::locale::classic();
    }
  }();
  return std::use_facet<std::ctype<wchar_t>>(locale);
}

bool is_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::string lower_case(std::string_view text) {
  if (is_ascii(text)) {
    std::string lower(text);
    for (char& c : lower) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
  }
  std::wstring wide = sevenzip::utf8_to_wide(text);
  unicode_case().tolower(wide.data(), wide.data() + wide.size());
  return sevenzip::wide_to_utf8(wide);
}

void filter_items(const std::vector<ArchiveItem>& items, std::string_view lowered_filter,
                  std::vector<std::size_t>& positions) {
  positions.clear();
  if (lowered_filter.empty()) {
    positions.resize(items.size());
    for (std::size_t i = 0; i < positions.size(); ++i) positions[i] = i;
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
    if (high_bits & 0x80u) lowered = lower_case(path);
    if (lowered.find(lowered_filter) != std::string::npos) positions.push_back(i);
  }
}
