#include "engine/job_channel.h"

void JobChannel::send(JobEvent event) {
  // The wake-up runs under the lock, so none is still running once close() returns.
  std::lock_guard lock(lock_);
  if (closed_) return;
  queue_.push_back(std::move(event));
  if (wake_) wake_();
}

std::optional<JobEvent> JobChannel::try_receive() {
  std::lock_guard lock(lock_);
  if (queue_.empty()) return std::nullopt;
  JobEvent event = std::move(queue_.front());
  queue_.pop_front();
  return event;
}

std::vector<JobEvent> JobChannel::drain() {
  std::lock_guard lock(lock_);
  std::vector<JobEvent> events;
  events.reserve(queue_.size());
  for (auto& event : queue_) events.push_back(std::move(event));
  queue_.clear();
  return events;
}

void JobChannel::close() {
  std::lock_guard lock(lock_);
  closed_ = true;
  wake_ = nullptr;
  queue_.clear();
}
