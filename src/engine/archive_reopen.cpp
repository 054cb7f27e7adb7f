#include "engine/archive_reopen.h"

#include <algorithm>

#include "engine/engine_streams.h"
#include "engine/open_callback.h"
#include "engine/source_reader.h"
#include "sevenzip/com_object.h"
#include "sevenzip/engine_library.h"
#include "sevenzip/prop_variant.h"

using namespace sevenzip;

namespace {

constexpr std::uint64_t kMaxCheckStart = 4194304;

}  // namespace

ReopenedArchive& ReopenedArchive::operator=(ReopenedArchive&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_->Close();
    handle_ = std::move(other.handle_);
  }
  return *this;
}

ReopenedArchive::~ReopenedArchive() {
  if (handle_) handle_->Close();
}

std::optional<ReopenedArchive> reopen_archive(const OpenedArchive& archive, const std::optional<std::string>& password,
                                              std::shared_ptr<JobControl> job) {
  const auto& engine = engine_library();
  if (!engine) return std::nullopt;
  const FormatInfo* format = find_format(*engine, archive.format);
  if (!format) return std::nullopt;
  auto source = open_source(archive.path);
  if (!source) return std::nullopt;
  // Like the archive's first stream, it reads on through a pause: the
  // callbacks and the files written hold the run, and a cancel stops it
  // there rather than as a failed read the engine would report per item.
  auto stream = make_com<EngineInStream>(std::move(*source));
  auto handle = engine->create<IInArchive>(format->class_id);
  if (!handle) return std::nullopt;
  ReopenedArchive reopened(handle);
  auto callback = make_com<OpenCallback>(OpenCallback::Settings{
      archive.path, archive.password ? archive.password : password, std::make_shared<std::atomic<bool>>(false), job,
      std::make_shared<VolumeRequests>()});
  if (handle->Open(stream.get(), &kMaxCheckStart, callback.get()) != S_OK) return std::nullopt;
  std::uint32_t count = 0;
  if (handle->GetNumberOfItems(&count) != S_OK || count != archive.items.size()) return std::nullopt;
  return reopened;
}

bool set_decoder_threads(IInArchive& handle, std::uint32_t threads) {
  auto setter = ComPtr<IInArchive>::share(&handle).query<ISetProperties>();
  if (!setter) return false;
  const wchar_t* name = L"mt";
  PropVariant value = PropVariant::from_u32(std::max<std::uint32_t>(1, threads));
  const PROPVARIANT raw = value.raw();
  return setter->SetProperties(&name, &raw, 1) == S_OK;
}
