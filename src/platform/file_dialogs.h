#pragma once
// The desktop's own file and folder choosers. Each call is modal: it returns
// when the user has chosen or cancelled. An empty result means cancelled
// (or no chooser could be shown).
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;  // without the dot; "*" matches every file
};

std::vector<std::filesystem::path> choose_files(const std::string& title,
                                                std::span<const FileFilter> filters,
                                                bool multiple);

std::vector<std::filesystem::path> choose_folders(const std::string& title, bool multiple);

// Proposes `suggested` (folder and file name); asks before replacing a file.
std::optional<std::filesystem::path> choose_save_path(const std::string& title,
                                                      std::span<const FileFilter> filters,
                                                      const std::filesystem::path& suggested);

}  // namespace platform
