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
#include "engine/engine_streams.h"
#include "engine/link_rules.h"
#include "engine/safety.h"
#include "engine/sink.h"
#include "platform/file_io.h"
#include "platform/path_text.h"
#include "platform/xattr.h"
#include "sevenzip/com_object.h"
#include "sevenzip/prop_variant.h"

using namespace sevenzip;

namespace {

constexpr const char* kThroughLink = "o caminho passa por um link simbólico; item não extraído";
constexpr const char* kLinkOutside = "o link simbólico aponta para fora do destino; não criado: ";
constexpr const char* kLinkEmpty = "link simbólico sem destino; não criado";
constexpr const char* kHardLinkMissing = "o link físico aponta para um item que não foi extraído: ";
constexpr const char* kNoFreeName = "nenhum nome livre até _99999; item não extraído";
constexpr const char* kSamePath = "outro item desta extração já foi gravado com este nome; gravado como ";
constexpr const char* kAntiItem = "marca de exclusão do 7z; nada foi gravado nem apagado";
constexpr const char* kUnfinished = "o motor do 7-Zip não terminou este item";
// The longest path the system's path calls accept. Folders are opened one at
// a time, so deeper paths could be written, but no other program could open
// or remove them by name.
constexpr std::size_t kMaxPathBytes = 4095;

struct NoOutput {};

// A file being written: where it goes, and for a replaced file the temporary
// it is written under until its result is known.
struct Output {
  std::shared_ptr<BufferedFileWriter> writer;
  std::shared_ptr<platform::File> folder;
  std::string name;
  std::string temporary;  // empty when writing the final name directly
  std::string full_path;
};

// A symbolic link: its target arrives as the item's data, and the link is
// made once the item is complete.
struct LinkOutput {
  std::shared_ptr<LinkTargetBuffer> target;
  std::shared_ptr<platform::File> folder;
  std::string name;
  bool replace = false;  // an existing entry is replaced through a temporary
  std::string full_path;
};

// Where a file or link goes once its name is settled.
struct Placement {
  std::vector<std::string> components;
  std::shared_ptr<platform::File> folder;
  std::string name;
  bool replace = false;
};

struct Pending {
  std::uint32_t index = 0;
  std::variant<NoOutput, Output, LinkOutput> state;
  // The item's cleaned path as the archive names it, and where it was put.
  std::string archive_key;
  std::vector<std::string> written_as;
  // Asked for by this run (extracted or tested), not only decoded on the way
  // to another item of a solid block.
  bool asked = false;
  // A 7z deletion marker: nothing to write or test.
  bool anti = false;
  // A hard link made at once. Most formats report no result for an item that
  // got no stream, so it counts as written once the engine moves on.
  bool made_without_stream = false;
};

std::string error_text(const std::error_code& ec) {
  if (ec.value() == ELOOP) return kThroughLink;
  return ec.message();
}

std::string joined(const std::vector<std::string>& components) {
  std::string key;
  for (const auto& c : components) {
    if (!key.empty()) key += '/';
    key += c;
  }
  return key;
}

std::string temporary_name(const std::string& name) {
  static thread_local std::mt19937 random{std::random_device{}()};
  return "." + name.substr(0, 200) + ".uz-" + std::to_string(random() % 1000000000u) + ".tmp";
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

std::string not_written_line(const std::filesystem::path& destination, std::uint64_t count) {
  return platform::path_to_utf8(destination) + ": disco cheio; " + std::to_string(count) +
         (count == 1 ? " item não gravado" : " itens não gravados");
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

  void add_error(std::string line) { errors_.push_back(std::move(line)); }

  // A line for a failed file; a full disk also stops the run, and the file is
  // counted among those not written.
  void add_file_error(const std::string& full_path, const std::error_code& error) {
    add_error(full_path + ": " + error_text(error));
    if (means_disk_full(error)) disk_full_.store(true);
  }

  // A failed write: its line, and the run stops when the disk is full.
  void add_write_error(const Output& output) {
    add_error(output.full_path + ": " + output.writer->first_error());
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
        add_error(output->full_path + ": " + kUnfinished);
      }
      discard(*output);
    } else if (auto* link = std::get_if<LinkOutput>(&pending.state)) {
      add_error(link->full_path + ": " + kUnfinished);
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
    if (!is_dir) add_error(full_path + ": " + std::make_error_code(std::errc::filename_too_long).message());
    return true;
  }

  // Something this run has already written at that path.
  bool written_here(const std::vector<std::string>& folder, const std::string& name) const {
    std::vector<std::string> path = folder;
    path.push_back(name);
    return written_.contains(joined(path));
  }

  void remember_written(const Pending& pending, const std::vector<std::string>& components) {
    written_.insert(joined(components));
    written_as_[pending.archive_key] = components;
  }

  // Settles the name a file or link is written under: a second item at a
  // path this run already wrote gets a free name and a line, whatever the
  // policy; otherwise an existing file is replaced, skipped or renamed.
  // Nothing (with the item counted or a line added) when it is not written.
  std::optional<Placement> place(std::vector<std::string> components, bool is_link) {
    if (too_long(components, false)) return std::nullopt;
    auto folder = tree_.folder(components, components.size() - 1);
    if (!folder) {
      add_file_error(full_path_of(components), folder.error());
      return std::nullopt;
    }
    const std::vector<std::string> parent(components.begin(), components.end() - 1);
    std::string name = components.back();
    const auto taken = [&](const std::string& candidate) {
      return written_here(parent, candidate) ||
             platform::entry_kind_in(**folder, candidate) != platform::EntryKind::None;
    };
    bool replace = false;
    if (written_here(parent, name)) {
      const std::string first = full_path_of(components);
      const auto free_name = free_names_.next(joined(parent), name, taken);
      if (!free_name) {
        add_error(first + ": " + kNoFreeName);
        return std::nullopt;
      }
      name = *free_name;
      warnings_.push_back(first + ": " + kSamePath + name);
    } else {
      // Any entry but a folder counts as existing, judged without following
      // a link: a link (even dangling), a FIFO, a socket or a device is
      // replaced as an entry, skipped or renamed around, never opened.
      const auto kind = platform::entry_kind_in(**folder, name);
      if (kind == platform::EntryKind::Directory && !is_link) {
        add_error(full_path_of(components) + ": " + std::make_error_code(std::errc::is_a_directory).message());
        return std::nullopt;
      }
      const bool exists = kind != platform::EntryKind::None;
      if (exists) {
        switch (settings_.overwrite) {
          case Overwrite::Skip:
            ++skipped_;
            return std::nullopt;
          case Overwrite::Rename: {
            const auto free_name = free_names_.next(joined(parent), name, taken);
            if (!free_name) {
              add_error(full_path_of(components) + ": " + kNoFreeName);
              return std::nullopt;
            }
            name = *free_name;
            break;
          }
          case Overwrite::Replace:
            replace = true;
            break;
        }
      }
    }
    components.back() = name;
    if (too_long(components, false)) return std::nullopt;
    return Placement{std::move(components), *folder, std::move(name), replace};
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
      if (!settings_.test) warnings_.push_back(path + ": " + kAntiItem);
      return S_OK;
    }
    if (mode != ask_mode::kExtract || settings_.test) return S_OK;
    // A name cleaned to nothing has nowhere to go: not written, not counted.
    auto components = safe_components(path);
    if (components.empty()) return S_OK;
    pending_->archive_key = joined(components);

    if (is_dir) {
      if (too_long(components, true)) return S_OK;
      auto folder = tree_.folder(components, components.size());
      if (!folder && folder.error().value() == ELOOP) add_error(full_path_of(components) + ": " + kThroughLink);
      if (folder && (found->modified != 0 || found->permissions)) {
        folders_.push_back({components, found->modified, found->permissions});
      }
      return S_OK;
    }

    const bool is_link = found && found->is_symlink;
    // A hard link whose content this run did not write is written from its
    // own data when it has some (cpio gives every name the data).
    const bool is_hard_link = found && !found->hard_link.empty() &&
                              (found->size == 0 || written_as_.contains(joined(safe_components(found->hard_link))));
    auto placed = place(std::move(components), is_link || is_hard_link);
    if (disk_full_.load()) return E_ABORT;
    if (!placed) return S_OK;
    const std::string full_path = full_path_of(placed->components);

    if (is_hard_link) {
      make_hard_link(*found, *placed, full_path);
      return disk_full_.load() ? E_ABORT : S_OK;
    }
    if (is_link) {
      auto target = std::make_shared<LinkTargetBuffer>();
      auto stream = make_com<EngineOutStream>(target, settings_.job);
      pending_->written_as = placed->components;
      pending_->state = LinkOutput{std::move(target), placed->folder, placed->name, placed->replace, full_path};
      *out = stream.detach();
      return S_OK;
    }

    const std::string temporary = placed->replace ? temporary_name(placed->name) : std::string();
    // Exclusive either way: whatever appeared since the look-up is never
    // opened (a FIFO would block, a device would take the data).
    auto file = platform::create_file_in(*placed->folder, temporary.empty() ? placed->name : temporary, true);
    if (!file) {
      add_file_error(full_path, file.error());
      // A full disk stops the run at once: every later file would fail alike.
      return disk_full_.load() ? E_ABORT : S_OK;
    }
    // Marked before any data arrives, so whatever the run leaves carries it.
    if (!settings_.download_mark.empty()) (void)platform::write_attributes(*file, settings_.download_mark);
    auto writer = std::make_shared<BufferedFileWriter>(std::move(*file));
    auto stream = make_com<EngineOutStream>(writer, settings_.job);
    pending_->written_as = placed->components;
    pending_->state = Output{std::move(writer), placed->folder, placed->name, temporary, full_path};
    *out = stream.detach();
    return S_OK;
  }

  // A hard link shares the content of the item it names, as this run wrote
  // it: a second name for that file, or a copy where the file system cannot
  // link. Naming anything else (outside the archive, outside the
  // destination, not extracted) gives a line and no file.
  void make_hard_link(const ArchiveItem& found, const Placement& placed, const std::string& full_path) {
    const auto target_components = safe_components(found.hard_link);
    const auto written = written_as_.find(joined(target_components));
    if (target_components.empty() || written == written_as_.end()) {
      add_error(full_path + ": " + kHardLinkMissing + std::string(found.hard_link));
      return;
    }
    const auto& source = written->second;
    // A hard link to a link this run made is that link again, read from the
    // new name's folder: it must stay inside from there too.
    if (const auto link = link_targets_.find(joined(source));
        link != link_targets_.end() && !link_stays_inside(placed.components, link->second)) {
      add_error(full_path + ": " + kLinkOutside + link->second);
      return;
    }
    auto source_folder = tree_.folder(source, source.size() - 1, false);
    if (!source_folder) {
      add_error(full_path + ": " + error_text(source_folder.error()));
      return;
    }
    // The tree caches one folder: keep the source's before asking for ours.
    const std::shared_ptr<platform::File> from = *source_folder;
    const std::string temporary = placed.replace ? temporary_name(placed.name) : std::string();
    const std::string& at = temporary.empty() ? placed.name : temporary;
    auto linked = platform::create_hard_link_in(*from, source.back(), *placed.folder, at);
    if (!linked && linked.error().value() != EEXIST) linked = copy_file(*from, source.back(), *placed.folder, at);
    if (linked && !temporary.empty()) linked = platform::rename_in(*placed.folder, temporary, placed.name);
    if (!linked) {
      add_file_error(full_path, linked.error());
      if (!temporary.empty()) (void)platform::remove_in(*placed.folder, temporary);
      return;
    }
    Pending& pending = *pending_;
    remember_written(pending, placed.components);
    if (const auto link = link_targets_.find(joined(source)); link != link_targets_.end()) {
      link_targets_[joined(placed.components)] = link->second;
    }
    pending.made_without_stream = true;
  }

  platform::IoResult<void> copy_file(const platform::File& from_folder, const std::string& from,
                                     const platform::File& to_folder, const std::string& to) {
    auto source = platform::open_file_in(from_folder, from);
    if (!source) return std::unexpected(source.error());
    auto copy = platform::create_file_in(to_folder, to, true);
    if (!copy) return std::unexpected(copy.error());
    if (!settings_.download_mark.empty()) (void)platform::write_attributes(*copy, settings_.download_mark);
    std::vector<char> buffer(1 << 16);
    for (;;) {
      auto n = platform::read_some(*source, buffer.data(), buffer.size());
      if (!n) return std::unexpected(n.error());
      if (*n == 0) break;
      if (auto wrote = platform::write_all(*copy, buffer.data(), *n); !wrote) return wrote;
    }
    return {};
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
      add_error(path + ": " + operation_result_message(code));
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
      remember_written(pending, pending.written_as);
      return true;
    }
    if (auto* link = std::get_if<LinkOutput>(&pending.state)) {
      if (!make_symlink(*link, pending.written_as, found)) return false;
      remember_written(pending, pending.written_as);
      return true;
    }
    // No stream: a hard link already made counts; a file skipped, left out
    // or failed at creation does not.
    return pending.made_without_stream;
  }

  // The link is made only when its target stays inside the destination; the
  // listing's target (tar, cpio) wins over the data, which some formats leave
  // empty.
  bool make_symlink(const LinkOutput& link, const std::vector<std::string>& components, const std::optional<ArchiveItem>& found) {
    const bool listed = found && !found->link_target.empty();
    const std::string target = listed ? std::string(found->link_target) : link.target->text();
    if (!listed && link.target->too_long()) {
      add_error(link.full_path + ": " + std::make_error_code(std::errc::filename_too_long).message());
      return false;
    }
    if (target.empty()) {
      add_error(link.full_path + ": " + kLinkEmpty);
      return false;
    }
    if (!link_stays_inside(components, target)) {
      add_error(link.full_path + ": " + kLinkOutside + target);
      return false;
    }
    const std::string temporary = link.replace ? temporary_name(link.name) : std::string();
    auto made = platform::create_symlink_in(*link.folder, temporary.empty() ? link.name : temporary, target);
    if (made && !temporary.empty()) made = platform::rename_in(*link.folder, temporary, link.name);
    if (!made) {
      add_file_error(link.full_path, made.error());
      if (!temporary.empty()) (void)platform::remove_in(*link.folder, temporary);
      return false;
    }
    link_targets_[joined(components)] = target;
    return true;
  }

  // Flushes, applies time, permissions and the download mark, and moves a
  // replacement over the old file. False (with an error line) when the data
  // did not all reach the disk.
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
    file->close();
    if (!output.temporary.empty()) {
      auto moved = platform::rename_in(*output.folder, output.temporary, output.name);
      if (!moved) {
        add_error(output.full_path + ": " + moved.error().message());
        (void)platform::remove_in(*output.folder, output.temporary);
        return false;
      }
    }
    return true;
  }

  // A failed item: a replacement's temporary goes away and the old file stays;
  // a new file keeps what was written.
  void discard(Output& output) {
    (void)output.writer->flush();
    output.writer.reset();
    if (!output.temporary.empty()) (void)platform::remove_in(*output.folder, output.temporary);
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
  FreeNames free_names_;
  std::vector<std::string> errors_;
  std::vector<std::string> warnings_;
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
  if (!test) settings.download_mark = platform::read_download_mark(archive.path);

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
        not_written_line(destination, callback->files_not_reached(selection ? std::optional(indices) : std::nullopt)));
  } else if (result == E_ABORT && !job->cancel.load() && !settings_password_given(password, archive) &&
      callback->password_asked()) {
    // The engine stopped for a password nobody gave: a failure to report, not
    // a cancel the user never asked for.
    const std::string item = job->current_item();
    outcome.errors.push_back((item.empty() ? platform::path_to_utf8(archive.path) : item) + ": senha necessária");
    outcome.wrong_password = true;
  } else if (result == E_ABORT || job->cancel.load()) {
    outcome.cancelled = true;
  } else if (result != S_OK && outcome.errors.empty()) {
    outcome.errors.push_back("o motor do 7-Zip retornou " + hresult_text(result));
  }
  if (!outcome.cancelled) add_run_problems(archive, !selection, outcome.errors);
  return outcome;
}
