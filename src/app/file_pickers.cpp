#include "app/file_pickers.h"

#include "platform/file_dialogs.h"

namespace {

std::vector<platform::FileFilter> to_platform(const std::vector<PickerFilter>& filters) {
  std::vector<platform::FileFilter> result;
  result.reserve(filters.size());
  for (const PickerFilter& f : filters) result.push_back({f.name, f.extensions});
  return result;
}

class NativePickers final : public FilePickers {
 public:
  std::optional<std::filesystem::path> pick_file(const std::string& title,
                                                 const std::vector<PickerFilter>& filters) override {
    auto paths = platform::choose_files(title, to_platform(filters), false);
    if (paths.empty()) return std::nullopt;
    return paths.front();
  }
  std::vector<std::filesystem::path> pick_files(const std::string& title,
                                                const std::vector<PickerFilter>& filters) override {
    return platform::choose_files(title, to_platform(filters), true);
  }
  std::optional<std::filesystem::path> pick_folder(const std::string& title) override {
    auto paths = platform::choose_folders(title, false);
    if (paths.empty()) return std::nullopt;
    return paths.front();
  }
  std::vector<std::filesystem::path> pick_folders(const std::string& title) override {
    return platform::choose_folders(title, true);
  }
  std::optional<std::filesystem::path> pick_save_path(const std::string& title,
                                                      const std::vector<PickerFilter>& filters,
                                                      const std::filesystem::path& suggested) override {
    return platform::choose_save_path(title, to_platform(filters), suggested);
  }
};

}  // namespace

std::unique_ptr<FilePickers> make_native_pickers() { return std::make_unique<NativePickers>(); }
