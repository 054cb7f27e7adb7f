#include "engine/forward_stream.h"

#include <algorithm>
#include <cstring>

using namespace sevenzip;

namespace {
constexpr std::size_t kHeadSize = 65536;
constexpr std::size_t kSkipBuffer = 1u << 16;
constexpr std::uint64_t kUnknownSize = std::uint64_t{1} << 60;
}  // namespace

ForwardInStream::ForwardInStream(Start start) : start_(std::move(start)) {}

std::size_t ForwardInStream::pull(void* data, std::size_t size) {
  if (!pump_) {
    if (size_ && produced_ >= *size_) return 0;
    pump_ = start_();
    ++starts_;
    produced_ = 0;
  }
  const std::size_t n = pump_->read(data, size);
  if (n == 0) {
    size_ = produced_;
    end_result_ = pump_->result();
    pump_.reset();
    return 0;
  }
  if (produced_ < kHeadSize && head_.size() == produced_) {
    const std::size_t keep = std::min<std::size_t>(n, kHeadSize - static_cast<std::size_t>(produced_));
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    head_.insert(head_.end(), bytes, bytes + keep);
  }
  produced_ += n;
  return n;
}

void ForwardInStream::reach_position() {
  if (pump_ && produced_ > position_) pump_.reset();
  if (!pump_) produced_ = 0;
  std::vector<std::uint8_t> scratch(kSkipBuffer);
  while (produced_ < position_) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(scratch.size(), position_ - produced_));
    if (pull(scratch.data(), want) == 0) return;
  }
}

void ForwardInStream::skip_to_end() {
  std::vector<std::uint8_t> scratch(kSkipBuffer);
  while ((pump_ || !size_) && pull(scratch.data(), scratch.size()) != 0) {
  }
}

HRESULT ForwardInStream::Read(void* data, std::uint32_t size, std::uint32_t* processed) noexcept {
  if (processed) *processed = 0;
  if (size == 0) return S_OK;
  try {
    std::lock_guard lock(lock_);
    std::size_t n = 0;
    if (position_ < head_.size()) {
      n = std::min<std::size_t>(size, head_.size() - static_cast<std::size_t>(position_));
      std::memcpy(data, head_.data() + position_, n);
    } else {
      if (size_ && position_ >= *size_) return S_OK;
      if (!pump_ || produced_ != position_) reach_position();
      if (produced_ == position_) n = pull(data, size);
    }
    position_ += n;
    if (processed) *processed = static_cast<std::uint32_t>(n);
    return S_OK;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

HRESULT ForwardInStream::Seek(std::int64_t offset, std::uint32_t origin, std::uint64_t* new_position) noexcept {
  try {
    std::lock_guard lock(lock_);
    std::uint64_t base = 0;
    if (origin == seek_origin::kCur) {
      base = position_;
    } else if (origin == seek_origin::kEnd) {
      base = size_ ? *size_ : kUnknownSize;
    } else if (origin != seek_origin::kSet) {
      return STG_E_INVALIDFUNCTION;
    }
    if (offset < 0 && static_cast<std::uint64_t>(-(offset + 1)) + 1 > base) return STG_E_SEEKERROR;
    position_ = offset < 0 ? base - (static_cast<std::uint64_t>(-(offset + 1)) + 1) : base + static_cast<std::uint64_t>(offset);
    if (new_position) *new_position = position_;
    return S_OK;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

void ForwardInStream::drain() {
  std::lock_guard lock(lock_);
  if (pump_) skip_to_end();
}

std::optional<std::int32_t> ForwardInStream::end_result() {
  std::lock_guard lock(lock_);
  return end_result_;
}

int ForwardInStream::starts() {
  std::lock_guard lock(lock_);
  return starts_;
}
