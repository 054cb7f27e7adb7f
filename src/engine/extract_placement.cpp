#include "engine/extract_placement.h"

#include <algorithm>

#include "platform/file_placement.h"
#include "platform/path_text.h"

namespace {

// The longest path the system's path calls accept. Folders are opened one at
// a time, so deeper paths could be written, but no other program could open
// or remove them by name.
constexpr std::size_t kMaxPathBytes = 4095;

}  // namespace

std::string ExtractPlacement::full_path_of(const std::vector<std::string>& components) const {
  std::filesystem::path path = destination_;
  for (const auto& c : components) path /= platform::path_from_utf8(c);
  return platform::path_to_utf8(path);
}

bool ExtractPlacement::too_long(const std::vector<std::string>& components, bool is_dir) {
  const std::string full_path = full_path_of(components);
  if (full_path.size() <= kMaxPathBytes) return false;
  if (!is_dir) ledger_.add_error(file_error(full_path, std::make_error_code(std::errc::filename_too_long)));
  return true;
}

bool ExtractPlacement::is_input(const platform::FileIdentity& identity) const {
  return std::find(inputs_.begin(), inputs_.end(), identity) != inputs_.end();
}

// A file this run wrote, found at `name`: on a file system that ignores case,
// the same file under a name that differs only in case.
bool ExtractPlacement::written_by_this_run(const platform::File& folder, const std::string& name) const {
  const auto identity = platform::identity_in(folder, name);
  return identity && ledger_.wrote(*identity);
}

// The next free name beside `placed`, with a line saying why and where the
// item went; none (with an error line) when every number is taken.
bool ExtractPlacement::move_aside(Placement& placed, EngineErrc reason) {
  const std::vector<std::string> parent(placed.components.begin(), placed.components.end() - 1);
  const auto taken = [&](const std::string& candidate) {
    return platform::entry_kind_in(*placed.folder, candidate) != platform::EntryKind::None;
  };
  const std::string first = full_path_of(placed.components);
  const auto free_name = ledger_.free_name(parent, placed.name, taken);
  if (!free_name) {
    ledger_.add_error({EngineErrc::no_free_name, first});
    return false;
  }
  placed.name = *free_name;
  placed.components.back() = *free_name;
  placed.replace = false;
  ledger_.add_warning(reason, first, *free_name);
  return true;
}

// The Rename policy gave the item a free name, which it already holds.
bool ExtractPlacement::renamed(const Placement& placed, const std::vector<std::string>& asked) {
  return placed.components.back() != asked.back();
}

// A second item at a path this run already wrote, or at the archive being
// read, gets a free name and a line, whatever the policy; otherwise an
// existing entry is replaced, skipped or renamed.
std::optional<Placement> ExtractPlacement::place(std::vector<std::string> components, bool is_link) {
  if (too_long(components, false)) return std::nullopt;
  auto folder = tree_.folder(components, components.size() - 1);
  if (!folder) {
    ledger_.add_file_error(full_path_of(components), folder.error());
    return std::nullopt;
  }
  Placement placed{components, *folder, components.back(), false};
  const std::vector<std::string> parent(components.begin(), components.end() - 1);
  std::optional<EngineErrc> aside;
  if (ledger_.taken_by_run(parent, placed.name)) {
    aside = EngineErrc::same_path;
  } else {
    // Any entry but a folder counts as existing, judged without following
    // a link: a link (even dangling), a FIFO, a socket or a device is
    // replaced as an entry, skipped or renamed around, never opened.
    const auto kind = platform::entry_kind_in(**folder, placed.name);
    const auto identity =
        kind == platform::EntryKind::None ? std::nullopt : std::optional(platform::identity_in(**folder, placed.name));
    if (identity && *identity && is_input(**identity)) {
      aside = EngineErrc::run_input;
    } else if (identity && *identity && ledger_.wrote(**identity)) {
      aside = EngineErrc::case_clash;
    } else if (kind == platform::EntryKind::Directory && !is_link) {
      ledger_.add_error(file_error(full_path_of(components), std::make_error_code(std::errc::is_a_directory)));
      return std::nullopt;
    } else if (kind != platform::EntryKind::None) {
      switch (overwrite_) {
        case Overwrite::Skip:
          ledger_.count_skipped();
          return std::nullopt;
        case Overwrite::Rename: {
          const auto taken = [&](const std::string& candidate) {
            return platform::entry_kind_in(**folder, candidate) != platform::EntryKind::None;
          };
          const auto free_name = ledger_.free_name(parent, placed.name, taken);
          if (!free_name) {
            ledger_.add_error({EngineErrc::no_free_name, full_path_of(components)});
            return std::nullopt;
          }
          placed.name = *free_name;
          placed.components.back() = *free_name;
          break;
        }
        case Overwrite::Replace:
          placed.replace = true;
          break;
      }
    }
  }
  if (aside && !move_aside(placed, *aside)) return std::nullopt;
  // Held for this item until it is in place: another worker of the run
  // placing the same name meanwhile goes aside, as it would after it.
  // A free name is held already.
  if (!aside && !renamed(placed, components) && !ledger_.claim(placed.components) &&
      !move_aside(placed, EngineErrc::same_path)) {
    return std::nullopt;
  }
  if (too_long(placed.components, false)) {
    ledger_.give_back(placed.components);
    return std::nullopt;
  }
  return placed;
}

// A name taken since the entry was placed is never replaced: by a file of
// this run (a file system that ignores case found "Case.txt" to be
// "case.txt") or by someone else, the entry goes to a free name with a line.
platform::IoResult<void> ExtractPlacement::put_in_place(StagedEntry& staged, Placement& placed) {
  for (int attempt = 0;; ++attempt) {
    auto moved = staged.move_to(placed.name, placed.replace);
    if (moved || moved.error() != std::errc::file_exists || attempt == 8) return moved;
    const EngineErrc reason =
        written_by_this_run(*placed.folder, placed.name) ? EngineErrc::case_clash : EngineErrc::appeared;
    if (!move_aside(placed, reason)) return std::unexpected(std::make_error_code(std::errc::file_exists));
  }
}
