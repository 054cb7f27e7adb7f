#pragma once
// What a running job shares with the interface: progress counters the worker
// and the engine callbacks write, and the pause and cancel flags only the
// interface writes. Progress never travels as messages.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "sevenzip/types.h"

class JobControl {
 public:
  std::string current_item() const {
    std::lock_guard lock(item_lock_);
    return current_item_;
  }
  void set_current_item(std::string item) {
    std::lock_guard lock(item_lock_);
    current_item_ = std::move(item);
  }

  // Interface side. Resume and cancel wake a worker waiting in a pause.
  void request_pause();
  void resume();
  void request_cancel();
  // Worker side: returns once the job is not paused or is cancelled.
  void wait_while_paused() const;

  std::atomic<std::uint64_t> total{0};
  std::atomic<std::uint64_t> completed{0};
  std::atomic<std::uint64_t> files_done{0};
  std::atomic<bool> cancel{false};
  std::atomic<bool> pause{false};

 private:
  mutable std::mutex item_lock_;
  std::string current_item_;
  mutable std::mutex wait_lock_;
  mutable std::condition_variable wake_;
};

// Holds the caller while the job is paused (on a condition, not by polling);
// E_ABORT once it is cancelled, S_OK otherwise.
sevenzip::HRESULT wait_while_paused(const JobControl& job);

// The same for an optional job: no job means nothing to wait for.
inline sevenzip::HRESULT wait_while_paused(const std::shared_ptr<JobControl>& job) {
  return job ? wait_while_paused(*job) : sevenzip::S_OK;
}

// The progress screen's phase: one message key, switched by the worker
// (the compress job goes from "compressing" to "verifying").
class JobPhase {
 public:
  explicit JobPhase(std::string key) : key_(std::move(key)) {}
  std::string key() const {
    std::lock_guard lock(lock_);
    return key_;
  }
  void set(std::string key) {
    std::lock_guard lock(lock_);
    key_ = std::move(key);
  }

 private:
  mutable std::mutex lock_;
  std::string key_;
};
