#include "app/browser/browser_state.h"

#include "app/browser/item_search.h"
#include "base/text.h"
#include "engine/safety.h"

BrowserState::BrowserState(std::vector<ArchiveItem> items) : items_(std::move(items)) {
  for (const ArchiveItem& item : items_) {
    total_size_ += item.size;
    total_packed_ += item.packed_size;
  }
  filter_items(items_, {}, rows_);
}

void BrowserState::set_filter(std::string text) {
  filter_ = std::move(text);
  std::string lowered = base::lower_case(filter_);
  if (lowered == filtered_for_) return;
  filter_items(items_, lowered, rows_);
  filtered_for_ = std::move(lowered);
}

void BrowserState::click(std::uint32_t index, bool toggle) {
  if (toggle) {
    if (!selection_.erase(index)) selection_.insert(index);
    return;
  }
  const bool only_this = selection_.size() == 1 && selection_.contains(index);
  selection_.clear();
  if (!only_this) selection_.insert(index);
}

std::vector<std::uint32_t> BrowserState::selected_indices() const {
  return {selection_.begin(), selection_.end()};
}

BrowserState::ItemMarks BrowserState::marks(const ArchiveItem& item) {
  return ItemMarks{is_risky_item(item), escapes_destination(item.path)};
}
