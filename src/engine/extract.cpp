#include "engine/extract.h"

#include <algorithm>
#include <cerrno>
#include <random>
#include <system_error>
#include <variant>

#include "engine/archive_error.h"
#include "engine/crypto_password_callback.h"
#include "engine/engine_streams.h"
#include "engine/safety.h"
#include "engine/sink.h"
#include "platform/file_io.h"
#include "platform/xattr.h"
#include "sevenzip/com_object.h"

using namespace sevenzip;

namespace {

constexpr std::uint64_t kUnixEpochFiletime = 116444736000000000ull;
constexpr const char* kThroughLink = "o caminho passa por um link simbólico; item não extraído";
constexpr const char* kNoFreeName = "nenhum nome livre até _99999; item não extraído";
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

struct Pending {
  std::uint32_t index = 0;
  std::variant<NoOutput, Output> state;
  // A file deliberately not written (skipped, or its name cleaned to nothing).
  // Most formats report no result for an item that got no stream, so it
  // counts as fine once the engine moves on.
  bool fine_unless_reported = false;
};

std::string error_text(const std::error_code& ec) {
  if (ec.value() == ELOOP) return kThroughLink;
  return ec.message();
}

// Items with a cleaned path, resolved below the destination's descriptor.
// Folders are opened one component at a time without following links, so a
// link planted inside the destination cannot lead a write outside it.
class DestinationTree {
 public:
  explicit DestinationTree(platform::IoResult<platform::File> root) {
    if (root) {
      root_ = std::make_shared<platform::File>(std::move(*root));
    } else {
      root_error_ = root.error();
    }
  }

  // The folder made of the first `count` components, created as needed.
  platform::IoResult<std::shared_ptr<platform::File>> folder(const std::vector<std::string>& components,
                                                             std::size_t count, bool create = true) {
    if (!root_) return std::unexpected(root_error_);
    const std::vector<std::string> wanted(components.begin(), components.begin() + static_cast<long>(count));
    if (cached_ && wanted == cached_path_) return cached_;
    std::shared_ptr<platform::File> at = root_;
    for (const auto& name : wanted) {
      auto next = platform::open_subdirectory(*at, name, create);
      if (!next) {
        // A file or a link where a folder should be.
        if (next.error().value() == ENOTDIR &&
            platform::entry_kind_in(*at, name) == platform::EntryKind::Symlink) {
          return std::unexpected(std::error_code(ELOOP, std::system_category()));
        }
        return std::unexpected(next.error());
      }
      at = std::make_shared<platform::File>(std::move(*next));
    }
    cached_ = at;
    cached_path_ = wanted;
    return at;
  }

 private:
  std::shared_ptr<platform::File> root_;
  std::error_code root_error_;
  std::shared_ptr<platform::File> cached_;
  std::vector<std::string> cached_path_;
};

std::string temporary_name(const std::string& name) {
  static thread_local std::mt19937 random{std::random_device{}()};
  return "." + name.substr(0, 200) + ".uz-" + std::to_string(random() % 1000000000u) + ".tmp";
}

class ExtractCallback final : public ComObject<ExtractCallback, IArchiveExtractCallback> {
 public:
  struct Settings {
    const std::vector<ArchiveItem>* items = nullptr;
    std::filesystem::path destination;
    bool test = false;
    Overwrite overwrite = Overwrite::Replace;
    std::optional<std::string> password;
    std::shared_ptr<JobControl> job;
    platform::Attributes download_mark;
  };

  explicit ExtractCallback(Settings settings)
      : settings_(std::move(settings)),
        tree_(settings_.test ? platform::IoResult<platform::File>(platform::File())
                             : platform::open_directory(settings_.destination, true)),
        umask_(platform::current_umask()) {}

  HRESULT SetTotal(std::uint64_t total) noexcept override {
    settings_.job->total.store(total);
    return wait_while_paused(*settings_.job);
  }
  HRESULT SetCompleted(const std::uint64_t* value) noexcept override {
    if (value) settings_.job->completed.store(*value);
    return wait_while_paused(*settings_.job);
  }
  HRESULT PrepareOperation(std::int32_t) noexcept override { return S_OK; }

  HRESULT GetStream(std::uint32_t index, ISequentialOutStream** out, std::int32_t mode) noexcept override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (settings_.job->cancel.load()) return E_ABORT;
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

  // After the engine call: an item it left unfinished (cancel, a failed write).
  void abandon_pending() {
    std::lock_guard lock(lock_);
    if (!pending_) return;
    if (auto* output = std::get_if<Output>(&pending_->state)) {
      if (!output->writer->first_error().empty()) add_error(output->full_path + ": " + output->writer->first_error());
    }
    settle_unreported();
  }

  // Folders get their time last: writing the files inside changed it.
  void restore_folder_times() {
    std::lock_guard lock(lock_);
    std::stable_sort(folder_times_.begin(), folder_times_.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    for (const auto& [components, modified] : folder_times_) {
      if (auto folder = tree_.folder(components, components.size(), false)) {
        (void)platform::set_modified_time(**folder, modified);
      }
    }
  }

  ExtractOutcome outcome() {
    std::lock_guard lock(lock_);
    ExtractOutcome result;
    result.errors = errors_;
    result.destination = settings_.destination.string();
    result.files_ok = files_ok_;
    result.skipped = skipped_;
    result.wrong_password = wrong_password_;
    result.total_bytes = settings_.job->total.load();
    return result;
  }

 private:
  friend class ComObject<ExtractCallback, IArchiveExtractCallback>;
  ~ExtractCallback() = default;

  const ArchiveItem* item(std::uint32_t index) const {
    const auto& items = *settings_.items;
    if (index < items.size() && items[index].index == index) return &items[index];
    const auto it = std::find_if(items.begin(), items.end(), [&](const ArchiveItem& i) { return i.index == index; });
    return it == items.end() ? nullptr : &*it;
  }

  void add_error(std::string line) { errors_.push_back(std::move(line)); }

  // The engine moved on without a result for the pending item.
  void settle_unreported() {
    if (!pending_) return;
    if (pending_->fine_unless_reported) count_fine_file();
    if (auto* output = std::get_if<Output>(&pending_->state)) discard(*output);
    pending_.reset();
  }

  void count_fine_file() {
    ++files_ok_;
    settings_.job->files_done.fetch_add(1);
  }

  std::string full_path_of(const std::vector<std::string>& components) const {
    std::filesystem::path path = settings_.destination;
    for (const auto& c : components) path /= c;
    return path.string();
  }

  // A path over the system's limit: one line for a file, silence for a folder
  // (like any folder that cannot be made).
  bool too_long(const std::vector<std::string>& components, bool is_dir) {
    const std::string full_path = full_path_of(components);
    if (full_path.size() <= kMaxPathBytes) return false;
    if (!is_dir) add_error(full_path + ": " + std::make_error_code(std::errc::filename_too_long).message());
    return true;
  }

  HRESULT get_stream(std::uint32_t index, ISequentialOutStream** out, std::int32_t mode) {
    const ArchiveItem* found = item(index);
    const std::string path = found ? found->path : std::string();
    const bool is_dir = found && found->is_dir;
    settings_.job->set_current_item(path);
    settle_unreported();
    pending_ = Pending{index, NoOutput{}};

    if (mode != ask_mode::kExtract || settings_.test) return S_OK;
    auto components = safe_components(path);
    if (components.empty()) {
      pending_->fine_unless_reported = !is_dir;
      return S_OK;
    }
    if (too_long(components, is_dir)) return S_OK;

    if (is_dir) {
      auto folder = tree_.folder(components, components.size());
      if (!folder && folder.error().value() == ELOOP) add_error(full_path_of(components) + ": " + kThroughLink);
      if (folder && found->modified >= kUnixEpochFiletime) folder_times_.push_back({components, found->modified});
      return S_OK;
    }

    auto folder = tree_.folder(components, components.size() - 1);
    if (!folder) {
      add_error(full_path_of(components) + ": " + error_text(folder.error()));
      return S_OK;
    }
    std::string name = components.back();
    const bool exists = platform::is_file_in(**folder, name);
    std::string temporary;
    bool renamed = false;
    if (exists) {
      switch (settings_.overwrite) {
        case Overwrite::Skip:
          ++skipped_;
          pending_->fine_unless_reported = true;
          return S_OK;
        case Overwrite::Rename: {
          const auto free_name = free_names_.next(full_path_of({components.begin(), components.end() - 1}), name,
                                                  [&](const std::string& candidate) {
                                                    return platform::entry_kind_in(**folder, candidate) !=
                                                           platform::EntryKind::None;
                                                  });
          if (!free_name) {
            add_error(full_path_of(components) + ": " + kNoFreeName);
            return S_OK;
          }
          name = *free_name;
          components.back() = name;
          renamed = true;
          if (too_long(components, false)) return S_OK;
          break;
        }
        case Overwrite::Replace:
          temporary = temporary_name(name);
          break;
      }
    }

    const std::string full_path = full_path_of(components);
    // A renamed item never lands on something that appeared after the look-up.
    auto file = temporary.empty() ? platform::create_file_in(**folder, name, renamed)
                                  : platform::create_file_in(**folder, temporary, true);
    if (!file) {
      add_error(full_path + ": " + error_text(file.error()));
      return S_OK;
    }
    auto writer = std::make_shared<BufferedFileWriter>(std::move(*file));
    auto stream = make_com<EngineOutStream>(writer, settings_.job);
    pending_->state = Output{std::move(writer), *folder, std::move(name), std::move(temporary), full_path};
    *out = stream.detach();
    return S_OK;
  }

  void set_result(std::int32_t code) {
    if (!pending_) return;
    Pending pending = std::move(*pending_);
    pending_.reset();
    const ArchiveItem* found = item(pending.index);
    const std::string path = found ? found->path : std::string();
    const bool is_dir = found && found->is_dir;
    auto* output = std::get_if<Output>(&pending.state);

    if (code != op_result::kOK) {
      // A failed write (disk full) is the cause, not what the engine made of it.
      if (output && !output->writer->first_error().empty()) {
        add_error(output->full_path + ": " + output->writer->first_error());
        discard(*output);
        return;
      }
      add_error(path + ": " + operation_result_message(code));
      const bool has_password = settings_.password.has_value();
      if (code == op_result::kWrongPassword ||
          (has_password && (code == op_result::kDataError || code == op_result::kCRCError))) {
        wrong_password_ = true;
      }
      if (output) discard(*output);
      return;
    }
    if (output && !complete(*output, found)) return;
    if (!is_dir) count_fine_file();
  }

  // Flushes, applies time, permissions and the download mark, and moves a
  // replacement over the old file. False (with an error line) when the data
  // did not all reach the disk.
  bool complete(Output& output, const ArchiveItem* found) {
    auto file = output.writer->finish();
    if (!file) {
      add_error(output.full_path + ": " + file.error());
      discard(output);
      return false;
    }
    if (found && found->permissions) {
      (void)platform::set_permissions(*file, *found->permissions & 0777u & ~umask_);
    }
    if (found && found->modified >= kUnixEpochFiletime) (void)platform::set_modified_time(*file, found->modified);
    if (!settings_.download_mark.empty()) (void)platform::write_attributes(*file, settings_.download_mark);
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
  std::mutex lock_;
  DestinationTree tree_;
  std::uint32_t umask_;
  std::optional<Pending> pending_;
  std::vector<std::pair<std::vector<std::string>, std::uint64_t>> folder_times_;
  FreeNames free_names_;
  std::vector<std::string> errors_;
  std::uint64_t files_ok_ = 0;
  std::uint64_t skipped_ = 0;
  bool wrong_password_ = false;
};

bool settings_password_given(const std::optional<std::string>& password, const OpenedArchive& archive) {
  return password.has_value() || archive.password.has_value();
}

}  // namespace

ExtractOutcome run_extract(OpenedArchive& archive, const std::optional<std::vector<std::uint32_t>>& selection,
                           const std::filesystem::path& destination, bool test,
                           const std::optional<std::string>& password, Overwrite overwrite,
                           std::shared_ptr<JobControl> job) {
  if (!job) job = std::make_shared<JobControl>();
  ExtractCallback::Settings settings;
  settings.items = &archive.items;
  settings.destination = destination;
  settings.test = test;
  settings.overwrite = overwrite;
  settings.password = password ? password : archive.password;
  settings.job = job;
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
  callback->abandon_pending();
  if (!test && result != E_ABORT && !job->cancel.load()) callback->restore_folder_times();

  ExtractOutcome outcome = callback->outcome();
  if (result == E_ABORT && !job->cancel.load() && !settings_password_given(password, archive) &&
      callback->password_asked()) {
    // The engine stopped for a password nobody gave: a failure to report, not
    // a cancel the user never asked for.
    const std::string item = job->current_item();
    outcome.errors.push_back((item.empty() ? archive.path.string() : item) + ": senha necessária");
    outcome.wrong_password = true;
  } else if (result == E_ABORT || job->cancel.load()) {
    outcome.cancelled = true;
  } else if (result != S_OK && outcome.errors.empty()) {
    outcome.errors.push_back("o motor do 7-Zip retornou " + hresult_text(result));
  }
  return outcome;
}
