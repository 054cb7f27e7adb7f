#pragma once
// The folders of a listing, built once when the archive opens. Folders that
// only deeper paths imply are folders too. Names are views into the
// listing's paths, so the listing must outlive the tree.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/open_archive.h"

// A row of the browser: a folder of the tree, or an item by its position in
// the listing.
using BrowserEntry = std::uint32_t;
inline constexpr BrowserEntry kFolderEntry = 0x8000'0000u;
constexpr bool is_folder_entry(BrowserEntry entry) { return (entry & kFolderEntry) != 0; }
constexpr BrowserEntry folder_entry(std::uint32_t folder) { return folder | kFolderEntry; }
constexpr BrowserEntry item_entry(std::uint32_t position) { return position; }
constexpr std::uint32_t entry_id(BrowserEntry entry) { return entry & ~kFolderEntry; }

// Calls `part` with each part of `path` that names a folder: either
// separator splits, empty and "." parts name none ("./a//b" is a/b).
template <class Part>
void for_each_folder_part(std::string_view path, Part&& part) {
  std::size_t start = 0;
  while (start < path.size()) {
    std::size_t end = start;
    while (end < path.size() && path[end] != '/' && path[end] != '\\') ++end;
    const std::string_view name = path.substr(start, end - start);
    if (!name.empty() && name != ".") part(name, end);
    start = end + 1;
  }
}

struct TreeFolder {
  std::string_view name;  // empty for the root
  std::uint32_t parent = 0;
  std::uint32_t item;  // its own item's position, or FolderTree::kNoItem
  // Its subfolders and its runs of items, in FolderTree's arrays.
  std::uint32_t first_subfolder = 0;
  std::uint32_t subfolder_count = 0;
  std::uint32_t first_run = 0;
  std::uint32_t run_count = 0;
  std::uint32_t child_count = 0;  // subfolders and items
  // Everything under it, at any depth.
  std::uint64_t size = 0;
  std::uint64_t packed = 0;
  std::uint32_t files = 0;
  std::uint32_t folders = 0;
};

class FolderTree {
 public:
  static constexpr std::uint32_t kRoot = 0;
  static constexpr std::uint32_t kNoItem = 0xFFFF'FFFFu;

  FolderTree();
  explicit FolderTree(const Listing& items);

  const TreeFolder& folder(std::uint32_t id) const { return folders_[id]; }
  std::size_t folder_count() const { return folders_.size(); }
  // Adds its subfolders and the items directly in it, in listing order (a
  // folder's own item is the folder, not a child).
  void append_children(std::uint32_t id, std::vector<BrowserEntry>& entries) const;
  std::span<const std::uint32_t> subfolders(std::uint32_t id) const;
  // The last part of an item's path, without trailing separators.
  std::string_view leaf_name(const Listing& items, std::uint32_t position) const;
  // The folder an item of a folder stands for; kRoot when it is none.
  std::uint32_t folder_of_item(std::uint32_t position) const;
  // "docs/manual": the names from the root down, joined with '/'.
  std::string path(std::uint32_t id) const;
  // The folder at "docs/manual" (either separator, empty and "." parts
  // skipped); none when there is no such folder.
  std::optional<std::uint32_t> find(std::string_view path) const;
  // The folders from the root down to `id`, both included.
  std::vector<std::uint32_t> chain(std::uint32_t id) const;
  // Adds the position of every item in or under the folder, its own included.
  void collect_items(std::uint32_t id, std::vector<std::uint32_t>& positions) const;

 private:
  // Items [first, end) of one folder.
  struct ItemRun {
    std::uint32_t first;
    std::uint32_t end;
  };
  std::span<const ItemRun> runs_of(const TreeFolder& folder) const;

  std::vector<TreeFolder> folders_;
  std::vector<std::uint32_t> subfolders_;
  std::vector<ItemRun> item_runs_;
  // Per item: its path leaves the tree, so it shows whole at the top.
  std::vector<bool> whole_path_;
  // (item position, folder) for the items that are folders, by position.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> item_folders_;
};
