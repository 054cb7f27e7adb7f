#pragma once
// Showing a file or folder in the desktop's file manager, and opening a file
// with the desktop's default application.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace platform {

// Why the desktop did not open something: the command that was run last,
// and either the system's error when it could not be started (not
// installed) or its exit status.
struct DesktopFailure {
  std::string command;
  std::error_code error;
  int exit_status = 0;
};

// Told once whether it worked (none: it did); from another thread when the
// answer is waited for there.
using DesktopDone = std::function<void(std::optional<DesktopFailure>)>;

// Opens a folder, or the folder of a file with the file selected, and returns
// at once; the commands are waited for on a thread of their own.
void open_in_file_manager(const std::filesystem::path& path, DesktopDone done = {});

// Hands a file to the desktop's default application for its type and
// returns at once; the file's name is one argument, never shell text.
void open_with_default_application(const std::filesystem::path& file, DesktopDone done = {});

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
