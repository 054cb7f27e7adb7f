#pragma once
// Byte sources behind an EngineInStream: an archive file, a numbered volume
// set read as one stream, a file to compress, sample data in memory.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/archive_error.h"
#include "platform/file_io.h"

using platform::SeekFrom;

class SourceReader {
 public:
  virtual ~SourceReader() = default;
  // Up to size bytes; 0 at the end of the data.
  virtual std::expected<std::size_t, std::string> read(void* data, std::size_t size) = 0;
  // The new absolute position. Beyond the end is allowed, before the start is not.
  virtual std::expected<std::uint64_t, std::string> seek(std::int64_t offset, SeekFrom from) = 0;
};

inline constexpr std::size_t kArchiveReadBuffer = 65536;
inline constexpr std::size_t kSourceFileReadBuffer = 1048576;

class BufferedFileReader final : public SourceReader {
 public:
  BufferedFileReader(platform::File file, std::size_t buffer_size);
  std::expected<std::size_t, std::string> read(void* data, std::size_t size) override;
  std::expected<std::uint64_t, std::string> seek(std::int64_t offset, SeekFrom from) override;

 private:
  platform::File file_;
  std::vector<std::byte> buffer_;
  std::size_t buffer_at_ = 0;     // next unread byte of the buffer
  std::size_t buffer_end_ = 0;    // bytes held in the buffer
  std::uint64_t file_offset_ = 0; // file offset just past the buffered bytes
};

// Volumes name.7z.001, name.7z.002, ... read as one stream. Each read stays
// within one volume; the caller reads again for the next.
class VolumeReader final : public SourceReader {
 public:
  struct Volume {
    platform::File file;
    std::uint64_t size = 0;
  };
  explicit VolumeReader(std::vector<Volume> volumes);
  std::expected<std::size_t, std::string> read(void* data, std::size_t size) override;
  std::expected<std::uint64_t, std::string> seek(std::int64_t offset, SeekFrom from) override;

  std::uint64_t total_size() const { return total_; }
  std::size_t volume_count() const { return volumes_.size(); }

 private:
  std::vector<Volume> volumes_;
  std::vector<std::uint64_t> starts_;
  std::uint64_t total_ = 0;
  std::uint64_t position_ = 0;
};

class MemoryReader final : public SourceReader {
 public:
  explicit MemoryReader(std::shared_ptr<const std::vector<std::uint8_t>> data);
  std::expected<std::size_t, std::string> read(void* data, std::size_t size) override;
  std::expected<std::uint64_t, std::string> seek(std::int64_t offset, SeekFrom from) override;

 private:
  std::shared_ptr<const std::vector<std::uint8_t>> data_;
  std::uint64_t position_ = 0;
};

// The new position for a seek, or the system's "Illegal seek" when it would land before
// the start or past the 64-bit range.
std::expected<std::uint64_t, std::string> seek_target(std::uint64_t position, std::uint64_t size,
                                                      std::int64_t offset, SeekFrom from);

// The volumes a path names when its last extension is 3 or more digits
// (backup.7z.003 -> backup.7z.001, .002, ... up to the first missing one);
// empty for any other path or when volume 1 is missing.
std::vector<std::filesystem::path> volume_set_of(const std::filesystem::path& path);

// The path of volume `number` of the set `path` belongs to (same digit width).
std::filesystem::path volume_name(const std::filesystem::path& path, std::size_t number);

// The reader for an archive path: a VolumeReader over a numbered volume set,
// otherwise the file through a 64 KiB buffer. Io carries the system's text.
std::expected<std::unique_ptr<SourceReader>, ArchiveError> open_source(const std::filesystem::path& path);
