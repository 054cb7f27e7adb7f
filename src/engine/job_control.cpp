#include "engine/job_control.h"

#include <chrono>

void JobControl::request_pause() {
  std::lock_guard lock(wait_lock_);
  pause.store(true);
}

void JobControl::resume() {
  {
    std::lock_guard lock(wait_lock_);
    pause.store(false);
  }
  wake_.notify_all();
}

void JobControl::request_cancel() {
  {
    std::lock_guard lock(wait_lock_);
    cancel.store(true);
    pause.store(false);
  }
  wake_.notify_all();
}

void JobControl::wait_while_paused() const {
  using namespace std::chrono_literals;
  // Asked on every write of every worker: the lock only when there is a
  // pause to wait out.
  if (!pause.load() || cancel.load()) return;
  std::unique_lock lock(wait_lock_);
  // Woken by resume or cancel; the timeout only guards a flag set directly.
  while (pause.load() && !cancel.load()) wake_.wait_for(lock, 250ms);
}

sevenzip::HRESULT wait_while_paused(const JobControl& job) {
  job.wait_while_paused();
  return job.cancel.load() ? sevenzip::E_ABORT : sevenzip::S_OK;
}
