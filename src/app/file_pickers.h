#pragma once
// The file and folder choosers the screens use. App calls them through this
// interface so that tests can answer in place of a user.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct PickerFilter {
  std::string name;
  std::vector<std::string> extensions;  // without the dot; "*" for every file
};

class FilePickers {
 public:
  virtual ~FilePickers() = default;
  // Empty when cancelled.
  virtual std::optional<std::filesystem::path> pick_file(const std::string& title,
                                                         const std::vector<PickerFilter>& filters) = 0;
  virtual std::vector<std::filesystem::path> pick_files(const std::string& title,
                                                        const std::vector<PickerFilter>& filters) = 0;
  virtual std::optional<std::filesystem::path> pick_folder(const std::string& title) = 0;
  virtual std::vector<std::filesystem::path> pick_folders(const std::string& title) = 0;
  // `suggested` holds the proposed folder and file name.
  virtual std::optional<std::filesystem::path> pick_save_path(
      const std::string& title, const std::vector<PickerFilter>& filters,
      const std::filesystem::path& suggested) = 0;
};

// The desktop's own choosers (GTK), shown modally over the window.
std::unique_ptr<FilePickers> make_native_pickers();
