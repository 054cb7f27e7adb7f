// Closing the window while a job runs: asked first, and a stopped job ends
// (removing what it had half written) before the window goes.
#include "app/app.h"

bool App::may_close() {
  if (!running) return true;
  close_question = true;
  return false;
}

void App::request_close() {
  if (may_close() && services_.host) services_.host->close();
}

void App::stop_job_and_close(Clock::time_point now) {
  close_question = false;
  if (!running) {
    if (services_.host) services_.host->close();
    return;
  }
  close_when_job_ends = true;
  cancel_job(now);
}
