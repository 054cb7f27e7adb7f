// The archive stack: archives opened from inside others.
#include "app/app.h"

void App::close_archive() {
  if (!outer_archives.empty()) {
    archive = std::move(outer_archives.back());
    outer_archives.pop_back();
    return;
  }
  archive.reset();
  screen = Screen::Home;
}

void App::browser_go_up() {
  if (archive && !archive->browser.go_up() && !outer_archives.empty()) close_archive();
}

void App::return_to_outer(std::size_t level, std::uint32_t folder) {
  if (level >= outer_archives.size()) return;
  while (outer_archives.size() > level) close_archive();
  archive->browser.open_folder(folder);
}
