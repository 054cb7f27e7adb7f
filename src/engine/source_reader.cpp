#include "engine/source_reader.h"
#include "platform/path_text.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <system_error>

namespace {

std::string text_of(const std::error_code& ec) { return ec.message(); }

}  // namespace

std::expected<std::uint64_t, std::string> seek_target(std::uint64_t position, std::uint64_t size,
                                                      std::int64_t offset, SeekFrom from) {
  const std::uint64_t base = from == SeekFrom::Start ? 0 : from == SeekFrom::Current ? position : size;
  if (offset < 0) {
    const std::uint64_t back = static_cast<std::uint64_t>(-(offset + 1)) + 1;
    if (back > base) return std::unexpected(std::make_error_code(std::errc::invalid_seek).message());
    return base - back;
  }
  const auto forward = static_cast<std::uint64_t>(offset);
  if (forward > std::numeric_limits<std::uint64_t>::max() - base) return std::unexpected(std::make_error_code(std::errc::invalid_seek).message());
  return base + forward;
}

BufferedFileReader::BufferedFileReader(platform::File file, std::size_t buffer_size)
    : file_(std::move(file)), buffer_(buffer_size) {}

std::expected<std::size_t, std::string> BufferedFileReader::read(void* data, std::size_t size) {
  if (size == 0) return 0;
  if (buffer_at_ == buffer_end_) {
    // A large read goes straight to the caller: copying it through the buffer costs time.
    if (size >= buffer_.size()) {
      auto n = platform::read_some(file_, data, size);
      if (!n) return std::unexpected(text_of(n.error()));
      file_offset_ += *n;
      return *n;
    }
    auto n = platform::read_some(file_, buffer_.data(), buffer_.size());
    if (!n) return std::unexpected(text_of(n.error()));
    buffer_at_ = 0;
    buffer_end_ = *n;
    file_offset_ += *n;
    if (*n == 0) return 0;
  }
  const std::size_t count = std::min(size, buffer_end_ - buffer_at_);
  std::memcpy(data, buffer_.data() + buffer_at_, count);
  buffer_at_ += count;
  return count;
}

std::expected<std::uint64_t, std::string> BufferedFileReader::seek(std::int64_t offset, SeekFrom from) {
  const std::uint64_t position = file_offset_ - (buffer_end_ - buffer_at_);
  std::uint64_t size = 0;
  if (from == SeekFrom::End) {
    auto s = platform::size_of(file_);
    if (!s) return std::unexpected(text_of(s.error()));
    size = *s;
  }
  auto target = seek_target(position, size, offset, from);
  if (!target) return target;
  // Inside the buffered window: move within it and keep the bytes.
  const std::uint64_t window_start = file_offset_ - buffer_end_;
  if (*target >= window_start && *target <= file_offset_) {
    buffer_at_ = static_cast<std::size_t>(*target - window_start);
    return *target;
  }
  if (*target > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    return std::unexpected(std::make_error_code(std::errc::invalid_seek).message());
  }
  auto at = platform::seek(file_, static_cast<std::int64_t>(*target), SeekFrom::Start);
  if (!at) return std::unexpected(text_of(at.error()));
  buffer_at_ = buffer_end_ = 0;
  file_offset_ = *at;
  return *at;
}

VolumeReader::VolumeReader(std::vector<Volume> volumes) : volumes_(std::move(volumes)) {
  for (const auto& v : volumes_) {
    starts_.push_back(total_);
    total_ += v.size;
  }
}

std::expected<std::size_t, std::string> VolumeReader::read(void* data, std::size_t size) {
  if (volumes_.empty() || position_ >= total_ || size == 0) return 0;
  // The last volume whose start is at or before the position.
  const auto it = std::upper_bound(starts_.begin(), starts_.end(), position_);
  const auto index = static_cast<std::size_t>(it - starts_.begin()) - 1;
  const std::uint64_t inside = position_ - starts_[index];
  const std::uint64_t left = volumes_[index].size - inside;
  const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(left, size));
  auto n = platform::read_at(volumes_[index].file, data, count, inside);
  if (!n) return std::unexpected(text_of(n.error()));
  position_ += *n;
  return *n;
}

std::expected<std::uint64_t, std::string> VolumeReader::seek(std::int64_t offset, SeekFrom from) {
  auto target = seek_target(position_, total_, offset, from);
  if (target) position_ = *target;
  return target;
}

MemoryReader::MemoryReader(std::shared_ptr<const std::vector<std::uint8_t>> data) : data_(std::move(data)) {}

std::expected<std::size_t, std::string> MemoryReader::read(void* data, std::size_t size) {
  const std::uint64_t length = data_ ? data_->size() : 0;
  if (position_ >= length) return 0;
  const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(length - position_, size));
  std::memcpy(data, data_->data() + position_, count);
  position_ += count;
  return count;
}

std::expected<std::uint64_t, std::string> MemoryReader::seek(std::int64_t offset, SeekFrom from) {
  auto target = seek_target(position_, data_ ? data_->size() : 0, offset, from);
  if (target) position_ = *target;
  return target;
}

namespace {

// The digits after the name's last "." when there are at least 3 and nothing else.
std::size_t volume_digits(const std::string& name) {
  const auto dot = name.rfind('.');
  if (dot == std::string::npos) return 0;
  const std::string digits = name.substr(dot + 1);
  if (digits.size() < 3 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return 0;
  }
  return digits.size();
}

}  // namespace

std::filesystem::path volume_name(const std::filesystem::path& path, std::size_t number) {
  const std::string name = platform::path_to_utf8(path.filename());
  const std::size_t width = volume_digits(name);
  if (width == 0) return path;
  std::string digits = std::to_string(number);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return path.parent_path() / platform::path_from_utf8(name.substr(0, name.size() - width) + digits);
}

std::vector<std::filesystem::path> volume_set_of(const std::filesystem::path& path) {
  if (volume_digits(platform::path_to_utf8(path.filename())) == 0) return {};
  std::vector<std::filesystem::path> volumes;
  for (std::size_t n = 1; n <= 99999; ++n) {
    auto candidate = volume_name(path, n);
    std::error_code ec;
    if (!std::filesystem::exists(candidate, ec)) break;
    volumes.push_back(std::move(candidate));
  }
  return volumes;
}

std::expected<std::unique_ptr<SourceReader>, ArchiveError> open_source(const std::filesystem::path& path) {
  const auto names = volume_set_of(path);
  if (!names.empty()) {
    // A hole in the numbering would silently cut the archive short.
    const auto missing = volume_name(path, names.size() + 1);
    for (std::size_t later = names.size() + 2; later <= names.size() + 3; ++later) {
      std::error_code ec;
      if (std::filesystem::exists(volume_name(path, later), ec)) {
        return std::unexpected(EngineError{EngineErrc::volume_missing, platform::path_to_utf8(missing)});
      }
    }
    std::vector<VolumeReader::Volume> volumes;
    for (const auto& name : names) {
      auto file = platform::open_for_reading(name);
      if (!file) return std::unexpected(EngineError{EngineErrc::cannot_open, platform::path_to_utf8(name), {}, text_of(file.error())});
      auto size = platform::size_of(*file);
      if (!size) return std::unexpected(EngineError{EngineErrc::cannot_open, platform::path_to_utf8(name), {}, text_of(size.error())});
      volumes.push_back({std::move(*file), *size});
    }
    return std::make_unique<VolumeReader>(std::move(volumes));
  }
  auto file = platform::open_for_reading(path);
  if (!file) return std::unexpected(EngineError{EngineErrc::cannot_open, platform::path_to_utf8(path), {}, text_of(file.error())});
  return std::make_unique<BufferedFileReader>(std::move(*file), kArchiveReadBuffer);
}
