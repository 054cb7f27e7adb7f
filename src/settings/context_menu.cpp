#include "settings/context_menu.h"

#include <system_error>

#include "base/utf8.h"
#include "platform/atomic_file.h"
#include "platform/paths.h"
#include "platform/read_file.h"
#include "settings/context_menu_files.h"
#include "settings/launcher_quoting.h"

namespace fs = std::filesystem;

namespace {

using Result = std::expected<void, std::string>;

std::unexpected<std::string> failure(const fs::path& path, const std::error_code& error) {
  return std::unexpected(path.string() + ": " + error.message());
}

bool is_our_script(const fs::path& path) {
  std::error_code error;
  if (!fs::is_regular_file(fs::symlink_status(path, error))) return false;
  const auto text = platform::read_regular_file(path, 1 << 16);
  return text && text->starts_with("#!/bin/sh\n" + std::string(script_marker));
}

Result remove_if_present(const fs::path& path) {
  std::error_code error;
  fs::remove(path, error);
  // A file where one of its folders should be means it cannot be there.
  if (error && error != std::errc::not_a_directory) return failure(path, error);
  return {};
}

Result remove_our_scripts(const fs::path& data_home) {
  const fs::path folder = data_home / scripts_folder;
  std::error_code error;
  if (!fs::is_directory(folder, error)) return {};
  std::vector<fs::path> ours;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    if (is_our_script(it->path())) ours.push_back(it->path());
  if (error) return failure(folder, error);
  for (const fs::path& path : ours)
    if (auto removed = remove_if_present(path); !removed) return removed;
  return {};
}

Result write_menu_file(const fs::path& data_home, const MenuFile& file) {
  const fs::path path = data_home / file.relative_path;
  std::error_code error;
  fs::create_directories(path.parent_path(), error);
  if (error) return failure(path.parent_path(), error);
  return platform::write_file_atomically(path, file.text,
                                         fs::perms{file.executable ? 0777u : 0666u});
}

std::unexpected<std::string> no_data_folder() {
  return std::unexpected(std::string("no home folder to keep the menu entries in"));
}

}  // namespace

Result install_context_menu(Lang lang, const fs::path& program, const fs::path& data_home) {
  if (data_home.empty()) return no_data_folder();
  if (program.empty() || !program.is_absolute())
    return std::unexpected(std::string("the program's own path is unknown"));
  if (!base::is_valid_utf8(program.string()))
    return std::unexpected(program.string() +
                           ": the program's path is not UTF-8 text, which menu entries need");

  const auto files = context_menu_files(lang, program);
  // The application entry first: once it exists the menu counts as on, so
  // turning it off clears whatever a failure further down left behind.
  if (auto written = write_menu_file(data_home, files.front()); !written) return written;
  // Scripts from an installation in another language have other names.
  if (auto removed = remove_our_scripts(data_home); !removed) return removed;
  for (std::size_t i = 1; i < files.size(); ++i)
    if (auto written = write_menu_file(data_home, files[i]); !written) return written;
  return {};
}

Result uninstall_context_menu(const fs::path& data_home) {
  if (data_home.empty()) return {};
  if (auto removed = remove_our_scripts(data_home); !removed) return removed;
  // The application entry goes last, so the menu reads as on until the rest
  // is gone.
  for (const fs::path& relative : fixed_menu_files())
    if (auto removed = remove_if_present(data_home / relative); !removed) return removed;
  return {};
}

bool context_menu_installed(const fs::path& data_home) {
  if (data_home.empty()) return false;
  std::error_code error;
  return fs::exists(fs::symlink_status(data_home / application_entry, error));
}

Result install_context_menu(Lang lang) {
  return install_context_menu(lang, platform::executable_path(), platform::data_home());
}

Result uninstall_context_menu() { return uninstall_context_menu(platform::data_home()); }

bool context_menu_installed() { return context_menu_installed(platform::data_home()); }
