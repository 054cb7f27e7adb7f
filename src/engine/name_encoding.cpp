#include "engine/name_encoding.h"

#include <algorithm>
#include <optional>

#include "base/utf8.h"
#include "platform/code_page.h"

namespace {

std::string decoded(const std::string& bytes, std::string_view code_page) {
  if (base::is_valid_utf8(bytes)) return bytes;
  return platform::decode_code_page(bytes, code_page).value_or(bytes);
}

}  // namespace

bool is_name_code_page(std::string_view code_page) {
  return std::ranges::find(name_code_pages, code_page) != name_code_pages.end();
}

StoredNames undeclared_names(const OpenedArchive& archive) {
  StoredNames stored;
  if (archive.format != "zip") return stored;
  for (std::size_t i = 0; i < archive.items.size(); ++i) {
    const ArchiveItem item = archive.items[i];
    if (item.unnamed) continue;
    if (base::is_valid_utf8(item.path) && base::is_valid_utf8(item.link_target) && base::is_valid_utf8(item.hard_link))
      continue;
    stored.entries.push_back({i, std::string(item.path), std::string(item.link_target), std::string(item.hard_link)});
  }
  return stored;
}

Listing with_name_encoding(const Listing& items, const StoredNames& stored, std::string_view code_page) {
  std::vector<Listing::Names> names;
  names.reserve(stored.entries.size());
  for (const auto& entry : stored.entries) {
    if (entry.item >= items.size()) continue;
    names.push_back(Listing::Names{static_cast<std::uint32_t>(entry.item), decoded(entry.path, code_page),
                                   decoded(entry.link_target, code_page), decoded(entry.hard_link, code_page)});
  }
  if (names.empty()) return items;
  std::ranges::sort(names, {}, &Listing::Names::position);
  return items.renamed(names);
}
