/*
 * Brings a tarball that was unpacked into a staging folder to its destination. Items outside the
 * selection are removed from staging first, and the paths in the staging run's lines are rewritten
 * to the destination's. If the destination does not exist, the staging folder is renamed to it;
 * otherwise the staged tree is merged entry by entry under the overwrite policy, with hard links
 * after everything else. Folder times and permissions are set last, and lines and counts of both
 * steps end up in one outcome.
 */
#include "engine/extract_staged.h"

#include <algorithm>
#include <set>
#include <unordered_map>

#include "engine/destination_tree.h"
#include "engine/extract_folder_times.h"
#include "engine/extract_ledger.h"
#include "engine/extract_placement.h"
#include "engine/extract_staging.h"
#include "engine/safety.h"
#include "platform/file_io.h"
#include "platform/file_placement.h"
#include "platform/folder_walk.h"
#include "platform/path_text.h"
#include "platform/xattr.h"

namespace {

using Components = std::vector<std::string>;

// The staging run named its paths in the staging folder: they are said as
// the destination's.
class Rebase {
 public:
  Rebase(const std::filesystem::path& staging, const std::filesystem::path& destination)
      : from_(platform::path_to_utf8(staging)), to_(platform::path_to_utf8(destination)) {}

  void apply(std::string& text) const {
    if (from_.empty() || !text.starts_with(from_)) return;
    // The prefix has to end at a separator or at the end of the text. With "/d/st" staged for
    // "/d/out", "/d/st/a" becomes "/d/out/a", while "/d/stock" stays as it is.
    if (text.size() != from_.size() && text.compare(from_.size(), 1, "/") != 0 &&
        text.compare(from_.size(), 1, "\\") != 0) {
      return;
    }
    text = to_ + text.substr(from_.size());
  }
  void apply(EngineError& line) const {
    apply(line.path);
    for (auto& [name, value] : line.values) apply(value);
  }
  void apply(std::vector<EngineError>& lines) const {
    for (auto& line : lines) apply(line);
  }

 private:
  std::string from_;
  std::string to_;
};

// Merges the staged tree into an existing destination. merge() has to finish before
// place_hard_links(), because it fills both the list of links put off and the set of paths that
// were not placed, which decides whether a link may follow its file.
class StagedMove {
 public:
  StagedMove(const std::filesystem::path& destination, const ExtractOptions& options,
             std::vector<platform::FileIdentity> inputs, DestinationTree& tree, ExtractLedger& ledger,
             const Listing& items)
      : tree_(tree), ledger_(ledger), placement_(destination, options.overwrite, std::move(inputs), tree, ledger) {
    for (const ArchiveItem& item : items) {
      if (item.is_dir || item.hard_link.empty()) continue;
      // Keyed by the cleaned path, since that is the path the walk through the staging folder
      // meets.
      hard_links_[joined(written_name(item.path, false).components)] = std::string(item.hard_link);
    }
  }

  // Hard links go last: one whose file was not placed (skipped, refused) is
  // refused too, as a run that writes it in place refuses it.
  void place_hard_links(DestinationTree& staging) {
    for (const Components& path : deferred_) {
      const std::string& target = hard_links_.at(joined(path));
      // The target is an archive path, so it is cleaned the same way as the paths in the set
      // before the two are compared.
      if (not_placed_.contains(joined(written_name(target, false).components))) {
        ledger_.add_error({EngineErrc::hard_link_missing, placement_.full_path_of(path), {{"target", target}}});
        ++lost_;
        continue;
      }
      auto folder = staging.folder(path, path.size() - 1, false);
      // The last argument keeps move_entry from putting the link off again, which would grow
      // deferred_ while this loop walks it.
      if (folder) move_entry(**folder, path.back(), path, false, true);
    }
  }

  // Moves everything below `from` (the staged folder of `components`).
  void merge(const platform::File& from, const Components& components) {
    auto entries = platform::list_folder(from);
    if (!entries) {
      ledger_.add_error(file_error(placement_.full_path_of(components), entries.error()));
      return;
    }
    // Sorted so that the order of placing, and with it who gets a name first and who goes aside,
    // does not depend on how the file system lists a folder.
    std::sort(entries->begin(), entries->end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    for (const platform::FolderEntry& entry : *entries) {
      Components path = components;
      path.push_back(entry.name);
      if (entry.status.kind == platform::FileKind::Directory) {
        merge_folder(from, entry.name, path);
      } else if (entry.status.kind == platform::FileKind::Regular || entry.status.kind == platform::FileKind::Symlink) {
        move_entry(from, entry.name, path, entry.status.kind == platform::FileKind::Symlink, false);
      }
    }
  }

  std::uint64_t lost() const { return lost_; }

 private:
  void merge_folder(const platform::File& from, const std::string& name, const Components& path) {
    const Components parent(path.begin(), path.end() - 1);
    auto into = tree_.folder(parent, parent.size());
    // Nothing there: the whole folder moves at once.
    if (into && platform::entry_kind_in(**into, name) == platform::EntryKind::None &&
        platform::move_between(from, name, **into, name)) {
      return;
    }
    // Reached when the name is already taken in the destination or the move in one go failed: the
    // folder is then merged entry by entry.
    auto staged = platform::open_subdirectory(from, name, false);
    if (!staged) return;
    // A link or a file in the folder's place is never entered.
    auto target = tree_.folder(path, path.size());
    if (!target) return refuse(*staged, path, target.error());
    merge(*staged, path);
  }

  void move_entry(const platform::File& from, const std::string& name, const Components& path, bool is_link,
                  bool hard_links_now) {
    // On disk a hard link looks like any regular file, so it is recognised by its path in the map
    // built from the listing.
    if (!hard_links_now && !is_link && hard_links_.contains(joined(path))) {
      deferred_.push_back(path);
      return;
    }
    auto placed = placement_.place(path, is_link);
    if (!placed) {
      // place() has already counted the skip or added the line. Noting the path here makes hard
      // links to this file be refused later.
      not_placed_.insert(joined(path));
      ++lost_;
      return;
    }
    // Straight to a free name; otherwise into the destination's folder under
    // a temporary name, then to its own by the same last step as every
    // extracted file (which never replaces a name taken meanwhile).
    if (!placed->replace && platform::move_between(from, name, *placed->folder, placed->name)) {
      ledger_.remember_written(joined(path), placed->components);
      // place() and put_in_place() ask the ledger for this identity to tell a file of this run
      // from one that was there before, as when "A.txt" and "a.txt" are one file.
      ledger_.remember_identity(*placed->folder, placed->name);
      return;
    }
    const std::string temporary = StagedEntry::temporary_for(placed->name);
    // If this move fails, the entry stays in the staging folder and is counted as lost.
    if (auto moved = platform::move_between(from, name, *placed->folder, temporary); !moved) {
      ledger_.add_file_error(placement_.full_path_of(path), moved.error());
      not_placed_.insert(joined(path));
      ++lost_;
      return;
    }
    StagedEntry entry(placed->folder, temporary);
    if (auto put = placement_.put_in_place(entry, *placed); !put) {
      ledger_.add_file_error(placement_.full_path_of(placed->components), put.error());
      not_placed_.insert(joined(path));
      ++lost_;
      return;
    }
    // put_in_place() may have sent the entry to a free name, so the name is read from `placed`
    // after it, not from `path`.
    ledger_.remember_written(joined(path), placed->components);
    ledger_.remember_identity(*placed->folder, placed->name);
  }

  // A folder that cannot be entered in the destination: every entry staged
  // below it gets the line an extraction there would have given.
  void refuse(const platform::File& staged, const Components& path, const std::error_code& error) {
    // The folder gets a line but is not counted as lost, because the loss is taken off a count of
    // files.
    ledger_.add_error(file_error(placement_.full_path_of(path), error));
    auto entries = platform::list_folder(staged);
    if (!entries) return;
    std::sort(entries->begin(), entries->end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    for (const platform::FolderEntry& entry : *entries) {
      Components below = path;
      below.push_back(entry.name);
      if (entry.status.kind == platform::FileKind::Directory) {
        // The same error goes down with each level, so every line below names the cause at the
        // top.
        if (auto inner = platform::open_subdirectory(staged, entry.name, false)) refuse(*inner, below, error);
      } else {
        ledger_.add_error(file_error(placement_.full_path_of(below), error));
        not_placed_.insert(joined(below));
        ++lost_;
      }
    }
  }

  DestinationTree& tree_;
  ExtractLedger& ledger_;
  ExtractPlacement placement_;
  // Staged files and links that did not reach the destination; place_staged takes this number off
  // files_ok.
  std::uint64_t lost_ = 0;
  // By the cleaned path of each hard link, the archive path it names.
  std::unordered_map<std::string, std::string> hard_links_;
  // Hard links met during the merge, in the order of the walk.
  std::vector<Components> deferred_;
  // Joined cleaned paths of entries that were skipped or failed.
  std::set<std::string> not_placed_;
};

// Items left out of the selection leave the staging folder first, with the
// lines the staging run wrote about them. How many files that took away.
std::uint64_t leave_out(StagedTarball& staged, const std::set<std::uint32_t>& selected, ExtractOutcome& outcome) {
  DestinationTree staging(platform::open_directory(staged.staging(), false));
  const std::string root = platform::path_to_utf8(staged.staging());
  // Holds each left-out item's archive path and its full path in the staging folder, since a line
  // may name the item either way.
  std::set<std::string> about;
  std::uint64_t removed = 0;
  for (const ArchiveItem& item : staged.items) {
    if (selected.contains(item.index)) continue;
    const Components path = written_name(item.path, item.is_dir).components;
    about.insert(std::string(item.path));
    // An item whose cleaned path is empty has nothing to remove, but lines with its archive path
    // are still dropped.
    if (path.empty()) continue;
    std::filesystem::path full = staged.staging();
    for (const auto& c : path) full /= platform::path_from_utf8(c);
    about.insert(platform::path_to_utf8(full));
    // A folder stays: selected items may lie below it.
    if (item.is_dir) continue;
    auto folder = staging.folder(path, path.size() - 1, false);
    if (!folder) continue;
    const auto kind = platform::entry_kind_in(**folder, path.back());
    // Counted after the removal succeeded, so an entry that is missing or cannot be removed does
    // not lower files_ok.
    if ((kind == platform::EntryKind::File || kind == platform::EntryKind::Symlink) &&
        platform::remove_in(**folder, path.back())) {
      ++removed;
    }
  }
  const auto unrelated = [&](const EngineError& line) { return !about.contains(line.path); };
  std::erase_if(outcome.errors, [&](const EngineError& line) { return !unrelated(line); });
  std::erase_if(outcome.warnings, [&](const EngineError& line) { return !unrelated(line); });
  return removed;
}

// Has to run after the last move: putting an entry into a folder changes the folder's modification
// time, so a time set earlier would be lost.
void restore_folders(const StagedTarball& staged, const std::optional<std::set<std::uint32_t>>& selected,
                     DestinationTree& tree) {
  ExtractFolderTimes folders(platform::current_umask());
  for (const ArchiveItem& item : staged.items) {
    if (!item.is_dir || (selected && !selected->contains(item.index))) continue;
    Components path = written_name(item.path, true).components;
    if (!path.empty()) folders.remember(std::move(path), item.modified, item.permissions);
  }
  folders.restore(tree);
}

// The destination does not exist yet: the staging folder becomes it.
bool move_whole(StagedTarball& staged, const std::filesystem::path& destination) {
  const std::filesystem::path folder = destination.lexically_normal();
  const std::string name = platform::path_to_utf8(folder.filename());
  // A path such as "out/" has an empty last part, and "/" has none at all. There is no name to
  // rename to, so the caller merges instead.
  if (name.empty() || name == "." || name == "..") return false;
  // A bare name such as "out" has no parent path; its parent is the current folder.
  auto parent = platform::open_directory(folder.has_parent_path() ? folder.parent_path() : ".", true);
  if (!parent || platform::entry_kind_in(*parent, name) != platform::EntryKind::None) return false;
  auto staging_parent = platform::open_directory(staged.staging().parent_path(), false);
  if (!staging_parent) return false;
  const std::string staging_name = platform::path_to_utf8(staged.staging().filename());
  // A failed rename leaves the staged tree where it was, and the false result sends the caller on
  // to the merge.
  if (!platform::move_between(*staging_parent, staging_name, *parent, name)) return false;
  // From here on the old staging path is gone, so `staged` is told before anything else uses it.
  staged.staging_moved();
  // Made private to stage in; now the folder an extraction would have made.
  if (auto root = platform::open_subdirectory(*parent, name, false)) {
    (void)platform::set_permissions(*root, 0777u & ~platform::current_umask());
  }
  return true;
}

}  // namespace

ExtractOutcome place_staged(StagedTarball& staged, const ExtractOptions& options, std::shared_ptr<JobControl> job) {
  if (!job) job = std::make_shared<JobControl>();
  ExtractOutcome outcome = std::move(staged.outcome);
  // The outcome was moved out, so the staged object is given a fresh one instead of a moved-from
  // one.
  staged.outcome = {};
  const Rebase rebase(staged.staged_at(), options.destination);
  outcome.destination = platform::path_to_utf8(options.destination);
  // Nothing is placed after a cancel, a full disk or without a staging folder. The lines already
  // written are still kept, with the destination's paths.
  if (outcome.cancelled || staged.disk_full || staged.staging().empty()) {
    staged.remove_staging();
    rebase.apply(outcome.errors);
    rebase.apply(outcome.warnings);
    return outcome;
  }

  std::optional<std::set<std::uint32_t>> selected;
  if (options.selection) {
    selected.emplace(options.selection->begin(), options.selection->end());
    // Has to come before the rebase: leave_out finds an item's lines by their staging paths, which
    // the rebase replaces.
    const std::uint64_t removed = leave_out(staged, *selected, outcome);
    // With 10 files and 3 removed, 7 remain. The minimum keeps the unsigned count from wrapping
    // below zero.
    outcome.files_ok -= std::min(outcome.files_ok, removed);
  }
  rebase.apply(outcome.errors);
  rebase.apply(outcome.warnings);

  ExtractLedger ledger(job);
  // No overwrite policy is needed on this way, since it is taken only when nothing stands at the
  // destination.
  if (move_whole(staged, options.destination)) {
    // Opened after the rename, when the staged tree already stands under the destination's name.
    DestinationTree tree(open_destination_root(options.destination, options.destination_picked));
    restore_folders(staged, selected, tree);
    return outcome;
  }
  DestinationTree tree(open_destination_root(options.destination, options.destination_picked));
  {
    // Closed before the staging folder goes: Windows removes no open folder.
    auto from = platform::open_directory(staged.staging(), false);
    // The hard links are reached by path from the staging root, while the merge walks down from
    // its own handle.
    DestinationTree staging(platform::open_directory(staged.staging(), false));
    StagedMove move(options.destination, options, input_identities(staged.archive()), tree, ledger, staged.items);
    auto root = tree.folder({}, 0);
    // Without either root no entry can be moved, so none of the staged files counts as extracted.
    if (!from || !root) {
      outcome.errors.push_back(file_error(outcome.destination, !root ? root.error() : from.error()));
      outcome.files_ok = 0;
    } else {
      move.merge(*from, {});
      move.place_hard_links(staging);
      outcome.files_ok -= std::min(outcome.files_ok, move.lost());
    }
  }
  restore_folders(staged, selected, tree);
  staged.remove_staging();
  // The ledger's lines already name the destination, so they need no rebase. They follow the lines
  // of the staging run.
  for (auto& line : ledger.errors()) outcome.errors.push_back(std::move(line));
  for (auto& line : ledger.warnings()) outcome.warnings.push_back(std::move(line));
  outcome.skipped += ledger.skipped();
  return outcome;
}

// Stages the whole tarball and then places all of it, with no selection. An empty result means
// that staging gave nothing, and place_staged was not called.
std::optional<ExtractOutcome> extract_tarball_once(const std::filesystem::path& archive,
                                                   const std::filesystem::path& destination, Overwrite overwrite,
                                                   std::shared_ptr<JobControl> job) {
  // The job is shared here and handed over below, so both steps run under the same one.
  auto staged = stage_tarball(archive, staging_parent_for(destination), job);
  if (!staged) return std::nullopt;
  ExtractOptions options;
  options.destination = destination;
  options.overwrite = overwrite;
  return place_staged(*staged, options, std::move(job));
}
