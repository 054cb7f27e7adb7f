#pragma once
// Speed and fraction shown while a job runs, from samples of its byte counter.
#include <chrono>
#include <cstdint>
#include <deque>

// Bytes done over the last three seconds or so.
class SpeedSamples {
 public:
  using Clock = std::chrono::steady_clock;

  // Adds (now, completed) and forgets samples older than 3 s, keeping at least two.
  void add(Clock::time_point now, std::uint64_t completed);
  void clear() { samples_.clear(); }
  std::size_t size() const { return samples_.size(); }

  // Bytes per second between the oldest and the newest sample; 0 with fewer
  // than two samples, no time between them, or a counter that went down.
  double bytes_per_second() const;

 private:
  struct Sample {
    Clock::time_point at;
    std::uint64_t completed;
  };
  std::deque<Sample> samples_;
};

// completed / total, at most 1; 0 while the total is unknown.
double progress_fraction(std::uint64_t completed, std::uint64_t total);
