// Starting jobs, and what the progress window does to the running one.
#include "app/app.h"
#include "engine/jobs.h"

void App::start_open_job(const std::filesystem::path& path, OpenFollowUp follow_up,
                         std::optional<std::string> password) {
  running.emplace("opening", Clock::now());
  ::start_open_job(channel, path, std::move(password), follow_up, running->control);
}

void App::start_test() {
  if (!archive) return;
  if (archive->any_encrypted && !archive->password) {
    password_prompt =
        PasswordPrompt{archive->path, {}, archive->password_wrong, PasswordPurpose::Test, OpenFollowUp::Browse};
    return;
  }
  running.emplace("testing", Clock::now());
  start_test_job(channel, archive->shared, archive->password, running->control);
}

void App::start_extract(ExtractOptions request) {
  if (!archive) return;
  request.ask_overwrite = false;
  running.emplace("extracting", Clock::now());
  start_extract_job(channel, archive->shared, std::move(request), running->control);
}

void App::update_progress(Clock::time_point now) {
  if (!running || running->paused()) return;
  const JobControl& control = *running->control;
  running->samples.add(now, control.completed.load());
  running->speed = running->samples.bytes_per_second();
  running->fraction = progress_fraction(control.completed.load(), control.total.load());
}

void App::toggle_pause(Clock::time_point now) {
  if (!running) return;
  if (running->paused_since) {
    running->paused_total += now - *running->paused_since;
    running->paused_since.reset();
    running->samples.clear();
    running->control->resume();
  } else {
    running->paused_since = now;
    running->control->request_pause();
  }
}

void App::cancel_job(Clock::time_point now) {
  if (!running) return;
  if (running->paused_since) {
    running->paused_total += now - *running->paused_since;
    running->paused_since.reset();
  }
  running->control->request_cancel();
}

void App::schedule_estimate(Clock::time_point now) {
  // The spinner turns while an estimate runs.
  if (compress.estimating && screen == Screen::Compress && services_.host) {
    services_.host->redraw_after(std::chrono::milliseconds(50));
  }
  if (!compress.last_change) return;
  if (now - *compress.last_change <= std::chrono::milliseconds(450)) {
    if (services_.host) services_.host->redraw_after(std::chrono::milliseconds(100));
    return;
  }
  compress.last_change.reset();
  if (compress.inputs().empty()) {
    compress.estimate.reset();
    compress.estimating = false;  // an estimate still on its way is out of date
    return;
  }
  ++compress.estimate_request;
  compress.estimating = true;
  launch_estimate();
}
