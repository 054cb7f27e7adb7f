#include "engine/sink.h"

#include <cerrno>
#include <cstring>
#include <limits>
#include <system_error>

#include "engine/source_reader.h"

BufferedFileWriter::BufferedFileWriter(platform::File file, std::size_t buffer_size)
    : file_(std::move(file)), capacity_(buffer_size) {}

BufferedFileWriter::~BufferedFileWriter() { (void)flush(); }

std::string BufferedFileWriter::fail(std::string text) {
  if (first_error_.empty()) first_error_ = text;
  return text;
}

std::string BufferedFileWriter::fail(const std::error_code& error) {
  if (first_error_.empty()) first_code_ = error;
  return fail(error.message());
}

bool BufferedFileWriter::disk_full() const { return means_disk_full(first_code_); }

bool means_disk_full(const std::error_code& error) {
#ifdef EDQUOT
  if (error == std::error_condition(EDQUOT, std::generic_category())) return true;
#endif
  return error == std::errc::no_space_on_device;
}

std::expected<void, std::string> BufferedFileWriter::flush() {
  if (used_ == 0) return {};
  if (!file_.is_open()) return std::unexpected(fail(std::make_error_code(std::errc::bad_file_descriptor).message()));
  auto written = platform::write_all(file_, buffer_.get(), used_);
  used_ = 0;
  if (!written) return std::unexpected(fail(written.error()));
  return {};
}

std::expected<void, std::string> BufferedFileWriter::write(const void* data, std::size_t size) {
  if (size == 0) return {};
  if (used_ + size > capacity_) {
    if (auto flushed = flush(); !flushed) return flushed;
    // A chunk as large as the buffer gains nothing from a copy.
    if (size >= capacity_) {
      auto written = platform::write_all(file_, data, size);
      if (!written) return std::unexpected(fail(written.error()));
      return {};
    }
  }
  // Allocated on first use: most extracted files are far smaller than 1 MiB.
  if (!buffer_) buffer_ = std::make_unique_for_overwrite<std::byte[]>(capacity_);
  std::memcpy(buffer_.get() + used_, data, size);
  used_ += size;
  return {};
}

std::expected<std::uint64_t, std::string> BufferedFileWriter::seek(std::int64_t offset, SeekFrom from) {
  if (auto flushed = flush(); !flushed) return std::unexpected(flushed.error());
  auto at = platform::seek(file_, offset, from);
  if (!at) return std::unexpected(fail(at.error()));
  return *at;
}

std::expected<void, std::string> BufferedFileWriter::set_size(std::uint64_t size) {
  if (auto flushed = flush(); !flushed) return flushed;
  auto done = platform::set_size(file_, size);
  if (!done) return std::unexpected(fail(done.error()));
  return {};
}

std::expected<platform::File, std::string> BufferedFileWriter::finish() {
  if (auto flushed = flush(); !flushed) return std::unexpected(flushed.error());
  if (!first_error_.empty()) return std::unexpected(first_error_);
  return std::move(file_);
}

std::expected<void, std::string> MemoryBuffer::write(const void* data, std::size_t size) {
  if (size == 0) return {};
  const std::uint64_t end = position_ + size;
  if (end > std::numeric_limits<std::size_t>::max()) return std::unexpected(std::make_error_code(std::errc::not_enough_memory).message());
  if (end > bytes_.size()) bytes_.resize(static_cast<std::size_t>(end));
  std::memcpy(bytes_.data() + position_, data, size);
  position_ = end;
  return {};
}

std::expected<std::uint64_t, std::string> MemoryBuffer::seek(std::int64_t offset, SeekFrom from) {
  auto target = seek_target(position_, bytes_.size(), offset, from);
  if (target) position_ = *target;
  return target;
}

std::expected<void, std::string> MemoryBuffer::set_size(std::uint64_t size) {
  if (size > std::numeric_limits<std::size_t>::max()) return std::unexpected(std::make_error_code(std::errc::not_enough_memory).message());
  bytes_.resize(static_cast<std::size_t>(size));
  return {};
}
