#include "engine/base_folder.h"

#include <unordered_set>

namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }

// The next part that names a folder, from `at` on; `at` moves past it.
std::optional<std::string_view> next_part(std::string_view path, std::size_t& at) {
  while (at < path.size()) {
    std::size_t end = at;
    while (end < path.size() && !is_separator(path[end])) ++end;
    const std::string_view part = path.substr(at, end - at);
    at = end;
    if (!part.empty() && part != ".") return part;
    ++at;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string_view> below_base_folder(std::string_view item_path, std::string_view base) {
  std::size_t in_base = 0;
  std::size_t in_path = 0;
  bool has_base = false;
  while (const auto wanted = next_part(base, in_base)) {
    has_base = true;
    const auto part = next_part(item_path, in_path);
    if (!part || *part != *wanted) return std::nullopt;
  }
  if (!has_base) return item_path;
  while (in_path < item_path.size() && is_separator(item_path[in_path])) ++in_path;
  const std::string_view rest = item_path.substr(in_path);
  // Something must be left: the base folder itself is the destination.
  std::size_t probe = 0;
  if (!next_part(rest, probe)) return std::nullopt;
  return rest;
}

std::optional<WrittenName> written_below(std::string_view item_path, bool is_dir, std::string_view base,
                                         NameRules rules) {
  const auto remainder = below_base_folder(item_path, base);
  if (!remainder) return std::nullopt;
  return written_name(*remainder, is_dir, rules);
}

std::vector<std::uint32_t> inside_base_folder(const Listing& items, const Selection& selection, std::string_view base) {
  std::unordered_set<std::uint32_t> chosen;
  if (selection) chosen.insert(selection->begin(), selection->end());
  std::vector<std::uint32_t> kept;
  for (const ArchiveItem& item : items) {
    if (selection && !chosen.contains(item.index)) continue;
    if (below_base_folder(item.path, base)) kept.push_back(item.index);
  }
  return kept;
}
