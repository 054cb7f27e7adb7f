#include "hosts/main_window.h"

#include <algorithm>
#include <utility>

void MainWindow::Waker::wake() {
  std::lock_guard guard(lock);
  if (post) post();
}

void MainWindow::start_waking(std::function<void()> post) {
  std::lock_guard guard(waker_->lock);
  waker_->post = std::move(post);
}

void MainWindow::stop_waking() {
  std::lock_guard guard(waker_->lock);
  waker_->post = nullptr;
}

void MainWindow::deliver_capture(CapturedImage image) {
  auto done = std::exchange(capture_done_, nullptr);
  if (done) done(std::move(image));
}

void MainWindow::run(FrameClient& client) {
  int settle_frames = 2;
  poll_events();
  while (!closing(client)) {
    draw_frame(client);
    if (closing(client)) break;
    wait_for_work(settle_frames);
  }
}

// The client may hold the window open to ask first (a job is running).
bool MainWindow::closing(FrameClient& client) {
  if (std::exchange(close_requested_, false) && client.may_close()) closed_ = true;
  return closed_;
}

// Sleeps until input, a worker's wake-up or a requested redraw time. A few
// frames follow each input so that hover and layout settle.
void MainWindow::wait_for_work(int& settle_frames) {
  const auto now = Clock::now();
  if (redraw_at_ && *redraw_at_ <= now) {
    redraw_at_.reset();
    poll_events();
  } else if (settle_frames > 0) {
    --settle_frames;
    poll_events();
  } else {
    std::optional<Clock::duration> timeout;
    if (redraw_at_) timeout = std::max(*redraw_at_ - now, Clock::duration::zero());
    wait_events(timeout);
    if (!redraw_at_ || Clock::now() < *redraw_at_) settle_frames = 2;  // woken early: input or a worker
  }
  if (input_seen_) settle_frames = std::max(settle_frames, 2);
  input_seen_ = false;
  if (redraw_at_ && *redraw_at_ <= Clock::now()) redraw_at_.reset();
}

void MainWindow::redraw_after(std::chrono::milliseconds delay) {
  const auto at = Clock::now() + delay;
  if (!redraw_at_ || at < *redraw_at_) redraw_at_ = at;
}

std::function<void()> MainWindow::redraw_waker() {
  return [waker = waker_] { waker->wake(); };
}

std::vector<std::filesystem::path> MainWindow::take_dropped_paths() { return std::exchange(dropped_, {}); }

void MainWindow::request_capture(std::function<void(CapturedImage)> done) { capture_done_ = std::move(done); }
