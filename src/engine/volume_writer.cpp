#include "engine/volume_writer.h"

#include <algorithm>

#include "engine/source_reader.h"

std::string volume_file_name(const std::string& base, std::size_t number) {
  std::string digits = std::to_string(number);
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return base + "." + digits;
}

VolumeWriter::VolumeWriter(std::shared_ptr<const platform::File> folder, std::string base_name,
                           std::uint64_t volume_size)
    : folder_(std::move(folder)),
      base_name_(std::move(base_name)),
      volume_size_(std::max(volume_size, kMinimumVolume)) {}

std::string VolumeWriter::fail(std::string text) {
  std::lock_guard lock(lock_);
  if (first_error_.empty()) first_error_ = text;
  return text;
}

std::string VolumeWriter::first_error() const {
  std::lock_guard lock(lock_);
  return first_error_;
}

std::vector<std::string> VolumeWriter::volume_names() const {
  std::lock_guard lock(lock_);
  std::vector<std::string> names;
  for (const auto& volume : volumes_) names.push_back(volume.name);
  return names;
}

std::expected<void, std::string> VolumeWriter::open_volumes_up_to(std::size_t index) {
  while (volumes_.size() <= index) {
    std::string name = volume_file_name(base_name_, volumes_.size() + 1);
    auto file = platform::create_file_in(*folder_, name, /*exclusive=*/true);
    if (!file) return std::unexpected(fail(name + ": " + file.error().message()));
    std::lock_guard lock(lock_);
    volumes_.push_back({std::move(name), std::move(*file), 0});
  }
  return {};
}

std::expected<void, std::string> VolumeWriter::write(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  while (size > 0) {
    const auto index = static_cast<std::size_t>(position_ / volume_size_);
    const std::uint64_t offset = position_ % volume_size_;
    if (auto opened = open_volumes_up_to(index); !opened) return opened;
    Volume& volume = volumes_[index];
    if (volume.offset != offset) {
      auto at = platform::seek(volume.file, static_cast<std::int64_t>(offset), SeekFrom::Start);
      if (!at) return std::unexpected(fail(at.error().message()));
      volume.offset = offset;
    }
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(volume_size_ - offset, size));
    if (auto written = platform::write_all(volume.file, bytes, count); !written)
      return std::unexpected(fail(written.error().message()));
    volume.offset += count;
    position_ += count;
    bytes += count;
    size -= count;
  }
  return {};
}

std::expected<std::uint64_t, std::string> VolumeWriter::seek(std::int64_t offset, SeekFrom from) {
  std::uint64_t end = 0;
  for (const auto& volume : volumes_) end += platform::size_of(volume.file).value_or(0);
  auto target = seek_target(position_, end, offset, from);
  if (target) position_ = *target;
  return target;
}

std::expected<void, std::string> VolumeWriter::set_size(std::uint64_t size) {
  const std::uint64_t needed = std::max<std::uint64_t>(1, (size + volume_size_ - 1) / volume_size_);
  if (auto opened = open_volumes_up_to(static_cast<std::size_t>(needed - 1)); !opened) return opened;
  while (volumes_.size() > needed) {
    std::string name;
    {
      std::lock_guard lock(lock_);
      name = std::move(volumes_.back().name);
      volumes_.pop_back();
    }
    (void)platform::remove_in(*folder_, name);
  }
  for (std::size_t i = 0; i < volumes_.size(); ++i) {
    const bool last = i + 1 == volumes_.size();
    const std::uint64_t length = last ? size - (needed - 1) * volume_size_ : volume_size_;
    if (auto done = platform::set_size(volumes_[i].file, length); !done)
      return std::unexpected(fail(done.error().message()));
  }
  return {};
}
