// Editing the open archive in place: the edit job with the progress window,
// its password, and the listing read again once the archive has changed.
#include <mutex>
#include <thread>

#include "app/app.h"

#include "engine/error_text.h"
#include "engine/edit_job.h"
#include "i18n/messages.h"

void App::start_edit(EditRequest request) {
  if (!archive || running) return;
  // An archive opened from inside another is a private copy: changing it
  // would change nothing the user keeps.
  if (archives.inside()) return;
  if (archive->any_encrypted && !archive->password) {
    pending_edit = std::move(request);
    ask_for_edit_password();
    return;
  }
  EditOptions options;
  options.password = archive->password;
  // The request names items as the browser shows them.
  if (!archive->stored_names.empty()) options.name_encoding = archive->name_encoding;
  options.threads = settings.threads != 0 ? settings.threads : std::max(1u, std::thread::hardware_concurrency());
  // The listing on screen stays; the engine's handle on the old file goes, so
  // the new file can take its place. The listing is read again afterwards.
  options.release_old = [shared = archive->shared] {
    std::lock_guard lock(shared->lock);
    shared->archive = OpenedArchive{};
  };
  pending_edit = request;
  RunningJob& job = begin_job(job_kind::Edit{}, Clock::now());
  start_edit_job(channel, archive->path, std::move(request), std::move(options), job.control, job.phase);
}

// The edit waiting in pending_edit runs once the password is entered.
void App::ask_for_edit_password() {
  ask_password(
      archive->path, archive->password_wrong,
      [this](std::string password) {
        if (!archive || !pending_edit) return;
        archive->password = std::move(password);
        EditRequest request = std::move(*pending_edit);
        pending_edit.reset();
        start_edit(std::move(request));
      },
      [this] { pending_edit.reset(); });
}

void App::handle_edited(job_event::Edited& event) {
  const EditOutcome& outcome = event.outcome;
  const bool password_refused =
      outcome.failure == EditFailure::NeedPassword || outcome.failure == EditFailure::WrongPassword;
  if (password_refused && archive && pending_edit && archive->path == event.archive) {
    archive->password.reset();
    archive->password_wrong = outcome.failure == EditFailure::WrongPassword;
    ask_for_edit_password();
    return;
  }
  pending_edit.reset();
  const bool released = archive && !archive->shared->archive.handle;
  if (outcome.cancelled || outcome.failure) {
    if (outcome.failure) {
      show_error(std::string(tr(settings.lang, "edit_failed")) + "\n" +
                 (outcome.error ? describe(*outcome.error, settings.lang) : std::string()));
    }
    // The handle went for a replacement that then failed: the old archive
    // is still there, so the jobs get a handle on it again.
    if (released) start_open_job(event.archive, OpenFollowUp::Browse, archive->password);
    return;
  }
  if (!outcome.warnings.empty()) {
    ResultSummary summary;
    summary.state = ResultState::Problems;
    summary.lines.push_back(std::string(tr(settings.lang, "edit_done")));
    summary.warnings = outcome.warnings;
    show_result(std::move(summary));
  }
  // The listing on screen is the old archive's: read the new one.
  const std::optional<std::string> password = archive ? archive->password : std::nullopt;
  start_open_job(event.archive, OpenFollowUp::Browse, password);
}
