#include "engine/update_sources.h"

#include "engine/engine_streams.h"
#include "platform/file_status.h"
#include "platform/path_text.h"
#include "sevenzip/prop_variant.h"

using namespace sevenzip;

namespace {

// Set in the attributes when their high half holds the POSIX mode.
constexpr std::uint32_t kUnixExtension = 0x8000;

bool is_link_item(const UpdateItem& item) {
  constexpr std::uint32_t kTypeMask = 0170000, kLink = 0120000;
  return (item.attributes & kUnixExtension) && ((item.attributes >> 16) & kTypeMask) == kLink;
}

}  // namespace

UpdateSources::UpdateSources(std::vector<UpdateItem> items, std::shared_ptr<JobControl> job)
    : items_(std::move(items)), job_(std::move(job)) {}

HRESULT UpdateSources::property(std::uint32_t index, PROPID prop_id, PROPVARIANT* value) noexcept {
  if (!value) return E_INVALIDARG;
  *value = PROPVARIANT{};
  if (prop_id == kpid::kIsAnti) {
    PropVariant::from_bool(false).move_to(value);
    return S_OK;
  }
  if (index >= items_.size()) return E_INVALIDARG;
  const UpdateItem& item = items_[index];
  switch (prop_id) {
    case kpid::kPath: PropVariant::from_utf8(item.name).move_to(value); break;
    case kpid::kIsDir: PropVariant::from_bool(item.is_dir).move_to(value); break;
    case kpid::kSize: PropVariant::from_u64(item.size).move_to(value); break;
    case kpid::kAttrib: PropVariant::from_u32(item.attributes).move_to(value); break;
    case kpid::kPosixAttrib:
      // Tar takes the mode from here alone; without it every entry is 0777.
      // Windows files have no mode: folders 0755 and files 0644, as others expect.
      PropVariant::from_u32((item.attributes & kUnixExtension) ? item.attributes >> 16
                            : item.is_dir                      ? 0040755u
                                                               : 0100644u)
          .move_to(value);
      break;
    case kpid::kCTime: PropVariant::from_filetime(item.created).move_to(value); break;
    case kpid::kATime: PropVariant::from_filetime(item.accessed).move_to(value); break;
    case kpid::kMTime: PropVariant::from_filetime(item.modified).move_to(value); break;
    case kpid::kSymLink:
      // Tar writes a link entry from this; the other formats take the target
      // as the item's data.
      if (const auto* bytes = std::get_if<SharedBytes>(&item.source); bytes && *bytes && is_link_item(item))
        PropVariant::from_utf8(std::string_view(reinterpret_cast<const char*>((*bytes)->data()), (*bytes)->size()))
            .move_to(value);
      break;
    default: break;
  }
  return S_OK;
}

HRESULT UpdateSources::stream(std::uint32_t index, ISequentialInStream** in_stream) noexcept {
  if (!in_stream) return E_INVALIDARG;
  *in_stream = nullptr;
  if (const HRESULT waited = wait_while_paused(job_); waited != S_OK) return waited;
  if (job_ && job_->cancel.load()) return E_ABORT;
  if (index >= items_.size()) return E_INVALIDARG;
  const UpdateItem& item = items_[index];
  if (item.is_dir) return S_OK;

  try {
    if (job_) job_->set_current_item(item.name);
    std::unique_ptr<SourceReader> reader;
    if (const auto* bytes = std::get_if<SharedBytes>(&item.source)) {
      reader = std::make_unique<MemoryReader>(*bytes);
    } else {
      const auto& path = std::get<std::filesystem::path>(item.source);
      auto file = platform::open_regular_for_reading(path, item.follow_link);
      // Open failures leave the file out and the archive goes on (S_FALSE).
      if (!file) {
        const auto status = platform::file_status(path, item.follow_link);
        EngineError line{EngineErrc::cannot_open, platform::path_to_utf8(path), {}, file.error().message()};
        if (status && status->kind == platform::FileKind::Other) line = {EngineErrc::not_regular, line.path};
        if (status && status->kind == platform::FileKind::Symlink) line = {EngineErrc::swapped, line.path};
        warn(std::move(line));
        return S_FALSE;
      }
      // Swapped since the walk (for a link, say): what was opened is not
      // what the user chose.
      if (item.inode != 0 && file->identity != platform::FileIdentity{item.device, item.inode}) {
        warn({EngineErrc::swapped, platform::path_to_utf8(path)});
        return S_FALSE;
      }
      reader = std::make_unique<BufferedFileReader>(std::move(file->file), kSourceFileReadBuffer);
    }
    *in_stream = make_com<EngineInStream>(std::move(reader), job_).detach();
  } catch (...) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

void UpdateSources::warn(EngineError line) {
  std::lock_guard lock(warnings_lock_);
  warnings_.push_back(std::move(line));
}

std::vector<EngineError> UpdateSources::take_warnings() {
  std::lock_guard lock(warnings_lock_);
  return std::move(warnings_);
}
