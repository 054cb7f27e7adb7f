// Answers of the extract options, result and error windows that are not a
// step of the extraction itself.
#include "app/app.h"
#include "base/text.h"
#include "i18n/messages.h"
#include "platform/path_text.h"

bool App::extract_form_ready() const {
  if (!extract_form) return false;
  const bool has_destination = !base::trim(extract_form->destination).empty();
  const bool needs_password = archive && archive->any_encrypted;
  return has_destination && (!needs_password || !extract_form->password.empty());
}

void App::browse_extract_destination() {
  if (!extract_form || !pickers()) return;
  if (auto folder = pickers()->pick_folder(std::string(tr(settings.lang, "extract_to")))) {
    if (extract_form) extract_form->destination = platform::path_to_utf8(*folder);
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
  if (archive && archive->properties) kinds.push_back(WindowKind::Properties);
  if (pending_delete) kinds.push_back(WindowKind::ConfirmDelete);
  if (name_entry) kinds.push_back(WindowKind::NameEntry);
  if (changed_copy) kinds.push_back(WindowKind::PutBack);
  if (about_open) kinds.push_back(WindowKind::About);
  if (settings_open) kinds.push_back(WindowKind::Settings);
  if (compress_exists) kinds.push_back(WindowKind::CompressExists);
  if (close_question) kinds.push_back(WindowKind::CloseQuestion);
  return kinds;
}

bool App::busy() const { return !open_windows().empty(); }

void App::press_enter(Clock::time_point now) {
  const auto windows = open_windows();
  // Nothing to confirm while a job runs.
  if (windows.empty() || windows.back() == WindowKind::Progress) return;
  answer(windows.back(), WindowAnswer{WindowChoice::Ok}, now);
}

void App::press_escape(Clock::time_point now) {
  const auto windows = open_windows();
  if (!windows.empty()) answer(windows.back(), WindowAnswer{WindowChoice::Cancel}, now);
}

void App::answer(WindowKind window, WindowAnswer answer, Clock::time_point now) {
  const WindowChoice choice = answer.choice;
  const bool cancel = choice == WindowChoice::Cancel;
  switch (window) {
    case WindowKind::Progress:
      if (cancel) cancel_job(now);
      if (choice == WindowChoice::PauseOrResume) toggle_pause(now);
      break;
    case WindowKind::ExtractOptions:
      if (cancel) cancel_extract_form();
      if (choice == WindowChoice::Browse) browse_extract_destination();
      if (choice == WindowChoice::Ok && extract_form_ready()) confirm_extract_form();
      break;
    case WindowKind::Warning:
      // Too little room: the default is the safe answer, Cancel.
      if (cancel || (choice == WindowChoice::Ok && pending_warning && pending_warning->space)) {
        warning_cancel();
      // Leaving flagged items out is the default only when there are some.
      } else if (choice == WindowChoice::ExtractSafe ||
                 (choice == WindowChoice::Ok && pending_warning && !pending_warning->flagged.empty())) {
        warning_extract_safe();
      } else if (choice == WindowChoice::Ok || choice == WindowChoice::ExtractAnyway) {
        warning_extract_anyway();
      }
      break;
    case WindowKind::Overwrite:
      if (cancel) overwrite_cancel();
      if (choice == WindowChoice::Ok) answer_overwrite(Overwrite::Replace);
      if (choice == WindowChoice::Skip) answer_overwrite(Overwrite::Skip);
      if (choice == WindowChoice::Rename) answer_overwrite(Overwrite::Rename);
      break;
    case WindowKind::Password:
      if (cancel) cancel_password();
      if (choice == WindowChoice::Ok) confirm_password();
      break;
    case WindowKind::Result:
      if (cancel || choice == WindowChoice::Ok) close_result();
      if (choice == WindowChoice::CopyDigest) copy_digest(answer.value);
      if (choice == WindowChoice::CopyAll) copy_all_digests();
      if (choice == WindowChoice::OpenFolder && result && result->folder) show_folder(*result->folder);
      break;
    case WindowKind::ErrorNotice:
      if (cancel || choice == WindowChoice::Ok) close_error_notice();
      break;
    case WindowKind::ConfirmDelete:
      if (cancel) cancel_delete();
      if (choice == WindowChoice::Ok) confirm_delete();
      break;
    case WindowKind::PutBack:
      if (cancel) keep_changed_copy_out();
      if (choice == WindowChoice::Ok) put_back_changed_copy();
      break;
    case WindowKind::NameEntry:
      if (cancel) cancel_name_entry();
      if (choice == WindowChoice::Ok) confirm_name_entry();
      break;
    case WindowKind::Properties:
      if ((cancel || choice == WindowChoice::Ok) && archive) archive->properties.reset();
      break;
    case WindowKind::About:
      if (cancel || choice == WindowChoice::Ok) about_open = false;
      break;
    case WindowKind::Settings:
      answer_settings(answer);
      break;
    case WindowKind::CompressExists:
      if (cancel) answer_compress_exists(ExistingAnswer::Cancel);
      if (choice == WindowChoice::Ok) answer_compress_exists(ExistingAnswer::KeepBoth);
      if (choice == WindowChoice::ReplaceExisting) answer_compress_exists(ExistingAnswer::Replace);
      if (choice == WindowChoice::AddToExisting) answer_compress_exists(ExistingAnswer::AddTo);
      break;
    case WindowKind::CloseQuestion:
      // Keeping the job is the default and what Escape does.
      if (cancel || choice == WindowChoice::Ok) close_question = false;
      if (choice == WindowChoice::StopAndClose) stop_job_and_close(now);
      break;
  }
}

void App::answer_settings(WindowAnswer answer) {
  switch (answer.choice) {
    case WindowChoice::Ok:
    case WindowChoice::Cancel: settings_open = false; break;
    case WindowChoice::SetDark: set_dark(answer.value != 0); break;
    case WindowChoice::SetLanguage:
      if (answer.value <= static_cast<std::size_t>(Lang::Es)) set_language(static_cast<Lang>(answer.value));
      break;
    case WindowChoice::ToggleContextMenu: set_context_menu(!context_menu_installed); break;
    case WindowChoice::SetThreads: set_default_threads(static_cast<std::uint32_t>(answer.value)); break;
    case WindowChoice::SetVerify: set_default_verify(answer.value != 0); break;
    case WindowChoice::SetOpenFolderAfter: set_open_folder_after(answer.value != 0); break;
    case WindowChoice::ClearHistory: clear_history(); break;
    default: break;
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
      request_close();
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
