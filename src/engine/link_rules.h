#pragma once
// When a symbolic link from an archive may be created: its target, read from
// the link's own folder, must stay inside the destination.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/sink.h"

// Relative, not empty, and never climbing above the destination. A ".."
// after a named component is refused too: that component may itself be a
// link (made earlier or later in the same run), and only a climb straight up
// from the link's real folder can be judged before the run.
bool link_stays_inside(const std::vector<std::string>& link_components, std::string_view target);
// The same for an item path, cleaned as extraction cleans it.
bool link_stays_inside(std::string_view link_path, std::string_view target);

// Windows keeps a link as reparse data, which a WIM or an NTFS image gives
// as the link's data: the target it names, with "/" between parts. An
// absolute target (a drive, a mount point) keeps a leading "/", so that it
// is judged as leaving the destination. None when the data is not exactly
// one symbolic-link or mount-point reparse buffer.
std::optional<std::string> reparse_link_target(std::string_view data);

// Receives a link's target from the engine: a few KiB at most, so a hostile
// "link" with gigabytes of data cannot fill memory. What is beyond is dropped
// and remembered rather than failed, which would stop the whole engine run.
class LinkTargetBuffer final : public Sink {
 public:
  static constexpr std::size_t kMaxTarget = 4095;
  std::expected<void, std::string> write(const void* data, std::size_t size) override;
  std::expected<std::uint64_t, std::string> seek(std::int64_t offset, SeekFrom from) override;
  std::expected<void, std::string> set_size(std::uint64_t size) override;
  // What was written, or the target it names when that is reparse data.
  std::string text() const { return reparse_link_target(text_).value_or(text_); }
  bool too_long() const { return too_long_; }

 private:
  std::string text_;
  bool too_long_ = false;
};
