#include "engine/edit_plan.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "platform/file_status.h"
#include "platform/path_text.h"

namespace {

constexpr std::uint32_t kFolderAttributes = 0x10u | 0x8000u | (040755u << 16);
constexpr std::uint64_t kUnixEpochFiletime = 116444736000000000ull;

std::uint64_t filetime_now() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  return kUnixEpochFiletime + static_cast<std::uint64_t>(
                                  std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count() / 100);
}

PlannedItem kept(std::uint32_t index) {
  PlannedItem item;
  item.source_index = index;
  return item;
}

PlannedItem added_item(std::size_t index) {
  PlannedItem item;
  item.added_index = index;
  return item;
}

bool is_under(std::string_view key, std::string_view folder) {
  if (folder.empty()) return true;
  return key.size() > folder.size() && key.starts_with(folder) && key[folder.size()] == '/';
}

bool is_at_or_under(std::string_view key, std::string_view path) { return key == path || is_under(key, path); }

// Whether archive_key() would give the path back unchanged.
bool is_key_form(std::string_view path) {
  if (path.empty() || path.find('\\') != std::string_view::npos) return false;
  for (std::size_t start = 0; start <= path.size();) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view part = path.substr(start, end - start);
    if (part.empty() || part == ".") return false;
    start = end + 1;
  }
  return true;
}

// The old listing's keys, sorted, for lookups by path and by folder.
class KeyIndex {
 public:
  explicit KeyIndex(const Listing& items) : items_(items) {
    // Most paths are their own key: only the others are copied.
    keys_.reserve(items.size());
    for (const auto& item : items)
      keys_.push_back(is_key_form(item.path) ? std::string_view(item.path) : owned_.emplace_back(archive_key(item.path)));
    sorted_.reserve(items.size());
    for (std::uint32_t i = 0; i < items.size(); ++i) sorted_.emplace_back(keys_[i], i);
    std::ranges::sort(sorted_);
  }

  std::string_view key(std::uint32_t index) const { return keys_[index]; }

  // Items whose key is `path`.
  std::vector<std::uint32_t> at(const std::string& path) const {
    std::vector<std::uint32_t> found;
    for (auto it = first_not_below(path); it != sorted_.end() && it->first == path; ++it) found.push_back(it->second);
    return found;
  }

  bool has_under(const std::string& path) const {
    const std::string prefix = path + "/";
    const auto it = first_not_below(prefix);
    return it != sorted_.end() && it->first.starts_with(prefix);
  }

  bool exists(const std::string& path) const { return !at(path).empty() || has_under(path); }

  // The first file item standing where `path` or one of its folders should be.
  std::optional<std::string> file_in_the_way(const std::string& path, bool including_path) const {
    for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
      if (auto blocked = file_at(path.substr(0, slash))) return blocked;
    }
    return including_path ? file_at(path) : std::nullopt;
  }

  std::size_t size() const { return keys_.size(); }

 private:
  // Keys with the item each belongs to, in key order.
  using SortedKey = std::pair<std::string_view, std::uint32_t>;

  std::vector<SortedKey>::const_iterator first_not_below(std::string_view key) const {
    return std::ranges::lower_bound(sorted_, key, {}, &SortedKey::first);
  }

  std::optional<std::string> file_at(const std::string& path) const {
    for (std::uint32_t i : at(path))
      if (!items_[i].is_dir) return path;
    return std::nullopt;
  }

  const Listing& items_;
  std::deque<std::string> owned_;
  std::vector<std::string_view> keys_;
  std::vector<SortedKey> sorted_;
};

EngineError not_a_folder(const std::string& path) { return {EngineErrc::not_a_folder, path}; }

std::unexpected<EngineError> refused(EngineErrc code, std::string path = {}) {
  return std::unexpected(EngineError{code, std::move(path)});
}

// A path naming items already there: any name the archive holds, even a
// hostile one, can be deleted or renamed.
std::expected<std::string, EngineError> existing_path(std::string_view path) {
  std::string key = archive_key(path);
  if (key.empty()) return refused(EngineErrc::empty_name, std::string(path.empty() ? "\"\"" : path));
  return key;
}

// Every old item, in order, except the dropped ones.
EditPlan keep_all_but(const Listing& items, const std::vector<bool>& dropped) {
  EditPlan plan;
  plan.items.reserve(items.size());
  for (std::uint32_t i = 0; i < items.size(); ++i) {
    if (dropped[i])
      plan.dropped.push_back(i);
    else
      plan.items.push_back(kept(i));
  }
  return plan;
}

std::expected<EditPlan, EngineError> plan_delete(const Listing& items, const KeyIndex& index,
                                                 const edit::Delete& request) {
  if (request.paths.empty()) return refused(EngineErrc::nothing_to_delete);
  std::set<std::string, std::less<>> targets;
  for (const auto& path : request.paths) {
    auto key = existing_path(path);
    if (!key) return std::unexpected(key.error());
    if (!index.exists(*key)) return refused(EngineErrc::not_in_archive, *key);
    targets.insert(*key);
  }
  std::vector<bool> dropped(items.size(), false);
  for (std::uint32_t i = 0; i < items.size(); ++i) {
    const std::string_view key = index.key(i);
    // The item itself or any folder above it may be a target.
    for (std::size_t end = key.size(); end != std::string::npos && end > 0; end = key.rfind('/', end - 1)) {
      if (targets.contains(key.substr(0, end))) {
        dropped[i] = true;
        break;
      }
    }
  }
  return keep_all_but(items, dropped);
}

std::expected<EditPlan, EngineError> plan_rename(const Listing& items, const KeyIndex& index,
                                                 const edit::Rename& request) {
  auto from = existing_path(request.from);
  if (!from) return std::unexpected(from.error());
  auto to = checked_archive_path(request.to);
  if (!to) return std::unexpected(to.error());
  if (!index.exists(*from)) return refused(EngineErrc::not_in_archive, *from);
  if (*to == *from) return refused(EngineErrc::same_name, *to);
  if (is_under(*to, *from)) return refused(EngineErrc::into_itself, *to);
  if (index.exists(*to)) return refused(EngineErrc::already_in_archive, *to);
  if (auto blocked = index.file_in_the_way(*to, false)) return std::unexpected(not_a_folder(*blocked));

  EditPlan plan;
  plan.items.reserve(items.size());
  for (std::uint32_t i = 0; i < items.size(); ++i) {
    PlannedItem planned = kept(i);
    const std::string_view key = index.key(i);
    if (is_at_or_under(key, *from)) planned.new_path = *to + std::string(key.substr(from->size()));
    plan.items.push_back(std::move(planned));
  }
  return plan;
}

std::expected<EditPlan, EngineError> plan_new_folder(const Listing& items, const KeyIndex& index,
                                                     const edit::NewFolder& request) {
  auto path = checked_archive_path(request.path);
  if (!path) return std::unexpected(path.error());
  if (index.exists(*path)) return refused(EngineErrc::already_in_archive, *path);
  if (auto blocked = index.file_in_the_way(*path, false)) return std::unexpected(not_a_folder(*blocked));

  EditPlan plan = keep_all_but(items, std::vector<bool>(items.size(), false));
  UpdateItem folder;
  folder.name = *path;
  folder.is_dir = true;
  folder.modified = folder.created = folder.accessed = filetime_now();
  folder.attributes = kFolderAttributes;
  plan.added.push_back(std::move(folder));
  plan.items.push_back(added_item(0));
  return plan;
}

std::expected<EditPlan, EngineError> plan_add(const Listing& items, const KeyIndex& index,
                                              const edit::Add& request, const std::filesystem::path& archive_file) {
  auto into = checked_archive_path(request.into, /*allow_empty=*/true);
  if (!into) return std::unexpected(into.error());
  if (!into->empty()) {
    if (auto blocked = index.file_in_the_way(*into, true)) return std::unexpected(not_a_folder(*blocked));
  }

  if (request.sources.empty()) return refused(EngineErrc::nothing_to_add);
  // A source gone missing is an error here, not a silent drop: the user named it.
  for (const auto& source : request.sources) {
    if (auto status = platform::file_status(source, true); !status)
      return std::unexpected(EngineError{EngineErrc::cannot_open, platform::path_to_utf8(source), {}, status.error()});
  }

  std::vector<platform::FileIdentity> archive_identity;
  if (!archive_file.empty()) {
    if (auto status = platform::file_status(archive_file, true)) archive_identity.push_back(status->identity);
  }

  CollectedItems collected = collect_update_items(request.sources, request.store_links, archive_identity);
  std::vector<bool> dropped(items.size(), false);
  std::vector<UpdateItem> added;
  std::unordered_set<std::string> added_keys;
  for (auto& item : collected.items) {
    if (!into->empty()) item.name = *into + "/" + item.name;
    const std::string key = archive_key(item.name);
    if (!added_keys.insert(key).second) return refused(EngineErrc::added_twice, key);
    if (auto blocked = index.file_in_the_way(key, false)) return std::unexpected(not_a_folder(*blocked));

    const std::vector<std::uint32_t> same = index.at(key);
    const bool same_kind = std::ranges::all_of(same, [&](std::uint32_t i) { return items[i].is_dir == item.is_dir; });
    if (!same_kind || (!item.is_dir && index.has_under(key)))
      return refused(item.is_dir ? EngineErrc::exists_as_file : EngineErrc::exists_as_folder, key);
    // A folder already there stays as it is; a file there is replaced.
    if (item.is_dir && !same.empty()) continue;
    for (std::uint32_t i : same) dropped[i] = true;
    added.push_back(std::move(item));
  }
  // Only FIFOs, devices or the archive itself: no edit, and the reason why.
  if (added.empty()) {
    EngineError reason{EngineErrc::nothing_to_add};
    if (!collected.warnings.empty()) reason.causes.push_back(collected.warnings.front());
    return std::unexpected(std::move(reason));
  }

  EditPlan plan = keep_all_but(items, dropped);
  for (std::size_t i = 0; i < added.size(); ++i) plan.items.push_back(added_item(i));
  plan.added = std::move(added);
  plan.warnings = std::move(collected.warnings);
  return plan;
}

// A tar link names its target by path and the engine writes a rewritten
// link's header without it: a link whose target moves or goes, or that moves
// itself, becomes a copy of the target's data (the target's stored data
// copied as it is, under the link's path).
void hard_links_as_copies(const Listing& items, const KeyIndex& index, EditPlan& plan) {
  std::unordered_map<std::uint32_t, const PlannedItem*> planned_for;
  for (const auto& planned : plan.items)
    if (planned.source_index) planned_for.emplace(*planned.source_index, &planned);
  for (auto& planned : plan.items) {
    if (!planned.source_index || items[*planned.source_index].hard_link.empty()) continue;
    const std::uint32_t link = *planned.source_index;
    std::optional<std::uint32_t> data;
    for (std::uint32_t holder : index.at(archive_key(items[link].hard_link)))
      if (!items[holder].is_dir && items[holder].hard_link.empty() && !items[holder].is_symlink) data = holder;
    if (!data) continue;
    const auto target = planned_for.find(*data);
    const bool target_stays = target != planned_for.end() && !target->second->new_path;
    if (target_stays && !planned.new_path) continue;
    planned.new_path = planned.new_path.value_or(std::string(index.key(link)));
    planned.source_index = *data;
  }
}

}  // namespace

std::string archive_key(std::string_view path) {
  std::string key;
  key.reserve(path.size());
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    if (!part.empty() && part != ".") {
      if (!key.empty()) key += '/';
      key += part;
    }
    start = end + 1;
  }
  return key;
}

std::expected<std::string, EngineError> checked_archive_path(std::string_view path, bool allow_empty) {
  const std::string key = archive_key(path);
  const std::string shown = path.empty() ? std::string("\"\"") : std::string(path);
  if (key.empty() && !allow_empty) return refused(EngineErrc::empty_name, shown);
  if (std::ranges::any_of(key, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
    return refused(EngineErrc::control_character, shown);
  const std::string wrapped = "/" + key + "/";
  if (wrapped.find("/../") != std::string::npos) return refused(EngineErrc::dot_dot_name, shown);
  return key;
}

std::expected<EditPlan, EngineError> plan_edit(const Listing& items, const EditRequest& request,
                                               const std::filesystem::path& archive_file, bool tar_hard_links) {
  const KeyIndex index(items);
  auto plan = std::visit(
      [&](const auto& change) -> std::expected<EditPlan, EngineError> {
        using Change = std::decay_t<decltype(change)>;
        if constexpr (std::is_same_v<Change, edit::Delete>) return plan_delete(items, index, change);
        else if constexpr (std::is_same_v<Change, edit::Rename>) return plan_rename(items, index, change);
        else if constexpr (std::is_same_v<Change, edit::NewFolder>) return plan_new_folder(items, index, change);
        else return plan_add(items, index, change, archive_file);
      },
      request);
  if (plan && tar_hard_links) hard_links_as_copies(items, index, *plan);
  return plan;
}
