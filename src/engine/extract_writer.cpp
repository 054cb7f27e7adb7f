#include "engine/extract_writer.h"

#include <algorithm>
#include <system_error>

#include "engine/disk_space.h"

namespace {

constexpr std::uint64_t kCheckEvery = std::uint64_t{1} << 20;

// A small file needs no 1 MiB buffer: each worker of a run holds one.
std::size_t buffer_for(std::uint64_t announced) {
  constexpr std::uint64_t kSmallest = 64 * 1024;
  return static_cast<std::size_t>(std::clamp<std::uint64_t>(announced, kSmallest, kFileWriteBuffer));
}

}  // namespace

ExtractWriter::ExtractWriter(platform::File file, std::shared_ptr<platform::File> folder, std::uint64_t announced)
    : writer_(std::move(file), buffer_for(announced)),
      folder_(std::move(folder)),
      announced_(announced),
      next_check_(announced) {}

std::expected<void, std::string> ExtractWriter::write(const void* data, std::size_t size) {
  if (margin_reached_) return std::unexpected(margin_error_);
  written_ += size;
  if (written_ > next_check_) {
    next_check_ = written_ + kCheckEvery;
    // The buffer's worth not yet on disk counts as written.
    if (!fits_with_margin(*folder_, kFileWriteBuffer)) {
      margin_reached_ = true;
      margin_error_ = std::make_error_code(std::errc::no_space_on_device).message();
      if (writer_.first_error().empty()) return std::unexpected(margin_error_);
    }
  }
  return writer_.write(data, size);
}

std::expected<std::uint64_t, std::string> ExtractWriter::seek(std::int64_t offset, SeekFrom from) {
  return writer_.seek(offset, from);
}

std::expected<void, std::string> ExtractWriter::set_size(std::uint64_t size) { return writer_.set_size(size); }

std::expected<platform::File, std::string> ExtractWriter::finish() {
  if (margin_reached_) return std::unexpected(margin_error_);
  return writer_.finish();
}

const std::string& ExtractWriter::first_error() const {
  return margin_reached_ && writer_.first_error().empty() ? margin_error_ : writer_.first_error();
}
