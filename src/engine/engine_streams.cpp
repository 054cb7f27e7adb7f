#include "engine/engine_streams.h"

#include <optional>

using namespace sevenzip;

namespace {

std::optional<SeekFrom> origin_of(std::uint32_t origin) {
  switch (origin) {
    case seek_origin::kSet: return SeekFrom::Start;
    case seek_origin::kCur: return SeekFrom::Current;
    case seek_origin::kEnd: return SeekFrom::End;
    default: return std::nullopt;
  }
}

}  // namespace

EngineInStream::EngineInStream(std::unique_ptr<SourceReader> source, std::shared_ptr<JobControl> job)
    : job_(std::move(job)), source_(std::move(source)) {}

HRESULT EngineInStream::Read(void* data, std::uint32_t size, std::uint32_t* processed) noexcept {
  if (processed) *processed = 0;
  if (wait_while_paused(job_) == E_ABORT) return E_ABORT;
  if (size == 0) return S_OK;
  if (!data) return E_INVALIDARG;
  std::lock_guard lock(lock_);
  auto n = source_->read(data, size);
  if (!n) return E_FAIL;
  if (processed) *processed = static_cast<std::uint32_t>(*n);
  return S_OK;
}

HRESULT EngineInStream::Seek(std::int64_t offset, std::uint32_t origin, std::uint64_t* new_position) noexcept {
  const auto from = origin_of(origin);
  if (!from) return STG_E_INVALIDFUNCTION;
  std::lock_guard lock(lock_);
  auto at = source_->seek(offset, *from);
  if (!at) return STG_E_SEEKERROR;
  if (new_position) *new_position = *at;
  return S_OK;
}

EngineOutStream::EngineOutStream(std::shared_ptr<Sink> sink, std::shared_ptr<JobControl> job)
    : job_(std::move(job)), sink_(std::move(sink)) {}

HRESULT EngineOutStream::Write(const void* data, std::uint32_t size, std::uint32_t* processed) noexcept {
  if (processed) *processed = 0;
  if (wait_while_paused(job_) == E_ABORT) return E_ABORT;
  if (size == 0) return S_OK;
  if (!data) return E_INVALIDARG;
  std::lock_guard lock(lock_);
  if (!sink_->write(data, size)) return E_FAIL;
  if (processed) *processed = size;
  return S_OK;
}

HRESULT EngineOutStream::Seek(std::int64_t offset, std::uint32_t origin, std::uint64_t* new_position) noexcept {
  const auto from = origin_of(origin);
  if (!from) return STG_E_INVALIDFUNCTION;
  std::lock_guard lock(lock_);
  auto at = sink_->seek(offset, *from);
  if (!at) return STG_E_SEEKERROR;
  if (new_position) *new_position = *at;
  return S_OK;
}

HRESULT EngineOutStream::SetSize(std::uint64_t new_size) noexcept {
  std::lock_guard lock(lock_);
  return sink_->set_size(new_size) ? S_OK : E_FAIL;
}
