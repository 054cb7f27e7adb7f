#pragma once
// The archive on screen as the browser shows it: the listing, the filter, the
// rows that pass it and the selection. The selection holds item indices, so
// items hidden by the filter stay selected.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/open_archive.h"

class BrowserState {
 public:
  BrowserState() = default;
  explicit BrowserState(std::vector<ArchiveItem> items);

  const std::vector<ArchiveItem>& items() const { return items_; }
  std::uint64_t total_size() const { return total_size_; }
  std::uint64_t total_packed() const { return total_packed_; }

  // --- filter ---------------------------------------------------------------------
  const std::string& filter() const { return filter_; }
  // The rows are rebuilt only when the lower-cased text changes.
  void set_filter(std::string text);
  // Positions in items() of the rows shown, in order.
  const std::vector<std::size_t>& rows() const { return rows_; }

  // --- selection --------------------------------------------------------------------
  const std::set<std::uint32_t>& selection() const { return selection_; }
  bool is_selected(std::uint32_t index) const { return selection_.contains(index); }
  // A plain click selects only this item, or clears a selection of only it;
  // `toggle` (Ctrl held) adds or removes it.
  void click(std::uint32_t index, bool toggle);
  // The selected item indices in ascending order.
  std::vector<std::uint32_t> selected_indices() const;

  // How a row marks an item: a name that runs code, a path that leaves the
  // destination.
  struct ItemMarks {
    bool risky = false;
    bool escapes = false;
  };
  static ItemMarks marks(const ArchiveItem& item);

 private:
  std::vector<ArchiveItem> items_;
  std::uint64_t total_size_ = 0;
  std::uint64_t total_packed_ = 0;
  std::string filter_;
  std::string filtered_for_;  // the lower-cased filter rows_ was built for
  std::vector<std::size_t> rows_;
  std::set<std::uint32_t> selection_;
};
