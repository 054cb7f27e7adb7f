// The windows over the screens: opening the common ones, what the settings
// window's controls change, the shortcuts, and the frames a new window needs.
#include "app/app.h"
#include "app/windows/error_notice.h"
#include "app/windows/password_prompt.h"
#include "app/windows/progress_window.h"
#include "app/windows/settings_window.h"

void App::show_error(std::string text) { modals.open<ErrorNotice>(std::move(text)); }

void App::show_result(ResultSummary summary) {
  modals.open<ResultWindow>(std::move(summary), ResultWindow::Actions{services_.set_clipboard, services_.open_folder});
}

void App::ask_password(const std::filesystem::path& archive_path, bool wrong, std::function<void(std::string)> use,
                       std::function<void()> cancelled) {
  modals.open<PasswordPrompt>(archive_path, wrong, std::move(use), std::move(cancelled));
}

RunningJob& App::begin_job(JobKind kind, Clock::time_point now) {
  if (slot_of(kind) == JobSlot::Background) {
    if (background) background->cancel(now);
    background.emplace(std::move(kind), now);
    return *background;
  }
  modals.close_all<ProgressWindow>();
  running.emplace(std::move(kind), now);
  modals.open<ProgressWindow>(running);
  return *running;
}

std::optional<JobKind> App::end_job(JobSlot slot) {
  std::optional<RunningJob>& job = slot == JobSlot::Background ? background : running;
  std::optional<JobKind> kind;
  if (job) kind = std::move(job->kind);
  job.reset();
  if (slot == JobSlot::Foreground) modals.close_all<ProgressWindow>();
  return kind;
}

// No clicks reach the screens while a job runs or a window is open.
bool App::busy() const { return running.has_value() || !modals.empty(); }

void App::use_shortcut(Shortcut shortcut) {
  if (busy()) return;
  switch (shortcut) {
    case Shortcut::Open: choose_archive(false); break;
    case Shortcut::Compress: choose_files_to_compress(); break;
    case Shortcut::CloseArchive:
      if (archive) close_archive();
      break;
    case Shortcut::Quit:
      request_close();
      break;
    case Shortcut::About: open_about_window(); break;
  }
}

void App::settle_windows() {
  // A window takes a few frames to reach its size; without input the loop
  // would sleep on a half-drawn one.
  constexpr int kSettleFrames = 4;
  std::vector<std::string_view> windows = modals.names();
  if (windows != drawn_windows_ || events_handled_) settle_frames_ = kSettleFrames;
  drawn_windows_ = std::move(windows);
  events_handled_ = false;
  if (settle_frames_ > 0) {
    --settle_frames_;
    if (services_.host) services_.host->redraw_after(std::chrono::milliseconds(0));
  }
}
