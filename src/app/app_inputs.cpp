// Paths that come in: the compress form's inputs, drops, and the choosers.
#include <algorithm>
#include <string>
#include <system_error>

#include "app/app.h"
#include "base/text.h"
#include "i18n/messages.h"
#include "platform/path_text.h"

namespace {

// The text after the file name's last ".", with ASCII letters lower-cased.
std::string last_extension(const std::filesystem::path& path) {
  const std::string name = platform::path_to_utf8(path.filename());
  const auto dot = name.rfind('.');
  if (dot == std::string::npos) return {};
  return base::ascii_lower(std::string_view(name).substr(dot + 1));
}

bool is_folder(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

}  // namespace

void App::add_inputs(const std::vector<std::filesystem::path>& paths) {
  compress.add_inputs(paths);
  screen = Screen::Compress;
}

bool App::is_known_archive(const std::filesystem::path& path) const {
  const std::string extension = last_extension(path);
  return !extension.empty() && known_extensions_.contains(extension);
}

void App::handle_drop(const std::vector<std::filesystem::path>& paths) {
  if (paths.empty() || job_running()) return;
  // The browser of an archive that can change takes them in, into the folder on screen.
  if (screen == Screen::Browser && edit.editable()) {
    if (!busy()) edit.add_paths(paths);
    return;
  }
  if (paths.size() == 1 && screen != Screen::Compress) {
    const auto& path = paths.front();
    if (!is_folder(path) && is_known_archive(path)) {
      start_open_job(path, OpenFollowUp::Browse, std::nullopt);
      return;
    }
  }
  add_inputs(paths);
}

void App::choose_files_to_compress() {
  if (!services_.pickers) return;
  const auto picked = services_.pickers->pick_files(std::string(tr(settings.lang, "compress")), {});
  if (!picked.empty()) {
    add_inputs(picked);
  } else if (!compress.inputs().empty()) {
    screen = Screen::Compress;
  }
}

void App::choose_archive(bool extract) {
  if (!services_.pickers) return;
  std::vector<std::string> extensions(known_extensions_.begin(), known_extensions_.end());
  std::sort(extensions.begin(), extensions.end());
  const std::vector<PickerFilter> filters{
      {std::string(tr(settings.lang, "archives")), std::move(extensions)},
      {std::string(tr(settings.lang, "all_files")), {"*"}},
  };
  const auto picked = services_.pickers->pick_file(std::string(tr(settings.lang, "choose_archive")), filters);
  if (!picked) return;
  if (extract) return extract_flow.open_form_for_file(*picked);
  start_open_job(*picked, OpenFollowUp::Browse, std::nullopt);
}

void App::open_recent(const std::string& path) {
  start_open_job(platform::path_from_utf8(path), OpenFollowUp::Browse, std::nullopt);
}
