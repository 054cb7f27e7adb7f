#pragma once
// The program's icon in the desktop's icon theme, so that the menu entries
// and launchers show it instead of a generic one.
#include <expected>
#include <filesystem>
#include <string>

// Writes the icon as PNG files under `data_home`/icons/hicolor/<N>x<N>/apps.
std::expected<void, std::string> install_program_icons(const std::filesystem::path& data_home);
// Removes what install_program_icons() writes; nothing else.
std::expected<void, std::string> uninstall_program_icons(const std::filesystem::path& data_home);
