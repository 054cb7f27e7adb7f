// The archive browser's state: the filtered view and the selection.
#include "app/app.h"
#include "app/item_search.h"
#include "base/text.h"
#include "engine/safety.h"

void App::refresh_filter() {
  if (!archive) return;
  OpenArchive& open = *archive;
  std::string lowered = base::lower_case(open.filter);
  if (lowered == open.filtered_for) return;
  filter_items(open.items, lowered, open.filtered);
  open.filtered_for = std::move(lowered);
}

void App::click_item(std::uint32_t index, bool toggle) {
  if (!archive) return;
  std::set<std::uint32_t>& selection = archive->selection;
  if (toggle) {
    if (!selection.erase(index)) selection.insert(index);
    return;
  }
  const bool only_this = selection.size() == 1 && selection.contains(index);
  selection.clear();
  if (!only_this) selection.insert(index);
}

void App::extract_selected() {
  if (!archive || archive->selection.empty()) return;
  open_extract_options(std::vector<std::uint32_t>(archive->selection.begin(), archive->selection.end()));
}

App::ItemMarks App::item_marks(const ArchiveItem& item) {
  return ItemMarks{is_risky_item(item), escapes_destination(item.path)};
}
