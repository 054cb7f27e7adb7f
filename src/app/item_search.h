#pragma once
// The browser's filter: case-insensitive substring search over item paths.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/open_archive.h"

// `text` lower-cased letter by letter over the whole of Unicode: "ÁRVORE"
// gives "árvore".
std::string lower_case(std::string_view text);

// The lower-cased paths of a listing, kept in one buffer so that a search
// over hundreds of thousands of items stays within a frame or two.
class ItemSearchIndex {
 public:
  void build(const std::vector<ArchiveItem>& items);
  std::size_t size() const { return ends_.size(); }

  // Positions (into the listing) whose path contains `lowered_filter`, in
  // listing order; every position for an empty filter.
  std::vector<std::size_t> matching(std::string_view lowered_filter) const;

 private:
  std::string text_;
  std::vector<std::size_t> ends_;  // end of each path in text_
};
