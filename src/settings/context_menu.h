#pragma once
// The "Ulmora Zip" entries in the file managers' right-click menus, for the
// current user only.
#include <expected>
#include <filesystem>
#include <string>

#include "i18n/messages.h"

// Writes the menu files under $XDG_DATA_HOME for the running program, with
// labels in `lang` (they stay in that language until installed again).
// Installing again rewrites them. The first failure ends the installation
// with the file and the system's reason; files written before it stay.
std::expected<void, std::string> install_context_menu(Lang lang);

// Removes the files install_context_menu() writes, whatever language they
// were written in, and nothing else. Succeeds when nothing is installed.
std::expected<void, std::string> uninstall_context_menu();

// Whether the application entry, the menu's entry for files, exists.
bool context_menu_installed();

// The same for a given program and data folder.
std::expected<void, std::string> install_context_menu(Lang lang,
                                                      const std::filesystem::path& program,
                                                      const std::filesystem::path& data_home);
std::expected<void, std::string> uninstall_context_menu(const std::filesystem::path& data_home);
bool context_menu_installed(const std::filesystem::path& data_home);
