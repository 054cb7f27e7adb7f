#include "engine/extract_file_callback.h"

#include <algorithm>
#include <cerrno>

#include "engine/base_folder.h"
#include "engine/engine_streams.h"
#include "engine/safety.h"
#include "platform/file_io.h"
#include "platform/file_placement.h"
#include "platform/path_text.h"

using namespace sevenzip;

namespace {

DestinationTree tree_for(const FileExtractCallback::Target& target) {
  if (target.shared) return DestinationTree(target.shared->root);
  return DestinationTree(open_destination_root(target.destination, target.root_no_follow));
}

}  // namespace

FileExtractCallback::FileExtractCallback(Settings settings, Target target)
    : ExtractCallback(std::move(settings)),
      target_(std::move(target)),
      tree_(tree_for(target_)),
      umask_(platform::current_umask()),
      placement_(target_.destination, target_.overwrite, target_.inputs, tree_, ledger()),
      links_(placement_, tree_, ledger(), target_.download_mark) {
  if (!target_.shared) own_folder_times_ = std::make_unique<ExtractFolderTimes>(umask_);
  // A tar read once lists its items as they come: a hard link may still be
  // ahead, so every name written is kept.
  const Listing& items = *this->settings().items;
  if (this->settings().find_item ||
      std::any_of(items.begin(), items.end(), [](const ArchiveItem& item) { return !item.hard_link.empty(); })) {
    ledger().keep_contents_for_hard_links();
  }
}

// The item is over: a name it held and did not write is free again.
void FileExtractCallback::end_output() {
  ledger().give_back(output_.claimed);
  output_ = Output{};
}

HRESULT FileExtractCallback::open_output(const std::optional<ArchiveItem>& found, const std::string& path,
                                         ISequentialOutStream** out) {
  // Never created, and never an empty file in its place.
  if (found && found->special != SpecialKind::None) {
    ledger().add_warning(EngineErrc::special_file, path);
    return S_OK;
  }
  const bool is_dir = found && found->is_dir;
  // Hard links name their targets by the whole path: the key stays whole.
  const WrittenName whole = written_name(path, is_dir);
  const std::string archive_key = joined(whole.components);
  const auto written = target_.base_folder.empty() ? std::optional(whole)
                                                   : written_below(path, is_dir, target_.base_folder);
  // Not below the base folder: never part of the run.
  if (!written) return S_OK;
  auto components = written->components;
  // A folder cleaned to nothing is the destination itself.
  if (components.empty()) return S_OK;
  output_.archive_key = archive_key;
  output_.name_changed = written->changed;
  if (is_dir) return open_folder(std::move(components), found, path);

  const bool is_link = found && found->is_symlink;
  const bool is_hard_link = found && links_.is_hard_link(*found);
  auto placed = placement_.place(std::move(components), is_link || is_hard_link);
  if (placed) output_.claimed = placed->components;
  if (ledger().disk_full()) return E_ABORT;
  if (!placed) return S_OK;
  const std::string full_path = placement_.full_path_of(placed->components);

  if (is_hard_link) {
    if (links_.make_hard_link(*placed, full_path, *found)) {
      output_.written_as = placed->components;
      ledger().remember_written(output_.archive_key, output_.written_as);
      say_name_changed(path);
      output_.made_without_stream = true;
    }
    return ledger().disk_full() ? E_ABORT : S_OK;
  }
  if (is_link) {
    auto target = std::make_shared<LinkTargetBuffer>();
    auto stream = make_com<EngineOutStream>(target, settings().job);
    output_.state = LinkOutput{std::move(target), std::move(*placed), full_path};
    *out = stream.detach();
    return S_OK;
  }

  // Exclusive: whatever appeared since the look-up is never opened (a FIFO
  // would block, a device would take the data).
  auto created = target_.private_tree ? StagedEntry::create_named(placed->folder, placed->name)
                                      : StagedEntry::create_file(placed->folder, placed->name);
  if (!created) {
    ledger().add_file_error(full_path, created.error());
    // A full disk stops the run at once: every later file would fail alike.
    return ledger().disk_full() ? E_ABORT : S_OK;
  }
  auto& [staged, file] = *created;
  // Marked before any data arrives, so whatever the run leaves carries it.
  if (!target_.download_mark.empty()) (void)platform::write_attributes(file, target_.download_mark);
  auto writer = std::make_shared<ExtractWriter>(std::move(file), placed->folder, found ? found->size : 0);
  auto stream = make_com<EngineOutStream>(writer, settings().job);
  output_.state = FileOutput{std::move(writer), std::move(staged), std::move(*placed), full_path};
  *out = stream.detach();
  return S_OK;
}

HRESULT FileExtractCallback::open_folder(std::vector<std::string> components, const std::optional<ArchiveItem>& found,
                                         const std::string& path) {
  if (placement_.too_long(components, true)) return S_OK;
  auto folder = tree_.folder(components, components.size());
  if (!folder && folder.error().value() == ELOOP) {
    ledger().add_error({EngineErrc::through_link, placement_.full_path_of(components)});
  }
  if (!folder) return S_OK;
  output_.written_as = components;
  say_name_changed(path);
  folder_times().remember(std::move(components), found->modified, found->permissions);
  return S_OK;
}

bool FileExtractCallback::keep_output(const std::optional<ArchiveItem>& found, const std::string& path) {
  if (auto* file = std::get_if<FileOutput>(&output_.state)) {
    if (!complete(*file, found)) return false;
    output_.written_as = file->placed.components;
  } else if (auto* link = std::get_if<LinkOutput>(&output_.state)) {
    if (target_.shared) {
      // Made after every worker is done; it holds its name till then.
      DeferredLink later{item_index(), link->target, link->placed, link->full_path, found, path,
                         output_.archive_key, output_.name_changed};
      std::lock_guard lock(target_.shared->lock);
      target_.shared->links.push_back(std::move(later));
      output_.claimed.clear();
      return false;
    }
    if (!links_.make_symlink(link->placed, link->full_path, *link->target, found)) return false;
    output_.written_as = link->placed.components;
  } else {
    // No stream: a hard link already made counts; a file skipped, left out
    // or failed at creation does not.
    return output_.made_without_stream;
  }
  ledger().remember_written(output_.archive_key, output_.written_as);
  output_.claimed.clear();
  say_name_changed(path);
  return true;
}

bool FileExtractCallback::drop_output() {
  auto* file = std::get_if<FileOutput>(&output_.state);
  if (!file) return false;
  const bool write_failed = !file->writer->first_error().empty();
  if (write_failed) add_write_error(*file);
  discard(*file);
  return write_failed;
}

bool FileExtractCallback::end_unreported() {
  if (auto* file = std::get_if<FileOutput>(&output_.state)) {
    if (!file->writer->first_error().empty()) {
      add_write_error(*file);
    } else {
      ledger().add_error({EngineErrc::unfinished, file->full_path});
    }
    discard(*file);
    return false;
  }
  if (auto* link = std::get_if<LinkOutput>(&output_.state)) {
    ledger().add_error({EngineErrc::unfinished, link->full_path});
    return false;
  }
  return output_.made_without_stream;
}

void FileExtractCallback::abandon_output() {
  if (auto* file = std::get_if<FileOutput>(&output_.state)) {
    if (!file->writer->first_error().empty()) add_write_error(*file);
    discard(*file);
  }
  end_output();
}

void FileExtractCallback::make_deferred_links(std::vector<DeferredLink> links) {
  std::sort(links.begin(), links.end(), [](const DeferredLink& a, const DeferredLink& b) { return a.index < b.index; });
  for (DeferredLink& link : links) {
    ledger().set_item(link.index);
    // A full disk keeps the rest out, counted among the files not written.
    if (ledger().disk_full() || !links_.make_symlink(link.placed, link.full_path, *link.target, link.item)) {
      ledger().give_back(link.placed.components);
      if (ledger().disk_full()) ledger().unsettle(link.index);
      continue;
    }
    ledger().remember_written(link.archive_key, link.placed.components);
    say_name_changed(link.stored_path, link.name_changed, link.placed.components);
    ledger().count_fine_file();
  }
}

// Flushes, applies time, permissions and the download mark, and moves the
// file from its temporary name to its own. False (with an error line) when
// the data did not all reach the disk: the temporary file is removed and an
// existing file of that name stays as it was.
bool FileExtractCallback::complete(FileOutput& output, const std::optional<ArchiveItem>& found) {
  auto file = output.writer->finish();
  if (!file) {
    add_write_error(output);
    discard(output);
    return false;
  }
  // A new file already has the mode most archives ask for.
  constexpr std::uint32_t kCreatedMode = 0666u;
  if (found && found->permissions && (*found->permissions & 0777u & ~umask_) != (kCreatedMode & ~umask_)) {
    (void)platform::set_permissions(*file, *found->permissions & 0777u & ~umask_);
  }
  if (found && found->modified != 0) (void)platform::set_modified_time(*file, found->modified);
  const auto identity = platform::identity_of(*file);
  file->close();
  if (auto moved = placement_.put_in_place(output.staged, output.placed); !moved) {
    ledger().add_file_error(output.full_path, moved.error());
    discard(output);
    return false;
  }
  if (identity) ledger().remember_identity(*identity);
  return true;
}

// A failed write: its line, and the run stops when the disk is full.
void FileExtractCallback::add_write_error(const FileOutput& output) {
  if (output.writer->disk_full() && !ledger().first_to_fill_disk()) return;
  ledger().add_error({EngineErrc::cannot_write, output.full_path, {}, output.writer->first_error()});
}

// A failed item: its temporary file goes away; an existing file of that name
// was never touched.
void FileExtractCallback::discard(FileOutput& output) {
  output.writer.reset();
  output.staged.remove();
}

// The line for an item whose stored name had to change to be written.
void FileExtractCallback::say_name_changed(const std::string& stored) {
  say_name_changed(stored, output_.name_changed, output_.written_as);
}

void FileExtractCallback::say_name_changed(const std::string& stored, bool changed,
                                           const std::vector<std::string>& written_as) {
  if (changed) ledger().add_warning(EngineErrc::written_as, stored, placement_.full_path_of(written_as));
}
