/*
 * Keeps one slot per worker for its total and one for its bytes done, and on every report writes
 * the sum over all slots into the job's counter. The slots are atomics, so workers report without
 * a lock, each under its own number.
 */
#pragma once
// One progress for the workers of one run: each reports its own total and
// bytes done, and the job shows their sums.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/job_control.h"

class RunProgress {
 public:
  RunProgress(std::shared_ptr<JobControl> job, std::size_t workers)
      : job_(std::move(job)),
        workers_(workers),
        totals_(std::make_unique<std::atomic<std::uint64_t>[]>(workers)),
        completed_(std::make_unique<std::atomic<std::uint64_t>[]>(workers)) {}

  void set_total(std::size_t worker, std::uint64_t value) { job_->total.store(store(totals_.get(), worker, value)); }
  void set_completed(std::size_t worker, std::uint64_t value) {
    job_->completed.store(store(completed_.get(), worker, value));
  }

 private:
  std::uint64_t store(std::atomic<std::uint64_t>* slots, std::size_t worker, std::uint64_t value) {
    // A number beyond the slots changes nothing, but the sum is still returned. With slots 10 and
    // 20, worker 1 reporting 25 gives 35.
    if (worker < workers_) slots[worker].store(value);
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < workers_; ++i) sum += slots[i].load();
    return sum;
  }

  std::shared_ptr<JobControl> job_;
  std::size_t workers_;
  std::unique_ptr<std::atomic<std::uint64_t>[]> totals_;
  std::unique_ptr<std::atomic<std::uint64_t>[]> completed_;
};
