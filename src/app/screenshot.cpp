#include "app/screenshot.h"

#include <cstdio>

#include "app/png_file.h"

bool ScreenshotState::count_frame() {
  ++frames_;
  if (slot_ || written_) return false;
  if (!requested_at_) {
    if (frames_ < kCaptureFrame) return false;
    requested_at_ = frames_;
    return true;
  }
  if (frames_ - *requested_at_ >= kRetryFrames) {
    requested_at_ = frames_;
    return true;
  }
  return false;
}

bool ScreenshotState::write_if_ready() {
  if (written_) return true;
  if (!slot_) return false;
  for (std::size_t i = 3; i < slot_->rgba.size(); i += 4) slot_->rgba[i] = 255;
  if (auto written = write_png(target_, slot_->width, slot_->height, slot_->rgba); !written) {
    std::fprintf(stderr, "screenshot: %s\n", written.error().c_str());
  }
  written_ = true;
  slot_.reset();
  return true;
}
