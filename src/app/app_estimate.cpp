// The size estimate of the compress form, a job of the background slot.
#include "app/app.h"
#include "engine/compress_job.h"

void App::launch_estimate(Clock::time_point now) {
  const RunningJob& job = begin_job(job_kind::Estimate{compress.estimate_request}, now);
  start_estimate_job(channel, compress.inputs(), compress.estimate_options(), compress.estimate_request, job.control);
}

void App::drop_estimate(Clock::time_point now) {
  if (!background || !std::holds_alternative<job_kind::Estimate>(background->kind)) return;
  background->cancel(now);
  end_job(JobSlot::Background);
}
