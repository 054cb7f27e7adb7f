#include "engine/extract.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <random>
#include <set>
#include <system_error>
#include <unordered_map>
#include <variant>

#include "engine/archive_error.h"
#include "engine/archive_problems.h"
#include "engine/crypto_password_callback.h"
#include "engine/destination_tree.h"
#include "engine/disk_space.h"
#include "engine/extract_staging.h"
#include "engine/extract_writer.h"
#include "engine/engine_streams.h"
#include "engine/link_rules.h"
#include "engine/safety.h"
#include "engine/sink.h"
#include "engine/source_reader.h"
#include "platform/file_io.h"
#include "platform/file_placement.h"
#include "platform/file_status.h"
#include "platform/path_text.h"
#include "platform/xattr.h"
#include "sevenzip/com_object.h"
#include "sevenzip/prop_variant.h"

using namespace sevenzip;

namespace {

// The longest path the system's path calls accept. Folders are opened one at
// a time, so deeper paths could be written, but no other program could open
// or remove them by name.
constexpr std::size_t kMaxPathBytes = 4095;

struct NoOutput {};

// Where a file or link goes once its name is settled.
struct Placement {
  std::vector<std::string> components;
  std::shared_ptr<platform::File> folder;
  std::string name;
  bool replace = false;
};

// A file being written under its temporary name.
struct Output {
  std::shared_ptr<ExtractWriter> writer;
  StagedEntry staged;
  Placement placed;
  std::string full_path;
};

// A symbolic link: its target arrives as the item's data, and the link is
// made once the item is complete.
struct LinkOutput {
  std::shared_ptr<LinkTargetBuffer> target;
  Placement placed;
  std::string full_path;
};

struct Pending {
  std::uint32_t index = 0;
  std::variant<NoOutput, Output, LinkOutput> state;
  // The item's path as written (cleaned) before any free name, and where it
  // was put in the end.
  std::string archive_key;
  std::vector<std::string> written_as;
  // Cleaning changed the stored name: said once the item is in place.
  bool name_changed = false;
  // Asked for by this run (extracted or tested), not only decoded on the way
  // to another item of a solid block.
  bool asked = false;
  // A 7z deletion marker: nothing to write or test.
  bool anti = false;
  // A hard link made at once. Most formats report no result for an item that
  // got no stream, so it counts as written once the engine moves on.
  bool made_without_stream = false;
};

// A file or folder the system would not write: a link on the way is ours
// to name, anything else is in the system's own words.
EngineError file_error(const std::string& full_path, const std::error_code& ec) {
  if (ec.value() == ELOOP) return {EngineErrc::through_link, full_path};
  return {EngineErrc::cannot_write, full_path, {}, ec.message()};
}

std::string joined(const std::vector<std::string>& components) {
  std::string key;
  for (const auto& c : components) {
    if (!key.empty()) key += '/';
    key += c;
  }
  return key;
}

// The destination folder, made when missing. One the program picked is
// opened from its parent without following a link, so a link planted at that
// name after the pick leads nowhere.
platform::IoResult<platform::File> open_root(const std::filesystem::path& destination, bool no_follow) {
  if (!no_follow) return platform::open_directory(destination, true);
  std::filesystem::path folder = destination.lexically_normal();
  if (!folder.has_filename()) folder = folder.parent_path();
  const std::string name = platform::path_to_utf8(folder.filename());
  if (name.empty() || name == "." || name == "..") return platform::open_directory(destination, true);
  auto parent = platform::open_directory(folder.has_parent_path() ? folder.parent_path() : ".", true);
  if (!parent) return parent;
  auto root = platform::open_subdirectory(*parent, name, true);
  if (!root && root.error().value() == ENOTDIR &&
      platform::entry_kind_in(*parent, name) == platform::EntryKind::Symlink) {
    return std::unexpected(std::error_code(ELOOP, std::system_category()));
  }
  return root;
}

EngineError not_written(const std::filesystem::path& destination, std::uint64_t count) {
  return {EngineErrc::disk_full, platform::path_to_utf8(destination), {{"n", std::to_string(count)}}};
}

class ExtractCallback final : public ComObject<ExtractCallback, IArchiveExtractCallback> {
 public:
  struct Settings {
    const Listing* items = nullptr;
    std::filesystem::path destination;
    bool test = false;
    Overwrite overwrite = Overwrite::Replace;
    std::optional<std::string> password;
    std::shared_ptr<JobControl> job;
    platform::Attributes download_mark;
    // Asked for the item properties the listing does not keep.
    IInArchive* archive = nullptr;
    // The destination was picked by the program: a link there is not followed.
    bool root_no_follow = false;
    // The files the run reads (the archive and its parts): never written over.
    std::vector<platform::FileIdentity> inputs;
  };

  explicit ExtractCallback(Settings settings)
      : settings_(std::move(settings)),
        tree_(settings_.test ? platform::IoResult<platform::File>(platform::File())
                             : open_root(settings_.destination, settings_.root_no_follow)),
        umask_(platform::current_umask()) {}

  HRESULT SetTotal(std::uint64_t total) noexcept override {
    settings_.job->total.store(total);
    if (disk_full_.load()) return E_ABORT;
    return wait_while_paused(*settings_.job);
  }
  HRESULT SetCompleted(const std::uint64_t* value) noexcept override {
    if (value) settings_.job->completed.store(*value);
    if (disk_full_.load()) return E_ABORT;
    return wait_while_paused(*settings_.job);
  }
  HRESULT PrepareOperation(std::int32_t) noexcept override { return S_OK; }

  HRESULT GetStream(std::uint32_t index, ISequentialOutStream** out, std::int32_t mode) noexcept override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (settings_.job->cancel.load() || disk_full_.load()) return E_ABORT;
    try {
      std::lock_guard lock(lock_);
      return get_stream(index, out, mode);
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }

  HRESULT SetOperationResult(std::int32_t code) noexcept override {
    try {
      std::lock_guard lock(lock_);
      set_result(code);
    } catch (...) {
    }
    return S_OK;
  }

  HRESULT query_extra(const GUID& riid, void** out) noexcept {
    return PasswordCallback::answer(riid, out, settings_.password, password_asked_);
  }

  bool password_asked() const { return password_asked_->load(); }

  // After the engine call: the item it was on when it stopped. An engine
  // failure left it unfinished; an abort (a cancel, a password nobody gave, a
  // full disk) only says why through a failed write.
  void abandon_pending(bool aborted) {
    std::lock_guard lock(lock_);
    if (!pending_) return;
    if (!aborted) return settle_unreported();
    if (auto* output = std::get_if<Output>(&pending_->state)) {
      if (!output->writer->first_error().empty()) add_write_error(*output);
      discard(*output);
    }
    pending_.reset();
  }

  bool disk_full() const { return disk_full_.load(); }

  // Files of the run (the selection, or every item) that got no verdict.
  std::uint64_t files_not_reached(const std::optional<std::vector<std::uint32_t>>& selection) const {
    std::lock_guard lock(lock_);
    std::uint64_t count = 0;
    for (const ArchiveItem& candidate : *settings_.items) {
      if (candidate.is_dir || settled_.contains(candidate.index)) continue;
      if (selection && !std::binary_search(selection->begin(), selection->end(), candidate.index)) continue;
      ++count;
    }
    return count;
  }

  // Folders get their time and mode last: writing the files inside changed
  // the time, and a read-only folder must not block its own contents. The
  // deepest go first, so a parent is never closed before its children.
  void restore_folders() {
    std::lock_guard lock(lock_);
    std::stable_sort(folders_.begin(), folders_.end(),
                     [](const auto& a, const auto& b) { return a.components.size() > b.components.size(); });
    for (const auto& done : folders_) {
      auto folder = tree_.folder(done.components, done.components.size(), false);
      if (!folder) continue;
      if (done.modified != 0) (void)platform::set_modified_time(**folder, done.modified);
      if (done.permissions) (void)platform::set_permissions(**folder, *done.permissions & 0777u & ~umask_);
    }
  }

  ExtractOutcome outcome() {
    std::lock_guard lock(lock_);
    ExtractOutcome result;
    result.errors = errors_;
    result.warnings = warnings_;
    result.destination = platform::path_to_utf8(settings_.destination);
    result.files_ok = files_ok_;
    result.skipped = skipped_;
    result.wrong_password = wrong_password_;
    result.total_bytes = settings_.job->total.load();
    return result;
  }

 private:
  friend class ComObject<ExtractCallback, IArchiveExtractCallback>;
  ~ExtractCallback() = default;

  struct FolderToFinish {
    std::vector<std::string> components;
    std::uint64_t modified = 0;
    std::optional<std::uint32_t> permissions;
  };

  std::optional<ArchiveItem> item(std::uint32_t index) const {
    const auto& items = *settings_.items;
    if (index < items.size() && items[index].index == index) return items[index];
    const auto it = std::find_if(items.begin(), items.end(), [&](const ArchiveItem& i) { return i.index == index; });
    if (it == items.end()) return std::nullopt;
    return *it;
  }

  void add_error(EngineError line) { errors_.push_back(std::move(line)); }
  void add_error(EngineErrc code, const std::string& full_path) { errors_.push_back({code, full_path}); }
  void add_warning(EngineErrc code, const std::string& full_path, const std::string& written_as = {}) {
    EngineError line{code, full_path};
    if (!written_as.empty()) line.values.push_back({"name", written_as});
    warnings_.push_back(std::move(line));
  }

  // A line for a failed file; a full disk also stops the run, and the file is
  // counted among those not written.
  void add_file_error(const std::string& full_path, const std::error_code& error) {
    add_error(file_error(full_path, error));
    if (means_disk_full(error)) disk_full_.store(true);
  }

  // A failed write: its line, and the run stops when the disk is full.
  void add_write_error(const Output& output) {
    add_error({EngineErrc::cannot_write, output.full_path, {}, output.writer->first_error()});
    if (output.writer->disk_full()) disk_full_.store(true);
  }

  // The item has its verdict (written, skipped, failed): it is no longer
  // among those a full disk kept from being written.
  void settle(const Pending& pending) {
    if (pending.asked && !disk_full_.load()) settled_.insert(pending.index);
  }

  // The engine moved on without a result for the pending item. One that got a
  // stream was left unfinished; one without a stream may simply have no
  // result in this format.
  void settle_unreported() {
    if (!pending_) return;
    Pending pending = std::move(*pending_);
    pending_.reset();
    if (auto* output = std::get_if<Output>(&pending.state)) {
      if (!output->writer->first_error().empty()) {
        add_write_error(*output);
      } else {
        add_error(EngineErrc::unfinished, output->full_path);
      }
      discard(*output);
    } else if (auto* link = std::get_if<LinkOutput>(&pending.state)) {
      add_error(EngineErrc::unfinished, link->full_path);
    } else if (pending.made_without_stream && pending.asked) {
      count_fine_file();
    }
    settle(pending);
  }

  // A 7z deletion marker says "this was deleted" in an update; extracting
  // it must neither write nor remove anything.
  bool is_anti_item(std::uint32_t index) const {
    if (!settings_.archive) return false;
    PropVariant value;
    return settings_.archive->GetProperty(index, kpid::kIsAnti, value.out()) == S_OK && value.is_true();
  }

  void count_fine_file() {
    ++files_ok_;
    settings_.job->files_done.fetch_add(1);
  }

  std::string full_path_of(const std::vector<std::string>& components) const {
    std::filesystem::path path = settings_.destination;
    for (const auto& c : components) path /= platform::path_from_utf8(c);
    return platform::path_to_utf8(path);
  }

  // A path over the system's limit: one line for a file, silence for a folder
  // (like any folder that cannot be made).
  bool too_long(const std::vector<std::string>& components, bool is_dir) {
    const std::string full_path = full_path_of(components);
    if (full_path.size() <= kMaxPathBytes) return false;
    if (!is_dir) add_error(file_error(full_path, std::make_error_code(std::errc::filename_too_long)));
    return true;
  }

  // Something this run has already written at that path.
  bool written_here(const std::vector<std::string>& folder, const std::string& name) const {
    std::vector<std::string> path = folder;
    path.push_back(name);
    return written_.contains(joined(path));
  }

  bool is_input(const platform::FileIdentity& identity) const {
    return std::find(settings_.inputs.begin(), settings_.inputs.end(), identity) != settings_.inputs.end();
  }

  // A file this run wrote, found at `name`: on a file system that ignores
  // case, the same file under a name that differs only in case.
  bool written_by_this_run(const platform::File& folder, const std::string& name) const {
    const auto identity = platform::identity_in(folder, name);
    return identity && written_ids_.contains({identity->device, identity->inode});
  }

  void remember_written(const Pending& pending, const std::vector<std::string>& components) {
    written_.insert(joined(components));
    written_as_[pending.archive_key] = components;
  }

  void remember_identity(const platform::File& folder, const std::string& name) {
    if (const auto identity = platform::identity_in(folder, name)) written_ids_.insert({identity->device, identity->inode});
  }

  // The next free name beside `placed`, with a line saying why and where the
  // item went; none (with an error line) when every number is taken.
  bool move_aside(Placement& placed, EngineErrc reason) {
    const std::vector<std::string> parent(placed.components.begin(), placed.components.end() - 1);
    const auto taken = [&](const std::string& candidate) {
      return written_here(parent, candidate) ||
             platform::entry_kind_in(*placed.folder, candidate) != platform::EntryKind::None;
    };
    const std::string first = full_path_of(placed.components);
    const auto free_name = free_names_.next(joined(parent), placed.name, taken);
    if (!free_name) {
      add_error(EngineErrc::no_free_name, first);
      return false;
    }
    placed.name = *free_name;
    placed.components.back() = *free_name;
    placed.replace = false;
    add_warning(reason, first, *free_name);
    return true;
  }

  // Settles the name a file or link is written under: a second item at a
  // path this run already wrote, or at the archive being read, gets a free
  // name and a line, whatever the policy; otherwise an existing entry is
  // replaced, skipped or renamed. Nothing (with the item counted or a line
  // added) when it is not written.
  std::optional<Placement> place(std::vector<std::string> components, bool is_link) {
    if (too_long(components, false)) return std::nullopt;
    auto folder = tree_.folder(components, components.size() - 1);
    if (!folder) {
      add_file_error(full_path_of(components), folder.error());
      return std::nullopt;
    }
    Placement placed{components, *folder, components.back(), false};
    const std::vector<std::string> parent(components.begin(), components.end() - 1);
    std::optional<EngineErrc> aside;
    if (written_here(parent, placed.name)) {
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
      } else if (identity && *identity && written_ids_.contains({(*identity)->device, (*identity)->inode})) {
        aside = EngineErrc::case_clash;
      } else if (kind == platform::EntryKind::Directory && !is_link) {
        add_error(file_error(full_path_of(components), std::make_error_code(std::errc::is_a_directory)));
        return std::nullopt;
      } else if (kind != platform::EntryKind::None) {
        switch (settings_.overwrite) {
          case Overwrite::Skip:
            ++skipped_;
            return std::nullopt;
          case Overwrite::Rename: {
            const auto taken = [&](const std::string& candidate) {
              return written_here(parent, candidate) ||
                     platform::entry_kind_in(**folder, candidate) != platform::EntryKind::None;
            };
            const auto free_name = free_names_.next(joined(parent), placed.name, taken);
            if (!free_name) {
              add_error(EngineErrc::no_free_name, full_path_of(components));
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
    if (too_long(placed.components, false)) return std::nullopt;
    return placed;
  }

  // Moves a finished entry to its name. A name taken since it was placed is
  // never replaced: by a file of this run (a file system that ignores case
  // found "Case.txt" to be "case.txt") or by someone else, the entry goes to
  // a free name with a line.
  platform::IoResult<void> put_in_place(StagedEntry& staged, Placement& placed) {
    for (int attempt = 0;; ++attempt) {
      auto moved = staged.move_to(placed.name, placed.replace);
      if (moved || moved.error() != std::errc::file_exists || attempt == 8) return moved;
      const EngineErrc reason =
          written_by_this_run(*placed.folder, placed.name) ? EngineErrc::case_clash : EngineErrc::appeared;
      if (!move_aside(placed, reason)) return std::unexpected(std::make_error_code(std::errc::file_exists));
    }
  }

  // The line for an item whose stored name had to change to be written.
  void say_name_changed(const Pending& pending, const std::string& stored) {
    if (pending.name_changed) add_warning(EngineErrc::written_as, stored, full_path_of(pending.written_as));
  }

  HRESULT get_stream(std::uint32_t index, ISequentialOutStream** out, std::int32_t mode) {
    const std::optional<ArchiveItem> found = item(index);
    const std::string path = found ? std::string(found->path) : std::string();
    const bool is_dir = found && found->is_dir;
    settings_.job->set_current_item(path);
    settle_unreported();
    pending_ = Pending{};
    pending_->index = index;
    pending_->asked = mode != ask_mode::kSkip;

    if (pending_->asked && is_anti_item(index)) {
      pending_->anti = true;
      if (!settings_.test) add_warning(EngineErrc::anti_item, path);
      return S_OK;
    }
    if (mode != ask_mode::kExtract || settings_.test) return S_OK;
    // Never created, and never an empty file in its place.
    if (found && found->special != SpecialKind::None) {
      add_warning(EngineErrc::special_file, path);
      return S_OK;
    }
    const WrittenName written = written_name(path, is_dir);
    auto components = written.components;
    // A folder cleaned to nothing is the destination itself.
    if (components.empty()) return S_OK;
    pending_->archive_key = joined(components);
    pending_->name_changed = written.changed;

    if (is_dir) {
      if (too_long(components, true)) return S_OK;
      auto folder = tree_.folder(components, components.size());
      if (!folder && folder.error().value() == ELOOP) add_error(EngineErrc::through_link, full_path_of(components));
      if (folder) {
        pending_->written_as = components;
        say_name_changed(*pending_, path);
      }
      if (folder && (found->modified != 0 || found->permissions)) {
        folders_.push_back({components, found->modified, found->permissions});
      }
      return S_OK;
    }

    const bool is_link = found && found->is_symlink;
    // A hard link whose content this run did not write is written from its
    // own data when it has some (cpio gives every name the data).
    const bool is_hard_link =
        found && !found->hard_link.empty() &&
        (found->size == 0 || written_as_.contains(joined(written_name(found->hard_link, false).components)));
    auto placed = place(std::move(components), is_link || is_hard_link);
    if (disk_full_.load()) return E_ABORT;
    if (!placed) return S_OK;
    const std::string full_path = full_path_of(placed->components);

    if (is_hard_link) {
      make_hard_link(*found, std::move(*placed), full_path);
      return disk_full_.load() ? E_ABORT : S_OK;
    }
    if (is_link) {
      auto target = std::make_shared<LinkTargetBuffer>();
      auto stream = make_com<EngineOutStream>(target, settings_.job);
      pending_->state = LinkOutput{std::move(target), std::move(*placed), full_path};
      *out = stream.detach();
      return S_OK;
    }

    // Exclusive: whatever appeared since the look-up is never opened (a FIFO
    // would block, a device would take the data).
    auto created = StagedEntry::create_file(placed->folder, placed->name);
    if (!created) {
      add_file_error(full_path, created.error());
      // A full disk stops the run at once: every later file would fail alike.
      return disk_full_.load() ? E_ABORT : S_OK;
    }
    auto& [staged, file] = *created;
    // Marked before any data arrives, so whatever the run leaves carries it.
    if (!settings_.download_mark.empty()) (void)platform::write_attributes(file, settings_.download_mark);
    auto writer = std::make_shared<ExtractWriter>(std::move(file), placed->folder, found ? found->size : 0);
    auto stream = make_com<EngineOutStream>(writer, settings_.job);
    pending_->state = Output{std::move(writer), std::move(staged), std::move(*placed), full_path};
    *out = stream.detach();
    return S_OK;
  }

  // A hard link shares the content of the item it names, as this run wrote
  // it: a second name for that file, or a copy where the file system cannot
  // link. Naming anything else (outside the archive, outside the
  // destination, not extracted) gives a line and no file.
  void make_hard_link(const ArchiveItem& found, Placement placed, const std::string& full_path) {
    const auto target_components = written_name(found.hard_link, false).components;
    const auto written = written_as_.find(joined(target_components));
    if (written == written_as_.end()) {
      add_error({EngineErrc::hard_link_missing, full_path, {{"target", std::string(found.hard_link)}}});
      return;
    }
    const auto& source = written->second;
    // A hard link to a link this run made is that link again, read from the
    // new name's folder: it must stay inside from there too.
    if (const auto link = link_targets_.find(joined(source));
        link != link_targets_.end() && !link_stays_inside(placed.components, link->second)) {
      add_error({EngineErrc::link_outside, full_path, {{"target", link->second}}});
      return;
    }
    auto source_folder = tree_.folder(source, source.size() - 1, false);
    if (!source_folder) {
      add_error(file_error(full_path, source_folder.error()));
      return;
    }
    // The tree caches one folder: keep the source's before asking for ours.
    const std::shared_ptr<platform::File> from = *source_folder;
    const std::string temporary = StagedEntry::temporary_for(placed.name);
    platform::IoResult<StagedEntry> staged = std::unexpected(std::error_code());
    if (auto linked = platform::create_hard_link_in(*from, source.back(), *placed.folder, temporary)) {
      staged = StagedEntry(placed.folder, temporary);
    } else if (linked.error() == std::errc::file_exists) {
      staged = std::unexpected(linked.error());
    } else {
      // Too many links, another file system: a copy, which takes room the
      // listing never announced.
      staged = copy_file(*from, source.back(), placed.folder, placed.name);
    }
    if (staged) {
      if (auto moved = put_in_place(*staged, placed); !moved) staged = std::unexpected(moved.error());
    }
    if (!staged) {
      add_file_error(full_path_of(placed.components), staged.error());
      return;
    }
    Pending& pending = *pending_;
    pending.written_as = placed.components;
    remember_written(pending, placed.components);
    remember_identity(*placed.folder, placed.name);
    say_name_changed(pending, std::string(found.path));
    if (const auto link = link_targets_.find(joined(source)); link != link_targets_.end()) {
      link_targets_[joined(placed.components)] = link->second;
    }
    pending.made_without_stream = true;
  }

  platform::IoResult<StagedEntry> copy_file(const platform::File& from_folder, const std::string& from,
                                            const std::shared_ptr<platform::File>& to_folder, const std::string& to) {
    auto source = platform::open_file_in(from_folder, from);
    if (!source) return std::unexpected(source.error());
    const auto size = platform::size_of(*source);
    if (!size) return std::unexpected(size.error());
    if (!fits_with_margin(*to_folder, *size)) return std::unexpected(std::make_error_code(std::errc::no_space_on_device));
    auto created = StagedEntry::create_file(to_folder, to);
    if (!created) return std::unexpected(created.error());
    auto& [staged, copy] = *created;
    if (!settings_.download_mark.empty()) (void)platform::write_attributes(copy, settings_.download_mark);
    std::vector<char> buffer(1 << 16);
    for (;;) {
      auto n = platform::read_some(*source, buffer.data(), buffer.size());
      if (!n) return std::unexpected(n.error());
      if (*n == 0) break;
      if (auto wrote = platform::write_all(copy, buffer.data(), *n); !wrote) return std::unexpected(wrote.error());
    }
    return std::move(staged);
  }

  void set_result(std::int32_t code) {
    if (!pending_) return;
    Pending pending = std::move(*pending_);
    pending_.reset();
    if (finish(pending, code)) count_fine_file();
    settle(pending);
  }

  // Acts on the item's result; true when it is a file of this run written
  // (or tested) correctly.
  bool finish(Pending& pending, std::int32_t code) {
    const std::optional<ArchiveItem> found = item(pending.index);
    const std::string path = found ? std::string(found->path) : std::string();
    const bool is_dir = found && found->is_dir;
    auto* output = std::get_if<Output>(&pending.state);

    if (code != op_result::kOK) {
      // A failed write (disk full) is the cause, not what the engine made of it.
      if (output && !output->writer->first_error().empty()) {
        add_write_error(*output);
        discard(*output);
        return false;
      }
      add_error(operation_result_code(code), path);
      // Bad data in an encrypted item is what a wrong password gives; in an
      // item stored in the clear it is just damage.
      const bool encrypted = settings_.password.has_value() && found && found->encrypted;
      if (code == op_result::kWrongPassword ||
          (encrypted && (code == op_result::kDataError || code == op_result::kCRCError))) {
        wrong_password_ = true;
      }
      if (output) discard(*output);
      return false;
    }
    if (is_dir || !pending.asked || pending.anti) return false;
    if (settings_.test) return true;
    if (output) {
      if (!complete(*output, found)) return false;
      pending.written_as = output->placed.components;
    } else if (auto* link = std::get_if<LinkOutput>(&pending.state)) {
      if (!make_symlink(*link, found)) return false;
      pending.written_as = link->placed.components;
    } else {
      // No stream: a hard link already made counts; a file skipped, left out
      // or failed at creation does not.
      return pending.made_without_stream;
    }
    remember_written(pending, pending.written_as);
    say_name_changed(pending, path);
    return true;
  }

  // The link is made only when its target stays inside the destination; the
  // listing's target (tar, cpio) wins over the data, which some formats leave
  // empty.
  bool make_symlink(LinkOutput& link, const std::optional<ArchiveItem>& found) {
    const bool listed = found && !found->link_target.empty();
    const std::string target = listed ? std::string(found->link_target) : link.target->text();
    if (!listed && link.target->too_long()) {
      add_error(file_error(link.full_path, std::make_error_code(std::errc::filename_too_long)));
      return false;
    }
    if (target.empty()) {
      add_error(EngineErrc::link_empty, link.full_path);
      return false;
    }
    if (!link_stays_inside(link.placed.components, target)) {
      add_error({EngineErrc::link_outside, link.full_path, {{"target", target}}});
      return false;
    }
    const std::string temporary = StagedEntry::temporary_for(link.placed.name);
    auto made = platform::create_symlink_in(*link.placed.folder, temporary, target);
    if (!made) {
      add_file_error(link.full_path, made.error());
      return false;
    }
    StagedEntry staged(link.placed.folder, temporary);
    if (auto moved = put_in_place(staged, link.placed); !moved) {
      add_file_error(link.full_path, moved.error());
      return false;
    }
    remember_identity(*link.placed.folder, link.placed.name);
    link_targets_[joined(link.placed.components)] = target;
    return true;
  }

  // Flushes, applies time, permissions and the download mark, and moves the
  // file from its temporary name to its own. False (with an error line) when
  // the data did not all reach the disk: the temporary file is removed and
  // an existing file of that name stays as it was.
  bool complete(Output& output, const std::optional<ArchiveItem>& found) {
    auto file = output.writer->finish();
    if (!file) {
      add_write_error(output);
      discard(output);
      return false;
    }
    if (found && found->permissions) {
      (void)platform::set_permissions(*file, *found->permissions & 0777u & ~umask_);
    }
    if (found && found->modified != 0) (void)platform::set_modified_time(*file, found->modified);
    const auto identity = platform::identity_of(*file);
    file->close();
    if (auto moved = put_in_place(output.staged, output.placed); !moved) {
      add_file_error(output.full_path, moved.error());
      discard(output);
      return false;
    }
    if (identity) written_ids_.insert({identity->device, identity->inode});
    return true;
  }

  // A failed item: its temporary file goes away; an existing file of that
  // name was never touched.
  void discard(Output& output) {
    output.writer.reset();
    output.staged.remove();
  }

  Settings settings_;
  std::shared_ptr<std::atomic<bool>> password_asked_ = std::make_shared<std::atomic<bool>>(false);
  mutable std::mutex lock_;
  DestinationTree tree_;
  std::uint32_t umask_;
  std::optional<Pending> pending_;
  std::vector<FolderToFinish> folders_;
  // Paths this run wrote (files and links), and for each item path (as the
  // archive names it, cleaned) where its content went, for hard links.
  std::set<std::string> written_;
  std::unordered_map<std::string, std::vector<std::string>> written_as_;
  // The targets of the symbolic links this run made, by where they are.
  std::unordered_map<std::string, std::string> link_targets_;
  // Which files this run wrote (device, inode): found again under another
  // name, they are a case clash, never something to replace.
  std::set<std::pair<std::uint64_t, std::uint64_t>> written_ids_;
  FreeNames free_names_;
  std::vector<EngineError> errors_;
  std::vector<EngineError> warnings_;
  std::uint64_t files_ok_ = 0;
  std::uint64_t skipped_ = 0;
  bool wrong_password_ = false;
  // Items of the run that got their verdict, and whether the disk filled up.
  std::set<std::uint32_t> settled_;
  std::atomic<bool> disk_full_{false};
};

bool settings_password_given(const std::optional<std::string>& password, const OpenedArchive& archive) {
  return password.has_value() || archive.password.has_value();
}

}  // namespace

std::vector<platform::FileIdentity> input_identities(const std::filesystem::path& archive,
                                                     const std::vector<std::filesystem::path>& other_parts) {
  std::vector<std::filesystem::path> files = volume_set_of(archive);
  if (files.empty()) files.push_back(archive);
  files.insert(files.end(), other_parts.begin(), other_parts.end());
  std::vector<platform::FileIdentity> identities;
  for (const auto& path : files) {
    if (const auto status = platform::file_status(path, true)) identities.push_back(status->identity);
  }
  return identities;
}

ExtractOutcome run_extract(OpenedArchive& archive, const std::optional<std::vector<std::uint32_t>>& selection,
                           const std::filesystem::path& destination, bool test,
                           const std::optional<std::string>& password, Overwrite overwrite,
                           std::shared_ptr<JobControl> job, bool destination_picked) {
  if (!job) job = std::make_shared<JobControl>();
  ExtractCallback::Settings settings;
  settings.items = &archive.items;
  settings.destination = destination;
  settings.test = test;
  settings.overwrite = overwrite;
  settings.password = password ? password : archive.password;
  settings.job = job;
  settings.archive = archive.handle.get();
  settings.root_no_follow = destination_picked;
  if (!test) {
    settings.download_mark = platform::read_download_mark(archive.path);
    settings.inputs = input_identities(archive.path, archive.other_parts);
  }

  auto callback = make_com<ExtractCallback>(std::move(settings));

  std::vector<std::uint32_t> indices;
  if (selection) {
    indices = *selection;
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  }
  HRESULT result = S_OK;
  if (!archive.handle) {
    result = E_FAIL;
  } else if (selection) {
    result = archive.handle->Extract(indices.data(), static_cast<std::uint32_t>(indices.size()), test ? 1 : 0,
                                     callback.get());
  } else {
    result = archive.handle->Extract(nullptr, 0xFFFFFFFFu, test ? 1 : 0, callback.get());
  }
  callback->abandon_pending(result == E_ABORT || job->cancel.load());
  const bool disk_full = callback->disk_full();
  if (!test && (disk_full || (result != E_ABORT && !job->cancel.load()))) callback->restore_folders();

  ExtractOutcome outcome = callback->outcome();
  if (disk_full) {
    // Stopped by the callback, not by the user: a failure saying what was lost.
    outcome.errors.push_back(
        not_written(destination, callback->files_not_reached(selection ? std::optional(indices) : std::nullopt)));
  } else if (result == E_ABORT && !job->cancel.load() && !settings_password_given(password, archive) &&
      callback->password_asked()) {
    // The engine stopped for a password nobody gave: a failure to report, not
    // a cancel the user never asked for.
    const std::string item = job->current_item();
    outcome.errors.push_back({EngineErrc::need_password, item.empty() ? platform::path_to_utf8(archive.path) : item});
    outcome.wrong_password = true;
  } else if (result == E_ABORT || job->cancel.load()) {
    outcome.cancelled = true;
  } else if (result != S_OK && outcome.errors.empty()) {
    outcome.errors.push_back({EngineErrc::engine_failed, {}, {{"code", hresult_text(result)}}});
  }
  if (!outcome.cancelled) add_run_problems(archive, !selection, outcome.errors, outcome.warnings);
  return outcome;
}
