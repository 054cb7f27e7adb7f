#include "engine/name_encoding.h"

#include <optional>

#include "base/utf8.h"
#include "platform/code_page.h"

namespace {

std::string decoded(const std::string& bytes, std::string_view code_page) {
  if (base::is_valid_utf8(bytes)) return bytes;
  return platform::decode_code_page(bytes, code_page).value_or(bytes);
}

}  // namespace

StoredNames undeclared_names(const OpenedArchive& archive) {
  StoredNames stored;
  if (archive.format != "zip") return stored;
  for (std::size_t i = 0; i < archive.items.size(); ++i) {
    const ArchiveItem& item = archive.items[i];
    if (item.unnamed) continue;
    if (base::is_valid_utf8(item.path) && base::is_valid_utf8(item.link_target) && base::is_valid_utf8(item.hard_link))
      continue;
    stored.entries.push_back({i, item.path, item.link_target, item.hard_link});
  }
  return stored;
}

void apply_name_encoding(std::vector<ArchiveItem>& items, const StoredNames& stored, std::string_view code_page) {
  for (const auto& entry : stored.entries) {
    if (entry.item >= items.size()) continue;
    ArchiveItem& item = items[entry.item];
    item.path = decoded(entry.path, code_page);
    item.link_target = decoded(entry.link_target, code_page);
    item.hard_link = decoded(entry.hard_link, code_page);
  }
}
