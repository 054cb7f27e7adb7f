// Answers of the extract options, result and error windows that are not a
// step of the extraction itself.
#include "app/app.h"
#include "base/text.h"
#include "i18n/messages.h"

bool App::extract_form_ready() const {
  if (!extract_form) return false;
  const bool has_destination = !base::trim(extract_form->destination).empty();
  const bool needs_password = archive && archive->any_encrypted;
  return has_destination && (!needs_password || !extract_form->password.empty());
}

void App::browse_extract_destination() {
  if (!extract_form || !pickers()) return;
  if (auto folder = pickers()->pick_folder(std::string(tr(settings.lang, "extract_to")))) {
    if (extract_form) extract_form->destination = folder->string();
  }
}

void App::copy_digest(std::size_t row) {
  if (!result || row >= result->digests.size() || !services_.set_clipboard) return;
  const ResultSummary::Digest& digest = result->digests[row];
  services_.set_clipboard(digest.sha256 + "  " + digest.file_name);
}

void App::close_result() { result.reset(); }

void App::close_error_notice() { error_notice.reset(); }

std::vector<WindowKind> App::open_windows() const {
  std::vector<WindowKind> kinds;
  if (running) kinds.push_back(WindowKind::Progress);
  if (extract_form) kinds.push_back(WindowKind::ExtractOptions);
  if (pending_warning) kinds.push_back(WindowKind::Warning);
  if (pending_overwrite) kinds.push_back(WindowKind::Overwrite);
  if (password_prompt) kinds.push_back(WindowKind::Password);
  if (result) kinds.push_back(WindowKind::Result);
  if (error_notice) kinds.push_back(WindowKind::ErrorNotice);
  if (about_open) kinds.push_back(WindowKind::About);
  if (settings_open) kinds.push_back(WindowKind::Settings);
  return kinds;
}

bool App::busy() const { return !open_windows().empty(); }

void App::press_enter() {
  const auto windows = open_windows();
  if (windows.empty()) return;
  switch (windows.back()) {
    case WindowKind::Progress: break;  // nothing to confirm while a job runs
    case WindowKind::ExtractOptions:
      if (extract_form_ready()) confirm_extract_form();
      break;
    case WindowKind::Warning: warning_extract_safe(); break;
    case WindowKind::Overwrite: answer_overwrite(Overwrite::Replace); break;
    case WindowKind::Password: confirm_password(); break;
    case WindowKind::Result: close_result(); break;
    case WindowKind::ErrorNotice: close_error_notice(); break;
    case WindowKind::About: about_open = false; break;
    case WindowKind::Settings: settings_open = false; break;
  }
}

void App::press_escape(Clock::time_point now) {
  const auto windows = open_windows();
  if (windows.empty()) return;
  switch (windows.back()) {
    case WindowKind::Progress: cancel_job(now); break;
    case WindowKind::ExtractOptions: cancel_extract_form(); break;
    case WindowKind::Warning: warning_cancel(); break;
    case WindowKind::Overwrite: overwrite_cancel(); break;
    case WindowKind::Password: cancel_password(); break;
    case WindowKind::Result: close_result(); break;
    case WindowKind::ErrorNotice: close_error_notice(); break;
    case WindowKind::About: about_open = false; break;
    case WindowKind::Settings: settings_open = false; break;
  }
}

void App::use_shortcut(Shortcut shortcut) {
  if (busy()) return;
  switch (shortcut) {
    case Shortcut::Open: choose_archive(false); break;
    case Shortcut::Compress: choose_files_to_compress(); break;
    case Shortcut::CloseArchive:
      if (archive) close_archive();
      break;
    case Shortcut::Quit:
      if (services_.host) services_.host->close();
      break;
    case Shortcut::About: open_about_window(); break;
  }
}

void App::settle_windows() {
  // A window takes a few frames to reach its size; without input the loop
  // would sleep on a half-drawn one.
  constexpr int kSettleFrames = 4;
  std::vector<WindowKind> windows = open_windows();
  if (windows != drawn_windows_ || events_handled_) settle_frames_ = kSettleFrames;
  drawn_windows_ = std::move(windows);
  events_handled_ = false;
  if (settle_frames_ > 0) {
    --settle_frames_;
    if (services_.host) services_.host->redraw_after(std::chrono::milliseconds(0));
  }
}

void App::copy_all_digests() {
  if (!result || result->digests.empty() || !services_.set_clipboard) return;
  std::string lines;
  for (const ResultSummary::Digest& digest : result->digests) lines += digest.sha256 + "  " + digest.file_name + "\n";
  services_.set_clipboard(lines);
}
