#pragma once
// Screenshot mode: let the window draw for a while, capture it once, write a
// PNG and close.
#include <cstdint>
#include <filesystem>
#include <optional>

#include "hosts/window_host.h"

class ScreenshotState {
 public:
  static constexpr std::uint64_t kCaptureFrame = 120;
  static constexpr std::uint64_t kRetryFrames = 240;

  explicit ScreenshotState(std::filesystem::path target) : target_(std::move(target)) {}

  // Counts a frame; true when a capture should be requested now (at the
  // 120th frame, and again every 240 frames while no image has come).
  bool count_frame();

  // The captured image arrives here.
  void deliver(CapturedImage image) { slot_ = std::move(image); }

  // Writes the captured image once (every alpha set to 255). True when the
  // work is over and the window should close; a write failure is printed as
  // "screenshot: <reason>" on standard error.
  bool write_if_ready();

  const std::filesystem::path& target() const { return target_; }
  std::uint64_t frames() const { return frames_; }

 private:
  std::filesystem::path target_;
  std::uint64_t frames_ = 0;
  std::optional<std::uint64_t> requested_at_;
  std::optional<CapturedImage> slot_;
  bool written_ = false;
};
