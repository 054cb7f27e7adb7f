#pragma once
// What another thread hands the interface's thread: kept until the frame
// takes it, the frame loop woken for it.
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

template <class T>
class ThreadInbox {
 public:
  // `wake` makes the frame loop run again; safe from any thread.
  explicit ThreadInbox(std::function<void()> wake = {}) : wake_(std::move(wake)) {}

  // From any thread.
  void put(T value) {
    {
      std::lock_guard lock(lock_);
      values_.push_back(std::move(value));
    }
    if (wake_) wake_();
  }

  // What was put since the last call, in order.
  std::vector<T> take() {
    std::lock_guard lock(lock_);
    return std::exchange(values_, {});
  }

 private:
  std::function<void()> wake_;
  std::mutex lock_;
  std::vector<T> values_;
};
