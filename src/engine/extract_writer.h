#pragma once
// The file of one extracted item. Up to the size the archive announced for
// it, it is written like any file; past that size (a size field that lies, a
// stream without one) the room left is checked every MiB, and writing stops
// as a full disk while the margin is still free, instead of filling the disk.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/sink.h"

class ExtractWriter final : public Sink {
 public:
  ExtractWriter(platform::File file, std::shared_ptr<platform::File> folder, std::uint64_t announced);

  std::expected<void, std::string> write(const void* data, std::size_t size) override;
  std::expected<std::uint64_t, std::string> seek(std::int64_t offset, SeekFrom from) override;
  std::expected<void, std::string> set_size(std::uint64_t size) override;

  std::expected<void, std::string> flush() { return writer_.flush(); }
  // Flushes and gives the file back (to set its time and mode, then close it).
  std::expected<platform::File, std::string> finish();
  // The first failure: the margin reached, or what the system said.
  const std::string& first_error() const;
  bool disk_full() const { return margin_reached_ || writer_.disk_full(); }

 private:
  BufferedFileWriter writer_;
  std::shared_ptr<platform::File> folder_;
  std::uint64_t announced_;
  std::uint64_t written_ = 0;
  std::uint64_t next_check_;
  bool margin_reached_ = false;
  std::string margin_error_;
};
