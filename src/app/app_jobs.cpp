// Starting jobs, and what the progress window does to the running one.
#include "app/app.h"
#include "app/preferences/cores_setting.h"
#include "engine/jobs.h"
#include "i18n/messages.h"
#include "platform/path_text.h"

void App::start_open_job(const std::filesystem::path& path, OpenFollowUp follow_up,
                         std::optional<std::string> password) {
  RunningJob& job = begin_job(job_kind::Open{follow_up}, Clock::now());
  ::start_open_job(channel, path, std::move(password), job.control);
}

void App::start_test() {
  if (!archive) return;
  if (archive->any_encrypted && !archive->password) {
    ask_password(archive->path, archive->password_wrong, [this](std::string password) {
      if (!archive) return;
      archive->password = std::move(password);
      start_test();
    });
    return;
  }
  RunningJob& job = begin_job(job_kind::Test{}, Clock::now());
  start_test_job(channel, archive->shared, archive->password, job.control,
                 cores_to_use(settings.threads, logical_processors));
}

ExtractFlow::Hooks App::extract_hooks() {
  ExtractFlow::Hooks hooks;
  hooks.pick_folder = [this]() -> std::optional<std::string> {
    if (!pickers()) return std::nullopt;
    const auto picked = pickers()->pick_folder(std::string(tr(settings.lang, "extract_to")));
    if (!picked) return std::nullopt;
    return platform::path_to_utf8(*picked);
  };
  hooks.open_folder_after = [this] { return settings.open_folder_after; };
  hooks.remember_open_folder_after = [this](bool open) { preferences.set_open_folder_after(open); };
  hooks.start = [this](ExtractOptions request, JobKind kind) { start_extract(std::move(request), std::move(kind)); };
  hooks.open = [this](std::filesystem::path path, OpenFollowUp follow_up) {
    start_open_job(path, follow_up, std::nullopt);
  };
  hooks.stage = [this](std::filesystem::path tarball, std::filesystem::path beside) {
    RunningJob& job = begin_job(job_kind::Extract{}, Clock::now());
    start_stage_job(channel, std::move(tarball), std::move(beside), job.control);
  };
  hooks.place = [this](std::shared_ptr<StagedTarball> staged, ExtractOptions request) {
    request.ask_overwrite = false;
    RunningJob& job = begin_job(job_kind::Extract{}, Clock::now());
    start_place_staged_job(channel, std::move(staged), std::move(request), job.control);
  };
  hooks.remember = [this](const std::filesystem::path& path) {
    push_history(settings, platform::path_to_utf8(path));
    preferences.save();
  };
  return hooks;
}

void App::start_extract(ExtractOptions request, JobKind kind) {
  if (!archive) return;
  request.ask_overwrite = false;
  request.workers = cores_to_use(settings.threads, logical_processors);
  RunningJob& job = begin_job(std::move(kind), Clock::now());
  start_extract_job(channel, archive->shared, std::move(request), job.control);
}

void App::update_progress(Clock::time_point now) {
  if (!running || running->paused()) return;
  const JobControl& control = *running->control;
  running->samples.add(now, control.completed.load());
  running->speed = running->samples.bytes_per_second();
  running->fraction = progress_fraction(control.completed.load(), control.total.load());
}

void App::schedule_estimate(Clock::time_point now) {
  // The spinner turns while an estimate runs.
  if (compress.estimating && screen == Screen::Compress && services_.host) {
    services_.host->redraw_after(std::chrono::milliseconds(50));
  }
  if (!compress.last_change) return;
  constexpr auto kSettle = std::chrono::milliseconds(450);
  if (const auto waited = now - *compress.last_change; waited <= kSettle) {
    // One wake-up when the changes have settled, not one every few frames.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(kSettle - waited);
    if (services_.host) services_.host->redraw_after(left + std::chrono::milliseconds(1));
    return;
  }
  compress.last_change.reset();
  if (compress.inputs().empty()) {
    compress.estimate.reset();
    compress.estimating = false;
    drop_estimate(now);  // one still on its way is out of date
    return;
  }
  ++compress.estimate_request;
  compress.estimating = true;
  launch_estimate(now);
}
