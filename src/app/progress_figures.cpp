#include "app/progress_figures.h"

#include <algorithm>

void SpeedSamples::add(Clock::time_point now, std::uint64_t completed) {
  samples_.push_back({now, completed});
  while (samples_.size() >= 3 && now - samples_.front().at > std::chrono::seconds(3)) {
    samples_.pop_front();
  }
}

double SpeedSamples::bytes_per_second() const {
  if (samples_.size() < 2) return 0.0;
  const Sample& oldest = samples_.front();
  const Sample& newest = samples_.back();
  const double seconds = std::chrono::duration<double>(newest.at - oldest.at).count();
  if (seconds <= 0.0 || newest.completed < oldest.completed) return 0.0;
  return static_cast<double>(newest.completed - oldest.completed) / seconds;
}

double progress_fraction(std::uint64_t completed, std::uint64_t total) {
  if (total == 0) return 0.0;
  return std::min(1.0, static_cast<double>(completed) / static_cast<double>(total));
}
