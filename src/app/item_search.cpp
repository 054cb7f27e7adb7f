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

void append_ascii_lower(std::string& out, std::string_view text) {
  for (char c : text) out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string lower_case(std::string_view text) {
  std::string lower;
  lower.reserve(text.size());
  if (is_ascii(text)) {
    append_ascii_lower(lower, text);
    return lower;
  }
  std::wstring wide = sevenzip::utf8_to_wide(text);
  unicode_case().tolower(wide.data(), wide.data() + wide.size());
  return sevenzip::wide_to_utf8(wide);
}

void ItemSearchIndex::build(const std::vector<ArchiveItem>& items) {
  text_.clear();
  ends_.clear();
  ends_.reserve(items.size());
  std::size_t bytes = 0;
  for (const ArchiveItem& item : items) bytes += item.path.size();
  text_.reserve(bytes);
  for (const ArchiveItem& item : items) {
    if (is_ascii(item.path)) {
      append_ascii_lower(text_, item.path);
    } else {
      text_ += lower_case(item.path);
    }
    ends_.push_back(text_.size());
  }
}

std::vector<std::size_t> ItemSearchIndex::matching(std::string_view lowered_filter) const {
  std::vector<std::size_t> positions;
  if (lowered_filter.empty()) {
    positions.resize(ends_.size());
    for (std::size_t i = 0; i < positions.size(); ++i) positions[i] = i;
    return positions;
  }
  const std::string_view all(text_);
  std::size_t begin = 0;
  for (std::size_t i = 0; i < ends_.size(); ++i) {
    if (all.substr(begin, ends_[i] - begin).find(lowered_filter) != std::string_view::npos) {
      positions.push_back(i);
    }
    begin = ends_[i];
  }
  return positions;
}
