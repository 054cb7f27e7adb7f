#pragma once
// The sink that cuts a new archive into numbered volumes: base.001, base.002,
// ... each at most the volume size, created on demand in one folder.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/sink.h"
#include "platform/file_io.h"

class VolumeWriter final : public Sink {
 public:
  // Volumes smaller than this are raised to it.
  static constexpr std::uint64_t kMinimumVolume = 4096;

  VolumeWriter(std::shared_ptr<const platform::File> folder, std::string base_name, std::uint64_t volume_size);

  std::expected<void, std::string> write(const void* data, std::size_t size) override;
  std::expected<std::uint64_t, std::string> seek(std::int64_t offset, SeekFrom from) override;
  std::expected<void, std::string> set_size(std::uint64_t size) override;

  // The volumes that exist now, in order (names inside the folder).
  std::vector<std::string> volume_names() const;
  std::uint64_t volume_size() const { return volume_size_; }
  // The first failure seen by any call; empty when none.
  std::string first_error() const;

 private:
  struct Volume {
    std::string name;
    platform::File file;
    // Where the file's own pointer is, to skip needless seeks.
    std::uint64_t offset = 0;
  };

  std::expected<void, std::string> open_volumes_up_to(std::size_t index);
  std::string fail(std::string text);

  std::shared_ptr<const platform::File> folder_;
  std::string base_name_;
  std::uint64_t volume_size_;
  std::uint64_t position_ = 0;
  mutable std::mutex lock_;
  std::vector<Volume> volumes_;
  std::string first_error_;
};

// "name.001": the volume `number` (from 1) of `base`, at least three digits.
std::string volume_file_name(const std::string& base, std::size_t number);
