#pragma once
// What the program remembers between runs: theme, language, recently opened
// archives and the defaults of the compress and extract forms.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/messages.h"

struct Settings {
  bool dark = true;
  Lang lang = Lang::Pt;
  // Archive paths opened recently, newest first.
  std::vector<std::string> history;
  // Last compression preset: 0 fast, 1 balanced, 2 maximum. Larger values are
  // kept as stored; the compress form clamps them.
  std::uint64_t preset = 1;
  std::string format = "7z";
  // Processor cores to use; 0 means all.
  std::uint32_t threads = 0;
  bool verify = true;
  bool open_folder_after = true;
  // The code page chosen for the names of an archive that does not say how
  // its names are written, by archive path; only archives in the history.
  std::map<std::string, std::string> name_encodings;
  // The browser's column widths the user dragged, in pixels, by column name
  // ("type", "size", "packed", "modified"); a column not here has its default.
  std::map<std::string, std::uint32_t> browser_columns;

  bool operator==(const Settings&) const = default;
};

inline constexpr std::size_t history_limit = 20;

// $XDG_CONFIG_HOME/ulmora-zip/0.2/settings.json; empty when the user has no
// home folder, and on Windows, where the empty path names the registry value
// for the calls below that take a file.
std::filesystem::path settings_file();

// Never fails: a missing, unreadable or invalid file gives the defaults.
Settings load_settings();
Settings load_settings(const std::filesystem::path& file);

// The file holds a theme the user chose; false when it is missing, unreadable
// or silent about the theme (the desktop's preference applies then).
bool settings_file_holds_theme(const std::filesystem::path& file);

// Replaces the file whole and atomically, creating missing folders. Callers
// usually ignore the error and keep the values in memory.
std::expected<void, std::string> save_settings(const Settings& settings);
std::expected<void, std::string> save_settings(const Settings& settings,
                                               const std::filesystem::path& file);

// Puts `path` at the front of the history, drops older copies of it and
// anything past the limit, with the name encodings of dropped archives.
// Does not save.
void push_history(Settings& settings, std::string_view path);

// push_history() followed by save_settings(), whose error is dropped.
void add_to_history(Settings& settings, std::string_view path);
