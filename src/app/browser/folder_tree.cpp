#include "app/browser/folder_tree.h"

#include <algorithm>
#include <unordered_map>

#include "engine/safety.h"

namespace {

// Either separator may occur in an archive's paths; extraction splits on both.
bool is_separator(char c) { return c == '/' || c == '\\'; }

std::string_view without_trailing_separators(std::string_view path) {
  while (!path.empty() && is_separator(path.back())) path.remove_suffix(1);
  return path;
}

struct FolderKey {
  std::uint32_t parent;
  std::string_view name;
  bool operator==(const FolderKey&) const = default;
};

struct FolderKeyHash {
  std::size_t operator()(const FolderKey& key) const {
    return std::hash<std::string_view>{}(key.name) ^ (key.parent * 0x9E37'79B9'7F4A'7C15ull);
  }
};

constexpr std::uint32_t kIsFolder = 0xFFFF'FFFFu;

// Where the last part of a path without trailing separators starts.
std::size_t leaf_start(std::string_view path) {
  std::size_t cut = path.size();
  while (cut > 0 && !is_separator(path[cut - 1])) --cut;
  return cut;
}

// A path that climbs out or starts at a root has no place in the tree: it
// shows at the top, whole, where its red mark is seen at once. The quick
// test spares the exact one for nearly every path.
bool leaves_the_tree(std::string_view path) {
  const bool maybe = path.find("..") != std::string_view::npos || path.find(':') != std::string_view::npos ||
                     (!path.empty() && (is_separator(path.front()) || path.front() == ' ' || path.front() == '\t'));
  return maybe && escapes_destination(path);
}

}  // namespace

FolderTree::FolderTree() { folders_.push_back(TreeFolder{.name = {}, .parent = kRoot, .item = kNoItem}); }

FolderTree::FolderTree(const Listing& items) : FolderTree() {
  std::unordered_map<FolderKey, std::uint32_t, FolderKeyHash> by_name;
  const auto folder_named = [&](std::uint32_t parent, std::string_view name) {
    const auto [at, added] = by_name.try_emplace(FolderKey{parent, name}, static_cast<std::uint32_t>(folders_.size()));
    if (added) folders_.push_back(TreeFolder{.name = name, .parent = parent, .item = kNoItem});
    return at->second;
  };
  const auto folder_of_prefix = [&](std::string_view prefix) {
    std::uint32_t folder = kRoot;
    for_each_folder_part(prefix, [&](std::string_view part, std::size_t) { folder = folder_named(folder, part); });
    return folder;
  };

  // Listings keep a folder's items together: one comparison finds the
  // parent of most items, and the parents are kept as runs of positions.
  struct Run {
    std::uint32_t first;
    std::uint32_t parent;
  };
  std::vector<Run> runs;
  const auto set_parent = [&](std::uint32_t position, std::uint32_t parent) {
    if (runs.empty() || runs.back().parent != parent) runs.push_back(Run{position, parent});
  };
  whole_path_.resize(items.size());
  std::string_view last_prefix;
  std::uint32_t last_parent = kRoot;
  bool have_last = false;
  for (std::uint32_t position = 0; position < items.size(); ++position) {
    if (leaves_the_tree(items.path(position))) {
      whole_path_[position] = true;
      set_parent(position, kRoot);
      continue;
    }
    const std::string_view path = without_trailing_separators(items.path(position));
    const std::size_t cut = leaf_start(path);
    const std::string_view prefix = path.substr(0, cut);
    if (!have_last || prefix != last_prefix) {
      last_parent = folder_of_prefix(prefix);
      last_prefix = prefix;
      have_last = true;
    }
    const std::string_view leaf = path.substr(cut);
    std::uint32_t parent = last_parent;
    if (items.is_dir(position) && !leaf.empty()) {
      const std::uint32_t folder = leaf == "." ? last_parent : folder_named(last_parent, leaf);
      // A second item for the same folder stays an item of its own.
      if (folders_[folder].item == kNoItem) {
        folders_[folder].item = position;
        item_folders_.emplace_back(position, folder);
        parent = kIsFolder;
      }
    }
    set_parent(position, parent);
  }

  // Each folder's subfolders in one array and its runs of items in another,
  // each folder's a contiguous part: items of a folder usually sit together,
  // so a million items take a few thousand runs rather than a row each.
  std::vector<std::uint32_t> counts(folders_.size(), 0);
  for (std::uint32_t id = 1; id < folders_.size(); ++id) ++counts[folders_[id].parent];
  std::uint32_t next = 0;
  for (std::uint32_t id = 0; id < folders_.size(); ++id) {
    folders_[id].first_subfolder = next;
    next += counts[id];
  }
  subfolders_.resize(next);
  for (std::uint32_t id = 1; id < folders_.size(); ++id) {
    TreeFolder& parent = folders_[folders_[id].parent];
    subfolders_[parent.first_subfolder + parent.subfolder_count++] = id;
  }
  std::ranges::fill(counts, 0);
  for (const Run& run : runs) {
    if (run.parent != kIsFolder) ++counts[run.parent];
  }
  next = 0;
  for (std::uint32_t id = 0; id < folders_.size(); ++id) {
    folders_[id].first_run = next;
    next += counts[id];
  }
  item_runs_.resize(next);
  for (std::size_t run = 0; run < runs.size(); ++run) {
    const std::uint32_t end = run + 1 < runs.size() ? runs[run + 1].first : static_cast<std::uint32_t>(items.size());
    const std::uint32_t parent = runs[run].parent;
    for (std::uint32_t position = runs[run].first; position < end; ++position) {
      const ArchiveItem item = items[position];
      TreeFolder& home = folders_[parent == kIsFolder ? folder_of_item(position) : parent];
      home.size += item.size;
      home.packed += item.packed_size;
      if (parent == kIsFolder) continue;
      if (!item.is_dir) ++home.files;
    }
    if (parent == kIsFolder) continue;
    TreeFolder& home = folders_[parent];
    item_runs_[home.first_run + home.run_count++] = ItemRun{runs[run].first, end};
  }
  for (TreeFolder& folder : folders_) {
    folder.child_count = folder.subfolder_count;
    for (const ItemRun& run : runs_of(folder)) folder.child_count += run.end - run.first;
  }
  // A folder is made after its parent, so children come later in the list.
  for (std::uint32_t id = static_cast<std::uint32_t>(folders_.size()); id-- > 1;) {
    const TreeFolder& child = folders_[id];
    TreeFolder& parent = folders_[child.parent];
    parent.size += child.size;
    parent.packed += child.packed;
    parent.files += child.files;
    parent.folders += child.folders + 1;
  }
}

std::span<const std::uint32_t> FolderTree::subfolders(std::uint32_t id) const {
  const TreeFolder& folder = folders_[id];
  return std::span<const std::uint32_t>(subfolders_).subspan(folder.first_subfolder, folder.subfolder_count);
}

std::span<const FolderTree::ItemRun> FolderTree::runs_of(const TreeFolder& folder) const {
  return std::span<const ItemRun>(item_runs_).subspan(folder.first_run, folder.run_count);
}

void FolderTree::append_children(std::uint32_t id, std::vector<BrowserEntry>& entries) const {
  entries.reserve(entries.size() + folders_[id].child_count);
  for (std::uint32_t folder : subfolders(id)) entries.push_back(folder_entry(folder));
  for (const ItemRun& run : runs_of(folders_[id])) {
    for (std::uint32_t position = run.first; position < run.end; ++position) entries.push_back(item_entry(position));
  }
}

std::string_view FolderTree::leaf_name(const Listing& items, std::uint32_t position) const {
  const std::string_view whole = items.path(position);
  const std::string_view path = without_trailing_separators(whole);
  const std::string_view leaf = whole_path_[position] ? path : path.substr(leaf_start(path));
  // A file named only by separators keeps its path as its name.
  return leaf.empty() ? whole : leaf;
}

std::uint32_t FolderTree::folder_of_item(std::uint32_t position) const {
  const auto found = std::lower_bound(item_folders_.begin(), item_folders_.end(), std::pair(position, 0u));
  return found != item_folders_.end() && found->first == position ? found->second : kRoot;
}

std::optional<std::uint32_t> FolderTree::find(std::string_view path) const {
  std::optional<std::uint32_t> folder = kRoot;
  for_each_folder_part(path, [&](std::string_view part, std::size_t) {
    if (!folder) return;
    const auto below = subfolders(*folder);
    const auto found = std::ranges::find_if(below, [&](std::uint32_t child) { return folders_[child].name == part; });
    folder = found != below.end() ? std::optional(*found) : std::nullopt;
  });
  return folder;
}

std::vector<std::uint32_t> FolderTree::chain(std::uint32_t id) const {
  std::vector<std::uint32_t> folders;
  for (;;) {
    folders.push_back(id);
    if (id == kRoot) break;
    id = folders_[id].parent;
  }
  std::reverse(folders.begin(), folders.end());
  return folders;
}

std::string FolderTree::path(std::uint32_t id) const {
  std::string text;
  for (std::uint32_t folder : chain(id)) {
    if (folder == kRoot) continue;
    if (!text.empty()) text += '/';
    text += folders_[folder].name;
  }
  return text;
}

void FolderTree::collect_items(std::uint32_t id, std::vector<std::uint32_t>& positions) const {
  std::vector<std::uint32_t> pending{id};
  while (!pending.empty()) {
    const TreeFolder& folder = folders_[pending.back()];
    pending.pop_back();
    if (folder.item != kNoItem) positions.push_back(folder.item);
    const auto below = subfolders(static_cast<std::uint32_t>(&folder - folders_.data()));
    pending.insert(pending.end(), below.begin(), below.end());
    for (const ItemRun& run : runs_of(folder)) {
      for (std::uint32_t position = run.first; position < run.end; ++position) positions.push_back(position);
    }
  }
}
