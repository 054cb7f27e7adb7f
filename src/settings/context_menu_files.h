#pragma once
// The files that put "Ulmora Zip" into the desktop's file managers: an
// application entry (Open With, launcher actions), a Dolphin service menu,
// GNOME Files scripts and Nemo actions.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/messages.h"

struct MenuFile {
  // Under the user's data folder ($XDG_DATA_HOME).
  std::filesystem::path relative_path;
  std::string text;
  bool executable = false;
};

// The application entry: its presence means the menu is on.
inline const std::filesystem::path application_entry = "applications/ulmora-zip.desktop";

// GNOME Files names its scripts after their files, so those names follow the
// language; this line, second in each script, tells ours apart.
inline constexpr std::string_view script_marker = "# ulmora-zip-context-menu";
inline const std::filesystem::path scripts_folder = "nautilus/scripts";

// Every file to write, application entry first. `program` must be an
// absolute path in UTF-8; labels are taken in `lang`.
std::vector<MenuFile> context_menu_files(Lang lang, const std::filesystem::path& program);

// The files with fixed names, application entry last (scripts are found by
// their marker).
std::vector<std::filesystem::path> fixed_menu_files();
