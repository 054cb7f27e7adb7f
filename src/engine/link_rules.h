#pragma once
// When a symbolic link from an archive may be created: its target, read from
// the link's own folder, must stay inside the destination.
#include <cstddef>
#include <cstdint>
#include <expected>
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

// Receives a link's target from the engine: a few KiB at most, so a hostile
// "link" with gigabytes of data cannot fill memory. What is beyond is dropped
// and remembered rather than failed, which would stop the whole engine run.
class LinkTargetBuffer final : public Sink {
 public:
  static constexpr std::size_t kMaxTarget = 4095;
  std::expected<void, std::string> write(const void* data, std::size_t size) override;
  std::expected<std::uint64_t, std::string> seek(std::int64_t offset, SeekFrom from) override;
  std::expected<void, std::string> set_size(std::uint64_t size) override;
  const std::string& text() const { return text_; }
  bool too_long() const { return too_long_; }

 private:
  std::string text_;
  bool too_long_ = false;
};
