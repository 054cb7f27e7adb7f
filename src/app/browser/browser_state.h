#pragma once
// The archive on screen as the browser shows it: the listing and its folder
// tree, the folder in view (or the flat list), the sort order, the filter,
// the selection, the keyboard cursor and the folders visited. Rows are
// entries of the tree, so nothing is copied per row; the selection is kept
// per item and per folder, so it survives sorting, but it holds only rows in
// view: what the count says is what is highlighted, and what gets extracted.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/browser/folder_tree.h"
#include "app/browser/type_ahead.h"
#include "engine/open_archive.h"

enum class SortColumn : std::uint8_t { Name, Type, Size, Packed, Modified };

// How a click or a cursor move changes the selection: Plain selects only the
// row, Toggle (Ctrl) adds or removes it (a move only moves the cursor),
// Range (Shift) selects from the anchor to the row.
enum class SelectHow : std::uint8_t { Plain, Toggle, Range };

enum class CursorMove : std::uint8_t { Up, Down, PageUp, PageDown, Home, End };

// "TXT" of "notes.TXT"; empty without one (".profile" has none).
std::string_view name_extension(std::string_view name);

class BrowserState {
 public:
  BrowserState() = default;
  // Shares the listing (the tree points into its paths).
  explicit BrowserState(Listing items);
  BrowserState(BrowserState&&) noexcept = default;
  BrowserState& operator=(BrowserState&&) noexcept = default;
  BrowserState(const BrowserState&) = delete;
  BrowserState& operator=(const BrowserState&) = delete;

  // The same items under other names (a zip read in another code page): the
  // folder in view (by its path, else by its own item), the flat list, the
  // sort, the filter, the selection and the cursor (by item index) stay.
  void keep_view_of(const BrowserState& before);
  // The archive read again after it changed: its items are other ones, so
  // only the folder in view (else the nearest one above it that is left),
  // the flat list, the sort and the filter stay.
  void keep_place_of(const BrowserState& before);

  const Listing& items() const { return items_; }
  const FolderTree& tree() const { return tree_; }
  std::uint64_t total_size() const { return total_size_; }
  std::uint64_t total_packed() const { return total_packed_; }

  // --- where the user is -------------------------------------------------------------
  std::uint32_t current_folder() const { return folder_; }
  // Each of these leaves the folder for another one, remembered for Back.
  void open_folder(std::uint32_t folder);
  // false at the top already.
  bool go_up();
  // The folders visited before and after this one (Alt+Left, Alt+Right);
  // false when there is none.
  bool go_back();
  bool go_forward();
  bool can_go_back() const { return !back_.empty(); }
  bool can_go_forward() const { return !forward_.empty(); }
  // The flat list: every item with its whole path.
  bool flat() const { return flat_; }
  void set_flat(bool flat);

  // --- the rows ----------------------------------------------------------------------
  const std::vector<BrowserEntry>& rows() const { return rows_in_name_order_ ? by_name_ : rows_; }
  // Rows name whole paths (the flat list and filter results) instead of the
  // last part.
  bool rows_show_paths() const { return flat_ || filtering(); }
  // What the name column shows for the entry.
  std::string_view entry_name(BrowserEntry entry) const;
  // The entry is a folder, or an item that is one.
  bool entry_is_folder(BrowserEntry entry) const;
  // The item behind the entry: the folder's own item, if it has one.
  std::optional<ArchiveItem> entry_item(BrowserEntry entry) const;
  // The folder an entry opens; none for a file.
  std::optional<std::uint32_t> folder_to_open(BrowserEntry entry) const;

  // --- sorting -----------------------------------------------------------------------
  SortColumn sort_column() const { return sort_column_; }
  bool sort_ascending() const { return sort_ascending_; }
  // A click on a column's title: the same column again turns the order round.
  void sort_by(SortColumn column);

  // --- filter ------------------------------------------------------------------------
  const std::string& filter() const { return filter_; }
  // Searches every item's path; an empty text shows the folder again. The
  // rows are rebuilt only when the lower-cased text changes; rows it hides
  // leave the selection.
  void set_filter(std::string text);
  bool filtering() const { return !filtered_for_.empty(); }

  // --- selection ---------------------------------------------------------------------
  bool is_selected(BrowserEntry entry) const;
  // Selected rows; all of them are in view.
  std::size_t selected_count() const { return selected_count_; }
  void click(BrowserEntry entry, SelectHow how);
  // Every row in view, and nothing else.
  void select_all();
  void clear_selection();
  // Item indices (ArchiveItem::index) of the selection, a folder with
  // everything under it; ascending, each once.
  std::vector<std::uint32_t> selected_items() const;
  // The selected entries, in listing order (folders first).
  std::vector<BrowserEntry> selected_entries() const;

  // --- keyboard cursor ---------------------------------------------------------------
  std::optional<BrowserEntry> cursor() const { return cursor_; }
  std::optional<std::size_t> cursor_row() const { return cursor_ ? row_of(*cursor_) : std::nullopt; }
  void move_cursor(CursorMove move, SelectHow how);
  // The cursor to a row without touching the selection (a right click).
  void set_cursor(BrowserEntry entry) { cursor_ = entry; }
  // Ctrl+Space: the cursor row in or out of the selection.
  void toggle_at_cursor();
  // Rows that fit in the view, for Page Up and Page Down.
  void set_page_rows(std::size_t rows) { page_rows_ = rows > 1 ? rows : 1; }
  // The cursor moved by keys: the view scrolls it into sight once.
  bool take_scroll_request() { return std::exchange(scroll_to_cursor_, false); }
  // Escape: the filter first, then the selection; false when neither was set.
  bool clear_filter_or_selection();
  // Letters typed in the list: the cursor (and the selection) to the next
  // row whose name starts with them.
  void type_ahead(std::string_view typed, TypeAhead::Clock::time_point now);
  // Ctrl+F: the view puts the keyboard in the filter field once.
  void request_filter_focus() { focus_filter_ = true; }
  bool take_filter_focus() { return std::exchange(focus_filter_, false); }

  // How a row marks an item: a name that runs code, a path that leaves the
  // destination.
  struct ItemMarks {
    bool risky = false;
    bool escapes = false;
  };
  static ItemMarks marks(const ArchiveItem& item);
  // The message key naming a special file's kind ("kind_fifo"); empty for
  // every other item.
  static std::string_view special_kind_key(const ArchiveItem& item);

 private:
  void rebuild_rows();
  // Drops selected entries that are no row now.
  void keep_selection_in_view();
  // Shows `folder` without touching the history.
  void show_folder(std::uint32_t folder);
  // The cursor and the selection on the folder just left when it is a row
  // here, as file managers do.
  void land_on(std::uint32_t left);
  // The history of `before` in this state's tree; folders gone are dropped.
  void take_history(const BrowserState& before, bool by_path);
  // The flat list, the sort, the filter and the page size of `before`.
  void take_view_settings(const BrowserState& before);
  // by_name_ in natural name order, folders first.
  void sort_by_name();
  std::vector<BrowserEntry>::iterator folders_first();
  // The rows from by_name_ in the chosen order.
  void sort_rows();
  std::optional<std::size_t> row_of(BrowserEntry entry) const;
  // A folder with its own item is selected as that item, so the folder view
  // and the flat list agree.
  BrowserEntry selection_key(BrowserEntry entry) const;
  bool key_selected(BrowserEntry key) const;
  void set_key(BrowserEntry key, bool on);
  void select_range(std::size_t from, std::size_t to);
  void move_cursor_to(std::size_t row, SelectHow how);
  // Where an entry of `before` is in this state's listing; none when gone.
  std::optional<BrowserEntry> same_entry(const BrowserState& before, BrowserEntry entry) const;
  std::optional<std::uint32_t> position_of_index(std::uint32_t index, std::uint32_t hint) const;

  Listing items_;
  FolderTree tree_;
  std::uint64_t total_size_ = 0;
  std::uint64_t total_packed_ = 0;

  std::uint32_t folder_ = FolderTree::kRoot;
  void show(std::uint32_t folder);
  bool step_history(std::vector<std::uint32_t>& from, std::vector<std::uint32_t>& to);
  std::vector<std::uint32_t> back_;     // oldest first
  std::vector<std::uint32_t> forward_;  // the next one last
  bool flat_ = false;
  SortColumn sort_column_ = SortColumn::Name;
  bool sort_ascending_ = true;
  std::string filter_;
  std::string filtered_for_;  // the lower-cased filter the rows were built for
  std::vector<BrowserEntry> by_name_;  // the rows in name order
  // Another order of by_name_; empty while the rows are in name order, so
  // a million rows are not held twice.
  std::vector<BrowserEntry> rows_;
  bool rows_in_name_order_ = true;

  std::vector<bool> item_selected_;
  std::vector<bool> folder_selected_;
  std::size_t selected_count_ = 0;
  std::optional<BrowserEntry> cursor_;
  std::optional<BrowserEntry> anchor_;
  std::size_t page_rows_ = 20;
  bool scroll_to_cursor_ = false;
  bool focus_filter_ = false;
  TypeAhead type_ahead_;
};
