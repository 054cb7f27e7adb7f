#include "engine/tarball_one_pass.h"

#include <algorithm>
#include <array>
#include <deque>
#include <mutex>
#include <system_error>

#include "base/text.h"
#include "engine/archive_problems.h"
#include "engine/extract_file_callback.h"
#include "engine/extract_target.h"
#include "engine/open_archive.h"
#include "engine/tarball.h"
#include "platform/file_placement.h"
#include "platform/file_status.h"
#include "platform/path_text.h"
#include "platform/private_folder.h"
#include "sevenzip/engine_library.h"

using namespace sevenzip;

namespace {

constexpr std::array<std::string_view, 16> kTarballEndings{
    ".tar.gz", ".tgz", ".tar.xz", ".txz", ".tar.bz2", ".tbz2", ".tbz", ".tar.zst", ".tzst",
    ".tar.lzma", ".tlz", ".tar.z", ".taz", ".tar.gzip", ".tar.bzip2", ".tar.lzma86"};

// The first 512 bytes are a tar header: its checksum (the bytes summed with
// the checksum field read as blanks) matches the octal number stored there.
bool is_tar_header(const std::uint8_t* block, std::size_t size) {
  if (size < 512) return false;
  unsigned sum = 0;
  for (std::size_t i = 0; i < 512; ++i) sum += (i >= 148 && i < 156) ? ' ' : block[i];
  unsigned stored = 0;
  bool digits = false;
  for (std::size_t i = 148; i < 156; ++i) {
    const std::uint8_t c = block[i];
    if (c >= '0' && c <= '7') {
      stored = stored * 8 + (c - '0');
      digits = true;
    } else if (c == ' ' || c == 0) {
      if (digits) break;
    } else {
      return false;
    }
  }
  return digits && stored == sum;
}

bool starts_with_tar_header(ForwardInStream& content) {
  std::array<std::uint8_t, 512> block{};
  std::size_t filled = 0;
  while (filled < block.size()) {
    std::uint32_t got = 0;
    if (content.Read(block.data() + filled, static_cast<std::uint32_t>(block.size() - filled), &got) != S_OK || got == 0) break;
    filled += got;
  }
  // The first 64 KiB are kept: going back costs no second start.
  content.Seek(0, seek_origin::kSet, nullptr);
  return is_tar_header(block.data(), filled);
}

ArchiveItem view_of(const ItemFields& item) {
  ArchiveItem view;
  view.path = item.path;
  view.method = item.method;
  view.crc = item.crc;
  view.size = item.size;
  view.packed_size = item.packed_size;
  view.modified = item.modified;
  view.index = item.index;
  view.is_dir = item.is_dir;
  view.encrypted = item.encrypted;
  view.permissions = item.permissions;
  view.unnamed = item.unnamed;
  view.is_symlink = item.is_symlink;
  view.link_target = item.link_target;
  view.hard_link = item.hard_link;
  view.created = item.created;
  view.accessed = item.accessed;
  view.special = item.special;
  return view;
}

// The items as the tar reads them: a tar read forward gives each item's
// properties only while the engine is on it.
class ItemsSoFar {
 public:
  explicit ItemsSoFar(IInArchive& tar) : tar_(tar) {}

  void reach(std::uint32_t index) {
    std::lock_guard lock(lock_);
    while (items_.size() <= index) {
      const auto next = static_cast<std::uint32_t>(items_.size());
      items_.push_back(read_item(tar_, next));
    }
  }

  std::optional<ArchiveItem> find(std::uint32_t index) {
    std::lock_guard lock(lock_);
    if (index >= items_.size()) return std::nullopt;
    return view_of(items_[index]);
  }

  std::vector<ItemFields> take() {
    std::lock_guard lock(lock_);
    return {std::make_move_iterator(items_.begin()), std::make_move_iterator(items_.end())};
  }

 private:
  IInArchive& tar_;
  std::mutex lock_;
  // A deque: the views given out stay valid as items are added.
  std::deque<ItemFields> items_;
};

// The engine's side of the staging run: every item is noted as the tar
// reaches it, then handed to the file form, which writes it into the
// staging folder. Once the disk is full nothing more is written, but the
// tar is read on to its end, so the listing (and what was not written) is
// known.
class OnePassCallback final : public ComObject<OnePassCallback, IArchiveExtractCallback> {
 public:
  OnePassCallback(ComPtr<FileExtractCallback> files, ItemsSoFar& items, std::shared_ptr<JobControl> job,
                  std::uint64_t announced)
      : files_(std::move(files)), items_(items), job_(std::move(job)), announced_(announced) {}

  HRESULT SetTotal(std::uint64_t total) noexcept override {
    // A tar read forward knows no size of its own; the stream around it may.
    if (total == 0) total = announced_;
    if (!files_->disk_full()) return files_->SetTotal(total);
    job_->total.store(total);
    return wait_while_paused(*job_);
  }
  HRESULT SetCompleted(const std::uint64_t* value) noexcept override {
    if (!files_->disk_full()) return files_->SetCompleted(value);
    if (value) job_->completed.store(*value);
    return wait_while_paused(*job_);
  }
  HRESULT PrepareOperation(std::int32_t mode) noexcept override { return files_->PrepareOperation(mode); }
  HRESULT GetStream(std::uint32_t index, ISequentialOutStream** out, std::int32_t mode) noexcept override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    try {
      items_.reach(index);
    } catch (...) {
      return E_OUTOFMEMORY;
    }
    if (!files_->disk_full()) return files_->GetStream(index, out, mode);
    return job_->cancel.load() ? E_ABORT : S_OK;
  }
  HRESULT SetOperationResult(std::int32_t code) noexcept override {
    if (!files_->disk_full()) return files_->SetOperationResult(code);
    return S_OK;
  }

 private:
  friend class ComObject<OnePassCallback, IArchiveExtractCallback>;
  ~OnePassCallback() = default;

  ComPtr<FileExtractCallback> files_;
  ItemsSoFar& items_;
  std::shared_ptr<JobControl> job_;
  std::uint64_t announced_;
};

// Whether `bytes` fit on the file system of `folder`; true when it cannot tell.
bool fits(const std::filesystem::path& folder, std::uint64_t bytes) {
  std::error_code ec;
  const auto space = std::filesystem::space(folder, ec);
  return ec || space.available == static_cast<std::uintmax_t>(-1) || bytes <= space.available;
}

std::uint64_t file_count(const Listing& items) {
  return static_cast<std::uint64_t>(
      std::count_if(items.begin(), items.end(), [](const ArchiveItem& item) { return !item.is_dir; }));
}

}  // namespace

StagedTarball::StagedTarball(std::filesystem::path archive, std::filesystem::path staging)
    : archive_(std::move(archive)), staging_(std::move(staging)), staged_at_(staging_) {}

StagedTarball::~StagedTarball() { remove_staging(); }

void StagedTarball::remove_staging() {
  if (staging_.empty()) return;
  // remove_all deletes links, never what they point to.
  std::error_code failed;
  std::filesystem::remove_all(staging_, failed);
  // Kept to be tried again when this goes.
  if (!failed) staging_.clear();
}

bool named_like_tarball(const std::filesystem::path& archive) {
  const std::string name = base::ascii_lower(platform::path_to_utf8(archive.filename()));
  return std::any_of(kTarballEndings.begin(), kTarballEndings.end(), [&](std::string_view ending) {
    return name.size() > ending.size() && name.ends_with(ending);
  });
}

std::filesystem::path staging_parent_for(const std::filesystem::path& destination) {
  std::filesystem::path path = std::filesystem::absolute(destination).lexically_normal();
  if (!path.has_filename()) path = path.parent_path();
  // A destination that is a file system of its own (a mount point) holds
  // its staging folder itself: a rename never crosses file systems.
  const auto here = platform::file_status(path, true);
  const auto above = platform::file_status(path.parent_path(), true);
  if (here && above && here->kind == platform::FileKind::Directory &&
      here->identity.device != above->identity.device) {
    return path;
  }
  path = path.parent_path();
  for (;;) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return path;
    if (!path.has_relative_path()) return path;
    path = path.parent_path();
  }
}

std::unique_ptr<StagedTarball> stage_tarball(const std::filesystem::path& archive_path,
                                             const std::filesystem::path& beside, std::shared_ptr<JobControl> job) {
  if (!job) job = std::make_shared<JobControl>();
  // Cancelled before anything was staged: a run that did nothing.
  const auto cancelled = [&] {
    auto nothing = std::make_unique<StagedTarball>(archive_path, std::filesystem::path());
    nothing->outcome.cancelled = true;
    return nothing;
  };
  if (job->cancel.load()) return cancelled();
  auto opened = open_archive(archive_path, std::nullopt, job, TarballOpening::StreamOnly);
  if (!opened) return job->cancel.load() ? cancelled() : nullptr;
  const std::string format = tarball_format_name(opened->format);
  if (format.empty() || opened->items.size() != 1 || opened->items[0].is_dir || !opened->handle) return nullptr;
  const auto& engine = engine_library();
  const FormatInfo* tar_format = engine ? find_format(*engine, "tar") : nullptr;
  if (!tar_format) return nullptr;
  auto tar = engine->create<IInArchive>(tar_format->class_id);
  if (!tar) return nullptr;
  auto sequential = tar.query<IArchiveOpenSeq>();
  if (!sequential) return nullptr;
  // A tar too big for the room left is opened the usual way, whose check
  // before extracting says so.
  const std::uint64_t announced = opened->items[0].size;
  if (announced != 0 && !fits(beside, announced)) return nullptr;

  ComPtr<IInArchive> outer = opened->handle;
  auto content = make_com<ForwardInStream>([outer] { return std::make_unique<StreamPump>(outer); });
  if (!starts_with_tar_header(*content)) return nullptr;
  if (sequential->OpenSeq(content.get()) != S_OK) {
    tar->Close();
    return nullptr;
  }
  auto folder = platform::make_private_subfolder(beside, std::string(kStagingPrefix));
  if (!folder) {
    tar->Close();
    return nullptr;
  }
  auto staged = std::make_unique<StagedTarball>(archive_path, *folder);
  staged->format = format;

  ItemsSoFar items(*tar);
  ExtractCallback::Settings settings;
  settings.items = &staged->items;
  settings.job = job;
  settings.archive = tar.get();
  settings.find_item = [&items](std::uint32_t index) { return items.find(index); };
  FileExtractCallback::Target target = extract_target(*opened, *folder, Overwrite::Replace, true, {});
  target.private_tree = true;
  auto files = make_com<FileExtractCallback>(std::move(settings), std::move(target));
  auto callback = make_com<OnePassCallback>(files, items, job, announced);

  const HRESULT result = tar->Extract(nullptr, 0xFFFFFFFFu, 0, callback.get());
  files->abandon_pending(result == E_ABORT || job->cancel.load());
  const bool disk_full = files->disk_full();
  staged->items = Listing(items.take());
  // Folder times and modes wait for the folders' real place.
  staged->outcome = files->outcome();
  // The callback holds the staging folder open, which Windows does not remove.
  callback.reset();
  files.reset();
  staged->outcome.destination = platform::path_to_utf8(*folder);
  staged->disk_full = disk_full;
  ExtractOutcome& outcome = staged->outcome;
  if (disk_full) {
    // Nothing staged is moved: every file of the archive stays unwritten.
    outcome.files_ok = 0;
    outcome.errors.push_back({EngineErrc::disk_full, platform::path_to_utf8(*folder),
                              {{"n", std::to_string(file_count(staged->items))}}});
  } else if (result == E_ABORT || job->cancel.load()) {
    outcome.cancelled = true;
  } else if (result != S_OK && outcome.errors.empty()) {
    outcome.errors.push_back({EngineErrc::engine_failed, {}, {{"code", hresult_text(result)}}});
  }
  if (!outcome.cancelled) {
    // The run's own checks, as a run over the opened tarball makes them.
    OpenedArchive read;
    read.path = opened->path;
    read.format = format;
    read.problems = std::move(opened->problems);
    read.handle = tar;
    read.tarball = std::make_shared<Tarball>(std::move(outer), std::move(content));
    opened->handle.reset();
    add_run_problems(read, true, outcome.errors, outcome.warnings);
  } else {
    staged->remove_staging();
  }
  if (disk_full) staged->remove_staging();
  return staged;
}
