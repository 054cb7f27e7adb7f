#include "app/browser/browser_state.h"

#include <algorithm>

#include "app/browser/item_search.h"
#include "app/browser/natural_order.h"
#include "base/text.h"
#include "engine/safety.h"

namespace {

int compare_numbers(std::uint64_t a, std::uint64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

int compare_ascii_folded(std::string_view a, std::string_view b) {
  const std::size_t shorter = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < shorter; ++i) {
    const char x = base::ascii_lower(a[i]), y = base::ascii_lower(b[i]);
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
  }
  return compare_numbers(a.size(), b.size());
}

}  // namespace

std::string_view name_extension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return {};
  return name.substr(dot + 1);
}

BrowserState::BrowserState(Listing items) : items_(std::move(items)), tree_(items_) {
  for (const ArchiveItem& item : items_) {
    total_size_ += item.size;
    total_packed_ += item.packed_size;
  }
  item_selected_.assign(items_.size(), false);
  folder_selected_.assign(tree_.folder_count(), false);
  rebuild_rows();
}

void BrowserState::keep_view_of(const BrowserState& before) {
  const auto folder = same_entry(before, folder_entry(before.folder_));
  folder_ = folder && is_folder_entry(*folder) ? entry_id(*folder) : FolderTree::kRoot;
  take_view_settings(before);
  clear_selection();
  for (BrowserEntry entry : before.selected_entries()) {
    if (const auto same = same_entry(before, entry)) set_key(selection_key(*same), true);
  }
  cursor_ = before.cursor_ ? same_entry(before, *before.cursor_) : std::nullopt;
  anchor_ = before.anchor_ ? same_entry(before, *before.anchor_) : std::nullopt;
  take_history(before, false);
  rebuild_rows();
  scroll_to_cursor_ = cursor_.has_value();
}

void BrowserState::keep_place_of(const BrowserState& before) {
  folder_ = FolderTree::kRoot;
  const std::vector<std::uint32_t> chain = before.tree_.chain(before.folder_);
  for (auto folder = chain.rbegin(); folder != chain.rend() && *folder != FolderTree::kRoot; ++folder) {
    if (const auto found = tree_.find(before.tree_.path(*folder))) {
      folder_ = *found;
      break;
    }
  }
  take_view_settings(before);
  take_history(before, true);
  rebuild_rows();
}

void BrowserState::take_history(const BrowserState& before, bool by_path) {
  const auto same_folder = [&](std::uint32_t folder) -> std::optional<std::uint32_t> {
    if (by_path) return tree_.find(before.tree_.path(folder));
    const auto same = same_entry(before, folder_entry(folder));
    if (!same || !is_folder_entry(*same)) return std::nullopt;
    return entry_id(*same);
  };
  const auto take = [&](const std::vector<std::uint32_t>& from, std::vector<std::uint32_t>& to) {
    to.clear();
    for (std::uint32_t folder : from) {
      // Two steps in a row to one folder are one.
      const auto same = same_folder(folder);
      if (same && (to.empty() || to.back() != *same)) to.push_back(*same);
    }
    // The nearest step is the folder on screen: no step.
    while (!to.empty() && to.back() == folder_) to.pop_back();
  };
  take(before.back_, back_);
  take(before.forward_, forward_);
}

void BrowserState::take_view_settings(const BrowserState& before) {
  flat_ = before.flat_;
  sort_column_ = before.sort_column_;
  sort_ascending_ = before.sort_ascending_;
  filter_ = before.filter_;
  filtered_for_ = before.filtered_for_;
  page_rows_ = before.page_rows_;
}

std::optional<std::uint32_t> BrowserState::position_of_index(std::uint32_t index, std::uint32_t hint) const {
  if (hint < items_.size() && items_[hint].index == index) return hint;
  for (std::uint32_t position = 0; position < items_.size(); ++position) {
    if (items_[position].index == index) return position;
  }
  return std::nullopt;
}

std::optional<BrowserEntry> BrowserState::same_entry(const BrowserState& before, BrowserEntry entry) const {
  if (!is_folder_entry(entry)) {
    const auto position = position_of_index(before.items_[entry_id(entry)].index, entry_id(entry));
    return position ? std::optional(item_entry(*position)) : std::nullopt;
  }
  const std::uint32_t old_folder = entry_id(entry);
  if (old_folder == FolderTree::kRoot) return folder_entry(FolderTree::kRoot);
  if (const auto found = tree_.find(before.tree_.path(old_folder))) return folder_entry(*found);
  // Renamed: its own item knows which folder it is now.
  if (const std::uint32_t own = before.tree_.folder(old_folder).item; own != FolderTree::kNoItem) {
    const auto position = position_of_index(before.items_[own].index, own);
    const std::uint32_t now = position ? tree_.folder_of_item(*position) : FolderTree::kRoot;
    return now != FolderTree::kRoot ? std::optional(folder_entry(now)) : std::nullopt;
  }
  // An implied folder: the one as deep on the path of an item under it.
  std::vector<std::uint32_t> under;
  before.tree_.collect_items(old_folder, under);
  if (under.empty()) return std::nullopt;
  const auto position = position_of_index(before.items_[under.front()].index, under.front());
  if (!position) return std::nullopt;
  const std::size_t depth = before.tree_.chain(old_folder).size() - 1;
  const std::string_view path = items_.path(*position);
  std::size_t parts = 0, cut = 0;
  for_each_folder_part(path, [&](std::string_view, std::size_t end) {
    if (++parts == depth) cut = end;
  });
  // The item itself is the last part, not a folder.
  if (parts <= depth) return std::nullopt;
  const auto found = tree_.find(path.substr(0, cut));
  return found ? std::optional(folder_entry(*found)) : std::nullopt;
}

// --- navigation -----------------------------------------------------------------------

void BrowserState::open_folder(std::uint32_t folder) {
  if (folder >= tree_.folder_count()) return;
  if (folder != folder_) {
    constexpr std::size_t kLongest = 256;  // steps remembered
    back_.push_back(folder_);
    if (back_.size() > kLongest) back_.erase(back_.begin());
    forward_.clear();
  }
  show(folder);
}

void BrowserState::show_folder(std::uint32_t folder) {
  const std::uint32_t left = folder_;
  show(folder);
  land_on(left);
}

// A folder on screen starts with nothing selected and nothing typed.
void BrowserState::show(std::uint32_t folder) {
  folder_ = folder;
  flat_ = false;
  cursor_.reset();
  anchor_.reset();
  type_ahead_.reset();
  rebuild_rows();
}

void BrowserState::land_on(std::uint32_t left) {
  if (filtering()) return;
  if (const auto row = row_of(folder_entry(left))) move_cursor_to(*row, SelectHow::Plain);
}

bool BrowserState::go_back() { return step_history(back_, forward_); }

bool BrowserState::go_forward() { return step_history(forward_, back_); }

// Back and forward are one move in opposite directions: the folder left
// goes on the other stack.
bool BrowserState::step_history(std::vector<std::uint32_t>& from, std::vector<std::uint32_t>& to) {
  if (from.empty()) return false;
  to.push_back(folder_);
  const std::uint32_t folder = from.back();
  from.pop_back();
  show_folder(folder);
  return true;
}

bool BrowserState::go_up() {
  if (folder_ == FolderTree::kRoot || flat_) return false;
  const std::uint32_t left = folder_;
  open_folder(tree_.folder(left).parent);
  land_on(left);
  return true;
}

void BrowserState::set_flat(bool flat) {
  if (flat == flat_) return;
  flat_ = flat;
  cursor_.reset();
  anchor_.reset();
  rebuild_rows();
}

// --- rows -----------------------------------------------------------------------------

std::string_view BrowserState::entry_name(BrowserEntry entry) const {
  const std::uint32_t id = entry_id(entry);
  if (is_folder_entry(entry)) return tree_.folder(id).name;
  return rows_show_paths() ? items_.path(id) : tree_.leaf_name(items_, id);
}

bool BrowserState::entry_is_folder(BrowserEntry entry) const {
  return is_folder_entry(entry) || items_.is_dir(entry_id(entry));
}

std::optional<ArchiveItem> BrowserState::entry_item(BrowserEntry entry) const {
  if (!is_folder_entry(entry)) return items_[entry_id(entry)];
  const std::uint32_t item = tree_.folder(entry_id(entry)).item;
  if (item == FolderTree::kNoItem) return std::nullopt;
  return items_[item];
}

std::optional<std::uint32_t> BrowserState::folder_to_open(BrowserEntry entry) const {
  if (is_folder_entry(entry)) return entry_id(entry);
  const std::uint32_t position = entry_id(entry);
  if (!items_.is_dir(position)) return std::nullopt;
  const std::uint32_t folder = tree_.folder_of_item(position);
  if (tree_.folder(folder).item != position) return std::nullopt;
  return folder;
}

void BrowserState::rebuild_rows() {
  by_name_.clear();
  if (filtering()) {
    // Item rows are their positions: the matches are the rows.
    filter_items(items_, filtered_for_, by_name_);
  } else if (flat_) {
    by_name_.resize(items_.size());
    for (std::uint32_t i = 0; i < by_name_.size(); ++i) by_name_[i] = item_entry(i);
  } else {
    tree_.append_children(folder_, by_name_);
  }
  sort_by_name();
  sort_rows();
  keep_selection_in_view();
}

void BrowserState::keep_selection_in_view() {
  if (selected_count_ == 0) return;
  std::vector<bool> item_shown(item_selected_.size(), false);
  std::vector<bool> folder_shown(folder_selected_.size(), false);
  for (BrowserEntry entry : by_name_) {
    const BrowserEntry key = selection_key(entry);
    (is_folder_entry(key) ? folder_shown : item_shown)[entry_id(key)] = true;
  }
  for (std::uint32_t id = 0; id < folder_selected_.size(); ++id) {
    if (folder_selected_[id] && !folder_shown[id]) set_key(folder_entry(id), false);
  }
  for (std::uint32_t position = 0; position < item_selected_.size(); ++position) {
    if (item_selected_[position] && !item_shown[position]) set_key(item_entry(position), false);
  }
}

// Folders first, each side in its order, holding only the folders aside
// (std::stable_partition would take a second copy of every row).
std::vector<BrowserEntry>::iterator BrowserState::folders_first() {
  const auto is_folder = [this](BrowserEntry entry) { return entry_is_folder(entry); };
  if (std::is_partitioned(by_name_.begin(), by_name_.end(), is_folder))
    return std::partition_point(by_name_.begin(), by_name_.end(), is_folder);
  std::vector<BrowserEntry> folders;
  std::ranges::copy_if(by_name_, std::back_inserter(folders), is_folder);
  const auto others_end = std::remove_if(by_name_.begin(), by_name_.end(), is_folder);
  std::move_backward(by_name_.begin(), others_end, by_name_.end());
  std::ranges::copy(folders, by_name_.begin());
  return by_name_.begin() + static_cast<std::ptrdiff_t>(folders.size());
}

void BrowserState::sort_by_name() {
  // Listings are often in order already (folders aside): one pass over the
  // names, with nothing built, spares the sort.
  const auto folders_end = folders_first();
  const auto in_order = [this](BrowserEntry a, BrowserEntry b) {
    const int order = natural_compare(entry_name(a), entry_name(b));
    return order < 0 || (order == 0 && a < b);
  };
  if (std::is_sorted(by_name_.begin(), folders_end, in_order) && std::is_sorted(folders_end, by_name_.end(), in_order))
    return;

  // Natural-order keys in one buffer: the sort compares bytes, and only
  // names equal but for case or leading zeros go back to the names.
  struct Keyed {
    std::size_t offset;
    std::uint32_t length;
    BrowserEntry entry;
    bool folder;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(by_name_.size());
  std::string keys;
  for (BrowserEntry entry : by_name_) {
    const std::size_t offset = keys.size();
    append_natural_key(entry_name(entry), keys);
    keyed.push_back(Keyed{offset, static_cast<std::uint32_t>(keys.size() - offset), entry, entry_is_folder(entry)});
  }
  const auto before = [&](const Keyed& a, const Keyed& b) {
    if (a.folder != b.folder) return a.folder;
    const std::string_view a_key(keys.data() + a.offset, a.length), b_key(keys.data() + b.offset, b.length);
    if (const int order = a_key.compare(b_key); order != 0) return order < 0;
    if (const int order = natural_compare(entry_name(a.entry), entry_name(b.entry)); order != 0) return order < 0;
    return a.entry < b.entry;
  };
  std::sort(keyed.begin(), keyed.end(), before);
  for (std::size_t i = 0; i < keyed.size(); ++i) by_name_[i] = keyed[i].entry;
}

void BrowserState::sort_rows() {
  rows_in_name_order_ = sort_column_ == SortColumn::Name && sort_ascending_;
  if (rows_in_name_order_) {
    rows_ = {};
    return;
  }
  rows_ = by_name_;
  const std::size_t folders = static_cast<std::size_t>(
      std::partition_point(rows_.begin(), rows_.end(), [this](BrowserEntry e) { return entry_is_folder(e); }) -
      rows_.begin());
  if (sort_column_ == SortColumn::Name) {
    // Descending; folders stay first either way.
    std::reverse(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(folders));
    std::reverse(rows_.begin() + static_cast<std::ptrdiff_t>(folders), rows_.end());
    return;
  }
  // Other columns: their value, then the name order for equal values. A
  // type is kept as where its text is in the listing's paths (a key as small
  // as a number, for a million rows).
  struct Keyed {
    std::uint64_t number;
    std::uint32_t rank;
    BrowserEntry entry;
  };
  const std::string_view all_paths = items_.all_paths();
  constexpr std::uint64_t kLongest = 0xFFFF;  // of a type compared; longer ones tie on their start
  const auto type_key = [&](std::string_view type) -> std::uint64_t {
    if (type.empty()) return 0;
    return static_cast<std::uint64_t>(type.data() - all_paths.data()) << 16 | std::min<std::uint64_t>(type.size(), kLongest);
  };
  const auto type_of = [&](std::uint64_t key) { return all_paths.substr(key >> 16, key & kLongest); };
  std::vector<Keyed> keyed;
  keyed.reserve(rows_.size());
  for (std::uint32_t rank = 0; rank < rows_.size(); ++rank) {
    const BrowserEntry entry = rows_[rank];
    Keyed key{0, rank, entry};
    // A folder, also as its own item in the flat list, sorts by what it holds.
    const std::optional<std::uint32_t> opens = folder_to_open(entry);
    const TreeFolder* folder = opens ? &tree_.folder(*opens) : nullptr;
    const std::optional<ArchiveItem> item = sort_column_ == SortColumn::Type ? std::nullopt : entry_item(entry);
    switch (sort_column_) {
      case SortColumn::Size: key.number = folder ? folder->size : item->size; break;
      case SortColumn::Packed: key.number = folder ? folder->packed : item->packed_size; break;
      case SortColumn::Modified: key.number = item ? item->modified : 0; break;
      case SortColumn::Type:
        if (!entry_is_folder(entry)) key.number = type_key(name_extension(entry_name(entry)));
        break;
      case SortColumn::Name: break;
    }
    keyed.push_back(key);
  }
  const bool ascending = sort_ascending_;
  const bool by_type = sort_column_ == SortColumn::Type;
  const auto before = [&](const Keyed& a, const Keyed& b) {
    const int order = by_type ? compare_ascii_folded(type_of(a.number), type_of(b.number))
                              : compare_numbers(a.number, b.number);
    if (order != 0) return ascending ? order < 0 : order > 0;
    return a.rank < b.rank;
  };
  const auto middle = keyed.begin() + static_cast<std::ptrdiff_t>(folders);
  std::sort(keyed.begin(), middle, before);
  std::sort(middle, keyed.end(), before);
  for (std::size_t i = 0; i < keyed.size(); ++i) rows_[i] = keyed[i].entry;
}

void BrowserState::sort_by(SortColumn column) {
  if (column == sort_column_) {
    sort_ascending_ = !sort_ascending_;
  } else {
    sort_column_ = column;
    sort_ascending_ = true;
  }
  sort_rows();
}

// --- filter ---------------------------------------------------------------------------

void BrowserState::set_filter(std::string text) {
  filter_ = std::move(text);
  std::string lowered = base::lower_case(filter_);
  if (lowered == filtered_for_) return;
  filtered_for_ = std::move(lowered);
  rebuild_rows();
}

// --- selection ------------------------------------------------------------------------

BrowserEntry BrowserState::selection_key(BrowserEntry entry) const {
  if (!is_folder_entry(entry)) return entry;
  const std::uint32_t item = tree_.folder(entry_id(entry)).item;
  return item == FolderTree::kNoItem ? entry : item_entry(item);
}

bool BrowserState::key_selected(BrowserEntry key) const {
  const std::uint32_t id = entry_id(key);
  return is_folder_entry(key) ? folder_selected_[id] : item_selected_[id];
}

void BrowserState::set_key(BrowserEntry key, bool on) {
  if (key_selected(key) == on) return;
  const std::uint32_t id = entry_id(key);
  if (is_folder_entry(key))
    folder_selected_[id] = on;
  else
    item_selected_[id] = on;
  if (on)
    ++selected_count_;
  else
    --selected_count_;
}

bool BrowserState::is_selected(BrowserEntry entry) const { return key_selected(selection_key(entry)); }

void BrowserState::clear_selection() {
  if (selected_count_ == 0) return;
  std::fill(item_selected_.begin(), item_selected_.end(), false);
  std::fill(folder_selected_.begin(), folder_selected_.end(), false);
  selected_count_ = 0;
}

void BrowserState::select_range(std::size_t from, std::size_t to) {
  clear_selection();
  if (from > to) std::swap(from, to);
  const auto& shown = rows();
  for (std::size_t row = from; row <= to && row < shown.size(); ++row) set_key(selection_key(shown[row]), true);
}

void BrowserState::click(BrowserEntry entry, SelectHow how) {
  const BrowserEntry key = selection_key(entry);
  switch (how) {
    case SelectHow::Plain: {
      const bool only_this = selected_count_ == 1 && key_selected(key);
      clear_selection();
      if (!only_this) set_key(key, true);
      anchor_ = entry;
      break;
    }
    case SelectHow::Toggle:
      set_key(key, !key_selected(key));
      anchor_ = entry;
      break;
    case SelectHow::Range: {
      const auto from = anchor_ ? row_of(*anchor_) : std::nullopt;
      const auto to = row_of(entry);
      if (from && to) {
        select_range(*from, *to);
      } else {
        clear_selection();
        set_key(key, true);
        anchor_ = entry;
      }
      break;
    }
  }
  cursor_ = entry;
}

void BrowserState::select_all() {
  clear_selection();
  for (BrowserEntry entry : rows()) set_key(selection_key(entry), true);
}

std::vector<BrowserEntry> BrowserState::selected_entries() const {
  std::vector<BrowserEntry> entries;
  entries.reserve(selected_count_);
  for (std::uint32_t id = 0; id < folder_selected_.size(); ++id) {
    if (folder_selected_[id]) entries.push_back(folder_entry(id));
  }
  for (std::uint32_t position = 0; position < item_selected_.size(); ++position) {
    if (item_selected_[position]) entries.push_back(item_entry(position));
  }
  return entries;
}

std::vector<std::uint32_t> BrowserState::selected_items() const {
  std::vector<std::uint32_t> positions;
  for (BrowserEntry entry : selected_entries()) {
    if (const auto folder = folder_to_open(entry))
      tree_.collect_items(*folder, positions);
    else
      positions.push_back(entry_id(entry));
  }
  std::vector<std::uint32_t> indices;
  indices.reserve(positions.size());
  for (std::uint32_t position : positions) indices.push_back(items_[position].index);
  std::sort(indices.begin(), indices.end());
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  return indices;
}

// --- keyboard cursor ------------------------------------------------------------------

std::optional<std::size_t> BrowserState::row_of(BrowserEntry entry) const {
  const auto& shown = rows();
  const auto found = std::find(shown.begin(), shown.end(), entry);
  if (found == shown.end()) return std::nullopt;
  return static_cast<std::size_t>(found - shown.begin());
}

void BrowserState::move_cursor_to(std::size_t row, SelectHow how) {
  const BrowserEntry entry = rows()[row];
  switch (how) {
    case SelectHow::Plain:
      clear_selection();
      set_key(selection_key(entry), true);
      anchor_ = entry;
      break;
    case SelectHow::Toggle:  // the cursor alone moves
      break;
    case SelectHow::Range: {
      const auto from = anchor_ ? row_of(*anchor_) : std::nullopt;
      if (!from) anchor_ = entry;
      select_range(from.value_or(row), row);
      break;
    }
  }
  cursor_ = entry;
  scroll_to_cursor_ = true;
}

void BrowserState::move_cursor(CursorMove move, SelectHow how) {
  if (rows().empty()) return;
  const std::size_t last = rows().size() - 1;
  const auto current = cursor_ ? row_of(*cursor_) : std::nullopt;
  std::size_t row = 0;
  if (!current) {
    row = move == CursorMove::End ? last : 0;
  } else {
    const std::size_t at = *current;
    switch (move) {
      case CursorMove::Up: row = at > 0 ? at - 1 : 0; break;
      case CursorMove::Down: row = std::min(at + 1, last); break;
      case CursorMove::PageUp: row = at > page_rows_ ? at - page_rows_ : 0; break;
      case CursorMove::PageDown: row = std::min(at + page_rows_, last); break;
      case CursorMove::Home: row = 0; break;
      case CursorMove::End: row = last; break;
    }
  }
  move_cursor_to(row, how);
}

void BrowserState::type_ahead(std::string_view typed, TypeAhead::Clock::time_point now) {
  const std::vector<BrowserEntry>& shown = rows();
  const auto row = type_ahead_.find(typed, now, shown.size(), cursor_row(),
                                    [&](std::size_t at) { return entry_name(shown[at]); });
  if (row) move_cursor_to(*row, SelectHow::Plain);
}

void BrowserState::toggle_at_cursor() {
  if (!cursor_ || !row_of(*cursor_)) return;
  const BrowserEntry key = selection_key(*cursor_);
  set_key(key, !key_selected(key));
  anchor_ = cursor_;
}

bool BrowserState::clear_filter_or_selection() {
  if (!filter_.empty()) {
    set_filter({});
    return true;
  }
  if (selected_count_ == 0) return false;
  clear_selection();
  return true;
}

std::string_view BrowserState::special_kind_key(const ArchiveItem& item) {
  switch (item.special) {
    case SpecialKind::Fifo: return "kind_fifo";
    case SpecialKind::CharDevice: return "kind_char_device";
    case SpecialKind::BlockDevice: return "kind_block_device";
    case SpecialKind::Socket: return "kind_socket";
    case SpecialKind::None: break;
  }
  return {};
}

BrowserState::ItemMarks BrowserState::marks(const ArchiveItem& item) {
  return ItemMarks{is_risky_item(item), escapes_destination(item.path)};
}
