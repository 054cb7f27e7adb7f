// What the edit flow needs from App: the job runner, the listing read again,
// the files chooser, the result window.
#include <algorithm>
#include <thread>

#include "app/app.h"
#include "engine/edit_job.h"
#include "i18n/messages.h"

EditFlow::Hooks App::edit_hooks() {
  EditFlow::Hooks hooks;
  hooks.job_running = [this] { return running.has_value(); };
  hooks.run = [this](const std::filesystem::path& path, EditRequest request, EditOptions options) {
    RunningJob& job = begin_job(job_kind::Edit{}, Clock::now());
    start_edit_job(channel, path, std::move(request), std::move(options), job.control, job.phase);
  };
  hooks.read_again = [this](const std::filesystem::path& path, std::optional<std::string> password) {
    start_open_job(path, OpenFollowUp::Browse, std::move(password));
  };
  hooks.pick_files = [this]() -> std::vector<std::filesystem::path> {
    if (!pickers()) return {};
    return pickers()->pick_files(std::string(tr(settings.lang, "add_files")), {});
  };
  hooks.pick_folders = [this]() -> std::vector<std::filesystem::path> {
    if (!pickers()) return {};
    return pickers()->pick_folders(std::string(tr(settings.lang, "add_folder")));
  };
  hooks.show_result = [this](ResultSummary summary) { show_result(std::move(summary)); };
  hooks.lang = [this] { return settings.lang; };
  hooks.threads = [this] {
    return settings.threads != 0 ? settings.threads : std::max(1u, std::thread::hardware_concurrency());
  };
  return hooks;
}
