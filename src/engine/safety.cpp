#include "engine/safety.h"

#include <algorithm>
#include <optional>
#include <span>
#include <utility>
#include <unordered_set>

#include "engine/base_folder.h"
#include "engine/existing_files.h"
#include "engine/link_rules.h"
#include "platform/path_text.h"

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
// A backslash separates only where the system writing the names says so: on
// Windows. Elsewhere it is part of a name (GNU tar, bsdtar and unzip agree);
// the zips whose entries were made on DOS or Windows have theirs turned into
// "/" when the listing is read.
bool is_separator(char c, NameRules rules) { return c == '/' || (rules == NameRules::Windows && c == '\\'); }

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return text;
}

std::vector<std::string_view> split_path(std::string_view path, NameRules rules) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || is_separator(path[i], rules)) {
      pieces.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return pieces;
}

bool selected(const Selection& selection, const std::unordered_set<std::uint32_t>& set, std::uint32_t index) {
  return !selection || set.contains(index);
}

std::unordered_set<std::uint32_t> selection_set(const Selection& selection) {
  if (!selection) return {};
  return {selection->begin(), selection->end()};
}

bool has_risky_extension(std::string_view name) {
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  std::string extension(name.substr(dot + 1));
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return std::find(RISKY_EXTENSIONS.begin(), RISKY_EXTENSIONS.end(), extension) != RISKY_EXTENSIONS.end() ||
         std::find(LAUNCHER_EXTENSIONS.begin(), LAUNCHER_EXTENSIONS.end(), extension) != LAUNCHER_EXTENSIONS.end();
}

// "C:" or "C:\...". With Windows rules also "C:x" (relative to that drive's
// current folder); elsewhere "x:.txt" is an ordinary name.
bool starts_with_drive(std::string_view text, NameRules rules) {
  if (text.size() < 2 || text[1] != ':') return false;
  return rules == NameRules::Windows || text.size() == 2 || is_separator(text[2], rules);
}

bool is_control(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 32 || byte == 127;
}

}  // namespace

bool is_risky_name(std::string_view path) {
  const auto slash = path.find_last_of("/\\");
  if (has_risky_extension(slash == std::string_view::npos ? path : path.substr(slash + 1))) return true;
  // Windows drops trailing dots and blanks and "." components, so "x.exe."
  // and "x.exe/." run there as x.exe: judge that form too, wherever we run.
  const auto components = safe_components(path, NameRules::Windows);
  return !components.empty() && has_risky_extension(components.back());
}

bool is_risky_item(const ArchiveItem& item) {
  if (item.is_dir) return false;
  // A link's own mode bits mean nothing on Linux (always rwx).
  const bool executable = !item.is_symlink && item.permissions && (*item.permissions & 0111u) != 0;
  return executable || is_risky_name(item.path);
}

bool escapes_destination(std::string_view path, NameRules rules) {
  const std::string_view text = trim(path);
  if (!text.empty() && is_separator(text.front(), rules)) return true;
  if (starts_with_drive(text, rules)) return true;
  const auto pieces = split_path(text, rules);
  return std::any_of(pieces.begin(), pieces.end(), [](std::string_view piece) { return piece == ".."; });
}

std::vector<SuspiciousItem> find_suspicious(const Listing& items, const Selection& selection,
                                            std::string_view base_folder) {
  const auto set = selection_set(selection);
  std::vector<SuspiciousItem> found;
  for (const auto& item : items) {
    if (!selected(selection, set, item.index)) continue;
    const auto below = below_base_folder(item.path, base_folder);
    if (!below) continue;
    const bool risky = is_risky_item(item);
    // The stored path is judged whole: a hostile name stays one.
    const bool traversal = escapes_destination(item.path);
    // A zip or 7z link's target is only known once its data is read.
    const bool link_outside =
        item.is_symlink && !item.link_target.empty() && !link_stays_inside(*below, item.link_target);
    if (risky || traversal || link_outside) found.push_back({std::string(item.path), item.index, risky, traversal, link_outside});
  }
  return found;
}

std::string sanitize_component(std::string_view text, NameRules rules) {
  std::string out(text);
  for (char& c : out) {
    const bool reserved = rules == NameRules::Windows &&
                          (c == '<' || c == '>' || c == ':' || c == '"' || c == '|' || c == '?' || c == '*');
    if (is_control(c) || reserved) c = '_';
  }
  return out;
}

namespace {

bool looks_like_drive(std::string_view text) { return text.size() == 2 && text[1] == ':'; }

// CON, PRN, AUX, NUL, COM1-9, LPT1-9, whatever follows a dot and in any
// case: Windows opens the device instead of a file of that name.
bool is_reserved_device_name(std::string_view name) {
  std::string base(name.substr(0, name.find('.')));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (char& c : base) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL") return true;
  return base.size() == 4 && (base.starts_with("COM") || base.starts_with("LPT")) && base[3] >= '1' && base[3] <= '9';
}

// One piece of an item path as it is written, or none when it names no
// component (empty, ".", "..", a drive where a drive would count).
std::optional<std::string> clean_piece(std::string_view raw, bool at_start, NameRules rules) {
  const std::string_view piece = trim(raw);
  if (piece.empty() || piece == "." || piece == "..") return std::nullopt;
  std::string clean = sanitize_component(rules == NameRules::Windows ? piece : raw, rules);
  // What is kept must not read as a drive either, blanks aside as the
  // warning reads it: " \v:" is cleaned to " _:". At the start of what is
  // kept so far: "C:/D:/b" must not become "D:/b".
  const bool drive = looks_like_drive(piece) || (rules == NameRules::Posix && looks_like_drive(trim(clean)));
  if (drive && (rules == NameRules::Windows || at_start)) return std::nullopt;
  if (rules == NameRules::Windows) {
    while (!clean.empty() && (clean.back() == '.' || clean.back() == ' ')) clean.pop_back();
    if (clean.empty()) return std::nullopt;
    if (is_reserved_device_name(clean)) clean.insert(0, "_");
  }
  return clean;
}

std::vector<std::string> clean_pieces(std::span<const std::string_view> pieces, NameRules rules) {
  std::vector<std::string> components;
  for (std::string_view raw : pieces) {
    if (auto clean = clean_piece(raw, components.empty(), rules)) components.push_back(std::move(*clean));
  }
  return components;
}

std::string joined(std::span<const std::string> components) {
  std::string text;
  for (const auto& c : components) {
    if (!text.empty()) text += '/';
    text += c;
  }
  return text;
}

}  // namespace

std::vector<std::string> safe_components(std::string_view item_path, NameRules rules) {
  const auto pieces = split_path(item_path, rules);
  return clean_pieces(pieces, rules);
}

WrittenName written_name(std::string_view item_path, bool is_dir, NameRules rules) {
  const auto pieces = split_path(item_path, rules);
  std::size_t own = pieces.size();
  while (own > 0 && pieces[own - 1].empty()) --own;
  WrittenName name;
  if (is_dir || own == 0) {
    // A folder cleaned to nothing is the destination itself: nothing is lost.
    name.components = clean_pieces(pieces, rules);
    if (!is_dir && name.components.empty()) name.components.emplace_back("_");
  } else {
    name.components = clean_pieces(std::span(pieces).first(own - 1), rules);
    // A file's own name is never dropped: one that names no component gets a
    // visible one, as the 7z tool writes it.
    auto clean = clean_piece(pieces[own - 1], name.components.empty(), rules);
    if (!clean) {
      clean = trim(pieces[own - 1]) == ".." ? "_.." : "_";
      if (rules == NameRules::Windows) clean = "_";
    }
    name.components.push_back(std::move(*clean));
  }
  // Separators, "." parts and a leading "/" are how paths are spelled, not
  // names: only a part that was changed or left out counts.
  std::vector<std::string> stored;
  for (std::string_view piece : pieces) {
    if (!piece.empty() && piece != ".") stored.emplace_back(piece);
  }
  name.changed = !name.components.empty() && joined(stored) != joined(name.components);
  return name;
}

std::filesystem::path safe_relative_path(std::string_view item_path, NameRules rules) {
  std::filesystem::path relative;
  for (auto& component : safe_components(item_path, rules)) relative /= platform::path_from_utf8(component);
  return relative;
}

std::uint64_t count_existing(const Listing& items, const Selection& selection,
                             const std::filesystem::path& destination,
                             std::span<const platform::FileIdentity> inputs, std::string_view base_folder) {
  return find_existing(items, selection, destination, inputs, 0, base_folder).count;
}

std::optional<std::string> FreeNames::next(const std::string& folder, const std::string& name,
                                           const NameTaken& taken) {
  std::string stem = name;
  std::string extension;
  const auto dot = name.rfind('.');
  if (dot != std::string::npos && dot != 0 && name != "..") {
    stem = name.substr(0, dot);
    extension = name.substr(dot);
  }
  std::string key = folder;
  key.push_back('\0');
  key += name;
  std::uint32_t& last = last_used_[key];
  while (last < kLastNumber) {
    ++last;
    std::string candidate = stem + "_" + std::to_string(last) + extension;
    if (!taken(candidate)) return candidate;
  }
  return std::nullopt;
}

std::optional<std::string> unique_name(const std::string& name, const NameTaken& taken) {
  return FreeNames().next({}, name, taken);
}

std::optional<std::filesystem::path> unique_path(const std::filesystem::path& path) {
  const auto folder = path.parent_path();
  const auto name = unique_name(platform::path_to_utf8(path.filename()), [&](const std::string& candidate) {
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(folder / platform::path_from_utf8(candidate), ec);
    return !ec && status.type() != std::filesystem::file_type::not_found;
  });
  if (!name) return std::nullopt;
  return folder / platform::path_from_utf8(*name);
}
