#pragma once
// Showing a file or folder in the desktop's file manager, and opening a file
// with the desktop's default application.
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// Opens a folder, or the folder of a file with the file selected, and returns
// at once. Nothing is reported: a desktop without a file manager simply
// shows nothing.
void open_in_file_manager(const std::filesystem::path& path);

// Hands a file to the desktop's default application for its type and
// returns at once; the file's name is one argument, never shell text.
void open_with_default_application(const std::filesystem::path& file);

// "file://" and the absolute path with every byte other than letters, digits,
// "-._~" and "/" percent-encoded (upper-case hex), so commas, spaces and bytes
// that are not UTF-8 survive the trip.
std::string file_uri(const std::filesystem::path& absolute_path);

enum class PathKind { File, Folder, Unknown };

// The commands that show `absolute_path`, to try in order until one exits
// with 0: for a file the file manager's D-Bus ShowItems, then xdg-open on
// its folder; for a folder, or a path that cannot be read, xdg-open on it.
std::vector<std::vector<std::string>> file_manager_commands(
    const std::filesystem::path& absolute_path, PathKind kind);

}  // namespace platform
