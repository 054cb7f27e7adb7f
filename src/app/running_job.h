#pragma once
// The interface's record of the job whose progress it shows.
#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "app/job_kind.h"
#include "app/progress_figures.h"
#include "engine/job_control.h"

struct RunningJob {
  using Clock = std::chrono::steady_clock;

  RunningJob(JobKind what, Clock::time_point now)
      : kind(std::move(what)),
        phase_key(first_phase(kind)),
        phase(std::make_shared<JobPhase>(phase_key)),
        control(std::make_shared<JobControl>()),
        started(now) {}

  JobKind kind;
  std::string phase_key;  // the phase the job started with
  std::shared_ptr<JobPhase> phase;
  std::shared_ptr<JobControl> control;
  Clock::time_point started;

  // Progress figures, refreshed every frame while the job is not paused.
  SpeedSamples samples;
  double fraction = 0.0;
  double speed = 0.0;  // bytes per second
  Clock::duration paused_total{};
  std::optional<Clock::time_point> paused_since;

  bool paused() const { return paused_since.has_value(); }

  void toggle_pause(Clock::time_point now) {
    if (paused_since) {
      paused_total += now - *paused_since;
      paused_since.reset();
      samples.clear();
      control->resume();
    } else {
      paused_since = now;
      control->request_pause();
    }
  }

  // A paused job resumes to see the cancel; the pause ends with it.
  void cancel(Clock::time_point now) {
    if (paused_since) {
      paused_total += now - *paused_since;
      paused_since.reset();
    }
    control->request_cancel();
  }

  // Time since the start, without the time spent paused; never negative.
  double elapsed_seconds(Clock::time_point now) const {
    auto paused_time = paused_total;
    if (paused_since) paused_time += now - *paused_since;
    const auto running = now - started - paused_time;
    return std::max(0.0, std::chrono::duration<double>(running).count());
  }
};
