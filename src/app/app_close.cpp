// Closing the window while a job runs: asked first, and a stopped job ends
// (removing what it had half written) before the window goes.
#include "app/app.h"
#include "app/windows/close_question_window.h"

bool App::may_close() {
  if (!running) return true;
  if (!modals.find<CloseQuestionWindow>()) {
    modals.open<CloseQuestionWindow>([this](Clock::time_point now) { stop_job_and_close(now); });
  }
  return false;
}

void App::request_close() {
  if (may_close() && services_.host) services_.host->close();
}

void App::stop_job_and_close(Clock::time_point now) {
  if (!running) {
    if (services_.host) services_.host->close();
    return;
  }
  close_when_job_ends = true;
  running->cancel(now);
}
