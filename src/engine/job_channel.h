#pragma once
// The job channel: workers send their one JobEvent, the interface drains the
// queue once per frame without waiting. A send also calls the wake-up given
// at creation (the window passes one that posts an empty event), so the event
// is handled without waiting for input.
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/job_event.h"

class JobChannel {
 public:
  explicit JobChannel(std::function<void()> wake = {}) : wake_(std::move(wake)) {}

  // Sending to a closed channel drops the event.
  void send(JobEvent event);
  std::optional<JobEvent> try_receive();
  std::vector<JobEvent> drain();
  // Stops delivery and the wake-up calls (before the window goes away).
  void close();

 private:
  std::mutex lock_;
  std::deque<JobEvent> queue_;
  std::function<void()> wake_;
  bool closed_ = false;
};
