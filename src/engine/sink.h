#pragma once
// Byte sinks behind an EngineOutStream: an extracted file or a new archive,
// split volumes (the volume writer), an in-memory buffer for estimates.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "platform/file_io.h"

using platform::SeekFrom;

class Sink {
 public:
  virtual ~Sink() = default;
  // All size bytes, or an error text.
  virtual std::expected<void, std::string> write(const void* data, std::size_t size) = 0;
  virtual std::expected<std::uint64_t, std::string> seek(std::int64_t offset, SeekFrom from) = 0;
  virtual std::expected<void, std::string> set_size(std::uint64_t size) = 0;
};

// No space left, or the user's quota used up: nothing more can be written there.
bool means_disk_full(const std::error_code& error);

inline constexpr std::size_t kFileWriteBuffer = 1048576;

// Writes through a 1 MiB buffer; seeking and resizing flush it first. The
// owner calls flush() to learn whether the last bytes reached the disk; the
// destructor still flushes, but cannot report.
class BufferedFileWriter final : public Sink {
 public:
  explicit BufferedFileWriter(platform::File file, std::size_t buffer_size = kFileWriteBuffer);
  ~BufferedFileWriter() override;
  std::expected<void, std::string> write(const void* data, std::size_t size) override;
  std::expected<std::uint64_t, std::string> seek(std::int64_t offset, SeekFrom from) override;
  std::expected<void, std::string> set_size(std::uint64_t size) override;

  std::expected<void, std::string> flush();
  // The first failure seen by any call, kept so it can be named afterwards.
  const std::string& first_error() const { return first_error_; }
  // That first failure was a full disk (or a used-up quota).
  bool disk_full() const;
  const platform::File& file() const { return file_; }
  // Flushes and gives the file back (to set its time and mode, then close it).
  std::expected<platform::File, std::string> finish();

 private:
  std::string fail(std::string text);
  std::string fail(const std::error_code& error);

  platform::File file_;
  std::size_t capacity_;
  std::unique_ptr<std::byte[]> buffer_;
  std::size_t used_ = 0;
  std::string first_error_;
  std::error_code first_code_;
};

// A growing byte buffer with a position; set_size truncates or pads with zeros.
class MemoryBuffer final : public Sink {
 public:
  std::expected<void, std::string> write(const void* data, std::size_t size) override;
  std::expected<std::uint64_t, std::string> seek(std::int64_t offset, SeekFrom from) override;
  std::expected<void, std::string> set_size(std::uint64_t size) override;

  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  std::uint64_t position() const { return position_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::uint64_t position_ = 0;
};
