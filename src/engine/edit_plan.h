#pragma once
// What an edit of an existing archive keeps, renames, drops and adds, worked
// out from the listing before the engine is called: the list of items the
// update run writes, in order.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/open_archive.h"
#include "engine/update_items.h"

namespace edit {

// Files and folders from disk, put into folder `into` of the archive ("" is
// the top). An item of the same path is replaced, as `7z a` does.
struct Add {
  std::vector<std::filesystem::path> sources;
  std::string into;
  bool store_links = false;
};

// Items by path; a folder goes with everything under it.
struct Delete {
  std::vector<std::string> paths;
};

// `from` becomes `to` (both whole paths); a folder takes everything under it along.
struct Rename {
  std::string from;
  std::string to;
};

struct NewFolder {
  std::string path;
};

}  // namespace edit

using EditRequest = std::variant<edit::Add, edit::Delete, edit::Rename, edit::NewFolder>;

// One item of the new archive.
struct PlannedItem {
  // The old archive's item it is copied from; none for an item added now.
  std::optional<std::uint32_t> source_index;
  // For a copied item under a new path: that path.
  std::optional<std::string> new_path;
  // For an added item: its place in EditPlan::added.
  std::size_t added_index = 0;
};

struct EditPlan {
  std::vector<PlannedItem> items;
  std::vector<UpdateItem> added;
  // Old items left out (deleted, or replaced by an added one).
  std::vector<std::uint32_t> dropped;
  // Inputs left out while collecting what to add.
  std::vector<EngineError> warnings;
};

// The path as the edit compares it: components split at either separator,
// empty and "." components left out, joined with "/".
std::string archive_key(std::string_view path);

// A path typed for the archive (a new name, a folder to add into), as a key;
// an error when it has a ".." component or a control character, or is empty
// and `allow_empty` is false.
std::expected<std::string, EngineError> checked_archive_path(std::string_view path, bool allow_empty = false);

// The plan for `request` over `items`. Added sources are walked now; the
// file at `archive_file` (the archive itself) is never added into itself.
// With `tar_hard_links`, a hard link whose target is renamed or deleted, or
// that is renamed itself, is written as a file holding a copy of its
// target's data: the engine cannot write a tar link's target anew, and a link
// to nothing would lose the data.
// Errors: a path not in the archive, a new path already taken, a
// folder renamed into itself, a file where a folder is (or the reverse).
std::expected<EditPlan, EngineError> plan_edit(const Listing& items, const EditRequest& request,
                                               const std::filesystem::path& archive_file = {},
                                               bool tar_hard_links = false);
