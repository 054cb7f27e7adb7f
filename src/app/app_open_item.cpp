// Opening one item of the archive: taken out to a private folder, then
// handed to the desktop's default application, or shown in the browser when
// it is an archive itself.
#include <algorithm>
#include <system_error>

#include "app/app.h"
#include "app/result_lines.h"
#include "app/windows/desktop_failure_window.h"

namespace {

// The one file the run wrote under `folder`, wherever the item's cleaned
// path put it; none when the item was left out.
std::optional<std::filesystem::path> written_file(const std::filesystem::path& folder) {
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (it->is_regular_file(error) && !it->is_symlink(error)) return it->path();
  }
  return std::nullopt;
}

}  // namespace

void App::open_item(std::uint32_t index) { start_opening_item(index, false); }

void App::open_item_with_default_app(std::uint32_t index) { start_opening_item(index, true); }

void App::start_opening_item(std::uint32_t index, bool with_default_app) {
  if (!archive || running) return;
  const auto& items = archive->items();
  const auto item = std::ranges::find(items, index, &ArchiveItem::index);
  if (item == items.end() || item->is_dir) return;
  if (item->encrypted && !archive->password) {
    ask_for_item_password(index, with_default_app, archive->password_wrong);
    return;
  }
  const std::string failed(tr(settings.lang, "open_item_failed"));
  auto folder = opened_copies.new_folder();
  if (!folder) {
    show_error(failed + "\n" + folder.error());
    return;
  }
  ExtractOptions request;
  request.destination = *folder;
  request.selection = std::vector<std::uint32_t>{index};
  request.password = archive->password;
  request.destination_picked = true;
  extract_flow.check(std::move(request), job_kind::OpenItem{index, with_default_app, *folder});
}

void App::ask_for_item_password(std::uint32_t index, bool with_default_app, bool wrong) {
  ask_password(archive->path, wrong, [this, index, with_default_app](std::string password) {
    if (!archive) return;
    archive->password = std::move(password);
    start_opening_item(index, with_default_app);
  });
}

void App::finish_opening_item(job_event::Extracted& event, const job_kind::OpenItem& opening) {
  if (event.outcome.cancelled) return;
  if (event.outcome.wrong_password && archive) {
    archive->password.reset();
    archive->password_wrong = true;
    ask_for_item_password(opening.index, opening.with_default_app, true);
    return;
  }
  if (archive) {
    archive->password_wrong = false;
    if (event.options.password) archive->password = event.options.password;
  }
  if (!event.outcome.errors.empty()) {
    show_result(summarize_extraction(event.outcome, settings.lang));
    return;
  }
  const auto file = written_file(opening.folder);
  if (!file) return;  // left out at the warning
  if (!opening.with_default_app && is_known_archive(*file)) {
    start_open_job(*file, OpenFollowUp::BrowseInside, std::nullopt);
    return;
  }
  if (archive) {
    const auto& items = archive->items();
    const auto item = std::ranges::find(items, opening.index, &ArchiveItem::index);
    if (item != items.end()) opened_copies.remember(std::string(item->path), *file);
  }
  if (services_.open_file) services_.open_file(*file);
}

void App::show_desktop_failures() {
  if (!services_.desktop_failures) return;
  for (DesktopFailureReport& failure : services_.desktop_failures->take()) {
    modals.open<DesktopFailureWindow>(std::move(failure),
                                      DesktopFailureWindow::Actions{services_.open_folder, services_.set_clipboard});
  }
}
