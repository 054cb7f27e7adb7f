#include "settings/settings.h"

#include <algorithm>
#include <system_error>

#include "engine/compress_formats.h"
#include "platform/atomic_file.h"
#include "platform/path_text.h"
#include "platform/paths.h"
#include "platform/read_file.h"
#include "platform/registry.h"
#include "settings/settings_json.h"

namespace {
// Far above anything we write (20 paths), small enough that a stray huge
// file costs nothing to reject.
constexpr std::size_t max_settings_bytes = 1 << 20;

// Where Windows keeps them: one JSON text in the current user's registry.
constexpr const char* registry_key = "Software\\Ulmora Zip\\0.2";
constexpr const char* registry_value = "Settings";
}  // namespace

std::filesystem::path settings_file() {
  // No file where the registry holds them: the empty path stands for it.
  if (platform::has_user_registry()) return {};
  const auto config = platform::config_home();
  if (config.empty()) return {};
  return config / "ulmora-zip" / "0.2" / "settings.json";
}

Settings load_settings() {
  if (platform::has_user_registry()) {
    const auto text = platform::read_user_string(registry_key, registry_value);
    if (!text) return {};
    return settings_from_json(*text).value_or(Settings{});
  }
  return load_settings(settings_file());
}

Settings load_settings(const std::filesystem::path& file) {
  if (file.empty()) return platform::has_user_registry() ? load_settings() : Settings{};
  const auto text = platform::read_regular_file(file, max_settings_bytes);
  if (!text) return {};
  return settings_from_json(*text).value_or(Settings{});
}

bool settings_file_holds_theme(const std::filesystem::path& file) {
  if (file.empty()) {
    const auto text = platform::has_user_registry() ? platform::read_user_string(registry_key, registry_value)
                                                    : std::nullopt;
    return text && settings_json_holds_theme(*text);
  }
  const auto text = platform::read_regular_file(file, max_settings_bytes);
  return text && settings_json_holds_theme(*text);
}

std::expected<void, std::string> save_settings(const Settings& settings) {
  if (platform::has_user_registry()) {
    return platform::write_user_string(registry_key, registry_value, settings_to_json(settings));
  }
  return save_settings(settings, settings_file());
}

std::expected<void, std::string> save_settings(const Settings& settings,
                                               const std::filesystem::path& file) {
  if (file.empty() && platform::has_user_registry()) return save_settings(settings);
  if (file.empty()) return std::unexpected(std::string("no home folder to keep settings in"));
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  if (error) return std::unexpected(platform::path_to_utf8(file.parent_path()) + ": " + error.message());
  return platform::write_file_atomically(file, settings_to_json(settings));
}

void push_history(Settings& settings, std::string_view path) {
  // Linux file names are case-sensitive, so "A.7z" and "a.7z" are two
  // different archives there; Windows names ignore ASCII case.
  const bool ignore_case = platform::has_user_registry();
  std::vector<std::string> history{std::string(path)};
  for (auto& entry : settings.history) {
    if (history.size() == history_limit) break;
    const bool same = ignore_case ? equals_ascii_nocase(entry, path) : entry == path;
    if (!same) history.push_back(std::move(entry));
  }
  settings.history = std::move(history);
  std::erase_if(settings.name_encodings, [&](const auto& entry) {
    return std::find(settings.history.begin(), settings.history.end(), entry.first) == settings.history.end();
  });
}

void add_to_history(Settings& settings, std::string_view path) {
  push_history(settings, path);
  (void)save_settings(settings);
}
