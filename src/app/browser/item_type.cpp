#include "app/browser/item_type.h"

std::string item_type_text(const BrowserState& browser, BrowserEntry entry, Lang lang) {
  if (browser.entry_is_folder(entry)) return std::string(tr(lang, "folder"));
  const std::optional<ArchiveItem> item = browser.entry_item(entry);
  if (item && item->is_symlink) return std::string(tr(lang, "link"));
  if (item && !item->hard_link.empty()) return std::string(tr(lang, "hard_link"));
  if (item) {
    if (const std::string_view special = BrowserState::special_kind_key(*item); !special.empty())
      return std::string(tr(lang, special));
  }
  std::string type(name_extension(browser.tree().leaf_name(browser.items(), entry_id(entry))));
  // Capitals for ASCII letters only: the same bytes every language.
  for (char& c : type)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return type;
}
