#include "settings/settings.h"

#include <system_error>

#include "platform/atomic_file.h"
#include "platform/paths.h"
#include "platform/read_file.h"
#include "settings/settings_json.h"

namespace {
// Far above anything we write (20 paths), small enough that a stray huge
// file costs nothing to reject.
constexpr std::size_t max_settings_bytes = 1 << 20;
}  // namespace

std::filesystem::path settings_file() {
  const auto config = platform::config_home();
  if (config.empty()) return {};
  return config / "ulmora-zip" / "0.2" / "settings.json";
}

Settings load_settings() { return load_settings(settings_file()); }

Settings load_settings(const std::filesystem::path& file) {
  if (file.empty()) return {};
  const auto text = platform::read_regular_file(file, max_settings_bytes);
  if (!text) return {};
  return settings_from_json(*text).value_or(Settings{});
}

bool settings_file_holds_theme(const std::filesystem::path& file) {
  if (file.empty()) return false;
  const auto text = platform::read_regular_file(file, max_settings_bytes);
  return text && settings_json_holds_theme(*text);
}

std::expected<void, std::string> save_settings(const Settings& settings) {
  return save_settings(settings, settings_file());
}

std::expected<void, std::string> save_settings(const Settings& settings,
                                               const std::filesystem::path& file) {
  if (file.empty()) return std::unexpected(std::string("no home folder to keep settings in"));
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  if (error) return std::unexpected(file.parent_path().string() + ": " + error.message());
  return platform::write_file_atomically(file, settings_to_json(settings));
}

void push_history(Settings& settings, std::string_view path) {
  // Exact comparison: Linux file names are case-sensitive, so "A.7z" and
  // "a.7z" are two different archives.
  std::vector<std::string> history{std::string(path)};
  for (auto& entry : settings.history) {
    if (history.size() == history_limit) break;
    if (entry != path) history.push_back(std::move(entry));
  }
  settings.history = std::move(history);
}

void add_to_history(Settings& settings, std::string_view path) {
  push_history(settings, path);
  (void)save_settings(settings);
}
